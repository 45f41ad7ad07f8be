/*
 * Asks for the tool's password and keeps the dialog open until it is accepted or the user gives
 * up. OK hands the typed text to VerifyPassword; only the Accepted verdict sets LoginSucceeded and
 * closes the dialog. Cancel, Esc and the close box end in a rejected dialog with the flag false,
 * so the caller can go by LoginSucceeded once the dialog has ended.
 */
#include "startup/ui/frmLogin.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "startup/Login.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qmb {

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowIcon(QApplication::windowIcon());
    LoginSucceeded = false;
    lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // The field takes no more characters than this, whether typed or pasted.
    txtPassword->setMaxLength(kMaxToolPasswordLength);
    lblPassword->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblPassword, 0, 0);
    grid->addWidget(txtPassword, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 1, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // Esc and the close box end the dialog without a login.
    connect(this, &QDialog::rejected, this, [this] { LoginSucceeded = false; });
}

void frmLogin::cmdOK_Click()
{
    Attempt({"frmLogin", "cmdOK"}, [&] {
        const PasswordCheck verdict = VerifyPassword(txtPassword->text());
        if (verdict == PasswordCheck::Accepted) {
            // Set before accept, which ends the dialog and lets the caller read the flag.
            LoginSucceeded = true;
            accept();
            return;
        }
        // Both refusals leave the dialog open for another try; they differ only in message and
        // icon.
        if (verdict == PasswordCheck::Unusable)
            MsgBox(UnusablePasswordText(), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Login"));
        else
            MsgBox(QStringLiteral("Invalid Password"), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Login"));
        // With the old text selected, the next key typed replaces it.
        txtPassword->setFocus();
        txtPassword->selectAll();
    });
}

void frmLogin::cmdCancel_Click()
{
    Attempt({"frmLogin", "cmdCancel"}, [&] {
        // The rejected handler clears the flag as well; it is there for Esc and the close box,
        // which do not pass through here.
        LoginSucceeded = false;
        reject();
    });
}

} // namespace qmb
