#pragma once
// The schedule calendar: which dates form date groups, which are holidays,
// which schedules run on each group, weekday and the holidays, and the
// twelve month grids that show them from a chosen start month.
//
// Every edit is written to the working database at once, one statement per
// action, and mirrored in the tables held here; the window only paints what
// this class holds (cell styles, check marks, mode, pressed day button).
#include "core/Version.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace qmb
{

/// Colours are 0xBBGGRR values (blue in the high byte).
namespace calcolor
{
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kHoliday = 0xFFFF80;
inline constexpr std::uint32_t kGrouped = 0xC0FFFF;
// A dark red (as BGR), which reads on the grouped days' and the modes' shades.
inline constexpr std::uint32_t kGroupedText = 144;
inline constexpr std::uint32_t kPlainText = 1;
inline constexpr std::uint32_t kHeader = 0xC0C0C0;
} // namespace calcolor

enum CalendarModeValue : int { kModeView = 0, kModeGroups = 1, kModeHoliday = 2, kModeDefaults = 3 };

/// The highlight colour of a mode (also the colour of its option).
std::uint32_t CalendarModeColor(int mode);

struct CalendarDay {
    std::int16_t Month = 0; ///< 0 while the date has no cell
    std::int16_t Day = 0;
    std::int16_t GroupNum = 0;
    bool IsHoliday = false;
    std::int16_t GridIndex = 0;
    std::int16_t GridRow = 0;
    std::int16_t GridCol = 0;
};

struct DateGroupBits {
    std::uint8_t Byte1 = 0;
    std::uint8_t Byte2 = 0;
};

struct CellStyle {
    std::uint32_t back = calcolor::kWhite;
    std::uint32_t fore = calcolor::kPlainText;
    bool bold = false;
    bool operator==(const CellStyle&) const = default;
};

/// One month grid: row 0 is the weekday header, rows 1 to 6 the weeks,
/// columns 0 to 6 Sunday to Saturday; a day of 0 is an empty cell.
struct MonthGrid {
    std::int16_t month = 0;
    std::int16_t year = 0;
    QString caption;
    std::array<std::array<std::int16_t, 7>, 7> day{};
};

/// What the event list is opened for.
struct EventListTarget {
    bool show = false;
    int activeMonth = 0;
    int activeDay = 0;
    int group = 0;   ///< date group to list, or 0
    int weekday = 0; ///< weekday (8 = holidays) to list, or 0
};

/// Month and year shown by grid g of a calendar starting at month/year.
void CalendarGridMonth(int startMonth, int startYear, int grid, int& month, int& year);

class ScheduleCalendar
{
  public:
    using Clock = std::function<QDate()>;
    explicit ScheduleCalendar(Clock today = [] { return QDate::currentDate(); });

    // ---- State (read by the window) ------------------------------------------
    int NumSchedules = 8;
    bool HasGrouping = false;
    int CalendarMode = kModeView;
    int SelMonth = 0;
    int SelDay = 0;
    int CurGroup = 0;
    int AnchorMonth = 0;
    int AnchorDay = 0;
    int StartMonth = 1;   ///< the start-month box
    int StartYear = 2000; ///< the start-year box
    /// The pressed day-bar button, 1 to 8, or 0 when none is pressed.
    int PressedDay = 0;
    std::array<CalendarDay, 367> Days{};                   ///< index = date number 1 to 366
    std::array<DateGroupBits, 367> DateGroups{};           ///< index = group number 1 to 366
    std::array<std::array<bool, 9>, 17> WeekdayDefaults{}; ///< [schedule 1..16][weekday 1..8]
    std::array<MonthGrid, 12> Grids{};
    std::array<CellStyle, 367> Painted{}; ///< the style each date's cell shows
    std::array<bool, 17> Checks{};        ///< the check mark of schedules 1 to 16

    // ---- Loading ----------------------------------------------------------------
    /// Takes the schedule count and grouping of the configuration, clears the
    /// state, reads the start boxes from MISC and builds the calendar.
    void Load(int sysType, Single version);
    /// Reads the start month and year boxes from MISC (nothing is written):
    /// a month outside 1 to 12 shows January, a year outside 1900 to 9999 this year.
    void ReadStartBoxes();
    /// Rebuilds every table and grid from the database, back in view mode.
    void InitializeCalendar();
    /// The user chose a start month or year: stored when different, then rebuilt.
    void StartMonthChanged(int month);
    void StartYearChanged(int year);

    // ---- Editing ---------------------------------------------------------------
    /// One of the three mode options was selected (0, 1 or 2).
    void OptionSelected(int mode);
    /// A day-bar button (1 to 8) was clicked; it is pressed afterwards.
    void DayBarClick(int button);
    /// A cell of a month grid was clicked.
    void GridMouseDown(int grid, int row, int col);
    /// Selection, highlight and, in group and holiday mode, the click itself.
    void ClickOnDay(int month, int day, int weekday, bool selectOnly);
    /// The smallest unused group number, 0 when all 366 are in use.
    int GetNextGroupNum() const;
    void ResetNewGroup(int groupNum);
    bool IsValidDayCell(int grid, int row, int col) const;
    bool IsValidScheduleNo(int n) const { return n >= 1 && n <= NumSchedules; }
    /// Sets Checks from a date group or a weekday.
    void SetScheduleChecks(int groupNum, int weekday);
    /// A check mark of schedule n changed; false when refused (the window
    /// then puts the mark back).
    bool ItemCheck(int n, bool checked);
    /// The day-bar image key of button 1 to 8 ("TransS", "YellowH", "GreenW" ...).
    QString ButtonImageKey(int button) const;
    /// The entry text of schedule n: "3" or "3 - Lunch".
    static QString ScheduleEntryText(int n, const QString& name);

    // ---- Clearing and the event list ---------------------------------------------
    void ClearAll();
    void ClearGroup();
    EventListTarget EventList() const;

    /// The base style of a date's cell (holiday, grouped or plain).
    CellStyle BaseStyle(int dateNum) const;

  private:
    void SetDatesChanged();
    void SetDefaultsChanged(int scheduleNo);
    void DateGroupClick(int date);
    void HolidayClick(int date);
    bool validDateCell(int date) const;
    void clearTables();

    Clock today_;
};

} // namespace qmb
