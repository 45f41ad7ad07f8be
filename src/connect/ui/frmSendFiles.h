#pragma once
// "Send Data Files": sends a folder's set to the connected controller. The
// send itself is SendFileSetJob's; the window picks the folder and shows
// its progress.
#include "connect/FileSetTransfer.h"
#include "connect/ui/TransferWindow.h"

class QCheckBox;

namespace qmb
{

class frmSendFiles : public TransferWindow
{
  public:
    explicit frmSendFiles(QWidget* owner = nullptr);

    /// Out: true when, after a successful send, the user chose to leave communications.
    bool ExitComm = false;

    QPushButton* cmdSend = nullptr;
    /// Read the set back after sending and compare it with the files sent.
    QCheckBox* chkVerify = nullptr;
    SendFileSetJob job;

    void cmdSend_Click();
    void ResetForm() override;
    /// Shows how the send ended: success closes the window, anything else leaves it idle.
    void job_Finished(int result);

  protected:
    void Form_Load() override;
    void cancelWhenIdle() override;
};

} // namespace qmb
