/*
 * Takes a number typed or picked from the stored list and runs the modem connect sequence with it.
 * The list, its buttons and their handling belong to PhoneListPanel; this dialog lays the widgets
 * out and receives the chosen number through a callback. cmdDial_Click disables the controls, runs
 * the sequence and then either accepts the dialog or enables them again. While dialling_ is set,
 * reject does nothing, so the window cannot be closed in the middle of an attempt.
 */
#include "connect/ui/frmDialModem.h"

#include "connect/ModemConnect.h"
#include "connect/ui/PhoneListPanel.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmDialModem";
} // namespace

frmDialModem::frmDialModem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDialModem"));
    setWindowTitle(QStringLiteral("Dialing Modem"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    Label1 = new QLabel(QStringLiteral("Enter the number to dial or select it from the list below. "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtNumber = new QLineEdit(this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    SelectAllOnFocus(txtNumber);
    cmdDial = new QPushButton(QStringLiteral("D&ial"), this);
    cmdDial->setObjectName(QStringLiteral("cmdDial"));
    cmdDial->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Cancel from becoming the default button when it gets the focus, so Dial remains the
    // default.
    cmdCancel->setAutoDefault(false);
    List = new PhoneListPanel(this, kModule);
    // These pointers name the panel's own widgets, not copies: they are placed in this dialog's
    // layout, and setIdle switches them along with the rest.
    grid1 = List->grid1;
    cmdAdd = List->cmdAdd;
    cmdEdit = List->cmdEdit;
    cmdDelete = List->cmdDelete;
    // Set before Form_Load fills the grid, so the panel has somewhere to send a chosen number from
    // the start.
    List->onChosen = [this](const QString& number) { txtNumber->setText(number); };

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Number to Dial :"), txtNumber);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(cmdDial);
    top->addWidget(cmdCancel);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdEdit);
    listButtons->addWidget(cmdDelete);
    listButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(top);
    layout->addWidget(grid1);
    layout->addLayout(listButtons);
    setTabOrder(txtNumber, cmdDial);
    setTabOrder(cmdDial, cmdCancel);
    setTabOrder(cmdCancel, grid1);
    setTabOrder(grid1, cmdAdd);
    setTabOrder(cmdAdd, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);

    connect(cmdDial, &QPushButton::clicked, this, &frmDialModem::cmdDial_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDialModem::cmdCancel_Click);
    Form_Load();
}

void frmDialModem::Form_Load()
{
    Attempt({kModule, "Form_Load"}, [&] {
        // As large as the list wants, within the screen.
        FitToScreen(this, QSize(700, 360));
        Ctx().link.Connected = false;
        List->FillGrid();
        txtNumber->setFocus();
    });
}

void frmDialModem::cmdCancel_Click()
{
    Ctx().link.Connected = false;
    // The qualified call goes past the override below, which would otherwise call back into this
    // method.
    QDialog::reject();
}

void frmDialModem::reject()
{
    // Esc is the Cancel button; nothing closes the window while a dial runs.
    if (!dialling_)
        cmdCancel_Click();
}

void frmDialModem::setIdle(bool idle)
{
    // The controls, not the window: a disabled window would disable the
    // password prompt and the messages it owns as well.
    dialling_ = !idle;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label1, txtNumber, cmdDial, cmdCancel, grid1, cmdAdd, cmdEdit, cmdDelete})
        w->setEnabled(idle);
}

void frmDialModem::cmdDial_Click()
{
    bool connected = false;
    Attempt({kModule, "cmdDial_Click"}, [&] {
        // From here every way out that leaves the window open must pass through setIdle(true), or
        // the controls stay disabled and Esc has no effect.
        setIdle(false);
        Ctx().link.Connected = false;
        Ctx().link.ModemInitialized = false;
        // Trimming only decides whether anything was entered: three blanks count as empty, while a
        // real number is passed on as it stands in the box.
        if (TrimSpaces(txtNumber->text()).isEmpty()) {
            MsgBox(QStringLiteral("Please enter the number to dial."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Invalid Number"));
            // Enabled first, because a disabled box cannot take the focus. The return ends only
            // the lambda; connected is still false, so the else branch below runs as well.
            setIdle(true);
            txtNumber->setFocus();
            return;
        }
        connected = ConnectModemToQMB();
    });
    if (connected) {
        Ctx().link.Connected = true;
        // accept() does not pass through reject(), so the window closes although dialling_ is
        // still set.
        accept();
    } else {
        setIdle(true);
    }
}

bool frmDialModem::ConnectModemToQMB()
{
    // Called by the sequence when it needs a password. The prompt is owned by this dialog, which
    // is why the window itself must stay enabled during the attempt.
    const PasswordPrompt prompt = [this](QString& typed) {
        frmConnectPass dlg(this);
        dlg.exec();
        typed = dlg.Password();
        return !dlg.Canceled();
    };
    return ModemConnectSequence(txtNumber->text(), prompt);
}

} // namespace qmb
