#pragma once
// The station pick-lists of the range windows, and the special-list renames
// a whole run of code changes makes.
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qmb
{

/// One item of a range window's station list: its number as shown and its identifier.
struct StationPick {
    int DArchStn = 0;
    int DArchID = 0;
};

/// The listed stations in identifier order: for each slot 1 to the system's
/// station-card count whose card passes the filter (every card when none),
/// the points 1 to the card's station count whose station number is above 0.
/// Empty when the station numbers cannot be read.
std::vector<StationPick> StationPickList(int sysType,
                                         const std::function<bool(const QString& letter)>& cardFilter = {});

/// "Card: n  Point: p" for a station identifier.
QString PickLabel(int id);

/// Renames special-list codes in one pass: every entry that holds a key
/// (compared without regard to case) takes the mapped code, or becomes empty
/// for "". A code that is both renamed away and renamed to (101 to 102 and
/// 102 to 103) keeps both entries. Throws on a failed statement.
void RenameSpecialCodes(const std::map<QString, QString>& renames);

} // namespace qmb
