#include "shell/ui/frmSaveFiles.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/PathBox.h"
#include "core/ui/WindowUtil.h"
#include "shell/FileSetCommands.h"
#include "shell/SetFolders.h"
#include "shell/ui/frmMaine.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace qmb {

namespace {

constexpr const char* kModule = "frmSaveFiles";

class SaveBarProgress : public IFileSetProgress {
public:
    explicit SaveBarProgress(QProgressBar* bar) : bar_(bar) {}
    void setValue(int v) override { bar_->setValue(v); }
    void setVisible(bool v) override { bar_->setVisible(v); }

private:
    QProgressBar* bar_;
};

/// Selects the whole name when the name box gets the focus, and drops the
/// characters a folder name cannot hold as they are typed.
class NameFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->selectAll();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

frmSaveFiles::frmSaveFiles(frmMaine* main) : QDialog(main), picker(this), main_(main)
{
    setObjectName(QStringLiteral("frmSaveFiles"));
    setWindowTitle(QStringLiteral("Save Files"));
    setModal(true);
    if (main)
        setWindowIcon(main->windowIcon());

    Label1 = new QLabel(QStringLiteral("Select Directory:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdNewFolder = new QPushButton(QStringLiteral("&New Folder"), this);
    cmdNewFolder->setObjectName(QStringLiteral("cmdNewFolder"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    picker.WritesSets();

    auto* grid = new QGridLayout(this);
    picker.PlaceIn(grid, Label1);
    // The bar shows in the room between the buttons while a save runs: the
    // window keeps its size, and the list and buttons their places.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNewFolder);
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0);

    connect(cmdSave, &QPushButton::clicked, this, &frmSaveFiles::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSaveFiles::cmdCancel_Click);
    connect(cmdNewFolder, &QPushButton::clicked, this, &frmSaveFiles::cmdNewFolder_Click);
}

frmSaveFiles::~frmSaveFiles() { ResetPointer(); }

void frmSaveFiles::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmSaveFiles::Form_Load()
{
    loaded_ = true;
    Attempt({kModule, "Form_Load"}, [&] {
        SaveFilePath.clear();
        ProgressBar1->setVisible(false);
        CenterScreen(this);
        auto go = [&](const QString& folder) {
            picker.SelectDrive(folder);
            return picker.SetDirPath(folder) == FolderPicker::Move::Ok;
        };
        // Save As starts in the open set's folder (never the program's own:
        // then the folder for sets in the user's documents). A new set is
        // proposed a new folder of its own there, so that it never lands on
        // a set saved before.
        bool shown = false;
        if (!CurrFilePath.isEmpty()) {
            shown = go(SetsFolderFor({CurrFilePath}));
        } else {
            const QString proposed = NewSetFolder();
            picker.SelectDrive(proposed);
            shown = !proposed.isEmpty() && picker.ProposeNewFolder(proposed);
        }
        if (!shown)
            go(FixPath(QDir::homePath()));
    });
    SaveFilePath.clear();
    picker.SelectingDrive = false;
}

void frmSaveFiles::cmdCancel_Click()
{
    SaveFilePath.clear();
    reject();
}

void frmSaveFiles::cmdNewFolder_Click()
{
    Attempt({kModule, "cmdNewFolder_Click"}, [&] { MakeFolderInPicker(this, picker); });
}

void frmSaveFiles::cmdSave_Click()
{
    auto status = [&](const QString& text) {
        if (main_)
            main_->SetStatusMsg(text);
    };
    auto buttons = [&](bool on) {
        cmdSave->setEnabled(on);
        cmdCancel->setEnabled(on);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    buttons(false);
    bool written = false;

    [&] {
        const QString p = picker.GoToTypedFolder(&ResetPointer);
        if (p.isEmpty()) {
            buttons(true);
            return;
        }

        status(QStringLiteral("Saving..."));
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        SaveBarProgress progress(ProgressBar1);
        const SaveIntoOutcome outcome = SaveSetIntoFolder(p, CurrFilePath, &progress);
        ProgressBar1->setVisible(false);
        switch (outcome) {
        case SaveIntoOutcome::Written:
            ResetPointer();
            SaveFilePath = p;
            written = true;
            break;
        case SaveIntoOutcome::Failed:
            ResetPointer();
            status(QStringLiteral("Ready"));
            MsgBox(UnableToSaveMessage(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("File Error"));
            buttons(true);
            break;
        case SaveIntoOutcome::Declined:
        case SaveIntoOutcome::FolderBusy:
            buttons(true);
            break;
        }
    }();

    ResetPointer();
    status(QStringLiteral("Ready"));
    if (written)
        accept();
}

// --- Create New Folder ----------------------------------------------------------

void MakeFolderInPicker(QWidget* owner, FolderPicker& picker)
{
    frmNewFolder dlg(owner);
    // The new folder goes in the folder the list shows, once the list has
    // followed what the path box holds: a folder typed (also where the
    // button was reached without leaving the box), or the one the list
    // shows beside a folder proposed or typed that is not there yet.
    picker.FollowTypedFolder();
    dlg.NewFolder = picker.DirPath();
    dlg.exec();
    const QString made = dlg.NewFolder;
    if (made.isEmpty())
        return;
    picker.SelectDrive(made);
    picker.SetDirPath(made);
    picker.Refresh();
}

frmNewFolder::frmNewFolder(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNewFolder"));
    setWindowTitle(QStringLiteral("Create New Folder"));
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    auto* pathLabel = new QLabel(QStringLiteral("Path:"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->installEventFilter(new NameFilter(txtName));
    txtLoc = new PathLineEdit(this);
    txtLoc->setObjectName(QStringLiteral("txtLoc"));
    txtLoc->setReadOnly(true);
    // Wide enough for a usual folder of sets; a longer path shows the new
    // folder's name whole, shortened in the middle, and reads whole in the
    // tooltip.
    FollowPath(txtLoc);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(pathLabel, 1, 0);
    grid->addWidget(txtLoc, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    // Room the dialog has over lies under the folder, above the buttons.
    grid->setRowStretch(2, 1);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(txtName, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The characters a folder name cannot hold are dropped as they are typed.
        const QString kept = StripFolderNameChars(text);
        if (kept != text) {
            const int cursor = txtName->cursorPosition() - int(text.size() - kept.size());
            txtName->setText(kept);
            txtName->setCursorPosition(std::max(0, cursor));
        }
    });
    connect(txtName, &QLineEdit::textChanged, this, &frmNewFolder::txtName_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmNewFolder::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewFolder::cmdCancel_Click);
}

void frmNewFolder::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmNewFolder::Form_Load()
{
    loaded_ = true;
    NewFolder = FixPath(NewFolder);
    txtName->setText(QStringLiteral("New Folder"));
    txtName_Change();
    // The size the controls ask for, whatever the path's length, then centred.
    FitToScreen(this);
}

void frmNewFolder::txtName_Change()
{
    txtLoc->setText(NewFolder + txtName->text());
    // Also where the path was the same already (a text box then moves its
    // cursor to the end and tells no change).
    txtLoc->setCursorPosition(0);
}

void frmNewFolder::cmdOk_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = txtName->text().trimmed();
    if (name.isEmpty()) {
        txtName->setText(QString());
        ResetPointer();
        return;
    }
    if (IsRefusedFolderName(name)) {
        ResetPointer();
        MsgBox(QStringLiteral("The folder name is invalid."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Invalid Name"));
        txtName->setFocus();
        return;
    }
    txtName->setText(name);
    const QString path = txtLoc->text();
    // One level only: the parent must exist, and an existing folder is a failure.
    const QDir parent(ExtractPath(path));
    const bool made = QDir(ExtractPath(path)).exists() && parent.mkdir(ExtractFile(path));
    ResetPointer();
    if (made) {
        NewFolder = FixPath(path);
        accept();
        return;
    }
    if (DirExists(path))
        MsgBox(QStringLiteral("The folder already exists."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Folder Exists"));
    else
        MsgBox(QStringLiteral("The folder could not be created.  Make sure the disk is not full or write protected."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Folder Not Created"));
    txtName->setFocus();
}

void frmNewFolder::cmdCancel_Click() { reject(); }

void frmNewFolder::reject()
{
    NewFolder.clear();
    QDialog::reject();
}

} // namespace qmb
