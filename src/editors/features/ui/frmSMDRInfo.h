#pragma once
// SMDR Options: where the controller sends its call records (primary and
// secondary UDP hosts, multicast with its time to live) and, on systems
// without user-filled module slots, which kinds of records are printed.
#include "shell/ui/OptionWindow.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb
{

class frmSMDRInfo : public OptionWindow
{
  public:
    explicit frmSMDRInfo(QWidget* parent = nullptr);
    bool SaveData() override;

    bool PrintHere = false;
    bool Enhanced = false;
    bool HasSecurity = false;

    QGroupBox* frameSMDR = nullptr;
    QLabel* lblNote = nullptr;
    QLineEdit* txtTTL = nullptr;
    std::array<QCheckBox*, 2> chkSendUDP{};
    std::array<QLabel*, 2> lblUDP{};
    std::array<QLineEdit*, 2> txtUDP{};
    QCheckBox* chkSendMulticast = nullptr;
    QLabel* lblMulticast = nullptr;
    QLineEdit* txtMulticast = nullptr;
    QGroupBox* frameSettings = nullptr;
    QCheckBox* chkNormal = nullptr;
    QCheckBox* chkSysMsg = nullptr;
    QCheckBox* chkEmergency = nullptr;
    QCheckBox* chkSecurity = nullptr;
    QCheckBox* chkHardware = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdNone = nullptr;

  private:
    void fill();
    void enableSend();
    void setAll(bool on);
};

} // namespace qmb
