/*
 * Edits one address book entry through four public strings that serve as both input and result.
 * Showing the dialog copies them into the boxes; OK has the boxes checked and writes the strings
 * back only if the check passes, while every way of cancelling empties them. RunEntryDialog wraps
 * this exchange for callers, who can tell a cancel by the empty name. Storing the entry is left to
 * them.
 */
#include "connect/ui/frmEditAdd.h"

#include "connect/AddressBook.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qmb
{

frmEditAdd::frmEditAdd(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEditAdd"));
    setWindowTitle(QStringLiteral("Modify Address"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        SelectAllOnFocus(e);
        return e;
    };
    txtName = edit("txtName", 50);
    txtIP = edit("txtIP", 15);
    txtPort = edit("txtPort", 5);
    // Only digits (and backspace) are typed into the port.
    txtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtPort));
    txtPassword = edit("txtPassword", 8);
    txtPassword->setEchoMode(QLineEdit::Password);
    TakeControllerText(txtPassword);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), txtName);
    form->addRow(QStringLiteral("IP Address:"), txtIP);
    form->addRow(QStringLiteral("Port:"), txtPort);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(txtName, txtIP);
    setTabOrder(txtIP, txtPort);
    setTabOrder(txtPort, txtPassword);
    setTabOrder(txtPassword, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    connect(cmdOk, &QPushButton::clicked, this, &frmEditAdd::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditAdd::cmdCancel_Click);
}

void frmEditAdd::showEvent(QShowEvent* event)
{
    // The strings are read at show time, not in the constructor, so the caller can set them after
    // creating the dialog.
    Form_Load();
    QDialog::showEvent(event);
}

void frmEditAdd::Form_Load()
{
    Attempt({"frmEditAdd", "Form_Load"}, [&] {
        CenterScreen(this);
        txtName->setText(MyName);
        txtIP->setText(MyIP);
        // Zero, an empty string and text that is no number all give an empty box: "8080" is shown,
        // "0" is not.
        txtPort->setText(myPort.toLong() > 0 ? myPort : QString());
        txtPassword->setText(MyPassword);
        // A name of its greatest length shows whole, in the font in use.
        FitBoxToText(txtName, txtName->maxLength());
    });
}

void frmEditAdd::cmdOK_Click()
{
    Attempt({"frmEditAdd", "cmdOK_Click"}, [&] {
        // MyName still holds the name the dialog was opened with, so the check sees both the old
        // and the new one. It must not be overwritten before this call.
        const AddressEntryCheck c =
            CheckAddressEntry(txtName->text(), txtIP->text(), txtPort->text(), txtPassword->text(), MyName);
        // Written back even when the check fails, so the user corrects the same text that was
        // judged. The password box is left as typed.
        txtName->setText(c.cleanedName);
        txtIP->setText(c.trimmedIP);
        txtPort->setText(c.trimmedPort);
        if (!c.ok) {
            MsgBox(c.message, MsgButtons::OK, MsgIcon::Exclamation, c.title);
            switch (c.field) {
            case AddressEntryCheck::Field::Name:
                txtName->setFocus();
                break;
            case AddressEntryCheck::Field::IP:
                txtIP->setFocus();
                break;
            case AddressEntryCheck::Field::Port:
                txtPort->setFocus();
                break;
            case AddressEntryCheck::Field::None:
                break;
            }
            // Leaves the dialog open with the strings unchanged; the focus is on the box at fault,
            // or where it was if the check names none.
            return;
        }
        MyName = c.entry.name;
        MyIP = c.entry.ip;
        myPort = c.portText;
        MyPassword = txtPassword->text();
        accept();
    });
}

// Emptying the strings is the cancel signal itself. The qualified reject() avoids the override
// below, which would call this method again.
void frmEditAdd::cmdCancel_Click()
{
    MyName.clear();
    MyIP.clear();
    myPort.clear();
    MyPassword.clear();
    QDialog::reject();
}

// Without this, Esc or the close button would leave the caller's own values in the strings, and an
// abandoned edit would look like a confirmed one.
void frmEditAdd::reject()
{
    cmdCancel_Click();
}

void RunEntryDialog(QWidget* owner, QString& name, QString& ip, QString& port, QString& password)
{
    frmEditAdd dlg(owner);
    dlg.MyName = name;
    dlg.MyIP = ip;
    dlg.myPort = port;
    dlg.MyPassword = password;
    // The result of exec is not needed, since the strings carry the outcome: cancelling an edit of
    // "Lab" returns an empty name, and frmConnect then stops before changing the book.
    dlg.exec();
    name = dlg.MyName;
    ip = dlg.MyIP;
    port = dlg.myPort;
    password = dlg.MyPassword;
}

} // namespace qmb
