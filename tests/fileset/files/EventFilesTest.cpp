/*
 * Checks how one schedule's days and events become an event file and come back. The short format
 * has a 9-byte header and 6 bytes per event, the extended one a 17-byte header and 14 bytes per
 * event, and both close with a 255 marker. Tests fill the scratch tables with addEvent or SQL,
 * call the writer or reader directly, and compare bytes or rows. The last test goes through the
 * registered handlers, where the file number selects the schedule and the set and current versions
 * decide whether anything is stored.
 */
#include "NumberedFileKit.h"

#include "core/State.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/EventFiles.h"

using namespace qmb;
using namespace qmb::test::kit;

namespace {

// Takes ints so that values above 127, such as the marker 255, can be listed without a cast; each
// is narrowed to one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The schedule is counted from 0 and stored in EventNo, whereas SCHEDULEDAYS.ScheduleNo counts
// from 1, so schedule 15 here belongs to ScheduleNo 16. Groups 2 to 8 get their own number as
// value, which makes a swapped column visible in the bytes. MsgNum has no place in either format.
void addEvent(int schedule, int hour, int minute, int event, int duration, int groups1, int groups9, int relays)
{
    Sql(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration, EGroups1, EGroups2, EGroups3, "
                       "EGroups4, EGroups5, EGroups6, EGroups7, EGroups8, EGroups9, ERelays, MsgNum) "
                       "VALUES (?, ?, ?, ?, ?, ?, 2, 3, 4, 5, 6, 7, 8, ?, ?, 7)"),
        {schedule, hour, minute, event, duration, groups1, groups9, relays});
}

class EventFileTest : public NumberedFileTest {};

TEST_F(EventFileTest, WritesTheExtendedFormatInTimeOrder)
{
    // Schedule 16 is Sunday's default, schedule 9's bit stands in the holiday field.
    Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET DSun = 32768, DHol = 256, DSat = 1 WHERE ScheduleNo = 16"));
    // Inserted before the 7:15 event on purpose, so that only sorting by time gives the expected
    // order.
    addEvent(15, 8, 30, 5, 300, 0x81, 0x40, 1);
    addEvent(15, 7, 15, 30, 255, 0x01, 0x00, 4);
    addEvent(14, 6, 0, 1, 1, 1, 1, 1); // another schedule

    // Day values take two bytes, high byte first: 32768 becomes 128, 0 and 256 becomes 1, 0. The
    // duration 300 is cut to 254, while 255 passes unchanged.
    const QByteArray expected = bytes({1,                                    // version
                                       1, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, // Hol, Sun..Sat
                                       7, 15, 30, 255, 0x01, 2, 3, 4, 5, 6, 7, 8, 0x00, 4,
                                       8, 30, 5, 254, 0x81, 2, 3, 4, 5, 6, 7, 8, 0x40, 1, //
                                       255});
    for (Single v : {V500(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WriteEventFile(out, 15, 4, v));
        EXPECT_TRUE(SameBytes(expected, out)) << v;
    }
}

TEST_F(EventFileTest, WritesTheShortFormatForTimeGroupSystems)
{
    Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET DMon = 1, DFri = 1 WHERE ScheduleNo = 1"));
    addEvent(0, 12, 5, 7, 300, 0x0F, 0x55, 2);
    // The short record keeps only hour, minute, event, duration, the first group byte and the
    // relays, so the 0x55 given for group 9 does not appear.
    const QByteArray expected = bytes({0, 0, 0, 1, 0, 0, 0, 1, 0, //
                                       12, 5, 7, 254, 0x0F, 2,     //
                                       255});
    QByteArray out;
    EXPECT_TRUE(WriteEventFile(out, 0, 4, V401()));
    EXPECT_TRUE(SameBytes(expected, out));

    // Without voice phrases a long duration becomes 98.
    EXPECT_TRUE(WriteEventFile(out, 0, 1, 1.0f));
    // Byte 12 is the first event's duration: nine header bytes, then hour, minute and event.
    EXPECT_EQ(std::uint8_t(out.at(12)), 98);
}

TEST_F(EventFileTest, AScheduleWithoutEventsIsItsDayValuesAndTheMarker)
{
    QByteArray out;
    // With no events the sizes are 9 + 1 and 17 + 1 bytes. The second call reuses the same buffer,
    // so the writer has to replace its content and not append to it.
    EXPECT_TRUE(WriteEventFile(out, 3, 4, V401()));
    EXPECT_TRUE(SameBytes(bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 255}), out));
    EXPECT_TRUE(WriteEventFile(out, 3, 4, V508()));
    EXPECT_TRUE(SameBytes(bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}), out));
}

TEST_F(EventFileTest, DurationsAreClampedToAByte)
{
    struct Case {
        int duration;
        int type;
        int written;
    };
    // The upper limit depends on the system type: 300 becomes 254 for type 4 and 98 for type 1. A
    // negative duration becomes 0, and 255 is kept for type 4 although larger values drop to 254.
    for (const Case& c : {Case{300, 4, 254}, Case{300, 1, 98}, Case{255, 4, 255}, Case{-5, 4, 0}, Case{0, 1, 0}}) {
        qmb::test::ScratchDatabases fresh;
        addEvent(2, 1, 1, 3, c.duration, 0, 0, 0);
        QByteArray out;
        ASSERT_TRUE(WriteEventFile(out, 2, c.type, c.type == 4 ? V508() : 1.0f));
        // Header length plus 3, as the duration is the fourth byte of a record: 20 in the extended
        // format, 12 in the short one.
        const int at = c.type == 4 ? 17 + 3 : 9 + 3;
        EXPECT_EQ(std::uint8_t(out.at(at)), c.written) << c.duration << " type " << c.type;
    }
}

TEST_F(EventFileTest, ReadsTheExtendedFormatOfASetWithExtendedSchedules)
{
    // The pair 128, 0 must be read as 32768 for DHol and 0, 1 as 1 for DSun. The last column of
    // the event row is MsgNum, which the file does not carry and which therefore ends up 0.
    const QByteArray file = bytes({1, 128, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
                                   23, 59, 143, 200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3,       //
                                   255});
    ASSERT_TRUE(ReadEventFile(file, 15, 4, V508()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DHol, DSun, DMon, DSat FROM SCHEDULEDAYS WHERE ScheduleNo = 16")),
              QStringList{QStringLiteral("32768|1|0|0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM EVENTS")),
              QStringList{QStringLiteral("15|23|59|143|200|1|2|3|4|5|6|7|8|9|3|0")});
    // Loading a schedule must not mark the configuration as changed.
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(EventFileTest, AVersion0FileOrAnOlderSetIsReadInTheShortFormat)
{
    // The leading 0 selects the short format even for a version that can hold extended files. The
    // group byte 0xF0 lands in EGroups1 as 240, and the groups 2 to 9 missing from the record are
    // stored as 0.
    const QByteArray file = bytes({0, 1, 0, 0, 0, 0, 0, 0, 4, 6, 30, 2, 10, 0xF0, 3, 255});
    for (auto [type, version] : {std::pair<int, Single>{4, V508()}, {4, V401()}, {1, 1.0f}}) {
        qmb::test::ScratchDatabases fresh;
        ASSERT_TRUE(ReadEventFile(file, 0, type, version));
        EXPECT_EQ(Rows(QStringLiteral("SELECT DHol, DSat FROM SCHEDULEDAYS WHERE ScheduleNo = 1")),
                  QStringList{QStringLiteral("1|4")});
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM EVENTS")),
                  QStringList{QStringLiteral("0|6|30|2|10|240|0|0|0|0|0|0|0|0|3|0")})
            << type << "@" << version;
    }
    // A version-1 file of a set without extended schedules is short too.
    qmb::test::ScratchDatabases fresh;
    QByteArray v1 = file;
    // Only the version byte changes. Read as extended, the 17-byte header would swallow this
    // 16-byte file and leave no event, so the count of 1 proves the short format was used.
    v1[0] = 1;
    ASSERT_TRUE(ReadEventFile(v1, 0, 4, V401()));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM EVENTS")).toInt(), 1);
}

TEST_F(EventFileTest, TheMarkerOrTheEndOfTheFileEndsTheEvents)
{
    // The 255 stands where the hour of a fourth record would be; the complete record after it must
    // not be stored.
    const QByteArray three = bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, //
                                    1, 0, 1, 1, 1, 1,           //
                                    2, 0, 1, 1, 1, 1,           //
                                    3, 0, 1, 1, 1, 1,           //
                                    255, 4, 0, 1, 1, 1, 1});
    ASSERT_TRUE(ReadEventFile(three, 1, 4, V401()));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM EVENTS WHERE EventNo = 1")).toInt(), 3);

    qmb::test::ScratchDatabases fresh;
    // The cut leaves hour, minute and event of the third record. It is still added, with 0 for the
    // duration that is no longer there.
    const QByteArray noMarker = three.left(9 + 12 + 3); // two records and part of a third
    ASSERT_TRUE(ReadEventFile(noMarker, 1, 4, V401()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT EHour, EMin, EEvent, EDuration FROM EVENTS ORDER BY EHour")),
              (QStringList{QStringLiteral("1|0|1|1"), QStringLiteral("2|0|1|1"), QStringLiteral("3|0|1|0")}));
}

TEST_F(EventFileTest, AFileWrittenAndReadBackIsTheSame)
{
    for (Single v : {V401(), V508()}) {
        qmb::test::ScratchDatabases first;
        // Schedule 10's own bit needs the second byte of the extended format.
        const int bit = v < 5.0f ? 2 : 512;
        // ScheduleNo 10 is schedule 9 in the calls below.
        Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET DTue = ?, DWed = ? WHERE ScheduleNo = 10"), {bit, bit});
        // Hours run from 23 down to 4, the reverse of file order. The longest duration is 19 * 13
        // = 247, below the limit, so clamping cannot alter a value.
        for (int i = 0; i < 20; ++i)
            addEvent(9, 23 - i, (i * 7) % 60, 1 + i, i * 13, i, 255 - i, i % 5);
        QByteArray original;
        ASSERT_TRUE(WriteEventFile(original, 9, 4, v));
        EXPECT_EQ(original.size(), v < 5.0f ? 10 + 6 * 20 : 18 + 14 * 20);

        // The reader starts from a separate database, so the second file can only contain what
        // came out of the first.
        qmb::test::ScratchDatabases second;
        ASSERT_TRUE(ReadEventFile(original, 9, 4, v));
        QByteArray again;
        ASSERT_TRUE(WriteEventFile(again, 9, 4, v));
        // Bytes are compared instead of rows because the short format drops groups 2 to 9, which
        // would make the rows differ.
        EXPECT_TRUE(SameBytes(original, again)) << v;
    }
}

TEST_F(EventFileTest, AFailingEventEndsTheListButTheMarkerIsStillWritten)
{
    guard.allowErrors();
    addEvent(4, 1, 0, 1, 1, 1, 1, 1);
    addEvent(4, 2, 0, 1, 1, 1, 1, 1);
    addEvent(4, 3, 0, 1, 1, 1, 1, 1);
    // 300 does not fit the single byte an event number has in the file.
    Sql(QStringLiteral("UPDATE EVENTS SET EEvent = 300 WHERE EHour = 2"));
    QByteArray out;
    EXPECT_FALSE(WriteEventFile(out, 4, 4, V508()));
    // Header and marker take 18 bytes, which leaves 28 for event data: two records' worth, though
    // three events are stored.
    EXPECT_EQ(out.size(), 18 + 14 * 2);
    EXPECT_EQ(std::uint8_t(out.back()), 255);
    ASSERT_FALSE(guard.errors().empty());
    EXPECT_EQ(guard.errors().front().procedure, QStringLiteral("PutEvents"));

    // Three separate causes of failure: a duration without a value, a day value too large for the
    // single byte of the short format, and a missing day row. 256 would fit the two-byte extended
    // field, so the third argument's V401 matters here.
    for (const char* sql : {"UPDATE EVENTS SET EDuration = NULL", "UPDATE SCHEDULEDAYS SET DFri = 256",
                            "DELETE FROM SCHEDULEDAYS WHERE ScheduleNo = 5"}) {
        qmb::test::ScratchDatabases fresh;
        addEvent(4, 1, 0, 1, 1, 1, 1, 1);
        Sql(QString::fromLatin1(sql));
        EXPECT_FALSE(WriteEventFile(out, 4, 4, V401())) << sql;
    }
}

TEST_F(EventFileTest, OnlyFilesThatBothTypesUseAreRead)
{
    // FindFileHandler is used from here on, so the handlers must be registered first.
    RegisterEventFiles();
    for (int f : {17, 24, 41, 48})
        ASSERT_NE(FindFileHandler(f), nullptr) << f;
    // An extended file with one event at 9:00, reused for each read below so that only the context
    // decides the result.
    const QByteArray file = bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                   1, 1, 1, 255});
    FileReadContext ctx;
    ctx.setSysType = 4;
    ctx.setVersion = V401(); // eight schedules
    ctx.curSysType = 4;
    ctx.curVersion = V508();
    ctx.fileNo = 41;
    // A skipped file still answers true, so the row count is what shows that nothing was stored.
    EXPECT_TRUE(FindFileHandler(41)->read(file, ctx));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM EVENTS")).toInt(), 0);

    ctx.setVersion = V508(); // sixteen schedules, but the current type has eight
    ctx.curVersion = V401();
    EXPECT_TRUE(FindFileHandler(41)->read(file, ctx));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM EVENTS")).toInt(), 0);

    ctx.curVersion = V508();
    EXPECT_TRUE(FindFileHandler(41)->read(file, ctx));
    // File 41 is schedule 8 counted from 0. Both versions now have sixteen schedules, and the two
    // earlier reads left the table empty, so this is the only row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT EventNo, EHour FROM EVENTS")), QStringList{QStringLiteral("8|9")});

    // Files 17 to 24 are read in either direction.
    ctx.fileNo = 17;
    EXPECT_TRUE(FindFileHandler(17)->read(file, ctx));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM EVENTS WHERE EventNo = 0")).toInt(), 1);

    // Nothing is written for schedules 9 to 16 of a time-group system.
    FileWriteContext w;
    w.fileNo = 45;
    w.sysType = 4;
    w.version = V401();
    // Filled beforehand to show that the handler empties the buffer even when it has nothing to
    // write.
    QByteArray out("stale");
    EXPECT_TRUE(FindFileHandler(45)->write(out, w));
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
