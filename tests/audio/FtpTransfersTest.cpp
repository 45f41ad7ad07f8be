// The whole-file transfers to a controller that takes its files by FTP,
// against the tests' FTP server and the simulated controller's type-5 replies.
#include "audio/FtpTransfers.h"
#include "audio/FtpLinkFixture.h"
#include "core/Database.h"
#include "link/LinkFixture.h"
#include "link/LinkSession.h"
#include "link/clsFTP.h"
#include "link/modQMBCommands.h"
#include "startup/DefaultRows.h"
#include "startup/Settings.h"
#include "support/DbTools.h"
#include "support/FtpServer.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Runs the image, firmware and phrase-list transfers end to end, with a local FTP server as the
// controller's file service and a simulator answering its commands. Each test puts files in place,
// calls a transfer function, then checks what that run left behind: the status reports or result
// handed to the caller, the commands the simulator logged, and the FTP commands and files on the
// server. Those records build up through a test, so a test that makes several transfers clears the
// ones its next check relies on.
struct Shown {
    StatusKind kind;
    QString text;
};

class FtpTransfersTest : public FtpLinkTest
{
  protected:
    void SetUp() override
    {
        FtpLinkTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the next line would use a simulator that may not have been set up.
        if (HasFatalFailure())
            return;
        // The base SetUp has already opened the link and entered command mode; clearing here
        // leaves only what the test itself sends.
        sim->log.clear();
    }
    StatusSink sink()
    {
        // Reports are kept in the order they arrive, so shown.back() is the final outcome of a
        // transfer. The lambda holds the fixture's address and must not be called after the test
        // ends.
        return [this](StatusKind k, const QString& t) { shown.push_back({k, t}); };
    }
    bool sent(const QString& prefix) const
    {
        // Matching by prefix lets "6011" find a commit whatever size digits follow it.
        for (const QString& l : sim->lines())
            if (l.startsWith(prefix))
                return true;
        return false;
    }

    QTemporaryDir local;
    std::vector<Shown> shown;
};

} // namespace

TEST_F(FtpTransfersTest, AnImageIsAnnouncedPutAndCommitted)
{
    const QString image = local.filePath(QStringLiteral("mine.vci"));
    PutFile(image, QByteArray(255, 'v'));
    SendVciFile(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), image, 255, sink());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, StatusKind::Success);
    EXPECT_EQ(shown.back().text, QStringLiteral("Successful : The selected file was sent to the system"));
    EXPECT_EQ(FileBytes(rootFile(QStringLiteral("tmp/phrases.vci"))), QByteArray(255, 'v'));
    // The filter keeps the lines that contain "60", and the last two of them must be the
    // announcement and the commit. The size travels in hexadecimal: 255 is FF, so both lines end
    // in 0FF and differ only in 6001 against 6011.
    const QStringList lines = sim->lines().filter(QStringLiteral("60"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("6001000000000FF"));
    EXPECT_EQ(lines.last(), QStringLiteral("6011000000000FF"));
    // The last report is the outcome and was checked above; the ones before it may only be
    // progress.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown[i].kind, StatusKind::Progress) << shown[i].text.toStdString();
}

TEST_F(FtpTransfersTest, EachFailureOfASendHasItsTextAndStopsThere)
{
    const QString image = local.filePath(QStringLiteral("mine.vci"));
    PutFile(image, QByteArray(4096, 'v'));
    struct Case {
        const char* name;
        QStringList replies;
        FtpServer::Config ftp;
        const char* text;
        bool put;
        bool commit;
    };
    const FtpServer::Config good;
    FtpServer::Config refused;
    refused.refuseLogin = true;
    FtpServer::Config dropped;
    // The cut comes after 100 bytes of a 4096-byte image, so STOR is logged although the put
    // fails, and no commit may follow it.
    dropped.dropAfterBytes = 100;
    // A reply is a four-digit code followed by two four-digit times. "000305000205" splits into
    // 0003, 0500 and 0205, which gives 05:00 required and 02:05 available. With two replies the
    // first answers the announcement and the second the commit, so a commit can be refused after a
    // good put.
    const std::vector<Case> cases = {
        {"announce 0003",
         {"000305000205"},
         good,
         "Failed : Time Required = 05:00, Time Available = 02:05",
         false,
         false},
        {"announce 0004", {"000401000200"}, good, "Failed : The system is currently busy", false, false},
        {"announce 0002",
         {"000201000200"},
         good,
         "Failed : An active page is currently using system resources",
         false,
         false},
        {"announce 0009",
         {"000901000200"},
         good,
         "Failed : Errors occurred and the file could not be sent",
         false,
         false},
        {"login refused", {}, refused, "Failed : Unable to connect to system for file transfer", false, false},
        {"put dropped", {"000001000200"}, dropped, "Failed : Unable to transfer file to the system", true, false},
        {"commit 0004", {"000001000200", "000401000200"}, good, "Failed : The system is currently busy", true, true},
        {"commit 0003",
         {"000001000200", "000300100000"},
         good,
         "Failed : Time Required = 00:10, Time Available = 00:00",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        sim->log.clear();
        sim->config.audioReplies = c.replies;
        server.setConfig(c.ftp);
        QFile::remove(rootFile(QStringLiteral("tmp/phrases.vci")));
        SendVciFile(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), image, 4096, sink());
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, QString::fromLatin1(c.text));
        EXPECT_EQ(shown.back().kind, StatusKind::Failure);
        EXPECT_EQ(sent(QStringLiteral("6011")), c.commit);
        EXPECT_EQ(server.commands().contains(QStringLiteral("STOR /tmp/phrases.vci")), c.put);
        // The server's command list is not reset by setConfig here, so a STOR left from this case
        // would make the next case look as if it had put the file.
        server.clearCommands();
    }
}

TEST_F(FtpTransfersTest, AReceivedImageGoesThroughTheScratchFileToTheChosenPath)
{
    PutFile(rootFile(QStringLiteral("mnt/audio/phrases.vci")), QByteArray(3000, 'i'));
    const QString target = local.filePath(QStringLiteral("got.vci"));
    ReceiveVciFile(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), target, sink());
    EXPECT_EQ(shown.back().text, QStringLiteral("Successful : The file was received from the system"));
    EXPECT_EQ(shown.back().kind, StatusKind::Success);
    EXPECT_EQ(FileBytes(target), QByteArray(3000, 'i'));
    EXPECT_TRUE(server.commands().contains(QStringLiteral("RETR /mnt/audio/phrases.vci")));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("phrases.tmp"))));
    // A successful receive also remembers the folder of the chosen path, with a closing slash, and
    // LoadVciDirectory gives the same folder back.
    EXPECT_EQ(GetSetting(QStringLiteral("VCIFilePath")), local.path() + QLatin1Char('/'));
    EXPECT_EQ(LoadVciDirectory(), local.path() + QLatin1Char('/'));

    // Nothing on the controller: the old local copy stays.
    QFile::remove(rootFile(QStringLiteral("mnt/audio/phrases.vci")));
    shown.clear();
    ReceiveVciFile(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), target, sink());
    EXPECT_EQ(shown.back().text, QStringLiteral("Failed : Unable to receive file from the system"));
    // The failed receive must not have opened or emptied the target: it still holds the 3000 bytes
    // of the first one.
    EXPECT_EQ(FileBytes(target), QByteArray(3000, 'i'));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("phrases.tmp"))));
}

TEST_F(FtpTransfersTest, FirmwareIsPutThenProgrammed)
{
    const QString archive = local.filePath(QStringLiteral("fw.tar"));
    PutFile(archive, QByteArray(10000, 't'));
    FirmwareResult r = ProgramFirmware(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), archive);
    EXPECT_TRUE(r.programmed);
    EXPECT_TRUE(r.failure.isEmpty());
    EXPECT_EQ(FileBytes(rootFile(QStringLiteral("tmp/update.tar"))), QByteArray(10000, 't'));
    // The program command comes last, since the controller can only work on an archive that is
    // already in its /tmp.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("62"));

    sim->config.firmwareReply = QStringLiteral("0004");
    r = ProgramFirmware(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), archive);
    EXPECT_FALSE(r.programmed);
    EXPECT_EQ(r.failure, QStringLiteral("Failed : System is busy.  Please try again later."));

    // A reply that is not a number has no text of its own and falls to the general failure.
    sim->config.firmwareReply = QStringLiteral("12x4");
    r = ProgramFirmware(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), archive);
    EXPECT_EQ(r.failure, QStringLiteral("Failed : Firmware programming could not be completed"));

    FtpServer::Config refused;
    refused.refuseLogin = true;
    server.setConfig(refused);
    // The earlier runs logged "62" as well, so the log must be empty before checking that a
    // refused login keeps the command from being sent.
    sim->log.clear();
    r = ProgramFirmware(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), archive);
    EXPECT_EQ(r.failure, QStringLiteral("Failed : Unable to connect to system for file transfer"));
    EXPECT_FALSE(sent(QStringLiteral("62")));
}

TEST_F(FtpTransfersTest, AudioPhrasesFromTheSystemFillRafiles)
{
    ScratchDatabases dbs;
    DefaultRAFiles();
    // The table as it was filled with defaults, kept so that the failed loads can be shown to
    // leave it untouched.
    const QString before = DumpTable(ConfigDb(), QStringLiteral("RAFILES"));

    PhraseLoadResult r = LoadAudioPhrasesFromSystem(QStringLiteral("0.0.0.0"), QStringLiteral("1234"));
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.error, QStringLiteral("System IP Address is not properly defined"));
    r = LoadAudioPhrasesFromSystem(QStringLiteral("127.0.0.1"), QStringLiteral("1234"));
    EXPECT_EQ(r.error, QStringLiteral("Unable to retrieve audio file descriptions"));
    EXPECT_EQ(DumpTable(ConfigDb(), QStringLiteral("RAFILES")), before);
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("racFileDescs.tmp"))));

    // The list is 100 slots of 16 bytes, one for each phrase from 128 on. Slot 2 starts at byte 32
    // and belongs to phrase 130, which is the FileID read back below; the zero bytes after
    // "Welcome" end its text.
    QByteArray list(1600, '\0');
    list.replace(16 * 2, 7, "Welcome");
    PutFile(rootFile(QStringLiteral("mnt/audio/racFileDescs")), list);
    r = LoadAudioPhrasesFromSystem(QStringLiteral("127.0.0.1"), QStringLiteral("1234"));
    EXPECT_TRUE(r.loaded) << r.error.toStdString();
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(ColumnText(ConfigDb(), QStringLiteral("SELECT FileDesc FROM RAFILES WHERE FileID=130")),
              QStringLiteral("Welcome"));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("racFileDescs.tmp"))));
    EXPECT_TRUE(server.commands().contains(QStringLiteral("RETR /mnt/audio/racFileDescs")));
}
