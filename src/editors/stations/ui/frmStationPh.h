#pragma once
// The phone-line options of one station, day and night side by side.
#include "editors/stations/StationPhone.h"
#include "editors/stations/ui/StationDialog.h"

#include <array>

class QCheckBox;
class QComboBox;

namespace qmb
{

class frmStationPh : public StationDialog
{
  public:
    explicit frmStationPh(QWidget* parent = nullptr);
    void SetStationID(int id) { stationId_ = id; }
    /// Fills the window from the station's row (after the station is set).
    void FormLoad();
    std::array<QCheckBox*, 7> ckDay{};
    std::array<QCheckBox*, 7> ckNight{};
    QComboBox* cboLevelDay = nullptr;
    QComboBox* cboLevelNight = nullptr;
    QComboBox* cboHuntDay = nullptr;
    QComboBox* cboHuntNight = nullptr;

  protected:
    bool SaveData() override;

  private:
    void FillBoxes();
    void applyDialRule(bool day);
    PhoneColumn column(bool day) const;
    int stationId_ = 0;
};

} // namespace qmb
