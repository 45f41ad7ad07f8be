/*
 * Lets the user pick a stored controller or type an address, keeps the address book and its list
 * in step, and starts the network connection. Row 0 of the list stands for manual entry; the rows
 * below it are names, and selecting one makes List1_Click look it up and fill the boxes. Add, Edit
 * and Delete change the book first and touch the list only if that succeeded. Connect checks the
 * boxes, offers to store changes, then runs the connect sequence. The shared Connected flag is
 * cleared on opening, on cancel and before each attempt.
 */
#include "connect/ui/frmConnect.h"

#include "connect/AddressBook.h"
#include "connect/NetConnect.h"
#include "connect/ui/frmEditAdd.h"
#include "link/LinkSession.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmConnect";
} // namespace

frmConnect::frmConnect(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConnect"));
    setWindowTitle(QStringLiteral("Connect"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    Frame1 = new QGroupBox(QStringLiteral("Address Book"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->installEventFilter(this);
    auto button = [](QWidget* parent, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdAdd = button(Frame1, "cmdAdd", "&Add");
    cmdEdit = button(Frame1, "cmdEdit", "&Edit");
    cmdDelete = button(Frame1, "cmdDelete", "&Delete");
    auto edit = [](QWidget* parent, const char* name, int maxLength) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        // A length of 0 keeps Qt's own limit; the Name box uses this, as it is disabled and filled
        // only by code.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        SelectAllOnFocus(e);
        return e;
    };
    txtName = edit(Frame1, "txtName", 0);
    txtName->setEnabled(false);
    txtIP = edit(Frame1, "txtIP", 15);
    txtPort = edit(Frame1, "txtPort", 5);
    // Digits only, and the length limit of 5 still lets 99999 through; cmdConnect_Click has
    // CheckNetInputs judge the value before it is used.
    txtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtPort));
    txtPassword = edit(Frame1, "txtPassword", 8);
    txtPassword->setEchoMode(QLineEdit::Password);
    TakeControllerText(txtPassword);
    cmdConnect = button(this, "cmdConnect", "Co&nnect");
    cmdConnect->setDefault(true);
    cmdCancel = button(this, "cmdCancel", "&Cancel");

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdEdit);
    listButtons->addWidget(cmdDelete);
    listButtons->addStretch();
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Name:"), txtName);
    fields->addRow(QStringLiteral("IP Address:"), txtIP);
    fields->addRow(QStringLiteral("Port:"), txtPort);
    fields->addRow(QStringLiteral("Password:"), txtPassword);
    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(List1, 0, 0);
    frame->addLayout(listButtons, 0, 1);
    frame->addLayout(fields, 1, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdConnect);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(bottom);
    setTabOrder(List1, cmdAdd);
    setTabOrder(cmdAdd, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, txtIP);
    setTabOrder(txtIP, txtPort);
    setTabOrder(txtPort, txtPassword);
    setTabOrder(txtPassword, cmdConnect);
    setTabOrder(cmdConnect, cmdCancel);

    // Follows the current row rather than the mouse, so the arrow keys and setCurrentRow fill the
    // boxes too.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmConnect::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmConnect::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmConnect::cmdDelete_Click);
    connect(cmdConnect, &QPushButton::clicked, this, &frmConnect::cmdConnect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConnect::cmdCancel_Click);

    Attempt({kModule, "Form_Load"}, [&] {
        LoadListBox();
        List1_Click();
        // Centred once it has its size.
        FitToScreen(this);
        Ctx().link.Connected = false;
    });
}

bool frmConnect::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on List1 alone, so Delete pressed in a text box still edits text.
    // Returning true keeps the list from handling the key as well.
    if (watched == List1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdDelete_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Esc and the window's close button arrive here, so they clear Connected just as the Cancel button
// does.
void frmConnect::reject()
{
    cmdCancel_Click();
}

void frmConnect::LoadListBox()
{
    Attempt({kModule, "LoadListBox"}, [&] {
        // Clearing and filling move the current row; with the signals blocked, List1_Click does
        // not run on a half-filled list.
        const QSignalBlocker block(List1);
        List1->clear();
        List1->addItem(kManualLine);
        List1->addItems(AddressNames());
        fitNames();
    });
    List1->setCurrentRow(0);
    // Called directly because setCurrentRow sends no signal when row 0 is already current, and the
    // boxes would keep their old text.
    List1_Click();
}

int frmConnect::insertName(const QString& name)
{
    // The search starts below the manual line, which stays first whatever the names are. With
    // "Barn" and "Lab" in rows 1 and 2, "dock" passes "Barn", stops at "Lab" and goes into row 2.
    // An equal name is passed too, so the new one lands after it.
    int row = 1;
    while (row < List1->count() && List1->item(row)->text().compare(name, Qt::CaseInsensitive) <= 0)
        ++row;
    List1->insertItem(row, name);
    fitNames();
    return row;
}

void frmConnect::fitNames()
{
    // Every name of the book reads whole in the list and in the Name box (a
    // disabled box cannot be scrolled), where the screen has room; each is
    // whole in its tooltip too.
    ShowNamesWhole(List1);
    // Starts from the manual name because the Name box shows that text for row 0, while the list
    // shows a different one there; the loop therefore skips row 0. Widths are compared in pixels,
    // since a name with more letters can still be the narrower one.
    QString longest = kManualName;
    const QFontMetrics fm = txtName->fontMetrics();
    for (int i = 1; i < List1->count(); ++i)
        if (fm.horizontalAdvance(List1->item(i)->text()) > fm.horizontalAdvance(longest))
            longest = List1->item(i)->text();
    FitBoxToLongest(txtName, longest);
}

void frmConnect::List1_Click()
{
    Attempt({kModule, "List1_Click"}, [&] {
        const int row = List1->currentRow();
        const QString port = DefaultPortText();
        // Covers the manual line and also -1, which means no current row. There is no entry behind
        // either, so Edit and Delete are switched off.
        if (row <= 0) {
            txtName->setText(kManualName);
            ShowTextWhole(txtName);
            txtIP->clear();
            txtPort->setText(port);
            txtPassword->clear();
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
            return;
        }
        const QString name = List1->item(row)->text();
        txtName->setText(name);
        ShowTextWhole(txtName);
        // The list holds names only, so the book is read again on each selection. If the name is
        // not found, the address and password stay empty and the port falls back to the default.
        const auto entry = FindAddress(name);
        txtIP->setText(entry ? entry->ip : QString());
        txtPort->setText(entry ? QString::number(entry->port) : port);
        txtPassword->setText(entry ? entry->password : QString());
        cmdEdit->setEnabled(true);
        cmdDelete->setEnabled(true);
    });
}

void frmConnect::cmdAdd_Click()
{
    Attempt({kModule, "cmdAdd_Click"}, [&] {
        QString name, ip, password;
        QString port = DefaultPortText();
        RunEntryDialog(this, name, ip, port, password);
        // A cancelled dialog returns an empty name. The entry must be in the book before its row
        // is selected, because selecting it makes List1_Click look it up.
        if (name.isEmpty() || !AddAddress({name, ip, port.toLong(), password}))
            return;
        List1->setCurrentRow(insertName(name));
    });
    cmdAdd->setFocus();
}

void frmConnect::cmdEdit_Click()
{
    const int row = List1->currentRow();
    // A double click gets here even while the Edit button is disabled, so the manual line has to
    // be turned away again.
    if (row <= 0)
        return;
    Attempt({kModule, "cmdEdit_Click"}, [&] {
        const QString oldName = List1->item(row)->text();
        const auto entry = FindAddress(oldName);
        QString name = oldName;
        QString ip = entry ? entry->ip : QString();
        QString port = entry ? QString::number(entry->port) : QString();
        QString password = entry ? entry->password : QString();
        RunEntryDialog(this, name, ip, port, password);
        if (name.isEmpty() || !EditAddress(oldName, {name, ip, port.toLong(), password}))
            return;
        {
            // The old row goes before the new name is placed, otherwise insertName would count it.
            // Renaming "Alpha" in row 1 to "Zeta", with "Mid" in row 2, leaves "Mid" in row 1 and
            // puts "Zeta" in row 2. takeItem hands the item over, so it is deleted here.
            const QSignalBlocker block(List1);
            delete List1->takeItem(row);
        }
        List1->setCurrentRow(insertName(name));
        List1_Click();
    });
    cmdEdit->setFocus();
}

void frmConnect::cmdDelete_Click()
{
    const int row = List1->currentRow();
    // The Delete key reaches this method past the disabled button; the manual line must never be
    // removed.
    if (row <= 0)
        return;
    Attempt({kModule, "cmdDelete_Click"}, [&] {
        const QString name = List1->item(row)->text();
        if (MsgBox(QStringLiteral("Delete '") + name + QStringLiteral("' from the address book?"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("Delete Address"), 1) != MsgAnswer::Yes)
            return;
        if (!DeleteAddress(name))
            return;
        {
            const QSignalBlocker block(List1);
            delete List1->takeItem(row);
        }
        // Selects the name that moved up, or the one above if the last was removed. With 4 rows,
        // deleting row 3 leaves 3, so row 2 is chosen; deleting the only name leads back to the
        // manual line in row 0.
        List1->setCurrentRow(row < List1->count() ? row : row - 1);
        // Removing the item may already have made this row current while signals were blocked.
        // setCurrentRow then stays silent, and only this call refreshes the boxes.
        List1_Click();
    });
}

void frmConnect::cmdCancel_Click()
{
    Ctx().link.Connected = false;
    // Named with its class on purpose: a plain reject() would call the override above, which calls
    // this method again without end.
    QDialog::reject();
}

void frmConnect::CheckForAddressMod()
{
    Attempt({kModule, "CheckForAddressMod"}, [&] {
        const QString name = txtName->text().trimmed();
        const QString ip = txtIP->text().trimmed();
        const QString port = txtPort->text().trimmed();
        const QString password = txtPassword->text();
        // A manual address belongs to no entry, so there is nothing to compare or update.
        if (name == kManualName)
            return;
        const auto entry = FindAddress(name);
        if (!entry)
            return;
        // Each flag says whether that box differs from the stored entry. The address and port are
        // compared trimmed, the password exactly as typed, since blanks may belong to it.
        const QString question =
            AddressModQuestion(ip != entry->ip, port != QString::number(entry->port), password != entry->password);
        if (question.isEmpty())
            return;
        if (MsgBox(question, MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Update Address")) !=
            MsgAnswer::Yes)
            return;
        if (!UpdateAddress(name, ip, port.toLong(), password))
            MsgBox(QStringLiteral("Unable to update Record."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Data Error"));
    });
}

void frmConnect::cmdConnect_Click()
{
    setEnabled(false);
    Ctx().link.Connected = false;
    // Kept outside the lambda so it can be read after the clean-up; it stays false on the early
    // return, and the dialog then stays open.
    bool success = false;
    auto busy = [](bool on) {
        if (LinkHooks().busy)
            LinkHooks().busy(on);
    };
    Attempt({kModule, "cmdConnect_Click"}, [&] {
        busy(true);
        const QString name = txtName->text().trimmed();
        const NetInputCheck check = CheckNetInputs(txtIP->text(), txtPort->text());
        if (!check.portText.isEmpty())
            txtPort->setText(check.portText);
        if (!check.ok) {
            busy(false);
            MsgBox(check.message, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
            // Enabled before setFocus, because a disabled window's box cannot take the focus. The
            // return leaves only the lambda, so the clean-up below still runs.
            setEnabled(true);
            (check.field == NetInputCheck::Field::IP ? txtIP : txtPort)->setFocus();
            return;
        }
        // The checked address goes back into its box first, because CheckForAddressMod reads the
        // boxes and would otherwise compare and store the raw text.
        txtIP->setText(check.ip);
        CheckForAddressMod();
        const QString connection = ConnectionName(name, check.ip, check.portText);
        // Each call opens a fresh prompt. The typed text is handed back in either case; false
        // tells the sequence that the user cancelled.
        const PasswordPrompt prompt = [this](QString& typed) {
            frmConnectPass dlg(this);
            dlg.exec();
            typed = dlg.Password();
            return !dlg.Canceled();
        };
        success = NetConnectSequence(connection, check.ip, check.port, txtPassword->text(), prompt);
    });
    busy(false);
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    setEnabled(true);
    if (success)
        accept();
}

} // namespace qmb
