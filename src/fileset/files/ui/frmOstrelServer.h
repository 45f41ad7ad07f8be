#pragma once
// The message-sign server window: the server's IP address (Ostrel row).
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb
{

class frmOstrelServer : public QDialog
{
  public:
    explicit frmOstrelServer(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* lblIP = nullptr;
    QLineEdit* txtIP = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtIP_GotFocus();
    /// True when the key may reach the box.
    bool txtIP_KeyPress(class QKeyEvent* key);
};

} // namespace qmb
