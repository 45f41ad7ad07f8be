#pragma once
// Time Server: the internet time servers, the offset from UTC and the daily
// automatic correction; a modal dialog with OK and Cancel.
#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qmb
{

class ITimeProbe;
class clsDateTime;

class frmTimeServer : public QDialog
{
  public:
    explicit frmTimeServer(QWidget* parent = nullptr);
    ~frmTimeServer() override;
    bool SaveData();
    /// The connection test of the servers as typed: asks them and shows the report.
    void cmdTest_Click();
    /// The requests the connection test makes (a real probe when none is set).
    void SetProbe(std::shared_ptr<ITimeProbe> probe) { probe_ = std::move(probe); }
    /// True while a connection test runs: OK, Cancel, the test button and
    /// the close box do nothing then.
    bool Testing() const { return testing_; }
    /// Closing by any road (OK, Cancel, Escape, the close box) is refused
    /// while a test runs.
    void done(int result) override;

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
    QScrollBar* VSTime = nullptr;
    QLabel* lblLink = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetChanged();
    void lblLink_Click();
    void FillBoxes();
    void showServers(const std::array<QString, 2>& ip, const std::array<int, 2>& port);
    void cmdOK_Click();
    bool filling_ = false;
    bool testing_ = false;
    QList<QWidget*> timeControls_;
    clsDateTime* time_ = nullptr;
    std::shared_ptr<ITimeProbe> probe_;
};

} // namespace qmb
