#pragma once
// The CPU relays: the modes a configuration offers, one relay's row of
// RELAYS as the editor shows and stores it, the checks of a cycling relay,
// and the follow-group flags of FOLLOWGROUPS (37 bytes per relay, two groups
// per byte, one flag per bit).
#include "core/Version.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qmb
{

/// The decimal number at the start of an entry's text (0 when it has none).
int EntryNumber(const QString& text);

/// The mode entries ("0 - Manual Control", ...) the configuration offers, in order.
QStringList RelayModeEntries(int sysType, Single version, std::span<const QString> slotLetters);

/// The clock types: entry text and the code a relay stores, in list order.
struct ClockType {
    const char* text;
    int code;
};
std::span<const ClockType> ClockTypes();

/// What the relay controls hold.
struct RelayEdit {
    int mode = 0;
    QString name;
    int msgNum = 0;
    std::uint8_t days = 0; ///< bit 0 Holiday, bit 1 Sunday ... bit 7 Saturday
    /// Rows start, stop, on duration, off duration; hour, minute, second texts.
    std::array<std::array<QString, 3>, 4> times{};
    int scheduleIndex = -1;  ///< entry of the schedule list, -1 none
    int timeGroupIndex = -1; ///< entry of the time-group list, -1 none
    int clockCode = -1;      ///< code of the chosen clock type, -1 none
};

/// One row of RELAYS.
struct RelayRow {
    int state = 0;
    QVariant name; ///< text or null
    int msgNum = 0;
    int groupVal = 0;
    int schedDays = 0;
    std::array<int, 3> on{};  ///< start hour, minute, second
    std::array<int, 3> off{}; ///< stop hour, minute, second
    int onSeconds = 1;
    int offSeconds = 1;
};

enum class RelayCheck { Ok, InvalidTimes, StartAfterStop, BadDuration };
/// The checks of a cycling relay, in order; other modes always pass.
RelayCheck CheckRelay(const RelayEdit& edit);
/// The message of a failed check ("" for Ok).
QString RelayCheckText(RelayCheck check);

/// The name as stored: spaces trimmed, inner runs reduced to one.
QString CleanRelayName(const QString& text, bool hasRelayCommands);
/// The row a save writes for the controls (after CheckRelay passed).
RelayRow EncodeRelay(const RelayEdit& edit, bool hasRelayCommands, bool ostrelInUse);
/// The controls for a stored row; the mode is the stored State whether or
/// not the list offers it.
RelayEdit DecodeRelay(const RelayRow& row, bool hasRelayCommands, bool ostrelInUse);

/// The row of a relay, or nothing when it is missing.
std::optional<RelayRow> ReadRelay(int relayNo);
/// Rewrites a relay's row (a missing row changes nothing).
void WriteRelay(int relayNo, const RelayRow& row);

// ---- Follow groups ---------------------------------------------------------
inline constexpr int kFollowBytes = 37;
/// Flags per grid row: index 0 All Call, index g audio group g; bit 0
/// schedule event, bit 1 normal page, bit 2 emergency page.
using FollowFlags = std::vector<std::uint8_t>;
FollowFlags EmptyFollow(int numGroups);
/// The 37 bytes of a relay for the flags; groups beyond numGroups are 0.
std::array<std::uint8_t, kFollowBytes> EncodeFollow(const FollowFlags& flags, int numGroups);
/// The flags of stored bytes, taken in order by position (one half-byte
/// from the first, two from each further); half-bytes beyond the groups are ignored.
FollowFlags DecodeFollow(std::span<const std::uint8_t> bytes, int numGroups);
/// Reads a relay's bytes in ByteNum order.
FollowFlags ReadFollow(int relayNo, int numGroups);
/// Writes a relay's 37 bytes, one row per ByteNum.
void WriteFollow(int relayNo, const std::array<std::uint8_t, kFollowBytes>& bytes);
/// Sets every byte of a relay to 0.
void ClearFollow(int relayNo);

/// The message entries: "0 - No Message", then each text message.
QStringList MessageEntries();

} // namespace qmb
