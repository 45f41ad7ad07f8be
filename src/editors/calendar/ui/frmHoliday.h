#pragma once
// "Holidays": the fifteen yearly holidays, each a month and a day with its
// spin bar and a date picker, stored on OK, Apply or closing.
#include "shell/ui/OptionWindow.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qmb
{

class clsDateTime;
class frmMaine;

class frmHoliday : public OptionWindow
{
  public:
    static constexpr int kRows = 15;
    explicit frmHoliday(frmMaine* main = nullptr, QWidget* parent = nullptr);

    bool SaveData() override;

    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, kRows> Label1{};
    std::array<QCheckBox*, kRows> chkEnable{};
    std::array<QLineEdit*, kRows> txtMonth{};
    std::array<QLabel*, kRows> Label2{};
    std::array<QLineEdit*, kRows> txtDay{};
    std::array<QScrollBar*, kRows> vsDate{};
    std::array<QPushButton*, kRows> cmdCalendar{};

    void cmdCalendar_Click(int row);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void FillBoxes();
    void chkEnable_Click(int row);
    void resetBar(int row);

    frmMaine* main_;
    clsDateTime* dt_ = nullptr;
    std::array<std::int16_t, kRows> curField_{};
    bool loaded_ = false;
};

} // namespace qmb
