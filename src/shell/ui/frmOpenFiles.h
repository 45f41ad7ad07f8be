#pragma once
// "Open Files": the folder window of File > Open. It copies the template,
// reads the chosen set into the working database and closes only when that
// worked; FilePath then holds the folder, otherwise "".
#include "shell/ui/FolderPicker.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qmb {

class frmMaine;

class frmOpenFiles : public QDialog {
public:
    explicit frmOpenFiles(frmMaine* main);
    ~frmOpenFiles() override;

    /// In: the start folder, set before the window is shown. Out: the folder
    /// read and accepted, "" when the window closed any other way.
    QString FilePath;

    QLabel* Label1 = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    FolderPicker picker;

    void SelectDrive(const QString& path) { picker.SelectDrive(path); }
    /// Loads the window from FilePath; runs once, when first shown.
    void Form_Load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOpen_Click();
    void cmdCancel_Click();
    frmMaine* main_;
    bool loaded_ = false;
};

} // namespace qmb
