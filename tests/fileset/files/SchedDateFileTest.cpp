/*
 * Checks the schedule calendar file against three tables: the start month and year in MISC, the
 * days in SCHEDULEDATES and the two-byte records in SCHEDULEGROUPS. Writer tests change seeded
 * rows and compare the whole file; reader tests set single bytes and query the tables. Offsets
 * come from the two helpers below, which count days and groups from 1. The rest covers short
 * files, rows that must fail a save, and the lookup by file number.
 */
#include "NumberedFileKit.h"

#include "fileset/FileRegistry.h"
#include "fileset/files/SchedDateFile.h"

using namespace qmb;
using namespace qmb::test::kit;

namespace {

class SchedDateFileTest : public NumberedFileTest {};

// Offsets of the layout: start month and year, 366 day words, 366 group records.
int dayAt(int d) { return 4 + 2 * (d - 1); }
// 736 is 4 + 2 * 366, where the day words end. Record 366 starts at 1466, so the layout takes 1468
// bytes.
int groupAt(int g) { return 736 + 2 * (g - 1); }

// A day word has the holiday flag in bit 15 and the group in its low nine bits. Day 60, a holiday
// in group 5, is 80 05; day 366 in group 300 is 01 2C. The year 2009 is 07 D9.
TEST_F(SchedDateFileTest, WritesTheCalendarWordForWord)
{
    SeedCalendar();
    Sql(QStringLiteral("UPDATE MISC SET SchedStartMonth = 8, SchedStartYear = 2009"));
    Sql(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum = 5, IsHoliday = 1 WHERE DateNum = 60"));
    Sql(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum = 300 WHERE DateNum = 366"));
    Sql(QStringLiteral("UPDATE SCHEDULEDATES SET IsHoliday = 1 WHERE DateNum = 1"));
    Sql(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1 = 1, Byte2 = 1 WHERE GroupNum = 5"));
    Sql(QStringLiteral("UPDATE SCHEDULEGROUPS SET Byte1 = 128, Byte2 = 128 WHERE GroupNum = 366"));

    QByteArray expected(kSchedDateFileSize, '\0');
    expected[1] = 8;
    expected[2] = char(0x07);
    expected[3] = char(0xD9);
    expected[dayAt(1)] = char(0x80);
    expected[dayAt(60)] = char(0x80);
    expected[dayAt(60) + 1] = 0x05;
    expected[dayAt(366)] = 0x01;
    expected[dayAt(366) + 1] = 0x2C;
    expected[groupAt(5)] = 1;
    expected[groupAt(5) + 1] = 1;
    expected[groupAt(366)] = char(0x80);
    expected[groupAt(366) + 1] = char(0x80);
    // The expected bytes are placed with dayAt() itself, so one offset is checked against a number
    // worked out by hand: 4 + 2 * 59.
    ASSERT_EQ(dayAt(60), 122);

    for (Single v : {V500(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WriteSchedDateFile(out, 4, v));
        EXPECT_TRUE(SameBytes(expected, out)) << v;
    }
}

// Day 60's high byte is 0xFF: bit 15 makes it a holiday and bit 8 adds 256 to 0x2C (44), giving
// group 300. Day 61's 0x7E adds nothing, which leaves group 5 and no holiday.
TEST_F(SchedDateFileTest, ReadsTheGroupFromBit8AndTheLowByteOnly)
{
    QByteArray file(kSchedDateFileSize, '\0');
    file[1] = 3;
    file[2] = char(0x07);
    file[3] = char(0xE8);
    file[dayAt(60)] = char(0x80 | 0x7E | 0x01); // holiday, foreign bits 9-14, bit 8
    file[dayAt(60) + 1] = 0x2C;
    file[dayAt(61)] = char(0x7E); // only foreign bits
    file[dayAt(61) + 1] = 0x05;
    file[groupAt(300)] = char(0x81);
    file[groupAt(300) + 1] = char(0x42);
    SeedCalendar(); // rows the reader replaces

    ASSERT_TRUE(ReadSchedDateFile(file));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SchedStartMonth, SchedStartYear FROM MISC")),
              QStringList{QStringLiteral("3|2024")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DateNum, GroupNum, IsHoliday FROM SCHEDULEDATES WHERE GroupNum <> 0 "
                                  "OR IsHoliday <> 0 ORDER BY DateNum")),
              (QStringList{QStringLiteral("60|300|1"), QStringLiteral("61|5|0")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupNum, Byte1, Byte2 FROM SCHEDULEGROUPS WHERE Byte1 <> 0 OR Byte2 <> 0")),
              QStringList{QStringLiteral("300|129|66")});
    // The tables were seeded before the read, so 366 rows, not 732, show that the old ones were
    // replaced.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SCHEDULEDATES")).toInt(), 366);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SCHEDULEGROUPS")).toInt(), 366);
}

// A missing start leaves MISC as it was, but missing days and groups don't keep their old rows:
// they come back as 366 zero rows each. The group 4 stored first makes that clearing visible in
// the sum.
TEST_F(SchedDateFileTest, AFileOfOnlyItsVersionByteKeepsTheStartAndClearsTheCalendar)
{
    Sql(QStringLiteral("UPDATE MISC SET SchedStartMonth = 11, SchedStartYear = 2010"));
    SeedCalendar();
    Sql(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum = 4"));
    ASSERT_TRUE(ReadSchedDateFile(QByteArray(1, '\0')));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SchedStartMonth, SchedStartYear FROM MISC")),
              QStringList{QStringLiteral("11|2010")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), sum(GroupNum), sum(IsHoliday) FROM SCHEDULEDATES")),
              QStringList{QStringLiteral("366|0|0")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), sum(Byte1), sum(Byte2) FROM SCHEDULEGROUPS")),
              QStringList{QStringLiteral("366|0|0")});
}

TEST_F(SchedDateFileTest, AFileCutAfterAHundredDaysGivesZeroForTheRest)
{
    // dayAt(101) is 204, so the file ends exactly after day 100's word. Days 1 to 100 carry their
    // own number as group, and 1 + 2 + ... + 100 = 5050.
    QByteArray file(dayAt(101), char(0x00));
    for (int d = 1; d <= 100; ++d)
        file[dayAt(d) + 1] = char(d);
    ASSERT_TRUE(ReadSchedDateFile(file));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), sum(GroupNum) FROM SCHEDULEDATES WHERE DateNum <= 100")),
              QStringList{QStringLiteral("100|5050")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), sum(GroupNum) FROM SCHEDULEDATES WHERE DateNum > 100")),
              QStringList{QStringLiteral("266|0")});
    EXPECT_EQ(Value(QStringLiteral("SELECT sum(Byte1) + sum(Byte2) FROM SCHEDULEGROUPS")).toInt(), 0);
}

TEST_F(SchedDateFileTest, AFileReadAndWrittenAgainIsTheSame)
{
    QByteArray file(kSchedDateFileSize, '\0');
    file[1] = 1;
    file[2] = char(0x07);
    file[3] = char(0xDA);
    for (int d = 1; d <= 366; ++d) {
        // 367 is prime, so the 366 days get 366 different groups, none of them 0. Day 7 gives 259
        // = 0x103 and is a holiday, stored as 81 03. Bits 9 to 14 must stay clear here, since the
        // reader drops them and they couldn't come back.
        const int group = (d * 37) % 367;
        file[dayAt(d)] = char((d % 7 == 0 ? 0x80 : 0) | (group >> 8));
        file[dayAt(d) + 1] = char(group & 0xFF);
        file[groupAt(d)] = char(d * 3);
        file[groupAt(d) + 1] = char(d * 5);
    }
    ASSERT_TRUE(ReadSchedDateFile(file));
    QByteArray again;
    ASSERT_TRUE(WriteSchedDateFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(file, again));
}

// Unlike the relay file's follow groups, a missing row in either calendar table fails the save. So
// do NULLs and values too big for their field, such as 70000 in the year's 16 bits or 256 in a
// byte.
TEST_F(SchedDateFileTest, MissingOrBadRowsFailTheSave)
{
    guard.allowErrors();
    for (const char* sql : {"DELETE FROM SCHEDULEDATES WHERE DateNum = 200", "DELETE FROM SCHEDULEGROUPS WHERE GroupNum = 1",
                            "UPDATE MISC SET SchedStartYear = 70000", "UPDATE MISC SET SchedStartMonth = NULL",
                            "UPDATE SCHEDULEDATES SET GroupNum = NULL WHERE DateNum = 3",
                            "UPDATE SCHEDULEGROUPS SET Byte2 = 256 WHERE GroupNum = 3"}) {
        qmb::test::ScratchDatabases fresh;
        SeedCalendar();
        Sql(QString::fromLatin1(sql));
        // The guard lives through the whole loop and keeps earlier errors, so each statement has
        // to add one of its own before back() says anything about it.
        const size_t before = guard.errors().size();
        QByteArray out;
        EXPECT_FALSE(WriteSchedDateFile(out, 4, V508())) << sql;
        ASSERT_GT(guard.errors().size(), before) << sql;
        EXPECT_EQ(guard.errors().back().procedure, QStringLiteral("PutSchedDateGroups")) << sql;
        EXPECT_EQ(guard.errors().back().module, QStringLiteral("ModOutput2Files")) << sql;
    }
}

TEST_F(SchedDateFileTest, IsRegisteredAsFile40)
{
    RegisterSchedDateFile();
    ASSERT_NE(FindFileHandler(40), nullptr);
    SeedCalendar();
    FileWriteContext w;
    w.fileNo = 40;
    w.sysType = 4;
    w.version = V508();
    QByteArray out;
    EXPECT_TRUE(FindFileHandler(40)->write(out, w));
    EXPECT_EQ(out.size(), kSchedDateFileSize);
    EXPECT_EQ(out.at(0), 0);
}

} // namespace
