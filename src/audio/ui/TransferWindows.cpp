/*
 * Runs two modal dialogs that move whole files to or from a controller, plus the file question
 * both of them ask. In each dialog a click handler sets a busy flag and disables the buttons, does
 * its checks and the transfer inside Attempt, then makes the window idle again. The closeEvent and
 * reject overrides read the same flag, so a window cannot be dismissed while its work runs.
 * SystemIP and SystemPasswd are plain members that the caller fills before the user starts a
 * transfer.
 */
#include "audio/ui/TransferWindows.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Utility.h"
#include "core/ui/PathBox.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
// Holds the one picker that both windows share. A function-local static is built on first use, so
// setting it never depends on the order in which globals are constructed.
TransferFilePicker& transferPicker()
{
    static TransferFilePicker p;
    return p;
}

const QString kVciFilter = QStringLiteral("VC Image files (*.vci)");

// Gives the colour part of a style sheet: Failure makes SetStatusMsg apply "color:
// rgb(178,34,34)". The switch has no default, so a kind added later ends at the empty string until
// it gets its own case.
QString ColourName(StatusKind kind)
{
    switch (kind) {
    case StatusKind::Progress:
        return QStringLiteral("rgb(65,105,225)");
    case StatusKind::Failure:
        return QStringLiteral("rgb(178,34,34)");
    case StatusKind::Success:
        return QStringLiteral("rgb(22,139,22)");
    }
    return QString();
}
} // namespace

// Takes effect from the next AskTransferFile call; a dialog already open is not touched.
void SetTransferFilePicker(TransferFilePicker p)
{
    transferPicker() = std::move(p);
}

// An installed picker answers first and no dialog is built. Otherwise the call blocks in the
// dialog's own event loop until the user chooses or cancels.
QString AskTransferFile(QWidget* owner, const FileRequest& request)
{
    if (transferPicker())
        return transferPicker()(owner, request);
    QFileDialog dialog(owner, request.title, request.startDir);
    // Qt's own dialog is made of widgets that code can adjust, which a platform dialog does not
    // offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // When opening, the user can't rename or delete files or make folders from the dialog. When
    // saving this stays possible, so a new folder can be made for the file.
    dialog.setOption(QFileDialog::ReadOnly, !request.save);
    dialog.setNameFilter(request.filter);
    ShowWholeFileDetails(&dialog);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile accepts a name that does not exist yet, as a received file usually needs;
        // ExistingFile below would refuse it.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(request.proposed);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancelling and an empty selection both come back as an empty string, which the click
    // handlers take as "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// ---- Transfer VCI File ----------------------------------------------------------------

frmTransferVCI::frmTransferVCI(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTransferVCI"));
    setWindowTitle(QStringLiteral("Transfer VCI File"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(QFont(QStringLiteral("Tahoma")));
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(360);
    cmdReceive = new QPushButton(QStringLiteral("&Receive VCI File From System"), this);
    cmdReceive->setObjectName(QStringLiteral("cmdReceive"));
    cmdSend = new QPushButton(QStringLiteral("&Send VCI File To System"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    layout->addWidget(lblMsg);
    layout->addWidget(cmdReceive);
    layout->addWidget(cmdSend);
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(cmdReceive, &QPushButton::clicked, this, [this] { cmdReceive_Click(); });
    UseOwnerIcon(this);
    CenterScreen(this);
    // Comes last because it touches both buttons, which must exist by now.
    SetNotActive();
}

// Clears the message too, so that the result of an earlier transfer is not taken for that of the
// new one.
void frmTransferVCI::SetActive()
{
    busy_ = true;
    cmdSend->setEnabled(false);
    cmdReceive->setEnabled(false);
    lblMsg->clear();
}

// Leaves lblMsg alone, so the last result stays readable after the transfer.
void frmTransferVCI::SetNotActive()
{
    cmdSend->setEnabled(true);
    cmdReceive->setEnabled(true);
    busy_ = false;
}

void frmTransferVCI::SetStatusMsg(StatusKind kind, const QString& text)
{
    lblMsg->setStyleSheet(QStringLiteral("color: %1").arg(ColourName(kind)));
    lblMsg->setText(text);
}

// Checks the address, asks for a file, checks the file, asks for confirmation and then sends. Each
// step may end the attempt, and the window still becomes idle afterwards.
void frmTransferVCI::cmdSend_Click()
{
    // The method is public and can be called without the button, so disabling the button alone
    // would not keep a second transfer out.
    if (busy_)
        return;
    SetActive();
    // A return in here leaves only the lambda, so SetNotActive and setFocus below run after each
    // early exit as well.
    Attempt({"frmTransferVCI", "cmdSend_Click"}, [&] {
        if (!AddressDefined(SystemIP)) {
            SetStatusMsg(StatusKind::Failure, QStringLiteral("Failed : System IP address is not properly defined."));
            return;
        }
        const QString path = AskTransferFile(
            this, {QStringLiteral("Select File to Send"), kVciFilter, false, QString(), LoadVciDirectory()});
        if (path.isEmpty())
            return;
        // Comes before the checks and the question, so the path is recorded even when the file is
        // then refused or the user answers No.
        SaveVciDirectory(path);
        const QFileInfo info(path);
        const QString name = ExtractFile(path);
        // An empty file, a folder, or a file that has vanished since it was chosen stops here,
        // before the controller is contacted.
        if (name.isEmpty() || !info.isFile() || info.size() == 0) {
            SetStatusMsg(StatusKind::Failure, QStringLiteral("Failed : Errors occurred processing the selected file"));
            return;
        }
        if (MsgBox(QStringLiteral("Send the file '") + name + QStringLiteral("' to the system?"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("Send VCI File")) != MsgAnswer::Yes)
            return;
        // Starts after the question, so the busy pointer does not appear while the user still has
        // to answer.
        BusyPointer pointer;
        pointer.on();
        // The callback writes each status into lblMsg. The window goes idle as soon as this call
        // returns.
        SendVciFile(SystemIP, SystemPasswd, path, static_cast<long>(info.size()),
                    [this](StatusKind k, const QString& t) { SetStatusMsg(k, t); });
    });
    SetNotActive();
    cmdSend->setFocus();
}

// Works like cmdSend_Click but without file checks or a second question: the save dialog already
// asks before overwriting.
void frmTransferVCI::cmdReceive_Click()
{
    if (busy_)
        return;
    SetActive();
    Attempt({"frmTransferVCI", "cmdReceive_Click"}, [&] {
        if (!AddressDefined(SystemIP)) {
            SetStatusMsg(StatusKind::Failure, QStringLiteral("Failed : System IP address is not properly defined."));
            return;
        }
        const QString path = AskTransferFile(
            this, {QStringLiteral("Save As"), kVciFilter, true, QStringLiteral("phrases.vci"), LoadVciDirectory()});
        if (path.isEmpty())
            return;
        BusyPointer pointer;
        pointer.on();
        ReceiveVciFile(SystemIP, SystemPasswd, path, [this](StatusKind k, const QString& t) { SetStatusMsg(k, t); });
    });
    SetNotActive();
    cmdReceive->setFocus();
}

// Refuses the title bar's close button while a transfer runs.
void frmTransferVCI::closeEvent(QCloseEvent* event)
{
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape calls reject without passing through closeEvent, so the busy test is needed here too.
void frmTransferVCI::reject()
{
    if (!busy_)
        QDialog::reject();
}

// ---- Program Firmware --------------------------------------------------------------------

frmFirmware::frmFirmware(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFirmware"));
    setWindowTitle(QStringLiteral("Program Firmware"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    lblFile = new QLabel(QStringLiteral("Firmware File:"), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    txtFile = new PathLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    // The path can't be typed; it changes only through cmdBrowse_Click, which also enables
    // Program.
    txtFile->setReadOnly(true);
    // Room for a usual path; a longer one shows the file's own name whole,
    // shortened in the middle, and whole in the tooltip.
    FollowPath(txtFile);
    cmdBrowse = new QPushButton(this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdBrowse->setToolTip(QStringLiteral("Browse"));
    fileRow->addWidget(lblFile);
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdBrowse);
    layout->addLayout(fileRow);
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    lblWarning->setStyleSheet(QStringLiteral("color: red; background: white; font-weight: bold; padding: 4px"));
    layout->addWidget(lblWarning);
    auto* buttons = new QHBoxLayout;
    cmdProgram = new QPushButton(QStringLiteral("&Program"), this);
    cmdProgram->setObjectName(QStringLiteral("cmdProgram"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(cmdProgram);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdProgram, &QPushButton::clicked, this, [this] { cmdProgram_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    UseOwnerIcon(this);
    CenterScreen(this);
    lblWarning->setText(QStringLiteral("WARNING:  Programming firmware may load defaults and reboot the system.  ") +
                        QStringLiteral("System data should be received and saved before continuing.") +
                        QStringLiteral("\r\n\r\n") +
                        QStringLiteral("Do NOT interrupt power during programming or the system may become unusable."));
    // txtFile is still empty here, so Program starts disabled until a file is chosen.
    SetProgramNotActive();
}

void frmFirmware::SetProgramActive()
{
    active_ = true;
    cmdClose->setEnabled(false);
    cmdBrowse->setEnabled(false);
    cmdProgram->setEnabled(false);
}

// Program comes back only if a path is present, so after a failed run the same file can be tried
// again without browsing.
void frmFirmware::SetProgramNotActive()
{
    cmdClose->setEnabled(true);
    cmdBrowse->setEnabled(true);
    cmdProgram->setEnabled(!txtFile->text().isEmpty());
    active_ = false;
}

void frmFirmware::cmdBrowse_Click()
{
    if (active_)
        return;
    Attempt({"frmFirmware", "cmdBrowse_Click"}, [&] {
        const QString path =
            AskTransferFile(this, {QStringLiteral("Select Firmware File"), QStringLiteral("Firmware File (*.tar)"),
                                   false, QString(), QString()});
        // Cancelling keeps the file chosen earlier, and with it the state of the Program button.
        if (path.isEmpty())
            return;
        txtFile->setText(path);
        cmdProgram->setEnabled(true);
    });
}

// Closes with Accepted even if nothing was programmed, so a caller must ask WasProgrammed() and
// not rely on the dialog's result.
void frmFirmware::cmdClose_Click()
{
    if (!active_)
        accept();
}

// Refuses to start without a path, an existing file and a defined address, then asks once more.
// Only a successful run closes the window.
void frmFirmware::cmdProgram_Click()
{
    if (active_)
        return;
    SetProgramActive();
    // Reset first, so that an attempt that stops early leaves no earlier success behind.
    programmed_ = false;
    Attempt({"frmFirmware", "cmdProgram_Click"}, [&] {
        const QString path = txtFile->text();
        if (path.isEmpty()) {
            MsgBox(QStringLiteral("Please select a firmware file to use for programming."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("File Required"));
            return;
        }
        // The file may have been moved or deleted since it was chosen.
        if (!IsFile(path)) {
            MsgBox(QStringLiteral("The selected firmware file cannot be found."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Missing File"));
            return;
        }
        if (!AddressDefined(SystemIP)) {
            MsgBox(QStringLiteral("Error: The system IP address is not properly defined."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("System Error"));
            return;
        }
        if (MsgBox(QStringLiteral("Are you sure you want to program the system with this file?"), MsgButtons::YesNo,
                   MsgIcon::Question, QStringLiteral("Program Firmware"), 1) != MsgAnswer::Yes)
            return;
        FirmwareResult result;
        {
            // The block ends the pointer object's life before the result box opens; result is
            // declared outside because it is needed after it.
            BusyPointer pointer;
            pointer.on();
            setWindowTitle(QStringLiteral("Program Firmware - programming in progress..."));
            result = ProgramFirmware(SystemIP, SystemPasswd, path);
            setWindowTitle(QStringLiteral("Program Firmware"));
        }
        programmed_ = result.programmed;
        if (programmed_)
            MsgBox(QStringLiteral("Programming successful.  System is being rebooted."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Programming Complete"));
        else
            MsgBox(result.failure, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Programming Failed"));
    });
    // Goes idle before accept, so active_ is already false when the window closes.
    SetProgramNotActive();
    if (programmed_)
        accept();
}

// Together with reject below, keeps the window open until ProgramFirmware has returned and its
// result has been shown.
void frmFirmware::closeEvent(QCloseEvent* event)
{
    if (active_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmFirmware::reject()
{
    if (!active_)
        QDialog::reject();
}

} // namespace qmb
