#pragma once
// The audio-group (frmAudioGr) and time-group (frmTimeGr) membership of one
// station: one check mark per group of its card.
#include "editors/stations/StationGroups.h"
#include "editors/stations/ui/StationDialog.h"

class QListWidget;

namespace qmb
{

class frmStationGroups : public StationDialog
{
  public:
    frmStationGroups(GroupKind kind, QWidget* parent = nullptr);
    void SetCurrBoard(int board) { board_ = board; }
    void SetCurrStation(int point) { point_ = point; }
    /// Fills the list from the card's group rows (after the board and point are set).
    void Form_Load();
    QListWidget* List1 = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;

  protected:
    bool SaveData() override;

  private:
    void markAll(bool on);
    GroupKind kind_;
    int board_ = 0;
    int point_ = 1;
    int count_ = 0;
};

} // namespace qmb
