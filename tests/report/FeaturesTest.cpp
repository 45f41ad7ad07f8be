// The system-feature sections and the message-sign sections, as stored rows
// turned into lines.
#include "ReportFixture.h"

#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// Turns stored rows into the text of single report sections and compares it line by line. The enum
// values index FeatureWriters(), so their order has to match that list; the size check in the
// first test notices a changed count but not a swapped pair. feature() runs one writer, lines()
// splits its output, and most tests store rows, pick a system type and version with useType() and
// compare. Later tests run PrintFeatures and PrintOstrel as a whole, to check how the sections
// share pages and when they are left out.
enum Feature {
    InitTime,
    Modules,
    InputFuncs,
    ForceGroup,
    ModemPort,
    InitTones,
    TimeServer,
    DaySave,
    Holidays,
    ScheduleDates,
    Relays,
    Emergency,
    Tones,
    SMDR,
    QueueTime,
    Admin,
    DayNight,
    TimeClock,
    SystemFeatures,
    SystemInfo,
    VoiceVolumes
};

class FeaturesTest : public ReportTest
{
  protected:
    // The writer runs alone, so the text holds just the headers and form feeds that this section
    // writes itself.
    QString feature(Feature f) { return write(FeatureWriters()[std::size_t(f)]); }
    // The text ends with a line break, so the last element is empty and a closing form feed stands
    // at size() - 2. A page header takes up three lines, which puts the title of a section that
    // has one at index 3.
    QStringList lines(Feature f) { return feature(f).split(S("\r\n")); }
};

// The ending of sections that do not close the page: an empty line, a line of 14 blanks and
// another empty line, with no form feed.
const QString kClosing = S("\r\n") + QString(14, QLatin1Char(' ')) + S("\r\n\r\n");

TEST_F(FeaturesTest, RelayModesAndTheirLines)
{
    ASSERT_EQ(FeatureWriters().size(), 21u);
    // State 8 is expected to print as mode 0, manual control, as is state 3 on the next relay.
    run(S("UPDATE RELAYS SET State=8 WHERE RelayNo=1"));
    run(S("UPDATE RELAYS SET State=3, RelayName='Bell' WHERE RelayNo=2"));
    // 64799 seconds are 17 * 3600 + 59 * 60 + 59, printed as 17:59:59. SchedDays 129 is 128 + 1,
    // the highest and the lowest bit, and marks the two ends of the day list, Hol and Sat.
    run(S("UPDATE RELAYS SET State=1, RelayName='Bell', SchedOnTimeHr=6, SchedOnTimeMin=30, OnSeconds=59, "
          "OffSeconds=64799, SchedDays=129 WHERE RelayNo=3"));
    // The expected schedule 11 comes from SchedDays: 4 is bit 2 of the second group of eight, and
    // 8 + 2 + 1 = 11. On relay 5, GroupVal 3 has two bits set and no schedule line is printed.
    run(S("UPDATE RELAYS SET State=2, GroupVal=0, SchedDays=4 WHERE RelayNo=4"));
    run(S("UPDATE RELAYS SET State=2, GroupVal=3, SchedDays=0 WHERE RelayNo=5"));
    run(S("UPDATE RELAYS SET State=12 WHERE RelayNo=6"));
    run(S("UPDATE RELAYS SET State=11 WHERE RelayNo=7"));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. A day mask of 0 still prints the Days
    // line, with eight dashes.
    run(S("UPDATE RELAYS SET State=1, OnSeconds=3600, OffSeconds=3725, SchedDays=0 WHERE RelayNo=8"));
    run(S("INSERT INTO FOLLOWGROUPS (RelayNo, ByteNum, ByteVal) VALUES (6, 1, 7), (6, 2, 99)"));
    const QStringList out = lines(Relays);
    const QString text = out.join(S("\n"));
    EXPECT_EQ(out[3], S("Relay Status"));
    EXPECT_TRUE(text.contains(S("Relay 1  : 0 - Manual Control\n\nRelay 2")));
    EXPECT_TRUE(text.contains(S("Relay 2  : 0 - Manual Control : Bell\n\nRelay 3"))); // no time groups at 5.08
    EXPECT_TRUE(text.contains(S("Relay 3  : 1 - Cycling : Bell\n\n"
                                "           Time On      : 06:30:00\n"
                                "           Time Off     : 00:00:00\n"
                                "           Duration On  : 00:00:59\n"
                                "           Duration Off : 17:59:59\n"
                                "           Days         : Hol - - - - - - Sat\n\n")));
    EXPECT_TRUE(text.contains(S("Relay 4  : 2 - Follow Time Schedule\n\n           Time Schedule : 11\n\nRelay 5")));
    EXPECT_TRUE(text.contains(S("Relay 5  : 2 - Follow Time Schedule\n\nRelay 6")));
    EXPECT_TRUE(text.contains(S("Relay 7  : 11 - Card Fault Detection\n\nRelay 8")));
    EXPECT_TRUE(text.contains(S("Duration On  : 01:00:00\n           Duration Off : 01:02:05\n"
                                "           Days         : - - - - - - - -\n")));
    // The follow table: All Call, then groups 1 to 72.
    const qsizetype head = out.indexOf(Cols({{12, S("Group")}, {23, S("Event")}, {31, S("Normal")}, {40, S("Emerg")}}));
    // The checks below index from this row, so the test stops here if the heading is missing. The
    // rule follows at head + 1, All Call at head + 3 and group n at head + 3 + n.
    ASSERT_GT(head, 0);
    EXPECT_EQ(out[head + 1], Cols({{12, Rep("-", 33)}}));
    // ByteVal 7 has the lowest bit set as well, but the Event column of All Call is expected to
    // stay a dash.
    EXPECT_EQ(out[head + 3], Cols({{12, S("All Call")}, {25, S("-")}, {33, S("X")}, {41, S("X")}}));
    // Byte 2 holds two groups, four bits each. 99 is 6 * 16 + 3: the low half 3 gives group 1
    // Event and Normal, the high half 6 gives group 2 Normal and Emerg.
    EXPECT_EQ(out[head + 4], Cols({{12, S("1")}, {25, S("X")}, {33, S("X")}, {41, S("-")}}));
    EXPECT_EQ(out[head + 5], Cols({{12, S("2")}, {25, S("-")}, {33, S("X")}, {41, S("X")}}));
    // Groups with no stored byte print dashes in all three columns, so the table has its full
    // length whatever is stored.
    EXPECT_EQ(out[head + 3 + 72], Cols({{12, S("72")}, {25, S("-")}, {33, S("-")}, {41, S("-")}}));
    EXPECT_EQ(out[head + 3 + 73], S(""));
    EXPECT_EQ(out[head + 3 + 74], S("Relay 7  : 11 - Card Fault Detection"));
    EXPECT_EQ(out[out.size() - 2], S("\f"));

    useType(1, 0.0f); // not enhanced: card fault detection becomes manual control
    EXPECT_TRUE(feature(Relays).contains(S("Relay 7  : 0 - Manual Control\r\n")));
}

TEST_F(FeaturesTest, HolidaysAndDateGroups)
{
    // Day numbers count through a leap year, which makes 60 Feb 29 (31 + 29). Seven dates fill a
    // line, so the eighth wraps, and 400 lies beyond the year and is left out.
    for (int d : {1, 2, 3, 4, 5, 6, 7, 60, 400})
        run(S("INSERT OR REPLACE INTO SCHEDULEDATES (DateNum, GroupNum, IsHoliday) VALUES (?, 0, 1)"), {d});
    EXPECT_EQ(feature(Holidays), S("Holidays\r\n--------\r\n\r\nJan 01   Jan 02   Jan 03   Jan 04   Jan 05   Jan 06   "
                                   "Jan 07   \r\nFeb 29   \r\n\f\r\n"));
    // Dates 8 and 16 share group 5 although group 3 has date 9 between them. Group 500 gets no
    // schedule row and is not expected in the output.
    run(S("INSERT OR REPLACE INTO SCHEDULEDATES (DateNum, GroupNum, IsHoliday) VALUES (8, 5, 0), (16, 5, 0), "
          "(9, 3, 0), (20, 500, 0)"));
    // Each bit is one schedule, Byte1 for 1 to 8 and Byte2 for 9 to 16. Group 3 has 5 = bits 0 and
    // 2, schedules 01 and 03, and 128 = bit 7, schedule 16.
    run(S("INSERT INTO SCHEDULEGROUPS (GroupNum, Byte1, Byte2) VALUES (5, 255, 0), (3, 5, 128)"));
    const QString rule = Rep("-", 60);
    const QString out = feature(ScheduleDates);
    // Group 5 first, at its earliest date, with both of its dates; then group 3.
    EXPECT_TRUE(SameText(
        header() +
            Lines({S("Schedule Date Groups and Assignments"), Rep("-", 36), S(""), rule, S("Jan 08   Jan 16   "), S(""),
                   S("Schedules : 01 02 03 04 05 06 07 08 ") + Rep("-- ", 8), rule, S(""), S(""), S(""), rule,
                   S("Jan 09   "), S(""), S("Schedules : 01 -- 03 ") + Rep("-- ", 12) + S("16 "), rule, S("\f")}) +
            header(),
        out));
    // Group 5 must not be printed a second time when its later date, Jan 16, is reached.
    EXPECT_EQ(out.count(S("Jan 08")), 1);

    useType(4, kVer4_01);
    run(S("UPDATE HOLIDAYLIST SET HMonth=12, HDay=25 WHERE HolidayNo=1"));
    run(S("UPDATE HOLIDAYLIST SET HMonth=1, HDay=1 WHERE HolidayNo=2"));
    const QStringList list = lines(Holidays);
    EXPECT_EQ(list.mid(0, 6), QStringList({S("Assign Holidays"), S(""), S("Holiday   Date"), Rep("-", 14),
                                           S("  1      01/01"), S("  2      12/25")}));
    // Unused entries keep their line, with blanks around the slash. Holiday n stands at index 3 +
    // n, so the fifteenth is at 18.
    EXPECT_EQ(list[6], S("  3        /  "));
    EXPECT_EQ(list[18], S("  15       /  "));
    EXPECT_EQ(list[19], S("\f"));
    EXPECT_EQ(feature(ScheduleDates), QString()); // no date groups without extended schedules
}

TEST_F(FeaturesTest, TimeServerDaylightSavingAndTimeClock)
{
    run(S("UPDATE TIMESERVER SET AutoCorrect=0, AutoHour=6, ServerIP1='10.1.2.3', ServerIP2='0.0.0.0', "
          "ServerPort1=123, ServerPort2=NULL, OffsetHour=251, OffsetMin=128, DSTCorrect=1"));
    // 5.08: network time, no ports.
    EXPECT_EQ(feature(TimeServer),
              Lines({S("Internet Time Server"), S(""), S("Automatic Time Updates      : Disabled"),
                     S("Auto Update Time            : "), S("Primary Server IP Address   : 10.1.2.3"),
                     S("Alternate Server IP Address : "), S("Hours Offset From UTC       : -5"),
                     S("Additional Minutes Offset   : -128")}) +
                  kClosing);
    useType(4, kVer4_01); // a port per server; a Null port drops its line
    run(S("UPDATE TIMESERVER SET AutoCorrect=1, AutoHour=6, AutoMin=5, OffsetHour=5, OffsetMin=0"));
    guard.allowErrors();
    const QStringList ts = lines(TimeServer);
    EXPECT_EQ(ts[2], S("Automatic Time Updates      : Enabled"));
    EXPECT_EQ(ts[3], S("Auto Update Time            : 06:05"));
    EXPECT_EQ(ts[5], S("Primary Server Port         : 123"));
    EXPECT_EQ(ts[6], S("Alternate Server IP Address : "));
    // Hours directly follow the alternate address, which shows that the Null port took its whole
    // line away. A positive offset gets a plus sign, zero gets none.
    EXPECT_EQ(ts[7], S("Hours Offset From UTC       : +5"));
    EXPECT_EQ(ts[8], S("Additional Minutes Offset   : 0"));

    struct Dst {
        Single version;
        int serverFlag, month, rule;
        const char* state;
    };
    // The server flag counts at 4.01 but not at 5.08, where month 0 means disabled. Month 255
    // means automatic, and the rule then picks the method: rule 0 is the 1987 method at 4.01 but
    // unknown at 5.08.
    const Dst cases[] = {
        {kVer4_01, 1, 3, 0, "Automatic DST Correction: Enabled Using Internet Time Server"},
        {kVer5_08, 1, 0, 0, "Automatic DST Correction: Disabled"},
        {kVer5_08, 0, 255, 1, "Automatic DST Correction: Enabled Using 2007 Based Method"},
        {kVer5_08, 0, 255, 0, "Automatic DST Correction: Enabled Using Unknown Method"},
        {kVer4_01, 0, 255, 0, "Automatic DST Correction: Enabled Using 1987 Based Method"},
    };
    for (const Dst& d : cases) {
        useType(4, d.version);
        run(S("UPDATE TIMESERVER SET DSTCorrect=?, AutoCorrect=0"), {d.serverFlag});
        run(S("UPDATE DEFAUX SET BCDDir=1")); // no module clock port set as an input
        // DSTSPDay holds the rule number when the month is 255, and a day of the month when real
        // dates are stored, as in the season table below.
        run(S("UPDATE MISC SET DSTSPMonth=?, DSTSPDay=?"), {d.month, d.rule});
        EXPECT_EQ(feature(DaySave), Lines({S("Daylight Saving Time"), S(""), S(d.state)}) + kClosing) << d.state;
    }
    // Values one past the end wrap around: month 13 prints as 01 and hour 24 as 00. Day 0 is
    // printed as it is.
    run(S("UPDATE MISC SET DSTSPMonth=3, DSTSPDay=0, DSTSPHour=2, DSTFMonth=13, DSTFDay=7, DSTFHour=24"));
    EXPECT_EQ(feature(DaySave), Lines({S("Daylight Saving Time"), S(""), S("Season  Date   Hour"), Rep("-", 19),
                                       S("Spring  03/00  02"), S("Fall    01/07  00")}) +
                                    kClosing);

    EXPECT_EQ(feature(TimeClock), S("\f\r\n")); // type 4: no dial-up time clock
    useType(1, 0.0f);
    // Format packs three values: 197 = 128 + 64 + 5, where the two high bits give daylight saving
    // and the minus sign, and 5 is the offset. DayMask runs backwards, so bit 0 is the last place,
    // day 8.
    run(S("UPDATE TIMECLOCKDIALING SET TrunkAccess='9', Number='00000000000', TimeHr=3, TimeMin=7, Attempts=2, "
          "Format=197, DayMask=1"));
    EXPECT_EQ(feature(TimeClock),
              Lines({S("Time Clock Synchronization"), S(""), S("Trunk Access Code   : 9"),
                     S("Number to be Dialed : 0-000-000-0000"), S("Time to Dial        : 03:07"),
                     S("Number of Attempts  : 2"), S("Use DST             : Yes"), S("Offset from UTC     : -5"),
                     S("Days to Call        : - - - - - - - 8"), S("\f")}));
    // An empty number prints three dashes. Format 7 has neither high bit, so the offset is a plain
    // 7, without the plus sign the time server section uses. 254 sets every bit but the lowest,
    // leaving out day 8.
    run(S("UPDATE TIMECLOCKDIALING SET Number='', Format=7, DayMask=254"));
    const QStringList tc = lines(TimeClock);
    EXPECT_EQ(tc[3], S("Number to be Dialed : ---"));
    EXPECT_EQ(tc[6], S("Use DST             : No"));
    EXPECT_EQ(tc[7], S("Offset from UTC     : 7"));
    EXPECT_EQ(tc[8], S("Days to Call        : 1 2 3 4 5 6 7 -"));
}

TEST_F(FeaturesTest, AdminTableInBothLayouts)
{
    // Read two bits at a time from the low end, 228 gives 0, 1, 2, 3, so the second admin gets the
    // hunt group 1 expected below.
    run(S("UPDATE FILETYPE SET Byte1=228 WHERE FileNo=3"));
    // 5 is bits 0 and 2, the open loop flag of the first and third admin; only the second layout
    // shows it, as Y, N, Y.
    run(S("UPDATE FILETYPE SET Byte2=5 WHERE FileNo=2"));
    // Picks the second admin by position, so the test needs no knowledge of the ids. cf_index
    // counts from 0 and prints as 3 under Sec Admin; aa_va 2 gives auto answer Y and voice
    // announce N.
    run(S("UPDATE ADMIN SET archno='1002', cf_index=2, Priority=1, aa_va=2, CallerID='Office', VoiceChipPhrase=30 "
          "WHERE AdminID=(SELECT AdminID FROM ADMIN ORDER BY AdminID LIMIT 1 OFFSET 1)"));
    run(S("UPDATE ADMIN SET Priority=NULL, aa_va=0, archno=NULL WHERE AdminID=(SELECT AdminID FROM ADMIN ORDER BY "
          "AdminID LIMIT 1 OFFSET 2)"));
    guard.allowErrors(); // the Null access level is reported
    const QStringList out = lines(Admin);
    EXPECT_EQ(out[3], S("Administrative Station Programming"));
    EXPECT_EQ(
        out[5],
        Cols({{5, S("Arch")}, {13, S("Sec")}, {19, S("Access")}, {28, S("Auto")}, {36, S("Voice")}, {45, S("Hunt")}}));
    EXPECT_EQ(out[6], Cols({{4, S("Number")},
                            {12, S("Admin")},
                            {19, S("Level")},
                            {27, S("Answer")},
                            {35, S("Announce")},
                            {45, S("Group")},
                            {55, S("Caller ID")},
                            {69, S("Phrase")}}));
    EXPECT_EQ(out[7], Cols({{4, Rep("-", 71)}}));
    EXPECT_EQ(out[9], Cols({{1, S("2")},
                            {5, S("1002")},
                            {14, S("3")},
                            {21, S("1")},
                            {29, S("Y")},
                            {38, S("N")},
                            {47, S("1")},
                            {52, S("Office")},
                            {71, S("30")}}));
    // A Null access level drops the auto answer too; a Null code reads "Null".
    EXPECT_TRUE(out[10].startsWith(S("3   Null")));
    // Cols() counts columns from 1 and mid() from 0, so this range covers columns 21 to 37, access
    // level and auto answer. Column 38, voice announce, is still filled.
    EXPECT_EQ(out[10].mid(20, 17).trimmed(), QString());
    EXPECT_EQ(out[10].mid(37, 1), S("Y"));
    EXPECT_EQ(out[12], S(""));
    EXPECT_EQ(out[14], S(""));

    useType(1, 0.0f); // the other layout: open loop and hunt group
    const QStringList old = lines(Admin);
    EXPECT_EQ(old[5], Cols({{5, S("Arch")},
                            {13, S("Sec")},
                            {19, S("Access")},
                            {28, S("Auto")},
                            {36, S("Voice")},
                            {45, S("Open Loop")},
                            {57, S("Hunt")}}));
    EXPECT_EQ(old[7], Cols({{4, Rep("-", 58)}}));
    EXPECT_EQ(old[8].mid(48, 1), S("Y"));
    EXPECT_EQ(old[9].mid(48, 1), S("N"));
    EXPECT_EQ(old[10].mid(48, 1), S("Y"));
}

TEST_F(FeaturesTest, ShortFeatureSections)
{
    // Admin and audio group are stored from 0 and print one higher, 2 and 5. The page timeout is
    // in seconds: 5430 is 1 hour, 30 minutes and 30 seconds, shown as 01:30 without the rest.
    run(S("UPDATE MISC SET EmerAdmin=1, EmerXFer2Paging=255, EmerXferPG=4, EmerXFer2PageTimeOut=5430, "
          "EmerTimeOut=30, PrivacyTone=1, ConfTone=0, PreAnnounceTone=NULL, OneWayPhrase=24, HandsfreePhrase=0, "
          "SpeakerVolume=200, PhoneVolume=7"));
    run(S("INSERT INTO VOICECHIP (PhraseID, PhraseDesc) VALUES (24, 'Fire'), (25, NULL), (26, 'x')"));
    // A phrase is listed only when it has both a VOICECHIP row and an offset, so 26 and 27 drop
    // out. Offsets are signed bytes: 250 prints as -6 and 127 as +127.
    run(S("INSERT INTO VOICEVOLUMES (PhraseID, Offset) VALUES (24, 250), (25, 127), (27, 3)"));
    run(S("UPDATE SMDR SET TTL=NULL, SendPriUDP=1, PriUDPAddress='0.0.0.0', SendSecUDP=NULL, SecUDPAddress=NULL"));
    // Times are in tenths of a second, so 5 prints as 0.5 and 125 as 12.5. An off time of 255
    // prints dashes, and tone type 255 in the next row reads as disabled.
    run(S("UPDATE PROGRAMTONERATES SET Type=3, OnTime=5, OffTime=255 WHERE ProgramToneRatesId=1"));
    run(S("UPDATE PROGRAMTONERATES SET Type=255, OnTime=125, OffTime=20 WHERE ProgramToneRatesId=2"));
    run(S("UPDATE PROGRAMTONERATES SET Type=11, OnTime=0 WHERE ProgramToneRatesId=3"));
    // Byte1 selects the tone, Byte2 0 stands for All Call, and Byte3 13 = 8 + 5 prints as priority
    // 5.
    run(S("UPDATE INPUTS SET Type=48, Byte1=5, Byte2=0, Byte3=13 WHERE InputNo=1"));
    run(S("UPDATE SCHEDULEDAYS SET DMon=1, DTue=1, DWed=1, DThu=1, DFri=1 WHERE ScheduleNo=2"));
    run(S("UPDATE DAYNIGHTTIMES SET Hour=7, Minute=30 WHERE Day=1 AND Desc='Sun'"));
    // Day 1 is the row of day times and Day 0 the row of night times, so this removes Monday's
    // night time.
    run(S("DELETE FROM DAYNIGHTTIMES WHERE Day=0 AND Desc='Mon'"));
    guard.allowErrors(); // a Null time to live and a missing day/night row are reported

    // The section ends with blank lines and no form feed, because the tone, SMDR and queue
    // sections follow on the same page. The queue section closes it.
    EXPECT_EQ(feature(Emergency),
              Lines({S("Emergency Programming"), S(""), S("Emergency Secondary Admin : 2"),
                     S("Transfer to Overhead Page : Y"), S("Audio Group               : 5"),
                     S("Overhead Page Timeout     : Y"), S("Timeout Value             : 01:30"), S(""), S("")}));
    EXPECT_EQ(feature(QueueTime), Lines({S("Queue Timeout"), S(""), S("Timeout Value : 30"), S("\f")}));
    EXPECT_EQ(feature(SystemInfo), S("\f\r\n"));
    const QStringList tones = lines(InitTones);
    EXPECT_EQ(tones[5], Cols({{1, S("Tone Name")}, {15, S("Tone Number")}, {36, S("Time On")}, {45, S("Time Off")}}));
    EXPECT_EQ(tones[7], Cols({{1, S("Tornado")}, {13, ctx.toneNames[3].mid(1)}, {37, S(" 0.5")}, {47, S("----")}}));
    EXPECT_EQ(tones[8], Cols({{1, S("Fire")}, {13, S("0 - Disabled")}, {37, S("12.5")}, {47, S(" 2.0")}}));
    EXPECT_EQ(tones[9].mid(12, 24).trimmed(), ctx.toneNames[11]);
    ctx.locale = QLocale(QLocale::German); // the locale's own separator, without a second fraction
    EXPECT_EQ(lines(InitTones)[7].mid(36), S(" 0,5      ----"));
    EXPECT_EQ(lines(InitTones)[8].mid(36), S("12,5       2,0"));
    // Set back so that the sections below are not written with German number formats.
    ctx.locale = QLocale::c();
    EXPECT_EQ(feature(Tones),
              Lines({S("Tone Programming"), S(""), S("Privacy Tone      : Y"), S("Confirmation Tone : N"),
                     S("Pre-Announce Tone : N"), S("    One-Way       : Phrase 24 - Fire"),
                     S("    Handsfree     : Dual Chime"), S(""), S("")}));
    const QString smdr = feature(SMDR);
    EXPECT_TRUE(smdr.startsWith(S("SMDR Options\r\n\r\nPrimary UDP SMDR      : Enabled\r\nPrimary UDP Address   : \r\n"
                                  "\r\nSecondary UDP SMDR    : Disabled\r\nSecondary UDP Address : Null\r\n")))
        << Visible(smdr);
    EXPECT_FALSE(smdr.contains(S("Print SMDR Options"))); // type 4 has module slots
    EXPECT_EQ(
        feature(VoiceVolumes),
        Lines({S("Phrase Volumes"), Rep("-", 14), S(""), S("Phrases To Speakers : 200"), S("Phrases To Phones   : 7"),
               S(""), S(""), Cols({{1, S("Phrase")}, {27, S("Offset")}}), Rep("-", 32),
               Cols({{1, S("024 - Fire")}, {27, S("-6")}}), Cols({{1, S("025 - ")}, {27, S("+127")}}), S("\f")}));
    // Takes the first seven lines only, up to the empty one after the priority of input 1; the
    // other inputs are not compared.
    EXPECT_EQ(feature(InputFuncs).section(S("\r\n"), 0, 6),
              S("Initialize Input Functions\r\n\r\nInput 1 : ") + ctx.inputNames[48] + S("\r\n          Action   : ") +
                  ctx.toneNames[5] +
                  S("\r\n          Group    : All Call\r\n          Priority : 5 - Emergency / Override Priority\r\n"));
    EXPECT_TRUE(feature(InitTime).contains(
        S("\r\n   2             - M T W T F - - \r\n   3             - - - - - - - - \r\n")));
    const QStringList dn = lines(DayNight);
    EXPECT_EQ(dn[2], Cols({{8, S("Sunday")},
                           {16, S("Monday")},
                           {24, S("Tuesday")},
                           {33, S("Wednesday")},
                           {44, S("Thursday")},
                           {54, S("Friday")},
                           {62, S("Saturday")},
                           {72, S("Holiday")}}));
    EXPECT_EQ(dn[3], Cols({{8, Rep("-", 71)}}));
    EXPECT_EQ(dn[4], Cols({{1, S("Day")},
                           {8, S("07:30")},
                           {16, S("07:00")},
                           {24, S("07:00")},
                           {33, S("07:00")},
                           {44, S("07:00")},
                           {54, S("07:00")},
                           {62, S("07:00")},
                           {72, S("07:00")}}));
    EXPECT_EQ(dn[5].mid(15, 5), S("18:00")); // Monday's missing night time repeats Sunday's
    const QStringList sf = lines(SystemFeatures);
    // Skips the three header lines. No form feed ends this section; the one that SystemInfo writes
    // on this type closes the page.
    EXPECT_EQ(sf.mid(3), QStringList({S("System Features"),
                                      S(""),
                                      S(""),
                                      S("Admin Hookswitch : Enabled"),
                                      S(""),
                                      S(""),
                                      S("Voice Announce"),
                                      S(""),
                                      S("Initial Delay    : 1 sec"),
                                      S("Interdigit Delay : 80 ms"),
                                      S(""),
                                      S(""),
                                      S("Aux Sources Available"),
                                      S(""),
                                      S("1 : Y"),
                                      S("2 : N"),
                                      S("3 : N"),
                                      S(""),
                                      S(""),
                                      S("")}));
}

TEST_F(FeaturesTest, ModulesAndSmdrPrintOptions)
{
    // Slots 21 and 22 are the module slots here, reported as modules 1 and 2 and matched by CardNo
    // 1 and 2 in DEFAUX.
    fit(21, S("C"));
    fit(22, S("D"));
    // Baud is an index, 0 for 300 and 3 for 2400, as the next row shows. Direction, type and clock
    // columns are filled for the clock module only; the other one prints dashes there whatever its
    // row holds.
    run(S("UPDATE DEFAUX SET Baud=0, PortType=1, BCDDir=1, BCDType=2, AClockType=3, BClockType=12 WHERE CardNo=1"));
    run(S("UPDATE DEFAUX SET Baud=3, PortType=242 WHERE CardNo=2"));
    run(S("UPDATE FILETYPE SET Byte4=9 WHERE FileNo=1"));
    const QStringList out = lines(Modules);
    EXPECT_EQ(out[5], Cols({{1, S("Module Type")},
                            {15, S("Baud Rate")},
                            {31, S("Serial Port")},
                            {55, S("Dir")},
                            {60, S("Type")},
                            {67, S("Clock Type")}}));
    EXPECT_EQ(out[6], Rep("-", 76) + S(" "));
    EXPECT_EQ(out[7], Cols({{1, S("   1 ")},
                            {8, S("Clock")},
                            {17, S(" 300")},
                            {27, S("Print SMDR information")},
                            {55, S("OUT")},
                            {61, S("2")},
                            {69, S("03")},
                            {73, S("12")}}));
    EXPECT_EQ(out[8], Cols({{1, S("   2 ")},
                            {8, S("ROM")},
                            {17, S("2400")},
                            {27, S("Remote Display All Admins")},
                            {55, S("---")},
                            {61, S("-")},
                            {69, S("--")},
                            {73, S("--")}}));
    // On a type with module slots these options belong to this section, and the SMDR section
    // leaves them out.
    EXPECT_EQ(out.mid(9, 14),
              QStringList({S(""), S(""), S(""), S("Print SMDR Options"), S(""),
                           Cols({{1, S("Print Normal Calls")}, {25, S(": Y")}}),
                           Cols({{1, S("Print System Messages")}, {25, S(": Y")}}),
                           Cols({{1, S("Print Emergency Calls")}, {25, S(": N")}}),
                           Cols({{1, S("Print Security Calls")}, {25, S(": N")}}),
                           Cols({{1, S("Print Hardware Messages")}, {25, S(": N")}}), S(""), S(""), S(""), S("")}));
    EXPECT_EQ(feature(ModemPort), Lines({S("Modem Port"), S(""), S("Baud Rate :  9600 "), S("\f")}));
    useType(5, kVer5_08); // no module slots: header only; network only: no modem port
    EXPECT_EQ(feature(Modules), header());
    EXPECT_EQ(feature(ModemPort), S("\f\r\n"));
}

TEST_F(FeaturesTest, PageCompositionOfTheFeatureSections)
{
    // Gives the date group section an entry to print, so that its page takes part in the
    // composition.
    run(S("INSERT INTO SCHEDULEDATES (DateNum, GroupNum, IsHoliday) VALUES (5, 1, 0)"));
    run(S("INSERT INTO VOICECHIP (PhraseID, PhraseDesc) VALUES (24, 'Fire')"));
    sel.system.checked = true;
    const QString out = write(PrintFeatures);
    // Pages as the sections' headers and section ends give them; the relay page starts with two headers.
    QStringList starts;
    // Splitting after each form feed leaves an empty last piece when the report ends with one;
    // that is the "0:" at the end of the expected list.
    for (const QString& page : out.split(S("\f\r\n"))) {
        QString p = page;
        int headers = 0;
        // Counts and strips the headers at the top of a page, so that each entry reads as the
        // header count, a colon and the first line of real text.
        while (p.startsWith(header())) {
            p.remove(0, header().size());
            ++headers;
        }
        starts << QString::number(headers) + QLatin1Char(':') + p.section(S("\r\n"), 0, 0);
    }
    // The relay page has two headers because the date group section writes one after its last form
    // feed and the relay section begins with its own. Emergency and Phrase Volumes start pages
    // without any, since neither section writes a header.
    EXPECT_EQ(starts,
              QStringList({S("1:Initialize Time Schedules"), S("1:Initialize CPU Modules"), S("1:Initialize Tones"),
                           S("1:Schedule Date Groups and Assignments"), S("2:Relay Status"),
                           S("0:Emergency Programming"), S("1:Administrative Station Programming"),
                           S("1:System Features"), S("0:Phrase Volumes"), S("0:")}));
    sel.system.checked = false;
    EXPECT_EQ(write(PrintFeatures), QString());
}

TEST_F(FeaturesTest, MessageSignSectionsWithTheOptionOn)
{
    // ToneNum counts from 0, so the message goes to the second tone, Fire Alarm.
    run(S("UPDATE TONEMESSAGES SET MsgNum=7 WHERE ToneNum=1"));
    // Message 43 has no text and is expected to be missing from the list.
    run(S("INSERT INTO TEXTMESSAGES (MsgNum, MsgText) VALUES (7, 'Leave now'), (42, 'All clear'), (43, NULL)"));
    // With the option off the section writes nothing at all, not even a header.
    EXPECT_EQ(write(PrintOstrel), QString());
    sel.ostrel = {S("Ostrel"), true, true, true};
    EXPECT_EQ(write(PrintOstrel), header() + Lines({S("Ostrel Server IP Address:  0.0.0.0"),
                                                    S(""),
                                                    S(""),
                                                    S("Ostrel Tone Messages"),
                                                    S(""),
                                                    Cols({{1, S("Tone")}, {24, S("Msg")}}),
                                                    Rep("-", 26),
                                                    Cols({{1, S("Tornado")}, {24, S("0")}}),
                                                    Cols({{1, S("Fire Alarm")}, {24, S("7")}}),
                                                    Cols({{1, S("Emergency Time Tone")}, {24, S("0")}}),
                                                    Cols({{1, S("All Clear Tone")}, {24, S("0")}}),
                                                    Cols({{1, S("Stop Emergency Tones")}, {24, S("0")}}),
                                                    S(""),
                                                    S(""),
                                                    S("Ostrel Messages"),
                                                    S(""),
                                                    Cols({{1, S("Number")}, {10, S("Message")}}),
                                                    Rep("-", 39),
                                                    Cols({{3, S("7")}, {10, S("Leave now")}}),
                                                    Cols({{3, S("42")}, {10, S("All clear")}}),
                                                    S("\f")}));
    // Without messages the heading of the message list goes too, and the form feed follows the
    // tone table after two blank lines.
    run(S("DELETE FROM TEXTMESSAGES"));
    EXPECT_TRUE(write(PrintOstrel).endsWith(S("Stop Emergency Tones   0\r\n\r\n\r\n\f\r\n")));
}

} // namespace
} // namespace qmb::test
