#pragma once
// What the Time Server window loads, checks and stores: the single
// TIMESERVER row (two internet time servers, the offset from UTC and the
// daily automatic correction).
#include "core/Version.h"

#include <QString>
#include <array>

namespace qmb
{

inline constexpr int kTimePort = 13;

struct TimeServerRow {
    bool autoCorrect = false;
    int autoHour = 2;
    int autoMin = 45;
    int offsetHour = 0; ///< -12..+14
    int offsetMin = 0;  ///< -59..+59
    std::array<QString, 2> ip{QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")};
    std::array<int, 2> port{kTimePort, kTimePort};
    /// What each box shows after the check, as it was typed when empty:
    /// an accepted address in its canonical form, a good port as its number.
    std::array<QString, 2> ipText;
    std::array<QString, 2> portText;
};

/// A stored offset byte as a signed value (bytes above 127 are negative).
constexpr int OffsetFromByte(int b)
{
    return b > 127 ? b - 256 : b;
}
/// A signed offset as the stored byte.
constexpr int OffsetToByte(int v)
{
    return v < 0 ? 256 + v : v;
}

/// The first TIMESERVER row (throws DbError).
TimeServerRow ReadTimeServer();

/// The outcome of checking the two server boxes.
enum class ServerCheck { Ok, BadAddress, BadPort, ServerRequired };
struct ServerCheckResult {
    ServerCheck result = ServerCheck::Ok;
    int index = 0; ///< the box at fault (0 primary, 1 alternate)
    std::array<QString, 2> ip;
    std::array<int, 2> port{kTimePort, kTimePort};
    /// What each box shows after the check, as it was typed when empty:
    /// an accepted address in its canonical form, a good port as its number.
    std::array<QString, 2> ipText;
    std::array<QString, 2> portText;
};
/// Checks and settles the typed servers: an empty address is none (port
/// 13); an address is made canonical and needs a port below 65536 (for
/// kind 3 the port is always 13); an alternate alone moves to the primary;
/// an alternate equal to the primary is dropped; automatic updates need a
/// server. The boxes' texts are settled box by box up to a refusal.
ServerCheckResult CheckServers(const std::array<QString, 2>& ip, const std::array<QString, 2>& port, int kind,
                               bool autoCorrect);
/// The refusal's message and title.
QString ServerCheckMessage(ServerCheck c, int index);
QString ServerCheckTitle(ServerCheck c);

/// Writes the row (DSTCorrect untouched), then brings the daylight-saving
/// settings in line with the time-server kind. Throws DbError.
void StoreTimeServer(const TimeServerRow& row, int sysType, Single version);

} // namespace qmb
