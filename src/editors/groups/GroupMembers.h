#pragma once
// Group membership editors' records: the stations they list, the bits of
// each group (GROUPS for audio groups, EVENTDIST for time groups, AUXSOURCES
// for music groups; point p of a card is bit (p - 1) mod 8 of Byte1..Byte3),
// the group names, and the per-user view and sort settings.
#include "core/Version.h"

#include <QString>
#include <QStringList>

#include <array>
#include <set>
#include <span>
#include <vector>

namespace qmb
{

enum class MemberKind { Audio, Time, Music };

/// One listed station.
struct GroupStation {
    int id = 0; ///< DArchID
    int board = 0;
    int point = 0;
    int stn = 0; ///< DArchStn
    QString arch;
    QString caller;
};

/// The stations of the cards with groups, slot by slot, up to each card's
/// station count (rows beyond it are not listed).
std::vector<GroupStation> ListGroupStations(int numCards, std::span<const QString> slotLetters);

/// Texts of a listed station.
QString StationText(const GroupStation& s); ///< number right-aligned in 3
QString CodeText(const GroupStation& s);    ///< " " + code right-aligned in 4, or "____"
QString CallerText(const GroupStation& s);  ///< " " + trimmed caller ID, or "____"
/// The item text in a view (0 all details, 1 by station, 2 by code, 3 by caller ID).
QString ViewText(const GroupStation& s, int view);

/// The members (DArchIDs) of a group among the listed stations. A missing
/// row lists none of its card.
std::set<int> ReadMembers(MemberKind kind, int group, const std::vector<GroupStation>& stations);
/// Rewrites the bit of every listed station in the group's rows; the bits
/// of points not listed keep their values; a missing row is not written.
void WriteMembers(MemberKind kind, int group, const std::vector<GroupStation>& stations, const std::set<int>& members);

/// The stored name of a group ("" when it has none or the row is missing).
QString ReadGroupName(MemberKind kind, int group);
/// Stores a name cleaned of extra spaces (null when that leaves nothing) and
/// answers what was stored.
QString WriteGroupName(MemberKind kind, int group, const QString& text);

/// The group selector's entry of a group: the number, and " - " and the name when it has one.
QString GroupEntryText(int group, const QString& name);

/// The view and sort settings as the editors use them: a view beyond the
/// offered ones is 0, a sort beyond the columns is 1.
int FitGroupView(int view, bool enhanced);
int FitGroupSort(int sort, bool enhanced);

/// Which aux sources are switched on, from FILETYPE row 2 Byte3 (all off
/// when the row is missing).
std::array<bool, 3> StoredAuxSourceAvail();
/// The music editor's audio-group entries ("n" or "n - name").
QStringList MusicAudioEntries(int sysType, bool enhanced);

} // namespace qmb
