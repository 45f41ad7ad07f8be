/*
 * Checks the page group file and the link file in both directions, along with their defaults and
 * their handling of damaged rows. The page file has 73 bytes: a leading byte, then one board
 * number for each of 72 groups. The link file has 36: a leading byte, five bytes for the single
 * LINKINFO row, then two levels for each of 15 boards. Reading creates the page group and
 * crosspoint rows but only updates the LINKINFO row, which comes with a fresh database.
 */
#include "NumberedFileKit.h"

#include "fileset/FileRegistry.h"
#include "fileset/files/PageLinkFiles.h"

using namespace qmb;
using namespace qmb::test::kit;

namespace {

class PageLinkFileTest : public NumberedFileTest {};

TEST_F(PageLinkFileTest, ANewConfigurationWritesEmptyPageGroupsAndRoutes)
{
    // LINKINFO is not among the seeded tables; its bytes come from the row that the fresh database
    // already holds.
    SeedCardTables();
    QByteArray page(73, char(255));
    page[0] = 0;
    QByteArray link(36, char(255));
    link[0] = 0;
    link[5] = 0; // no analog paths
    for (Single v : {V401(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WritePageFile(out, 4, v));
        EXPECT_TRUE(SameBytes(page, out)) << v;
        // The same buffer is reused on purpose: the writer must replace the page bytes in it, not
        // append to them.
        EXPECT_TRUE(WriteLinkFile(out, 4, v));
        EXPECT_TRUE(SameBytes(link, out)) << v;
    }
}

TEST_F(PageLinkFileTest, ThePageFileReadAndWrittenAgainIsTheSame)
{
    QByteArray page(73, '\0');
    // A step of 3 keeps the 72 values distinct and within a byte, as 71 * 3 = 213. Values above
    // 127 also show that bytes are read as unsigned.
    for (int g = 0; g < 72; ++g)
        page[1 + g] = char(g * 3);
    ASSERT_TRUE(ReadPageFile(page));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PageGroup, BoardNo FROM PAGEGROUPS WHERE PageGroup IN (1, 72) ORDER BY 1")),
              (QStringList{QStringLiteral("1|0"), QStringLiteral("72|213")}));
    QByteArray out;
    ASSERT_TRUE(WritePageFile(out, 4, V508()));
    EXPECT_TRUE(SameBytes(page, out));
}

TEST_F(PageLinkFileTest, TheLinkFileChangesTheSingleRowAndAddsTheCrosspoints)
{
    QByteArray link(36, '\0');
    const char info[5] = {2, 5, char(255), char(255), 24};
    link.replace(1, 5, QByteArray(info, 5));
    // Each board's pair starts at 6 + 2 * b. Board 1 gets 1 and 16 + 1 = 17, board 14 gets 14 % 3
    // = 2 and 255, and board 0 gets 255 twice, so used and unused levels are mixed.
    for (int b = 0; b < 15; ++b) {
        link[6 + 2 * b] = char(b % 3 == 0 ? 255 : b % 3);
        link[7 + 2 * b] = char(b % 2 ? 16 + b % 3 : 255);
    }
    ASSERT_TRUE(ReadLinkFile(link));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM LINKINFO")), QStringList{QStringLiteral("2|5|255|255|24")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT BoardNo, FirstLevel, SecondLevel FROM LINKXPT WHERE BoardNo IN (0, 1, 14) "
                                  "ORDER BY BoardNo")),
              (QStringList{QStringLiteral("0|255|255"), QStringLiteral("1|1|17"), QStringLiteral("14|2|255")}));
    QByteArray out;
    ASSERT_TRUE(WriteLinkFile(out, 4, V401()));
    EXPECT_TRUE(SameBytes(link, out));
}

// For types 5 and 6 the writers succeed with an empty result. The stale content proves that they
// clear the buffer instead of leaving it alone.
TEST_F(PageLinkFileTest, TypesWithoutTheFilesWriteNothing)
{
    SeedCardTables();
    for (int type : {5, 6}) {
        QByteArray out("stale");
        EXPECT_TRUE(WritePageFile(out, type, 1.0f)) << type;
        EXPECT_TRUE(out.isEmpty()) << type;
        EXPECT_TRUE(WriteLinkFile(out, type, 1.0f)) << type;
        EXPECT_TRUE(out.isEmpty()) << type;
    }
}

// A Null, a missing row and a value of 256, which no byte can hold, must each make the writer
// return false. The output still has its full length, so callers have to go by the return value
// and not by the size.
TEST_F(PageLinkFileTest, BadOrMissingRowsFailTheSave)
{
    guard.allowErrors();
    struct Case {
        const char* sql;
        bool page;
        const char* procedure;
    };
    for (const Case& c : {Case{"UPDATE PAGEGROUPS SET BoardNo = NULL WHERE PageGroup = 9", true, "PutPageInfo"},
                          Case{"DELETE FROM PAGEGROUPS WHERE PageGroup = 72", true, "PutPageInfo"},
                          Case{"DELETE FROM LINKINFO", false, "PutLinkInfo"},
                          Case{"UPDATE LINKINFO SET NoAnalogPaths = 256", false, "PutLinkInfo"},
                          Case{"DELETE FROM LINKXPT WHERE BoardNo = 3", false, "PutLinkInfo"}}) {
        // Each case needs its own database, otherwise the damage of the previous one would remain
        // and the seeder would insert its rows twice.
        qmb::test::ScratchDatabases fresh;
        SeedCardTables();
        Sql(QString::fromLatin1(c.sql));
        QByteArray out;
        EXPECT_FALSE(c.page ? WritePageFile(out, 4, V508()) : WriteLinkFile(out, 4, V508())) << c.sql;
        EXPECT_EQ(out.size(), c.page ? 73 : 36) << c.sql;
        // Errors pile up in the guard over the cases, so only the latest belongs to this one.
        EXPECT_EQ(guard.errors().back().procedure, QString::fromLatin1(c.procedure)) << c.sql;
    }
}

// The missing row is reported but not recreated, and the read still returns true with its 15
// crosspoint rows stored.
TEST_F(PageLinkFileTest, ALinkFileWithoutItsSingleRowIsReportedAndTheRoutesStillRead)
{
    guard.allowErrors();
    Sql(QStringLiteral("DELETE FROM LINKINFO"));
    ASSERT_TRUE(ReadLinkFile(QByteArray(36, char(1))));
    EXPECT_EQ(guard.errors().back().procedure, QStringLiteral("GetLinkInfo"));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM LINKXPT")).toInt(), 15);
}

TEST_F(PageLinkFileTest, SetsWithoutTheFilesTakeTheDefaults)
{
    RegisterPageLinkFiles();
    // The value 4 is a marker: the defaults fill PAGEGROUPS and LINKXPT but must leave LINKINFO
    // alone.
    Sql(QStringLiteral("UPDATE LINKINFO SET Board1Links = 4"));
    FindFileHandler(30)->defaults(FileReadContext{});
    FindFileHandler(29)->defaults(FileReadContext{});
    // A minimum and maximum of 255 together prove that each of the 72 rows holds 255.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), min(BoardNo), max(BoardNo) FROM PAGEGROUPS")),
              QStringList{QStringLiteral("72|255|255")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), min(FirstLevel), max(SecondLevel) FROM LINKXPT")),
              QStringList{QStringLiteral("15|255|255")});
    EXPECT_EQ(Value(QStringLiteral("SELECT Board1Links FROM LINKINFO")).toInt(), 4);
}

// Bytes past the end count as 0, not as 255. Ten page bytes give nine groups the value 3, so the
// sum is 27. Three link bytes fill only the first two LINKINFO columns.
TEST_F(PageLinkFileTest, ShortFilesStillGiveEveryRow)
{
    ASSERT_TRUE(ReadPageFile(QByteArray(10, char(3))));
    ASSERT_TRUE(ReadLinkFile(QByteArray(3, char(7))));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), sum(BoardNo) FROM PAGEGROUPS")),
              QStringList{QStringLiteral("72|27")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM LINKINFO")), QStringList{QStringLiteral("7|7|0|0|0")});
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM LINKXPT")).toInt(), 15);
}

} // namespace
