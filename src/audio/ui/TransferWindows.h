#pragma once
// The windows that move whole files to and from a controller that takes its
// files by FTP: "Transfer VCI File" and "Program Firmware".
#include "audio/FtpTransfers.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb
{

/// What a file dialog of these windows asks for.
struct FileRequest {
    QString title;
    QString filter;    ///< e.g. "VC Image files (*.vci)"
    bool save = false; ///< a save dialog (overwrite question) instead of an open dialog
    QString proposed;  ///< the proposed file name
    QString startDir;  ///< "" for the dialog's own choice
};
/// Answers the chosen path, "" when cancelled. The default is the file
/// dialog; tests install a stand-in. An empty function restores it.
using TransferFilePicker = std::function<QString(QWidget* owner, const FileRequest& request)>;
void SetTransferFilePicker(TransferFilePicker picker);
QString AskTransferFile(QWidget* owner, const FileRequest& request);

class frmTransferVCI : public QDialog
{
  public:
    explicit frmTransferVCI(QWidget* owner = nullptr);

    QString SystemIP;
    QString SystemPasswd;

    QLabel* lblMsg = nullptr;
    QPushButton* cmdReceive = nullptr;
    QPushButton* cmdSend = nullptr;

    void cmdSend_Click();
    void cmdReceive_Click();
    bool Busy() const { return busy_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void SetActive();
    void SetNotActive();
    void SetStatusMsg(StatusKind kind, const QString& text);
    bool busy_ = false;
};

class frmFirmware : public QDialog
{
  public:
    explicit frmFirmware(QWidget* owner = nullptr);

    QString SystemIP;
    QString SystemPasswd;
    bool WasProgrammed() const { return programmed_; }

    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdProgram = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblWarning = nullptr;

    void cmdBrowse_Click();
    void cmdProgram_Click();
    void cmdClose_Click();
    bool Active() const { return active_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void SetProgramActive();
    void SetProgramNotActive();
    bool active_ = false;
    bool programmed_ = false;
};

} // namespace qmb
