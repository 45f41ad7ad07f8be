// The schedule archive: the codec against golden bytes, and the loader's
// rules against a working database.
#include "ScheduleFixture.h"

#include "core/Cp1252.h"
#include <QFile>
#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;

namespace
{

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Pads a name with spaces to the 15 bytes it takes in the file; the text must be no longer than
// that.
QByteArray names(const char* text)
{
    QByteArray n(text);
    n.append(QByteArray(15 - n.size(), ' '));
    return n;
}

/// An archive of the given version and records, with an end byte and a name.
QByteArray archive(int version, const std::vector<EventRecord>& recs, const QString& name = QString(),
                   std::array<bool, 8> days = {})
{
    // Encodes for type 4 and 5.08 whatever the record version is, so a test can hand the loader a
    // file that does not match the open configuration.
    ArchiveContent c;
    c.version = version;
    c.days = days;
    c.records = recs;
    c.name = name;
    return EncodeScheduleArchive(c, 4, kVer5_08);
}

} // namespace

// Pins the layout byte by byte: version, eight day flags with Holiday first, the records, an end
// byte 0xff and a 15-byte name. Without records that is 1 + 8 + 1 + 15 = 25 bytes. A version 1
// record takes 7 bytes: hour, minute, event, duration, one group byte, relays and message number.
// A version 2 record takes 15, as it carries nine group bytes.
TEST(ArchiveCodec, GoldenBytes)
{
    ArchiveContent c;
    c.version = 1;
    c.days = {true, true, false, false, false, false, false, false}; // Holiday, Sunday
    c.name = QStringLiteral("Bells");
    const QByteArray empty = EncodeScheduleArchive(c, 4, kVer4_01);
    EXPECT_EQ(empty.size(), 25);
    EXPECT_EQ(empty, hex("01"
                         "0101000000000000"
                         "ff") +
                         names("Bells"));

    EventRecord late;
    late.hour = 9;
    late.minute = 0;
    late.event = 2;
    late.duration = 3;
    late.relays = 4;
    EventRecord early;
    early.hour = 7;
    early.minute = 5;
    early.event = 5;
    early.duration = 300; // fitted into a byte: 254 on a voice system
    // Version 1 has room for the first group byte, 0x81, so the 0x80 in the ninth appears in the
    // version 2 bytes alone.
    early.groups = {0x81, 0, 0, 0, 0, 0, 0, 0, 0x80};
    early.relays = 2;
    early.msgNum = 3;
    // The later event comes first here, but the expected bytes start with 07:05: the encoder sorts
    // by time.
    c.records = {late, early};
    c.name.clear();
    EXPECT_EQ(EncodeScheduleArchive(c, 4, kVer4_01), hex("01"
                                                         "0101000000000000"
                                                         "070505fe810203"
                                                         "0900020300"
                                                         "0400"
                                                         "ff") +
                                                         names(""));
    c.version = 2;
    EXPECT_EQ(EncodeScheduleArchive(c, 4, kVer5_08), hex("02"
                                                         "0101000000000000"
                                                         "070505fe81"
                                                         "00000000000000"
                                                         "80"
                                                         "0203"
                                                         "0900020300"
                                                         "00000000000000"
                                                         "00"
                                                         "0400"
                                                         "ff") +
                                                         names(""));
    // Negative durations become 0.
    c.records = {early};
    c.records[0].duration = -4;
    // Byte 12 is the duration of the first record: 9 header bytes, then hour, minute and event.
    EXPECT_EQ(EncodeScheduleArchive(c, 4, kVer5_08).at(12), '\0');
}

// The calls decode into the same c, so the checks on record count and hasName also show that a new
// file replaces what an earlier one left there.
TEST(ArchiveCodec, ReadsEveryVersionAndRefusesWhatItCannotRead)
{
    ArchiveContent c;
    // Version 0: six-byte records, no message number.
    ASSERT_TRUE(DecodeScheduleArchive(hex("00"
                                          "0001000000000000"
                                          "0c1e0700020a"
                                          "ff") +
                                          "  Day Shift\0xx  ",
                                      c));
    EXPECT_EQ(c.version, 0);
    EXPECT_EQ(c.days, (std::array<bool, 8>{false, true, false, false, false, false, false, false}));
    ASSERT_EQ(c.records.size(), 1u);
    // The record 0c 1e 07 00 02 0a reads as 12:30, event 7, duration 0, group byte 2 and relays
    // 10.
    EXPECT_EQ(c.records[0].hour, 12);
    EXPECT_EQ(c.records[0].minute, 30);
    EXPECT_EQ(c.records[0].event, 7);
    EXPECT_EQ(c.records[0].groups[0], 2);
    EXPECT_EQ(c.records[0].relays, 10);
    EXPECT_EQ(c.records[0].msgNum, 0);
    EXPECT_TRUE(c.hasName);
    EXPECT_EQ(c.name, QStringLiteral("Day Shift")); // cut at the zero byte, trimmed

    // A name in the single-byte code page.
    ASSERT_TRUE(DecodeScheduleArchive(hex("01"
                                          "0000000000000000"
                                          "ff") +
                                          ToCp1252(QStringLiteral("Café €")),
                                      c));
    EXPECT_EQ(c.name, QStringLiteral("Café €"));

    // Round trip of a version 2 file.
    const QByteArray v2 =
        archive(2, {EventRecord{1, 2, 5, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 0}}, QStringLiteral("Round"));
    ASSERT_TRUE(DecodeScheduleArchive(v2, c));
    EXPECT_EQ(c.version, 2);
    EXPECT_EQ(c.name, QStringLiteral("Round"));
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.records[0], (EventRecord{1, 2, 5, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 0}));

    // Ends on a record boundary: the events read, no name.
    ASSERT_TRUE(DecodeScheduleArchive(hex("01"
                                          "0000000000000000"
                                          "0800020301"
                                          "0400"),
                                      c));
    EXPECT_EQ(c.records.size(), 1u);
    EXPECT_FALSE(c.hasName);
    ASSERT_TRUE(DecodeScheduleArchive(hex("01"
                                          "0000000000000000"
                                          "0800020301"
                                          "0400"
                                          "ff"),
                                      c));
    // The end byte is there but no name follows it, so the name counts as missing.
    EXPECT_FALSE(c.hasName);

    // Ends inside a record: the whole records read, the short one marked.
    ASSERT_TRUE(DecodeScheduleArchive(hex("01"
                                          "0000000000000000"
                                          "0800020301"
                                          "0400"
                                          "0900020301"),
                                      c));
    EXPECT_EQ(c.records.size(), 1u);
    // The last record has 5 of its 7 bytes. The decoder still succeeds; it is LoadScheduleArchive
    // that refuses the file when it comes to a cut record.
    EXPECT_TRUE(c.shortRecord);
    EXPECT_FALSE(c.hasName);

    // Refused: empty, version 3, ends inside the flags.
    for (const QByteArray& bad : {QByteArray(),
                                  hex("03"
                                      "0000000000000000"
                                      "ff") +
                                      names(""),
                                  hex("01"
                                      "0000")})
        EXPECT_FALSE(DecodeScheduleArchive(bad, c)) << bad.toHex().constData();
}

// Starts from a 5.08 configuration whose third schedule holds one event and a name, and takes a
// snapshot of both tables so that a test can prove a refused load changed nothing. Schedules count
// from 0 in the calls and in EventNo but from 1 in ScheduleNo, so index 2 is ScheduleNo 3.
class ArchiveLoad : public ScheduleFixture
{
  protected:
    void SetUp() override
    {
        openConfig(kVer5_08);
        addEvent(2, ev(6, 0, 2, 5));
        db.exec(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName='Old' WHERE ScheduleNo=3"));
        before = DumpTable(db, QStringLiteral("EVENTS")) + DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
    }
    // Compares the tables with the snapshot in before. A test that adds its own rows has to take
    // the snapshot again, as LimitPrompts does.
    std::string unchanged() const
    {
        const QString now = DumpTable(db, QStringLiteral("EVENTS")) + DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
        return now == before ? "" : "changed";
    }
    QString before;
};

// In these cases a good record comes first and the fault lies in the second, so a loader that
// stored records as it read them would leave the first one behind. Neither the two tables nor
// EventNo 100 may show a trace of it.
TEST_F(ArchiveLoad, OneBadRecordRefusesTheWholeFile)
{
    struct Case {
        const char* what;
        std::vector<EventRecord> recs;
    };
    const std::vector<Case> cases{
        {"duplicate minute", {ev(8, 0), ev(8, 0, 5)}},
        {"hour 24", {ev(8, 0), ev(24, 0)}},
        {"minute 60", {ev(8, 0), ev(8, 60)}},
        {"tone 9 for 1 s", {ev(8, 0), ev(9, 0, 9, 1)}},
        {"tone 3 (none on this type)", {ev(8, 0), ev(9, 0, 3, 1)}},
        {"tone 4 (none on this type)", {ev(8, 0), ev(9, 0, 4, 1)}},
        {"code 13", {ev(8, 0), ev(9, 0, 13, 1)}},
        {"code 144", {ev(8, 0), ev(9, 0, 144, 1)}},
        {"relay event for 1 s", {ev(8, 0), ev(9, 0, 131, 1, 0, 0)}},
    };
    for (const Case& c : cases) {
        guard.messages.asked.clear();
        const ArchiveLoadOutcome out = LoadScheduleArchive(archive(2, c.recs), 2, env());
        EXPECT_FALSE(out.loaded) << c.what;
        EXPECT_EQ(unchanged(), "") << c.what;
        EXPECT_EQ(count(QStringLiteral("EVENTS WHERE EventNo=100")), 0) << c.what;
        ASSERT_EQ(guard.messages.asked.size(), 1u) << c.what;
        EXPECT_EQ(guard.messages.asked[0].text,
                  QStringLiteral("The selected file cannot be read by this version of the tool or is corrupt."));
        EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("File Error"));
    }
}

// Event code 128 addresses slot 1 and 131 slot 4. The relay value counts from 0, so 7 is relay 8,
// the last on an 8-relay card, and 8 is relay 9. Two of the four records are dropped, while those
// at 07:00 and 07:30 are stored and the load still succeeds.
TEST_F(ArchiveLoad, ReplacesTheScheduleAndDropsRelayEventsOfCardsWithoutRelays)
{
    // Slot 4 holds the relay card; slot 1 a station card without relays.
    const QByteArray file =
        archive(2, {ev(7, 0, 2, 255), ev(7, 30, 131, 255, 7, 0), ev(8, 0, 128, 0, 0, 0), ev(9, 0, 131, 255, 8, 0)},
                QStringLiteral("  New name "));
    const ArchiveLoadOutcome out = LoadScheduleArchive(file, 2, env());
    ASSERT_TRUE(out.loaded);
    EXPECT_EQ(out.discarded, 2);
    EXPECT_TRUE(out.discardedCards[0]);
    EXPECT_TRUE(out.discardedCards[3]); // relay 9 of an 8-relay card
    EXPECT_EQ(col(QStringLiteral("SELECT EHour*100+EMin FROM EVENTS WHERE EventNo=2 ORDER BY EHour, EMin")), "700,730");
    EXPECT_EQ(col(QStringLiteral("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo=3")), "New name");
    EXPECT_EQ(out.name, QStringLiteral("New name"));
    EXPECT_EQ(count(QStringLiteral("EVENTS WHERE EventNo=100")), 0);

    std::array<bool, 15> cards{};
    cards[2] = true;
    QString title;
    EXPECT_EQ(DiscardedEventsText(1, cards, title),
              QStringLiteral("This file refers to the following cards which are not valid in the current "
                             "configuration:\r\n\r\nCard 3\r\n\r\n1 relay event was discarded."));
    EXPECT_EQ(title, QStringLiteral("Event Discarded"));
    // The count alone picks the singular or plural title; the card list is empty here.
    DiscardedEventsText(2, {}, title);
    EXPECT_EQ(title, QStringLiteral("Events Discarded"));
}

// The system holds 1024 events. With 1000 in the other schedules, 1024 - 1000 = 24 records fit and
// the 25th raises the prompt. Cancel keeps the old schedule, OK loads the 24 that fit. The event
// already in the target is not counted, as the load replaces it.
TEST_F(ArchiveLoad, LimitPrompts)
{
    // 1000 events elsewhere, 30 in the file: the prompt at the 25th record.
    fill(0, 250);
    fill(1, 250);
    fill(3, 250);
    fill(4, 250);
    // The filled schedules are now part of the expected state, so the snapshot is taken again.
    before = DumpTable(db, QStringLiteral("EVENTS")) + DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
    std::vector<EventRecord> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(ev(10, i));
    guard.messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(LoadScheduleArchive(archive(2, thirty), 2, env()).loaded);
    EXPECT_EQ(unchanged(), "");
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Too Many Events"));
    EXPECT_EQ(guard.messages.asked[0].defaultButton, 1);
    EXPECT_TRUE(guard.messages.asked[0].text.startsWith(QStringLiteral(
        "Loading this file completely would cause the max number\r\nof events allowed to be exceeded.")));
    guard.messages.answers = {MsgAnswer::OK};
    EXPECT_TRUE(LoadScheduleArchive(archive(2, thirty), 2, env()).loaded);
    EXPECT_EQ(events(2), 24);

    // 1024 elsewhere: refused before the file is read.
    fill(5, 24);
    guard.messages.asked.clear();
    EXPECT_FALSE(LoadScheduleArchive(archive(2, thirty), 6, env()).loaded);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Max of 1024 events allowed in system."));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Schedules Full"));
}

// A schedule holds 255 events. The 300 records have distinct minutes from 00:00 to 04:59, so no
// duplicate gets in the way, and OK stores 255 of them. A file of exactly 255 loads without a
// prompt.
TEST_F(ArchiveLoad, PerSchedulePromptAndExactFill)
{
    std::vector<EventRecord> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(ev(i / 60, i % 60));
    guard.messages.answers = {MsgAnswer::OK};
    ASSERT_TRUE(LoadScheduleArchive(archive(2, many), 2, env()).loaded);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_TRUE(guard.messages.asked[0].text.contains(QStringLiteral("in a single schedule to be exceeded.")));
    EXPECT_EQ(events(2), 255);

    many.resize(255);
    guard.messages.asked.clear();
    ASSERT_TRUE(LoadScheduleArchive(archive(2, many), 3, env()).loaded);
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_EQ(events(3), 255);
}

TEST_F(ArchiveLoad, RecordsAfterTheLastThatFitsAreNotExamined)
{
    // 255 good records, then a bad one and a short tail: OK loads the 255.
    std::vector<EventRecord> many;
    for (int i = 0; i < 255; ++i)
        many.push_back(ev(i / 60, i % 60));
    many.push_back(ev(24, 0)); // hour 24: would refuse the file were it examined
    QByteArray file = archive(2, many);
    // Removes the end byte and the name, so the two bytes added next are read as the start of a
    // record.
    file.chop(1 + kArchiveNameWidth);
    file += hex("0b00");
    guard.messages.answers = {MsgAnswer::OK};
    const ArchiveLoadOutcome out = LoadScheduleArchive(file, 2, env());
    ASSERT_TRUE(out.loaded);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Too Many Events"));
    EXPECT_EQ(events(2), 255);
    EXPECT_EQ(out.name, QString()) << "no name after a short tail";

    // The short tail alone after records that all fit is refused: it would be examined.
    guard.messages.asked.clear();
    // With three records no limit stops the reading early, so the loader meets the cut record and
    // refuses the file without storing the three.
    many.resize(3);
    file = archive(2, many);
    file.chop(1 + kArchiveNameWidth);
    file += hex("0b00");
    EXPECT_FALSE(LoadScheduleArchive(file, 4, env()).loaded);
    EXPECT_EQ(guard.messages.texts(),
              QStringList{"The selected file cannot be read by this version of the tool or is corrupt."});
    EXPECT_EQ(events(4), 0);
}

TEST_F(ArchiveLoad, TruncatedFileAndFailedWriteChangeNothing)
{
    const QByteArray whole = archive(2, {ev(8, 0), ev(9, 0)});
    // Keeps the 9 header bytes, the first 15-byte record and 7 bytes of the second.
    EXPECT_FALSE(LoadScheduleArchive(whole.left(9 + 15 + 7), 2, env()).loaded);
    EXPECT_EQ(unchanged(), "");

    guard.allowErrors();
    // The failure hits the schedule's day row, not its events, so unchanged tables show that both
    // are stored together or not at all.
    failWrites("SCHEDULEDAYS", "UPDATE");
    EXPECT_FALSE(LoadScheduleArchive(whole, 2, env()).loaded);
    EXPECT_EQ(unchanged(), "");
    EXPECT_EQ(count(QStringLiteral("EVENTS WHERE EventNo=100")), 0);
    EXPECT_FALSE(guard.errors().empty());
}

// Under 5.08 the day flags in the file are ignored: all eight are set, yet Sunday and Holiday stay
// 0. Event 30 is a voice event, and its duration of 12 is stored as 0.
TEST_F(ArchiveLoad, ExtendedSchedulesKeepDayFieldsAndVoiceDurationsAreFixed)
{
    EventRecord voice = ev(11, 0, 30, 12);
    const QByteArray file =
        archive(1, {voice}, QStringLiteral("Voice"), {true, true, true, true, true, true, true, true});
    ASSERT_TRUE(LoadScheduleArchive(file, 2, env()).loaded);
    EXPECT_EQ(col(QStringLiteral("SELECT DSun||DHol FROM SCHEDULEDAYS WHERE ScheduleNo=3")), "00");
    EXPECT_EQ(col(QStringLiteral("SELECT EDuration FROM EVENTS WHERE EventNo=2")), "0");
}

class ArchiveLoadLegacy : public ScheduleFixture
{
  protected:
    void SetUp() override { openConfig(kVer4_01); }
};

TEST_F(ArchiveLoadLegacy, VersionTwoMaskedToEightGroupsAndDayFlagsTaken)
{
    EventRecord r = ev(8, 0);
    // Bits are set in group bytes 1, 2 and 9. The eight groups of this format fit in the first
    // byte, so it keeps 255 and the others become 0.
    r.groups = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF};
    const QByteArray file =
        archive(2, {r}, QStringLiteral("Legacy"), {true, false, true, false, false, false, false, false});
    ASSERT_TRUE(LoadScheduleArchive(file, 2, env()).loaded);
    EXPECT_EQ(col(QStringLiteral("SELECT EGroups1||','||EGroups2||','||EGroups9 FROM EVENTS WHERE EventNo=2")),
              "255,0,0");
    // A set flag is stored as 4 and a clear one as 0: Holiday on, Sunday off, Monday on, Tuesday
    // off gives "4040".
    EXPECT_EQ(col(QStringLiteral("SELECT DHol||DSun||DMon||DTue FROM SCHEDULEDAYS WHERE ScheduleNo=3")), "4040");
    EXPECT_EQ(col(QStringLiteral("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo=3")), "Legacy");

    // Not enhanced (type 1): the name is never taken.
    ArchiveLoadEnv e = env();
    e.caps = CapsFor(1, kVer4_01, false);
    ASSERT_TRUE(LoadScheduleArchive(archive(1, {ev(8, 0)}, QStringLiteral("Other")), 3, e).loaded);
    EXPECT_EQ(col(QStringLiteral("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo=4")), "<null>");
}

TEST_F(ArchiveLoadLegacy, SaveWritesTheFileWholeOrNotAtAll)
{
    // The later event is added first, so the 8 at byte 9, the first hour after the header, shows
    // the sorting.
    addEvent(2, ev(9, 0));
    addEvent(2, ev(8, 0));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Sched.usr");
    ASSERT_TRUE(SaveSchedFile(path, 2, CurrentScheduleCaps()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_EQ(bytes.size(), 25 + 2 * 7);
    EXPECT_EQ(bytes.at(9), 8); // sorted by time
    // A failed write leaves the old archive as it was.
    guard.allowErrors();
    // Hour 300 does not fit the one byte a record has for it, so this save fails while a good file
    // already exists.
    db.exec(QStringLiteral("UPDATE EVENTS SET EHour=300 WHERE EHour=9"));
    EXPECT_FALSE(SaveSchedFile(path, 2, CurrentScheduleCaps()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // The name loses characters such as ':' and '?', and runs of spaces shrink to one. When
    // nothing is left, or the last argument is false, the name is built from the index: 2 + 1
    // gives Schedule3.
    EXPECT_EQ(ArchiveDefaultName(QStringLiteral(" Bell: 1?  A "), 2, true), QStringLiteral("Bell 1 A.usr"));
    EXPECT_EQ(ArchiveDefaultName(QStringLiteral(" :? "), 2, true), QStringLiteral("Schedule3.usr"));
    EXPECT_EQ(ArchiveDefaultName(QStringLiteral("Bells"), 2, false), QStringLiteral("Schedule3.usr"));
}
