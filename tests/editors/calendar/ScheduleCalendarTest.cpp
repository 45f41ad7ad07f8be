// The schedule calendar without windows: the month grids and date numbers,
// loading, the start month and year, date groups, holidays, weekday
// defaults, the schedule checks, the clear commands and the event list.
#include "editors/calendar/CalendarFixture.h"

#include "core/Utility.h"
#include "editors/calendar/EventList.h"
#include "editors/calendar/ScheduleCalendar.h"
#include "fileset/files/SchedDateFile.h"

using namespace qmb;
using namespace qmb::test;

namespace
{

// Prepares a configuration whose calendar starts in January 2025. The helpers read and write the
// database tables directly, so the tests can set up states and check results without relying on
// the ScheduleCalendar under test.
class Calendar : public CalendarFixture
{
  protected:
    void SetUp() override
    {
        openConfig();
        // A new configuration starts in the current year, so the start is pinned to keep weekdays
        // and leap days the same on every run.
        setStart(1, 2025);
    }
    // Loads a separate calendar from the database with the given date as today. Changes made
    // through the put helpers reach the Days and Checks of a calendar only if they come before
    // this call.
    ScheduleCalendar open(QDate today = QDate(2025, 5, 15))
    {
        ScheduleCalendar c([today] { return today; });
        c.Load(Ctx().config.CurSystemType, Ctx().config.CurFileVersion);
        return c;
    }
    void setStart(int month, int year) const
    {
        // Writing past the calendar leaves DataChanged alone, which lets the tests use that flag
        // to see whether the calendar itself stored something.
        exec(QStringLiteral("UPDATE MISC SET SchedStartMonth=?, SchedStartYear=?"), {month, year});
    }
    int groupOf(int month, int day) const
    {
        return intValue(QStringLiteral("SELECT GroupNum FROM SCHEDULEDATES WHERE DateNum=?"), {GetDateNum(month, day)});
    }
    bool holiday(int month, int day) const
    {
        return intValue(QStringLiteral("SELECT IsHoliday FROM SCHEDULEDATES WHERE DateNum=?"),
                        {GetDateNum(month, day)}) != 0;
    }
    void putDate(int month, int day, int group, bool isHoliday = false) const
    {
        // This is an UPDATE, so the row of the date must already exist; a date number without a
        // row would be passed over silently.
        exec(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=?, IsHoliday=? WHERE DateNum=?"),
             {group, isHoliday ? 1 : 0, GetDateNum(month, day)});
    }
    void putGroup(int group, int b1, int b2) const
    {
        exec(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1=?, Byte2=? WHERE GroupNum=?"), {b1, b2, group});
    }
    /// Clicks the cell of a date in the grids.
    static void click(ScheduleCalendar& c, int month, int day)
    {
        // The cell is found through the calendar's own map from date number to grid, row and
        // column, so the helper works for any start month.
        const CalendarDay& d = c.Days[size_t(GetDateNum(month, day))];
        ASSERT_NE(d.Month, 0) << month << "/" << day << " has no cell";
        c.GridMouseDown(d.GridIndex, d.GridRow, d.GridCol);
    }
};

// Grid 0 shows the start month and the following grids count on past December into the next year.
// From October 2025, grid 3 is month 10 + 3 = 13, which becomes January 2026.
TEST(CalendarMapping, GridsFollowTheStartMonthAcrossTheYear)
{
    struct Case {
        int startMonth, startYear, grid, month, year;
    } cases[] = {
        {1, 2024, 0, 1, 2024},  {1, 2024, 11, 12, 2024}, {10, 2025, 0, 10, 2025}, {10, 2025, 3, 1, 2026},
        {10, 2025, 4, 2, 2026}, {10, 2025, 11, 9, 2026}, {12, 1999, 1, 1, 2000},  {3, 2023, 11, 2, 2024},
    };
    for (const Case& c : cases) {
        int m = 0, y = 0;
        CalendarGridMonth(c.startMonth, c.startYear, c.grid, m, y);
        EXPECT_EQ(m, c.month) << c.startMonth << "/" << c.startYear << " grid " << c.grid;
        EXPECT_EQ(y, c.year) << c.startMonth << "/" << c.startYear << " grid " << c.grid;
    }
}

// What matters is the year in which the calendar's February falls, not the start year. A start in
// March 2023 reaches February 2024 and has the 29th; a start in March 2025 reaches February 2026
// and has not.
TEST_F(Calendar, TwentyNinthOfFebruaryHasACellOnlyInALeapYear)
{
    struct Case {
        int month, year;
        bool hasCell;
    } cases[] = {{1, 2024, true}, {3, 2023, true}, {3, 2025, false}, {1, 2025, false}, {2, 2024, true}};
    for (const Case& k : cases) {
        setStart(k.month, k.year);
        ScheduleCalendar c = open();
        // Date numbers reserve a place for 29 February in every year: 31 + 29 = 60. Without a leap
        // day the entry stays, with its fields at 0.
        const CalendarDay& d = c.Days[60];
        EXPECT_EQ(d.Month != 0, k.hasCell) << k.month << "/" << k.year;
        if (!k.hasCell) {
            EXPECT_EQ(d.Day, 0);
            EXPECT_EQ(d.GridRow, 0);
        } else {
            EXPECT_EQ(d.Month, 2);
            EXPECT_EQ(d.Day, 29);
        }
    }
}

TEST_F(Calendar, GridsHoldTheDaysUnderTheirWeekdays)
{
    setStart(3, 2025);
    ScheduleCalendar c = open();
    // 1 March 2025 was a Saturday, 1 February 2026 a Sunday.
    EXPECT_EQ(c.Grids[0].caption, QStringLiteral("March 2025"));
    // Row 1 is the first week and column 0 is Sunday. The 1st is a Saturday, so the 2nd opens row
    // 2 and Sunday the 30th opens row 6, which puts Monday the 31st at row 6, column 1.
    EXPECT_EQ(c.Grids[0].day[1][6], 1);
    EXPECT_EQ(c.Grids[0].day[6][1], 31);
    EXPECT_EQ(c.Grids[11].caption, QStringLiteral("February 2026"));
    EXPECT_EQ(c.Grids[11].day[1][0], 1);
    EXPECT_EQ(c.Grids[11].day[4][6], 28);
    // February 2026 fills exactly four rows, and a cell without a day holds 0.
    EXPECT_EQ(c.Grids[11].day[5][0], 0);
    // Days holds the way back from a date to its cell and has to agree with the grid contents
    // above.
    const CalendarDay& d = c.Days[size_t(GetDateNum(3, 31))];
    EXPECT_EQ(d.GridIndex, 0);
    EXPECT_EQ(d.GridRow, 6);
    EXPECT_EQ(d.GridCol, 1);
}

using NewCalendar = CalendarFixture;

TEST_F(NewCalendar, ANewConfigurationStartsInTheCurrentYearAndItsFileSaysSo)
{
    // The year is read before and after the configuration is made, so a run across midnight on New
    // Year's Eve still passes.
    const int before = QDate::currentDate().year();
    openConfig();
    const int after = QDate::currentDate().year();
    // Without a clock of its own the calendar opens as the window does.
    ScheduleCalendar c;
    c.Load(Ctx().config.CurSystemType, Ctx().config.CurFileVersion);
    EXPECT_EQ(c.StartMonth, 1);
    EXPECT_TRUE(c.StartYear == before || c.StartYear == after) << c.StartYear;
    EXPECT_EQ(c.Grids[0].caption, QStringLiteral("January %1").arg(c.StartYear));
    // The calendar file of the set carries the same start.
    QByteArray out;
    ASSERT_TRUE(WriteSchedDateFile(out, 4, kVer5_08));
    ASSERT_GE(out.size(), 4);
    // Byte 1 is the start month; bytes 2 and 3 are the year with the high byte first. For 2025
    // they would be 7 and 233, since 7 * 256 + 233 = 2025.
    EXPECT_EQ(int(quint8(out[1])), 1);
    EXPECT_EQ(int(quint8(out[2])) * 256 + int(quint8(out[3])), c.StartYear);
}

TEST_F(Calendar, DefaultSelectionIsTodayWithinTheCalendarYear)
{
    setStart(1, 2025);
    ScheduleCalendar a = open(QDate(2025, 5, 15));
    EXPECT_EQ(a.SelMonth, 5);
    EXPECT_EQ(a.SelDay, 15);
    // May 2025 lies outside a calendar that covers 2023, so the selection falls back to the first
    // day of the start month.
    setStart(1, 2023);
    ScheduleCalendar b = open(QDate(2025, 5, 15));
    EXPECT_EQ(b.SelMonth, 1);
    EXPECT_EQ(b.SelDay, 1);
    // 29 February selected falls back to the start month when February has 28 days.
    setStart(3, 2023);
    // March 2023 to February 2024 contains the leap day, so it can be selected as today.
    ScheduleCalendar c = open(QDate(2024, 2, 29));
    EXPECT_EQ(c.SelMonth, 2);
    EXPECT_EQ(c.SelDay, 29);
    c.StartYearChanged(2024); // March 2024 to February 2025
    EXPECT_EQ(c.SelMonth, 3);
    EXPECT_EQ(c.SelDay, 1);
}

// DataChanged tells a real write from a repeated value. Setting the month or year it already has
// must not mark the configuration as changed.
TEST_F(Calendar, StartMonthAndYearAreWrittenOnlyWhenDifferent)
{
    setStart(3, 2024);
    ScheduleCalendar c = open();
    c.StartMonthChanged(3);
    c.StartYearChanged(2024);
    EXPECT_FALSE(Ctx().config.DataChanged);
    c.StartMonthChanged(7);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(intValue(QStringLiteral("SELECT SchedStartMonth FROM MISC")), 7);
    EXPECT_EQ(c.Grids[0].month, 7);
    // The flag is reset so that the year change has to set it by itself.
    Ctx().config.DataChanged = false;
    c.StartYearChanged(2030);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(intValue(QStringLiteral("SELECT SchedStartYear FROM MISC")), 2030);
    Ctx().config.DataChanged = false;
    c.StartYearChanged(1899); // out of range: not stored, rebuilt
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(intValue(QStringLiteral("SELECT SchedStartYear FROM MISC")), 2030);
}

// Unusable start values are replaced for display only. The month becomes January whatever today
// is, the year is today's, and the stored values stay as they are until the user picks others.
TEST_F(Calendar, OutOfRangeStartShowsJanuaryOfThisYearWithoutWriting)
{
    setStart(0, 0);
    ScheduleCalendar c = open(QDate(2026, 8, 1));
    EXPECT_EQ(c.StartMonth, 1);
    EXPECT_EQ(c.StartYear, 2026);
    EXPECT_EQ(c.Grids[0].caption, QStringLiteral("January 2026"));
    setStart(13, 1899);
    ScheduleCalendar d = open(QDate(2026, 8, 1));
    EXPECT_EQ(d.StartMonth, 1);
    EXPECT_EQ(d.StartYear, 2026);
    EXPECT_EQ(intValue(QStringLiteral("SELECT SchedStartMonth FROM MISC")), 13);
    EXPECT_EQ(intValue(QStringLiteral("SELECT SchedStartYear FROM MISC")), 1899);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(Calendar, LoadingPaintsHolidaysBeforeGroupsAndSkipsHigherSchedulesOnEightScheduleSets)
{
    // This date is both a holiday and a member of group 3, and the holiday colour has to win. The
    // next date is in the same group without being a holiday.
    putDate(7, 4, 3, true);
    putDate(7, 5, 3);
    ScheduleCalendar c = open();
    EXPECT_EQ(c.BaseStyle(GetDateNum(7, 4)).back, calcolor::kHoliday);
    EXPECT_EQ(c.BaseStyle(GetDateNum(7, 5)), (CellStyle{calcolor::kGrouped, calcolor::kGroupedText, true}));

    // 2048 is 1 << 11, the value stored for schedule 12. Column DMon belongs to button 2, so the
    // check appears at [12][2].
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DMon=2048 WHERE ScheduleNo=12"));
    EXPECT_TRUE(open().WeekdayDefaults[12][2]);
    // The value for schedule 12 is still in the table. The older version makes the next load stop
    // at schedule 8, so it must not show up.
    Ctx().config.CurFileVersion = kVer4_01; // eight schedules, no date groups
    ScheduleCalendar old = open();
    EXPECT_EQ(old.NumSchedules, 8);
    EXPECT_FALSE(old.HasGrouping);
    EXPECT_FALSE(old.WeekdayDefaults[12][2]);
}

// The number is searched in the database on each call, so changes made after the calendar was
// loaded count. With 1, 2 and 4 in use the answer is 3; with 1 to 4 in use it is 5.
TEST_F(Calendar, NextGroupNumberIsTheFirstGap)
{
    ScheduleCalendar c = open();
    EXPECT_EQ(c.GetNextGroupNum(), 1);
    putDate(1, 1, 1);
    putDate(1, 2, 2);
    putDate(1, 3, 4);
    EXPECT_EQ(c.GetNextGroupNum(), 3);
    putDate(1, 4, 3);
    EXPECT_EQ(c.GetNextGroupNum(), 5);
    // 3 January was the sole member of group 4, so taking it out frees that number again.
    putDate(1, 3, 0);
    EXPECT_EQ(c.GetNextGroupNum(), 4);
    // With the 366 numbers all taken there is no gap, and 0 reports that.
    exec(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=DateNum"));
    EXPECT_EQ(c.GetNextGroupNum(), 0);
}

TEST_F(Calendar, WithEveryGroupNumberUsedAGroupClickDoesNothing)
{
    exec(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=DateNum"));
    ScheduleCalendar c = open();
    c.OptionSelected(kModeView);
    // Without a selected date and a current group, the click would have to start a new group,
    // which is the case that needs a free number.
    c.SelMonth = c.SelDay = 0;
    c.OptionSelected(kModeGroups);
    c.CurGroup = 0;
    // The whole table is compared, so a change to some other date would be noticed too.
    const QString before = DumpTable(db, QStringLiteral("SCHEDULEDATES"));
    c.ClickOnDay(6, 1, 0, false);
    EXPECT_EQ(c.CurGroup, 0);
    EXPECT_EQ(DumpTable(db, QStringLiteral("SCHEDULEDATES")), before);
}

TEST_F(Calendar, GroupModeBuildsAGroupFromTheAnchorAndTheClickedDate)
{
    putGroup(1, 0xFF, 0xFF); // stale bits of a group number no date uses
    ScheduleCalendar c = open();
    click(c, 6, 1); // view mode: select a date without a group
    c.OptionSelected(kModeGroups);
    // Entering group mode remembers the selected date as the anchor. It is not written to a group
    // until a second date is clicked.
    EXPECT_EQ(c.AnchorMonth, 6);
    click(c, 6, 10);
    EXPECT_EQ(c.CurGroup, 1);
    EXPECT_EQ(groupOf(6, 1), 1);
    EXPECT_EQ(groupOf(6, 10), 1);
    // A number that is used again must start without schedules, so the old 0xFF bytes are cleared
    // in the table and in memory.
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte1 + Byte2 FROM SCHEDULEGROUPS WHERE GroupNum=1")), 0);
    EXPECT_EQ(c.DateGroups[1].Byte1, 0);
    EXPECT_EQ(c.Painted[size_t(GetDateNum(6, 10))],
              (CellStyle{CalendarModeColor(kModeGroups), calcolor::kGroupedText, true}));
    EXPECT_TRUE(Ctx().config.DataChanged);
    // The first click uses up the anchor; later clicks add or remove just the clicked date.
    EXPECT_EQ(c.AnchorMonth, 0);

    // Twice: out again, the group stays current; a third click adds it back.
    click(c, 6, 10);
    EXPECT_EQ(groupOf(6, 10), 0);
    EXPECT_EQ(c.Painted[size_t(GetDateNum(6, 10))], CellStyle{});
    // 1 June is still in the group, so it stays current and the next click can put the date back.
    EXPECT_EQ(c.CurGroup, 1);
    click(c, 6, 10);
    EXPECT_EQ(groupOf(6, 10), 1);
}

TEST_F(Calendar, GroupModeWithoutASelectionStartsAGroupOfTheClickedDateAlone)
{
    putDate(8, 1, 7);
    putDate(8, 2, 0, true);
    ScheduleCalendar c = open();
    // With no date selected there is nothing to serve as an anchor when group mode begins.
    c.SelMonth = c.SelDay = 0;
    c.OptionSelected(kModeGroups);
    click(c, 8, 5);
    // Group 7 is in use, yet the new group gets 1 because the lowest free number is taken, not the
    // one after the highest.
    EXPECT_EQ(c.CurGroup, 1);
    EXPECT_EQ(groupOf(8, 5), 1);
    // A date of another group moves; a holiday becomes a group date.
    click(c, 8, 1);
    EXPECT_EQ(groupOf(8, 1), 1);
    click(c, 8, 2);
    EXPECT_EQ(groupOf(8, 2), 1);
    // Joining a group removes the holiday mark; the two are exclusive when set by clicks.
    EXPECT_FALSE(holiday(8, 2));
}

TEST_F(Calendar, HolidayModeClickedTwiceGivesBackAPlainDate)
{
    // This date starts in a group to show that marking it as a holiday takes it out.
    putDate(12, 24, 5);
    ScheduleCalendar c = open();
    c.OptionSelected(kModeHoliday);
    click(c, 12, 25);
    EXPECT_TRUE(holiday(12, 25));
    EXPECT_EQ(c.Painted[size_t(GetDateNum(12, 25))].back, calcolor::kHoliday);
    click(c, 12, 25);
    EXPECT_FALSE(holiday(12, 25));
    // A default CellStyle is the look of a plain date, so the second click leaves no trace of the
    // first.
    EXPECT_EQ(c.Painted[size_t(GetDateNum(12, 25))], CellStyle{});
    click(c, 12, 24); // a grouped date loses its group
    EXPECT_TRUE(holiday(12, 24));
    EXPECT_EQ(groupOf(12, 24), 0);
}

TEST_F(Calendar, SelectingAHolidayInViewModeLeavesNoSelection)
{
    putDate(1, 1, 0, true);
    ScheduleCalendar c = open(QDate(2025, 1, 1));
    // Today is itself a holiday, so loading does not select it. A holiday runs the holiday
    // defaults and has no schedules of its own to edit.
    EXPECT_EQ(c.SelMonth, 0);
    EXPECT_EQ(c.CurGroup, 0);
    // A click on it presses the holiday button instead.
    click(c, 1, 1);
    EXPECT_EQ(c.CalendarMode, kModeDefaults);
    // Button 8 is the holiday button that follows the seven weekdays.
    EXPECT_EQ(c.PressedDay, 8);
    // A click on another date returns to view mode with that date selected.
    click(c, 1, 2);
    EXPECT_EQ(c.CalendarMode, kModeView);
    EXPECT_EQ(c.PressedDay, 0);
    EXPECT_EQ(c.SelDay, 2);
}

// Weekday defaults apply to dates that are neither holidays nor in a group, and only those light
// up. January 2025 has Mondays on the 6th, 13th, 20th and 27th; the first three are excluded in
// different ways, which leaves the 27th.
TEST_F(Calendar, WeekdayHighlightLightsTheDatesItsDefaultsApplyTo)
{
    setStart(1, 2025);
    putDate(1, 6, 2);        // a Monday in a group
    putDate(1, 13, 0, true); // a Monday holiday
    putDate(1, 20, 3, true); // a holiday that is also grouped
    ScheduleCalendar c = open();
    c.DayBarClick(2); // Monday
    const std::uint32_t lit = CalendarModeColor(kModeDefaults);
    EXPECT_EQ(c.Painted[size_t(GetDateNum(1, 27))].back, lit);
    EXPECT_NE(c.Painted[size_t(GetDateNum(1, 6))].back, lit);
    EXPECT_NE(c.Painted[size_t(GetDateNum(1, 13))].back, lit);
    EXPECT_NE(c.Painted[size_t(GetDateNum(1, 28))].back, lit);
    c.DayBarClick(8);
    int litCount = 0;
    // Dates without a cell are left out of the count, here 29 February, because 2025 is not a leap
    // year.
    for (int n = 1; n <= 366; ++n)
        litCount += c.Painted[size_t(n)].back == lit && c.Days[size_t(n)].Month != 0;
    // 20 January is a holiday too but also has a group, so 13 January is the one date left.
    EXPECT_EQ(litCount, 1); // only the holiday without a group
    EXPECT_EQ(c.Painted[size_t(GetDateNum(1, 13))].back, lit);
    // The key joins a state and a letter: Green for the pressed button, Trans for an unpressed one
    // without default schedules. Yellow, seen in the next test, marks an unpressed one that has
    // some.
    EXPECT_EQ(c.ButtonImageKey(8), QStringLiteral("GreenH"));
    EXPECT_EQ(c.ButtonImageKey(4), QStringLiteral("TransW"));
}

// The same check box writes to different places. With a group current it sets a bit in the group's
// two bytes; with a weekday or holiday button pressed it writes a value in that schedule's own
// row.
TEST_F(Calendar, ScheduleChecksStoreGroupBitsAndWeekdayValues)
{
    putDate(5, 5, 5);
    putGroup(5, 3, 0);
    ScheduleCalendar c = open(QDate(2025, 5, 5));
    ASSERT_EQ(c.CurGroup, 5);
    // Byte1 is 3, that is bits 0 and 1, so schedules 1 and 2 are checked.
    EXPECT_TRUE(c.Checks[1]);
    EXPECT_TRUE(c.Checks[2]);
    EXPECT_TRUE(c.ItemCheck(12, true));
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte1 FROM SCHEDULEGROUPS WHERE GroupNum=5")), 3);
    // Schedule 12 is the fourth of the second byte: 1 << (12 - 9) = 8. The first byte keeps its 3.
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte2 FROM SCHEDULEGROUPS WHERE GroupNum=5")), 8);
    EXPECT_TRUE(c.ItemCheck(16, true));
    // Schedule 16 adds the top bit, 128, to the 8 already there.
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte2 FROM SCHEDULEGROUPS WHERE GroupNum=5")), 136);

    c.DayBarClick(3); // Tuesday
    EXPECT_TRUE(c.ItemCheck(12, true));
    // The row is chosen by schedule and the column by weekday. The value is the schedule's bit in
    // a sixteen-bit word, 1 << (12 - 1) = 2048, and unchecking stores 0.
    EXPECT_EQ(intValue(QStringLiteral("SELECT DTue FROM SCHEDULEDAYS WHERE ScheduleNo=12")), 2048);
    EXPECT_EQ(c.ButtonImageKey(3), QStringLiteral("GreenT"));
    EXPECT_TRUE(c.ItemCheck(16, true));
    // 1 << 15 is 32768, more than a signed 16-bit integer can hold, so the value needs a wider or
    // unsigned type on its way to the table.
    EXPECT_EQ(intValue(QStringLiteral("SELECT DTue FROM SCHEDULEDAYS WHERE ScheduleNo=16")), 32768);
    EXPECT_TRUE(c.ItemCheck(12, false));
    EXPECT_EQ(intValue(QStringLiteral("SELECT DTue FROM SCHEDULEDAYS WHERE ScheduleNo=12")), 0);
    // Pressing Sunday releases Tuesday. Schedule 16 is still a Tuesday default, hence the yellow
    // picture.
    c.DayBarClick(1);
    EXPECT_EQ(c.ButtonImageKey(3), QStringLiteral("YellowT"));

    c.OptionSelected(kModeHoliday);
    EXPECT_TRUE(c.ItemCheck(1, true));
    EXPECT_EQ(intValue(QStringLiteral("SELECT DHol FROM SCHEDULEDAYS WHERE ScheduleNo=1")), 1);
}

TEST_F(Calendar, RefusedChecksWriteNothing)
{
    ScheduleCalendar c = open();
    c.DayBarClick(4);
    // Eight schedules are the most one weekday can have, so this fills Wednesday up to the limit.
    for (int n = 1; n <= 8; ++n)
        ASSERT_TRUE(c.ItemCheck(n, true));
    const QString before = DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
    EXPECT_FALSE(c.ItemCheck(9, true)); // a ninth
    // A refused check must not stay in Checks either, or the screen would differ from the table.
    EXPECT_FALSE(c.Checks[9]);
    EXPECT_TRUE(c.ItemCheck(3, false)); // unchecking is never limited
    // Number 9 is accepted now because unchecking 3 brought the count down to seven.
    EXPECT_TRUE(c.ItemCheck(9, true));

    const QString after = DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
    c.PressedDay = 0; // weekday-defaults mode with no button pressed
    // Without a pressed button there is no column to write to, so even unchecking is refused. 17
    // also lies beyond the sixteen schedules.
    EXPECT_FALSE(c.ItemCheck(2, false));
    EXPECT_FALSE(c.ItemCheck(17, true));
    EXPECT_EQ(DumpTable(db, QStringLiteral("SCHEDULEDAYS")), after);
    // The dumps taken before and after the accepted changes differ, which shows that the
    // comparison above can detect a write.
    EXPECT_NE(before, after);
}

// Checking a schedule for a date without a group silently creates a group for that one date.
// Removing its last schedule takes the date out again, while a group of several dates is left
// intact.
TEST_F(Calendar, ViewModeMakesAOneDateGroupAndDissolvesIt)
{
    ScheduleCalendar c = open(QDate(2025, 9, 9));
    ASSERT_EQ(c.CurGroup, 0);
    EXPECT_TRUE(c.ItemCheck(4, true));
    EXPECT_EQ(groupOf(9, 9), 1);
    EXPECT_EQ(c.CurGroup, 1);
    // Schedule 4 is bit 3 of the first byte, so the value is 8.
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte1 FROM SCHEDULEGROUPS WHERE GroupNum=1")), 8);
    EXPECT_TRUE(c.ItemCheck(4, false));
    EXPECT_EQ(groupOf(9, 9), 0);
    EXPECT_EQ(c.CurGroup, 0);
    EXPECT_EQ(c.Painted[size_t(GetDateNum(9, 9))].fore, calcolor::kPlainText);

    // A group of two dates keeps its dates when its last schedule goes.
    putDate(9, 1, 2);
    putDate(9, 2, 2);
    putGroup(2, 1, 0);
    // A second calendar is loaded because the first one read the tables before these rows were
    // changed.
    ScheduleCalendar d = open(QDate(2025, 9, 1));
    ASSERT_EQ(d.CurGroup, 2);
    EXPECT_TRUE(d.ItemCheck(1, false));
    EXPECT_EQ(groupOf(9, 1), 2);
    EXPECT_EQ(groupOf(9, 2), 2);
}

TEST_F(Calendar, ClearAllAsksWithNoAsDefaultAndClearsEverything)
{
    // The rows cover all that has to go: a grouped date, a holiday, group bytes and a weekday
    // default.
    putDate(3, 3, 4);
    putDate(3, 4, 0, true);
    putGroup(4, 9, 9);
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DWed=4 WHERE ScheduleNo=3"));
    ScheduleCalendar c = open();
    guard.messages.answers = {MsgAnswer::No};
    c.ClearAll();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text,
              QStringLiteral("Clear all Schedule Assignments and Date Groups from the system?"));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Clear All"));
    // Buttons count from 0, so 1 is No. An accidental Enter must not wipe the calendar.
    EXPECT_EQ(guard.messages.asked[0].defaultButton, 1);
    EXPECT_EQ(groupOf(3, 3), 4);
    EXPECT_FALSE(Ctx().config.DataChanged);

    guard.messages.answers = {MsgAnswer::Yes};
    // A pressed weekday button puts the calendar in defaults mode, so the check for view mode
    // below shows that clearing also resets the mode.
    c.DayBarClick(4);
    c.ClearAll();
    EXPECT_EQ(intValue(QStringLiteral("SELECT count(*) FROM SCHEDULEDATES WHERE GroupNum<>0 OR IsHoliday<>0")), 0);
    EXPECT_EQ(intValue(QStringLiteral("SELECT count(*) FROM SCHEDULEGROUPS WHERE Byte1<>0 OR Byte2<>0")), 0);
    EXPECT_EQ(intValue(QStringLiteral("SELECT DWed FROM SCHEDULEDAYS WHERE ScheduleNo=3")), 0);
    EXPECT_EQ(c.CalendarMode, kModeView);
    EXPECT_FALSE(c.WeekdayDefaults[3][4]);
    EXPECT_TRUE(Ctx().config.DataChanged);
}

// Clearing touches three tables. When one write fails, the dates and groups must keep their values
// as well, and the configuration must not count as changed.
TEST_F(Calendar, ClearAllThatFailsHalfwayLeavesTheCalendarAsItWas)
{
    guard.allowErrors();
    putDate(3, 3, 4);
    putGroup(4, 9, 9);
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DWed=4 WHERE ScheduleNo=3"));
    // The failing table is set after the rows above are written, since the setup itself writes to
    // SCHEDULEDAYS.
    failWrites("SCHEDULEDAYS");
    ScheduleCalendar c = open();
    guard.messages.answers = {MsgAnswer::Yes};
    c.ClearAll();
    EXPECT_EQ(groupOf(3, 3), 4);
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte1 FROM SCHEDULEGROUPS WHERE GroupNum=4")), 9);
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_FALSE(guard.errors().empty());
}

// What is cleared depends on the mode: the current group in view mode, one weekday's defaults with
// its button pressed, or the holidays together with their defaults. The question and its title
// change accordingly.
TEST_F(Calendar, ClearGroupAsksPerModeWithYesAsDefault)
{
    putDate(3, 3, 4);
    putDate(3, 5, 4);
    putGroup(4, 9, 0);
    putDate(7, 4, 0, true);
    // Three columns of one row are filled so that clearing one of them can be seen to leave the
    // others alone.
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DWed=4, DHol=4, DMon=4 WHERE ScheduleNo=3"));
    ScheduleCalendar c = open(QDate(2025, 3, 3));
    ASSERT_EQ(c.CurGroup, 4);

    guard.messages.answers = {MsgAnswer::No};
    c.ClearGroup();
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Clear Group"));
    // Here 0 is Yes, the opposite of the default for clearing everything.
    EXPECT_EQ(guard.messages.asked.back().defaultButton, 0);
    EXPECT_EQ(groupOf(3, 5), 4);

    guard.messages.answers = {MsgAnswer::Yes};
    c.ClearGroup();
    EXPECT_EQ(groupOf(3, 3), 0);
    EXPECT_EQ(groupOf(3, 5), 0);
    // The group's bytes are cleared along with its dates, so the number carries no old schedules
    // when it is given out again.
    EXPECT_EQ(intValue(QStringLiteral("SELECT Byte1 FROM SCHEDULEGROUPS WHERE GroupNum=4")), 0);
    EXPECT_EQ(c.CurGroup, 0);

    // Nothing shown: nothing asked.
    const size_t asked = guard.messages.asked.size();
    // The group cleared above is no longer current, so the call has nothing to act on and returns
    // before asking.
    c.ClearGroup();
    EXPECT_EQ(guard.messages.asked.size(), asked);

    c.DayBarClick(4);
    guard.messages.answers = {MsgAnswer::Yes};
    c.ClearGroup();
    EXPECT_EQ(guard.messages.asked.back().text,
              QStringLiteral("Clear default schedule assignments for Wednesday from the system?"));
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Clear Defaults"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT DWed FROM SCHEDULEDAYS WHERE ScheduleNo=3")), 0);
    // Monday's value sits in the same row and must survive the clearing of Wednesday.
    EXPECT_EQ(intValue(QStringLiteral("SELECT DMon FROM SCHEDULEDAYS WHERE ScheduleNo=3")), 4);

    c.OptionSelected(kModeHoliday);
    guard.messages.answers = {MsgAnswer::Yes};
    c.ClearGroup();
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Clear Holidays"));
    // Holiday mode removes both the marks on the dates and the default schedules stored in DHol.
    EXPECT_FALSE(holiday(7, 4));
    EXPECT_EQ(intValue(QStringLiteral("SELECT DHol FROM SCHEDULEDAYS WHERE ScheduleNo=3")), 0);
    EXPECT_EQ(intValue(QStringLiteral("SELECT DMon FROM SCHEDULEDAYS WHERE ScheduleNo=3")), 4);
}

// The target names either a group or a weekday, never both in the cases here. A date without a
// group is listed under its weekday's defaults, a grouped date under its group, and holiday mode
// under button 8 without a date.
TEST_F(Calendar, EventListTargetFollowsModeAndSelection)
{
    setStart(1, 2026);
    putDate(3, 10, 6);
    putGroup(6, 1, 0);
    putDate(7, 4, 0, true);
    ScheduleCalendar c = open(QDate(2026, 3, 3)); // a Tuesday without a group
    EventListTarget t = c.EventList();
    EXPECT_TRUE(t.show);
    // 3 March 2026 is a Tuesday, which is 3 when Sunday is 1.
    EXPECT_EQ(t.weekday, 3);
    EXPECT_EQ(t.activeMonth, 3);
    EXPECT_EQ(t.activeDay, 3);
    click(c, 3, 10);
    t = c.EventList();
    EXPECT_EQ(t.group, 6);
    EXPECT_EQ(t.weekday, 0);
    EXPECT_EQ(t.activeDay, 10);
    c.OptionSelected(kModeHoliday);
    t = c.EventList();
    EXPECT_EQ(t.weekday, 8);
    // The holiday defaults belong to no single date, so the month and day chosen earlier are
    // dropped.
    EXPECT_EQ(t.activeMonth, 0);
    c.OptionSelected(kModeView);
    c.SelMonth = c.SelDay = 0;
    c.CurGroup = 0;
    // With neither a date nor a group there is nothing to list, and the event list is to stay
    // hidden.
    EXPECT_FALSE(c.EventList().show);
}

// ---- Event list -------------------------------------------------------------------

class EventListTest : public CalendarFixture
{
  protected:
    void SetUp() override { openConfig(); }
    void addEvent(int schedule, int hour, int minute, int event, int duration, int relays, int groups1 = 0)
    {
        // Schedules count from 1 but EventNo from 0, so schedule 9 is stored as 8.
        exec(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration, ERelays, EGroups1) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {schedule - 1, hour, minute, event, duration, relays, groups1});
    }
    EventListData load()
    {
        EventListData d;
        d.Load(4, kVer5_08, false);
        return d;
    }
};

TEST_F(EventListTest, GroupQueryListsItsSchedulesByTime)
{
    // Byte1 = 5 has bits 0 and 2 set, for schedules 1 and 3; Byte2 = 1 is schedule 9. The query
    // therefore asks for EventNo 0, 2 and 8.
    exec(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1=5, Byte2=1 WHERE GroupNum=5"));
    // The events are added out of order to test the sorting, and schedule 2, which is not in the
    // group, has the earliest time, so it would head the list if it slipped through.
    addEvent(9, 8, 0, 1, 30, 0);
    addEvent(3, 8, 0, 2, 0, 10);
    addEvent(1, 7, 5, 130, 255, 2, 0x81);
    addEvent(2, 6, 0, 1, 0, 0);
    EventListData d = load();
    d.SetViewGroup(5);
    EXPECT_EQ(d.GetSQLStringToUse(),
              QStringLiteral("SELECT * FROM EVENTS WHERE (EventNo=0) OR (EventNo=2) OR (EventNo=8) ORDER BY EHour, "
                             "EMin, EventNo"));
    const auto rows = d.FillEvents();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].schedule, QStringLiteral("1"));
    EXPECT_EQ(rows[0].time, QStringLiteral("07:05"));
    EXPECT_EQ(rows[0].action, QStringLiteral("130 - Card 3 Relay"));
    // Durations 255 and 0 read as On and Off; another value, such as 30, is shown in seconds.
    EXPECT_EQ(rows[0].duration, QStringLiteral("On"));
    // The ERelays column serves two purposes. For the card event its 2 is shown as relay 3 and the
    // priority stays blank; for the other two events it yields the priority, 10 giving 2 and 0
    // giving 4.
    EXPECT_EQ(rows[0].relay, QStringLiteral("3"));
    EXPECT_EQ(rows[0].priority, QString());
    // 0x81 has bits 0 and 7 set, so the first and the eighth group are marked.
    EXPECT_TRUE(rows[0].groups[0]);
    EXPECT_TRUE(rows[0].groups[7]);
    EXPECT_FALSE(rows[0].groups[1]);
    // Schedules 3 and 9 share 08:00, so EventNo decides the order and not the order of insertion.
    EXPECT_EQ(rows[1].schedule, QStringLiteral("3"));
    EXPECT_EQ(rows[1].priority, QStringLiteral("2"));
    EXPECT_EQ(rows[1].duration, QStringLiteral("Off"));
    EXPECT_EQ(rows[2].schedule, QStringLiteral("9"));
    EXPECT_EQ(rows[2].priority, QStringLiteral("4"));
    EXPECT_EQ(rows[2].duration, QStringLiteral("30 sec"));
    EXPECT_EQ(rows[2].action, Ctx().config.ToneNames[1]);

    // An empty schedule list gives an empty string instead of a query without conditions, which
    // would list the events of every schedule.
    d.SetViewGroup(6); // no schedules: no query
    EXPECT_TRUE(d.GetSQLStringToUse().isEmpty());
    EXPECT_TRUE(d.FillEvents().empty());
}

TEST_F(EventListTest, WeekdayQueryAndCaptions)
{
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DTue=1 WHERE ScheduleNo=1"));
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DTue=4 WHERE ScheduleNo=3"));
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DHol=2 WHERE ScheduleNo=2"));
    EventListData d = load();
    // Weekday 3 reads column DTue, where schedules 1 and 3 have a value. Schedule 2 is set for
    // holidays alone and must not appear until weekday 8 is chosen.
    d.SetViewWeekday(3);
    EXPECT_EQ(d.GetSQLStringToUse(),
              QStringLiteral("SELECT * FROM EVENTS WHERE (EventNo=0) OR (EventNo=2) ORDER BY EHour, EMin, EventNo"));
    EXPECT_EQ(d.Caption(), QStringLiteral("Event List - Tuesday Defaults"));
    d.SetActiveMonth(3);
    d.SetActiveDay(3);
    EXPECT_EQ(d.Caption(), QStringLiteral("Event List - March 3 - (Tuesday Defaults)"));
    d.SetViewWeekday(8);
    EXPECT_EQ(d.GetSQLStringToUse(),
              QStringLiteral("SELECT * FROM EVENTS WHERE (EventNo=1) ORDER BY EHour, EMin, EventNo"));
    // Month 0 removes the date from the caption although the active day is still 3.
    d.SetActiveMonth(0);
    EXPECT_EQ(d.Caption(), QStringLiteral("Event List - Holiday Defaults"));
    d.SetActiveMonth(1);
    d.SetActiveDay(5);
    // Choosing a group replaces the weekday view, so the caption has the date without a defaults
    // part.
    d.SetViewGroup(2);
    EXPECT_EQ(d.Caption(), QStringLiteral("Event List - January 5"));
    // Without a group the caption falls back to the bare title even though 5 January is still the
    // active date.
    d.SetViewGroup(0);
    EXPECT_EQ(d.Caption(), QStringLiteral("Event List"));
}

TEST_F(EventListTest, ColumnsMakeRoomForWhatIsAbsent)
{
    EventListData d;
    d.numGroups = 8;
    EventListColumns c = d.Columns();
    // Four columns stand before the eight groups and three after them: 4 + 8 + 3 = 15.
    EXPECT_EQ(c.count, 15);
    EXPECT_EQ(c.firstGroup, 4);
    EXPECT_EQ(c.widths[2], 3100);
    EXPECT_EQ(c.totalWidth() + 600, 8900);
    d.hasPriority = d.hasRelays = true;
    d.numGroups = 72;
    c = d.Columns();
    EXPECT_EQ(c.priority, 4);
    EXPECT_EQ(c.relay, 5);
    EXPECT_EQ(c.firstGroup, 6);
    // Priority and relay push the first group from 4 to 6, and the message follows the last group:
    // 6 + 72 = 78. The header of group 72 is therefore at 77.
    EXPECT_EQ(c.message, 78);
    EXPECT_EQ(c.headers[4], QStringLiteral("Prty"));
    EXPECT_EQ(c.headers[77], QStringLiteral("72"));
    // The third column gives up 800 of its width, from 3100 to 2300, once the two extra columns
    // are present.
    EXPECT_EQ(c.widths[2], 2300);
}

} // namespace
