/*
 * Reads and rewrites one station point's membership bit across the group rows of its card. Both
 * directions first turn the point into a byte field and a mask, then load that field for the
 * card's rows in key order, so that a place in the list stands for a group. Reading fills a vector
 * of marks from the list; writing goes back to the same rows by their keys. A card with too few
 * rows is reported, and the rows it has are still handled.
 */
#include "editors/stations/StationGroups.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "editors/stations/ConfigWindowState.h"

#include <QSqlQuery>
#include <utility>

namespace qmb
{

namespace
{

const char* moduleOf(GroupKind kind)
{
    return kind == GroupKind::Audio ? "frmAudioGr" : "frmTimeGr";
}

/// Key and byte fields of the card's rows, in group order.
std::vector<std::pair<qlonglong, int>> rowsOf(GroupKind kind, int board, const QString& field)
{
    const QString sql = kind == GroupKind::Audio
                            ? QStringLiteral("SELECT GroupsId, %1 FROM GROUPS WHERE Board=? ORDER BY GroupsId")
                            : QStringLiteral("SELECT EventDist, %1 FROM EVENTDIST WHERE Board=? ORDER BY EventDist");
    std::vector<std::pair<qlonglong, int>> rows;
    ConfigDb().forEach(sql.arg(field), {board},
                       [&](const QSqlQuery& q) { rows.emplace_back(q.value(0).toLongLong(), q.value(1).toInt()); });
    return rows;
}

} // namespace

GroupBit GroupBitFor(int point)
{
    GroupBit b;
    // A point outside 1 to 24 is treated as the nearest valid one, so the field is one of the
    // three names.
    const int p = std::clamp(point, 1, 24);
    b.field = p <= 8 ? QStringLiteral("Byte1") : p <= 16 ? QStringLiteral("Byte2") : QStringLiteral("Byte3");
    // Points count from 1: point 11 lies in Byte2 with mask 1 << (10 % 8) = 4.
    b.mask = std::uint8_t(1 << ((p - 1) % 8));
    return b;
}

int GroupCount(GroupKind kind, int sysType)
{
    return kind == GroupKind::Audio ? SysNumAudioGroups(sysType) : 8;
}

std::vector<bool> ReadGroupMarks(GroupKind kind, int board, int point, int count)
{
    const GroupBit bit = GroupBitFor(point);
    const auto rows = rowsOf(kind, board, bit.field);
    // A negative count gives an empty result.
    std::vector<bool> marks(std::size_t(std::max(count, 0)), false);
    for (std::size_t i = 0; i < marks.size() && i < rows.size(); ++i)
        marks[i] = (rows[i].second & bit.mask) == bit.mask;
    // The row count plus one names the first missing group; further ones are not listed.
    if (rows.size() < marks.size())
        ReportMissingRow(moduleOf(kind), "Form_Load",
                         QStringLiteral("group %1 of board %2").arg(rows.size() + 1).arg(board));
    return marks;
}

void WriteGroupMarks(GroupKind kind, int board, int point, const std::vector<bool>& marks)
{
    const GroupBit bit = GroupBitFor(point);
    const auto rows = rowsOf(kind, board, bit.field);
    const QString sql = kind == GroupKind::Audio ? QStringLiteral("UPDATE GROUPS SET %1=? WHERE GroupsId=?")
                                                 : QStringLiteral("UPDATE EVENTDIST SET %1=? WHERE EventDist=?");
    for (std::size_t i = 0; i < marks.size() && i < rows.size(); ++i) {
        const int value = (rows[i].second & 0xFF);
        // With mask 4, a stored 5 becomes 1 when unmarked, and a stored 1 becomes 5 when marked.
        const int next = marks[i] ? (value | bit.mask) : (value & (255 - bit.mask));
        ConfigDb().exec(sql.arg(bit.field), {next, rows[i].first});
    }
    if (rows.size() < marks.size())
        ReportMissingRow(moduleOf(kind), "SaveData",
                         QStringLiteral("group %1 of board %2").arg(rows.size() + 1).arg(board));
}

} // namespace qmb
