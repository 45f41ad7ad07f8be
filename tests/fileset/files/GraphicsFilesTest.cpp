/*
 * Checks two numbered data files by building their bytes by hand, reading them into database rows,
 * querying the rows and writing them out again. One file holds a leading byte and 360 three-byte
 * station entries, 1081 bytes; the other a leading byte and two lists of 18 two-byte codes, 73
 * bytes. The databases carry the state from a read to a write, so a test reads a file first or
 * seeds the rows with SeedCardTables. Writing is not a plain inverse of reading: the leading byte
 * comes out as 0 and each list's codes move to the front.
 */
#include "NumberedFileKit.h"

#include "fileset/FileRegistry.h"
#include "fileset/files/GraphicsFiles.h"

using namespace qmb;
using namespace qmb::test::kit;

namespace {

class GraphicsFileTest : public NumberedFileTest {};

// Gives every station its own three bytes, so that a shifted or swapped entry shows up. Station
// 300 gets 300 % 256 = 44, 300 / 256 + 0x40 = 65 and 255 - 44 = 211; the second byte is what tells
// its first byte from station 44's.
QByteArray patternedGraphics(char versionByte)
{
    QByteArray f(1081, '\0');
    f[0] = versionByte;
    for (int k = 0; k < 360; ++k) {
        f[1 + 3 * k] = char(k % 256);
        f[2 + 3 * k] = char(k / 256 + 0x40);
        f[3 + 3 * k] = char(255 - k % 256);
    }
    return f;
}

TEST_F(GraphicsFileTest, ReadsThreeHundredSixtyStationsAndWritesThemBack)
{
    const QByteArray file = patternedGraphics(0);
    ASSERT_TRUE(ReadGraphicsFile(file));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), min(GraphicsNo), max(GraphicsNo) FROM GRAPHICS")),
              QStringList{QStringLiteral("360|0|359")});
    // The counter of the rows is the station identifier.
    EXPECT_EQ(Rows(QStringLiteral("SELECT GraphicId, GraphicsNo, Byte1, Byte2, Byte3 FROM GRAPHICS "
                                  "WHERE GraphicsNo IN (0, 300) ORDER BY GraphicsNo")),
              (QStringList{QStringLiteral("1|0|0|64|255"), QStringLiteral("301|300|44|65|211")}));
    for (Single v : {V401(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WriteGraphicsFile(out, 4, v));
        EXPECT_TRUE(SameBytes(file, out)) << v;
    }
}

TEST_F(GraphicsFileTest, AnyVersionByteIsReadWithTheSameLayout)
{
    ASSERT_TRUE(ReadGraphicsFile(patternedGraphics(7)));
    QByteArray out;
    EXPECT_TRUE(WriteGraphicsFile(out, 4, V508()));
    EXPECT_TRUE(SameBytes(patternedGraphics(0), out));
}

TEST_F(GraphicsFileTest, TheNewConfigurationRowsGiveLedSevenForEveryStation)
{
    SeedCardTables();
    QByteArray expected(1081, '\0');
    // The seeded rows hold 7 in the first byte and zeros in the other two.
    for (int k = 0; k < 360; ++k)
        expected[1 + 3 * k] = 7;
    QByteArray out;
    EXPECT_TRUE(WriteGraphicsFile(out, 4, V401()));
    EXPECT_TRUE(SameBytes(expected, out));
}

TEST_F(GraphicsFileTest, ANullOrMissingRowFailsTheSave)
{
    guard.allowErrors();
    for (const char* sql : {"UPDATE GRAPHICS SET Byte3 = NULL WHERE GraphicsNo = 17",
                            "DELETE FROM GRAPHICS WHERE GraphicsNo = 359"}) {
        // Each statement needs undamaged rows to start from, or the second case would already fail
        // on the first one's NULL.
        qmb::test::ScratchDatabases fresh;
        SeedCardTables();
        Sql(QString::fromLatin1(sql));
        QByteArray out;
        EXPECT_FALSE(WriteGraphicsFile(out, 4, V508())) << sql;
        EXPECT_EQ(out.size(), 1081) << sql;
        EXPECT_EQ(guard.errors().back().procedure, QStringLiteral("PutGraphics")) << sql;
    }
}

class SpecialListFileTest : public NumberedFileTest {};

QByteArray emptyLists()
{
    // 1 + 2 * 18 * 2 = 73 bytes; FF FF marks an empty entry, and the second list starts at 1 + 36
    // = 37.
    QByteArray f(73, char(0xFF));
    f[0] = 0;
    return f;
}

TEST_F(SpecialListFileTest, ReadsEighteenRowsPerListWithEmptyEntriesAsNull)
{
    QByteArray file = emptyLists();
    // Each hex digit is one character of the code, leading zeros are dropped, and the letter A is
    // held as digit D: 0D 12 reads as A12.
    file[1] = 0x01; // list 1 entry 0: 123
    file[2] = 0x23;
    file[5] = 0x0D; // list 1 entry 2: A12
    file[6] = 0x12;
    file[37 + 2 * 17] = 0x00; // list 2 entry 17: 7
    file[38 + 2 * 17] = 0x07;
    ASSERT_TRUE(ReadSpecialListFile(file));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SPECIALLIST")).toInt(), 36);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SPid, List, Arch FROM SPECIALLIST WHERE Arch IS NOT NULL ORDER BY SPid")),
              (QStringList{QStringLiteral("1|1|123"), QStringLiteral("3|1|A12"), QStringLiteral("36|2|7")}));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SPECIALLIST WHERE List = 2")).toInt(), 18);

    // Written back, each list's codes come first.
    QByteArray expected = emptyLists();
    // A12 moves up from bytes 5 and 6, and the 7 moves from bytes 71 and 72 to the start of the
    // second list.
    expected[1] = 0x01;
    expected[2] = 0x23;
    expected[3] = 0x0D;
    expected[4] = 0x12;
    expected[37] = 0x00;
    expected[38] = 0x07;
    QByteArray out;
    EXPECT_TRUE(WriteSpecialListFile(out, 4, V508()));
    EXPECT_TRUE(SameBytes(expected, out));
}

TEST_F(SpecialListFileTest, CodesAreWrittenInUpperCaseAndEmptyListsAsFFFF)
{
    SeedCardTables();
    QByteArray out;
    EXPECT_TRUE(WriteSpecialListFile(out, 4, V401()));
    EXPECT_TRUE(SameBytes(emptyLists(), out));

    // Row 20 is the second row of list 2, yet its code lands in that list's first entry. The b
    // becomes digit E.
    Sql(QStringLiteral("UPDATE SPECIALLIST SET Arch = 'b2' WHERE SPid = 20"));
    QByteArray expected = emptyLists();
    expected[37] = 0x00;
    expected[38] = char(0xE2);
    EXPECT_TRUE(WriteSpecialListFile(out, 4, V401()));
    EXPECT_TRUE(SameBytes(expected, out));
}

TEST_F(SpecialListFileTest, TypesWithoutTheFileWriteNothing)
{
    SeedCardTables();
    for (int type : {5, 6}) {
        QByteArray out("stale");
        EXPECT_TRUE(WriteSpecialListFile(out, type, 1.0f)) << type;
        EXPECT_TRUE(out.isEmpty()) << type;
    }
}

TEST_F(SpecialListFileTest, ShortFilesStillGiveThirtySixRows)
{
    // The length is passed because the data starts with a zero byte, which would otherwise end the
    // string at once.
    ASSERT_TRUE(ReadSpecialListFile(QByteArray("\x00\x01\x23", 3)));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SPECIALLIST")).toInt(), 36);
    EXPECT_EQ(Value(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE SPid = 1")).toString(), QStringLiteral("123"));
    // Missing bytes read as 00 00, an empty code.
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM SPECIALLIST WHERE Arch IS NULL")).toInt(), 35);
}

TEST_F(SpecialListFileTest, AMissingFileTakesTheDefaultRows)
{
    RegisterGraphicsFiles();
    ASSERT_NE(FindFileHandler(26), nullptr);
    const FileHandler* sp = FindFileHandler(27);
    ASSERT_NE(sp, nullptr);
    ASSERT_TRUE(bool(sp->defaults));
    sp->defaults(FileReadContext{});
    EXPECT_EQ(Rows(QStringLiteral("SELECT List, count(*), count(Arch) FROM SPECIALLIST GROUP BY List")),
              (QStringList{QStringLiteral("1|18|0"), QStringLiteral("2|18|0")}));
}

} // namespace
