#pragma once
// The station lists of the windows that work over a range of stations.
#include "core/StationPicks.h"

#include <vector>

class QComboBox;
class QLabel;

namespace qmb
{

/// Fills a station list with the pick-list items (text DArchStn, data DArchID).
void FillPickCombo(QComboBox* combo, const std::vector<StationPick>& picks);
/// The list of the range windows' current items, read back from a combo.
std::vector<StationPick> PicksOf(const QComboBox* combo);

} // namespace qmb
