/*
 * Holds the state of a twelve-month schedule calendar and writes its edits to the configuration
 * database. Load reads the start month and year, and InitializeCalendar fills the tables of dates,
 * groups and weekday defaults, lays out the month grids and selects a day. Clicks on grids, day
 * buttons and mode options meet in ClickOnDay, which repaints the cells, sets the schedule ticks
 * and, in the editing modes, hands the date to DateGroupClick or HolidayClick. Days and Painted
 * share the day number 1 to 366 as index, so edits must keep both in step with the database.
 */
#include "editors/calendar/ScheduleCalendar.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <vector>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSchedDates";

// Qt counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0 before 1 is added, so
// Sunday gives 1, Monday 2 and Saturday 7.
int weekdayOfFirst(int month, int year)
{
    // Sunday = 1 ... Saturday = 7
    return QDate(year, month, 1).dayOfWeek() % 7 + 1;
}

} // namespace

std::uint32_t CalendarModeColor(int mode)
{
    switch (mode) {
    case kModeGroups:
        return 0x80C0FF;
    case kModeHoliday:
        return 0xFFFF80;
    case kModeDefaults:
        return 0x80FF80;
    default:
        return 0xFFC0C0;
    }
}

// Counts months from 0 so that division and remainder carry into the next year. A start in
// September 2023 with grid 5 gives 8 + 5 = 13, hence February (13 % 12 + 1 = 2) of 2024.
void CalendarGridMonth(int startMonth, int startYear, int grid, int& month, int& year)
{
    month = (startMonth - 1 + grid) % 12 + 1;
    year = startYear + (startMonth - 1 + grid) / 12;
}

// The clock is kept as a function and asked anew at each reading, so a long-lived calendar follows
// the change of day.
ScheduleCalendar::ScheduleCalendar(Clock today) : today_(std::move(today)) {}

void ScheduleCalendar::clearTables()
{
    Days.fill(CalendarDay{});
    DateGroups.fill(DateGroupBits{});
    for (auto& row : WeekdayDefaults)
        row.fill(false);
}

void ScheduleCalendar::Load(int sysType, Single version)
{
    Attempt({kModule, "Form_Load"}, [&] {
        NumSchedules = SysNumSchedules(sysType, version);
        HasGrouping = SysHasSchedGrouping(sysType, version);
    });
    CalendarMode = kModeView;
    // A selection of 0 tells InitializeCalendar to choose a day itself; without this the former
    // selection would be kept.
    SelMonth = SelDay = CurGroup = AnchorMonth = AnchorDay = 0;
    PressedDay = 0;
    clearTables();
    ReadStartBoxes();
    InitializeCalendar();
}

// January of the current year is set first and stands when MISC has no row. Month and year are
// checked separately: a stored month of 13 with the year 2024 gives January 2024. NULL reads as 0
// and fails both ranges.
void ScheduleCalendar::ReadStartBoxes()
{
    const int thisYear = today_().year();
    StartMonth = 1;
    StartYear = thisYear;
    Attempt({kModule, "SetStartDateBoxes"}, [&] {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT SchedStartMonth, SchedStartYear FROM MISC"));
        if (!q.next())
            return;
        const int m = q.value(0).toInt();
        const int y = q.value(1).toInt();
        if (m >= 1 && m <= 12)
            StartMonth = m;
        if (y >= 1900 && y <= 9999)
            StartYear = y;
    });
}

// Rebuilds everything from the database and goes back to view mode. StartMonth and StartYear must
// be set beforehand. The selected day survives if there is one, which lets a change of the start
// month keep the user's place.
void ScheduleCalendar::InitializeCalendar()
{
    const Where where{kModule, "InitializeCalendar"};
    clearTables();
    CurGroup = AnchorMonth = AnchorDay = 0;
    CalendarMode = kModeView;
    PressedDay = 0;

    const int startMonth = StartMonth;
    const int startYear = StartYear;
    // Today is chosen if it lies 0 to 366 days after the first day shown, otherwise the first day
    // of the start month.
    if (SelMonth == 0 || SelDay == 0) {
        const QDate today = today_();
        const QDate first(startYear, startMonth, 1);
        const qint64 after = first.daysTo(today);
        if (after >= 0 && after <= 366) {
            SelMonth = today.month();
            SelDay = today.day();
        } else {
            SelMonth = startMonth;
            SelDay = 1;
        }
    }
    // With a start after February, the February on show belongs to the next year. A start in March
    // 2023 shows February 2024, so a selected 29 February stays; a start in January 2023 moves the
    // selection to 1 January.
    const int febYear = startMonth > 2 ? startYear + 1 : startYear;
    if (SelMonth == 2 && SelDay == 29 && !IsLeapYear(std::int16_t(febYear))) {
        SelMonth = startMonth;
        SelDay = 1;
    }

    const Db db = ConfigDb();
    Attempt(where, [&] {
        db.forEach(QStringLiteral("SELECT DateNum, GroupNum, IsHoliday FROM SCHEDULEDATES WHERE (GroupNum > 0) OR "
                                  "(IsHoliday <> 0) ORDER BY DateNum"),
                   {}, [&](const QSqlQuery& q) {
                       const int n = q.value(0).toInt();
                       if (!IsValidDateNum(n))
                           return;
                       const int g = q.value(1).toInt();
                       if (g > 0)
                           Days[size_t(n)].GroupNum = std::int16_t(g);
                       Days[size_t(n)].IsHoliday = AsBool(q.value(2));
                   });
    });
    // Groups without schedules are left out of the query because clearTables has already zeroed
    // their bytes.
    Attempt(where, [&] {
        db.forEach(QStringLiteral("SELECT GroupNum, Byte1, Byte2 FROM SCHEDULEGROUPS WHERE (Byte1 > 0) OR (Byte2 > 0) "
                                  "ORDER BY GroupNum"),
                   {}, [&](const QSqlQuery& q) {
                       const int g = q.value(0).toInt();
                       if (!IsValidDateGroup(g))
                           return;
                       DateGroups[size_t(g)] = {std::uint8_t(q.value(1).toInt()), std::uint8_t(q.value(2).toInt())};
                   });
    });
    Attempt(where, [&] {
        db.forEach(QStringLiteral("SELECT ScheduleNo, DSun, DMon, DTue, DWed, DThu, DFri, DSat, DHol FROM SCHEDULEDAYS "
                                  "ORDER BY ScheduleNo"),
                   {}, [&](const QSqlQuery& q) {
                       const int s = q.value(0).toInt();
                       if (!IsValidScheduleNo(s))
                           return;
                       // The query lists DSun to DHol as columns 1 to 8, so the column index is
                       // the weekday number. Changing the order of the columns would shift the
                       // defaults to other days.
                       for (int wd = 1; wd <= 8; ++wd)
                           WeekdayDefaults[size_t(s)][size_t(wd)] = AsBool(q.value(wd));
                   });
    });

    for (int g = 0; g < 12; ++g) {
        MonthGrid& grid = Grids[size_t(g)];
        int m = 0, y = 0;
        CalendarGridMonth(startMonth, startYear, g, m, y);
        grid = MonthGrid{};
        grid.month = std::int16_t(m);
        grid.year = std::int16_t(y);
        const QString name = GetMonthName(std::int16_t(m), false);
        grid.caption = name.isEmpty() ? QString() : name + QLatin1Char(' ') + QString::number(y);
        const int length = GetDaysInMonth(std::int16_t(m), std::int16_t(y));
        const int first = weekdayOfFirst(m, y);
        int next = 1;
        for (int r = 1; r <= 6; ++r) {
            for (int c = 0; c <= 6; ++c) {
                // Day 1 waits for the column of its weekday, then each cell takes the next day up
                // to the month's length. Six rows are enough: a month of 31 days that begins on
                // Saturday has day 1 at the end of row 1 and days 30 and 31 in row 6.
                const bool shows = (next == 1 && c + 1 == first) || (next >= 2 && next <= length);
                if (!shows)
                    continue;
                const int d = next++;
                grid.day[size_t(r)][size_t(c)] = std::int16_t(d);
                // The day number depends on month and day, not on the year. Twelve months in a row
                // hold each date at most once, so a date has a single cell.
                const int n = GetDateNum(std::int16_t(m), std::int16_t(d));
                if (!IsValidDateNum(n))
                    continue;
                // Gives the date its way back to the grid. A date that is not on show, such as 29
                // February in a common year, gets no position here, and validDateCell relies on
                // that.
                CalendarDay& rec = Days[size_t(n)];
                rec.Month = std::int16_t(m);
                rec.Day = std::int16_t(d);
                rec.GridIndex = std::int16_t(g);
                rec.GridRow = std::int16_t(r);
                rec.GridCol = std::int16_t(c);
            }
        }
    }
    // Gives every date its resting style first, since ClickOnDay repaints only dates that have a
    // cell.
    for (int n = 1; n <= 366; ++n)
        Painted[size_t(n)] = BaseStyle(n);

    // Select only, so this lights the chosen day and sets the ticks without writing to the
    // database.
    ClickOnDay(SelMonth, SelDay, 0, true);
}

// A holiday outranks a group: if a record carries both, the date is painted as a holiday.
CellStyle ScheduleCalendar::BaseStyle(int n) const
{
    const CalendarDay& d = Days[size_t(n)];
    if (d.IsHoliday)
        return {calcolor::kHoliday, calcolor::kPlainText, false};
    if (d.GroupNum > 0)
        return {calcolor::kGrouped, calcolor::kGroupedText, true};
    return {};
}

void ScheduleCalendar::SetDatesChanged()
{
    MarkDataChanged();
}

void ScheduleCalendar::SetDefaultsChanged(int scheduleNo)
{
    if (IsValidScheduleNo(scheduleNo))
        SetDatesChanged();
}

// Saves the month, then rebuilds the calendar, which also ends any editing mode. A month outside 1
// to 12 is not stored, but the rebuild still takes place.
void ScheduleCalendar::StartMonthChanged(int m)
{
    Attempt({kModule, "cboStartMonth_Click"}, [&] {
        if (m < 1 || m > 12)
            return;
        StartMonth = m;
        // The condition matches just when the value differs, so choosing the same month again does
        // not mark the data as changed. NULL needs its own test because a comparison with NULL is
        // not true in SQL.
        if (ConfigDb().execCount(
                QStringLiteral(
                    "UPDATE MISC SET SchedStartMonth=? WHERE (SchedStartMonth IS NULL OR SchedStartMonth <> ?)"),
                {m, m}) > 0)
            SetDatesChanged();
    });
    InitializeCalendar();
}

// Works like StartMonthChanged. The range is the one ReadStartBoxes accepts, so a saved year is
// read back unchanged.
void ScheduleCalendar::StartYearChanged(int y)
{
    Attempt({kModule, "udStartYear_Change"}, [&] {
        if (y < 1900 || y > 9999)
            return;
        StartYear = y;
        if (ConfigDb().execCount(
                QStringLiteral(
                    "UPDATE MISC SET SchedStartYear=? WHERE (SchedStartYear IS NULL OR SchedStartYear <> ?)"),
                {y, y}) > 0)
            SetDatesChanged();
    });
    InitializeCalendar();
}

// The ranges are tested before the array is read, so any numbers may be passed in. Day rows start
// at 1, and a cell that holds 0 lies outside the month.
bool ScheduleCalendar::IsValidDayCell(int grid, int row, int col) const
{
    return grid >= 0 && grid <= 11 && row >= 1 && row <= 6 && col >= 0 && col <= 6 &&
           Grids[size_t(grid)].day[size_t(row)][size_t(col)] != 0;
}

bool ScheduleCalendar::validDateCell(int n) const
{
    if (!IsValidDateNum(n))
        return false;
    const CalendarDay& d = Days[size_t(n)];
    return IsValidDayCell(d.GridIndex, d.GridRow, d.GridCol);
}

// Repaints for the new mode with the day already selected, without editing it. In the view and
// group modes ClickOnDay drops a selected holiday, so the selection can be empty afterwards.
void ScheduleCalendar::OptionSelected(int mode)
{
    Attempt({kModule, "optView_Click"}, [&] {
        CalendarMode = mode;
        ClickOnDay(SelMonth, SelDay, 0, true);
    });
    PressedDay = 0; // the day bar is released
}

// Shows the defaults of one weekday, with 8 for holidays. PressedDay must be set as well as passed
// on, since ItemCheck, ClearGroup and EventList read it later. SelMonth and SelDay stay as they
// are.
void ScheduleCalendar::DayBarClick(int button)
{
    if (!IsValidWeekday(button))
        return;
    PressedDay = button;
    CalendarMode = kModeDefaults;
    ClickOnDay(0, 0, button, true);
}

// Sets the selection and then picks one of three ways. In view and defaults mode a holiday leads
// to the holiday defaults; in defaults mode any other day leads back to view mode; the rest goes
// to ClickOnDay, which edits the date in group and holiday mode.
void ScheduleCalendar::GridMouseDown(int grid, int row, int col)
{
    Attempt({kModule, "grdMonth_MouseDown"}, [&] {
        if (!IsValidDayCell(grid, row, col))
            return;
        SelMonth = Grids[size_t(grid)].month;
        SelDay = Grids[size_t(grid)].day[size_t(row)][size_t(col)];
        bool holiday = false;
        const int n = GetDateNum(std::int16_t(SelMonth), std::int16_t(SelDay));
        if (IsValidDateNum(n))
            holiday = Days[size_t(n)].IsHoliday;
        else
            SelMonth = SelDay = 0;
        if ((CalendarMode == kModeView || CalendarMode == kModeDefaults) && holiday) {
            // If the holiday defaults are already on show, a click on another holiday changes the
            // selection alone.
            if (PressedDay != 8)
                DayBarClick(8);
        } else if (CalendarMode != kModeDefaults) {
            ClickOnDay(SelMonth, SelDay, 0, false);
        } else {
            OptionSelected(kModeView);
        }
    });
}

// With selectOnly the calendar is repainted for the given date or weekday and nothing is written.
// Without it, group and holiday mode edit the date, while view mode repaints as before. Callers
// pass month and day as 0 when a weekday is meant.
void ScheduleCalendar::ClickOnDay(int month, int day, int weekday, bool selectOnly)
{
    Attempt({kModule, "ClickOnDay"}, [&] {
        int date = 0;
        int group = 0;
        if (month >= 1 && day >= 1) {
            date = GetDateNum(std::int16_t(month), std::int16_t(day));
            bool drop = !IsValidDateNum(date);
            if (!drop) {
                group = Days[size_t(date)].GroupNum;
                // In view and group mode a holiday cannot be preselected, because it follows the
                // holiday defaults and not a date group.
                drop = selectOnly && (CalendarMode == kModeView || CalendarMode == kModeGroups) &&
                       Days[size_t(date)].IsHoliday;
            }
            if (drop) {
                date = group = month = day = 0;
                SelMonth = SelDay = 0;
            }
        }
        // An editing click skips this block, so CurGroup and the anchor keep the values they had
        // when the mode was entered and further clicks go to the same group.
        if (selectOnly || CalendarMode == kModeView) {
            CurGroup = group;
            const std::uint32_t colour = CalendarModeColor(CalendarMode);
            // Remembers the day that was selected on entering group mode; DateGroupClick takes it
            // into the group together with the first date clicked.
            if (CalendarMode == kModeGroups) {
                AnchorMonth = month;
                AnchorDay = day;
            } else {
                AnchorMonth = AnchorDay = 0;
            }
            for (int n = 1; n <= 366; ++n) {
                if (!validDateCell(n))
                    continue;
                const CalendarDay& d = Days[size_t(n)];
                bool lit = false;
                switch (CalendarMode) {
                case kModeHoliday:
                    lit = d.IsHoliday;
                    break;
                case kModeDefaults:
                    // Lights the dates that really follow these defaults: a grouped date has its
                    // own schedules and stays dark. Column 3 is weekday 4, and a holiday counts
                    // for 8 whatever its column.
                    lit = d.GroupNum == 0 &&
                          ((d.IsHoliday && weekday == 8) || (!d.IsHoliday && d.GridCol + 1 == weekday));
                    break;
                default:
                    // A grouped day lights its whole group, a day without a group just itself.
                    if (group != 0)
                        lit = !d.IsHoliday && d.GroupNum == group;
                    else if (month >= 1 && day >= 1)
                        lit = d.Month == month && d.Day == day;
                    break;
                }
                CellStyle s = BaseStyle(n);
                if (lit)
                    s.back = colour;
                Painted[size_t(n)] = s;
            }
            SetScheduleChecks(group, weekday);
        }
        if (CalendarMode == kModeGroups && !selectOnly && date >= 1)
            DateGroupClick(date);
        if (CalendarMode == kModeHoliday && !selectOnly && date >= 1)
            HolidayClick(date);
    });
}

// Toggles a date in the current group, starting a new group if there is none. Memory and colours
// change only after the UPDATE has touched a row, so a date without a row in SCHEDULEDATES stays
// as it was.
void ScheduleCalendar::DateGroupClick(int date)
{
    const Db db = ConfigDb();
    Attempt({kModule, "ClickOnDay"}, [&] {
        if (!validDateCell(date))
            return;
        bool isNew = false;
        if (CurGroup == 0) {
            CurGroup = GetNextGroupNum();
            isNew = true;
        }
        if (!IsValidDateGroup(CurGroup))
            return;
        CalendarDay& rec = Days[size_t(date)];
        // A date that is already in the group leaves it and becomes a plain day. The group and its
        // schedules stay.
        if (rec.GroupNum == CurGroup) {
            if (db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=0 WHERE DateNum=?"),
                             {date}) > 0) {
                SetDatesChanged();
                rec.GroupNum = 0;
                rec.IsHoliday = false;
                Painted[size_t(date)] = CellStyle{};
            }
            return;
        }
        // Joining clears the holiday mark and replaces any former group. For a new group the first
        // date also wipes old schedule bits, once the number is really in use.
        auto join = [&](int n, bool first) {
            if (db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=?, IsHoliday=0 WHERE DateNum=?"),
                             {CurGroup, n}) > 0) {
                SetDatesChanged();
                Days[size_t(n)].GroupNum = std::int16_t(CurGroup);
                Days[size_t(n)].IsHoliday = false;
                Painted[size_t(n)] = {CalendarModeColor(kModeGroups), calcolor::kGroupedText, true};
                if (first && isNew)
                    ResetNewGroup(CurGroup);
            }
        };
        join(date, true);
        // The day selected on entering the mode joins as well, so selecting one day and clicking
        // another makes a group of two.
        if (AnchorMonth >= 1 && AnchorDay >= 1) {
            const int anchor = GetDateNum(std::int16_t(AnchorMonth), std::int16_t(AnchorDay));
            if (IsValidDateNum(anchor) && validDateCell(anchor))
                join(anchor, false);
        }
    });
    // The anchor counts for the first click alone. Left in place, it would be put back into the
    // group on a later click after the user had taken it out.
    AnchorMonth = AnchorDay = 0;
}

// Toggles the holiday mark. The group number is cleared both ways, since a date is either a
// holiday or in a group; taking the mark off does not bring the former group back.
void ScheduleCalendar::HolidayClick(int date)
{
    Attempt({kModule, "ClickOnDay"}, [&] {
        if (!validDateCell(date))
            return;
        CalendarDay& rec = Days[size_t(date)];
        const bool mark = !rec.IsHoliday;
        if (ConfigDb().execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=? WHERE DateNum=?"),
                                 {mark ? 1 : 0, date}) > 0) {
            SetDatesChanged();
            rec.GroupNum = 0;
            rec.IsHoliday = mark;
            Painted[size_t(date)] = {mark ? calcolor::kHoliday : calcolor::kWhite, calcolor::kPlainText, false};
        }
    });
}

// Finds the lowest free number by walking the sorted list of used ones beside a counter. Used
// numbers 1, 2, 4 give 3, because 3 is below the next used one; 1, 2 give 3 after the end of the
// list. The result is 0 when no valid number is left, so callers test it with IsValidDateGroup.
int ScheduleCalendar::GetNextGroupNum() const
{
    int result = 0;
    Attempt({kModule, "GetNextGroupNum"}, [&] {
        std::vector<int> used;
        ConfigDb().forEach(
            QStringLiteral("SELECT DISTINCT(GroupNum) FROM SCHEDULEDATES WHERE (GroupNum > 0) ORDER BY GroupNum"), {},
            [&](const QSqlQuery& q) { used.push_back(q.value(0).toInt()); });
        if (used.empty()) {
            result = 1;
            return;
        }
        size_t row = 0;
        for (int i = 1; i <= 366; ++i) {
            if (i < used[row]) {
                result = i;
                return;
            }
            if (++row == used.size()) {
                result = IsValidDateGroup(i + 1) ? i + 1 : 0;
                return;
            }
        }
    });
    return result;
}

// A group number can be reused after its last date has left, and its row then still holds the old
// schedule bits. Clearing them lets the new group start without schedules.
void ScheduleCalendar::ResetNewGroup(int groupNum)
{
    Attempt({kModule, "ResetNewGroup"}, [&] {
        if (!IsValidDateGroup(groupNum))
            return;
        if (ConfigDb().execCount(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1=0, Byte2=0 WHERE (GroupNum=?)"),
                                 {groupNum}) > 0) {
            SetDatesChanged();
            DateGroups[size_t(groupNum)] = {};
        }
    });
}

// Derives the sixteen ticks from memory, so the tables must be up to date before the call. View
// and group mode use the group's bits, and group 0 gives no ticks. The other modes use the weekday
// defaults.
void ScheduleCalendar::SetScheduleChecks(int groupNum, int weekday)
{
    Checks.fill(false);
    if (CalendarMode == kModeView || CalendarMode == kModeGroups) {
        DateGroupBits b;
        if (IsValidDateGroup(groupNum))
            b = DateGroups[size_t(groupNum)];
        for (int n = 1; n <= 16; ++n) {
            // Schedules 1 to 8 are in Byte1 and 9 to 16 in Byte2. Schedule 12 gives 11 % 8 = 3, so
            // it is bit value 8 of Byte2.
            const int bit = 1 << ((n - 1) % 8);
            Checks[size_t(n)] = n <= 8 ? (b.Byte1 & bit) != 0 : (b.Byte2 & bit) != 0;
        }
        return;
    }
    // Holiday mode means weekday 8 whatever the caller passes.
    const int wd = CalendarMode == kModeHoliday ? 8 : weekday;
    if (!IsValidWeekday(wd))
        return;
    for (int n = 1; n <= 16; ++n)
        Checks[size_t(n)] = IsValidScheduleNo(n) && WeekdayDefaults[size_t(n)][size_t(wd)];
}

// Returns whether the tick was stored; on false the caller's list and Checks would differ if the
// tick were left on show. Checks changes at the very end, after the database.
bool ScheduleCalendar::ItemCheck(int n, bool checked)
{
    bool accepted = false;
    Attempt({kModule, "lvSchedules_ItemCheck"}, [&] {
        if (!IsValidScheduleNo(n))
            return;
        if (checked) {
            // Counts the new tick itself plus the others already set. With seven others the count
            // is 8 and is accepted, with eight it is 9 and is refused. Removing a tick has no
            // limit.
            int count = 1;
            for (int i = 1; i <= NumSchedules; ++i)
                if (i != n && Checks[size_t(i)])
                    ++count;
            if (count > 8)
                return;
        }
        const Db db = ConfigDb();
        if (CalendarMode == kModeHoliday || CalendarMode == kModeDefaults) {
            const int wd = CalendarMode == kModeHoliday ? 8 : PressedDay;
            const QString field = GetDefaultDayField(wd);
            if (!IsValidWeekday(wd) || field.isEmpty())
                return;
            // A set default is stored as the schedule's bit value, so schedule 3 stores 4. The
            // readers test only for a value other than 0.
            const int value = checked ? 1 << (n - 1) : 0;
            // The field name comes from the fixed list of weekday fields.
            if (db.execCount(QStringLiteral("UPDATE SCHEDULEDAYS SET %1=? WHERE ScheduleNo=?").arg(field), {value, n}) >
                0) {
                accepted = true;
                SetDefaultsChanged(n);
                WeekdayDefaults[size_t(n)][size_t(wd)] = checked;
            }
            return;
        }
        int group = CurGroup;
        bool isNew = false;
        int date = 0;
        // Ticking a schedule on a day without a group makes a group for that day alone, so a
        // single date can have its own schedules.
        if (group == 0 && SelMonth >= 1 && SelDay >= 1) {
            date = GetDateNum(std::int16_t(SelMonth), std::int16_t(SelDay));
            if (IsValidDateNum(date) && validDateCell(date) && Days[size_t(date)].GroupNum == 0) {
                group = GetNextGroupNum();
                isNew = true;
            }
        }
        if (!IsValidDateGroup(group))
            return;
        // The date is tied to the group first. If that touches no row, nothing else is written and
        // no schedules are stored for a group without dates.
        if (isNew) {
            if (db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=?, IsHoliday=0 WHERE DateNum=?"),
                             {group, date}) == 0)
                return;
            SetDatesChanged();
            CurGroup = group;
            Days[size_t(date)].GroupNum = std::int16_t(group);
            Days[size_t(date)].IsHoliday = false;
            Painted[size_t(date)] = {CalendarModeColor(CalendarMode == kModeGroups ? kModeGroups : kModeView),
                                     calcolor::kGroupedText, true};
        }
        // A new group starts from 0 instead of the bytes in memory, which may be left from earlier
        // use of the number.
        int b1 = isNew ? 0 : DateGroups[size_t(group)].Byte1;
        int b2 = isNew ? 0 : DateGroups[size_t(group)].Byte2;
        const int bit = 1 << ((n - 1) % 8);
        int& b = n <= 8 ? b1 : b2;
        // Sets or clears one bit through the reference, so the other byte is written back
        // unchanged. Clearing schedule 3 from 5 gives 5 & 251 = 1.
        b = checked ? (b | bit) : (b & (255 - bit));
        if (db.execCount(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1=?, Byte2=? WHERE (GroupNum=?)"),
                         {b1, b2, group}) == 0)
            return;
        accepted = true;
        SetDatesChanged();
        DateGroups[size_t(group)] = {std::uint8_t(b1), std::uint8_t(b2)};
        // In view mode a group of one date that loses its last schedule is dissolved, and the day
        // follows its weekday defaults again. A group with more dates stays, as does any group in
        // group mode, where it may still be under construction.
        if (CalendarMode == kModeView && b1 == 0 && b2 == 0) {
            std::vector<int> dates;
            db.forEach(QStringLiteral("SELECT DateNum FROM SCHEDULEDATES WHERE (GroupNum=?)"), {group},
                       [&](const QSqlQuery& q) { dates.push_back(q.value(0).toInt()); });
            if (dates.size() == 1 && IsValidDateNum(dates[0])) {
                const int d = dates[0];
                db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=0 WHERE DateNum=?"), {d});
                CurGroup = 0;
                SetDatesChanged();
                Days[size_t(d)].GroupNum = 0;
                Days[size_t(d)].IsHoliday = false;
                if (validDateCell(d)) {
                    // The background is left alone so that the day still shows as selected.
                    Painted[size_t(d)].fore = calcolor::kPlainText;
                    Painted[size_t(d)].bold = false;
                }
            }
        }
    });
    if (accepted)
        Checks[size_t(n)] = checked;
    return accepted;
}

// The first match wins: green for the pressed button, yellow for a weekday with at least one
// default schedule, otherwise transparent. A pressed day whose name begins with M gives "GreenM".
// An invalid button gives an empty key.
QString ScheduleCalendar::ButtonImageKey(int button) const
{
    if (!IsValidWeekday(button))
        return {};
    const QString name = GetDefaultDayName(button);
    if (name.isEmpty())
        return {};
    const QString letter = name.left(1).toUpper();
    if (PressedDay == button)
        return QStringLiteral("Green") + letter;
    for (int n = 1; n <= NumSchedules; ++n)
        if (WeekdayDefaults[size_t(n)][size_t(button)])
            return QStringLiteral("Yellow") + letter;
    return QStringLiteral("Trans") + letter;
}

QString ScheduleCalendar::ScheduleEntryText(int n, const QString& name)
{
    return name.isEmpty() ? QString::number(n) : QString::number(n) + QStringLiteral(" - ") + name;
}

void ScheduleCalendar::ClearAll()
{
    const Where where{kModule, "cmdClearAll_Click"};
    const QString text = HasGrouping ? QStringLiteral("Clear all Schedule Assignments and Date Groups from the system?")
                                     : QStringLiteral("Clear all Schedule Assignments and Dates from the system?");
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Clear All"), 1) != MsgAnswer::Yes)
        return;
    const Db db = ConfigDb();
    // Collected inside the transaction and acted on after it, so no schedule is reported as
    // changed when the clearing fails.
    std::array<bool, 17> defaultsChanged{};
    // All of it or nothing: a calendar half cleared would be hard to tell from one not cleared.
    const bool done = Attempt(where, [&] {
        Transaction t(db);
        db.execCount(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1=0, Byte2=0"));
        db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=0"));
        for (int n = 1; n <= 16; ++n)
            defaultsChanged[size_t(n)] =
                db.execCount(
                    QStringLiteral("UPDATE SCHEDULEDAYS SET DSun=0, DMon=0, DTue=0, DWed=0, DThu=0, "
                                   "DFri=0, DSat=0, DHol=0 WHERE ((DSun <> 0) OR (DMon <> 0) OR (DTue <> 0) "
                                   "OR (DWed <> 0) OR (DThu <> 0) OR (DFri <> 0) OR (DSat <> 0) OR (DHol <> 0)) "
                                   "AND (ScheduleNo=?)"),
                    {n}) > 0;
        t.commit();
    });
    if (done) {
        SetDatesChanged();
        for (int n = 1; n <= 16; ++n)
            if (defaultsChanged[size_t(n)])
                SetDefaultsChanged(n);
    }
    // Reads the tables again whether or not the clearing succeeded, so the screen shows what the
    // database really holds.
    InitializeCalendar();
}

// What is cleared depends on the mode: the holidays with their defaults, the current date group,
// or the defaults of the pressed weekday. Each way asks first and returns without a change unless
// the answer is yes.
void ScheduleCalendar::ClearGroup()
{
    const Where where{kModule, "cmdClearGroup_Click"};
    const Db db = ConfigDb();
    const int weekday = PressedDay;
    // Goes schedule by schedule instead of using one UPDATE, so that SetDefaultsChanged is called
    // for just those whose default was set.
    auto clearField = [&](int wd) {
        const QString field = GetDefaultDayField(wd);
        for (int n = 1; n <= 16; ++n) {
            Attempt(where, [&] {
                if (db.execCount(
                        QStringLiteral("UPDATE SCHEDULEDAYS SET %1=0 WHERE (%1 <> 0) AND (ScheduleNo=?)").arg(field),
                        {n}) > 0)
                    SetDefaultsChanged(n);
            });
            WeekdayDefaults[size_t(n)][size_t(wd)] = false;
        }
    };

    if (CalendarMode == kModeHoliday || (CalendarMode == kModeDefaults && weekday == 8)) {
        if (MsgBox(QStringLiteral("Clear all Holiday schedule assignments and dates from the system?"),
                   MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Clear Holidays"), 0) != MsgAnswer::Yes)
            return;
        clearField(8);
        Attempt(where, [&] {
            db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=0 WHERE IsHoliday<>0"));
        });
        // Brings memory in line with the table, so that the repaint by ClickOnDay no longer finds
        // any holidays.
        for (int n = 1; n <= 366; ++n)
            if (Days[size_t(n)].IsHoliday) {
                Days[size_t(n)].GroupNum = 0;
                Days[size_t(n)].IsHoliday = false;
            }
        SetDatesChanged();
        ClickOnDay(0, 0, 8, true);
        return;
    }
    if (CalendarMode == kModeView || CalendarMode == kModeGroups) {
        if (!IsValidDateGroup(CurGroup))
            return;
        const QString text =
            HasGrouping ? QStringLiteral("Clear all data for the currently selected Date Group from the system?")
                        : QStringLiteral("Clear all data for the currently selected date from the system?");
        const QString title = HasGrouping ? QStringLiteral("Clear Group") : QStringLiteral("Clear Date");
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, title, 0) != MsgAnswer::Yes)
            return;
        const int group = CurGroup;
        Attempt(where, [&] {
            db.execCount(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1=0, Byte2=0 WHERE GroupNum=?"), {group});
        });
        DateGroups[size_t(group)] = {};
        Attempt(where, [&] {
            db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=0 WHERE GroupNum=?"), {group});
        });
        // Frees the group's dates in memory. BaseStyle paints them from these records, so this
        // must come before the repaint below.
        for (int n = 1; n <= 366; ++n)
            if (Days[size_t(n)].GroupNum == group) {
                Days[size_t(n)].GroupNum = 0;
                Days[size_t(n)].IsHoliday = false;
            }
        SetDatesChanged();
        CurGroup = AnchorMonth = AnchorDay = 0;
        // The group being edited is gone, so group mode ends and the calendar returns to view
        // mode. In view mode ClickOnDay repaints even without selectOnly and edits nothing.
        if (CalendarMode == kModeGroups)
            OptionSelected(kModeView);
        else
            ClickOnDay(SelMonth, SelDay, 0, false);
        return;
    }
    // Weekday defaults of Sunday to Saturday.
    if (!IsValidWeekday(weekday) || GetDefaultDayName(weekday).isEmpty() || GetDefaultDayField(weekday).isEmpty())
        return;
    if (MsgBox(QStringLiteral("Clear default schedule assignments for ") + GetDefaultDayName(weekday) +
                   QStringLiteral(" from the system?"),
               MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Clear Defaults"), 0) != MsgAnswer::Yes)
        return;
    clearField(weekday);
    ClickOnDay(0, 0, weekday, true);
}

// Tells which events to list for the present selection. The show flag is set only where a valid
// group or weekday was found.
EventListTarget ScheduleCalendar::EventList() const
{
    EventListTarget t;
    if (CalendarMode == kModeHoliday || CalendarMode == kModeDefaults) {
        const int wd = CalendarMode == kModeHoliday ? 8 : PressedDay;
        if (IsValidWeekday(wd)) {
            t.show = true;
            t.weekday = wd;
        }
        return t;
    }
    const int date = GetDateNum(std::int16_t(SelMonth), std::int16_t(SelDay));
    if (IsValidDateGroup(CurGroup)) {
        // The date is named only if it belongs to the group. After an editing click the selected
        // day may lie outside it, and the list then stands for the group alone.
        if (IsValidDateNum(date) && Days[size_t(date)].GroupNum == CurGroup) {
            t.activeMonth = SelMonth;
            t.activeDay = SelDay;
        }
        t.group = CurGroup;
        t.show = true;
    } else if (IsValidDateNum(date)) {
        // A day without a group follows its defaults: weekday 8 for a holiday, otherwise its grid
        // column plus 1, so column 0 is Sunday. The date goes along as well.
        const int wd = Days[size_t(date)].IsHoliday ? 8 : Days[size_t(date)].GridCol + 1;
        if (IsValidWeekday(wd)) {
            t.activeMonth = SelMonth;
            t.activeDay = SelDay;
            t.weekday = wd;
            t.show = true;
        }
    }
    return t;
}

} // namespace qmb
