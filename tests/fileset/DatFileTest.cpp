/*
 * These tests build the header of a saved or received set, read it back and check the rules for
 * its lines, its tag and its revision text. CreateDatFile writes QMB_FILE.TMP, and the reading
 * functions are then tried on QMB_FILE.DAT, so a round trip needs the rename in between. The
 * fixture holds the scratch databases, the slot letters and the card letters that its tests share.
 * The rule tests at DatFileRulesTest and DatFileLinesTest need none of that and call the parsing
 * functions directly.
 */
#include "core/Cards.h"
#include "core/Database.h"
#include "fileset/DatFile.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

// Starts each test with every slot set to the none card, so a test sets only the slots it cares
// about. The index into letters is the slot number less one: letters[6] is slot 7.
class DatFileTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    SlotLetterArray letters;
    QString gio, station, none;

    void SetUp() override
    {
        // The catalogue must be filled before the letters are looked up. The checks for empty
        // letters below keep later comparisons from passing merely because two letters are both
        // empty.
        ASSERT_TRUE(CardCatalog().InitSystemCards(4));
        gio = CardCatalog().GetLetterFromType(kCardGraphIO);
        station = CardCatalog().GetLetterFromType(kCardStation);
        none = CardCatalog().GetLetterFromType(kCardNone);
        ASSERT_FALSE(gio.isEmpty());
        ASSERT_FALSE(station.isEmpty());
        letters.fill(none);
    }

    // Opening with WriteOnly truncates the file, so each call replaces the whole header, whatever
    // its earlier length.
    void writeHeader(const QByteArray& bytes)
    {
        QFile f(dbs.path("QMB_FILE.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    /// Writes the twin and moves it in place as the final header.
    QStringList commitHeader(int type, const QString& revision, Single version)
    {
        // EXPECT is used here because gtest's ASSERT macros return without a value, which a
        // function returning a list can't do.
        EXPECT_TRUE(CreateDatFile(dbs.folder() + "/", 0, letters, QString(), type, revision, version));
        // QFile::rename does not overwrite an existing file, so the header of an earlier call has
        // to go first. One test commits two headers in a row and relies on this.
        QFile::remove(dbs.path("QMB_FILE.DAT"));
        QFile::rename(dbs.path("QMB_FILE.TMP"), dbs.path("QMB_FILE.DAT"));
        QFile f(dbs.path("QMB_FILE.DAT"));
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        EXPECT_TRUE(all.endsWith("\r\n"));
        return SplitHeaderLines(all);
    }
};

TEST_F(DatFileTest, ATypeFourSetAt508HasThirtyFiveLines)
{
    // With flag 0 and a null ID argument, the system ID on the first line comes from this table.
    ConfigDb().exec("UPDATE MISC SET SystemID = '87654321'");
    letters[0] = station;
    letters[2] = gio;
    letters[6] = gio;
    const QStringList lines = commitHeader(4, "(5.08)", 5.08f);
    ASSERT_EQ(lines.size(), 35);
    EXPECT_EQ(lines[0], "87654321");
    // Date and time depend on the clock, so only their shape is checked.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d$").match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "TYSystemExt");
    EXPECT_EQ(lines[4], QString::number(CardCatalog().GetIndexFromLetter(station, 1)));
    EXPECT_EQ(lines[27], "0") << "saved, not received";
    // These five lines give the slots of the graphics cards, padded with zeros in front:
    // letters[2] and letters[6] are slots 3 and 7, hence 0, 0, 0, 3, 7.
    EXPECT_EQ(lines.mid(28, 5), QStringList({"0", "0", "0", "3", "7"}));
    EXPECT_EQ(lines[33], "Enhanced");
    EXPECT_EQ(lines[34], "(5.08)");

    int type = -1;
    QString rev;
    Single version = 0;
    ASSERT_TRUE(GetDATFileInfo(dbs.folder(), type, rev, version));
    EXPECT_EQ(type, 4);
    EXPECT_EQ(rev, "(5.08)");
    EXPECT_EQ(version, 5.08f);

    SlotLetterArray back;
    ASSERT_TRUE(GetConfigFromDatFile(dbs.folder(), 4, back));
    EXPECT_EQ(back[0], station);
    EXPECT_EQ(back[2], gio);
    EXPECT_EQ(back[6], gio);
    EXPECT_EQ(back[15], none) << "slot 16 never holds a card";
}

TEST_F(DatFileTest, ATypeOneSetHasThirtyFourLinesAndNoEnhancedLine)
{
    const QStringList lines = commitHeader(1, "(1.00)", 1.0f);
    ASSERT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[3], "7629");
    EXPECT_FALSE(lines.contains("Enhanced"));
    int type = -1;
    QString rev;
    Single version = 0;
    ASSERT_TRUE(GetDATFileInfo(dbs.folder(), type, rev, version));
    EXPECT_EQ(type, 1);
    // At 4.01 the same type gets the plain tag, while 5.08 gets the one ending in Ext.
    EXPECT_EQ(commitHeader(4, "(4.01)", 4.01f)[3], "TYSystem");
}

TEST_F(DatFileTest, StoredValuesNeverBreakALine)
{
    // Line breaks inside a value are dropped and the pieces joined. If they were kept, every later
    // line would shift and the count would no longer be 35.
    ConfigDb().exec("UPDATE MISC SET SystemID = ?", {QString("12\r\n34\n5678")});
    const QStringList lines = commitHeader(4, "(5.08)\r\nX", 5.08f);
    ASSERT_EQ(lines.size(), 35);
    EXPECT_EQ(lines[0], "12345678");
    EXPECT_EQ(lines[34], "(5.08)X");
}

TEST_F(DatFileTest, AReceivedSetCarriesTheControllersSystemIdAndFlag)
{
    EXPECT_TRUE(CreateDatFile(dbs.folder(), 1, letters, "CTRL0001", 4, "R5.08", 5.08f));
    QFile f(dbs.path("QMB_FILE.TMP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Flag 1 takes the ID from the argument and shows up as line index 27. The twin is read
    // directly, without the rename.
    const QStringList lines = SplitHeaderLines(f.readAll());
    ASSERT_EQ(lines.size(), 35);
    EXPECT_EQ(lines[0], "CTRL0001");
    EXPECT_EQ(lines[27], "1");
    EXPECT_EQ(lines[34], "R5.08");
}

TEST_F(DatFileTest, NoSystemIdLeavesAnEmptyTwinAndAnswersFalse)
{
    guard.allowErrors();
    ConfigDb().exec("UPDATE MISC SET SystemID = NULL");
    EXPECT_FALSE(CreateDatFile(dbs.folder(), 0, letters, QString(), 4, "(5.08)", 5.08f));
    EXPECT_EQ(QFile(dbs.path("QMB_FILE.TMP")).size(), 0);
}

TEST_F(DatFileTest, MoreThanFiveGraphicsCardsFailTheHeader)
{
    // Six cards are one more than the five lines the header has for graphics slots.
    for (int s = 0; s < 6; ++s)
        letters[std::size_t(s)] = gio;
    EXPECT_FALSE(CreateDatFile(dbs.folder(), 0, letters, QString(), 4, "(5.08)", 5.08f));
}

// The tag must match in case as well as spelling. In these cases one line too few for a known tag
// gives -1, while one too many, or an unknown tag, gives 0. For 7629 with 34 lines the version
// decides: 1.0 is type 1, 2.0 and 3.2 are type 3.
TEST(DatFileRulesTest, TheSetTypeComesFromTagAndLineCount)
{
    struct Case {
        const char* tag;
        int lines;
        Single version;
        int type;
    } cases[] = {
        {"4410System", 35, 1.0f, 5},  {"QuorelORV", 35, 1.05f, 6}, {"TYSystem", 35, 4.01f, 4},
        {"TYSystemExt", 35, 5.08f, 4}, {"7629", 34, 3.2f, 3},       {"7629", 34, 1.0f, 1},
        {"7629", 34, 2.0f, 3},        {"TYSystem", 36, 4.01f, 0},   {"TYSystem", 34, 4.01f, -1},
        {"7629", 33, 1.0f, -1},       {"7629", 35, 1.0f, 0},        {"tysystem", 35, 4.01f, 0},
        {"Other", 35, 4.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetTypeFromTag(c.tag, c.lines, c.version), c.type) << c.tag << " with " << c.lines << " lines";
}

// Accepted forms are a number in a closed pair of brackets or after R in either case. A bare
// number, a sign, a space, a comma or a second point is refused, and so is 0.9.
TEST(DatFileRulesTest, TheVersionComesFromTheRevisionText)
{
    struct Case {
        const char* text;
        bool ok;
        Single version;
    } cases[] = {
        {"(5.08)", true, 5.08f}, {"R3.20", true, 3.2f},  {"r5.0", true, 5.0f},   {"(4.01)", true, 4.01f},
        {"R12", true, 12.0f},    {"(5.08", false, 0},    {"5.08", false, 0},     {"R", false, 0},
        {"R5.0.8", false, 0},    {"(0.9)", false, 0},    {"()", false, 0},       {"(.)", false, 0},
        {"R-5", false, 0},       {"(5,08)", false, 0},   {"", false, 0},         {"R 5.0", false, 0},
    };
    for (const Case& c : cases) {
        Single v = -1;
        EXPECT_EQ(VersionFromRevision(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.version) << c.text;
        }
    }
}

TEST_F(DatFileTest, DamagedHeadersAreRefusedNotTrusted)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"binary noise", QByteArray("\x00\xff\x13\x10\x00\x01", 6)},
        {"no revision line", QByteArray("1\r\n2\r\n3\r\nTYSystemExt\r\n")},
        {"too few lines", QByteArray("1\r\n2\r\n3\r\nTYSystemExt\r\n(5.08)\r\n")},
        {"far too large", QByteArray(200000, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guard.allowErrors();
        writeHeader(c.bytes);
        // The outputs start at values a failed read must not leave behind, which proves that they
        // are reset to 0, empty and 0 on failure.
        int type = -1;
        QString rev = "x";
        Single v = -1;
        EXPECT_FALSE(GetDATFileInfo(dbs.folder(), type, rev, v));
        EXPECT_EQ(type, 0);
        EXPECT_EQ(rev, "");
        EXPECT_EQ(v, 0.0f);
    }
    int type = -1;
    QString rev;
    Single v = 0;
    QFile::remove(dbs.path("QMB_FILE.DAT"));
    EXPECT_FALSE(GetDATFileInfo(dbs.folder(), type, rev, v)) << "missing header";
}

TEST_F(DatFileTest, UnknownCardCodesAndMissingLinesReadAsTheNoneCard)
{
    letters[0] = station;
    letters[1] = station;
    commitHeader(4, "(5.08)", 5.08f);
    QFile f(dbs.path("QMB_FILE.DAT"));
    f.open(QIODevice::ReadOnly);
    QStringList lines = SplitHeaderLines(f.readAll());
    // The file is closed before writeHeader opens the same path again for writing.
    f.close();
    lines[4] = "9999"; // slot 1: no card has that code
    lines[5] = "abc";  // slot 2: no number: keeps the previous line's code
    QByteArray bytes = lines.join("\r\n").toLatin1() + "\r\n";
    writeHeader(bytes);
    guard.allowErrors();
    SlotLetterArray back;
    ASSERT_TRUE(GetConfigFromDatFile(dbs.folder(), 4, back));
    EXPECT_EQ(back[0], none);
    // Slot 2 was written as a station card, yet reads as none because it inherits the unknown code
    // 9999 from slot 1.
    EXPECT_EQ(back[1], none);

    // A header of five lines: the slots after the last line keep its code.
    writeHeader("1\r\n2\r\n3\r\nTYSystemExt\r\n" + QByteArray::number(CardCatalog().GetIndexFromLetter(station, 1)) + "\r\n");
    // Five lines are enough here: the code at index 4 fills slots 1 to 15, and slot 16 stays at
    // none because the carried code does not reach it.
    ASSERT_TRUE(GetConfigFromDatFile(dbs.folder(), 4, back));
    EXPECT_EQ(back[0], station);
    EXPECT_EQ(back[14], station);
    EXPECT_EQ(back[15], none);
}

// CR LF counts as one break, and a lone CR or LF as one each. A break at the very end closes the
// last line without adding an empty one, which keeps the line counts of the set types exact.
TEST(DatFileLinesTest, LineEndsOfEveryKind)
{
    EXPECT_EQ(SplitHeaderLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitHeaderLines("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(SplitHeaderLines(""), QStringList());
}

} // namespace
