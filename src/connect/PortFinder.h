#pragma once
// The searches of the port-finding wizard: ports 1 to 16 in ascending order,
// probed for a modem ("ATV1Q0" answered "OK") or for the controller (a blank
// command answered with echo and prompt). A port that will not open is
// skipped at no cost. The first port that answers wins; the port is left
// closed and the result is in Wizard().WizardComport.
#include <QString>

#include <functional>

namespace qmb
{

inline constexpr int kLastComport = 16;

/// Told the percentage before each port (port x 6) and 100 at the end.
using SearchProgress = std::function<void(int percent)>;

/// The modem search; answers the outcome text for the results page.
QString AutoFindModem(const SearchProgress& progress = {});
/// The controller search; answers the outcome text for the results page.
QString AutoFindComm(const SearchProgress& progress = {});

/// "Modem found on Com3:" and the other outcome texts.
QString ModemFoundText(int port);
QString ModemNotFoundText();
QString SystemFoundText(int port);
QString SystemNotFoundText();

} // namespace qmb
