// The event record, the schedule record, the grid's texts and copying events.
#include "ScheduleFixture.h"

#include "editors/schedules/CopyEvents.h"
#include "editors/schedules/EventText.h"

#include <numeric>

using namespace qmb;
using namespace qmb::test;

TEST(EventRecordRules, GroupBitsTimeTextAndLimits)
{
    // Marks count groups from 1, bytes from 0. Groups 1 and 8 are bits 0 and 7 of byte 0 (1 + 128
    // = 129), group 9 is bit 0 of byte 1, and group 72 is bit 7 of byte 8 (128).
    GroupMarks marks;
    marks[1] = marks[8] = marks[9] = marks[72] = QStringLiteral("X");
    const auto bytes = GroupBytesFromMarks(marks, 72);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 9>{129, 1, 0, 0, 0, 0, 0, 0, 128}));
    // With 8 groups the marks of 9 and 72 are ignored, so the bytes after the first stay zero.
    EXPECT_EQ(GroupBytesFromMarks(marks, 8), (std::array<std::uint8_t, 9>{129, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(MarksFromGroupBytes(bytes, 72), marks);
    EXPECT_EQ(TimeText(0, 0), QStringLiteral("00:00"));
    EXPECT_EQ(TimeText(23, 59), QStringLiteral("23:59"));
    int h = 0, m = 0;
    EXPECT_TRUE(ParseTimeText(QStringLiteral("07:05"), h, m));
    // Hour and minute are checked in one number: 7 * 100 + 5 = 705.
    EXPECT_EQ(h * 100 + m, 705);
    EXPECT_FALSE(ParseTimeText(QStringLiteral("7:5"), h, m));
    EXPECT_EQ(GetEventLimits(4, kVer4_01).total, 1024);
    EXPECT_EQ(GetEventLimits(4, kVer4_01).perSchedule, 255);
    EXPECT_EQ(GetEventLimits(1, kVer4_01).total, 256);
    EXPECT_EQ(GetEventLimits(1, kVer4_01).perSchedule, 211);
    // The number at the front is read past leading spaces and halves go to the even neighbour, so
    // 2.5 gives 2 and 3.5 gives 4. Text without a number gives 0 rather than an error.
    EXPECT_EQ(LeadingValue(QStringLiteral("  12 sec")), 12);
    EXPECT_EQ(LeadingValue(QStringLiteral("2.5")), 2);
    EXPECT_EQ(LeadingValue(QStringLiteral("3.5x")), 4);
    EXPECT_EQ(LeadingValue(QStringLiteral("sec")), 0);
}

TEST(EventRecordRules, AddLimitsAndCaptions)
{
    const EventLimits enhanced{1024, 255};
    // The system's total is checked before the schedule's own count, and the text quotes the
    // limits passed in. An empty text means that one more event may be added.
    EXPECT_EQ(CheckAddLimits(1024, 3, enhanced).title, QStringLiteral("Schedules Full"));
    EXPECT_EQ(CheckAddLimits(1024, 3, enhanced).text,
              QStringLiteral("A max of 1024 total events are allowed in the system."));
    EXPECT_EQ(CheckAddLimits(300, 255, enhanced).text,
              QStringLiteral("A max of 255 events are allowed in each individual schedule."));
    // 200 events are below the total of 256, so here the schedule's 211 is what refuses.
    EXPECT_EQ(CheckAddLimits(200, 211, EventLimits{256, 211}).title, QStringLiteral("Schedule Full"));
    EXPECT_TRUE(CheckAddLimits(1023, 254, enhanced).text.isEmpty());
    EXPECT_FALSE(ComputeEventButtons(300, 255, enhanced).addEnabled);
    EXPECT_FALSE(ComputeEventButtons(1024, 2, enhanced).addEnabled);
    EXPECT_TRUE(ComputeEventButtons(1023, 254, enhanced).addEnabled);
    // Copy depends on the total, since there is nothing to copy from when no schedule has an
    // event.
    EXPECT_FALSE(ComputeEventButtons(0, 0, enhanced).copyEnabled);
    EXPECT_EQ(ComputeEventButtons(0, 0, enhanced).caption, QStringLiteral("Events - ( 0 Events Present )"));
    EXPECT_EQ(ComputeEventButtons(1, 1, enhanced).caption, QStringLiteral("Events - ( 1 Event Present )"));
    // The caption counts the shown schedule (second argument), not the total: 9 in the system and
    // 7 here reads 7.
    EXPECT_EQ(ComputeEventButtons(9, 7, enhanced).caption, QStringLiteral("Events - ( 7 Events Present )"));
}

class ScheduleStoreTest : public ScheduleFixture
{
  protected:
    void SetUp() override { openConfig(kVer5_08); }
};

// Events are keyed by schedule and minute, so a write onto a used minute replaces the row. The
// schedule number is 0-based here and in EventNo.
TEST_F(ScheduleStoreTest, OneEventPerMinuteAndMovesInOneTransaction)
{
    addEvent(0, ev(8, 0, 2, 5));
    addEvent(0, ev(8, 0, 5, 9)); // replaces the 08:00 event
    addEvent(0, ev(9, 0, 6, 10));
    EXPECT_EQ(events(0), 2);
    EXPECT_EQ(col(QStringLiteral("SELECT EEvent FROM EVENTS WHERE EventNo=0 AND EHour=8")), "5");
    // 08:00 moved onto the used 09:00: one event fewer, 09:00 with the edited values.
    MoveEvent(0, 8, 0, ev(9, 0, 7, 1));
    EXPECT_EQ(events(0), 1);
    EXPECT_EQ(col(QStringLiteral("SELECT EEvent FROM EVENTS WHERE EventNo=0")), "7");
    // A move whose write fails leaves the old event.
    addEvent(0, ev(10, 0, 2, 5));
    // The trigger makes inserts fail but lets deletes through. MoveEvent must therefore take back
    // any removal of 10:00 when the write of 11:00 throws, and the deletes below still work.
    failWrites("EVENTS");
    EXPECT_THROW(MoveEvent(0, 10, 0, ev(11, 0)), DbError);
    EXPECT_EQ(col(QStringLiteral("SELECT EHour FROM EVENTS WHERE EventNo=0 ORDER BY EHour")), "9,10");
    // The result is the number of rows removed, so a minute without an event gives 0 and no error.
    EXPECT_EQ(DeleteEventAt(0, 9, 0), 1);
    EXPECT_EQ(DeleteEventAt(0, 9, 0), 0);
}

TEST_F(ScheduleStoreTest, NameAndWeekdayBoxes)
{
    ScheduleCaps caps = CurrentScheduleCaps();
    // Index 0 is Sunday and index 7 is Holiday.
    std::array<bool, kScheduleDays> days{true, false, false, false, false, false, false, true};
    // The stored name is returned: outer spaces go and inner runs shrink to one. Schedule index 2
    // is the row with ScheduleNo 3, because SCHEDULEDAYS counts from 1.
    EXPECT_EQ(StoreScheduleMain(2, QStringLiteral("  Day   Shift "), days, caps), QStringLiteral("Day Shift"));
    EXPECT_EQ(col(QStringLiteral("SELECT SchedName||DSun||DHol FROM SCHEDULEDAYS WHERE ScheduleNo=3")),
              "Day Shift00"); // extended schedules: weekdays belong to the calendar
    EXPECT_EQ(ScheduleTabCaption(2, QStringLiteral("Day Shift"), true), QStringLiteral("3 - Day Shift"));
    EXPECT_EQ(ScheduleTabCaption(2, QString(), true), QStringLiteral("Schedule 3"));
    // A name of nothing but spaces is stored as NULL, not as empty text.
    StoreScheduleMain(2, QStringLiteral("   "), days, caps);
    EXPECT_EQ(col(QStringLiteral("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo=3")), "<null>");

    caps = CapsFor(4, kVer4_01, false);
    StoreScheduleMain(2, QStringLiteral("Bells"), days, caps);
    // A ticked weekday holds the schedule's own bit, not 1. Index 2 gives 1 << 2 = 4 for Sunday
    // and Holiday, and the unticked Monday gives 0.
    EXPECT_EQ(col(QStringLiteral("SELECT DSun||','||DMon||','||DHol FROM SCHEDULEDAYS WHERE ScheduleNo=3")), "4,0,4");
    EXPECT_EQ(col(QStringLiteral("SELECT DSun FROM SCHEDULEDAYS WHERE ScheduleNo<>3")),
              "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // Schedule 16's bit reaches 32768.
    StoreScheduleMain(15, QString(), days, CapsFor(4, kVer4_01, false));
    // 1 << 15 does not fit a signed 16-bit integer, so the value must be carried in a wider or
    // unsigned type.
    EXPECT_EQ(col(QStringLiteral("SELECT DSun FROM SCHEDULEDAYS WHERE ScheduleNo=16")), "32768");
    // 77 is 64 + 8 + 4 + 1, so it holds schedule 3's bit among others. The day must load as ticked
    // although the value is not exactly 4.
    db.exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DTue=77 WHERE ScheduleNo=3"));
    const ScheduleMain main = LoadScheduleMain(2, caps);
    EXPECT_TRUE(main.days[2]);
    EXPECT_EQ(main.name, QStringLiteral("Bells"));
    // With the type 1 capabilities the name loads empty, even though "Bells" is in the row.
    EXPECT_FALSE(LoadScheduleMain(2, CapsFor(1, kVer4_01, false)).name.size());
}

// The tests below take their capabilities from CapsFor instead of an open configuration, so one
// test can compare several formats.
class EventGridTexts : public NewConfigFixture
{
};

TEST_F(EventGridTexts, CellsAndDurations)
{
    const ScheduleCaps caps = CapsFor(4, kVer5_08, false);
    // The relay texts below hold only where relay events are supported, so the test stops here
    // otherwise.
    ASSERT_TRUE(caps.relayEvents);
    PhraseCatalog phrases{};
    phrases[30].PhraseDesc = QStringLiteral("Fire Drill");
    phrases[30].PhraseDur = 12;
    std::array<QString, 13> tones{};
    tones[2] = QStringLiteral("02 - 512 Hz");

    // The relays field has two uses: for a relay action it is the 0-based relay number, for the
    // others its low bits are the priority. The two group bytes mark groups 1 and 9.
    const auto row = [&](int code, int dur, int relays) {
        EventRecord r;
        r.hour = 7;
        r.minute = 5;
        r.event = code;
        r.duration = dur;
        r.relays = relays;
        r.groups[0] = 1;
        r.groups[1] = 1;
        return BuildGridRow(GridValuesFromRecord(r, caps), caps, phrases, tones);
    };
    // Relay actions start at 128 for card 1, so 130 is card 3. Relay number 1 shows as 2, and the
    // priority cell stays empty.
    GridRowTexts t = row(130, 255, 1);
    EXPECT_EQ(t.action, QStringLiteral("130 - Card 3 Relay"));
    EXPECT_EQ(t.relay, QStringLiteral("2"));
    EXPECT_EQ(t.priority, QString());
    EXPECT_EQ(t.duration, QStringLiteral("On"));
    EXPECT_EQ(row(130, 0, 1).duration, QStringLiteral("Off"));
    // The same 255 that reads "On" for a relay reads "Continuous" for a tone.
    t = row(2, 255, 0);
    EXPECT_EQ(t.time, QStringLiteral("07:05"));
    EXPECT_EQ(t.action, QStringLiteral("02 - 512 Hz"));
    EXPECT_EQ(t.duration, QStringLiteral("Continuous"));
    EXPECT_EQ(t.priority, QStringLiteral("4")); // 0 shows as 4
    EXPECT_TRUE(t.groups[0] && t.groups[8] && !t.groups[1]);
    // 0x0A is binary 1010. Its three low bits are 010, which gives 2, and the bit worth 8 is
    // ignored.
    EXPECT_EQ(row(2, 5, 0x0A).priority, QStringLiteral("2")); // only the three low bits
    EXPECT_EQ(row(2, 5, 0).duration, QStringLiteral("5 sec"));
    // Code 13 lies past the last tone name (index 12), so the number shows with an empty name
    // instead of reading beyond the array.
    EXPECT_EQ(row(13, 5, 0).action, QStringLiteral("13 - "));
    EXPECT_EQ(row(0, 5, 0).action, QString());
    // A phrase's duration comes from the catalogue (12), not from the stored 99.
    t = row(30, 99, 1);
    EXPECT_EQ(t.action, QStringLiteral("30 - Fire Drill"));
    EXPECT_EQ(t.duration, QStringLiteral("12 sec"));

    const ScheduleCaps noRelays = CapsFor(1, kVer4_01, false);
    // Without relay support 130 is not treated as a relay action, so 255 reads as it does for a
    // tone.
    EXPECT_EQ(GetDurationStrFromVal(130, 255, noRelays, phrases), QStringLiteral("Continuous"));
    EXPECT_EQ(GetDurationValFromStr(2, QStringLiteral("Off"), caps), 0);
    EXPECT_EQ(GetDurationValFromStr(2, QStringLiteral("On"), caps), 255);
    EXPECT_EQ(GetDurationValFromStr(2, QStringLiteral("Continuous"), caps), 255);
    EXPECT_EQ(GetDurationValFromStr(2, QStringLiteral("17 sec"), caps), 17);
    // A phrase gives 0 whatever its text says, since its length belongs to the catalogue.
    EXPECT_EQ(GetDurationValFromStr(30, QStringLiteral("12 sec"), caps), 0);
}

TEST_F(EventGridTexts, Columns)
{
    for (const ScheduleCaps& caps : {CapsFor(4, kVer5_08, false), CapsFor(4, kVer4_01, false),
                                     CapsFor(1, kVer4_01, false), CapsFor(4, kVer5_08, true)}) {
        const GridColumns c = BuildGridColumns(caps);
        // The six columns beside the groups are time, action, duration, priority, relay and
        // message.
        EXPECT_EQ(c.count, caps.numGroups + 6);
        const int fixed = c.widths[0] + c.widths[1] + c.widths[2] + c.widths[std::size_t(c.priority)] +
                          c.widths[std::size_t(c.relay)] + c.widths[std::size_t(c.message)];
        // The widths of those six add up to the same 4900 in each of these formats, so room taken
        // from one column must go to another.
        EXPECT_EQ(fixed, 4900);
        EXPECT_EQ(c.lastGroup - c.firstGroup + 1, caps.numGroups);
        EXPECT_EQ(c.headers[c.firstGroup], QStringLiteral("1"));
    }
    const GridColumns plain = BuildGridColumns(CapsFor(1, kVer4_01, false));
    EXPECT_EQ(plain.widths[1], 3100);
    EXPECT_EQ(plain.firstGroup, 3);
    const GridColumns full = BuildGridColumns(CapsFor(4, kVer5_08, false));
    EXPECT_EQ(full.priority, 3);
    EXPECT_EQ(full.relay, 4);
    EXPECT_EQ(full.firstGroup, 5);
    // With 72 groups there are 78 columns: the groups fill 5 to 76 and the message column is 77.
    EXPECT_EQ(full.message, full.count - 1);
    EXPECT_EQ(full.headers[3], QStringLiteral("Prty"));
}

class CopyEventsTest : public ScheduleFixture
{
  protected:
    void SetUp() override { openConfig(kVer5_08); }
};

TEST_F(CopyEventsTest, ChecksInTheirOrder)
{
    // The last two arguments, 12 and 0, are the time of the source's last event. An accepted
    // request comes back as an empty text.
    const auto check = [](int src, int tgt, const char* sh, const char* sm, const char* eh, const char* em) {
        const auto r = CheckCopyRequest(src, tgt, QString::fromLatin1(sh), QString::fromLatin1(sm),
                                        QString::fromLatin1(eh), QString::fromLatin1(em), 12, 0);
        return r ? r->text : QString();
    };
    // Several inputs below are wrong in more than one way, so the text shows which check comes
    // first. Here the hour "x" is bad too, but the missing source schedule is reported.
    EXPECT_EQ(check(-1, 1, "x", "00", "00", "00"), QStringLiteral("A valid schedule to copy from must be selected"));
    EXPECT_EQ(check(0, 0, "24", "00", "99", "00"), QStringLiteral("Start Time is invalid"));
    EXPECT_EQ(check(0, 0, "08", "00", "", "00"), QStringLiteral("Stop Time is invalid"));
    // The times are also reversed here, yet the same-schedule check wins.
    EXPECT_EQ(check(0, 0, "22", "00", "02", "00"), QStringLiteral("Cannot copy events to the same schedule."));
    EXPECT_EQ(check(0, 1, "22", "00", "02", "00"), QStringLiteral("Start Time must come before Stop Time."));
    EXPECT_EQ(check(0, 1, "12", "01", "13", "00"),
              QStringLiteral("Invalid start time.  No events exist after this time."));
    // A start equal to the last event and a stop equal to the start are both accepted, which makes
    // a window of one minute.
    EXPECT_EQ(check(0, 1, "12", "00", "12", "00"), QString());
    EXPECT_EQ(CheckCopyRequest(0, 0, QStringLiteral("08"), QStringLiteral("00"), QStringLiteral("09"),
                               QStringLiteral("00"), 12, 0)
                  ->focus,
              CopyFocus::To);
}

TEST_F(CopyEventsTest, CopiesTheWindowAndReplacesAtFullTargets)
{
    // Both ends of the window 08:00 to 12:00 belong to it, so 07:59 and 12:01 are the nearest
    // events left out.
    addEvent(0, ev(7, 59, 2));
    addEvent(0, ev(8, 0, 5));
    addEvent(0, ev(12, 0, 6));
    addEvent(0, ev(12, 1, 7, 1));
    addEvent(1, ev(8, 0, 2, 9));
    addEvent(1, ev(13, 0, 2, 9));
    // In the target 08:00 is replaced, 12:00 is added, and 13:00, outside the window, keeps its
    // event.
    EXPECT_EQ(CopyEvents(0, 1, 8, 0, 12, 0, {1024, 255}), kCopyComplete);
    EXPECT_EQ(col(QStringLiteral("SELECT (EHour*100+EMin)||':'||EEvent FROM EVENTS WHERE EventNo=1 ORDER BY EHour, "
                                 "EMin")),
              "800:5,1200:6,1300:2");
    EXPECT_EQ(events(0), 4);

    // A full target still takes replacements; new minutes are refused.
    fill(2, 255, 600);
    addEvent(0, ev(10, 0, 9, 2)); // 10:00 is in schedule 2 already
    // 07:59 and 08:00 are new minutes and are refused, while 10:00, 12:00 and 12:01 are replaced.
    // A refused minute must not end the copy.
    EXPECT_EQ(CopyEvents(0, 2, 7, 0, 12, 1, {1024, 255}), kCopyScheduleFull);
    EXPECT_EQ(col(QStringLiteral("SELECT EEvent FROM EVENTS WHERE EventNo=2 AND EHour=10 AND EMin=0")), "9");
    EXPECT_EQ(events(2), 255);
    // Both limits reached: the system's is reported.
    EXPECT_EQ(CopyEvents(0, 2, 7, 0, 12, 1, {events(0) + events(1) + events(2), 255}), kCopySystemFull);

    const EventLimits limits{1024, 255};
    // The report takes 0-based schedules and names them from 1.
    EXPECT_EQ(CopyResultReport(kCopyComplete, 0, 1, limits).text,
              QStringLiteral("All selected events were successfully copied from Schedule 1 to Schedule 2."));
    EXPECT_EQ(CopyResultReport(kCopySystemFull, 0, 1, limits).text,
              QStringLiteral("Copy Incomplete.  Max of 1024 events allowed in system"));
    EXPECT_EQ(CopyResultReport(kCopyScheduleFull, 0, 1, limits).text,
              QStringLiteral("Copy Incomplete.  Max of 255 events allowed in each schedule"));
    EXPECT_EQ(CopyResultReport(kCopyScheduleFull, 0, 1, limits).title, QStringLiteral("Incomplete Copy"));
}
