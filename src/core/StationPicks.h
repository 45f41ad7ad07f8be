#pragma once
// The station pick-lists of the windows that work over a range of stations,
// and the line of the reports that list stations lacking something.
#include <QString>

#include <functional>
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

/// "Incomplete Programming." and, where the position names a numbered
/// station, "  Stopped after Station N." (the range windows' notice).
QString IncompleteText(const std::vector<StationPick>& list, int lastPos);

/// "Card: n  Point: p" for a station identifier.
QString PickLabel(int id);

/// "012      Card: 03   Point: 5": a station number padded with zeros to three
/// characters, its card slot and point.
QString StationReportLine(const QString& number, int slot, int point);

} // namespace qmb
