#pragma once
// Time Clock Synchronization: when and on which days the controller dials
// out to set its clock, what it dials, and its offset from UTC.
#include "editors/features/ui/Controls.h"
#include "shell/ui/OptionWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTabWidget;
class QToolButton;

namespace qmb
{

class frmTimeClockSynch : public OptionWindow
{
  public:
    explicit frmTimeClockSynch(QWidget* parent = nullptr);
    bool SaveData() override;

    QTabWidget* SSTab1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* cboAccess = nullptr;
    QLineEdit* AccessNumber = nullptr;
    QComboBox* cboAttempts = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtHourDay = nullptr;
    QLineEdit* txtMinDay = nullptr;
    QScrollBar* VSDay = nullptr;
    QWidget* DayBar = nullptr;
    /// Holiday, Sunday, Monday ... Saturday.
    std::array<QToolButton*, 8> DayButtons{};
    QGroupBox* Frame3 = nullptr;
    QComboBox* cboOffset = nullptr;
    QLabel* lblTimeZone = nullptr;
    QCheckBox* AutoDTS = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillBoxes();
    void cboOffset_Click();

    HourMinuteBoxes clock_;
};

} // namespace qmb
