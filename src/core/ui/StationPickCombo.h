#pragma once
// The station lists of the windows that work over a range of stations.
#include "core/StationPicks.h"

#include <vector>

class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace qmb
{

/// Fills a station list with the pick-list items (text DArchStn, data DArchID).
void FillPickCombo(QComboBox* combo, const std::vector<StationPick>& picks);
/// The list of the range windows' current items, read back from a combo.
std::vector<StationPick> PicksOf(const QComboBox* combo);

/// The controls of a report of stations without a value: two centred
/// headings, a monospace list and an OK button that closes the dialog.
struct StationReportControls {
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* lstStations = nullptr;
    QPushButton* cmdOK = nullptr;
};
/// Lays out those controls in the dialog.
StationReportControls BuildStationReport(QDialog* dialog);

} // namespace qmb
