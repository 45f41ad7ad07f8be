/*
 * Has the user choose or make a folder, hands it to the receive job and, once a set has arrived,
 * offers to open it in the main window. cmdReceive_Click disables the buttons, shows the wait
 * pointer and starts the job; the job's finished signal then leads to job_Finished, which resets
 * the window before it looks at the result. Only a Received result closes the window; after any
 * other it stays open for another try.
 */
#include "connect/ui/frmReceiveFiles.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "shell/ui/frmMaine.h"
#include "shell/ui/frmSaveFiles.h"

#include <QApplication>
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

frmReceiveFiles::frmReceiveFiles(QWidget* owner, frmMaine* main)
    : TransferWindow(owner, job, QStringLiteral("frmReceiveFiles"), QStringLiteral("Receive Data Files"),
                     QStringLiteral("Receive To:")),
      main_(main ? main : dynamic_cast<frmMaine*>(owner))
{
    cmdNewFolder = new QPushButton(QStringLiteral("&New Folder"), this);
    cmdNewFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    cmdReceive = new QPushButton(QStringLiteral("&Receive"), this);
    cmdReceive->setObjectName(QStringLiteral("cmdReceive"));
    cmdReceive->setDefault(true);
    writesSet_ = true;
    picker.WritesSets();
    // job is a member, so it is constructed after the TransferWindow base that was handed it;
    // hooking it up has to wait for this body.
    attachJob();
    connect(&job, &ReceiveFileSetJob::finished, this, &frmReceiveFiles::job_Finished);

    auto* grid = new QGridLayout(this);
    picker.PlaceIn(grid, Label1);
    // The bar shows in the room between the buttons while a receive runs:
    // the window keeps its size, and the list and buttons their places.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNewFolder);
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(lblPercent);
    buttons->addStretch();
    buttons->addWidget(cmdReceive);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0);
    TabThroughButtons({cmdNewFolder, cmdReceive});

    connect(cmdReceive, &QPushButton::clicked, this, &frmReceiveFiles::cmdReceive_Click);
    connect(cmdNewFolder, &QPushButton::clicked, this, &frmReceiveFiles::cmdNewFolder_Click);
}

void frmReceiveFiles::ResetForm()
{
    // cmdReceive_Click disables the two buttons below, so every way out of a receive must pass
    // through here or they stay disabled.
    TransferWindow::ResetForm();
    cmdNewFolder->setEnabled(true);
    cmdReceive->setEnabled(true);
}

void frmReceiveFiles::cmdNewFolder_Click()
{
    Attempt({"frmReceiveFiles", "cmdNewFolder_Click"}, [&] { MakeFolderInPicker(this, picker); });
}

void frmReceiveFiles::cmdReceive_Click()
{
    if (job.Busy())
        return;
    cmdReceive->setEnabled(false);
    cmdNewFolder->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString folder;
    Attempt({"frmReceiveFiles", "cmdReceive_Click"}, [&] { folder = TakeChosenFolder(); });
    // No job was started, so job_Finished will not come to restore the buttons and pointer; that
    // is done here.
    if (folder.isEmpty()) {
        ResetForm();
        return;
    }
    job.Receive(folder);
}

void frmReceiveFiles::job_Finished(int result)
{
    ResetForm();
    if (static_cast<ReceiveFileSetJob::Result>(result) != ReceiveFileSetJob::Result::Received)
        return;
    const QString folder = job.LastFolder();
    hide();
    Attempt({"frmReceiveFiles", "cmdReceive_Click"}, [&] {
        // Where the set went is said whatever the answer.
        if (MsgBox(job.ReceivedText() + QStringLiteral("\r\n\r\nDo you want to open the received files now?"),
                   MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Open Received Files"), 0) == MsgAnswer::Yes) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Null when no main window was passed and the owner is not one; the set is then
            // received but not opened.
            if (main_) {
                main_->AddMRU(folder);
                main_->OpenMRUFile(folder);
            }
            DefaultPointer();
        }
    });
    // Reached for Yes and No alike, so the opener finds the folder here even when the set was not
    // opened.
    FilePath = folder;
    accept();
}

} // namespace qmb
