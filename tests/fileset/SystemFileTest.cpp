/*
 * Checks the writing and reading of the system file, in memory through BuildSystemFile and
 * ReadSystemFile and on disk through PutQMB_Admin and GetQMB_Admin. The writing tests fill the
 * working database with SetKnownSystemState and compare the bytes with GoldenSystemFile. The
 * reading tests feed golden, cut or random bytes in and query the tables afterwards. The tests
 * share the current database behind ConfigDb() and the DataChanged flag in Ctx().config, so a test
 * with several cases has to renew or reset these between cases wherever an earlier case could show
 * through.
 */
#include "KnownState.h"

#include "core/Database.h"
#include "core/State.h"
#include "fileset/Binary.h"
#include "fileset/FileVersion.h"
#include "fileset/SystemFile.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/HexDiff.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>

using namespace qmb;

namespace {

// Members are destroyed in reverse order, so the databases go before the guard does. The guard
// collects the reported errors, and a test that expects some calls allowErrors() first.
class SystemFileTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    std::unique_ptr<test::ScratchDatabases> dbs = std::make_unique<test::ScratchDatabases>();

    /// A fresh working database from the template, as an opening starts with.
    void freshDatabase()
    {
        // The old databases must be gone before new ones are made. A plain assignment would
        // construct the new set while the old one still lived.
        dbs.reset();
        dbs = std::make_unique<test::ScratchDatabases>();
    }
    // ConfigDb() is asked again at each call, so a query after freshDatabase() runs on the new
    // database.
    QVariant value(const QString& sql) { return ConfigDb().scalar(sql); }
};

// One format to write, with the version byte and the total size it must give. duration300 is the
// tone duration byte handed to the golden file: 98 for type 1 and 254 for the others. The reading
// test finds that 254 again as Duration of DEFTONES row 1.
struct WrittenCase {
    const char* name;
    int sysType;
    Single version;
    int versionByte;
    int size;
    int duration300;
};

const WrittenCase kWritten[] = {
    {"type 1 (not enhanced)", 1, 1.0f, 1, 224, 98},
    {"type 4 at 4.01", 4, 4.01f, 6, 357, 254},
    {"type 4 at 5.0", 4, 5.0f, 7, 381, 254},
    {"type 4 at 5.08", 4, 5.08f, 7, 381, 254},
    {"type 5", 5, 1.0f, 8, 408, 254},
};

TEST_F(SystemFileTest, WritesEachVersionByteForByte)
{
    test::SetKnownSystemState();
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        // A failed ASSERT leaves the whole test, so the cases after it do not run. The EXPECT
        // lines below let the loop go on, and the trace names the case that failed.
        ASSERT_TRUE(BuildSystemFile(bytes, c.sysType, c.version));
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(FileVersionByte(1, c.sysType, c.version), c.versionByte);
        EXPECT_TRUE(test::SameBytes(test::GoldenSystemFile(c.versionByte, c.duration300), bytes));
    }
}

// Writes a file, reads it into a fresh database and writes it again. A field that is lost or
// altered on the way in shows up as a difference between the two files.
TEST_F(SystemFileTest, ReadingEachVersionBackGivesTheSameFile)
{
    test::SetKnownSystemState();
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.name);
        QByteArray written;
        ASSERT_TRUE(BuildSystemFile(written, c.sysType, c.version));
        // Without a fresh database the known values would still lie in the tables, and the second
        // file would match even if the read stored nothing.
        freshDatabase();
        Ctx().config.DataChanged = false;
        ReadSystemFile(written, c.sysType, c.version, c.sysType, c.version);
        EXPECT_FALSE(Ctx().config.DataChanged) << "a file of the current version is not a change";
        QByteArray again;
        ASSERT_TRUE(BuildSystemFile(again, c.sysType, c.version));
        EXPECT_TRUE(test::SameBytes(written, again));
        // The tables now hold what this format could carry, and type 1 carries far less than type
        // 5. The full known state is put back so that the next case does not start from a reduced
        // one.
        test::SetKnownSystemState();
    }
}

// Checks how the raw bytes turn into column values, using the golden file with version byte 8, the
// one type 5 writes.
TEST_F(SystemFileTest, ReadingStoresTheFieldsAsTheControllerMeansThem)
{
    ReadSystemFile(test::GoldenSystemFile(8, 254), 5, 1.0f, 5, 1.0f);
    EXPECT_EQ(value("SELECT CallerID FROM ADMIN WHERE StationNo = 2").toString(), "Office");
    EXPECT_TRUE(value("SELECT CallerID FROM ADMIN WHERE StationNo = 1").isNull()) << "all spaces read as Null";
    EXPECT_EQ(value("SELECT archno FROM ADMIN WHERE StationNo = 1").toString(), "A12");
    EXPECT_EQ(value("SELECT archno FROM ADMIN WHERE StationNo = 3").toString(), "") << "00 00 is no code";
    // 65535 is the largest 16-bit value. Read as a signed number it would come out as -1.
    EXPECT_EQ(value("SELECT HfDirCtl FROM ADMIN WHERE StationNo = 1").toInt(), 65535);
    // Desc is an SQL keyword, so the column name has to stand in quotes.
    EXPECT_EQ(value("SELECT Hour || ':' || Minute FROM DAYNIGHTTIMES WHERE Day = 0 AND \"Desc\" = 'Holiday'").toString(), "8:19");
    EXPECT_EQ(value("SELECT HMonth || '/' || HDay FROM HOLIDAYLIST WHERE HolidayNo = 1").toString(), "1/1");
    EXPECT_EQ(value("SELECT HMonth FROM HOLIDAYLIST WHERE HolidayNo = 4").toInt(), 0);
    // The empty middle part shows that the diagnostic password is stored as empty text. Joining a
    // Null with || would make the whole result Null and lose the other two passwords as well.
    EXPECT_EQ(value("SELECT SystemPassword || '/' || DiagPassword || '/' || FeaturePassword FROM MISC").toString(),
              "1234//7629");
    // Compared as text because the leading zero counts: as a number, 09 would be 9.
    EXPECT_EQ(value("SELECT TrunkAccess FROM TIMECLOCKDIALING").toString(), "09");
    EXPECT_EQ(value("SELECT Number FROM TIMECLOCKDIALING").toString(), "12345670000");
    // 300 does not fit in one byte, so this value also checks that both bytes of the time-out are
    // put together in the right order.
    EXPECT_EQ(value("SELECT EmerXFer2PageTimeOut FROM MISC").toInt(), 300);
    EXPECT_EQ(value("SELECT SystemID FROM MISC").toString(), "12345678");
    EXPECT_EQ(value("SELECT PriUDPAddress || ' ' || MulticastAddress || ' ' || SecUDPAddress FROM SMDR").toString(),
              "10.0.0.5 239.1.2.3 192.168.1.20");
    // The offsets are stored as plain unsigned bytes. Taken as signed bytes, 251 and 226 would be
    // -5 and -30.
    EXPECT_EQ(value("SELECT ServerIP1 || ':' || ServerPort1 || ' ' || OffsetHour || ' ' || OffsetMin FROM TIMESERVER").toString(),
              "129.6.15.28:123 251 226");
    EXPECT_EQ(value("SELECT Duration FROM DEFTONES WHERE ListNo = 1").toInt(), 254);
    EXPECT_EQ(value("SELECT AllowCrossPointReset FROM MISC").toInt(), 1);
}

TEST_F(SystemFileTest, ARowMissingFromASingleRowTableIsReportedByEachSectionThatStoresIntoIt)
{
    // The sections' values of one table go in together; a table that has
    // lost its row is still told section by section, and the other tables
    // get their values.
    guard.allowErrors();
    ConfigDb().exec(QStringLiteral("DELETE FROM MISC"));
    ReadSystemFile(test::GoldenSystemFile(8, 254), 5, 1.0f, 5, 1.0f);
    QStringList missing;
    // Picks out the reports about the lost MISC row and keeps the name of the procedure that made
    // each one.
    for (const ErrorRecord& e : guard.errors())
        if (e.description.contains(QStringLiteral("No current record in MISC")))
            missing << e.procedure;
    // The names are joined in the order they were reported, so a change in the order of the
    // sections fails here as well as a missing or additional report.
    EXPECT_EQ(missing.join(QLatin1Char(',')).toStdString(),
              "GetAutoDayLightSaving,GetPasswords,GetMiscData,GetModemPort,GetWhatsLeft,GetSystemType,GetHookSwitch,"
              "GetAlertPhrases,GetAdminUtilOptions");
    // Equal counts mean that nothing else was reported: the nine reports about MISC are the only
    // errors of this read.
    EXPECT_EQ(guard.errors().size(), std::size_t(missing.size()));
    EXPECT_EQ(value("SELECT PriUDPAddress || ' ' || MulticastAddress || ' ' || SecUDPAddress FROM SMDR").toString(),
              "10.0.0.5 239.1.2.3 192.168.1.20");
    EXPECT_EQ(value("SELECT Number FROM TIMECLOCKDIALING").toString(), "12345670000");
}

// The flag depends on whether the file's version byte is older than the one the current type
// writes. Byte 7 read for type 4 at 5.08 is no change, as that format also writes 7. The same file
// read for type 5, which writes 8, is a change.
TEST_F(SystemFileTest, AnOlderFileMarksTheConfigurationChangedForTheCurrentType)
{
    struct Case {
        int versionByte, setType;
        Single setVersion;
        int curType;
        Single curVersion;
        bool changed;
    } cases[] = {
        {7, 4, 5.0f, 4, 5.08f, false}, {7, 4, 5.0f, 5, 1.0f, true},  {6, 4, 4.01f, 4, 5.0f, true},
        {6, 4, 4.01f, 4, 4.01f, false}, {1, 1, 1.0f, 4, 4.01f, true}, {1, 1, 1.0f, 1, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version byte " << c.versionByte << " read for type " << c.curType << "@"
                                        << c.curVersion);
        // Reset before each read, so that a true left by the case before cannot be taken for the
        // result of this one.
        Ctx().config.DataChanged = false;
        ReadSystemFile(test::GoldenSystemFile(c.versionByte, 254), c.setType, c.setVersion, c.curType, c.curVersion);
        EXPECT_EQ(Ctx().config.DataChanged, c.changed);
    }
}

// The set type passed to ReadSystemFile, and not just the version byte in the data, selects the
// sections. The first two parts therefore read a file with version byte 8 under types that do not
// write that byte.
TEST_F(SystemFileTest, TheGatesOfTheSetTypeDecideWhatIsRead)
{
    // A non-enhanced set type reads only the system type after the feature bytes.
    ReadSystemFile(test::GoldenSystemFile(8, 254), 1, 1.0f, 4, 5.08f);
    EXPECT_EQ(value("SELECT SystemType FROM MISC").toInt(), 1);
    EXPECT_EQ(value("SELECT AdminHookswitch FROM MISC").toInt(), 0) << "template value kept";
    EXPECT_EQ(value("SELECT PriUDPAddress FROM SMDR").toString(), "0.0.0.0");

    // A set with time groups never reads the CPU input data, whatever its version byte.
    freshDatabase();
    ReadSystemFile(test::GoldenSystemFile(8, 254), 4, 4.01f, 4, 5.08f);
    // TTL shows that the SMDR section is read for this type, while the inputs stay at 0.
    EXPECT_EQ(value("SELECT TTL FROM SMDR").toInt(), 16);
    EXPECT_EQ(value("SELECT sum(Byte1) FROM INPUTS").toInt(), 0);
    // The same file gives 65535 when read as type 5. The value 600 shows that the hands-free data
    // was not taken from it.
    EXPECT_EQ(value("SELECT HfDirCtl FROM ADMIN WHERE StationNo = 1").toInt(), 600);

    // A version 1 file leaves caller IDs Null and the extra bytes 0.
    freshDatabase();
    ReadSystemFile(test::GoldenSystemFile(1, 98), 1, 1.0f, 4, 4.01f);
    EXPECT_EQ(value("SELECT count(*) FROM ADMIN WHERE CallerID IS NULL AND VoiceChipPhrase = 0 AND EB8 = 0").toInt(), 4);
    EXPECT_EQ(value("SELECT archno FROM ADMIN WHERE StationNo = 0").toString(), "100");
}

// Covers three kinds of damage: a file without bytes, a file cut inside a section, and a database
// that lacks rows the file has records for.
TEST_F(SystemFileTest, ShortAndDamagedFilesReadWithoutShiftingOrCrashing)
{
    // An empty file: every byte reads as 0; a 0 access level is stored as 1.
    ReadSystemFile(QByteArray(), 4, 5.08f, 4, 5.08f);
    EXPECT_EQ(value("SELECT count(*) FROM ADMIN WHERE Priority = 1 AND archno = ''").toInt(), 4);
    // A zero byte stands for the digit 0, so eight missing bytes give eight zeros and not an empty
    // text.
    EXPECT_EQ(value("SELECT SystemID FROM MISC").toString(), "00000000");
    EXPECT_TRUE(Ctx().config.DataChanged) << "version byte 0 is older than 7";

    // A file cut in the middle of the time-server section: what is there is
    // read in place, the rest reads as zeros; card states of 0 mark a change.
    freshDatabase();
    Ctx().config.DataChanged = false;
    // The whole file is 381 bytes long. Cutting it to 337 leaves offset 336 as the last byte,
    // which is the 129 that starts 129.6.15.28. The other three parts then read as 0.
    QByteArray cut = test::GoldenSystemFile(7, 254).left(337);
    ReadSystemFile(cut, 4, 5.08f, 4, 5.08f);
    EXPECT_EQ(value("SELECT TTL FROM SMDR").toInt(), 16);
    EXPECT_EQ(value("SELECT ServerIP1 FROM TIMESERVER").toString(), "129.0.0.0");
    EXPECT_EQ(value("SELECT DetectFaults FROM CARDSTATES").toInt(), 0);
    // The version byte is still 7, the one for type 4 at 5.08, so the version cannot be what set
    // the flag here.
    EXPECT_TRUE(Ctx().config.DataChanged);

    // Missing rows drop their records without moving the following sections.
    freshDatabase();
    ConfigDb().exec("DELETE FROM DEFTONES WHERE ListNo = 3");
    ConfigDb().exec("DELETE FROM HOLIDAYLIST WHERE HolidayNo = 2");
    ReadSystemFile(test::GoldenSystemFile(7, 254), 4, 5.08f, 4, 5.08f);
    // If the record of the deleted row 3 were not stepped over, row 4 would receive the tone of
    // row 3.
    EXPECT_EQ(value("SELECT Tone FROM DEFTONES WHERE ListNo = 4").toInt(), 4);
    EXPECT_EQ(value("SELECT ModemBaud FROM MISC").toInt(), 7);
    EXPECT_EQ(value("SELECT CallerID FROM ADMIN WHERE StationNo = 0").toString(), "Front Desk");
}

// Feeds 40 random files to the reader, which must not report a failure for any of them. Where the
// result can be written, that file must also survive a further read and write unchanged.
TEST_F(SystemFileTest, RandomFilesReadWithoutAReportedFailure)
{
    // The fixed seed gives the same files in every run, so a failing file number can be
    // reproduced.
    QRandomGenerator rng(20261213);
    const struct {
        int type;
        Single version;
    } pairs[] = {{1, 1.0f}, {4, 4.01f}, {4, 5.08f}, {5, 1.0f}};
    guard.allowErrors(); // a stray digit value can make a password too long to write
    for (int i = 0; i < 40; ++i) {
        // Lengths run from 0 to 449, which gives files shorter than the smallest format and files
        // longer than the 408 bytes of the largest.
        QByteArray data(int(rng.bounded(450)), 0);
        for (auto& c : data)
            c = char(rng.bounded(256));
        // Even numbers meet the first and third pair, type 1 and type 4 at 5.08. The files for the
        // other two pairs keep a fully random first byte.
        if (!data.isEmpty() && i % 2 == 0)
            data[0] = char(rng.bounded(10)); // mostly version bytes the reader knows
        const auto& p = pairs[i % 4];
        // Counted anew for each file because BuildSystemFile below may add errors of its own,
        // which are allowed.
        const std::size_t before = guard.errors().size();
        ReadSystemFile(data, p.type, p.version, 4, 5.08f);
        EXPECT_EQ(guard.errors().size(), before) << "reading file " << i << " reported a failure";
        QByteArray out;
        // A refused write is accepted, since random bytes can store values the writer does not
        // take. The comparison is then skipped.
        if (BuildSystemFile(out, 4, 5.08f)) {
            // What was read and could be written reads back to the same file.
            freshDatabase();
            ReadSystemFile(out, 4, 5.08f, 4, 5.08f);
            QByteArray again;
            ASSERT_TRUE(BuildSystemFile(again, 4, 5.08f));
            EXPECT_TRUE(test::SameBytes(out, again)) << "file " << i;
        }
        freshDatabase();
    }
}

// The dump before and after must be equal, so a missing file may not even clear a table. The
// folder is passed with a trailing slash here and without one in the next test.
TEST_F(SystemFileTest, AMissingSystemFileAnswersFalseAndChangesNothing)
{
    const QString before = test::DumpDatabase(ConfigDb());
    EXPECT_FALSE(GetQMB_Admin(dbs->folder() + "/", 4, 5.08f, 4, 5.08f));
    EXPECT_EQ(test::DumpDatabase(ConfigDb()), before);
}

TEST_F(SystemFileTest, AFileOnDiskIsFoundWhateverTheCaseOfItsName)
{
    // The name is in upper case, while PutQMB_Admin writes its file in lower case. On a
    // case-sensitive file system an exact match on the lower-case name would miss this file.
    QFile f(dbs->path("QMB_ADMN.USR"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::GoldenSystemFile(7, 254));
    // Closing writes out what QFile still buffers. Before that, the reader could find a file that
    // is too short.
    f.close();
    EXPECT_TRUE(GetQMB_Admin(dbs->folder(), 4, 5.08f, 4, 5.08f));
    EXPECT_EQ(value("SELECT SystemID FROM MISC").toString(), "12345678");
}

// The save goes to qmb_admn.tmp. Type 4 at 5.0 writes version byte 7, so its golden file is the
// one for 7.
TEST_F(SystemFileTest, PutQMB_AdminWritesTheTwin)
{
    test::SetKnownSystemState();
    ASSERT_TRUE(PutQMB_Admin(dbs->folder(), 4, 5.0f));
    QFile f(dbs->path("qmb_admn.tmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(test::SameBytes(test::GoldenSystemFile(7, 254), f.readAll()));
}

TEST_F(SystemFileTest, ValuesThatDoNotFitFailTheWriterInsteadOfWritingOtherValues)
{
    // Each statement breaks one value or removes one row of an otherwise good state. Many values
    // sit just past a limit: 256 for a byte, 65536 for a 16-bit value, 16 characters for a 15-byte
    // caller ID. In the code page case the accented letter exists in Windows-1252 and the snowman
    // does not.
    struct Case {
        const char* name;
        const char* sql;
    } cases[] = {
        {"admin station 2 missing", "DELETE FROM ADMIN WHERE StationNo = 2"},
        {"null dialled code", "UPDATE ADMIN SET archno = NULL WHERE StationNo = 0"},
        {"caller ID of 16 characters", "UPDATE ADMIN SET CallerID = 'ABCDEFGHIJKLMNOP' WHERE StationNo = 0"},
        {"caller ID character outside the code page",
         "UPDATE ADMIN SET CallerID = 'Caf\u00e9 \u2603' WHERE StationNo = 0"},
        {"access level 256", "UPDATE ADMIN SET Priority = 256 WHERE StationNo = 3"},
        {"address part above 255", "UPDATE SMDR SET PriUDPAddress = '10.0.0.300'"},
        {"address with five parts", "UPDATE SMDR SET MulticastAddress = '1.2.3.4.5'"},
        {"address with three parts", "UPDATE SMDR SET SecUDPAddress = '1.2.3'"},
        {"address with a sign", "UPDATE SMDR SET PriUDPAddress = '+1.2.3.4'"},
        {"null address", "UPDATE SMDR SET PriUDPAddress = NULL"},
        {"time server port 65536", "UPDATE TIMESERVER SET ServerPort1 = 65536"},
        {"time server address 1.2.3.4567", "UPDATE TIMESERVER SET ServerIP2 = '1.2.3.4567'"},
        {"null system ID", "UPDATE MISC SET SystemID = NULL"},
        {"system password of 9 digits", "UPDATE MISC SET SystemPassword = '123456789'"},
        {"null diagnostic password", "UPDATE MISC SET DiagPassword = NULL"},
        {"page time-out 65536", "UPDATE MISC SET EmerXFer2PageTimeOut = 65536"},
        {"null trunk access", "UPDATE TIMECLOCKDIALING SET TrunkAccess = NULL"},
        {"only 15 day/night rows", "DELETE FROM DAYNIGHTTIMES WHERE DayNightId = 16"},
        {"only two feature rows", "DELETE FROM FILETYPE WHERE FileNo = 3"},
        {"hands-free value 65536", "UPDATE ADMIN SET HfAudioDelay = 65536 WHERE StationNo = 3"},
        {"only five inputs", "DELETE FROM INPUTS WHERE InputNo = 6"},
    };
    guard.allowErrors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is rebuilt for each case, because the damage of the case before would make the
        // writer fail by itself and hide a value that is wrongly accepted.
        freshDatabase();
        test::SetKnownSystemState();
        ConfigDb().exec(c.sql);
        QByteArray bytes;
        // Type 5 has the longest layout of those tested, and it includes the inputs and the
        // hands-free values that some of the cases damage.
        EXPECT_FALSE(BuildSystemFile(bytes, 5, 1.0f));
    }
}

// These values are odd but accepted, in contrast to the test before. They are checked as bytes at
// fixed offsets of the type 4 layout at 5.08 and then read back.
TEST_F(SystemFileTest, ValuesAtTheEdgesAreWrittenAsTheControllerExpects)
{
    test::SetKnownSystemState();
    ConfigDb().exec("UPDATE MISC SET SystemID = '1234 6A8'"); // a space and a letter
    ConfigDb().exec("UPDATE MISC SET SystemPassword = '12x'");
    ConfigDb().exec("UPDATE TIMECLOCKDIALING SET TrunkAccess = '123'");
    ConfigDb().exec("UPDATE SMDR SET SendPriUDP = NULL, PriUDPAddress = '010.000.000.005'");
    QByteArray b;
    ASSERT_TRUE(BuildSystemFile(b, 4, 5.08f));
    // Each character is written as its code less that of '0', kept to one byte. A space gives 20 -
    // 30 = f0 and 'A' gives 41 - 30 = 11, in hex, which is why both can be read back exactly.
    EXPECT_TRUE(test::SameBytes(test::Hex("01 02 03 04 f0 06 11 08"), b.mid(297, 8)));
    // The x counts as digit 0 and ff fills the unused place. Reading therefore gives 120 and not
    // the text that was stored.
    EXPECT_TRUE(test::SameBytes(test::Hex("01 02 00 ff"), b.mid(181, 4)));
    // Of the three digits in '123' the last two are kept.
    EXPECT_TRUE(test::SameBytes(test::Hex("02 03"), b.mid(201, 2)));
    // Leading zeros do not make a part octal: 010 is ten, written as 0a. The Null in SendPriUDP
    // does not fail the writer, although a Null address would.
    EXPECT_TRUE(test::SameBytes(test::Hex("00 00 0a 00 00 05"), b.mid(317, 6)));

    freshDatabase();
    ReadSystemFile(b, 4, 5.08f, 4, 5.08f);
    EXPECT_EQ(value("SELECT SystemID FROM MISC").toString(), "1234 6A8");
    EXPECT_EQ(value("SELECT SystemPassword FROM MISC").toString(), "120");

    // FF FF is no code: stored as the empty text, which the next save writes as 00 00.
    b[1] = char(0xff);
    b[2] = char(0xff);
    freshDatabase();
    ReadSystemFile(b, 4, 5.08f, 4, 5.08f);
    // toString() gives an empty text for a Null as well, so isNull() is checked separately. The
    // difference matters because a Null code makes the writer fail.
    const QVariant arch = value("SELECT archno FROM ADMIN WHERE StationNo = 0");
    EXPECT_FALSE(arch.isNull());
    EXPECT_EQ(arch.toString(), "");
    QByteArray again;
    ASSERT_TRUE(BuildSystemFile(again, 4, 5.08f));
    EXPECT_TRUE(test::SameBytes(test::Hex("00 00"), again.mid(1, 2)));
}

} // namespace
