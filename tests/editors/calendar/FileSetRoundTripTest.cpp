// Day and night times, the daylight-saving method, the holidays and the
// schedule calendar edited on a new configuration travel with the file set:
// saved, closed, opened again as File > Open does, the same values come back
// and the opened configuration counts as unchanged.
#include "editors/calendar/CalendarFixture.h"

#include "core/Capabilities.h"
#include "core/Utility.h"
#include "editors/calendar/ScheduleCalendar.h"
#include "editors/calendar/TimeSettings.h"
#include "support/FileSetRoundTrip.h"

namespace qmb::test
{
namespace
{

// A fixed year keeps the stored dates and the calendar layout independent of the day the tests
// run.
constexpr int kYear = 2026;

// Runs the calendar editors' load and save functions around a save, close and reopen of the file
// set. Each test is repeated for the tool versions listed at the end, and what the version
// supports decides which parts are exercised.
class CalendarFileSet : public FileSetRoundTrip<CalendarFixture>
{
  protected:
    static ScheduleCalendar calendar()
    {
        // The injected date lies inside the 2026 calendar, so loading never consults the real
        // clock.
        ScheduleCalendar c([] { return QDate(kYear, 1, 10); });
        c.Load(Ctx().config.CurSystemType, Ctx().config.CurFileVersion);
        return c;
    }
    static void click(ScheduleCalendar& c, int month, int day)
    {
        // Days is indexed by date number, and a Month of 0 marks a date without a cell in the
        // grids. A failed assertion here leaves just this helper; the calling test continues.
        const CalendarDay& d = c.Days[size_t(GetDateNum(std::int16_t(month), std::int16_t(day)))];
        ASSERT_NE(d.Month, 0) << month << "/" << day << " has no cell";
        c.GridMouseDown(d.GridIndex, d.GridRow, d.GridCol);
    }
};

TEST_P(CalendarFileSet, TimesHolidaysAndTheCalendarComeBackFromTheSet)
{
    const Single version = GetParam();
    newThroughCardSlots(letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {5, "M"}, {21, "D"}, {22, "D"}}), version);
    // The two formats keep holidays differently: with extended schedules they are marks in the
    // calendar, without them a separate list. Each half of the test runs for one of them.
    const bool calendarFormat = SysHasExtScheds(4, version);

    DayNightTable times = LoadDayNightTimes();
    // Two rows far apart are changed and the others keep their loaded values, so the comparison at
    // the end also notices a row that was shifted or overwritten.
    times[1] = {QStringLiteral("07"), QStringLiteral("15"), QStringLiteral("19"), QStringLiteral("45")};
    times[7] = {QStringLiteral("09"), QStringLiteral("00"), QStringLiteral("17"), QStringLiteral("30")};
    ASSERT_TRUE(SaveDayNightTimes(times));

    const std::array<DstRow, 2> dates{{{QStringLiteral("03"), QStringLiteral("08"), QStringLiteral("02")},
                                       {QStringLiteral("11"), QStringLiteral("01"), QStringLiteral("03")}}};
    ASSERT_TRUE(SaveDaylightSaving(kDstManual, dates, kYear));

    std::vector<HolidayDate> holidays;
    if (!calendarFormat) {
        // The older format keeps fifteen yearly holidays, stored in any order.
        ASSERT_TRUE(SaveHolidays({{true, QStringLiteral("12"), QStringLiteral("25")},
                                  {false, QStringLiteral("05"), QStringLiteral("05")},
                                  {true, QStringLiteral("07"), QStringLiteral("04")},
                                  {true, QStringLiteral("01"), QStringLiteral("01")}},
                                 kYear));
        holidays = LoadHolidays();
        // Four rows go in and three come out: the row with its flag off, 05/05, is not kept.
        ASSERT_EQ(holidays.size(), 3u);
    }

    // Stays empty for the older format, which makes the calendar comparison after the reopening
    // drop out.
    std::optional<ScheduleCalendar> edited;
    if (calendarFormat) {
        ScheduleCalendar c = calendar();
        c.StartMonthChanged(3);
        c.StartYearChanged(kYear);
        // A group of two March dates running schedules 2 and 10.
        click(c, 3, 10);
        // The date clicked before the mode change is the anchor. The next click joins it with 12
        // March in a new group, and group 1 is the first free number.
        c.OptionSelected(kModeGroups);
        click(c, 3, 12);
        ASSERT_EQ(c.CurGroup, 1);
        EXPECT_TRUE(c.ItemCheck(2, true));
        EXPECT_TRUE(c.ItemCheck(10, true));
        // A holiday, and the holidays' and Tuesdays' default schedules.
        c.OptionSelected(kModeHoliday);
        click(c, 7, 4);
        EXPECT_TRUE(c.ItemCheck(16, true));
        // Buttons count from Sunday as 1, so 3 is Tuesday; 8 stands for the holidays.
        c.DayBarClick(3);
        EXPECT_TRUE(c.ItemCheck(5, true));
        // A fresh load replaces the edited object, so the reference holds what was stored and not
        // what was merely in memory.
        edited = calendar();
        ASSERT_EQ(edited->Days[size_t(GetDateNum(3, 12))].GroupNum, 1);
        ASSERT_TRUE(edited->Days[size_t(GetDateNum(7, 4))].IsHoliday);
    }

    // A fatal failure inside the helper would otherwise return to this point, and the checks below
    // would read data that never went through the files.
    ASSERT_NO_FATAL_FAILURE(saveCloseReopen());

    const DayNightTable timesBack = LoadDayNightTimes();
    for (int r = 0; r < kDayNightRows; ++r) {
        EXPECT_EQ(timesBack[size_t(r)].dayHour, times[size_t(r)].dayHour) << r;
        EXPECT_EQ(timesBack[size_t(r)].dayMinute, times[size_t(r)].dayMinute) << r;
        EXPECT_EQ(timesBack[size_t(r)].nightHour, times[size_t(r)].nightHour) << r;
        EXPECT_EQ(timesBack[size_t(r)].nightMinute, times[size_t(r)].nightMinute) << r;
    }
    const DstSettings dst = LoadDaylightSaving(4, version);
    EXPECT_EQ(dst.mode, kDstManual);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(dst.rows[size_t(r)].month, dates[size_t(r)].month) << r;
        EXPECT_EQ(dst.rows[size_t(r)].day, dates[size_t(r)].day) << r;
        EXPECT_EQ(dst.rows[size_t(r)].hour, dates[size_t(r)].hour) << r;
    }
    const std::vector<HolidayDate> holidaysBack = LoadHolidays();
    // For the calendar format both lists must be empty. The size is asserted first because the
    // loop indexes the loaded list by the length of the saved one.
    ASSERT_EQ(holidaysBack.size(), holidays.size());
    for (size_t i = 0; i < holidays.size(); ++i) {
        EXPECT_EQ(holidaysBack[i].month, holidays[i].month) << i;
        EXPECT_EQ(holidaysBack[i].day, holidays[i].day) << i;
    }

    if (edited) {
        const ScheduleCalendar back = calendar();
        EXPECT_EQ(back.StartMonth, 3);
        EXPECT_EQ(back.StartYear, kYear);
        // Date numbers and group numbers both run from 1 to 366, so one loop covers Days and
        // DateGroups. The range includes 60, 29 February, which has no cell in this calendar.
        for (int n = 1; n <= 366; ++n) {
            EXPECT_EQ(back.Days[size_t(n)].GroupNum, edited->Days[size_t(n)].GroupNum) << n;
            EXPECT_EQ(back.Days[size_t(n)].IsHoliday, edited->Days[size_t(n)].IsHoliday) << n;
            EXPECT_EQ(back.DateGroups[size_t(n)].Byte1, edited->DateGroups[size_t(n)].Byte1) << n;
            EXPECT_EQ(back.DateGroups[size_t(n)].Byte2, edited->DateGroups[size_t(n)].Byte2) << n;
        }
        EXPECT_EQ(back.WeekdayDefaults, edited->WeekdayDefaults);
        // Byte1 holds schedules 1 to 8 and Byte2 schedules 9 to 16, lowest bit first. Schedule 2
        // is bit 1 of Byte1 and schedule 10 is bit 1 of Byte2, so both bytes are 2.
        EXPECT_EQ(back.DateGroups[1].Byte1, 2);
        EXPECT_EQ(back.DateGroups[1].Byte2, 2);
        // The first index is the schedule, the second the button: schedule 16 for holidays,
        // schedule 5 for Tuesdays.
        EXPECT_TRUE(back.WeekdayDefaults[16][8]);
        EXPECT_TRUE(back.WeekdayDefaults[5][3]);
    }
    expectNoQuestionsAndClose();
}

TEST_P(CalendarFileSet, EveryOfferedDaylightSavingMethodComesBackFromTheSet)
{
    const Single version = GetParam();
    newThroughCardSlots(letters({{1, "A"}, {2, "N"}}), version);
    // The list of methods is taken from the loaded settings for this version, so a method added
    // there is tested without a change here.
    const std::vector<DstEntry> offered = LoadDaylightSaving(4, version).entries;
    ASSERT_GE(offered.size(), 3u);
    const std::array<DstRow, 2> dates{{{QStringLiteral("04"), QStringLiteral("02"), QStringLiteral("05")},
                                       {QStringLiteral("10"), QStringLiteral("29"), QStringLiteral("22")}}};
    // One configuration is saved and reopened again and again, so each method also has to replace
    // the one stored before it.
    for (const DstEntry& entry : offered) {
        SCOPED_TRACE(entry.text.toStdString());
        ASSERT_TRUE(SaveDaylightSaving(entry.mode, dates, kYear));
        ASSERT_NO_FATAL_FAILURE(saveCloseReopen());
        const DstSettings back = LoadDaylightSaving(4, version);
        EXPECT_EQ(back.mode, entry.mode);
        // The entered dates are compared for the manual method alone; for the others just the
        // method itself has to survive.
        if (entry.mode == kDstManual)
            for (int r = 0; r < 2; ++r) {
                EXPECT_EQ(back.rows[size_t(r)].month, dates[size_t(r)].month) << r;
                EXPECT_EQ(back.rows[size_t(r)].day, dates[size_t(r)].day) << r;
                EXPECT_EQ(back.rows[size_t(r)].hour, dates[size_t(r)].hour) << r;
            }
    }
    expectNoQuestionsAndClose();
}

INSTANTIATE_TEST_SUITE_P(ToolFormats, CalendarFileSet, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

} // namespace
} // namespace qmb::test
