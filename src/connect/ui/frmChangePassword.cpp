/*
 * Asks for a new system password in two masked boxes and hands both to ChangeSystemPassword, which
 * does the work and supplies the title and text of any failure message. Form_Load decides once,
 * from the level of the connected system, whether extended passwords apply; that flag sets what
 * the boxes accept and is passed on with the change. The dialog closes as accepted only after a
 * successful change and otherwise stays open for another try.
 */
#include "connect/ui/frmChangePassword.h"

#include "link/SystemData.h"
#include "link/ui/frmConnectPass.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qmb
{

frmChangePassword::frmChangePassword(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change System Password"));
    setModal(true);
    auto* l1 = new QLabel(QStringLiteral("Enter Password:"), this);
    auto* l2 = new QLabel(QStringLiteral("Re-Enter Password:"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword2 = new QLineEdit(this);
    txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    for (QLineEdit* e : {txtPassword, txtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        SelectAllOnFocus(e);
    }
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    cmdAccept->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(txtPassword, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(txtPassword2, 1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdAccept);
    row->addWidget(cmdCancel);
    // Room the dialog has over lies under the passwords, above the buttons.
    grid->setRowStretch(2, 1);
    grid->addLayout(row, 3, 0, 1, 2);
    connect(cmdAccept, &QPushButton::clicked, this, &frmChangePassword::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChangePassword::cmdCancel_Click);
    // Comes last because Form_Load puts its input rules on the boxes created above.
    Form_Load();
}

void frmChangePassword::Form_Load()
{
    Attempt({"frmChangePassword", "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        // The level must already be that of the connected controller when the dialog is built, as
        // the flag is not worked out again later.
        extended_ = SysUsesExtPasswords(Ctx().link.ConnectedSystemLevel);
        for (QLineEdit* e : {txtPassword, txtPassword2}) {
            // Both kinds of password are limited to eight characters; only the permitted
            // characters differ.
            e->setMaxLength(8);
            // Digits only, or (extended passwords) any character a controller text may hold.
            if (extended_)
                TakeControllerText(e);
            else
                KeepCharacters(e, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        }
    });
}

// The dialog is disabled for the length of the change, so its buttons and boxes take no input
// meanwhile. The two entries go on as typed, without being compared here.
void frmChangePassword::cmdAccept_Click()
{
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Changing password..."));
    QString title, message;
    const bool ok = ChangeSystemPassword(txtPassword->text(), txtPassword2->text(), extended_, title, message);
    // The pointer and the status line go back to normal before either message box appears, since
    // the box waits for the user.
    pointer.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    if (ok) {
        MsgBox(QStringLiteral("System password was successfully changed."), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("Password Changed"));
        setEnabled(true);
        accept();
        return;
    }
    // The typed passwords stay in the boxes, so the user can correct them and press Accept again.
    MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation, title);
    setEnabled(true);
}

void frmChangePassword::cmdCancel_Click()
{
    reject();
}

} // namespace qmb
