#pragma once
// "Day / Night Timing": the day and the night switch time of Sunday to
// Saturday and the holidays, stored on OK, Apply or closing.
#include "shell/ui/OptionWindow.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace qmb
{

class clsDateTime;

class frmDayNightTiming : public OptionWindow
{
  public:
    static constexpr int kRows = 8;
    explicit frmDayNightTiming(QWidget* parent = nullptr);

    bool SaveData() override;

    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, kRows> Label1{};
    std::array<QLineEdit*, kRows> txtHourDay{};
    std::array<QLineEdit*, kRows> txtMinDay{};
    std::array<QScrollBar*, kRows> VSDay{};
    std::array<QLineEdit*, kRows> txtHourNight{};
    std::array<QLineEdit*, kRows> txtMinNight{};
    std::array<QScrollBar*, kRows> VSNight{};

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void FillBoxes();

    clsDateTime* dt_ = nullptr;
    std::array<std::int16_t, kRows> curDayField_{};
    std::array<std::int16_t, kRows> curNightField_{};
    bool loaded_ = false;
};

} // namespace qmb
