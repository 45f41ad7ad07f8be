#pragma once
// "Event List": every timed event that runs on one date group, or on the
// default schedules of one weekday or of the holidays, in order of time.
// Read-only; filled once when it opens.
#include "editors/calendar/EventList.h"

#include <QDialog>

class QTableWidget;

namespace qmb
{

class frmSchedDetails : public QDialog
{
  public:
    explicit frmSchedDetails(QWidget* owner = nullptr);

    // What the list is for; set before the window is shown.
    void SetActiveMonth(int month) { data_.SetActiveMonth(month); }
    void SetActiveDay(int day) { data_.SetActiveDay(day); }
    void SetViewGroup(int group) { data_.SetViewGroup(group); }
    void SetViewWeekday(int weekday) { data_.SetViewWeekday(weekday); }

    /// Fills the window (done once when it is first shown).
    void Form_Load();

    QTableWidget* grdSched = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    EventListData data_;
    bool loaded_ = false;
};

} // namespace qmb
