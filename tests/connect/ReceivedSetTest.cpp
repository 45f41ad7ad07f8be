// A received set replaces nothing unless every file is as its format defines
// it and every card letter is one the catalogue knows; failures of the link
// say what was seen, and the probe never takes a missing answer for one.
#include "TwoSetsFixture.h"

#include "connect/FileSetTransfer.h"

#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "fileset/FileVersion.h"
#include "fileset/ReceivedSet.h"
#include "link/modQMBCommands.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/FileBytes.h"
#include "support/FtpSiteFixture.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>

using namespace qmb;
using namespace qmb::test;

namespace
{

class ReceivedSetTest : public TwoSetsTest
{
  protected:
    void SetUp() override
    {
        TwoSetsTest::SetUp();
        MakeSets(31, 32);
    }

    /// Receives into the folder; expects a failure that names what and
    /// leaves the folder as it was.
    void ExpectRefused(const QString& named)
    {
        ASSERT_TRUE(ConnectTcp());
        const FolderFiles before = FolderSnapshot(folder);
        ReceiveFileSetJob job;
        EXPECT_EQ(job.Receive(folder), ReceiveFileSetJob::Result::Failed);
        EXPECT_TRUE(job.FailureCause().contains(named)) << job.FailureCause().toStdString();
        EXPECT_TRUE(answers.saw(named)) << answers.texts().join('|').toStdString();
        EXPECT_EQ(FolderSnapshot(folder), before);
    }

    /// Runs link-probe against the simulator with the arguments; answers
    /// its exit code and fills its error output.
    int Probe(const QStringList& args, QString& err)
    {
        // Where the test judges a silence, the probe's waits for answers are cut as the test's own.
        const QStringList silence = Timings().charWaitMs < LinkTimings{}.charWaitMs
                                        ? QStringList{QStringLiteral("--answer-waits-scale"), QString::number(kScale)}
                                        : QStringList{};
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        p.start(QStringLiteral(LINK_PROBE),
                QStringList{QStringLiteral("--time-scale"), QString::number(kScale), QStringLiteral("--tcp"),
                            QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort())} +
                    silence + args);
        // The simulator answers in this thread while the probe runs.
        loop.exec();
        p.waitForFinished(1000);
        err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

/// A type-5 controller, whose files travel by FTP through its /tmp folder.
class TypeFiveReceiveTest : public TwoSetsTest, protected FtpSiteFixture
{
  protected:
    void SetUp() override
    {
        TwoSetsTest::SetUp();
        ASSERT_TRUE(StartFtpSite());
        folder = folderDir.path() + QLatin1Char('/');
        answers.rules = {{QStringLiteral("Files already exist."), MsgAnswer::Yes}};
        sim->config.ftpRoot = root.path();
    }
    void TearDown() override
    {
        StopFtpSite();
        TwoSetsTest::TearDown();
    }
    /// Connects as to a type-5 controller (the tool logs in as to its own
    /// type); the FTP service takes the link's password.
    bool Connect()
    {
        const bool ok = ConnectTcp();
        sim->config.systemType = 5;
        Ctx().link.ConnectedSystemLevel = 5;
        FtpServer::Config ftp;
        ftp.password = NetworkLink().Password.toLatin1();
        server.setConfig(ftp);
        return ok;
    }
    /// Fills the controller with every file of its type and format, each as
    /// long as the format makes it and led by its version byte where it has
    /// one; an event file holds no event.
    void FillController()
    {
        const int type = 5;
        const Single version = Ctx().link.ConnectedVersion;
        sim->liveFiles.clear();
        for (int n = 1; n <= kMaxFileNo; ++n) {
            if (!FileIsUsed(n, type, version))
                continue;
            qsizetype length = FormatFileLength(n, type, version);
            if (GetFileNumSched(n) >= 0)
                length = FileVersionByte(n, type, version) >= 1 ? 18 : 10;
            QByteArray bytes(length < 0 ? 0 : length, '\0');
            if (n == 50)
                bytes = "[Version=0]\r\n";
            else if (FileHasVersionByte(n))
                bytes[0] = static_cast<char>(FileVersionByte(n, type, version));
            if (GetFileNumSched(n) >= 0)
                bytes[bytes.size() - 1] = static_cast<char>(0xFF);
            sim->liveFiles[n] = bytes;
        }
    }
};

} // namespace

TEST_F(TypeFiveReceiveTest, DescriptionsOfAnnouncementsAreReceivedWhateverTheirFirstCharacter)
{
    ASSERT_TRUE(Connect());
    FillController();
    ASSERT_TRUE(sim->liveFiles.count(51));
    // Announcement 128 is described: its first character stands at offset 0.
    QByteArray descs(1600, '\0');
    descs.replace(0, 7, "Welcome");
    descs.replace(16, 6, "Closed");
    sim->liveFiles[51] = descs;
    ReceiveFileSetJob job;
    job.SystemIP = NetworkLink().IPAddress;
    job.SystemPasswd = NetworkLink().Password;
    EXPECT_EQ(job.Receive(folder), ReceiveFileSetJob::Result::Received)
        << job.FailureCause().toStdString() << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FileBytes(folder + QStringLiteral("racFileDescs")), descs);
    EXPECT_EQ(FileBytes(folder + QStringLiteral("qmb_admn.usr")), sim->liveFiles[1]);

    // A file that has a version byte is still judged by it.
    sim->liveFiles[26][0] = 87;
    ReceiveFileSetJob again;
    again.SystemIP = job.SystemIP;
    again.SystemPasswd = job.SystemPasswd;
    EXPECT_EQ(again.Receive(folder), ReceiveFileSetJob::Result::Failed);
    EXPECT_TRUE(again.FailureCause().contains(QStringLiteral("qmb_graf.usr"))) << again.FailureCause().toStdString();
    EXPECT_EQ(FileBytes(folder + QStringLiteral("racFileDescs")), descs);
}

TEST_F(ReceivedSetTest, EveryFileOfEachFormatIsAsLongAsItsFormatSaysAndACutOneIsNamed)
{
    for (const SetFormat& format : ToolSetFormats()) {
        QTemporaryDir dir;
        ASSERT_TRUE(GenerateSet(dir.path(), format, 5));
        int fixed = 0;
        for (int n = 1; n <= kMaxFileNo; ++n) {
            if (!FileIsUsed(n, 4, format.version))
                continue;
            const QByteArray bytes = FileBytes(dir.path() + QLatin1Char('/') + UsrFileName(n));
            const int length = FormatFileLength(n, 4, format.version);
            if (length >= 0) {
                ++fixed;
                EXPECT_EQ(bytes.size(), length) << format.name << " " << UsrFileName(n).toStdString();
            }
            EXPECT_EQ(ReceivedFileFault(n, bytes, 4, format.version), QString()) << UsrFileName(n).toStdString();
            EXPECT_EQ(ReceivedFileFault(n, Padded(bytes), 4, format.version), QString())
                << UsrFileName(n).toStdString();
            // One block short, as a lost block or a false end of file leaves it.
            const QByteArray padded = Padded(bytes);
            if (padded.size() >= 256) {
                const QString fault = ReceivedFileFault(n, padded.left(padded.size() - 128), 4, format.version);
                EXPECT_TRUE(fault.contains(UsrFileName(n))) << format.name << " " << UsrFileName(n).toStdString();
            }
            EXPECT_FALSE(ReceivedFileFault(n, QByteArray(), 4, format.version).isEmpty())
                << UsrFileName(n).toStdString();
        }
        EXPECT_GE(fixed, 20) << format.name;
    }
}

TEST_F(ReceivedSetTest, AFileWithAnotherVersionByteThanItsFormatWritesIsNamed)
{
    for (const SetFormat& format : ToolSetFormats()) {
        QTemporaryDir dir;
        ASSERT_TRUE(GenerateSet(dir.path(), format, 6));
        for (int n = 1; n <= kMaxFileNo; ++n) {
            if (!FileIsUsed(n, 4, format.version) || FileIsASCII(n))
                continue;
            QByteArray bytes = FileBytes(dir.path() + QLatin1Char('/') + UsrFileName(n));
            ASSERT_FALSE(bytes.isEmpty()) << UsrFileName(n).toStdString();
            // One bit of the first byte flipped on the line, its block's checksum mended.
            bytes[0] = static_cast<char>(bytes[0] ^ 8);
            const QString fault = ReceivedFileFault(n, Padded(bytes), 4, format.version);
            EXPECT_TRUE(fault.contains(UsrFileName(n)) && fault.contains(QStringLiteral("version byte")))
                << format.name << " " << UsrFileName(n).toStdString() << ": " << fault.toStdString();
        }
    }
}

TEST_F(ReceivedSetTest, AVersionByteOtherThanTheFormatsFailsTheReceiveNamingTheFile)
{
    // qmb_vols.usr is written with 0; 8 arrived.
    sim->liveFiles[49][0] = static_cast<char>(sim->liveFiles[49][0] ^ 8);
    ExpectRefused(QStringLiteral("qmb_vols.usr"));
}

TEST_F(ReceivedSetTest, AFieldItsWriterWouldRefuseFailsTheReceiveNamingTheFileAndTheField)
{
    // The third digit of the system password reads as "12": the set would
    // open, and its save would refuse the password as too long.
    QByteArray& admin = sim->liveFiles[1];
    ASSERT_EQ(admin[0], 7);
    admin[183] = 12;
    ExpectRefused(QStringLiteral("The file qmb_admn.usr received from the controller holds the byte 12 at offset 183, "
                                 "in the field SystemPassword"));
}

TEST_F(ReceivedSetTest, TheSimulatorsOwnSetIsReceivedWhole)
{
    sim->generateFiles();
    ASSERT_TRUE(ConnectTcp());
    ReceiveFileSetJob job;
    ASSERT_EQ(job.Receive(folder), ReceiveFileSetJob::Result::Received) << job.FailureCause().toStdString();
    // It opens and saves. What the opening changed in the link and special
    // list files, which the controller keeps as its own, is told as coming
    // from them.
    RegisterAllFileHandlers();
    QTemporaryDir saved;
    answers.asked.clear();
    ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
    int ownLines = 0;
    for (const MsgRequest& r : answers.asked)
        for (const QString& line : r.text.split(QLatin1Char('\n'))) {
            const bool own = line.contains(QStringLiteral("link routing")) ||
                             line.contains(QStringLiteral("Link cards")) ||
                             line.contains(QStringLiteral("Special lists")) ||
                             line.contains(QStringLiteral("Page groups"));
            if (!own)
                continue;
            ++ownLines;
            EXPECT_TRUE(line.contains(QStringLiteral("(from the controller's own "))) << line.toStdString();
        }
    // The simulator's link file holds routing for slots its cards leave empty.
    EXPECT_GT(ownLines, 0) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(answers.saw(QStringLiteral("A send never carries the controller's own files")))
        << answers.texts().join('|').toStdString();
    EXPECT_TRUE(SaveAllData2Files(saved.path() + QLatin1Char('/'), false));
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
    // The set saved opens again with nothing to say.
    answers.asked.clear();
    ASSERT_EQ(OpenSetAndFinalize(saved.path() + QLatin1Char('/'), true), OpenOutcome::Opened);
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_TRUE(answers.asked.empty()) << answers.texts().join('|').toStdString();
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
}

TEST_F(ReceivedSetTest, AFileABlockShortFailsTheReceiveNamingIt)
{
    // Block 4 of eight "ended" the file: 384 bytes where the format has 1009.
    sim->liveFiles[2] = Padded(sim->liveFiles[2]).left(384);
    ExpectRefused(QStringLiteral("qmb_bd01.usr"));
}

TEST_F(ReceivedSetTest, AFileTheLineSpoiltIsReadAgainAndFailsTheReceiveOnlyWhenEveryReadFailsItsCheck)
{
    ASSERT_TRUE(ConnectTcp());
    Ctx().mainWindow = &guard.mainWindow;
    // qmb_rly.usr (25) is 4 blocks: its last block damaged, and the tool's
    // refusal of it reaching the controller as acceptance, ends the file a
    // block short, which no block check sees.
    const int n = 25;
    const QString name = UsrFileName(n);
    const int blocks = static_cast<int>((sim->liveFiles[n].size() + 127) / 128);
    ASSERT_GE(blocks, 2);
    constexpr int kReads = 3;
    // In how many transfers of the file the line spoils it.
    for (const int spoilt : {1, 2, kReads}) {
        SCOPED_TRACE(spoilt);
        sim->log.clear();
        answers.asked.clear();
        guard.mainWindow.statusMessages.clear();
        sim->lineFault = LineFault{};
        sim->lineFault.kind = LineFault::Kind::NakReadAsAck;
        sim->lineFault.fromController = true;
        sim->lineFault.fileNo = n;
        sim->lineFault.at = (blocks - 1) * 132 + 60;
        sim->lineFault.bit = 3;
        sim->lineFault.transfers = spoilt;
        sim->lineFaultFired = false;
        sim->lineFaultFirings = 0;
        const FolderFiles before = FolderSnapshot(folder);
        ReceiveFileSetJob job;
        QStringList phases;
        QObject::connect(&job, &ReceiveFileSetJob::phaseChanged, [&](const QString& p) { phases << p; });
        const auto result = job.Receive(folder);
        const QString said = answers.texts().join(QLatin1Char('|'));
        EXPECT_EQ(sim->lineFaultFirings, spoilt);
        EXPECT_EQ(sim->lines().count(QStringLiteral("0325")), std::min(spoilt + 1, kReads));
        EXPECT_TRUE(phases.contains(QStringLiteral("Receiving qmb_rly.usr again (2 of 3 reads)")))
            << phases.join('|').toStdString();
        if (spoilt < kReads) {
            ASSERT_EQ(result, ReceiveFileSetJob::Result::Received) << job.FailureCause().toStdString();
            EXPECT_EQ(NumberedFiles(folder)[name], Padded(sim->liveFiles[n]));
            // The status line says where the set went and that it passed its check.
            ASSERT_FALSE(guard.mainWindow.statusMessages.isEmpty());
            EXPECT_EQ(guard.mainWindow.statusMessages.last(),
                      QStringLiteral("Files received into %1: every file passed its check.")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(folder))));
            continue;
        }
        // Never whole: the receive fails naming the file and how often it came.
        EXPECT_EQ(result, ReceiveFileSetJob::Result::Failed);
        const QString cause = job.FailureCause();
        EXPECT_TRUE(cause.contains(name) && cause.contains(QStringLiteral("It was read 3 times.")))
            << cause.toStdString();
        EXPECT_TRUE(answers.saw(cause)) << said.toStdString();
        EXPECT_EQ(FolderSnapshot(folder), before) << "the folder's set was touched";
    }
}

TEST_F(ReceivedSetTest, ACardLetterTheCatalogueDoesNotKnowForItsSlotFailsTheReceive)
{
    // A garbled byte turned slot 19's "A" into "C", which no LCD position takes.
    sim->config.cardLines = {QStringLiteral("AA------"), QStringLiteral("--------"), QStringLiteral("--C---DC")};
    ExpectRefused(QStringLiteral("slot 19"));
}

TEST_F(ReceivedSetTest, AControllerEndingItsLinesWithCrLfIsNotToldItsPasswordWasWrong)
{
    sim->config.password = QStringLiteral("1234");
    sim->config.crLfLineEnds = true;
    ASSERT_NE(sim->listenTcp(0), 0);
    Ctx().link.LinkType = 3;
    ASSERT_TRUE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), sim->tcpPort()));
    EXPECT_FALSE(modQMBCommands::EnterCommandMode(QStringLiteral("1234")));
    const QString cause = modQMBCommands::LastLinkFailure();
    EXPECT_TRUE(cause.contains(QStringLiteral("CR LF"))) << cause.toStdString();
    EXPECT_FALSE(cause.contains(QStringLiteral("password"))) << cause.toStdString();

    // A password that is wrong is still told so.
    sim->config.crLfLineEnds = false;
    EXPECT_FALSE(modQMBCommands::EnterCommandMode(QStringLiteral("9999")));
    EXPECT_EQ(modQMBCommands::LastLinkFailure(), QStringLiteral("The controller refused the password."));
}

TEST_F(ReceivedSetTest, TheProbeFailsACommandWhoseAnswerNeverComes)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_NE(sim->listenTcp(0), 0);
    QString err;
    ASSERT_EQ(Probe({QStringLiteral("--command"), QStringLiteral("42")}, err), 0) << err.toStdString();

    // The connection closed right after the echo.
    CommandFault closed;
    closed.dropPrompt = true;
    closed.closeSocketAfter = true;
    sim->setFault(QStringLiteral("42"), closed);
    EXPECT_NE(Probe({QStringLiteral("--command"), QStringLiteral("42")}, err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("no answer"))) << err.toStdString();

    // The answer held back past the wait.
    CommandFault late;
    late.promptDelayMs = Timings().charWaitMs * 3;
    sim->setFault(QStringLiteral("42"), late);
    EXPECT_NE(Probe({QStringLiteral("--command"), QStringLiteral("42")}, err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("no answer"))) << err.toStdString();
}

TEST_F(ReceivedSetTest, TheProbeTellsTheCauseOfAFailedSendNotTheCleanUpsOne)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_NE(sim->listenTcp(0), 0);
    // A music source on makes the send switch it off first and back on
    // after the failure: commands that must not hide the cause.
    sim->config.music = {0, 1, 0};
    sim->blockFaults.nakFirstPackets = 1000;
    QString err;
    EXPECT_NE(Probe({QStringLiteral("--send-set"), folder}, err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("Block 1 of qmb_admn.usr was not accepted."))) << err.toStdString();
}
