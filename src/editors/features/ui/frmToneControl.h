#pragma once
// Tone Control: the privacy, confirmation and pre-announce tones and, on
// systems with voice phrases, the alerts of one-way and handsfree calls.
#include "shell/ui/OptionWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace qmb
{

class frmToneControl : public OptionWindow
{
  public:
    explicit frmToneControl(QWidget* parent = nullptr);
    bool SaveData() override;

    QGroupBox* Frame1 = nullptr;
    QCheckBox* PrivacyTone = nullptr;
    QCheckBox* ConfirmationTone = nullptr;
    QCheckBox* Pre_Tone = nullptr;
    QLabel* lblOneWay = nullptr;
    QComboBox* cboOneWay = nullptr;
    QLabel* lblHandsfree = nullptr;
    QComboBox* cboHandsfree = nullptr;

  private:
    void FillPhraseLists();
    void FillBoxes();
    void PrivacyTone_Click();
    void Pre_Tone_Click();
    bool hasVoice_ = false;
};

} // namespace qmb
