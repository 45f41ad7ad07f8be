#pragma once
// "Daylight Saving Time": how the controller corrects its clock for
// daylight saving (not at all, manual dates, a built-in rule or the
// internet time server). Modal; stores on OK only.
#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qmb
{

class clsDateTime;

class frmDST : public QDialog
{
  public:
    explicit frmDST(QWidget* owner = nullptr);

    bool InfoChanged = false;
    bool SaveData();
    /// Selects the first entry whose item data is mode; false when there is none.
    bool SelectListItem(int mode);

    QGroupBox* frameDST = nullptr;
    QComboBox* cboDST = nullptr;
    QLabel* lblDST = nullptr;
    QGroupBox* frameTimes = nullptr;
    std::array<QLineEdit*, 2> txtMonth{};
    std::array<QLineEdit*, 2> txtDay{};
    std::array<QScrollBar*, 2> vsDate{};
    std::array<QLineEdit*, 2> txtHour{};
    std::array<QLineEdit*, 2> txtMin{};
    std::array<QScrollBar*, 2> VSTime{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    /// However the window closes, the hour boxes' hint leaves the status line.
    void done(int result) override;

  private:
    void Form_Load();
    void cboDST_Click();
    void SetChanged();

    clsDateTime* dt_ = nullptr;
    std::array<std::int16_t, 2> curDateField_{};
    bool filling_ = false;
    bool loaded_ = false;
};

} // namespace qmb
