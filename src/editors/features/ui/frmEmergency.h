#pragma once
// Emergency: the emergency secondary admin, and the transfer of emergency
// calls to an overhead page with its audio group and time-out.
#include "editors/features/ui/Controls.h"
#include "shell/ui/OptionWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace qmb
{

struct EmergencyValues;

class frmEmergency : public OptionWindow
{
  public:
    explicit frmEmergency(QWidget* parent = nullptr);
    bool SaveData() override;

    QGroupBox* Frame1 = nullptr;
    QLabel* lblAdmin = nullptr;
    QComboBox* cboEmergAdmin = nullptr;
    QCheckBox* ckTransfer = nullptr;
    QLabel* lblAudio = nullptr;
    QComboBox* cboAudioGroup = nullptr;
    QCheckBox* ckPageTimeout = nullptr;
    QLabel* lblTimeoutVal = nullptr;
    QLineEdit* txtHourDay = nullptr;
    QLabel* lblColon = nullptr;
    QLineEdit* txtMinDay = nullptr;
    QScrollBar* VSDay = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void FillBoxes();
    void ckTransfer_Click();
    void ckPageTimeout_Click();
    EmergencyValues shown() const;

    int numAdmins_ = 0;
    HourMinuteBoxes clock_;
};

} // namespace qmb
