#pragma once
// "Manual Connect Call": the user dials the controller's number on the phone
// set on the modem's line and presses Connect once the remote modem answers;
// the local modem then takes the line over and the tool logs in. The window
// closes after one attempt or after Cancel.
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace qmb
{

class frmManConnect : public QDialog
{
  public:
    explicit frmManConnect(QWidget* owner = nullptr);

    /// The line speed handed to the call-result wait; set by the opener.
    int BaudRate = 9600;

    std::array<QLabel*, 3> Label1{};
    QLabel* Label2 = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdCancel = nullptr;

    /// The login part once the modem link is up; true when logged in.
    bool ConnectManualModemToQMB();

    void Form_Load();
    void cmdConnect_Click();
    void cmdCancel_Click();

  protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showInstructions(bool on);
    bool running_ = false;
};

} // namespace qmb
