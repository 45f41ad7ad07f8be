// The daylight-saving, holiday and day/night settings without windows.
#include "editors/calendar/CalendarFixture.h"

#include "editors/calendar/TimeSettings.h"

using namespace qmb;
using namespace qmb::test;

namespace
{

// Reduces the entries to their captions, so a whole mode list can be compared in one step, order
// included.
QStringList texts(const std::vector<DstEntry>& entries)
{
    QStringList out;
    for (const DstEntry& e : entries)
        out << e.text;
    return out;
}

// The Dst tests work on the MISC and TIMESERVER tables of an opened configuration. MISC holds the
// spring and fall dates, TIMESERVER the DSTCorrect and AutoCorrect flags, and the mode that is
// loaded depends on both.
class Dst : public CalendarFixture
{
  protected:
    void SetUp() override { openConfig(); }
    // Sets all six date fields at once. Arguments left out become 0, so setMisc(255, 1) also
    // clears the hour and the fall date. The UPDATE has no WHERE clause and touches whatever rows
    // MISC has.
    void setMisc(int spMonth, int spDay, int spHour = 0, int fMonth = 0, int fDay = 0, int fHour = 0) const
    {
        exec(
            QStringLiteral("UPDATE MISC SET DSTSPMonth=?, DSTSPDay=?, DSTSPHour=?, DSTFMonth=?, DSTFDay=?, DSTFHour=?"),
            {spMonth, spDay, spHour, fMonth, fDay, fHour});
    }
    // Joins the fields as spring month/day/hour, a space, then fall month/day/hour. For example,
    // 3/10/2 11/3/2 is 10 March at 2 and 3 November at 2.
    QString misc() const
    {
        return ColumnText(db, QStringLiteral("SELECT DSTSPMonth || '/' || DSTSPDay || '/' || DSTSPHour || ' ' || "
                                             "DSTFMonth || '/' || DSTFDay || '/' || DSTFHour FROM MISC"));
    }
    int correct() const { return intValue(QStringLiteral("SELECT DSTCorrect FROM TIMESERVER")); }
    // Element 0 is the spring row and element 1 the fall row. The values stay text, as DstRow
    // holds them, so a test can also pass something that is not a number.
    static std::array<DstRow, 2> rows(const char* sm, const char* sd, const char* sh, const char* fm, const char* fd,
                                      const char* fh)
    {
        return {DstRow{QString::fromLatin1(sm), QString::fromLatin1(sd), QString::fromLatin1(sh)},
                DstRow{QString::fromLatin1(fm), QString::fromLatin1(fd), QString::fromLatin1(fh)}};
    }
};

TEST_F(Dst, ModeListDependsOnTypeFormatAutoCorrectionAndDigitalIn)
{
    const QStringList full{"Disabled", "Enabled Using Manual Dates", "Enabled Using 1987 Based Method",
                           "Enabled Using Internet Time Server", "Enabled Using 2007 Based Method"};
    EXPECT_EQ(texts(DstModeList(4, kVer4_01, true, false, false)), full);
    EXPECT_EQ(texts(DstModeList(4, kVer5_0, true, false, false)), full);
    EXPECT_EQ(texts(DstModeList(4, kVer5_08, false, false, false)),
              (QStringList{"Disabled", "Enabled Using Manual Dates", "Enabled Using 2007 Based Method"}));
    // With auto-correction on, the manual, 1987 and 2007 entries all drop out and only the time
    // server is left beside Disabled. Setting the last flag as well removes that one too.
    EXPECT_EQ(texts(DstModeList(4, kVer5_0, true, true, false)),
              (QStringList{"Disabled", "Enabled Using Internet Time Server"}));
    EXPECT_EQ(texts(DstModeList(4, kVer5_0, true, true, true)), QStringList{"Disabled"});
    EXPECT_EQ(texts(DstModeList(1, kVer4_0, false, false, false)), (QStringList{"Disabled", "Enabled"}));

    // What the loading finds in the configuration: 5.0 is a kind-2 time server.
    setMisc(0, 0);
    // LoadDaylightSaving builds its list from the stored flags, so the same type and format give
    // five entries here and two once AutoCorrect is 1.
    EXPECT_EQ(texts(LoadDaylightSaving(4, kVer5_0).entries), full);
    exec(QStringLiteral("UPDATE TIMESERVER SET AutoCorrect=1"));
    EXPECT_EQ(texts(LoadDaylightSaving(4, kVer5_0).entries),
              (QStringList{"Disabled", "Enabled Using Internet Time Server"}));
    EXPECT_EQ(texts(LoadDaylightSaving(4, kVer5_08).entries).size(), 3); // auto-correction counts only for kind 2
}

TEST_F(Dst, StoredStateMapsToItsMode)
{
    setMisc(0, 0);
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDstDisabled);
    // A spring month of 255 is a marker, not a month. The day then selects the rule: 0 is the 1987
    // method and 1 the 2007 method, while another value such as 7 loads as unknown.
    setMisc(255, 0);
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDst1987);
    setMisc(255, 1);
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDst2007);
    // The 1987 rule where this format does not offer it.
    setMisc(255, 0);
    // The stored state is kept visible instead of being turned into a mode the format does offer:
    // the mode becomes unknown and an extra entry is added at the end of the list to show it.
    DstSettings s = LoadDaylightSaving(4, kVer5_08);
    EXPECT_EQ(s.mode, kDstUnknown);
    EXPECT_EQ(s.entries.back().text, QStringLiteral("Enabled Using Unknown Method"));
    setMisc(255, 7);
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDstUnknown);

    // Each spring field is out of range and is replaced on its own: month 13 and day 40 load as
    // 01, hour 24 as 00. The valid fall date is only padded to two digits, so day 3 becomes 03.
    setMisc(13, 40, 24, 11, 3, 2);
    s = LoadDaylightSaving(4, kVer5_0);
    EXPECT_EQ(s.mode, kDstManual);
    EXPECT_EQ(s.rows[0].month, QStringLiteral("01"));
    EXPECT_EQ(s.rows[0].day, QStringLiteral("01"));
    EXPECT_EQ(s.rows[0].hour, QStringLiteral("00"));
    EXPECT_EQ(s.rows[1].month, QStringLiteral("11"));
    EXPECT_EQ(s.rows[1].day, QStringLiteral("03"));

    // The manual dates are still in MISC, so this shows that DSTCorrect takes precedence over them
    // for 5.0.
    exec(QStringLiteral("UPDATE TIMESERVER SET DSTCorrect=1"));
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDstTimeServer);
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_08).mode, kDstManual); // read only for kind 2
    // DSTCorrect is still 1 here. With BCDDir at 0 on card 1 the time server mode is no longer
    // reported, and the result is disabled, not the manual dates that are still stored.
    exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=0 WHERE CardNo=1"));
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDstDisabled);
    exec(QStringLiteral("UPDATE TIMESERVER SET DSTCorrect=0, AutoCorrect=1"));
    EXPECT_EQ(LoadDaylightSaving(4, kVer5_0).mode, kDstUnknown); // manual dates under auto-correction
}

TEST_F(Dst, EachModeStoresItsFields)
{
    // Starting from 1 makes the first save prove that choosing a rule clears the flag.
    exec(QStringLiteral("UPDATE TIMESERVER SET DSTCorrect=1"));
    // Both rows hold the same date, which a manual save would refuse. The saves below succeed with
    // it because the dates are checked for the manual mode only.
    const auto none = rows("01", "01", "02", "01", "01", "02");
    ASSERT_TRUE(SaveDaylightSaving(kDst2007, none, 2026));
    EXPECT_EQ(misc(), QStringLiteral("255/1/0 0/0/0"));
    EXPECT_EQ(correct(), 0);
    ASSERT_TRUE(SaveDaylightSaving(kDst1987, none, 2026));
    EXPECT_EQ(misc(), QStringLiteral("255/0/0 0/0/0"));
    ASSERT_TRUE(SaveDaylightSaving(kDstTimeServer, none, 2026));
    EXPECT_EQ(misc(), QStringLiteral("0/0/0 0/0/0"));
    EXPECT_EQ(correct(), 1);
    ASSERT_TRUE(SaveDaylightSaving(kDstDisabled, none, 2026));
    EXPECT_EQ(correct(), 0);
    ASSERT_TRUE(SaveDaylightSaving(kDstManual, rows("03", "10", "02", "11", "03", "02"), 2026));
    EXPECT_EQ(misc(), QStringLiteral("3/10/2 11/3/2"));
    // Mode 5 writes nothing at all.
    setMisc(200, 9, 9, 9, 9, 9);
    exec(QStringLiteral("UPDATE TIMESERVER SET DSTCorrect=1"));
    ASSERT_TRUE(SaveDaylightSaving(kDstUnknown, none, 2026));
    EXPECT_EQ(misc(), QStringLiteral("200/9/9 9/9/9"));
    EXPECT_EQ(correct(), 1);
}

TEST_F(Dst, HoursOutsideTwoToTwentyTwoAreNotStored)
{
    // The stored hours 5 and 0 are the fallbacks for the next save. Spring 23 is refused and 5
    // stays. Fall 01 is refused too, but the stored 0 is itself below the range, so 2 is written.
    // The dates are stored in both rows regardless of the hour.
    setMisc(4, 1, 5, 10, 1, 0);
    ASSERT_TRUE(SaveDaylightSaving(kDstManual, rows("04", "02", "23", "10", "02", "01"), 2026));
    EXPECT_EQ(misc(), QStringLiteral("4/2/5 10/2/2"));
    // The bounds themselves are stored, and a box that is no number keeps what is there.
    ASSERT_TRUE(SaveDaylightSaving(kDstManual, rows("04", "02", "22", "10", "02", "2"), 2026));
    EXPECT_EQ(misc(), QStringLiteral("4/2/22 10/2/2"));
    // The spring hour keeps the 22 from the save before, and the fall hour its 2. Unusable hour
    // text does not make the save fail.
    ASSERT_TRUE(SaveDaylightSaving(kDstManual, rows("04", "02", "3'", "10", "02", "x"), 2026));
    EXPECT_EQ(misc(), QStringLiteral("4/2/22 10/2/2"));
}

TEST_F(Dst, ManualDatesAreCheckedInTheGivenYear)
{
    // The second case differs only in its hours, 02 and 03, and still counts as the same date. 29
    // February is refused in 2026 and accepted in 2028, so the result depends on the year passed
    // in. The last case has equal months and is decided by the day, 10 against 9.
    struct Case {
        std::array<DstRow, 2> rows;
        int year;
        DstCheck check;
    } cases[] = {
        {rows("10", "25", "02", "03", "29", "02"), 2026, DstCheck::FallBeforeSpring},
        {rows("04", "01", "02", "04", "01", "03"), 2026, DstCheck::DatesSame},
        {rows("04", "31", "02", "10", "01", "02"), 2026, DstCheck::DatesInvalid},
        {rows("02", "29", "02", "10", "01", "02"), 2026, DstCheck::DatesInvalid},
        {rows("02", "29", "02", "10", "01", "02"), 2028, DstCheck::Ok},
        {rows("04", "10", "02", "04", "09", "02"), 2026, DstCheck::FallBeforeSpring},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDstDates(c.rows, c.year), c.check)
            << c.rows[0].month.toStdString() << c.rows[0].day.toStdString();

    const QString before = misc();
    DstCheck failed = DstCheck::Ok;
    // A refused save reports the reason through the optional last argument and also shows a
    // message. The messages add up in the guard, so each further refusal is found at the next
    // index.
    EXPECT_FALSE(SaveDaylightSaving(kDstManual, cases[0].rows, 2026, &failed));
    EXPECT_EQ(failed, DstCheck::FallBeforeSpring);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Fall date must come after spring date."));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid Data"));
    EXPECT_FALSE(SaveDaylightSaving(kDstManual, cases[1].rows, 2026));
    EXPECT_EQ(guard.messages.asked[1].text, QStringLiteral("DST dates must be different."));
    EXPECT_FALSE(SaveDaylightSaving(kDstManual, cases[3].rows, 2026));
    EXPECT_EQ(guard.messages.asked[2].text, QStringLiteral("DST dates are not valid"));
    EXPECT_EQ(misc(), before);
}

TEST_F(Dst, FailedWriteAnswersFalseAndWritesNothing)
{
    guard.allowErrors();
    // Only TIMESERVER refuses writes, so setMisc below still works. MISC must nevertheless be
    // unchanged after the failed save: the two tables are written together or not at all.
    failWrites("TIMESERVER");
    setMisc(0, 0);
    EXPECT_FALSE(SaveDaylightSaving(kDst2007, rows("01", "01", "02", "01", "01", "02"), 2026));
    EXPECT_EQ(misc(), QStringLiteral("0/0/0 0/0/0"));
}

// Uses no fixture, since the explanation depends only on the mode and the type and needs no
// configuration.
TEST(DstText, ExplanationsCarryTheRevisionNoteOnTypeThree)
{
    EXPECT_TRUE(DstExplanation(kDst2007, 4)
                    .startsWith(QStringLiteral(
                        "Daylight Saving Time Correction is enabled and will be handled by the system CPU using the "
                        "2007 based method.  Under these rules, ")));
    EXPECT_FALSE(DstExplanation(kDst2007, 4).contains(QStringLiteral("CPU Rev.")));
    EXPECT_TRUE(DstExplanation(kDst2007, 3)
                    .endsWith(QStringLiteral("\r\n\r\nPlease note that this option requires CPU Rev. 3.10+")));
    // The required revision differs by mode: 3.06+ for the time server, 3.10+ for the 2007 method.
    // The manual mode has no explanation, so type 3 adds no note to it either.
    EXPECT_TRUE(DstExplanation(kDstTimeServer, 3).endsWith(QStringLiteral("3.06+")));
    EXPECT_TRUE(DstExplanation(kDstManual, 3).isEmpty());
}

// ---- Holidays -------------------------------------------------------------------

class Holidays : public CalendarFixture
{
  protected:
    void SetUp() override { openConfig(kVer4_01); }
    // Rows with month 0 are free slots and are left out, so an empty table gives an empty string.
    // Ordering by HolidayNo shows which slot order a save produced, not the calendar order.
    QString stored() const
    {
        return ColumnText(db, QStringLiteral("SELECT HMonth || '/' || HDay FROM HOLIDAYLIST WHERE HMonth<>0 ORDER BY "
                                             "HolidayNo"));
    }
    static HolidayRow row(bool on, const char* m, const char* d)
    {
        return {on, QString::fromLatin1(m), QString::fromLatin1(d)};
    }
};

TEST_F(Holidays, LoadedSortedWhateverTheirRow)
{
    // In row order the dates would come out as 12/25, 1/1, 7/4. The result must follow the
    // calendar, and the free rows must not appear in it.
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=12, HDay=25 WHERE HolidayNo=3"));
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=1, HDay=1 WHERE HolidayNo=9"));
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=7, HDay=4 WHERE HolidayNo=15"));
    const auto h = LoadHolidays();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].month, 1);
    EXPECT_EQ(h[1].month, 7);
    EXPECT_EQ(h[2].month, 12);
}

TEST_F(Holidays, SaveStoresEachEnabledDateOnce)
{
    // A date from before the save, in a row well past the two that are needed. It must be gone
    // afterwards, since the save replaces the whole list.
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=3, HDay=3 WHERE HolidayNo=10"));
    ASSERT_TRUE(SaveHolidays(
        {row(true, "05", "01"), row(false, "06", "06"), row(true, "05", "01"), row(true, "12", "25")}, 2026));
    EXPECT_EQ(stored(), QStringLiteral("5/1,12/25"));
    // The table keeps its 15 rows however few holidays are stored, because unused rows are blanked
    // and not removed.
    EXPECT_EQ(intValue(QStringLiteral("SELECT count(*) FROM HOLIDAYLIST")), 15);
}

TEST_F(Holidays, TwentyNinthOfFebruaryOnlyInALeapYear)
{
    // One invalid date rejects the whole list, so the valid 1 January is not stored either.
    EXPECT_FALSE(SaveHolidays({row(true, "02", "29"), row(true, "01", "01")}, 2026));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text,
              QStringLiteral("Invalid Holidays have been entered.  Please make sure that all holidays are valid for "
                             "the current year."));
    EXPECT_EQ(stored(), QString());
    ASSERT_TRUE(SaveHolidays({row(true, "02", "29")}, 2028));
    EXPECT_EQ(stored(), QStringLiteral("2/29"));
    // A row that is switched off is not checked, so the same 29 February no longer blocks the save
    // in 2026.
    ASSERT_TRUE(SaveHolidays({row(false, "02", "29"), row(true, "01", "01")}, 2026));
    EXPECT_EQ(stored(), QStringLiteral("1/1"));
}

TEST_F(Holidays, FailedWriteKeepsTheTableAsItWas)
{
    guard.allowErrors();
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=3, HDay=3 WHERE HolidayNo=1"));
    // The trigger fires only for month 9, so 1 May can be written before the failure. ABORT undoes
    // just the failing statement; getting 3/3 back therefore relies on the save running as one
    // transaction.
    exec(QStringLiteral("CREATE TRIGGER fail_late BEFORE UPDATE OF HMonth ON HOLIDAYLIST WHEN NEW.HMonth = 9 "
                        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    EXPECT_FALSE(SaveHolidays({row(true, "05", "01"), row(true, "09", "09")}, 2026));
    EXPECT_EQ(stored(), QStringLiteral("3/3"));
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Data Error"));
}

// ---- Day and night times ----------------------------------------------------------

class DayNight : public CalendarFixture
{
  protected:
    void SetUp() override { openConfig(); }
};

TEST_F(DayNight, LoadsByDayAndDescAndSavesInPlace)
{
    // Day=1 marks the day time and Day=0 the night time. Desc selects the table index: Sun is 0,
    // Sat is 6 and Holiday is 7.
    exec(QStringLiteral("UPDATE DAYNIGHTTIMES SET Hour=6, Minute=30 WHERE Day=1 AND Desc='Holiday'"));
    DayNightTable t = LoadDayNightTimes();
    EXPECT_EQ(t[7].dayHour, QStringLiteral("06"));
    EXPECT_EQ(t[7].dayMinute, QStringLiteral("30"));
    EXPECT_EQ(t[0].nightHour, QStringLiteral("18"));
    t[0].dayHour = QStringLiteral("07");
    t[0].dayMinute = QStringLiteral("45");
    t[6].nightHour = QStringLiteral("22");
    // Records the key, name and kind of each row before saving. Equal text afterwards shows that
    // the rows were updated in place, not deleted and inserted again.
    const QString ids = ColumnText(db, QStringLiteral("SELECT DayNightId || Desc || Day FROM DAYNIGHTTIMES"));
    ASSERT_TRUE(SaveDayNightTimes(t));
    EXPECT_EQ(ColumnText(db, QStringLiteral("SELECT DayNightId || Desc || Day FROM DAYNIGHTTIMES")), ids);
    // The columns hold plain numbers, so the padding used in the table is gone: 07:45 reads 7:45
    // and 18:00 reads 18:0.
    EXPECT_EQ(ColumnText(db, QStringLiteral("SELECT Hour || ':' || Minute FROM DAYNIGHTTIMES WHERE Desc='Sun' ORDER "
                                            "BY DayNightId")),
              QStringLiteral("7:45,18:0"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT Hour FROM DAYNIGHTTIMES WHERE Day=0 AND Desc='Sat'")), 22);
    EXPECT_EQ(intValue(QStringLiteral("SELECT Hour FROM DAYNIGHTTIMES WHERE Day=1 AND Desc='Holiday'")), 6);
}

TEST_F(DayNight, ChecksRunInRowOrderRangeBeforeDifference)
{
    DayNightTable t = LoadDayNightTimes();
    // Row 0 has equal times and row 1 an impossible hour. The check stops at the first bad row, so
    // it answers Same for row 0 and does not reach hour 25 until row 0 is put right.
    t[0].dayHour = t[0].nightHour = QStringLiteral("07");
    t[0].dayMinute = t[0].nightMinute = QStringLiteral("00");
    t[1].dayHour = QStringLiteral("25");
    int row = -1;
    EXPECT_EQ(CheckDayNightTimes(t, row), DayNightCheck::Same);
    EXPECT_EQ(row, 0);
    t[0].dayMinute = QStringLiteral("30"); // 07:30 against 07:00 differs
    EXPECT_EQ(CheckDayNightTimes(t, row), DayNightCheck::OutOfRange);
    EXPECT_EQ(row, 1);
    t[1].dayHour = QStringLiteral("12");
    t[1].nightHour = t[1].dayHour;
    t[1].nightMinute = t[1].dayMinute;
    t[1].dayMinute = QStringLiteral("60"); // range comes first within a row
    EXPECT_EQ(CheckDayNightTimes(t, row), DayNightCheck::OutOfRange);

    const QString before = DumpTable(db, QStringLiteral("DAYNIGHTTIMES"));
    int failed = -1;
    EXPECT_FALSE(SaveDayNightTimes(t, &failed));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Invalid Times exist."));
    // Removes the range error and leaves day and night of row 1 equal, so the second save is
    // refused for the other reason. Neither refusal may alter the table.
    t[1].dayMinute = t[1].nightMinute;
    EXPECT_FALSE(SaveDayNightTimes(t, &failed));
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Day and night times for a day must be different."));
    EXPECT_EQ(DumpTable(db, QStringLiteral("DAYNIGHTTIMES")), before);
}

TEST_F(DayNight, FailedWriteAnswersFalse)
{
    guard.allowErrors();
    failWrites("DAYNIGHTTIMES");
    // The loaded table is passed back without edits, so the false answer does not depend on a
    // changed time.
    EXPECT_FALSE(SaveDayNightTimes(LoadDayNightTimes()));
}

} // namespace
