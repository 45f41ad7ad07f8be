#pragma once
// Before a conversion to a CPU format without time groups: the audio group
// that takes over each time group, and which stations it is to hold. Only
// collects the choices; every way out other than an accepted OK reads as
// cancelled.
#include "startup/ConvertFiles.h"

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qmb
{

class frmMapGroups : public QDialog
{
  public:
    explicit frmMapGroups(QWidget* parent = nullptr);

    /// The system type whose number of audio groups is offered; set before showing.
    void SetSysType(int sysType);
    bool WasCanceled = true;
    /// The accepted audio group / station choice of time group index; 0 outside 1..8.
    std::int16_t GroupMapNum(int index) const;
    std::int32_t GroupMapType(int index) const;
    /// All eight accepted choices, entry i for time group i.
    const GroupMapping& Mapping() const { return mapping_; }

    QLabel* lblMsg = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, kNumTimeGroups + 1> lblGroup{};
    std::array<QComboBox*, kNumTimeGroups + 1> cboGroup{};
    std::array<QComboBox*, kNumTimeGroups + 1> cboStations{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    /// Loads the lists; runs once, when the window is first shown.
    void Form_Load();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FillLists();
    void cboGroup_Click(int row);
    void cmdOK_Click();
    void cmdCancel_Click();
    void clearMapping();

    int sysType_ = 0;
    int numGroups_ = 0;
    std::vector<bool> inUse_;
    GroupMapping mapping_{};
    bool loaded_ = false;
};

} // namespace qmb
