#pragma once
// The tool's login: shown at start when a password is set; the program
// ends unless the password is typed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb {

class frmLogin : public QDialog {
public:
    explicit frmLogin(QWidget* parent = nullptr);
    /// True only after the right password was entered.
    bool LoginSucceeded = false;

    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace qmb
