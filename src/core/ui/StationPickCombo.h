#pragma once
// The station lists of the windows that work over a range of stations.
#include "core/StationPicks.h"

#include <initializer_list>
#include <vector>

class QString;

class QComboBox;
class QFormLayout;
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
/// Fills each list with the same items and selects the first, when there is one.
void FillPickCombos(std::initializer_list<QComboBox*> combos, const std::vector<StationPick>& picks);

/// The label beside a station list: "Card: n  Point: p", or empty.
void ShowPickLabel(QComboBox* combo, QLabel* label);
/// Adds a form row: the caption (a label named labelName), the station list
/// and its label.
void AddPickRow(QFormLayout* form, const char* labelName, const QString& caption, QComboBox* combo, QLabel* label);
/// Keeps each list's label current; choosing in the lead list moves the
/// follower to the same position.
void FollowPicks(QComboBox* lead, QLabel* leadLabel, QComboBox* follower, QLabel* followerLabel);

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
