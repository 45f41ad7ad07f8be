#pragma once
// Time Server: the internet time servers, the offset from UTC and the daily
// automatic correction; a modal dialog with OK and Cancel.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qmb
{

class frmTimeServer : public QDialog
{
  public:
    explicit frmTimeServer(QWidget* parent = nullptr);
    bool SaveData();

    bool BCDReset = false;
    bool InfoChanged = false;
    int Kind = 0;

    QGroupBox* frameServer = nullptr;
    std::array<QLineEdit*, 2> txtServerIP{};
    std::array<QLineEdit*, 2> txtServerPort{};
    QComboBox* cboOffsetHour = nullptr;
    QLabel* lblTimeZone = nullptr;
    QComboBox* cboOffsetMin = nullptr;
    QCheckBox* chkAuto = nullptr;
    QLineEdit* txtHour = nullptr;
    QLineEdit* txtMin = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void SetChanged();
    void FillBoxes();
    void showServers(const std::array<QString, 2>& ip, const std::array<int, 2>& port);
    void cmdOK_Click();
    bool filling_ = false;
    QList<QWidget*> timeControls_;
};

} // namespace qmb
