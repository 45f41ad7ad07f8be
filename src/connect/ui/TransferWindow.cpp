/*
 * Builds the widgets common to the transfer dialogs and joins them to a FileSetTransferJob that
 * the window only refers to. The job drives progress, phase text and pointer through the signals
 * connected in attachJob; the window passes address, password and the wish to cancel to the job.
 * The first show runs Form_Load, which chooses the starting folder and ends in ResetForm. Cancel,
 * Esc and the close box follow one rule: a busy job is asked to stop and the window stays, an idle
 * one lets it close.
 */
#include "connect/ui/TransferWindow.h"

#include "connect/FileSetTransfer.h"

#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "shell/SetFolders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace qmb
{

// job is only bound to the reference here. This base is constructed before the members of a
// derived window, so connecting to the job has to wait for attachJob.
TransferWindow::TransferWindow(QWidget* owner, FileSetTransferJob& job, const QString& objectName,
                               const QString& caption, const QString& labelText)
    : QDialog(owner), picker(this), job_(job)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    Label1 = new QLabel(labelText, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    lblPercent = PercentLabel(this, QStringLiteral("lblPercent"));

    connect(cmdCancel, &QPushButton::clicked, this, &TransferWindow::cmdCancel_Click);
}

void TransferWindow::attachJob()
{
    connect(&job_, &FileSetTransferJob::progressChanged, this, &TransferWindow::SetProgressBar);
    connect(&job_, &FileSetTransferJob::progressShown, this, [this](bool shown) {
        ProgressBar1->setVisible(shown);
        lblPercent->setVisible(shown);
    });
    // The step under way and its file are written in the bar itself.
    connect(&job_, &FileSetTransferJob::phaseChanged, this, [this](const QString& text) {
        QString format = text;
        ProgressBar1->setFormat(format.replace(QLatin1Char('%'), QStringLiteral("%%")));
        ProgressBar1->setTextVisible(!text.isEmpty());
    });
    connect(&job_, &FileSetTransferJob::busyPointer, this, [](bool on) {
        if (on) {
            // Qt stacks override cursors; the check keeps repeated busy signals from piling up
            // more than one.
            if (!QApplication::overrideCursor())
                QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            DefaultPointer();
        }
    });
}

// With two buttons A and B the order becomes Dir1, A, B, cmdCancel; an empty list leads from Dir1
// straight to cmdCancel.
void TransferWindow::TabThroughButtons(std::initializer_list<QWidget*> buttons)
{
    QWidget* before = picker.Dir1;
    for (QWidget* b : buttons) {
        setTabOrder(before, b);
        before = b;
    }
    setTabOrder(before, cmdCancel);
}

// Address and password live in the job alone, so window and transfer cannot hold different values.
QString TransferWindow::SystemIP() const
{
    return job_.SystemIP;
}
void TransferWindow::SetSystemIP(const QString& ip)
{
    job_.SystemIP = ip;
}
QString TransferWindow::SystemPasswd() const
{
    return job_.SystemPasswd;
}
void TransferWindow::SetSystemPasswd(const QString& password)
{
    job_.SystemPasswd = password;
}

bool TransferWindow::Busy() const
{
    return job_.Busy();
}

void TransferWindow::DefaultPointer()
{
    ResetPointer();
}

void TransferWindow::showEvent(QShowEvent* event)
{
    // Form_Load is virtual, so it waits for the first show, when the derived window is complete.
    // The flag keeps a later show from choosing the folder again.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void TransferWindow::Form_Load()
{
    Attempt({objectName().toLatin1().constData(), "Form_Load"}, [&] {
        ProgressBar1->setVisible(false);
        lblPercent->setVisible(false);
        CenterScreen(this);
        const QString app = FixPath(InstallFolder());
        // True only if the picker really reached the folder, which lets the caller fall back to
        // another one.
        auto go = [&](const QString& folder) {
            picker.SelectDrive(folder);
            return picker.SetDirPath(folder) == FolderPicker::Move::Ok;
        };
        if (writesSet_) {
            // A received set is proposed a new folder of its own in the folder
            // for sets, named after the controller and the time: never the
            // folder just sent, nor any that holds a set.
            const QString proposed = ReceivedSetFolder(
                Ctx().link.ConnectedSystemID, ProposedAt.isValid() ? ProposedAt : QDateTime::currentDateTime());
            picker.SelectDrive(proposed);
            // The home folder is the fallback when there is no proposal or the picker does not
            // take it.
            if (proposed.isEmpty() || !picker.ProposeNewFolder(proposed))
                go(FixPath(QDir::homePath()));
        } else if (FilePath.isEmpty() || !go(FilePath)) {
            go(app);
        }
    });
    ResetForm();
    // The starting folder has been used; from here on FilePath is the result, empty unless a
    // transfer fills it.
    FilePath.clear();
    picker.SelectingDrive = false;
}

void TransferWindow::SetProgressBar(int percent)
{
    ProgressBar1->setValue(percent);
    lblPercent->setText(QString::number(percent) + QStringLiteral(" %"));
}

void TransferWindow::ResetForm()
{
    ProgressBar1->setTextVisible(false);
    // Drops the last phase text, so the next transfer does not begin with it.
    ProgressBar1->setFormat(QString());
    ProgressBar1->setVisible(false);
    lblPercent->setVisible(false);
    // cmdCancel_Click turns the button off when it asks a running job to stop.
    cmdCancel->setEnabled(true);
    DefaultPointer();
}

QString TransferWindow::TakeChosenFolder()
{
    const QString folder = picker.GoToTypedFolder([] { DefaultPointer(); });
    if (folder.isEmpty())
        picker.txtPath->setFocus();
    return folder;
}

void TransferWindow::cmdCancel_Click()
{
    if (job_.Busy()) {
        // A running transfer only learns of the wish; it stops at its next check.
        cmdCancel->setEnabled(false);
        job_.Cancel();
        return;
    }
    cancelWhenIdle();
}

void TransferWindow::cancelWhenIdle()
{
    FilePath.clear();
    // Calls the base class directly: this class's own reject() leads to cmdCancel_Click and from
    // there back here, without end.
    QDialog::reject();
}

void TransferWindow::closeEvent(QCloseEvent* event)
{
    // The close box acts as Cancel: a running transfer must not lose its window.
    if (job_.Busy()) {
        event->ignore();
        cmdCancel_Click();
        return;
    }
    // For a visible dialog QDialog::closeEvent calls reject(), so closing while idle goes through
    // cmdCancel_Click as well.
    QDialog::closeEvent(event);
}

void TransferWindow::reject()
{
    cmdCancel_Click();
}

} // namespace qmb
