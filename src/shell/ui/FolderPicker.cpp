#include "shell/ui/FolderPicker.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Utility.h"
#include "core/clsTimer.h"
#include "core/ui/PathBox.h"
#include "core/ui/TabOrder.h"
#include "core/ui/WindowUtil.h"
#include "shell/FileSetCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace qmb
{

namespace
{

/// Selects the whole path when the path box gets the focus.
class SelectOnFocus : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                Attempt({"FolderPicker", "txtPath_GotFocus"}, [&] {
                    // The whole path selected, the cursor at its end: the
                    // box shows the folder's own name as editing begins.
                    edit->selectAll();
                });
        return QObject::eventFilter(watched, event);
    }
};

/// Enter in the path box goes to the folder typed, and no further (it does
/// not press the window's button); leaving the box moves the folder list to
/// the folder typed, so that the list and the box show one folder.
class PathBoxKeys : public QObject
{
  public:
    PathBoxKeys(QObject* parent, FolderPicker& picker) : QObject(parent), picker_(picker) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Attempt({"FolderPicker", "txtPath_KeyPress"}, [&] { picker_.GoToTypedFolder([] { ResetPointer(); }); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Not for a menu or a message over the window: the user has not
            // left the box then.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Attempt({"FolderPicker", "txtPath_LostFocus"}, [&] { picker_.FollowTypedFolder(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    FolderPicker& picker_;
};

} // namespace

void ShowDeviceNotReady()
{
    MsgBox(QStringLiteral("The device is not ready."), MsgButtons::OK, MsgIcon::Critical,
           QStringLiteral("Device Not Ready"));
}

void ShowInvalidPath()
{
    MsgBox(QStringLiteral("The path is not valid."), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Invalid Path"));
}

FolderPicker::FolderPicker(QDialog* window)
{
    Drive1 = new QComboBox(window);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    for (const QFileInfo& drive : QDir::drives())
        Drive1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));
    Dir1 = new QListWidget(window);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // Unless the user is editing it, the box shows a long path's end (the
    // folder's own name) whole, shortened in the middle.
    txtPath = new PathLineEdit(window);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->installEventFilter(new SelectOnFocus(txtPath));
    // Wide enough for a usual folder of sets in the font in use; a longer
    // path reads whole in its tooltip.
    FollowPath(txtPath);
    boxKeys_ = new PathBoxKeys(txtPath, *this);
    txtPath->installEventFilter(boxKeys_);
    Drive1->setToolTip(QStringLiteral("Drive: the folder list moves to the top folder of the drive chosen here"));
    Drive1->setAccessibleName(QStringLiteral("Drive"));

    QObject::connect(Drive1, &QComboBox::currentIndexChanged, window, [this](int i) { Drive1_Change(i); });
    QObject::connect(Dir1, &QListWidget::itemClicked, window, [this](QListWidgetItem* item) { Dir1_Click(item); });
}

FolderPicker::~FolderPicker()
{
    delete boxKeys_;
}

FolderPicker::Move FolderPicker::SetDirPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists() || !info.isDir())
        return Move::PathNotFound;
    // A folder that is there but cannot be listed is what an unavailable
    // drive looks like here.
    if (!info.isReadable() || !info.isExecutable())
        return Move::DeviceNotReady;
    dirPath_ = FixPath(QDir::cleanPath(info.absoluteFilePath()));
    fill();
    Dir1_Change();
    return Move::Ok;
}

bool FolderPicker::ProposeNewFolder(const QString& folder)
{
    const QString proposed = FixPath(QDir::cleanPath(folder));
    const QString parent = FixPath(QFileInfo(QDir::cleanPath(folder)).path());
    if (SetDirPath(parent) != Move::Ok)
        return false;
    txtPath->setText(proposed);
    proposed_ = proposed;
    return true;
}

void FolderPicker::Dir1_Change()
{
    Attempt({"FolderPicker", "Dir1_Change"}, [&] {
        txtPath->setText(FixPath(dirPath_));
        LastGoodPath = txtPath->text();
    });
}

void FolderPicker::Dir1_Click(QListWidgetItem* item)
{
    Attempt({"FolderPicker", "Dir1_Click"}, [&] {
        if (!item)
            return;
        // The second click of a double-click lands on the list of the folder
        // the first click entered; it must not enter a further folder.
        if (lastEntered_.isValid() && lastEntered_.elapsed() < QApplication::doubleClickInterval())
            return;
        lastEntered_.start();
        const QString target = item->data(Qt::UserRole).toString();
        switch (SetDirPath(target)) {
        case Move::Ok:
            break;
        case Move::DeviceNotReady:
            ShowDeviceNotReady();
            break;
        case Move::PathNotFound:
            Refresh(); // the folder went away meanwhile
            break;
        }
    });
}

void FolderPicker::Drive1_Change(int index)
{
    if (SelectingDrive || index < 0)
        return;
    Attempt({"FolderPicker", "Drive1_Change"}, [&] {
        const Move m = SetDirPath(Drive1->itemText(index));
        if (m != Move::Ok) {
            ShowDeviceNotReady();
            SelectDrive(LastGoodPath);
        }
    });
}

void FolderPicker::SelectDrive(const QString& path)
{
    SelectingDrive = true;
    Attempt({"FolderPicker", "SelectDrive"}, [&] {
        const QString drive = GetDrive(path).toUpper();
        for (int i = 0; i < Drive1->count(); ++i)
            if (Drive1->itemText(i).toUpper().contains(drive)) {
                Drive1->setCurrentIndex(i);
                break;
            }
    });
    SelectingDrive = false;
}

void FolderPicker::Refresh()
{
    fill();
}

void FolderPicker::fill()
{
    Dir1->clear();
    Dir1->setProperty(kListedFolderProperty, dirPath_);
    QDir dir(dirPath_);
    if (dir.cdUp()) {
        auto* up = new QListWidgetItem(QStringLiteral(".."), Dir1);
        up->setData(Qt::UserRole, dir.absolutePath());
    }
    const QDir here(dirPath_);
    for (const QString& name : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(name, Dir1);
        item->setData(Qt::UserRole, here.filePath(name));
    }
}

void FolderPicker::PlaceIn(QGridLayout* grid, QLabel* caption)
{
    grid->addWidget(caption, 0, 0);
    grid->addWidget(txtPath, 1, 0);
    // The drive list shows no more than a drive's root ("/" where the file
    // system has one root): its label says what it is.
    auto* drive = new QLabel(QStringLiteral("Drive:"), Drive1->parentWidget());
    drive->setObjectName(QStringLiteral("lblDrive"));
    drive->setBuddy(Drive1);
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(drive);
    driveRow->addWidget(Drive1, 1);
    grid->addLayout(driveRow, 2, 0);
    grid->addWidget(Dir1, 3, 0);
    SetTabOrder({txtPath, Drive1, Dir1}); // as they stand, top to bottom
}

void FolderPicker::WritesSets()
{
    writesSets_ = true;
}

void FolderPicker::FollowTypedFolder()
{
    const QString typed = TypedPath(txtPath->text());
    if (typed.isEmpty() || IsRefusedSetPath(typed) || typed == DirPath() || typed == LastGoodPath)
        return;
    const QFileInfo info(typed);
    if (info.isDir()) {
        if (SetDirPath(typed) == Move::Ok)
            SelectDrive(DirPath());
        return;
    }
    if (info.exists())
        return; // a file: Open, Save and the rest tell what is wrong with it
    // A folder that is not there (yet): the list shows the folder it would
    // go in, the box keeps what the user typed, and the window's button
    // tells or offers as ever.
    const QString text = txtPath->text();
    const QString parent = FixPath(QFileInfo(QDir::cleanPath(typed)).path());
    if (parent != DirPath() && SetDirPath(parent) == Move::Ok)
        SelectDrive(DirPath());
    if (txtPath->text() != text)
        txtPath->setText(text);
}

QString FolderPicker::GoToTypedFolder(const std::function<void()>& beforeMessage)
{
    QString path = TypedPath(txtPath->text());
    if (path.isEmpty()) {
        txtPath->setText(DirPath());
        path = txtPath->text().trimmed();
    }
    const bool refused = IsRefusedSetPath(path);
    Move moved = refused ? Move::PathNotFound : SetDirPath(path);
    if (moved == Move::PathNotFound && !refused && !proposed_.isEmpty() && path == proposed_ &&
        !QFileInfo::exists(path)) {
        // The folder the window proposed is made as it is taken.
        if (QDir().mkpath(path))
            moved = SetDirPath(path);
    }
    if (moved == Move::PathNotFound && !refused && !QFileInfo::exists(path)) {
        // A folder that is not there: said so, and where a set is to be
        // written there, offered to be made.
        beforeMessage();
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(path));
        if (!writesSets_) {
            MsgBox(QStringLiteral("The folder %1 does not exist.").arg(shown), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Folder Not Found"));
            txtPath->setFocus();
            return QString();
        }
        if (MsgBox(QStringLiteral("The folder %1 does not exist.\nDo you want to create it?").arg(shown),
                   MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Folder Not Found")) != MsgAnswer::Yes) {
            txtPath->setFocus();
            return QString();
        }
        if (!QDir().mkpath(path)) {
            MsgBox(QStringLiteral("The folder could not be created.  Make sure the disk is not full or write protected."),
                   MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Folder Not Created"));
            txtPath->setFocus();
            return QString();
        }
        moved = SetDirPath(path);
    }
    if (moved != Move::Ok) {
        beforeMessage();
        if (moved == Move::DeviceNotReady) {
            ShowDeviceNotReady();
        } else {
            ShowInvalidPath();
            txtPath->setFocus();
        }
        return QString();
    }
    path = FixPath(DirPath());
    txtPath->setText(path);
    txtPath->endEditing(); // the folder taken shows as the box shows a path
    if (path == proposed_)
        proposed_.clear(); // made
    if (path.isEmpty())
        return QString();
    SelectDrive(path);
    DoEvents();
    return path;
}

} // namespace qmb
