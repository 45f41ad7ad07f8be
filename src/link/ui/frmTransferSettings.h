#pragma once
// "Transfer Settings": passive or active FTP, kept in the per-user setting FTPMode.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace qmb
{

class frmTransferSettings : public QDialog
{
  public:
    explicit frmTransferSettings(QWidget* owner = nullptr);

    QComboBox* cboFTPMode = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
};

/// The stored FTP mode: 1 active, 0 passive (also for a missing or any other value).
int StoredFtpMode();

} // namespace qmb
