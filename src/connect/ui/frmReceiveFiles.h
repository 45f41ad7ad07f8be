#pragma once
// "Receive Data Files": receives the connected controller's set into a
// folder and offers to open it. The receive itself is ReceiveFileSetJob's.
#include "connect/FileSetTransfer.h"
#include "connect/ui/TransferWindow.h"

namespace qmb
{

class frmMaine;

class frmReceiveFiles : public TransferWindow
{
  public:
    /// main: the window that opens a received set (the owner when null).
    explicit frmReceiveFiles(QWidget* owner = nullptr, frmMaine* main = nullptr);

    QPushButton* cmdNewFolder = nullptr;
    QPushButton* cmdReceive = nullptr;
    ReceiveFileSetJob job;

    void cmdReceive_Click();
    void cmdNewFolder_Click();
    void ResetForm() override;
    /// Shows how the receive ended: success offers to open the set and closes the window.
    void job_Finished(int result);

  private:
    frmMaine* main_;
};

} // namespace qmb
