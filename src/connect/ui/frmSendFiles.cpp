/*
 * Lets the user pick a folder, hands it to the job member and closes once the job reports success.
 * Pressing Send locks the controls, takes the folder from the picker and starts the job;
 * job_Finished later unlocks them and decides whether the window closes. The base class supplies
 * the picker and progress bar, and the caller can read FilePath and ExitComm after an accepted
 * close.
 */
#include "connect/ui/frmSendFiles.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace qmb
{

namespace
{
/// The per-user setting that remembers the check box.
const QString kVerifySetting = QStringLiteral("SendVerify");
} // namespace

frmSendFiles::frmSendFiles(QWidget* owner)
    : TransferWindow(owner, job, QStringLiteral("frmSendFiles"), QStringLiteral("Send Data Files"),
                     QStringLiteral("Select Directory:"))
{
    cmdSend = new QPushButton(QStringLiteral("&Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setDefault(true);
    // A read-back fetches every file again, over the same line. It is on
    // unless this user turned it off.
    chkVerify = new QCheckBox(
        QStringLiteral("&Verify before committing (reads the files back: about as long again as the send)"), this);
    chkVerify->setObjectName(QStringLiteral("chkVerify"));
    Attempt({"frmSendFiles", "Form_Load"}, [&] {
        chkVerify->setChecked(NumberOfText(GetSetting(kVerifySetting, QStringLiteral("1"))) != 0);
    });
    // The base constructor was handed job before that member had been constructed, so attaching to
    // it waits for the constructor body.
    attachJob();
    connect(&job, &SendFileSetJob::finished, this, &frmSendFiles::job_Finished);

    auto* grid = new QGridLayout(this);
    picker.PlaceIn(grid, Label1);
    grid->addWidget(chkVerify, 4, 0);
    // The bar shows in the room beside the buttons while a send runs: the
    // window keeps its size, and the list and buttons their places.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(lblPercent);
    buttons->addStretch();
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 5, 0);
    TabThroughButtons({chkVerify, cmdSend});

    connect(cmdSend, &QPushButton::clicked, this, &frmSendFiles::cmdSend_Click);
}

void frmSendFiles::Form_Load()
{
    TransferWindow::Form_Load();
    ExitComm = false;
}

void frmSendFiles::ResetForm()
{
    TransferWindow::ResetForm();
    cmdSend->setEnabled(true);
    chkVerify->setEnabled(true);
}

void frmSendFiles::cancelWhenIdle()
{
    // A cancelled window must not carry a wish to leave communications, so the flag is cleared and
    // the cancellation recorded before the base handler runs.
    ExitComm = false;
    Ctx().config.UnloadCancelled = true;
    TransferWindow::cancelWhenIdle();
}

void frmSendFiles::cmdSend_Click()
{
    if (job.Busy())
        return;
    cmdSend->setEnabled(false);
    chkVerify->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString folder;
    Attempt({"frmSendFiles", "cmdSend_Click"}, [&] { folder = TakeChosenFolder(); });
    // folder is still empty when the attempt above yielded no folder; the controls are then
    // unlocked again and no job starts.
    if (folder.isEmpty()) {
        ResetForm();
        return;
    }
    job.Verify = chkVerify->isChecked();
    Attempt({"frmSendFiles", "cmdSend_Click"}, [&] {
        SaveSetting(kVerifySetting, job.Verify ? QStringLiteral("1") : QStringLiteral("0"));
    });
    job.Send(folder);
}

void frmSendFiles::job_Finished(int result)
{
    ResetForm();
    switch (static_cast<SendFileSetJob::Result>(result)) {
    case SendFileSetJob::Result::Sent:
        // Both results are copied out before accept, because accept ends the dialog and the caller
        // may read them straight away.
        FilePath = job.LastFolder();
        ExitComm = job.ExitComm;
        accept();
        break;
    case SendFileSetJob::Result::Refused:
        // The window stays open with the cursor in the path box, so another folder can be entered
        // at once.
        picker.txtPath->setFocus();
        break;
    default:
        break;
    }
}

} // namespace qmb
