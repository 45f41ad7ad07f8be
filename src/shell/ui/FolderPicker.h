#pragma once
// The drive list, folder list and path box that the open, save and send
// windows share: one click on a folder enters it (a double-click enters one
// folder, not a second one from the list it opened), the path box follows the
// folder list and the list the path box (Enter in the box goes to the folder
// typed, as leaving the box does), and a missing path and an unavailable
// drive are told apart.
#include "core/ui/PathBox.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QDialog;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class QLabel;

namespace qmb
{

/// The property of the folder list that holds the folder it lists.
inline constexpr char kListedFolderProperty[] = "listedFolder";

class FolderPicker
{
  public:
    /// How moving the folder list went.
    enum class Move { Ok, PathNotFound, DeviceNotReady };

    /// Builds the three named controls (Drive1, Dir1, txtPath) into the window.
    explicit FolderPicker(QDialog* window);
    /// The path box outlives the picker in its window's destruction: it no
    /// longer calls on the picker (the focus leaves it as it goes).
    ~FolderPicker();
    FolderPicker(const FolderPicker&) = delete;
    FolderPicker& operator=(const FolderPicker&) = delete;

    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    PathLineEdit* txtPath = nullptr;

    /// The folder the folder list shows, with a trailing separator ("" when none).
    QString DirPath() const { return dirPath_; }
    /// Moves the folder list; on success the path box shows the folder and it
    /// becomes the last good path.
    Move SetDirPath(const QString& path);
    /// Selects the drive-list entry of the path's drive without moving the
    /// folder list.
    void SelectDrive(const QString& path);
    /// Proposes a folder that is not there yet: the folder list shows the
    /// folder it goes in, the path box the folder itself, and taking that
    /// path (GoToTypedFolder) makes it without asking. False, with nothing
    /// changed, where the folder it goes in cannot be shown.
    bool ProposeNewFolder(const QString& folder);
    /// The folder proposed and not yet made ("" when none is).
    QString ProposedFolder() const { return proposed_; }
    /// Lists the current folder again (after a folder was made in it).
    void Refresh();
    /// Lays out the window's caption label, the path box, the drive list
    /// (after its label) and the folder list as rows 0 to 3 of the grid.
    void PlaceIn(QGridLayout* grid, QLabel* caption);
    /// Moves the folder list to the folder typed in the path box (the shown
    /// folder when the box is empty). A refused or missing path, or a drive
    /// that is not ready, is told to the user after beforeMessage ran, and the
    /// path box gets the focus back unless the drive was the trouble. Answers
    /// the folder with a trailing separator, or "" when there is none to use.
    QString GoToTypedFolder(const std::function<void()>& beforeMessage);

    /// Moves the folder list to the folder typed in the path box, as leaving
    /// the box does: to the folder itself where it is there, else to the
    /// folder it would go in (the box keeps the text typed). Tells nothing:
    /// the window's button tells what is wrong with the path.
    void FollowTypedFolder();

    /// For a window that writes a set into the folder: a folder typed that
    /// does not exist is offered to be made.
    void WritesSets();

    QString LastGoodPath;
    bool SelectingDrive = false;

  private:
    void Drive1_Change(int index);
    void Dir1_Click(QListWidgetItem* item);
    void Dir1_Change();
    void fill();

    QString dirPath_;
    QString proposed_;
    QElapsedTimer lastEntered_; // when a click last entered a folder
    QPointer<QObject> boxKeys_; // the path box's keys and focus, which call on the picker
    bool writesSets_ = false;
};

/// The message of a drive that is not ready.
void ShowDeviceNotReady();
/// The message of a path that is refused.
void ShowInvalidPath();

} // namespace qmb
