/*
 * Moves relay settings between the database and the editor's controls, in two parallel sets of
 * functions. For the relay itself, ReadRelay feeds DecodeRelay, and a save runs CheckRelay,
 * EncodeRelay and WriteRelay in that order. For follow groups, ReadFollow unpacks the stored bytes
 * into one flag value per grid row, and EncodeFollow packs them again for WriteFollow. Which
 * columns of a relay row carry meaning depends on its mode, so encoding and decoding must treat
 * each mode alike. The writers only update existing rows.
 */
#include "editors/groups/RelayRecords.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/DateTimeFields.h"
#include "core/EventCodes.h"
#include "core/Utility.h"

#include <QSqlQuery>

namespace qmb
{

// Stopping after nine digits keeps the value within int. "12 - Follow Audio Groups" gives 12.
int EntryNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i].isDigit() && i < 9)
        ++i;
    return i == 0 ? 0 : text.left(i).toInt();
}

// Mode numbers have gaps and unavailable modes are left out, so a mode must be taken from the
// number in the entry's text, not from its position. Modes 1 to 3 need an enhanced system or a
// clock card, and mode 3 needs time groups as well.
QStringList RelayModeEntries(int sysType, Single version, std::span<const QString> slotLetters)
{
    const bool enhanced = SysEnhanced(sysType, version);
    const bool timed = enhanced || ClockCardsExist(slotLetters);
    QStringList l;
    auto add = [&](bool offered, int mode, const char* caption) {
        if (offered)
            l << QString::number(mode) + QLatin1String(caption);
    };
    add(true, 0, " - Manual Control");
    add(timed, 1, " - Cycling");
    add(timed, 2, " - Follow Time Schedule");
    add(timed && SysHasTimeGroups(sysType, version), 3, " - Follow Time Group");
    add(SysHasSecurity(sysType), 4, " - Security");
    add(true, 5, " - Emergency");
    add(ADAStnsAllowed(), 6, " - ADA Relay");
    add(WiringRelayAllowed(), 7, " - Wiring Fault Detection");
    add(SysHasClockRelay(sysType), 10, " - Clock Control");
    add(enhanced, 11, " - Card Fault Detection");
    add(SysHasFollowGroups(sysType, version), 12, " - Follow Audio Groups");
    return l;
}

// List order differs from code order: the fifth entry has code 6 and the seventh has code 4.
// Callers must go by code. The table is static, so the returned span stays valid.
std::span<const ClockType> ClockTypes()
{
    static const ClockType kTypes[] = {
        {"Clock Type 1", 0},    {"Clock Type 1 generator", 1}, {"Clock Type 2", 2},  {"Clock Type 2 generator", 3},
        {"Clock Type 4 K1", 6}, {"Clock Type 4 K2", 7},        {"Clock Type 23", 4}, {"Clock Type 24", 5},
    };
    return kTypes;
}

namespace
{

int Seconds(const std::array<QString, 3>& t)
{
    return t[0].toInt() * 3600 + t[1].toInt() * 60 + t[2].toInt();
}

QString Two(int v)
{
    return LeadingZeroes(QString::number(v), 2);
}

} // namespace

RelayCheck CheckRelay(const RelayEdit& e)
{
    if (e.mode != 1)
        return RelayCheck::Ok;
    // All four rows must be valid times before the later steps convert their texts to numbers.
    for (const auto& row : e.times)
        if (!CheckTime(row[0], row[1], row[2]))
            return RelayCheck::InvalidTimes;
    // Compares hour, then minute, then second, and the first difference decides. For 08:30:00 to
    // 09:15:00 the hours settle it, so 30 against 15 is never compared.
    for (int k = 0; k < 3; ++k) {
        const int a = e.times[0][std::size_t(k)].toInt();
        const int b = e.times[1][std::size_t(k)].toInt();
        if (a > b)
            return RelayCheck::StartAfterStop;
        if (a < b)
            break;
    }
    for (int r : {2, 3}) {
        const int s = Seconds(e.times[std::size_t(r)]);
        // 64800 is 18 hours in seconds, so 1 to 64799 passes.
        if (s < 1 || s >= 64800)
            return RelayCheck::BadDuration;
    }
    return RelayCheck::Ok;
}

QString RelayCheckText(RelayCheck check)
{
    switch (check) {
    case RelayCheck::InvalidTimes:
        return QStringLiteral("Invalid times exist.");
    case RelayCheck::StartAfterStop:
        return QStringLiteral("Start time must come before stop time.");
    case RelayCheck::BadDuration:
        return QStringLiteral("Durations must be greater than 0 seconds and less than 18 hours.");
    case RelayCheck::Ok:
        break;
    }
    return QString();
}

// Without relay commands the name is always empty, which EncodeRelay turns into a null RelayName.
QString CleanRelayName(const QString& text, bool hasRelayCommands)
{
    return hasRelayCommands ? removeSpace(text.trimmed()) : QString();
}

// Fields the mode does not use keep the RelayRow defaults, so a save after a mode change also
// clears what the previous mode had stored: times and masks go to 0, durations to 1 second.
RelayRow EncodeRelay(const RelayEdit& e, bool hasRelayCommands, bool ostrelInUse)
{
    RelayRow r;
    r.state = e.mode;
    const QString name = CleanRelayName(e.name, hasRelayCommands);
    r.name = name.isEmpty() ? QVariant() : QVariant(name);
    r.msgNum = ostrelInUse ? std::max(0, e.msgNum) : 0;
    if (e.mode == 1) {
        r.schedDays = e.days;
        for (int k = 0; k < 3; ++k) {
            r.on[std::size_t(k)] = e.times[0][std::size_t(k)].toInt();
            r.off[std::size_t(k)] = e.times[1][std::size_t(k)].toInt();
        }
        r.onSeconds = Seconds(e.times[2]);
        r.offSeconds = Seconds(e.times[3]);
        return r;
    }
    if (e.mode == 2 && e.scheduleIndex >= 0) {
        // The sixteen schedule entries share two columns, one bit per entry: 0 to 7 go to GroupVal
        // and 8 to 15 to SchedDays. Entry 9 gives SchedDays 2 and leaves GroupVal 0.
        if (e.scheduleIndex < 8)
            r.groupVal = 1 << e.scheduleIndex;
        else if (e.scheduleIndex < 16)
            r.schedDays = 1 << (e.scheduleIndex - 8);
    } else if (e.mode == 3 && e.timeGroupIndex >= 0 && e.timeGroupIndex < 8) {
        r.groupVal = 1 << e.timeGroupIndex;
    } else if (e.mode == 10 && e.clockCode >= 0) {
        r.groupVal = e.clockCode;
    }
    return r;
}

RelayEdit DecodeRelay(const RelayRow& r, bool hasRelayCommands, bool ostrelInUse)
{
    RelayEdit e;
    e.mode = r.state;
    if (hasRelayCommands && !r.name.isNull())
        e.name = r.name.toString();
    e.msgNum = ostrelInUse ? r.msgNum : 0;
    // Modes other than 1 show these defaults. The durations begin at 00:00:01, the shortest that
    // CheckRelay accepts.
    for (int i = 0; i < 4; ++i)
        e.times[std::size_t(i)] = {QStringLiteral("00"), QStringLiteral("00"),
                                   i < 2 ? QStringLiteral("00") : QStringLiteral("01")};
    switch (r.state) {
    case 1: {
        e.days = std::uint8_t(r.schedDays & 0xFF);
        for (int k = 0; k < 3; ++k) {
            e.times[0][std::size_t(k)] = Two(r.on[std::size_t(k)]);
            e.times[1][std::size_t(k)] = Two(r.off[std::size_t(k)]);
        }
        int rowIndex = 2;
        // Splits the seconds back into the three texts: 3661 becomes 01, 01, 01, and Seconds
        // reverses it.
        for (int s : {r.onSeconds, r.offSeconds}) {
            e.times[std::size_t(rowIndex)] = {Two(s / 3600), Two((s % 3600) / 60), Two(s % 60)};
            ++rowIndex;
        }
        break;
    }
    case 2:
        // Reverses the split made in EncodeRelay. A column must equal exactly one bit to match, so
        // a value of 0 or with several bits set selects nothing and the index stays -1.
        for (int i = 0; i < 16; ++i)
            if ((i < 8 && r.groupVal == (1 << i)) || (i >= 8 && r.schedDays == (1 << (i - 8)))) {
                e.scheduleIndex = i;
                break;
            }
        break;
    case 3:
        for (int i = 0; i < 8; ++i)
            if (r.groupVal == (1 << i)) {
                e.timeGroupIndex = i;
                break;
            }
        break;
    case 10:
        // Only codes in the clock table are accepted; with another value clockCode stays -1.
        for (const ClockType& c : ClockTypes())
            if (c.code == r.groupVal) {
                e.clockCode = c.code;
                break;
            }
        break;
    default:
        break;
    }
    return e;
}

std::optional<RelayRow> ReadRelay(int relayNo)
{
    QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT State, RelayName, MsgNum, GroupVal, SchedDays, "
                                                 "SchedOnTimeHr, SchedOnTimeMin, SchedOnTimeSec, SchedOffTimeHr, "
                                                 "SchedOffTimeMin, SchedOffTimeSec, OnSeconds, OffSeconds "
                                                 "FROM RELAYS WHERE RelayNo=?"),
                                  {relayNo});
    if (!q.next())
        return std::nullopt;
    RelayRow r;
    r.state = q.value(0).toInt();
    // Null is kept apart from an empty text, so a row that is read and written back keeps a null
    // name.
    r.name = q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toString());
    r.msgNum = q.value(2).toInt();
    r.groupVal = q.value(3).toInt();
    r.schedDays = q.value(4).toInt();
    for (int k = 0; k < 3; ++k) {
        r.on[std::size_t(k)] = q.value(5 + k).toInt();
        r.off[std::size_t(k)] = q.value(8 + k).toInt();
    }
    r.onSeconds = q.value(11).toInt();
    r.offSeconds = q.value(12).toInt();
    return r;
}

void WriteRelay(int relayNo, const RelayRow& r)
{
    ConfigDb().exec(QStringLiteral("UPDATE RELAYS SET State=?, RelayName=?, MsgNum=?, GroupVal=?, SchedDays=?, "
                                   "SchedOnTimeHr=?, SchedOnTimeMin=?, SchedOnTimeSec=?, SchedOffTimeHr=?, "
                                   "SchedOffTimeMin=?, SchedOffTimeSec=?, OnSeconds=?, OffSeconds=? "
                                   "WHERE RelayNo=?"),
                    {r.state, r.name, r.msgNum, r.groupVal, r.schedDays, r.on[0], r.on[1], r.on[2], r.off[0], r.off[1],
                     r.off[2], r.onSeconds, r.offSeconds, relayNo});
}

// One element more than the group count, because index 0 is All Call. A negative count still gives
// that one element.
FollowFlags EmptyFollow(int numGroups)
{
    return FollowFlags(std::size_t(std::max(0, numGroups) + 1), 0);
}

std::array<std::uint8_t, kFollowBytes> EncodeFollow(const FollowFlags& flags, int numGroups)
{
    std::array<std::uint8_t, kFollowBytes> bytes{};
    // Rows beyond numGroups or the end of flags give 0, so a short vector is accepted. Bit 3 of
    // each half-byte is always 0.
    auto half = [&](int row) -> std::uint8_t {
        if (row > numGroups || row >= int(flags.size()))
            return 0;
        std::uint8_t h = flags[std::size_t(row)] & 0x07;
        if (row == 0)
            h &= 0x06; // All Call has no schedule event
        return h;
    };
    bytes[0] = half(0);
    // Byte 1 holds All Call alone, and byte k from 2 on holds groups 2k-3 (low half) and 2k-2
    // (high half). Flags 3 for group 1 and 5 for group 2 make byte 2 equal 0x53. Byte 37 ends with
    // group 72.
    for (int k = 2; k <= kFollowBytes; ++k)
        bytes[std::size_t(k - 1)] = std::uint8_t(half(2 * k - 3) | (half(2 * k - 2) << 4));
    return bytes;
}

FollowFlags DecodeFollow(std::span<const std::uint8_t> bytes, int numGroups)
{
    FollowFlags flags = EmptyFollow(numGroups);
    int row = 0;
    for (std::size_t i = 0; i < bytes.size() && row <= numGroups; ++i) {
        // The first byte yields only its low half, matching EncodeFollow; reading two halves there
        // would shift every group by one. If the bytes run out early, the remaining flags stay 0.
        const int halves = i == 0 ? 1 : 2;
        for (int h = 0; h < halves && row <= numGroups; ++h) {
            std::uint8_t v = (bytes[i] >> (4 * h)) & 0x07;
            if (row == 0)
                v &= 0x06;
            flags[std::size_t(row++)] = v;
        }
    }
    return flags;
}

FollowFlags ReadFollow(int relayNo, int numGroups)
{
    std::vector<std::uint8_t> bytes;
    ConfigDb().forEach(QStringLiteral("SELECT ByteVal FROM FOLLOWGROUPS WHERE RelayNo=? ORDER BY ByteNum"), {relayNo},
                       [&](const QSqlQuery& q) { bytes.push_back(std::uint8_t(q.value(0).toInt() & 0xFF)); });
    return DecodeFollow(bytes, numGroups);
}

// ByteNum counts from 1 while the array counts from 0, hence k - 1.
void WriteFollow(int relayNo, const std::array<std::uint8_t, kFollowBytes>& bytes)
{
    for (int k = 1; k <= kFollowBytes; ++k)
        ConfigDb().exec(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=? WHERE RelayNo=? AND ByteNum=?"),
                        {int(bytes[std::size_t(k - 1)]), relayNo, k});
}

void ClearFollow(int relayNo)
{
    ConfigDb().exec(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=0 WHERE RelayNo=?"), {relayNo});
}

QStringList MessageEntries()
{
    QStringList l{QStringLiteral("0 - No Message")};
    ConfigDb().forEach(QStringLiteral("SELECT MsgNum, MsgText FROM TextMessages ORDER BY MsgNum"), {},
                       [&](const QSqlQuery& q) {
                           // The number comes first in the text, so EntryNumber can recover it. A
                           // null message text leaves just the number and the dash.
                           l << q.value(0).toString() + QStringLiteral(" - ") +
                                    (q.value(1).isNull() ? QString() : q.value(1).toString());
                       });
    return l;
}

} // namespace qmb
