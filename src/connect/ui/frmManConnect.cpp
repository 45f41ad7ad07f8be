#include "connect/ui/frmManConnect.h"

#include "connect/ModemConnect.h"
#include "link/LinkSession.h"
#include "link/modWinCom.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmManConnect";

/// The password prompt, owned by the window.
PasswordPrompt askPassword(QWidget* owner)
{
    return [owner](QString& typed) {
        frmConnectPass dlg(owner);
        dlg.exec();
        typed = dlg.Password();
        return !dlg.Canceled();
    };
}

} // namespace

frmManConnect::frmManConnect(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmManConnect"));
    setWindowTitle(QStringLiteral("Manual Connect Call"));
    setModal(true);
    UseOwnerIcon(this);
    const QString texts[3] = {QStringLiteral("Manual Connect Call:"),
                              QStringLiteral("1 - Dial Number from the phone connected to modem; "),
                              QStringLiteral("2 - Press \"Connect\" and hang up the phone as soon as") +
                                  QString(12, QLatin1Char(' ')) + QStringLiteral("remote modem answers.")};
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        Label1[size_t(i)] = new QLabel(texts[i], this);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        layout->addWidget(Label1[size_t(i)]);
    }
    // The blanks of the second instruction end its first line, in a label as
    // wide as that line: the rest goes on a line of its own.
    const QString firstLine = texts[2].left(texts[2].indexOf(QStringLiteral("  ")));
    Label1[2]->setWordWrap(true);
    Label1[2]->setFixedWidth(Label1[2]->fontMetrics().horizontalAdvance(firstLine) + 2);
    Label2 = new QLabel(QStringLiteral("Status: Connecting..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(false);
    layout->addWidget(Label2);
    // A window drawn larger keeps its room above its buttons.
    layout->addStretch(1);
    cmdConnect = new QPushButton(QStringLiteral("Co&nnect"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConnect);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setTabOrder(cmdConnect, cmdCancel);

    connect(cmdConnect, &QPushButton::clicked, this, &frmManConnect::cmdConnect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmManConnect::cmdCancel_Click);
    Form_Load();
}

void frmManConnect::Form_Load()
{
    Attempt({kModule, "Form_Load"}, [&] {
        Ctx().link.Connected = false;
        CenterScreen(this);
    });
}

void frmManConnect::reject()
{
    // Cancel is not bound to Esc; the close box acts as Cancel unless an attempt runs.
    if (!running_)
        cmdCancel_Click();
}

void frmManConnect::keyPressEvent(QKeyEvent* event)
{
    // Esc does nothing here: leaving releases the modem, which only Cancel does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmManConnect::showInstructions(bool on)
{
    for (QLabel* l : Label1)
        l->setVisible(on);
    Label2->setVisible(!on);
}

bool frmManConnect::ConnectManualModemToQMB()
{
    return qmb::ConnectManualModemToQMB(askPassword(this));
}

void frmManConnect::cmdConnect_Click()
{
    bool connected = false;
    running_ = true;
    BusyPointer pointer;
    Attempt({kModule, "cmdConnect_Click"}, [&] {
        cmdConnect->setEnabled(false);
        cmdCancel->setVisible(false);
        Label2->setText(QStringLiteral("Status: Connecting..."));
        showInstructions(false);
        pointer.on();
        connected = DialManually(BaudRate, askPassword(this));
        if (!connected) {
            pointer.on();
            Label2->setText(QStringLiteral("Status : Releasing..."));
            ShowStatus(QStringLiteral("Releasing Modem..."));
            SerialLink().ReleaseModem();
        }
    });
    // Whatever happened above, the window is put back and closed.
    pointer.off();
    ResetPointer();
    ShowStatus(QStringLiteral("Ready"));
    showInstructions(true);
    cmdConnect->setEnabled(true);
    cmdCancel->setVisible(true);
    running_ = false;
    Ctx().link.Connected = connected;
    if (connected)
        accept();
    else
        QDialog::reject();
}

void frmManConnect::cmdCancel_Click()
{
    Attempt({kModule, "cmdCancel_Click"}, [&] {
        Ctx().link.Connected = false;
        for (QLabel* l : Label1)
            l->setVisible(false);
        Label2->setText(QStringLiteral("Status : Releasing..."));
        Label2->setVisible(true);
        setEnabled(false);
    });
    // The release question belongs to the user, so it must stay usable
    // while this window is disabled.
    Attempt({kModule, "cmdCancel_Click"}, [&] { ReleaseModemAskingAgain(); });
    setEnabled(true);
    QDialog::reject();
}

} // namespace qmb
