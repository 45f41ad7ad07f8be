/*
 * Runs the modal window in which the user picks a folder and a file set is read from it. The first
 * show loads the window once: the picker starts at the folder passed in FilePath, and FilePath is
 * then emptied so that only a successful open fills it again. Open takes the folder from the
 * picker and hands it to OpenSetFolder together with a progress adapter. Success closes the
 * window, while a failure leaves it up for another try. The caller therefore sets FilePath before
 * the first show and reads it after the window closes.
 */
#include "shell/ui/frmOpenFiles.h"

#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"
#include "shell/FileSetCommands.h"
#include "shell/SetFolders.h"
#include "shell/ui/frmMaine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QListWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace qmb {

namespace {

constexpr const char* kModule = "frmOpenFiles";

/// The window's progress bar and pointer as the set reader drives them.
class BarProgress : public IFileSetProgress {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    void setValue(int v) override { bar_->setValue(v); }
    void setVisible(bool v) override { bar_->setVisible(v); }
    // Qt stacks override cursors: a busy call pushes one and an idle call pops one. The check
    // makes an idle call with nothing on the stack do nothing.
    void setBusy(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

private:
    QProgressBar* bar_;
};

} // namespace

frmOpenFiles::frmOpenFiles(frmMaine* main) : QDialog(main), picker(this), main_(main)
{
    setObjectName(QStringLiteral("frmOpenFiles"));
    setWindowTitle(QStringLiteral("Open Files"));
    setModal(true);
    if (main)
        setWindowIcon(main->windowIcon());

    Label1 = new QLabel(QStringLiteral("Select Directory:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);

    auto* grid = new QGridLayout(this);
    picker.PlaceIn(grid, Label1);
    grid->addWidget(ProgressBar1, 4, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 5, 0);

    connect(cmdOpen, &QPushButton::clicked, this, &frmOpenFiles::cmdOpen_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOpenFiles::cmdCancel_Click);
}

frmOpenFiles::~frmOpenFiles()
{
    // Whenever the window goes, the pointer is the default again.
    ResetPointer();
}

void frmOpenFiles::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmOpenFiles::Form_Load()
{
    // Set before the work, so a load that fails part way is not run again at the next show.
    loaded_ = true;
    Attempt({kModule, "Form_Load"}, [&] {
        ProgressBar1->setVisible(false);
        CenterScreen(this);
        // Answers whether the picker could enter the folder. Only then are the path box and
        // LastGoodPath set here; otherwise the home folder is tried below.
        auto start = [&](const QString& folder) {
            picker.SelectDrive(folder);
            const bool ok = picker.SetDirPath(folder) == FolderPicker::Move::Ok;
            if (ok) {
                picker.txtPath->setText(FixPath(picker.DirPath()));
                picker.LastGoodPath = picker.txtPath->text();
            }
            return ok;
        };
        // The folder last used, where it is still there; with none used yet
        // (or one that is gone), the folder for sets, never the program's own.
        if (!start(OpenStartFolder(FilePath)))
            start(FixPath(QDir::homePath()));
    });
    // These two lines stand outside the Attempt so that they run even when loading failed: the
    // start folder must not pass for a folder that was opened.
    FilePath.clear();
    picker.SelectingDrive = false;
}

void frmOpenFiles::cmdCancel_Click()
{
    Attempt({kModule, "cmdCancel_Click"}, [&] { FilePath.clear(); });
    reject();
}

void frmOpenFiles::cmdOpen_Click()
{
    const Where where{kModule, "cmdOpen_Click"};
    BarProgress progress(ProgressBar1);
    bool opened = false;
    auto ready = [&] {
        ResetPointer();
        if (main_)
            main_->SetStatusMsg(QStringLiteral("Ready"));
    };

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (main_)
        main_->SetStatusMsg(QStringLiteral("Opening files..."));
    // Keeps a second click from starting another open. The paths that leave the window up enable
    // the button again.
    cmdOpen->setEnabled(false);

    // A lambda, so that its early returns still reach the common closing steps below.
    [&] {
        const QString path = picker.GoToTypedFolder(ready);
        if (path.isEmpty()) {
            cmdOpen->setEnabled(true);
            return;
        }

        // If the read throws, this start value stands and the attempt is reported as a failed
        // open.
        OpenOutcome outcome = OpenOutcome::MissingOrCorrupt;
        Attempt(where, [&] { outcome = OpenSetFolder(path, true, &progress); });
        if (outcome == OpenOutcome::Opened) {
            FilePath = path;
            opened = true;
            return;
        }
        // Pointer and status go back first, so that the message is not shown under the wait
        // pointer.
        ready();
        ShowOpenOutcome(outcome);
        picker.txtPath->setFocus();
        cmdOpen->setEnabled(true);
    }();

    ready();
    if (opened) {
        accept();
        return;
    }
    // Nothing the reader set may survive a failed attempt.
    if (main_)
        main_->FileClose_DoMenu_Options();
}

} // namespace qmb
