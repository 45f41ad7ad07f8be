/*
 * Checks that names of schedules, time groups, audio groups and relays survive the trip between
 * database tables and one fixed-width binary file. The fixture seeds a few names and builds the
 * matching bytes by itself, so writer and reader are each held against an independent layout. The
 * file is a version byte followed by 15-byte fields: schedules 1 to 8, 8 time groups, 72 audio
 * groups, then 8 relays from version 1 and schedules 9 to 16 from version 2. Tests that read into
 * a seeded database first delete the group rows, because reading supplies those rows itself.
 */
#include "AuxFilesKit.h"

#include "core/State.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/NamesFile.h"
#include "fileset/files/RegisterAll.h"
#include "startup/DefaultRows.h"

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

// Pairs a database state with its file image: seed() and expected() hold the same names, so a name
// changed in one must be changed in the other.
class NamesFileTest : public AuxFileTest
{
  protected:
    // A small known state: some names of each kind, the rest Null.
    void seed()
    {
        // The group rows must exist before the updates below, since an UPDATE that matches no row
        // stores nothing. A fresh database has no audio groups.
        DefaultGroupNames();
        Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName = ? WHERE ScheduleNo = ?"),
            {QStringLiteral("Morning"), 1});
        // Exactly 15 characters, the widest name that fits a field without padding.
        Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName = ? WHERE ScheduleNo = ?"),
            {QStringLiteral("ABCDEFGHIJKLMNO"), 2});
        // The two leading blanks are written out but lost on reading, which the round-trip tests
        // have to allow for.
        Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName = ? WHERE ScheduleNo = ?"),
            {QStringLiteral("  Lead"), 3});
        Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName = ? WHERE ScheduleNo = ?"),
            {QStringLiteral("Ext Nine"), 9});
        Sql(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName = ? WHERE ScheduleNo = ?"), {QStringLiteral("Last"), 16});
        Sql(QStringLiteral("UPDATE TIMEGROUPS SET GroupName = ? WHERE GroupNum = ?"), {QStringLiteral("Halls"), 8});
        Sql(QStringLiteral("UPDATE AUDIOGROUPS SET GroupName = ? WHERE GroupNum = ?"), {QStringLiteral("Gym"), 25});
        Sql(QStringLiteral("UPDATE AUDIOGROUPS SET GroupName = ? WHERE GroupNum = ?"), {QStringLiteral("Office"), 72});
        Sql(QStringLiteral("UPDATE RELAYS SET RelayName = ? WHERE RelayNo = ?"), {QStringLiteral("Bell"), 5});
    }

    // The file that seed() must give, built field by field from the layout.
    static QByteArray expected(int version)
    {
        // The version byte comes first, so field k, counted from 0, starts at 1 + k * 15.
        QByteArray f(1, char(version));
        const QStringList sched = {"Morning", "ABCDEFGHIJKLMNO", "  Lead", "", "", "", "", ""};
        for (const QString& s : sched)
            f += Field(s);
        for (int g = 1; g <= 8; ++g)
            f += Field(g == 8 ? "Halls" : "");
        for (int g = 1; g <= 72; ++g)
            f += Field(g == 25 ? "Gym" : g == 72 ? "Office" : "");
        // Later versions only append sections, so the offsets of the first 88 names are the same
        // in each version.
        if (version >= 1)
            for (int r = 1; r <= 8; ++r)
                f += Field(r == 5 ? "Bell" : "");
        if (version >= 2)
            for (int s = 9; s <= 16; ++s)
                f += Field(s == 9 ? "Ext Nine" : s == 16 ? "Last" : "");
        return f;
    }
};

// Format 5.08 yields 8 + 8 + 72 + 8 + 8 = 104 names, and 1 + 104 * 15 = 1561 bytes.
TEST_F(NamesFileTest, WritesEveryNameOfFormat508AsVersionTwo)
{
    seed();
    ASSERT_TRUE(PutQMB_Names(folder(), 4, V508()));
    const QByteArray f = FileBytes(inFolder("qmb_name.tmp"));
    EXPECT_EQ(f.size(), 1561);
    EXPECT_TRUE(SameBytes(expected(2), f));
}

// Format 4.01 stops after the audio groups: 1 + 88 * 15 = 1321 bytes. Relay 5 and schedules 9 and
// 16 are seeded, yet must not appear.
TEST_F(NamesFileTest, WritesFormat401AsVersionZeroWithoutRelaysOrLaterSchedules)
{
    seed();
    QByteArray f;
    ASSERT_TRUE(WriteNamesFile(f, 4, V401()));
    EXPECT_EQ(f.size(), 1321);
    EXPECT_TRUE(SameBytes(expected(0), f));
}

TEST_F(NamesFileTest, ReadsBackWhatItWroteAndWritesTheSameBytesAgain)
{
    seed();
    QByteArray first;
    ASSERT_TRUE(WriteNamesFile(first, 4, V508()));
    // Dropping the seeded state ensures that the names found below can only have come from the
    // bytes.
    freshDatabase();
    ASSERT_TRUE(ReadNamesFile(first));
    EXPECT_EQ(Rows("SELECT ScheduleNo, SchedName FROM SCHEDULEDAYS WHERE SchedName IS NOT NULL ORDER BY ScheduleNo"),
              QStringList({"1|Morning", "2|ABCDEFGHIJKLMNO", "3|Lead", "9|Ext Nine", "16|Last"}));
    EXPECT_EQ(Value("SELECT count(*) FROM AUDIOGROUPS").toInt(), 72);
    EXPECT_EQ(Value("SELECT count(*) FROM TIMEGROUPS").toInt(), 8);
    EXPECT_EQ(Value("SELECT RelayName FROM RELAYS WHERE RelayNo = 5").toString(), "Bell");
    // A blank field is stored as Null, not as an empty string.
    EXPECT_TRUE(Value("SELECT GroupName FROM AUDIOGROUPS WHERE GroupNum = 1").isNull());
    QByteArray second;
    ASSERT_TRUE(WriteNamesFile(second, 4, V508()));
    // Leading spaces are not kept, so only schedule 3 differs from the first file.
    QByteArray want = first;
    // Schedule 3 is the third field, at offset 1 + 2 * 15 = 31.
    want.replace(1 + 2 * 15, 15, Field("Lead"));
    EXPECT_TRUE(SameBytes(want, second));
}

// Sections that a version 0 file lacks are skipped rather than cleared, so the seeded relay 5 and
// schedule 9 keep their names.
TEST_F(NamesFileTest, VersionZeroLeavesRelayNamesAndLaterSchedulesAsTheyWere)
{
    seed();
    QByteArray v0;
    ASSERT_TRUE(WriteNamesFile(v0, 4, V401()));
    Sql("DELETE FROM AUDIOGROUPS");
    Sql("DELETE FROM TIMEGROUPS");
    ASSERT_TRUE(ReadNamesFile(v0));
    EXPECT_EQ(Value("SELECT RelayName FROM RELAYS WHERE RelayNo = 5").toString(), "Bell");
    EXPECT_EQ(Value("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo = 9").toString(), "Ext Nine");
}

// Only blanks make a name Null. Fifteen zero bytes in the field of schedule 1 come back as a
// string of fifteen U+0000 characters.
TEST_F(NamesFileTest, ZeroBytesAreCharactersNotAnEmptyName)
{
    QByteArray f = expected(2);
    f.replace(1, 15, QByteArray(15, '\0'));
    DefaultGroupNames();
    Sql("DELETE FROM AUDIOGROUPS");
    Sql("DELETE FROM TIMEGROUPS");
    ASSERT_TRUE(ReadNamesFile(f));
    const QVariant name = Value("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo = 1");
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(name.toString(), QString(15, QChar(0)));
}

TEST_F(NamesFileTest, NamesAreTextOfTheControllersCodePageAndComeBackByteForByte)
{
    struct Case {
        int at; // offset of the name field
        const char* column;
        QByteArray bytes;
        QString text;
    };
    // The offsets are 1 for schedule 1, 226 for time group 8 and 1381 for relay 5. The first text
    // uses the octal escape \222 (0x92) because a hex escape would swallow the B that follows as
    // another digit. The expected texts follow Windows-1252, where 0x92 is U+2019 and 0x80 is the
    // euro sign.
    const Case cases[] = {
        {1, "SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo = 1", "O\222BRIEN \x80 5",
         QString::fromUtf8("O\u2019BRIEN \u20ac 5")},
        {1 + 8 * 15 + 7 * 15, "SELECT GroupName FROM TIMEGROUPS WHERE GroupNum = 8", "Caf\xe9\xa0\x85",
         QString::fromUtf8("Caf\u00e9\u00a0\u2026")},
        // the bytes the code page leaves unassigned stand for themselves
        {1 + 88 * 15 + 4 * 15, "SELECT RelayName FROM RELAYS WHERE RelayNo = 5", "\x81\x8d\x8f\x90\x9d\xff",
         QStringLiteral("\u0081\u008d\u008f\u0090\u009d\u00ff")},
    };
    QByteArray f = expected(2);
    // With the leading blanks gone beforehand, the rewritten file can be compared with the input
    // as a whole.
    f.replace(1 + 2 * 15, 15, Field("Lead")); // leading blanks are not kept
    for (const Case& c : cases)
        f.replace(c.at, 15, c.bytes.leftJustified(15, ' '));
    DefaultGroupNames();
    Sql("DELETE FROM AUDIOGROUPS");
    Sql("DELETE FROM TIMEGROUPS");
    ASSERT_TRUE(ReadNamesFile(f));
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.column).toString(), c.text) << c.column;
    QByteArray again;
    ASSERT_TRUE(WriteNamesFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(f, again));
}

// The name for schedule 4 has 16 characters, one more than a field holds. Its field keeps the
// first 15, the remaining schedules up to 8 are still written, and output ends there at 1 + 8 * 15
// = 121 bytes.
TEST_F(NamesFileTest, ANameTooLongFailsAndStopsAfterTheScheduleSection)
{
    guard.allowErrors();
    seed();
    Sql("UPDATE SCHEDULEDAYS SET SchedName = 'SIXTEEN CHARS 16' WHERE ScheduleNo = 4");
    QByteArray f;
    EXPECT_FALSE(WriteNamesFile(f, 4, V508()));
    EXPECT_EQ(f.size(), 1 + 8 * 15);
    EXPECT_EQ(f.mid(1 + 3 * 15, 15), QByteArray("SIXTEEN CHARS 1"));
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].procedure, "PutSchedNames");
    EXPECT_EQ(guard.errors()[0].module, "ModOutput2Files");
    // The failure also has to reach the caller through the function that writes to the folder.
    EXPECT_FALSE(PutQMB_Names(folder(), 4, V508()));
}

// A successful read would leave 72 audio group rows, so a count of 0 shows that the tables were
// not filled.
TEST_F(NamesFileTest, MissingFileAnswersFalseAndTouchesNothing)
{
    EXPECT_FALSE(GetQMB_Names(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM AUDIOGROUPS").toInt(), 0);
}

TEST_F(NamesFileTest, ShortAndEmptyFilesReadWithoutHarm)
{
    // The inputs are no bytes at all, a version byte alone, and 200 bytes, which hold 13 whole
    // fields and 4 bytes of the 14th. Names past the end become Null, but their rows are still
    // created.
    for (const QByteArray& data : {QByteArray(), QByteArray(1, '\2'), expected(2).left(200)}) {
        freshDatabase();
        EXPECT_TRUE(ReadNamesFile(data));
        EXPECT_EQ(Value("SELECT count(*) FROM AUDIOGROUPS").toInt(), 72);
        EXPECT_TRUE(Value("SELECT GroupName FROM AUDIOGROUPS WHERE GroupNum = 72").isNull());
    }
}

// The name on disk is in upper case, so the lookup has to ignore case even where the file system
// does not.
TEST_F(NamesFileTest, FindsTheFileInAnotherLetterCase)
{
    seed();
    PutFile(inFolder("QMB_NAME.USR"), expected(2));
    Sql("DELETE FROM AUDIOGROUPS");
    Sql("DELETE FROM TIMEGROUPS");
    EXPECT_TRUE(GetQMB_Names(folder()));
    EXPECT_EQ(Value("SELECT GroupName FROM AUDIOGROUPS WHERE GroupNum = 25").toString(), "Gym");
}

TEST_F(NamesFileTest, RegisteredHandlerReadsWritesAndFillsDefaults)
{
    RegisterAllFileHandlers();
    const FileHandler* h = FindFileHandler(32);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->defaults);
    // The defaults create the group rows, which the write below then finds in place.
    h->defaults(FileReadContext{});
    EXPECT_EQ(Value("SELECT count(*) FROM AUDIOGROUPS").toInt(), 72);
    QByteArray f;
    FileWriteContext wc;
    wc.fileNo = 32;
    wc.sysType = 4;
    // Format 5.00 already gets the full 1561-byte layout, like 5.08 and unlike 4.01.
    wc.version = V500();
    ASSERT_TRUE(h->write(f, wc));
    EXPECT_EQ(f.size(), 1561);
}

} // namespace
