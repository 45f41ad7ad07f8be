#pragma once
// "Communications Setup:": the serial port (COM1 to COM16) through which the
// tool reaches a controller by cable or by modem, with the Auto Find wizard
// that looks for a modem or the controller on every port.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace qmb
{

class frmComPort : public QDialog
{
  public:
    explicit frmComPort(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* cboPort = nullptr;
    QPushButton* cmdAuto = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    /// True unless the window was closed by OK with a port chosen.
    bool Canceled() const { return canceled_; }

    void Form_Load();
    void cmdAuto_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void reject() override;

  private:
    bool canceled_ = true;
};

/// Runs the port-finding wizard's pages over owner; the result is in Wizard().
void RunCommWizard(QWidget* owner);

/// Shows the chooser modally over owner with the serial poll on, and the
/// poll off again afterwards; answers Canceled.
bool ShowComPortChooser(QWidget* owner, bool autoFind = true);

} // namespace qmb
