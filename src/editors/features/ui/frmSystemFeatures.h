/*
 * Declares the options window together with the aux source query it answers for other code. The
 * controls are public plain pointers that stay null until the constructor creates them; Qt's
 * parent and child tree owns them, so nobody else may delete them. Private helpers pass values
 * between the controls and FeatureValues, guided by the capabilities held in caps_.
 */
#pragma once
// System Features: admin phone, station phone and CO port options, voice
// announce timing, available aux sources, cross-point reset, the feature
// access password and the digital clock correction, on tabs shown by the
// open system and card set.
#include "editors/features/SystemFeatures.h"
#include "shell/AuxSourceAvail.h"
#include "shell/ui/OptionWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace qmb
{

class frmSystemFeatures : public OptionWindow, public IAuxSourceAvail
{
  public:
    explicit frmSystemFeatures(QWidget* parent = nullptr);
    bool SaveData() override;
    // Takes a source number counted from 0 and reports the tick in the window, saved or not.
    bool GetAuxSourceAvail(int source) const override;

    QTabWidget* SSTab1 = nullptr;
    QGroupBox* frameAdmin = nullptr;
    QLabel* lblCallsBusy = nullptr;
    QComboBox* cboCallsBusy = nullptr;
    QLabel* lblHookswitch = nullptr;
    QComboBox* cboHookswitch = nullptr;
    QCheckBox* chkMessageWait = nullptr;
    QCheckBox* chkAllowNormAllCall = nullptr;
    QCheckBox* chkAllowEmergAllCall = nullptr;
    QGroupBox* frameStationPhone = nullptr;
    QLabel* lblOffhookTimeout = nullptr;
    QComboBox* cboOffhookTimeout = nullptr;
    QCheckBox* chkTimeoutXfer = nullptr;
    QLabel* lblRingTimeoutAdmin = nullptr;
    QComboBox* cboRingTimeoutAdmin = nullptr;
    QCheckBox* chkThruSpeaker = nullptr;
    QLabel* lblFirstDigit = nullptr;
    QComboBox* cboFirstDigit = nullptr;
    QGroupBox* frameCOPort = nullptr;
    QCheckBox* chkBusyTimeout = nullptr;
    QLabel* lblBusyValue = nullptr;
    QComboBox* cboBusyValue = nullptr;
    QCheckBox* chkRingbackTimeout = nullptr;
    QLabel* lblRingbackValue = nullptr;
    QComboBox* cboRingbackValue = nullptr;
    QGroupBox* frameVoiceAnnounce = nullptr;
    QLabel* lblInitDelay = nullptr;
    QComboBox* cboInitDelay = nullptr;
    QLabel* lblInterDigitDelay = nullptr;
    QComboBox* cboInterDigitDelay = nullptr;
    QGroupBox* frameAux = nullptr;
    std::array<QCheckBox*, 3> chkAux{};
    QGroupBox* frameCrossPoints = nullptr;
    QCheckBox* chkAllowCrossPointReset = nullptr;
    QGroupBox* framePassword = nullptr;
    QLabel* lblFeatureAccess = nullptr;
    QLineEdit* txtFeatureAccess = nullptr;
    QGroupBox* frameClocks = nullptr;
    QCheckBox* chkClockEnable = nullptr;
    QLabel* lblClockTiming = nullptr;
    QComboBox* cboClockTiming = nullptr;

  private:
    // Run in the order FillLists, ShowBySystem, FillBoxes, once caps_ is set; each counts on what
    // came before it.
    void FillLists();
    void ShowBySystem();
    void FillBoxes();
    void chkTimeoutXfer_Click();
    void chkBusyTimeout_Click();
    void chkRingbackTimeout_Click();
    void chkClockEnable_Click();
    FeatureValues shown() const;

    // Read once while the window loads and then left unchanged, so the layout and the later save
    // follow the same capabilities.
    FeatureCaps caps_;
    // Taken from the loaded values and returned unchanged by shown().
    bool clockRow_ = false;
};

} // namespace qmb
