#pragma once
// The date picker: a month view with OK and Cancel. The caller sets the
// date, shows the window modally and reads the date back afterwards.
#include <QDialog>
#include <cstdint>

class QCalendarWidget;
class QPushButton;

namespace qmb
{

class frmCalendar : public QDialog
{
  public:
    explicit frmCalendar(QWidget* parent = nullptr);

    /// The date shown at opening; after OK the chosen date. Cancel keeps them
    /// (except that 29 February of a year that is no leap year became the 28th).
    std::int16_t ourMonth = 1;
    std::int16_t ourDay = 1;
    std::int16_t ourYear = 2000;

    void cmdOk_Click();
    void cmdCancel_Click();
    QCalendarWidget* MonthView1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    bool loaded_ = false;
};

} // namespace qmb
