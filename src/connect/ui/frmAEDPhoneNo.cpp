/*
 * Edits the name and number of one phone entry in a modal dialog. EntryName and EntryNum carry the
 * values both ways: set before the window shows, copied into the boxes by Form_Load, and replaced
 * by the checked values on OK or emptied on Cancel. RunPhoneEntryDialog wraps this round trip for
 * callers.
 */
#include "connect/ui/frmAEDPhoneNo.h"

#include "connect/PhoneList.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmAEDPhoneNo";
} // namespace

frmAEDPhoneNo::frmAEDPhoneNo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAEDPhoneNo"));
    setWindowTitle(QStringLiteral("Modify Phone Number"));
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
    txtDesc = edit("txtDesc", 50);
    txtNum = edit("txtNum", 100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Description :"), txtDesc);
    form->addRow(QStringLiteral("Phone Number :"), txtNum);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, cmdOK, cmdCancel));
    setTabOrder(txtDesc, txtNum);
    setTabOrder(txtNum, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    resize(420, sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &frmAEDPhoneNo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAEDPhoneNo::cmdCancel_Click);
}

// Each show loads the boxes again from EntryName and EntryNum, so text typed earlier but not
// confirmed is lost.
void frmAEDPhoneNo::showEvent(QShowEvent* event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void frmAEDPhoneNo::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Cancel button; only the close box leaves the values as given.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Esc with reject(), which leaves both values as given, so the key is
        // handled before the base class sees it.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAEDPhoneNo::Form_Load()
{
    Attempt({kModule, "Form_Load"}, [&] {
        CenterScreen(this);
        txtDesc->setText(EntryName);
        txtNum->setText(EntryNum);
        // A name of its greatest length shows whole, in the font in use.
        FitBoxToText(txtDesc, txtDesc->maxLength());
        txtDesc->setFocus();
    });
}

void frmAEDPhoneNo::cmdOK_Click()
{
    Attempt({kModule, "cmdOK_Click"}, [&] {
        // EntryName still holds the name as it was given, because it is not overwritten until the
        // check has passed.
        const PhoneEntryCheck c = CheckPhoneEntry(txtDesc->text(), txtNum->text(), EntryName);
        if (!c.ok) {
            MsgBox(c.message, MsgButtons::OK, MsgIcon::Exclamation, c.title);
            (c.field == PhoneEntryCheck::Field::Number ? txtNum : txtDesc)->setFocus();
            return;
        }
        // Takes the values the check returns, not the raw text of the boxes.
        EntryName = c.desc;
        EntryNum = c.number;
        accept();
    });
}

void frmAEDPhoneNo::cmdCancel_Click()
{
    EntryName.clear();
    EntryNum.clear();
    QDialog::reject();
}

// desc and number go in as the values to edit and are always overwritten afterwards. The result of
// exec() is not passed on: two empty strings are the sign of Cancel.
void RunPhoneEntryDialog(QWidget* owner, QString& desc, QString& number)
{
    frmAEDPhoneNo dlg(owner);
    dlg.EntryName = desc;
    dlg.EntryNum = number;
    dlg.exec();
    desc = dlg.EntryName;
    number = dlg.EntryNum;
}

} // namespace qmb
