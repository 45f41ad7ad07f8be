/*
 * Checks how the input cards' two files are written from INPUTCARDINFO and INPUTCARDS and read
 * back into them. The main file has 1091 bytes: a leading byte, five slot bytes, 360 three-byte
 * entries (72 per card position) and five relay bytes. The extension file has 1081: a leading byte
 * and three more bytes for each of the same inputs. Its bytes go into the rows that the main file
 * creates, so the main file is read first. Some tests call the read and write functions directly,
 * others go through the registered handlers 28 and 38, whose context decides whether extension
 * bytes are taken and whether rows are held back.
 */
#include "NumberedFileKit.h"

#include "fileset/FileRegistry.h"
#include "fileset/files/InputFiles.h"

using namespace qmb;
using namespace qmb::test::kit;

namespace {

class InputFileTest : public NumberedFileTest {
protected:
    // Input i of card c: bytes c, i, c + i; extension bytes 100 + c, i, 180 + i.
    static void seedInputs()
    {
        // Rows are numbered through all cards, 72 to a card, and the integer division gives the
        // card. Row 289 is 288 / 72 + 1 = card 5 and 288 % 72 + 1 = input 1, so it gets 5, 1, 6
        // and 105, 1, 181. The largest value, 180 + 72 = 252, still fits a byte.
        SeedCardTables();
        Sql(QStringLiteral("UPDATE INPUTCARDS SET Byte1 = (InputCardsId - 1) / 72 + 1, "
                           "Byte2 = (InputCardsId - 1) % 72 + 1, Byte3 = (InputCardsId - 1) / 72 + 1 + "
                           "(InputCardsId - 1) % 72 + 1, ExtByte1 = 100 + (InputCardsId - 1) / 72 + 1, "
                           "ExtByte2 = (InputCardsId - 1) % 72 + 1, ExtByte3 = 180 + (InputCardsId - 1) % 72 + 1"));
    }
    // The offset counts from the start of the file, so callers add the header themselves: 6 bytes
    // in the main file, 1 in the extension file.
    static void putEntry(QByteArray& f, int at, int a, int b, int c)
    {
        f[at] = char(a);
        f[at + 1] = char(b);
        f[at + 2] = char(c);
    }
};

TEST_F(InputFileTest, ACardInSlot9StandsInTheLastPosition)
{
    // The other four cards keep slot 0. Positions follow the slot number, so these come first in
    // card order and card 1 goes last.
    seedInputs();
    Sql(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot = 9, Relay = 3 WHERE CardNo = 1"));
    Sql(QStringLiteral("UPDATE INPUTCARDINFO SET Relay = 250 + CardNo WHERE CardNo > 1"));

    QByteArray inpt(1091, '\0');
    inpt[5] = 9;
    // Position 5 starts at entry 4 * 72 = 288, byte 6 + 3 * 288 = 870, and its last entry ends at
    // byte 1085, just before the relays.
    for (int i = 1; i <= 72; ++i)
        putEntry(inpt, 6 + 3 * (4 * 72 + i - 1), 1, i, 1 + i);
    // A relay moves with its card: cards 2 to 5 bring 252 to 255, and card 1 brings its 3 to the
    // end.
    const char relays[5] = {char(252), char(253), char(254), char(255), 3};
    inpt.replace(1086, 5, QByteArray(relays, 5));
    QByteArray inpx(1081, '\0');
    for (int i = 1; i <= 72; ++i)
        putEntry(inpx, 1 + 3 * (4 * 72 + i - 1), 101, i, 180 + i);

    for (Single v : {V401(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WriteInputFile(out, 4, v));
        EXPECT_TRUE(SameBytes(inpt, out)) << v;
        EXPECT_TRUE(WriteExtInputFile(out, 4, v));
        EXPECT_TRUE(SameBytes(inpx, out)) << v;
    }

    // Read back, the card is number 5 with its inputs renumbered.
    qmb::test::ScratchDatabases fresh;
    ASSERT_TRUE(ReadInputFile(inpt));
    ASSERT_TRUE(ReadExtInputFile(inpx));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CardNo, CardSlot, Relay FROM INPUTCARDINFO ORDER BY CardNo")),
              (QStringList{QStringLiteral("1|0|252"), QStringLiteral("2|0|253"), QStringLiteral("3|0|254"),
                           QStringLiteral("4|0|255"), QStringLiteral("5|9|3")}));
    // Only the row number follows the new position. The stored bytes are copied as they are, so
    // row 289 still shows 1 and 101 from the card's old number.
    EXPECT_EQ(Rows(QStringLiteral("SELECT InputCardsId, Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3 "
                                  "FROM INPUTCARDS WHERE InputCardsId IN (288, 289, 360) ORDER BY InputCardsId")),
              (QStringList{QStringLiteral("288|0|0|0|0|0|0"), QStringLiteral("289|1|1|2|101|1|181"),
                           QStringLiteral("360|1|72|73|101|72|252")}));
}

TEST_F(InputFileTest, FiveCardsInSlots1To5PassThroughUnchanged)
{
    seedInputs();
    Sql(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot = CardNo, Relay = CardNo - 1"));
    QByteArray inpt, inpx;
    ASSERT_TRUE(WriteInputFile(inpt, 4, V508()));
    ASSERT_TRUE(WriteExtInputFile(inpx, 4, V508()));
    EXPECT_EQ(inpt.size(), 1091);
    EXPECT_EQ(inpx.size(), 1081);

    // With empty databases, the second writing can draw only on what the two reads stored.
    qmb::test::ScratchDatabases fresh;
    ASSERT_TRUE(ReadInputFile(inpt));
    ASSERT_TRUE(ReadExtInputFile(inpx));
    QByteArray again;
    ASSERT_TRUE(WriteInputFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(inpt, again));
    ASSERT_TRUE(WriteExtInputFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(inpx, again));
}

TEST_F(InputFileTest, APositionWithoutACardIsWrittenAsZeros)
{
    seedInputs(); // every input programmed, but no card has a slot
    QByteArray out;
    ASSERT_TRUE(WriteInputFile(out, 4, V508()));
    QByteArray expected(1091, '\0');
    // Relay bytes are written even for a card without a slot, here 255 from the seeded rows; slots
    // and entries stay zero.
    expected.replace(1086, 5, QByteArray(5, char(255)));
    EXPECT_TRUE(SameBytes(expected, out));
}

TEST_F(InputFileTest, ExtensionBytesNeedExtendedInputsOnBothSides)
{
    RegisterInputFiles();
    seedInputs();
    Sql(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot = CardNo"));
    QByteArray inpt, inpx;
    ASSERT_TRUE(WriteInputFile(inpt, 4, V508()));
    ASSERT_TRUE(WriteExtInputFile(inpx, 4, V508()));

    struct Case {
        int setType;
        int curType;
        int extSum;
    };
    // This has to be taken while the seeded rows are current, before the loop opens fresh
    // databases. It comes to 37080 + 13140 + 77940 = 128160, so a full transfer cannot be mistaken
    // for the 0 of the other cases.
    const int full = Value(QStringLiteral("SELECT sum(ExtByte1 + ExtByte2 + ExtByte3) FROM INPUTCARDS")).toInt();
    for (const Case& c : {Case{4, 4, full}, Case{1, 4, 0}, Case{4, 1, 0}}) {
        qmb::test::ScratchDatabases fresh;
        FileReadContext ctx;
        ctx.setSysType = c.setType;
        ctx.setVersion = c.setType == 4 ? V508() : 1.0f;
        ctx.curSysType = c.curType;
        ctx.curVersion = c.curType == 4 ? V508() : 1.0f;
        ctx.fileNo = 28;
        ASSERT_TRUE(FindFileHandler(28)->read(inpt, ctx));
        ctx.fileNo = 38;
        // The read succeeds even where the extension bytes are not taken over; the 360 rows then
        // keep zeros in those columns.
        ASSERT_TRUE(FindFileHandler(38)->read(inpx, ctx));
        EXPECT_EQ(Value(QStringLiteral("SELECT sum(ExtByte1 + ExtByte2 + ExtByte3) FROM INPUTCARDS")).toInt(), c.extSum)
            << c.setType << " into " << c.curType;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM INPUTCARDS")).toInt(), 360);
    }
}

TEST_F(InputFileTest, RowsHeldForTheExtensionFileEndAsRowsWrittenTwice)
{
    // Where the frame reads both files in one step, the inputs' rows wait for
    // the extension file and are written once: every row ends as where they
    // were written first and the extension bytes stored after.
    RegisterInputFiles();
    seedInputs();
    Sql(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot = CardNo, Relay = 10 + CardNo"));
    QByteArray inpt, inpx;
    ASSERT_TRUE(WriteInputFile(inpt, 4, V508()));
    ASSERT_TRUE(WriteExtInputFile(inpx, 4, V508()));
    const QString all = QStringLiteral("SELECT * FROM INPUTCARDS ORDER BY InputCardsId");
    const QString info = QStringLiteral("SELECT * FROM INPUTCARDINFO ORDER BY rowid");

    FileReadContext ctx{0, 4, V508(), QString(), 4, V508()};
    struct Ways {
        QStringList rows, infos;
    };
    // Reads the files into databases of its own and returns the rows as text, because those
    // databases are gone when the lambda ends. The shared context is changed on each call.
    const auto read = [&](bool held, bool withExt) {
        qmb::test::ScratchDatabases fresh;
        ctx.stepOverFollows = held;
        ctx.fileNo = 28;
        EXPECT_TRUE(FindFileHandler(28)->read(inpt, ctx));
        // An empty table here proves that the rows really are held and not just written twice.
        if (held) {
            EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM INPUTCARDS")).toInt(), 0);
        }
        ctx.fileNo = 38;
        if (withExt) {
            EXPECT_TRUE(FindFileHandler(38)->read(inpx, ctx));
        }
        // Both steps run after both reads, in file order. They also run when the extension file
        // was not read, since the held rows must reach the table in that case too.
        for (int n : {28, 38})
            if (held && FindFileHandler(n)->stepOver)
                FindFileHandler(n)->stepOver();
        return Ways{Rows(all), Rows(info)};
    };
    for (bool withExt : {true, false}) {
        const Ways twice = read(false, withExt);
        const Ways once = read(true, withExt);
        EXPECT_EQ(once.rows.size(), 360) << withExt;
        EXPECT_EQ(once.rows, twice.rows) << withExt;
        EXPECT_EQ(once.infos, twice.infos) << withExt;
    }
    // Nothing is left held for a later reading.
    qmb::test::ScratchDatabases fresh;
    // A row still held from the loop above would turn up in these empty databases.
    FindFileHandler(28)->stepOver();
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM INPUTCARDS")).toInt(), 0);
}

TEST_F(InputFileTest, TypesWithoutExtendedInputsWriteNoExtensionFile)
{
    seedInputs();
    for (int type : {0, 1, 2, 3}) {
        // The old contents show that an unused file leaves the buffer empty and does not just skip
        // it.
        QByteArray out("stale");
        EXPECT_TRUE(WriteExtInputFile(out, type, 1.0f)) << type;
        EXPECT_TRUE(out.isEmpty()) << type;
        EXPECT_TRUE(WriteInputFile(out, type, 1.0f)) << type;
        EXPECT_EQ(out.size(), 1091) << type;
    }
}

TEST_F(InputFileTest, BadOrMissingRowsFailTheSave)
{
    guard.allowErrors();
    // One value too large for a byte, one NULL, one card row gone and one input row gone.
    for (const char* sql : {"UPDATE INPUTCARDS SET Byte2 = 256 WHERE InputCardsId = 5",
                            "UPDATE INPUTCARDINFO SET Relay = NULL WHERE CardNo = 4",
                            "DELETE FROM INPUTCARDINFO WHERE CardNo = 2", "DELETE FROM INPUTCARDS WHERE InputCardsId = 70"}) {
        qmb::test::ScratchDatabases fresh;
        seedInputs();
        // Slots 4 to 8 give every card a place in the file. The damaged inputs 5 and 70 both
        // belong to card 1, so they are among the entries to be written.
        Sql(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot = CardNo + 3"));
        Sql(QString::fromLatin1(sql));
        QByteArray out;
        EXPECT_FALSE(WriteInputFile(out, 4, V508())) << sql;
        // Even a failed save builds the buffer at its full length.
        EXPECT_EQ(out.size(), 1091) << sql;
        EXPECT_EQ(guard.errors().back().procedure, QStringLiteral("PutQMB_Inputs")) << sql;
    }
}

TEST_F(InputFileTest, ExtensionEntriesOfZerosReachEveryRow)
{
    guard.allowErrors();
    // The rows before the read, the file's one entry of its own (at -1 none),
    // and what the rows hold after it.
    struct Case {
        const char* before;
        int entry;
        const char* sum;
        bool missing;
    };
    // Zeros in the file must replace an old 7 and a NULL alike. "SELECT 1" leaves the rows alone,
    // so that case tests the file's own entry. A deleted row is reported once, and the read still
    // succeeds.
    const Case cases[] = {
        {"UPDATE INPUTCARDS SET ExtByte1 = 7 WHERE InputCardsId = 200", -1, "0|0|0", false},
        {"UPDATE INPUTCARDS SET ExtByte3 = NULL WHERE InputCardsId = 1", -1, "0|0|0", false},
        {"SELECT 1", 5, "9|8|7", false},
        {"DELETE FROM INPUTCARDS WHERE InputCardsId = 70", -1, "0|0|0", true},
    };
    for (const Case& c : cases) {
        qmb::test::ScratchDatabases fresh;
        ASSERT_TRUE(ReadInputFile(QByteArray(1091, '\0'))) << c.before;
        Sql(QString::fromLatin1(c.before));
        // The guard lives through all the cases and keeps its errors, so only the increase counts.
        const std::size_t errorsBefore = guard.errors().size();
        QByteArray inpx(1081, '\0');
        // Entry 5 is bytes 16 to 18 and belongs to row 6, as rows count from 1.
        if (c.entry >= 0)
            putEntry(inpx, 1 + 3 * c.entry, 9, 8, 7);
        ASSERT_TRUE(ReadExtInputFile(inpx)) << c.before;
        EXPECT_EQ(Rows(QStringLiteral("SELECT sum(ExtByte1), sum(ExtByte2), sum(ExtByte3) FROM INPUTCARDS")),
                  QStringList{QString::fromLatin1(c.sum)})
            << c.before;
        // SQL's sum skips NULL, so the totals above would look right even with a NULL left in a
        // row.
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM INPUTCARDS WHERE ExtByte1 IS NULL OR ExtByte2 IS NULL "
                                       "OR ExtByte3 IS NULL")).toInt(),
                  0)
            << c.before;
        if (c.missing) {
            ASSERT_EQ(guard.errors().size(), errorsBefore + 1) << c.before;
            EXPECT_EQ(guard.errors().back().procedure, QStringLiteral("GetQMB_Inputs"));
        } else {
            EXPECT_EQ(guard.errors().size(), errorsBefore) << c.before;
        }
    }
}

TEST_F(InputFileTest, ShortFilesStillGiveEveryRow)
{
    // The sizes stop before the leading byte, after it, after the slot bytes, and inside an entry:
    // (500 - 6) / 3 leaves 164 whole entries and two bytes.
    for (int size : {0, 1, 6, 500}) {
        qmb::test::ScratchDatabases fresh;
        QByteArray file(size, char(9));
        ASSERT_TRUE(ReadInputFile(file)) << size;
        ASSERT_TRUE(ReadExtInputFile(file.left(size / 2))) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM INPUTCARDS")).toInt(), 360) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM INPUTCARDINFO")).toInt(), 5) << size;
    }
}

} // namespace
