/*
 * Checks how three parallel lists of descriptions, names and sizes become the 100 RAFILES rows for
 * announcements 128 to 227, and how the descriptions are written back. Entry n - 128 of each list
 * belongs to announcement n. The names list decides whether an announcement is present, and the
 * size of an absent one is stored as 0. The tests cover the list readers alone, the merge into the
 * database, the writer and the registered handler.
 */
#include "AuxFilesKit.h"

#include "core/State.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/RAListFiles.h"
#include "startup/DefaultRows.h"

#include <QDir>
#include <QFileInfo>

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

// A description entry: the text's bytes, then zeros to 16 bytes.
QByteArray descEntry(const QByteArray& text)
{
    // Cutting at 15 leaves room for at least one closing zero, even for a longer text.
    QByteArray e = text.left(15);
    e.append(QByteArray(16 - int(e.size()), '\0'));
    return e;
}

QByteArray sizeEntry(quint32 v)
{
    // Sizes are stored with the low byte first: 10000 is 0x2710 and becomes 10 27 00 00.
    QByteArray e;
    for (int i = 0; i < 4; ++i)
        e += char((v >> (8 * i)) & 0xFF);
    return e;
}

// Writes a set whose lists disagree on purpose, so that each rule for presence, size and text has
// an entry that exercises it.
class RAListFilesTest : public AuxFileTest
{
  protected:
    // Announcements 128 ("Welcome"), 130 (present, 10000 bytes) and 227 (present, no description).
    void writeControllerLists()
    {
        QByteArray descs, names(400, '\0'), sizes;
        for (int n = 128; n <= 227; ++n) {
            // Announcement 140 gets a size but no name below, so it must end up absent with size
            // 0.
            descs += descEntry(n == 128 ? "  Welcome " : n == 130 ? "Lunch bell" : "");
            sizes += sizeEntry(n == 130 ? 10000 : n == 227 ? 77 : n == 140 ? 5 : 0);
        }
        // The slot starts at 4 * 2 = 8. The explicit length of 4 keeps the closing zero, which a
        // plain C string would lose.
        names.replace(4 * (130 - 128), 4, QByteArray("130\0", 4));
        names.replace(4 * (227 - 128), 4, QByteArray("227X", 4));  // a fourth byte is never read
        names.replace(4 * (131 - 128), 4, QByteArray("132\0", 4)); // wrong slot: absent
        // Not a number, so announcement 132 counts as absent although its slot is filled.
        names.replace(4 * (132 - 128), 4, QByteArray("1a2\0", 4));
        PutFile(inFolder("racFileDescs"), descs);
        PutFile(inFolder("racFileNames"), names);
        PutFile(inFolder("racFileSizes"), sizes);
    }
};

// No rows are prepared here: reading the set creates the 100 rows itself. Blanks around "Welcome"
// are trimmed, and an empty description becomes Null.
TEST_F(RAListFilesTest, ReadingASetMergesTheThreeLists)
{
    writeControllerLists();
    ASSERT_TRUE(GetQMB_RAFiles(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM RAFILES").toInt(), 100);
    EXPECT_EQ(Rows("SELECT * FROM RAFILES WHERE FileID IN (128, 130, 131, 132, 140, 227) ORDER BY FileID"),
              QStringList({"128|Welcome|0|0", "130|Lunch bell|1|10000", "131|<null>|0|0", "132|<null>|0|0",
                           "140|<null>|0|0", "227|<null>|1|77"}));
}

// Without the names list no announcement counts as present, so even the 10000 bytes listed for 130
// are stored as 0.
TEST_F(RAListFilesTest, SizesWithoutNamesGiveNothingPresent)
{
    writeControllerLists();
    QFile::remove(inFolder("racFileNames"));
    QFile::remove(inFolder("racFileDescs"));
    ASSERT_TRUE(GetQMB_RAFiles(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM RAFILES WHERE FileUsed = 0 AND FileSize = 0 AND FileDesc IS NULL").toInt(),
              100);
}

TEST_F(RAListFilesTest, ListReadersDecodeEntriesByPosition)
{
    writeControllerLists();
    // These arrays are indexed by the announcement number itself, so the first list entry lands in
    // slot 128.
    RADescs descs = NewRADescs();
    RASizes sizes = NewRASizes();
    RAFlags used = NewRAFlags();
    descs[0] = "untouched slots are cleared too";
    EXPECT_TRUE(ReadRAFileDescs(inFolder("racFileDescs"), descs));
    EXPECT_TRUE(ReadRAFileSizes(inFolder("racFileSizes"), sizes));
    EXPECT_TRUE(ReadRAFilesUsed(inFolder("racFileNames"), used));
    EXPECT_EQ(descs[0], "");
    EXPECT_EQ(descs[128], "Welcome");
    EXPECT_EQ(sizes[130], 10000);
    EXPECT_TRUE(used[130]);
    EXPECT_TRUE(used[227]);
    EXPECT_FALSE(used[131]);
    EXPECT_FALSE(used[132]);
    // A short array is filled only where it reaches.
    RASizes shortSizes(129, -1);
    EXPECT_TRUE(ReadRAFileSizes(inFolder("racFileSizes"), shortSizes));
    EXPECT_EQ(shortSizes.size(), 129);
    EXPECT_EQ(shortSizes[128], 0);
    // A list that cannot be found still clears the array: slot 130 held 10000 before this call.
    EXPECT_FALSE(ReadRAFileSizes(inFolder("nothing"), sizes));
    EXPECT_EQ(sizes[130], 0);
}

TEST_F(RAListFilesTest, EntriesStopAtTheFirstZeroAndSpacesAreTrimmed)
{
    QByteArray d;
    // A zero in the first byte ends the text at once, so the letters after it are ignored.
    d += descEntry(QByteArray("\0abc", 4));
    d += QByteArray(16, ' ');
    d += QByteArray("ABCDEFGHIJKLMNOP"); // byte 15 is never read
    RADescs descs = NewRADescs();
    DecodeRAFileDescs(d, descs);
    EXPECT_EQ(descs[128], "");
    EXPECT_EQ(descs[129], "");
    EXPECT_EQ(descs[130], "ABCDEFGHIJKLMNO");
    EXPECT_EQ(descs[131], ""); // past the end of a short list
}

// 0x80010203 does not fit a signed 32-bit number. The call returns false with one error, yet slot
// 128 keeps the lower three bytes, 0x010203.
TEST_F(RAListFilesTest, ASizeOfTwoToTheThirtyFirstIsReportedAndKeepsItsLowerBytes)
{
    guard.allowErrors();
    RASizes sizes = NewRASizes();
    EXPECT_FALSE(DecodeRAFileSizes(sizeEntry(0x80010203u), sizes));
    EXPECT_EQ(sizes[128], 0x010203);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].procedure, "ReadRAFileSizes");
}

TEST_F(RAListFilesTest, WritesSixteenBytesPerDescription)
{
    // The updates need existing rows, which the defaults provide.
    DefaultRAFiles();
    Sql("UPDATE RAFILES SET FileDesc = 'Ten chars!' WHERE FileID = 128");
    Sql("UPDATE RAFILES SET FileDesc = 'Twenty characters..' WHERE FileID = 227");
    ASSERT_TRUE(PutQMB_RAFiles(folder(), 5, 1.0f));
    QByteArray want;
    // The longer text is cut to 15 characters and a closing zero. One hundred entries of 16 bytes
    // make 1600.
    for (int n = 128; n <= 227; ++n)
        want += descEntry(n == 128 ? "Ten chars!" : n == 227 ? "Twenty characte" : "");
    EXPECT_TRUE(SameBytes(want, FileBytes(inFolder("racFileDescs.tmp"))));
    EXPECT_EQ(want.size(), 1600);
}

TEST_F(RAListFilesTest, NoDescriptionsGiveZeroBytesAndOtherTypesWriteNothing)
{
    DefaultRAFiles();
    // Type 4 has no such list, so the call succeeds without creating a file. This has to be
    // checked before type 5 writes one to the same folder.
    EXPECT_TRUE(PutQMB_RAFiles(folder(), 4, V508()));
    EXPECT_FALSE(QFileInfo::exists(inFolder("racFileDescs.tmp")));
    ASSERT_TRUE(PutQMB_RAFiles(folder(), 5, 1.0f));
    EXPECT_TRUE(SameBytes(QByteArray(1600, '\0'), FileBytes(inFolder("racFileDescs.tmp"))));
}

TEST_F(RAListFilesTest, WritingReplacesAListWholeAndRefusesAFolder)
{
    guard.allowErrors();
    RADescs descs = NewRADescs();
    descs[128] = "old";
    const QString path = inFolder("racFileDescs.loc");
    ASSERT_TRUE(WriteRAFileDescs(path, descs));
    descs[128] = "newer";
    ASSERT_TRUE(WriteRAFileDescs(path, descs));
    // The sixth byte is the zero that ends the text, so nothing of an earlier entry can follow it.
    EXPECT_EQ(FileBytes(path).left(6), QByteArray("newer\0", 6));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList({"racFileDescs.loc"})); // no twin left behind
    // A folder where the list should be: refused, reported, and the folder stays.
    ASSERT_TRUE(QDir(folder()).mkdir("racFileDescs"));
    EXPECT_FALSE(WriteRAFileDescs(inFolder("racFileDescs"), descs));
    EXPECT_TRUE(QFileInfo(inFolder("racFileDescs")).isDir());
    EXPECT_EQ(guard.errors().size(), 1u);
}

// The merge reports a change only if a stored value would differ, and it leaves DataChanged alone
// in both cases.
TEST_F(RAListFilesTest, MergingAnUnchangedListChangesNothing)
{
    writeControllerLists();
    ASSERT_TRUE(GetQMB_RAFiles(folder()));
    RADescs descs = NewRADescs();
    RASizes sizes = NewRASizes();
    RAFlags used = NewRAFlags();
    ReadRAFileDescs(inFolder("racFileDescs"), descs);
    ReadRAFileSizes(inFolder("racFileSizes"), sizes);
    ReadRAFilesUsed(inFolder("racFileNames"), used);
    const QStringList before = Rows("SELECT * FROM RAFILES ORDER BY FileID");
    // Starting from true shows that the call itself resets the flag.
    bool changed = true;
    // Announcement 140 is absent with a size entry of 5: it stores 0 and is no change.
    ASSERT_TRUE(UpdateRAFilesInDB(used, sizes, descs, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(Rows("SELECT * FROM RAFILES ORDER BY FileID"), before);

    // Announcement 131 is absent, but its description is stored all the same, unlike a size.
    descs[131] = "Fire";
    ASSERT_TRUE(UpdateRAFilesInDB(used, sizes, descs, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Value("SELECT FileDesc FROM RAFILES WHERE FileID = 131").toString(), "Fire");
    EXPECT_FALSE(Ctx().config.DataChanged); // the caller decides
}

TEST_F(RAListFilesTest, ARowThatIsNoAnnouncementFailsTheMergeButTheOthersAreMerged)
{
    guard.allowErrors();
    DefaultRAFiles();
    // 300 lies outside 128 to 227, so the merge returns false. Row 200 is still updated and row
    // 300 stays as it was, which means that a false result does not imply an unchanged table.
    Sql("INSERT INTO RAFILES (FileID, FileDesc, FileUsed, FileSize) VALUES (300, NULL, 0, 0)");
    RADescs descs = NewRADescs();
    RASizes sizes = NewRASizes();
    RAFlags used = NewRAFlags();
    used[200] = true;
    sizes[200] = 42;
    bool changed = false;
    EXPECT_FALSE(UpdateRAFilesInDB(used, sizes, descs, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Rows("SELECT * FROM RAFILES WHERE FileID IN (200, 300) ORDER BY FileID"),
              QStringList({"200|<null>|1|42", "300|<null>|0|0"}));
    // An empty table is a failure too, because the merge updates existing rows and does not create
    // them.
    Sql("DELETE FROM RAFILES");
    EXPECT_FALSE(UpdateRAFilesInDB(used, sizes, descs, changed));
}

} // namespace

namespace
{

// The handler takes descriptions from the bytes passed in, and names and sizes from the folder.
// That is why 128 has no description although racFileDescs on disk says "Welcome", while 130 is
// present with its 10000 bytes.
TEST_F(RAListFilesTest, TheRegisteredReaderTakesPresenceAndSizesFromTheSetFolder)
{
    writeControllerLists();
    RegisterRAListFiles();
    const FileHandler* h = FindFileHandler(kRAListFileNo);
    ASSERT_NE(h, nullptr);
    FileReadContext ctx;
    ctx.fileNo = kRAListFileNo;
    // The handler has to add the separator itself when it builds the paths of the other two lists.
    ctx.folder = folder().chopped(1); // without the separator
    // A set without racFileDescs reads like an empty list.
    ASSERT_TRUE(h->read(QByteArray(), ctx));
    EXPECT_EQ(Rows("SELECT * FROM RAFILES WHERE FileID IN (128, 130) ORDER BY FileID"),
              QStringList({"128|<null>|0|0", "130|<null>|1|10000"}));
}

} // namespace
