#include "core/Cp1252.h"
#include "core/Utility.h"
#include "fileset/Binary.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileVersion.h"
#include "fileset/ReceivedSet.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

#include <sys/stat.h>

using namespace qmb;

namespace {

std::set<int> usedFiles(int t, Single v)
{
    std::set<int> out;
    for (int n = -2; n <= 53; ++n)
        if (FileIsUsed(n, t, v))
            out.insert(n);
    return out;
}

std::set<int> numbers(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> out;
    for (auto [a, b] : ranges)
        for (int n = a; n <= b; ++n)
            out.insert(n);
    return out;
}

TEST(FileCatalogTest, EachTypeAndFormatUsesItsFileSet)
{
    struct Case {
        const char* name;
        int type;
        Single version;
        std::set<int> files;
    } cases[] = {
        {"type 0", 0, 0.0f, numbers({{1, 30}})},
        {"type 1", 1, 1.0f, numbers({{1, 30}})},
        {"type 2", 2, 1.0f, numbers({{1, 30}, {32, 32}})},
        {"type 3 at 2.0", 3, 2.0f, numbers({{1, 30}, {32, 32}})},
        {"type 3 at 2.1", 3, 2.1f, numbers({{1, 30}, {32, 32}, {36, 36}})},
        {"type 4 at 4.01", 4, VersionFromText("(4.01)"), numbers({{1, 30}, {32, 32}, {36, 39}})},
        {"type 4 at 4.99", 4, 4.99f, numbers({{1, 30}, {32, 32}, {36, 39}})},
        {"type 4 at 5.0", 4, 5.0f, numbers({{1, 30}, {32, 32}, {36, 49}})},
        {"type 4 at 5.08", 4, VersionFromText("(5.08)"), numbers({{1, 30}, {32, 32}, {36, 49}})},
        {"type 5", 5, 1.0f, numbers({{1, 26}, {28, 28}, {32, 32}, {36, 40}, {50, 51}})},
        {"type 6", 6, 1.05f, numbers({{1, 26}, {28, 28}, {32, 32}, {36, 40}, {49, 49}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usedFiles(c.type, c.version), c.files) << c.name;
}

TEST(FileCatalogTest, QuestionsAboutSingleFiles)
{
    EXPECT_FALSE(FileIsUsed(31, 4, 5.0f));
    EXPECT_FALSE(FileIsUsed(0, 1, 1.0f));
    EXPECT_FALSE(FileIsUsed(27, 5, 1.0f));
    EXPECT_TRUE(FileIsUsed(27, 4, 5.0f));
    EXPECT_FALSE(FileIsAllowedSend(27, 4, 5.0f));
    EXPECT_TRUE(FileIsAllowedSend(27, 1, 1.0f));
    EXPECT_FALSE(FileIsAllowedSend(51, 1, 1.0f));
    EXPECT_FALSE(FileIsRequired(36));
    EXPECT_FALSE(FileIsRequired(51));
    EXPECT_TRUE(FileIsRequired(31));
    EXPECT_TRUE(FileIsASCII(50));
    EXPECT_FALSE(FileIsASCII(51));
    EXPECT_EQ(GetSchedFileNum(16), 0);
    EXPECT_EQ(GetFileNumSched(25), -1);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(GetFileNumSched(GetSchedFileNum(s)), s);
}

TEST(FileCatalogTest, NamesOfTheFiles)
{
    SetUpFileNames();
    EXPECT_EQ(UsrFileName(1), "qmb_admn.usr");
    EXPECT_EQ(TmpFileName(2), "qmb_bd01.tmp");
    EXPECT_EQ(UsrFileName(16), "qmb_bd15.usr");
    EXPECT_EQ(UsrFileName(24), "qmb_ev_h.usr");
    EXPECT_EQ(UsrFileName(41), "qmb_ev_i.usr");
    EXPECT_EQ(UsrFileName(48), "qmb_ev_p.usr");
    EXPECT_EQ(UsrFileName(50), "carddata.ini");
    EXPECT_EQ(TmpFileName(50), "carddata.tmp");
    EXPECT_EQ(UsrFileName(51), "racFileDescs");
    EXPECT_EQ(TmpFileName(51), "racFileDescs.tmp");
    EXPECT_EQ(UsrFileName(31), "");
    EXPECT_EQ(UsrFileName(52), "");
    EXPECT_EQ(UsrFileName(-1), "");
}

TEST(FileCatalogTest, FilesOnDiskAreFoundWhateverTheirCase)
{
    QTemporaryDir dir;
    QFile(dir.filePath("QMB_ADMN.USR")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("qmb_rly.usr"); // a folder is no file
    EXPECT_TRUE(SetFileExists(dir.path(), "qmb_admn.usr"));
    EXPECT_EQ(FindSetFile(dir.path(), "qmb_admn.usr"), dir.filePath("QMB_ADMN.USR"));
    EXPECT_FALSE(SetFileExists(dir.path(), "qmb_rly.usr"));
    EXPECT_FALSE(SetFileExists(dir.path(), "qmb_bd01.usr"));
    EXPECT_FALSE(SetFileExists(dir.path(), ""));
}

// One listing of a folder answers for each name as Qt's listing of the
// folder and a look at the name would: the whole listing holds every entry
// but a folder (a link to a file, a link that leads nowhere, a pipe), the
// listing of files only what is a file there now (through a link too).
// Names that differ only in case are each listed, the one asked for first.
TEST(FileCatalogTest, AListingOfTheFolderAnswersAsALookAtEachName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    for (const char* name : {"qmb_admn.usr", "QMB_ADMN.USR", ".qmb_aux.usr"}) {
        QFile f(d + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(d).mkdir("qmb_rly.usr"));
    ASSERT_TRUE(QFile::link(d + "qmb_admn.usr", d + "qmb_lnk.usr"));
    ASSERT_TRUE(QFile::link(d + "nowhere", d + "qmb_page.usr"));
    ASSERT_TRUE(QFile::link(d + "qmb_rly.usr", d + "qmb_sp.usr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "qmb_name.usr").constData(), 0600), 0);

    const QStringList qtLists =
        QDir(d).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const FolderListing whole(d), files = FolderListing::filesNow(d);
    for (const char* name : {"qmb_admn.usr", ".qmb_aux.usr", "qmb_lnk.usr", "qmb_page.usr", "qmb_name.usr",
                             "qmb_rly.usr", "qmb_sp.usr", "qmb_bd01.usr"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(whole.variants(name).contains(d + name), qtLists.contains(name));
        EXPECT_EQ(files.exists(name), QFileInfo(d + name).isFile());
        EXPECT_EQ(files.stillThere(name), whole.stillThere(name));
    }
    EXPECT_TRUE(whole.exists("qmb_page.usr") && whole.exists("qmb_name.usr"));
    for (const FolderListing* l : {&whole, &files}) {
        EXPECT_EQ(l->stillThere("qmb_admn.usr"), (QStringList{d + "qmb_admn.usr", d + "QMB_ADMN.USR"}));
        EXPECT_EQ(l->stillThere("QMB_ADMN.USR"), (QStringList{d + "QMB_ADMN.USR", d + "qmb_admn.usr"}));
    }
}

// A run of bytes reads as that many single bytes would: the bytes at hand,
// zeros before the start and past the end, the position moved by the
// count, and a read past the end marked once.
TEST(ByteReaderTest, ARunOfBytesReadsAsThatManySingleBytes)
{
    const QByteArray data("\x01\x02\x00\xff\x05", 5);
    const struct {
        int start;
        int count;
    } cases[] = {{0, 0}, {0, 3}, {0, 5}, {2, 3}, {3, 4}, {5, 2}, {9, 3}, {-2, 4}, {-3, 1}, {-1, 8}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", count " << c.count);
        ByteReader single(data, c.start);
        QByteArray expected;
        for (int i = 0; i < c.count; ++i)
            expected.append(char(single.byte()));
        const long before = ShortReadCount();
        ByteReader run(data, c.start);
        const QByteArray got = run.bytes(c.count);
        const long marked = ShortReadCount() - before;
        EXPECT_EQ(got, expected);
        EXPECT_EQ(run.pos(), single.pos());
        EXPECT_EQ(run.overran(), single.overran());
        EXPECT_EQ(marked, single.overran() ? 1 : 0);
        // The reader goes on from where the run left it.
        EXPECT_EQ(run.byte(), single.byte());
    }
}

// A name reads as its bytes decoded and trimmed of spaces at both ends: a
// NUL or a character of the code page's upper half stays, a name of spaces
// only is empty (not null), and one that runs past the end reads zeros there.
TEST(ByteReaderTest, ANameReadsAsItsBytesDecodedAndTrimmed)
{
    // "  Ab " 0x80 NUL "c   " (11 bytes), five spaces, "x" 0x9F " y" (20 in all).
    const QByteArray data = QByteArray("  Ab \x80", 6) + QByteArray(1, '\0') + QByteArray("c   ") +
                            QByteArray(5, ' ') + QByteArray("x\x9f y", 4);
    const struct {
        int start;
        int width;
    } cases[] = {{0, 11}, {0, 16}, {11, 5}, {16, 4}, {14, 6}, {18, 5}, {-2, 5}, {0, 1}, {2, 1}, {0, 0}, {20, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", width " << c.width);
        ByteReader bytewise(data, c.start);
        const QString expected = TrimSpaces(FromCp1252(bytewise.bytes(c.width)));
        ByteReader named(data, c.start);
        const QString got = named.name(c.width);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got.isNull(), expected.isNull());
        EXPECT_EQ(named.pos(), bytewise.pos());
        EXPECT_EQ(named.overran(), bytewise.overran());
    }
}

TEST(FileVersionTest, TheVersionByteOfEachFileForEachType)
{
    struct Case {
        int type;
        Single version;
        int file1, board, event, relay, names, voice, other;
    } cases[] = {
        {0, 0.0f, 1, 0, 0, 0, 0, 1, 0},           {1, 1.0f, 1, 0, 0, 0, 0, 1, 0},
        {2, 1.0f, 6, 1, 0, 0, 0, 1, 0},           {3, 2.1f, 6, 1, 0, 0, 0, 1, 0},
        {4, VersionFromText("(4.01)"), 6, 1, 0, 0, 0, 1, 0},
        {4, 5.0f, 7, 1, 1, 1, 2, 1, 0},           {4, VersionFromText("(5.08)"), 7, 1, 1, 1, 2, 1, 0},
        {5, 1.0f, 8, 1, 1, 1, 2, 1, 0},           {6, 1.05f, 7, 1, 1, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.version);
        EXPECT_EQ(FileVersionByte(1, c.type, c.version), c.file1);
        EXPECT_EQ(FileVersionByte(2, c.type, c.version), c.board);
        EXPECT_EQ(FileVersionByte(16, c.type, c.version), c.board);
        EXPECT_EQ(FileVersionByte(17, c.type, c.version), c.event);
        EXPECT_EQ(FileVersionByte(48, c.type, c.version), c.event);
        EXPECT_EQ(FileVersionByte(25, c.type, c.version), c.relay);
        EXPECT_EQ(FileVersionByte(32, c.type, c.version), c.names);
        EXPECT_EQ(FileVersionByte(37, c.type, c.version), c.voice);
        EXPECT_EQ(FileVersionByte(26, c.type, c.version), c.other);
        EXPECT_EQ(FileVersionByte(40, c.type, c.version), c.other);
    }
}

TEST(FileVersionTest, PutAndGetTheVersionByte)
{
    test::ContextGuard guard;
    ByteWriter w;
    int written = -1;
    ASSERT_TRUE(PutFileVersion(w, 1, 4, 5.0f, written));
    EXPECT_EQ(written, 7);
    EXPECT_EQ(w.data(), QByteArray(1, char(7)));
    ByteReader r(w.data());
    EXPECT_EQ(GetFileVersion(r), 7);
    EXPECT_EQ(r.pos(), 1);
    ByteReader empty{QByteArray()};
    EXPECT_EQ(GetFileVersion(empty), 0);
}

} // namespace

namespace
{

/// A file as long as its format makes it, beginning with first; an event
/// file holds no event, only its end marker.
QByteArray FileOfItsFormat(int fileNo, int type, Single version, int first)
{
    qsizetype length = FormatFileLength(fileNo, type, version);
    if (GetFileNumSched(fileNo) >= 0)
        length = FileVersionByte(fileNo, type, version) >= 1 ? 18 : 10;
    QByteArray bytes(length < 0 ? 300 : length, '\0');
    bytes[0] = static_cast<char>(first);
    if (GetFileNumSched(fileNo) >= 0)
        bytes[bytes.size() - 1] = static_cast<char>(0xFF);
    return bytes;
}

} // namespace

TEST(ReceivedFileTest, EveryFileOfEveryTypeAndFormatIsJudgedByItsOwnVersionByteOrHasNone)
{
    // The catalogue's rule: every numbered file has a version byte but the
    // card data text and the announcement descriptions.
    for (int n = 0; n <= kMaxFileNo; ++n)
        EXPECT_EQ(FileHasVersionByte(n), !UsrFileName(n).isEmpty() && n != 50 && n != 51) << n;

    const struct {
        int type;
        Single version;
    } formats[] = {{0, 0.0f},  {1, 1.0f},  {2, 1.0f},  {3, 2.0f},  {3, 2.1f},
                   {4, VersionFromText("(4.01)")},     {4, 5.0f},  {4, VersionFromText("(5.08)")},
                   {5, 1.0f},  {5, 2.0f},  {6, 1.05f}};
    int withoutVersionByte = 0;
    for (const auto& f : formats) {
        for (int n = 1; n <= kMaxFileNo; ++n) {
            if (!FileIsUsed(n, f.type, f.version))
                continue;
            SCOPED_TRACE(testing::Message() << "type " << f.type << " at " << f.version << ", " << UsrFileName(n).toStdString());
            const int own = FileVersionByte(n, f.type, f.version);
            EXPECT_EQ(ReceivedFileFault(n, FileOfItsFormat(n, f.type, f.version, own), f.type, f.version), QString());
            if (FileHasVersionByte(n)) {
                for (int other : {own ^ 8, 87}) {
                    const QString fault =
                        ReceivedFileFault(n, FileOfItsFormat(n, f.type, f.version, other), f.type, f.version);
                    EXPECT_TRUE(fault.contains(UsrFileName(n)) && fault.contains(QStringLiteral("version byte")))
                        << fault.toStdString();
                }
            } else {
                ++withoutVersionByte;
                // Whatever the first character is: a description beginning "W" is one.
                for (int first : {0, 87, 255})
                    EXPECT_EQ(ReceivedFileFault(n, FileOfItsFormat(n, f.type, f.version, first), f.type, f.version),
                              QString());
            }
        }
    }
    // Files 50 and 51 of both type-5 formats.
    EXPECT_EQ(withoutVersionByte, 4);
}

namespace {

/// Arch codes as the stored files have always been read: each half-byte as
/// its number, 13 and 14 as A and B, the leading zeros dropped.
QString ArchCodeAsEverRead(std::uint8_t b0, std::uint8_t b1)
{
    if (b0 == 0xFF && b1 == 0xFF)
        return QString();
    QString s;
    for (int half : {b0 / 16, b0 % 16, b1 / 16, b1 % 16}) {
        if (half == 13)
            s += QLatin1Char('A');
        else if (half == 14)
            s += QLatin1Char('B');
        else
            s += QString::number(half);
    }
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

} // namespace

TEST(ArchChunk, EveryPairOfBytesDecodesAsItAlwaysHas)
{
    int differing = 0;
    for (int b0 = 0; b0 < 256; ++b0)
        for (int b1 = 0; b1 < 256; ++b1) {
            const QString expected = ArchCodeAsEverRead(std::uint8_t(b0), std::uint8_t(b1));
            const QString decoded = DecodeArchChunk(std::uint8_t(b0), std::uint8_t(b1));
            if (decoded != expected || decoded.isNull() != expected.isNull())
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(DecodeArchChunk(0x0A, 0xF1).toStdString(), "10151");
    EXPECT_EQ(DecodeArchChunk(0x00, 0xD2).toStdString(), "A2");
    EXPECT_TRUE(DecodeArchChunk(0xFF, 0xFF).isNull());
    EXPECT_FALSE(DecodeArchChunk(0x00, 0x00).isNull()) << "no code is empty, not missing";
    EXPECT_TRUE(DecodeArchChunk(0x00, 0x00).isEmpty());
}
