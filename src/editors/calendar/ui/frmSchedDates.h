#pragma once
// "Schedule Dates": twelve month grids from a chosen start month, date
// groups, holidays and the default schedules of each weekday. Every edit is
// stored at once, so the window never holds unsaved edits.
#include "editors/calendar/ScheduleCalendar.h"
#include "shell/EditorContract.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace qmb
{

class frmMaine;

class frmSchedDates : public QWidget, public IEditorWindow
{
  public:
    explicit frmSchedDates(frmMaine* main = nullptr, QWidget* parent = nullptr);

    // The editor contract: nothing is ever held unsaved.
    bool InfoChanged() const override { return false; }
    void SetInfoChanged(bool) override {}
    bool AskSave() const override { return false; }
    void SetAskSave(bool) override {}
    bool SaveData() override { return true; }

    /// The schedule window stored a schedule's name.
    void SetScheduleName(int scheduleNo, const QString& name);

    ScheduleCalendar& Model() { return cal_; }

    std::array<QLabel*, 12> lblMonth{};
    std::array<QTableWidget*, 12> grdMonth{};
    QLabel* lblStartDate = nullptr;
    QComboBox* cboStartMonth = nullptr;
    QSpinBox* udStartYear = nullptr;
    QGroupBox* frameMode = nullptr;
    QRadioButton* optView = nullptr;
    QRadioButton* optGroups = nullptr;
    QRadioButton* optHoliday = nullptr;
    QLabel* lblDefaults = nullptr;
    QToolBar* DayBar = nullptr;
    std::array<QToolButton*, 9> dayButtons{}; ///< index 1 to 8
    QLabel* lblSchedules = nullptr;
    QListWidget* lvSchedules = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdEventList = nullptr;
    QPushButton* cmdClearGroup = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QPushButton* cmdClose = nullptr;

    void grdMonth_MouseDown(int grid, int row, int col);
    void DayBar_ButtonClick(int button);
    void cmdEventList_Click();
    void cmdView_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void BuildForm();
    void SetScheduleList();
    /// Makes the list of schedules as tall as its rows.
    void FitScheduleList();
    /// Shows everything the model holds: captions, cells, mode, day bar, checks.
    void Sync(bool grids);
    void PaintCells();
    void SyncChecks();
    void option_Click(int mode, QRadioButton* option);
    void lvSchedules_ItemCheck(QListWidgetItem* item);

    frmMaine* main_;
    ScheduleCalendar cal_;
    bool Filling = false;
    bool loaded_ = false;
};

/// Shows the schedule calendar (Programming > Program Schedule Dates, and
/// the calendar button of the schedule window): opens it or brings it forward.
void ShowScheduleCalendar(frmMaine& main);

/// The open schedule calendar, or null.
frmSchedDates* OpenScheduleCalendar(frmMaine& main);

} // namespace qmb
