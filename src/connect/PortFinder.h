#pragma once
// The searches of the port-finding wizard: ports 1 to 16 in ascending order,
// probed for a modem ("ATV1Q0" answered "OK") or for the controller (a blank
// command answered with echo and prompt). A port that will not open is
// skipped at no cost. The first port that answers wins; the port is left
// closed and the result is in Wizard().WizardComport.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qmb
{

inline constexpr int kLastComport = 16;

/// One entry of the port list: the number, the device it stands for on this
/// machine (ComPortDevicePath), and whether that device is there.
struct ComPortChoice {
    int port = 0;
    QString device;
    bool present = false;
};

/// The ports 1 to kLastComport with their devices; a device counts as there
/// when the system lists it among its serial ports, or when it is a device
/// of the settings' own choosing (not the /dev/ttyS<n> a number stands for
/// by default, whose file lies there whether or not a port does) that exists.
std::vector<ComPortChoice> ComPortChoices(const QStringList& systemPorts);
/// The same, with the serial ports the system lists now.
std::vector<ComPortChoice> ComPortChoices();
/// The entry's text in the list: "3  /dev/ttyUSB0 (present)", "4  /dev/ttyS3".
QString ComPortChoiceText(const ComPortChoice& choice);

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
