#pragma once
// "Password": the modal prompt for the controller's system password, shown
// when the stored password was refused.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qmb
{

class frmConnectPass : public QDialog
{
  public:
    explicit frmConnectPass(QWidget* owner = nullptr);

    /// The password typed ("" after Cancel).
    QString Password() const { return password_; }
    /// True when the prompt was cancelled (Cancel, Esc or the close box).
    bool Canceled() const { return canceled_; }

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    QString password_;
    bool canceled_ = false;
};

/// Installs the password prompt and the hourglass pointer of the windows
/// into the link logic (LinkHooks()).
void InstallLinkWindowHooks();

/// Selects the whole text of a line edit whenever it gets the focus.
void SelectAllOnFocus(QLineEdit* edit);

} // namespace qmb
