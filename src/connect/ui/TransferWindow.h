#pragma once
// What the send and receive windows share: the folder controls, the Cancel
// button that stops a running transfer instead of closing the window, the
// progress bar with its percentage label, and the path check before a transfer.
#include "shell/ui/FolderPicker.h"

#include <QDateTime>
#include <QDialog>

#include <initializer_list>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qmb
{

class FileSetTransferJob;

class TransferWindow : public QDialog
{
  public:
    /// job belongs to the derived window and is not used before attachJob().
    TransferWindow(QWidget* owner, FileSetTransferJob& job, const QString& objectName, const QString& caption,
                   const QString& labelText);

    /// In: the folder to show first. Out: the folder of a successful transfer, "" otherwise.
    QString FilePath;
    /// The time a received set's proposed folder is named after; the
    /// window's opening when left invalid.
    QDateTime ProposedAt;
    /// The FTP host (on a serial link "0.0.0.0") and password.
    QString SystemIP() const;
    void SetSystemIP(const QString& ip);
    QString SystemPasswd() const;
    void SetSystemPasswd(const QString& password);

    QLabel* Label1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblPercent = nullptr;
    FolderPicker picker;

    /// True from the start of a transfer until ResetForm.
    bool Busy() const;
    void SetProgressBar(int percent);
    /// Back to idle: progress hidden, buttons enabled, default pointer.
    virtual void ResetForm();
    void cmdCancel_Click();

  protected:
    /// Opens the window on FilePath (or the program folder when that fails; a
    /// window that writes a set: the folder for sets, never the program's own).
    virtual void Form_Load();
    /// The checked folder of the path box, with a trailing separator; "" after
    /// a refusal, whose message was shown.
    QString TakeChosenFolder();
    /// Idle Cancel: closes the window.
    virtual void cancelWhenIdle();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    static void DefaultPointer();
    /// Connects the job's signals; the derived window calls it once its job exists.
    void attachJob();
    /// Tab from the folder list through the window's own buttons, left to
    /// right, on to Cancel (created first, it would come straight after the list).
    void TabThroughButtons(std::initializer_list<QWidget*> buttons);

    FileSetTransferJob& job_;
    bool loaded_ = false;
    /// The window writes a set into the folder (Receive): it proposes a
    /// folder for sets, and a missing folder typed is offered to be made.
    bool writesSet_ = false;
};

} // namespace qmb
