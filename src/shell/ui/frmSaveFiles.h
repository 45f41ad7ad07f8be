#pragma once
// "Save Files": the folder window of a first save and of Save As. It writes
// the whole set into the chosen folder and closes only when that worked;
// SaveFilePath then holds the folder, otherwise "".
#include "shell/ui/FolderPicker.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qmb {

class frmMaine;

class frmSaveFiles : public QDialog {
public:
    explicit frmSaveFiles(frmMaine* main);
    ~frmSaveFiles() override;

    /// In: the folder of the open configuration ("" for a new one).
    QString CurrFilePath;
    /// Out: the folder the set was written into, "" when nothing was saved.
    QString SaveFilePath;

    QLabel* Label1 = nullptr;
    QPushButton* cmdNewFolder = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    FolderPicker picker;

    void SelectDrive(const QString& path) { picker.SelectDrive(path); }
    void Form_Load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdNewFolder_Click();
    frmMaine* main_;
    bool loaded_ = false;
};

/// "Create New Folder": makes one folder inside NewFolder.
class frmNewFolder : public QDialog {
public:
    explicit frmNewFolder(QWidget* owner);
    /// In: the parent folder. Out: the folder made, with a trailing
    /// separator, or "" when the window was cancelled.
    QString NewFolder;

    class QLineEdit* txtName = nullptr;
    class QLineEdit* txtLoc = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    /// Cancel, also for the close box and Escape.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void txtName_Change();
    void cmdOk_Click();
    void cmdCancel_Click();
    bool loaded_ = false;
};

/// The New Folder button of the folder windows: asks for a folder inside the
/// one in the path box and, when one was made, shows it in the picker.
void MakeFolderInPicker(QWidget* owner, FolderPicker& picker);

} // namespace qmb
