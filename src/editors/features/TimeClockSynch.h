#pragma once
// What the Time Clock Synchronization window loads and stores: the single
// TIMECLOCKDIALING row (when and on which days the controller dials out to
// set its clock, what it dials, how often it tries, and its offset from UTC
// with the daylight-saving flag).
#include <QString>
#include <array>
#include <optional>

namespace qmb
{

inline constexpr int kFormatDst = 0x40;      ///< the controller corrects daylight saving itself
inline constexpr int kFormatNegative = 0x80; ///< the offset lies west of UTC
inline constexpr int kMinClockOffset = -11;
inline constexpr int kMaxClockOffset = 12;
inline const QString kEmptyDialNumber = QStringLiteral("00000000000");

/// The stored row as read.
struct TimeClockRow {
    QString trunkAccess = QStringLiteral("00");
    QString number = kEmptyDialNumber;
    int hour = 23;
    int minute = 0;
    int attempts = 3;
    int format = 0;
    int dayMask = 0;
};
/// The first TIMECLOCKDIALING row (throws DbError, also when there is none).
TimeClockRow ReadTimeClock();

/// The offset and daylight-saving flag a Format byte holds. Bits 4 and 5 are
/// ignored; a negative zero is 0.
struct ClockOffset {
    int offset = 0;
    bool dst = false;
};
ClockOffset OffsetFromFormat(int format);
/// The Format byte of an offset (-12..12) and the daylight-saving flag.
int FormatFromOffset(int offset, bool dst);
/// The zone name shown beside an offset ("(Eastern Time)"), "" for most.
QString ClockZoneName(int offset);

/// Day buttons in their order: Holiday, Sunday, Monday ... Saturday.
using DayFlags = std::array<bool, 8>;
int DayMaskFromButtons(const DayFlags& pressed);
DayFlags ButtonsFromDayMask(int mask);

/// The masked text "d-ddd-ddd-dddd" of a stored number; positions the
/// number lacks (or holds no digit for) show as blanks ('_').
QString DialNumberToMask(const QString& number);
/// The number a masked text stands for: its digits, a blank position as
/// "0", separators skipped; anything but 11 digits is the empty number.
QString DialNumberFromMask(const QString& masked);

/// The stored trunk access code as a list position (0..99), or none when
/// it is no such number.
std::optional<int> TrunkAccessIndex(const QString& stored);

/// The edits a save writes. A field that is none (its list has no
/// selection, as after loading a value out of range) keeps what is stored.
struct TimeClockEdits {
    QString number = kEmptyDialNumber;
    int hour = 23;
    int minute = 0;
    std::optional<int> attempts; ///< 1..9
    std::optional<int> offset;   ///< -11..12; with none the stored offset stays
    bool dst = false;
    int dayMask = 0;
    std::optional<int> trunkAccess; ///< 0..99
};
/// Writes the row. Throws DbError.
void StoreTimeClock(const TimeClockEdits& e);

} // namespace qmb
