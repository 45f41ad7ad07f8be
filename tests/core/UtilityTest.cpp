/*
 * Pins down the shared helpers for dates, network addresses, text and key filters, shifts, paths,
 * files and waiting, mostly at the edges of what they accept. Unusable input is answered with a
 * neutral value such as 0, an empty text or false, and some helpers also report an error. The
 * fixture's guard collects those errors and the questions asked of the user, so a test that
 * provokes a reported error calls allowErrors() first. The file tests work in temporary folders
 * that are removed when the test ends.
 */
#include "core/Utility.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

// GoogleTest builds a new fixture for each test, so errors and prepared answers do not carry over
// from one to the next.
class UtilityTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
};

} // namespace

TEST_F(UtilityTest, DateNumbersCountTheDaysOfTheLeapYear)
{
    // Days are numbered as in a leap year whatever the real year: 28 February is 31 + 28 = 59, the
    // 29th is 60 and 1 March is 61. A date that does not exist, such as 30 February or 31 April,
    // gives 0.
    struct Case {
        int month, day, num;
    } cases[] = {{1, 1, 1}, {1, 31, 31}, {2, 28, 59}, {2, 29, 60}, {3, 1, 61}, {12, 31, 366}, {2, 30, 0},
                 {13, 1, 0}, {0, 5, 0},  {4, 31, 0},  {6, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDateNum(std::int16_t(c.month), std::int16_t(c.day)), c.num) << c.month << "/" << c.day;

    // The round trip over all 366 numbers shows that each one has its own date. Starting from -1
    // makes an output that was not written fail.
    for (int n = 1; n <= 366; ++n) {
        std::int16_t m = -1, d = -1;
        GetDateFromNum(std::int16_t(n), m, d);
        ASSERT_EQ(GetDateNum(m, d), n);
    }
    std::int16_t m = -1, d = -1;
    GetDateFromNum(60, m, d);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 29);
    // m and d still hold 2 and 29 from the call above, so a number out of range has to overwrite
    // both with 0.
    for (int bad : {0, 367, -1}) {
        GetDateFromNum(std::int16_t(bad), m, d);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(d, 0);
    }
}

TEST_F(UtilityTest, WeekdayEightIsTheHoliday)
{
    EXPECT_EQ(GetDefaultDayName(1), "Sunday");
    EXPECT_EQ(GetDefaultDayName(7), "Saturday");
    EXPECT_EQ(GetDefaultDayName(8), "Holiday");
    EXPECT_EQ(GetDefaultDayName(9), "");
    EXPECT_EQ(GetDefaultDayField(8), "DHol");
    EXPECT_EQ(GetDefaultDayField(2), "DMon");
    EXPECT_EQ(GetDefaultDayField(0), "");
    EXPECT_TRUE(IsValidWeekday(8));
    EXPECT_FALSE(IsValidWeekday(0));
    EXPECT_FALSE(IsValidWeekday(9));
    EXPECT_TRUE(IsValidDateNum(366));
    EXPECT_FALSE(IsValidDateGroup(367));
}

TEST_F(UtilityTest, MonthsAndLeapYears)
{
    EXPECT_EQ(GetMonthName(1, false), "January");
    EXPECT_EQ(GetMonthName(9, true), "Sep");
    EXPECT_EQ(GetMonthName(13, false), "");
    EXPECT_EQ(GetDaysInMonth(2, 2004), 29);
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is.
    EXPECT_EQ(GetDaysInMonth(2, 1900), 28);
    EXPECT_EQ(GetDaysInMonth(2, 2000), 29);
    EXPECT_EQ(GetDaysInMonth(11, 2001), 30);
    EXPECT_EQ(GetDaysInMonth(0, 2001), 0);
    EXPECT_EQ(GetDaysInMonth(1, -1), 0);
}

TEST_F(UtilityTest, HostAddresses)
{
    for (const char* good : {"1.0.0.1", "223.255.255.254", "010.1.1.1", "192.168.1.5"})
        EXPECT_TRUE(ValidIP(good)) << good;
    for (const char* bad : {"0.1.1.1", "127.0.0.1", "224.1.1.1", "10.0.0.0", "10.0.0.255", "10..0.1", ".10.0.0.1",
                            "10.0.0.1.5", "10.0.0.1.", "1000.0.0.1", "10.0.0", "", "a.b.c.d", "10.256.0.1"})
        EXPECT_FALSE(ValidIP(bad)) << bad;
}

TEST_F(UtilityTest, MulticastAddresses)
{
    for (const char* good : {"224.0.1.1", "239.255.255.255", "230.0.0.0"})
        EXPECT_TRUE(ValidMulticast(good)) << good;
    for (const char* bad : {"224.0.0.5", "223.1.1.1", "240.0.0.1", "224.0.0"})
        EXPECT_FALSE(ValidMulticast(bad)) << bad;
}

TEST_F(UtilityTest, AddressConversions)
{
    EXPECT_EQ(FixIP("010.001.000.005"), "10.1.0.5");
    // Each part is padded to three digits and the dots go: 192, 168, 001, 005.
    EXPECT_EQ(BuildIPSeq("192.168.1.5"), "192168001005");
    std::uint8_t b[4] = {};
    EXPECT_TRUE(IPToBytes("192.168.1.5", b));
    EXPECT_EQ(b[0], 192);
    EXPECT_EQ(b[3], 5);
    EXPECT_FALSE(IPToBytes("0010.1.1.1", b)); // a four-character part
    // A false result does not mean the array is untouched: the first byte has gone from 192 to 10,
    // so a caller must not count on its old contents after a failure.
    EXPECT_EQ(b[0], 10);
}

TEST_F(UtilityTest, BadAddressesAreReportedFailures)
{
    guard.allowErrors();
    std::uint8_t b[4] = {};
    EXPECT_EQ(BuildIPSeq("1.2.3"), "");
    EXPECT_EQ(FixIP("1.x.3.4"), "");
    EXPECT_FALSE(IPToBytes("1.2.3.300", b));
    // Each of the three failing calls reports once, under the name of the helper that failed.
    ASSERT_EQ(guard.errors().size(), 3u);
    EXPECT_EQ(guard.errors()[0].module, "modUtility");
    EXPECT_EQ(guard.errors()[0].procedure, "BuildIPSeq");
}

TEST_F(UtilityTest, PaddingAndCleaning)
{
    EXPECT_EQ(LeadingZeroes("7", 3), "007");
    // A text that is too long loses its left end, so the result has the asked length: "1234" at 3
    // gives "234".
    EXPECT_EQ(LeadingZeroes("1234", 3), "234");
    EXPECT_EQ(LeadingSpaces("7", 3), "  7");
    EXPECT_EQ(PadLeft("ab", 4), "  ab");
    EXPECT_EQ(LeadingZeroes("7", 0), "");
    // Zeros alone leave nothing, not a single "0".
    EXPECT_EQ(RemoveLeadingZeros("000"), "");
    EXPECT_EQ(RemoveLeadingZeros("0102"), "102");
    // Runs of spaces inside the text shrink to one as well, which TrimSpaces in the next test
    // leaves alone.
    EXPECT_EQ(removeSpace("  a   b  "), "a b");
    EXPECT_EQ(removeSpace(""), "");
}

TEST_F(UtilityTest, TrimSpacesTakesOnlySpacesAtTheEnds)
{
    EXPECT_EQ(TrimSpaces("  a  b  "), "a  b");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    // A tab or NUL the controller wrote is part of the text.
    EXPECT_EQ(TrimSpaces(QStringLiteral("\tx ")), "\tx");
    // The NUL comes from a QChar because a plain C string would end at it.
    EXPECT_EQ(TrimSpaces(QString(QChar(0)) + " x"), QString(QChar(0)) + " x");
}

TEST_F(UtilityTest, FixStringDoublesQuotesForSqlite)
{
    EXPECT_EQ(FixString("it's a|b"), "it''s a|b");
    EXPECT_EQ(FixString("plain"), "plain");
}

TEST_F(UtilityTest, DigitTestsAndKeyFilters)
{
    // An empty text passes as all digits, so a caller that needs a number has to test for
    // emptiness itself. IsDecimalNumber refuses an empty text but takes a lone point.
    EXPECT_TRUE(AllDigits(""));
    EXPECT_TRUE(AllDigits("0123"));
    EXPECT_FALSE(AllDigits("12a"));
    EXPECT_TRUE(AllArchDigits("12aB"));
    EXPECT_FALSE(AllArchDigits("12C"));
    EXPECT_TRUE(IsDecimalNumber("."));
    EXPECT_TRUE(IsDecimalNumber("1.5"));
    EXPECT_FALSE(IsDecimalNumber("1.2.3"));
    EXPECT_FALSE(IsDecimalNumber(""));
    EXPECT_FALSE(IsDecimalNumber("-1"));

    // A refused key becomes 0 and an accepted one keeps its code. Code 8, the backspace, passes
    // both filters, or the user could not delete.
    struct Key {
        int in, digits, arch;
    } keys[] = {{8, 8, 8}, {'5', '5', '5'}, {'a', 0, 'a'}, {'B', 0, 'B'}, {'c', 0, 0}, {' ', 0, 0}, {0, 0, 0}};
    for (const Key& k : keys) {
        // Each filter changes its argument in place, so each gets its own copy of the key.
        std::int16_t d = std::int16_t(k.in), a = std::int16_t(k.in);
        Allow_digits_only(d);
        Allow_Arch_Digits(a);
        EXPECT_EQ(d, k.digits) << k.in;
        EXPECT_EQ(a, k.arch) << k.in;
    }
}

TEST_F(UtilityTest, DialledCodeCharacters)
{
    EXPECT_EQ(GetCorresByte("7"), 7);
    EXPECT_EQ(GetCorresByte("A"), 13);
    EXPECT_EQ(GetCorresByte("B"), 14);
    // Only the capital letter counts: "a" gives 0, the same answer as an empty text.
    EXPECT_EQ(GetCorresByte("a"), 0);
    EXPECT_EQ(GetCorresByte(""), 0);
    // 10 is written in decimal here, while Dec2HexChar gives one hexadecimal digit and an empty
    // text outside 0 to 15.
    EXPECT_EQ(GetCorresLetter(10), "10");
    EXPECT_EQ(GetCorresLetter(13), "A");
    EXPECT_EQ(GetCorresLetter(14), "B");
    EXPECT_EQ(Dec2HexChar(9), "9");
    EXPECT_EQ(Dec2HexChar(15), "F");
    EXPECT_EQ(Dec2HexChar(16), "");
    EXPECT_EQ(Dec2HexChar(-1), "");
}

TEST_F(UtilityTest, ShiftsAndByteDurations)
{
    EXPECT_EQ(ShiftLeft(3, 4), 48);
    EXPECT_EQ(ShiftLeft(5, -1), 2); // 2.5 rounds to the even neighbour
    EXPECT_EQ(ShiftLeft(7, -1), 4); // 3.5 rounds to 4
    // An arithmetic shift of -5 would round down to -3; this one divides, and -2.5 becomes -2.
    EXPECT_EQ(ShiftRight(-5, 1), -2);
    EXPECT_EQ(ShiftRight(256, 4), 16);
    // A value too large for a byte is not simply held at 255: the second argument decides the
    // result, 254 for 4 and 98 for 1. 255 still fits and stays, and a negative value becomes 0.
    EXPECT_EQ(EnsureByteDuration(300, 4, 5.0f), 254);
    EXPECT_EQ(EnsureByteDuration(300, 1, 5.0f), 98);
    EXPECT_EQ(EnsureByteDuration(-1, 4, 5.0f), 0);
    EXPECT_EQ(EnsureByteDuration(255, 4, 5.0f), 255);
}

TEST_F(UtilityTest, ShiftOverflowIsAReportedFailure)
{
    guard.allowErrors();
    // 2^31 is 2147483648, one more than a signed 32-bit number can hold.
    EXPECT_EQ(ShiftLeft(1, 31), 0);
    EXPECT_EQ(ShiftRight(1, -2), 0); // 2^-2 rounds to a zero divisor
    EXPECT_EQ(guard.errors().size(), 2u);
}

TEST_F(UtilityTest, PathPieces)
{
    // An empty path stays empty; adding a slash would turn it into the root folder. A path that
    // already ends in either kind of slash gets no second one.
    EXPECT_EQ(FixPath(""), "");
    EXPECT_EQ(FixPath("/data"), "/data/");
    EXPECT_EQ(FixPath("/data/"), "/data/");
    EXPECT_EQ(FixPath("C:\\data\\"), "C:\\data\\");
    // A bare name without a separator gives an empty text from ExtractFile as well as from
    // ExtractPath, so a caller cannot pass one through to get the name back.
    EXPECT_EQ(ExtractFile("f.usr"), "");
    EXPECT_EQ(ExtractFile("C:\\data\\f.usr"), "f.usr");
    EXPECT_EQ(ExtractFile("/data/"), "");
    EXPECT_EQ(ExtractPath("C:\\data\\f.usr"), "C:\\data\\");
    EXPECT_EQ(ExtractPath("/home/u/f.usr"), "/home/u/");
    EXPECT_EQ(ExtractPath("f.usr"), "");
    // The answer is in capitals and stops before the next separator: the drive for a local path,
    // the server for a network path, and the whole text where there is no separator.
    EXPECT_EQ(GetDrive("c:\\data\\f"), "C:");
    EXPECT_EQ(GetDrive("\\\\server\\share\\f"), "\\\\SERVER");
    EXPECT_EQ(GetDrive("nosep"), "NOSEP");
}

TEST_F(UtilityTest, FilesAndFolders)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("a.txt");
    EXPECT_FALSE(IsFile(f));
    EXPECT_FALSE(IsFile(""));
    EXPECT_TRUE(DirExists(dir.path()));
    EXPECT_FALSE(DirExists(""));
    EXPECT_FALSE(IsFile(dir.path()));
    test::PutFile(f, "x");
    EXPECT_TRUE(IsFile(f));
    EXPECT_FALSE(DirExists(f));
    EXPECT_TRUE(RemoveFile(f));
    EXPECT_FALSE(IsFile(f));
    EXPECT_TRUE(RemoveFile(f)); // nothing there is success
}

TEST_F(UtilityTest, CopyReplacesTheTargetWholeAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src.mdb"), dst = dir.filePath("dst.mdb");
    test::PutFile(src, "new contents");
    test::PutFile(dst, "old");
    // The target is narrowed to its owner before the copy, so that keeping its mode can be told
    // from taking a more open one.
    QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(CopyFile(src, dst));
    EXPECT_EQ(test::FileBytes(dst), "new contents");
    const auto mode = QFileInfo(dst).permissions();
    EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(mode.testFlag(QFileDevice::ReadGroup) || mode.testFlag(QFileDevice::ReadOther));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no twin left behind";
}

TEST_F(UtilityTest, ACopyOfAReadOnlyFileIsTheUsersAndWritable)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("QMBTemplate"), dst = dir.filePath("QMBWorking");
    test::PutFile(src, "template");
    // There is no target yet whose mode could be kept, and taking over the source's read-only mode
    // would leave a working copy that cannot be written.
    QFile::setPermissions(src, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(CopyFile(src, dst));
    const auto mode = QFileInfo(dst).permissions();
    EXPECT_TRUE(mode.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(mode.testFlag(QFileDevice::ReadOther));
    EXPECT_EQ(test::FileBytes(dst), "template");
}

TEST_F(UtilityTest, FileBytesAreCopiedFromTheDevicesPositionsOnOneFileSystemOrAcrossTwo)
{
    QTemporaryDir dir;
    QByteArray big(300 * 1024, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, a prime, so it does not line up with blocks of a power
    // of two, and a block that is skipped, doubled or misplaced shows in the comparison.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 % 251);
    const QString src = dir.filePath("src");
    test::PutFile(src, "abc" + big);
    // A second file system, where the kernel cannot copy and the bytes go
    // through the program, when this machine has one.
    QStringList targets{dir.path()};
    QTemporaryDir shm(QStringLiteral("/dev/shm/qmb-XXXXXX"));
    if (shm.isValid())
        targets << shm.path();
    for (const QString& folder : targets) {
        SCOPED_TRACE(folder.toStdString());
        QFile in(src);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Reading three bytes may make QFile buffer more, so the system's file position can be
        // ahead of the device's. The copy has to start right after "abc" all the same.
        ASSERT_EQ(in.read(3), "abc");
        QFile out(folder + "/dst");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The copy has to put these two bytes in the file before its own, or they would land after
        // them.
        out.write("XY"); // still in the device's buffer
        QString why;
        EXPECT_TRUE(CopyFileBytes(in, out, &why)) << why.toStdString();
        EXPECT_TRUE(in.atEnd());
        out.write("Z"); // after the copied bytes
        out.close();
        // Compared inside EXPECT_TRUE so that a failure does not print 300 KB of bytes.
        EXPECT_TRUE(test::FileBytes(folder + "/dst") == "XY" + big + "Z");
    }
}

TEST_F(UtilityTest, CopyFromAMissingSourceLeavesTheTargetAndFails)
{
    QTemporaryDir dir;
    const QString dst = dir.filePath("dst.mdb");
    test::PutFile(dst, "old");
    EXPECT_FALSE(CopyFile(dir.filePath("none"), dst));
    EXPECT_EQ(test::FileBytes(dst), "old");
}

TEST_F(UtilityTest, AFailedReplacementLeavesTheTargetAlone)
{
    guard.allowErrors();
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    test::PutFile(src, "data");
    // A folder where the file should go cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("target"));
    EXPECT_FALSE(ReplaceFileSafely(src, dir.filePath("target")));
    EXPECT_TRUE(DirExists(dir.filePath("target")));
    EXPECT_FALSE(guard.errors().empty());
}

TEST_F(UtilityTest, TempFileNamesAreCreatedExclusively)
{
    QTemporaryDir dir;
    const QString name = GetTempFileName(dir.path(), "tmpDB", "mdb");
    ASSERT_FALSE(name.isEmpty());
    // The file already exists on return, which keeps the name from being given out twice.
    EXPECT_TRUE(IsFile(name));
    const QString base = QFileInfo(name).fileName();
    EXPECT_TRUE(base.startsWith("tmpDB"));
    EXPECT_TRUE(base.endsWith(".mdb"));
    // Cuts off the 5 characters of "tmpDB" and the 4 of ".mdb": "tmpDB123.mdb" has 12, which
    // leaves 3 for "123". toInt gives 0 for anything that is not a number, and the next check
    // refuses that.
    const int n = base.mid(5, base.size() - 9).toInt();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 10000);

    const QString plain = GetTempFileName(dir.path(), "tmpPrint", "");
    EXPECT_FALSE(QFileInfo(plain).fileName().contains('.'));
}

TEST_F(UtilityTest, FiftyTakenNamesInARowGiveNoName)
{
    QTemporaryDir dir;
    test::PutFile(dir.filePath("t7.x"), "");
    int draws = 0;
    // The drawn number is fixed at 7 and t7.x is taken, so each draw fails until the helper gives
    // up after 50. The extension already has its dot here and gets no second one.
    EXPECT_EQ(GetTempFileName(dir.path(), "t", ".x", [&] { ++draws; return 7; }), "");
    EXPECT_EQ(draws, 50);
    int seq = 0;
    // 49 draws give the taken 7 and the 50th gives 8, so the last draw allowed still counts.
    EXPECT_EQ(GetTempFileName(dir.path(), "t", ".x", [&] { return seq++ < 49 ? 7 : 8; }), dir.filePath("t8.x"));
}

TEST_F(UtilityTest, AskFormSaveAsksAboutTheWindow)
{
    // The answer is queued first, because the question is answered from this list as soon as it is
    // asked.
    guard.messages.answers.push_back(MsgAnswer::No);
    EXPECT_EQ(AskFormSave("Tones"), MsgAnswer::No);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, "Accept changes to Tones?");
    EXPECT_EQ(guard.messages.asked[0].title, "Accept Changes");
    EXPECT_EQ(guard.messages.asked[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(guard.messages.asked[0].icon, MsgIcon::Exclamation);
}

TEST_F(UtilityTest, MillisecondsWaitsAtLeastTheTime)
{
    QElapsedTimer t;
    t.start();
    milliseconds(30);
    EXPECT_GE(t.elapsed(), 30);
    // Zero and negative times have to return and not wait without end.
    milliseconds(0);
    milliseconds(-5);
}
