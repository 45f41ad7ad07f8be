#pragma once
// Group membership of one station point: one bit per point in the group
// rows of its card (audio groups in GROUPS, time groups in EVENTDIST). The
// k-th row of a card in key order is group k.
#include <QString>
#include <cstdint>
#include <vector>

namespace qmb
{

enum class GroupKind { Audio, Time };

/// Where a point's bit lies: the byte field and its mask.
struct GroupBit {
    QString field;
    std::uint8_t mask = 0;
};
/// Point 1 to 8 lie in Byte1, 9 to 16 in Byte2, 17 to 24 in Byte3.
GroupBit GroupBitFor(int point);

/// How many groups the window of that kind shows for the system type.
int GroupCount(GroupKind kind, int sysType);

/// One mark per group: whether the point is a member. When the card has
/// fewer rows than groups, the missing groups are reported and read unmarked.
std::vector<bool> ReadGroupMarks(GroupKind kind, int board, int point, int count);
/// Rewrites the point's bit in the first marks.size() rows of the card,
/// leaving every other point's bits as they are. Missing rows are reported;
/// a failed write throws.
void WriteGroupMarks(GroupKind kind, int board, int point, const std::vector<bool>& marks);

} // namespace qmb
