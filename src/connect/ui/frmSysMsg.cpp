/*
 * Provides two modal dialogs for the controller's stored messages. The plain one lists the lines
 * given to AddListItem and can clear them; the extended one sends commands that clear, reformat or
 * forward the history. In the extended window the four command handlers each disable the window
 * and turn on the busy pointer, go through run for the exchange and its coloured status text, then
 * undo both. Launching the viewer stands apart from that path and does not touch the status line.
 */
#include "connect/ui/frmSysMsg.h"

#include "link/ControllerCommands.h"
#include "link/SystemData.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/Help.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default, so Enter typed in a line edit would press
    // one of them. With this off, Enter in the address box sends nothing.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- List window ----------------------------------------------------------------

frmSysMsg::frmSysMsg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSysMsg"));
    setWindowTitle(QStringLiteral("System Messages"));
    setModal(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMinimumSize(460, 260);
    cmdOk = button(this, "cmdOk", QStringLiteral("&Close"));
    cmdClear = button(this, "cmdClear", QStringLiteral("Cl&ear"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOk);
    row->addWidget(cmdClear);
    row->addStretch();
    layout->addLayout(row);
    // Close ends in accept, as does a successful clear, so the dialog's result code does not tell
    // the caller which of the two happened.
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdClear, &QPushButton::clicked, this, &frmSysMsg::cmdClear_Click);
    CenterScreen(this);
    UseOwnerIcon(this);
}

void frmSysMsg::AddListItem(const QString& text)
{
    List1->addItem(text);
}

void frmSysMsg::cmdClear_Click()
{
    // Any answer other than Yes leaves before the window is disabled or anything is sent.
    if (MsgBox(QStringLiteral("Are you sure you want to Clear All System Messages from the system?"), MsgButtons::YesNo,
               MsgIcon::Exclamation, QStringLiteral("Clear System Messages"), 0) != MsgAnswer::Yes)
        return;
    // The window stays disabled during the exchange so that a second click cannot start another
    // clear. Both exits below have to enable it again.
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Clearing system messages..."));
    const bool ok = ClearSystemMessages();
    // The pointer and the main window's status text are restored before the outcome is looked at,
    // so the failure box does not appear under a busy pointer.
    pointer.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    if (ok) {
        // The list is emptied only once the clear has succeeded; after a failure it still shows
        // the messages that were read.
        List1->clear();
        setEnabled(true);
        accept();
        return;
    }
    MsgBox(QStringLiteral("Unable to Clear System Messages"), MsgButtons::OK, MsgIcon::Exclamation,
           QStringLiteral("System Error"));
    setEnabled(true);
}

// ---- Extended window --------------------------------------------------------------

const QColor& frmSysMsgExt::InProgressColour()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // returned reference stays valid for callers. The two colours below work the same way.
    static const QColor c(65, 105, 225);
    return c;
}
const QColor& frmSysMsgExt::FailureColour()
{
    static const QColor c(178, 34, 34);
    return c;
}
const QColor& frmSysMsgExt::SuccessColour()
{
    static const QColor c(22, 139, 22);
    return c;
}

frmSysMsgExt::frmSysMsgExt(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSysMsgExt"));
    setWindowTitle(QStringLiteral("System Messages"));
    setModal(true);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Left to itself a QLabel guesses whether its text is rich text; plain text makes status
    // messages, which can include an address, appear exactly as written.
    lblMsg->setTextFormat(Qt::PlainText);
    QFont bold = lblMsg->font();
    bold.setBold(true);
    lblMsg->setFont(bold);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    cmdSend = button(frame, "cmdSend", QStringLiteral("&Send Message History to Programmed SMDR Viewers"));
    auto* ipLabel = new QLabel(QStringLiteral("IP Address:"), frame);
    txtIPAddress = new QLineEdit(frame);
    txtIPAddress->setObjectName(QStringLiteral("txtIPAddress"));
    txtIPAddress->setMaxLength(15);
    cmdSendIP = button(frame, "cmdSendIP", QStringLiteral("Send Message History to SMDR Viewer at IP &Address"));
    auto* formatLabel = new QLabel(QStringLiteral("Message Format:"), frame);
    cboFormat = new QComboBox(frame);
    cboFormat->setObjectName(QStringLiteral("cboFormat"));
    cmdFormat = button(frame, "cmdFormat", QStringLiteral("Change &Format of Future System Messages"));
    cmdClear = button(frame, "cmdClear", QStringLiteral("Cl&ear All System Messages from History"));
    cmdViewer = button(this, "cmdViewer", QStringLiteral("Launch SMDR &Viewer"));
    cmdClose = button(this, "cmdClose", QStringLiteral("&Close"));

    auto* f = new QVBoxLayout(frame);
    f->addWidget(cmdSend);
    auto* ipRow = new QHBoxLayout;
    ipRow->addWidget(ipLabel);
    ipRow->addWidget(txtIPAddress);
    f->addLayout(ipRow);
    f->addWidget(cmdSendIP);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(cboFormat);
    f->addLayout(formatRow);
    f->addWidget(cmdFormat);
    f->addWidget(cmdClear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(frame);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdViewer);
    row->addStretch();
    row->addWidget(cmdClose);
    layout->addLayout(row);

    connect(cmdClear, &QPushButton::clicked, this, &frmSysMsgExt::cmdClear_Click);
    connect(cmdFormat, &QPushButton::clicked, this, &frmSysMsgExt::cmdFormat_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmSysMsgExt::cmdSend_Click);
    connect(cmdSendIP, &QPushButton::clicked, this, &frmSysMsgExt::cmdSendIP_Click);
    connect(cmdViewer, &QPushButton::clicked, this, &frmSysMsgExt::cmdViewer_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // The number stored with each entry is what cmdFormat_Click sends, not the entry's position,
    // so the list may be reordered as long as each caption keeps its number.
    cboFormat->addItem(QStringLiteral("Legacy"), 0);
    cboFormat->addItem(QStringLiteral("Comma Delimited"), 1);
    cboFormat->addItem(QStringLiteral("Column Delimited"), 2);
    // Looks the start entry up by its stored number: 1 selects "Comma Delimited" wherever it
    // stands in the list.
    cboFormat->setCurrentIndex(cboFormat->findData(1));
}

void frmSysMsgExt::showEvent(QShowEvent* event)
{
    // Loading runs on each show, not in the constructor, because the caller sets IPAddr after
    // construction. It also means that showing the window again replaces an address typed earlier
    // with IPAddr.
    Form_Load();
    QDialog::showEvent(event);
}

void frmSysMsgExt::Form_Load()
{
    Attempt({"frmSysMsgExt", "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        txtIPAddress->setText(IPAddr);
    });
}

void frmSysMsgExt::status(const QString& text, const QColor& colour)
{
    lblMsg->setText(text);
    // Works on a copy of the label's palette so that only the text colour changes and the other
    // roles keep their values.
    QPalette p = lblMsg->palette();
    p.setColor(QPalette::WindowText, colour);
    lblMsg->setPalette(p);
}

void frmSysMsgExt::run(const QString& command, const QString& progress, const QString& success, const QString& failure)
{
    // The progress text goes up before the exchange, and one of the two result texts always
    // replaces it when RunCheckedCommand returns. Disabling the window and the busy pointer are
    // left to the calling handler.
    status(progress, InProgressColour());
    const bool ok = RunCheckedCommand(command);
    if (ok)
        status(success, SuccessColour());
    else
        status(failure, FailureColour());
}

void frmSysMsgExt::cmdClear_Click()
{
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    run(Cmd::ClearMessagesCommand, QStringLiteral("Clearing all system messages..."),
        QStringLiteral("All system messages cleared"), QStringLiteral("Unable to clear system messages"));
    pointer.off();
    setEnabled(true);
}

void frmSysMsgExt::cmdFormat_Click()
{
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    // Wipes the result of the previous command first, so an old success text is not left beside a
    // new attempt.
    status(QString(), FailureColour());
    // A combo box reports index -1 when nothing is selected; no command is built in that case.
    if (cboFormat->currentIndex() < 0) {
        status(QStringLiteral("A valid message format is required"), FailureColour());
    } else {
        const QString entry = cboFormat->currentText();
        // The stored number is appended to the command as decimal text: choosing "Column
        // Delimited" appends 2, while the status texts use the caption.
        run(Cmd::MessageFormatCommand + QString::number(cboFormat->currentData().toInt()),
            QStringLiteral("Changing format to ") + entry + QStringLiteral("..."),
            QStringLiteral("Message format changed to ") + entry, QStringLiteral("Unable to change message format"));
    }
    pointer.off();
    setEnabled(true);
}

void frmSysMsgExt::cmdSend_Click()
{
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    run(Cmd::SendHistoryCommand + QStringLiteral("000000000000"),
        QStringLiteral("Sending history to programmed SMDR..."), QStringLiteral("History sent to programmed SMDR"),
        QStringLiteral("History not sent to programmed SMDR"));
    pointer.off();
    setEnabled(true);
}

void frmSysMsgExt::cmdSendIP_Click()
{
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    status(QString(), FailureColour());
    // HistoryTargetCommand fills both strings from the typed text; they are used only when it
    // returns true, and otherwise nothing is sent.
    QString command, ip;
    if (!HistoryTargetCommand(txtIPAddress->text(), command, ip)) {
        status(QStringLiteral("A valid IP address is required"), FailureColour());
    } else {
        run(command, QStringLiteral("Sending history to ") + ip + QStringLiteral("..."),
            QStringLiteral("History sent to ") + ip, QStringLiteral("History not sent to ") + ip);
    }
    pointer.off();
    setEnabled(true);
}

void frmSysMsgExt::cmdViewer_Click()
{
    Attempt({"frmSysMsgExt", "cmdViewer_Click"}, [this] { LaunchSMDRViewer(viewerStarter); });
}

} // namespace qmb
