#pragma once
// "Dialing Modem": the number to dial, typed or chosen from the stored modem
// numbers, and the dialled-modem connect sequence behind Dial. The window
// closes once the controller is linked and logged in.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qmb
{

class PhoneListPanel;

class frmDialModem : public QDialog
{
  public:
    explicit frmDialModem(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtNumber = nullptr;
    QPushButton* cmdDial = nullptr;
    QPushButton* cmdCancel = nullptr;
    PhoneListPanel* List = nullptr;
    QTableWidget* grid1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;

    /// The whole connect sequence with the number in txtNumber; true when
    /// the controller is linked and logged in.
    bool ConnectModemToQMB();

    void Form_Load();
    void cmdDial_Click();
    void cmdCancel_Click();

    /// True while a dial attempt runs (the controls are disabled).
    bool Dialling() const { return dialling_; }

  protected:
    void reject() override;

  private:
    void setIdle(bool idle);
    bool dialling_ = false;
};

} // namespace qmb
