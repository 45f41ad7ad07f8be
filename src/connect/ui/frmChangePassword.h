#pragma once
// "Change System Password": takes the controller's new system password
// twice, sends it, and makes it the password of later logins on this link.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qmb
{

class frmChangePassword : public QDialog
{
  public:
    explicit frmChangePassword(QWidget* owner = nullptr);

    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtPassword2 = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdAccept_Click();
    void cmdCancel_Click();
    bool ExtendedPasswords() const { return extended_; }

  private:
    void Form_Load();
    bool extended_ = false;
};

} // namespace qmb
