/*
 * Lists the stations that can belong to groups and reads and writes their membership, which is
 * kept as one bit per station in three bytes for each board and group. ListGroupStations supplies
 * the station list, and ReadMembers and WriteMembers map it to those bits through the same
 * arithmetic, so the two must change together. TableOf picks the tables for audio, time or music
 * groups. The remaining functions handle group names, display texts, view and sort choices and the
 * entries for music sources.
 */
#include "editors/groups/GroupMembers.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/Stations.h"
#include "core/Utility.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{

// Names the table that holds the member bytes, its group column and the table that holds the group
// names. They are put into the SQL text because identifiers cannot be bound as parameters; the
// values themselves are bound.
struct MemberTable {
    const char* table;
    const char* groupField;
    const char* nameTable;
};

MemberTable TableOf(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Audio:
        return {"GROUPS", "GroupNum", "AUDIOGROUPS"};
    case MemberKind::Time:
        return {"EVENTDIST", "GroupNum", "TIMEGROUPS"};
    // Music leaves the switch and takes the return below, so the function gives a result on every
    // path.
    case MemberKind::Music:
        break;
    }
    return {"AUXSOURCES", "AuxSource", "MUSICGROUPS"};
}

const char* const kBytes[3] = {"Byte1", "Byte2", "Byte3"};

/// The boards listed, in order.
std::vector<int> Boards(const std::vector<GroupStation>& stations)
{
    // Compares only with the last board added, so the stations must be grouped by board, as
    // ListGroupStations returns them. Boards 0, 0, 2 give 0, 2.
    std::vector<int> b;
    for (const GroupStation& s : stations)
        if (b.empty() || b.back() != s.board)
            b.push_back(s.board);
    return b;
}

} // namespace

// Goes through the slots in order, bounded by both the card count and the letters given, and skips
// cards without groups. The result is ordered by board and then by DArchID.
std::vector<GroupStation> ListGroupStations(int numCards, std::span<const QString> slotLetters)
{
    std::vector<GroupStation> out;
    for (int b = 0; b < numCards && b < int(slotLetters.size()); ++b) {
        const QString& letter = slotLetters[std::size_t(b)];
        if (!CardCatalog().HasGroups(letter))
            continue;
        const int n = CardCatalog().GetNumStnsFromLetter(letter);
        bool stop = false;
        ConfigDb().forEach(
            QStringLiteral("SELECT DArchID, DArchStn, Arch, CallerID FROM DEFINEDARCH WHERE Board=? ORDER BY DArchID"),
            {b}, [&](const QSqlQuery& q) {
                if (stop)
                    return;
                GroupStation s;
                s.id = q.value(0).toInt();
                s.point = GetBoardPort(std::int16_t(s.id));
                // Rows beyond the card's number of stations are left out. The flag makes the
                // callback return at once for the rows that still follow.
                if (s.point > n) {
                    stop = true;
                    return;
                }
                s.board = b;
                s.stn = q.value(1).toInt();
                s.arch = q.value(2).isNull() ? QString() : q.value(2).toString();
                s.caller = q.value(3).isNull() ? QString() : q.value(3).toString();
                out.push_back(s);
            });
    }
    return out;
}

QString StationText(const GroupStation& s)
{
    return QString::number(s.stn).rightJustified(3, QLatin1Char(' '));
}

// Gives five characters for a code of up to four: "12" becomes a space followed by "  12". A blank
// code shows as four underscores.
QString CodeText(const GroupStation& s)
{
    const QString a = s.arch.trimmed();
    return a.isEmpty() ? QStringLiteral("____") : QStringLiteral(" ") + a.rightJustified(4, QLatin1Char(' '));
}

QString CallerText(const GroupStation& s)
{
    const QString c = s.caller.trimmed();
    return c.isEmpty() ? QStringLiteral("____") : QStringLiteral(" ") + c;
}

QString ViewText(const GroupStation& s, int view)
{
    switch (view) {
    case 1:
        return QStringLiteral("Station ") + StationText(s);
    case 2: {
        const QString code = CodeText(s);
        // Drops the leading space that CodeText adds, since the caption brings its own spacing.
        // The underscores are passed through as they are.
        return QStringLiteral(" Archnum ") + (code == QLatin1String("____") ? code : code.right(4));
    }
    case 3:
        return CallerText(s);
    default:
        return StationText(s);
    }
}

// Returns the ids of the listed stations whose bit is set. A board without a row for this group
// adds no members.
std::set<int> ReadMembers(MemberKind kind, int group, const std::vector<GroupStation>& stations)
{
    const MemberTable t = TableOf(kind);
    std::set<int> members;
    for (int b : Boards(stations)) {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM %1 WHERE Board=? AND %2=?")
                                          .arg(QLatin1String(t.table), QLatin1String(t.groupField)),
                                      {b, group});
        if (!q.next())
            continue;
        const int bytes[3] = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
        // Points count from 1 and eight share a byte. Point 10 gives (10 - 1) / 8 = 1 and (10 - 1)
        // % 8 = 1, so it is bit 1 of Byte2. Points outside 1 to 24 have no bit and would index
        // past the array.
        for (const GroupStation& s : stations)
            if (s.board == b && s.point >= 1 && s.point <= 24 && (bytes[(s.point - 1) / 8] >> ((s.point - 1) % 8)) & 1)
                members.insert(s.id);
    }
    return members;
}

// Reads the bytes, changes only the bits of the listed stations and writes them back, so bits of
// points that are not listed keep their value. A board without a row is skipped; none is inserted.
void WriteMembers(MemberKind kind, int group, const std::vector<GroupStation>& stations, const std::set<int>& members)
{
    const MemberTable t = TableOf(kind);
    for (int b : Boards(stations)) {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM %1 WHERE Board=? AND %2=?")
                                          .arg(QLatin1String(t.table), QLatin1String(t.groupField)),
                                      {b, group});
        if (!q.next())
            continue;
        int bytes[3] = {q.value(0).toInt() & 0xFF, q.value(1).toInt() & 0xFF, q.value(2).toInt() & 0xFF};
        // Ends the read before the same table is updated.
        q.finish();
        for (const GroupStation& s : stations) {
            if (s.board != b || s.point < 1 || s.point > 24)
                continue;
            // For point 10 the mask is 2: a member sets it with an OR, and a non-member clears it
            // with an AND of 255 - 2 = 253.
            const int m = 1 << ((s.point - 1) % 8);
            int& byte = bytes[(s.point - 1) / 8];
            byte = members.count(s.id) ? (byte | m) : (byte & (255 - m));
        }
        ConfigDb().exec(QStringLiteral("UPDATE %1 SET Byte1=?, Byte2=?, Byte3=? WHERE Board=? AND %2=?")
                            .arg(QLatin1String(t.table), QLatin1String(t.groupField)),
                        {bytes[0], bytes[1], bytes[2], b, group});
    }
}

QString ReadGroupName(MemberKind kind, int group)
{
    const QVariant v = ConfigDb().scalar(
        QStringLiteral("SELECT GroupName FROM %1 WHERE GroupNum=?").arg(QLatin1String(TableOf(kind).nameTable)),
        {group});
    return v.isNull() ? QString() : v.toString();
}

// An empty name is stored as NULL, which ReadGroupName turns back into an empty string. The
// cleaned name is returned so that the caller can show what was stored.
QString WriteGroupName(MemberKind kind, int group, const QString& text)
{
    const QString name = removeSpace(text.trimmed());
    ConfigDb().exec(
        QStringLiteral("UPDATE %1 SET GroupName=? WHERE GroupNum=?").arg(QLatin1String(TableOf(kind).nameTable)),
        {name.isEmpty() ? QVariant() : QVariant(name), group});
    return name;
}

// Group 3 named "Lobby" gives "3 - Lobby", and without a name just "3".
QString GroupEntryText(int group, const QString& name)
{
    return name.isEmpty() ? QString::number(group) : QString::number(group) + QStringLiteral(" - ") + name;
}

// Views run from 0 to 3 when enhanced and from 0 to 2 otherwise. A value outside that range falls
// back to 0.
int FitGroupView(int view, bool enhanced)
{
    return view < 0 || view >= (enhanced ? 4 : 3) ? 0 : view;
}

// Sorts run from 0 to 2 when enhanced and from 0 to 1 otherwise. The fallback here is 1, not 0.
int FitGroupSort(int sort, bool enhanced)
{
    return sort < 0 || sort >= (enhanced ? 3 : 2) ? 1 : sort;
}

std::array<bool, 3> StoredAuxSourceAvail()
{
    std::array<bool, 3> on{};
    QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT Byte3 FROM FILETYPE WHERE FileNo=2"));
    if (!q.next())
        return on;
    // The lowest three bits stand for the three sources: a value of 5 gives on, off, on. Without
    // the row all three stay off.
    const int b = q.value(0).toInt();
    for (int i = 0; i < 3; ++i)
        on[std::size_t(i)] = (b >> i) & 1;
    return on;
}

QStringList MusicAudioEntries(int sysType, bool enhanced)
{
    const int n = SysNumAudioGroups(sysType);
    std::vector<std::pair<int, QString>> rows;
    if (enhanced)
        ConfigDb().forEach(QStringLiteral("SELECT GroupNum, GroupName FROM AUDIOGROUPS ORDER BY GroupNum"), {},
                           [&](const QSqlQuery& q) {
                               rows.emplace_back(q.value(0).toInt(),
                                                 q.value(1).isNull() ? QString() : q.value(1).toString());
                           });
    QStringList l;
    for (int i = 1; i <= n; ++i) {
        QString name;
        // A name is used only if the row at this position carries this group number. This relies
        // on the stored groups being numbered from 1 without gaps; otherwise the entry shows just
        // its number.
        if (std::size_t(i - 1) < rows.size() && rows[std::size_t(i - 1)].first == i)
            name = rows[std::size_t(i - 1)].second.trimmed();
        l << GroupEntryText(i, name);
    }
    return l;
}

} // namespace qmb
