// Block file transfer in both directions, with the simulator's fault switches.
#include "LinkFixture.h"

#include "link/ControllerCommands.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "support/FileBytes.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace qmb;
using namespace qmb::test;
using namespace qmb::modQMBCommands;
using namespace qmb::modQMBFileXFer;

namespace {

QByteArray Pattern(int size, int seed = 3)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 13 + seed + (i >> 7)) & 0xFF);
    return b;
}

class BlockTransferTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        SetBlockTransferNames([](int n) { return QStringLiteral("f%1.usr").arg(n); },
                              [](int n) { return QStringLiteral("f%1.tmp").arg(n); });
    }
    void TearDown() override
    {
        SetBlockTransferNames({}, {});
        LinkTest::TearDown();
    }

    void WriteFile(int n, const QByteArray& bytes)
    {
        QFile f(folder + QStringLiteral("f%1.usr").arg(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray ReadTwin(int n)
    {
        QFile f(folder + QStringLiteral("f%1.tmp").arg(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    /// "04nn" with echo and prompt, then the file; as the send window does it.
    bool Send(int n)
    {
        return ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, n)) && ValidPrompt() && SendFile(folder, n);
    }

    /// "03nn" with echo and prompt, then the receive; as the receive window does it.
    bool Receive(int n)
    {
        return ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, n)) && ValidPrompt() &&
               SignalToReceiveFile(n) && ReceiveFile(folder, n);
    }

    void Login(Wire w = Wire::Tcp)
    {
        ASSERT_TRUE(Open(w));
        ASSERT_TRUE(EnterCommandMode(QString()));
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(BlockTransferTest, FilesOfEverySizeReachTheControllerWithZeroPadding)
{
    Login();
    for (const int size : {0, 1, 127, 128, 129, 300, 32640}) {
        const QByteArray data = Pattern(size, size);
        WriteFile(7, data);
        ASSERT_TRUE(Send(7)) << size;
        EXPECT_EQ(sim->liveFiles[7], Padded(data)) << size;
        EXPECT_EQ(sim->strayBytes, 0) << size;
    }
}

TEST_F(BlockTransferTest, AFileOverTheBlockLimitIsNotSentAtAll)
{
    guard.allowErrors();
    Login();
    WriteFile(7, Pattern(32641));
    sim->liveFiles.erase(7);
    EXPECT_FALSE(Send(7));
    EXPECT_FALSE(LastLinkFailure().isEmpty());
    EXPECT_EQ(sim->liveFiles.count(7), 0u);
    EXPECT_EQ(sim->packetsRefused, 0);
}

TEST_F(BlockTransferTest, AMissingFileSendsNothing)
{
    Login();
    EXPECT_FALSE(SendFile(folder, 9));
    SetBlockTransferNames({}, {});
    EXPECT_FALSE(SendFile(folder, 9));
}

TEST_F(BlockTransferTest, SendingRecoversFromRefusalsLostAcksAndARefusedEnd)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    const QByteArray data = Pattern(600);
    WriteFile(3, data);
    sim->blockFaults.nakFirstPackets = 3;
    sim->blockFaults.loseAck = {2};
    sim->blockFaults.nakFirstEot = true;
    ASSERT_TRUE(Send(3));
    EXPECT_EQ(sim->liveFiles[3], Padded(data));
    EXPECT_EQ(sim->duplicateBlocks, 1); // block 2 came again and was not stored twice
    EXPECT_EQ(sim->eotsReceived, 2);
}

TEST_F(BlockTransferTest, ElevenRefusalsOfOneBlockFailTheSend)
{
    Login();
    WriteFile(3, Pattern(200));
    sim->blockFaults.nakFirstPackets = 11;
    EXPECT_FALSE(Send(3));
    EXPECT_EQ(sim->packetsRefused, 11);
    EXPECT_TRUE(LastLinkFailure().contains(QStringLiteral("Block 1")));
}

TEST_F(BlockTransferTest, TheSendNeedsAStartNak)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    WriteFile(3, Pattern(200));
    sim->blockFaults.ackBeforeNak = true;
    // The controller sends no NAK in either case; the repeats it would make
    // only lengthen its wait before it gives up, and so does its wait for
    // the rest of a packet, as no packet ever comes.
    sim->config.nakRepeatMs = 1;
    sim->config.packetTimeoutMs = 50;
    EXPECT_FALSE(Send(3));
    // The controller gives up as well, once its wait for a first block runs out.
    QDeadlineTimer limit(Timings().charWaitMs * 30);
    while (sim->transferActive() && !limit.hasExpired())
        LinkIdle(Timings().passMs);
    ASSERT_FALSE(sim->transferActive());
    sim->blockFaults.neverStartNak = true;
    EXPECT_FALSE(Send(3));
    EXPECT_EQ(sim->liveFiles[3], sim->defaultFiles[3]);
}

TEST_F(BlockTransferTest, ReceivedFilesAreWholeBlocksInTheTwin)
{
    Login();
    for (const int size : {1, 127, 128, 129, 1000, 32640}) {
        sim->liveFiles[5] = Pattern(size, size);
        ASSERT_TRUE(Receive(5)) << size;
        EXPECT_EQ(ReadTwin(5), Padded(Pattern(size, size))) << size;
    }
}

TEST_F(BlockTransferTest, ReceivingRefusesBadBlocksAndTheSenderRepeatsThem)
{
    Login();
    const QByteArray data = Pattern(900);
    sim->liveFiles[5] = data;
    sim->blockFaults.corruptChecksum = {1};
    sim->blockFaults.corruptComplement = {2};
    sim->blockFaults.wrongNumber = {3};
    sim->blockFaults.numberPlusOne = {4};
    sim->blockFaults.repeatAfterAck = {5};
    ASSERT_TRUE(Receive(5));
    EXPECT_EQ(ReadTwin(5), Padded(data));
    EXPECT_EQ(sim->blocksSent, (QList<int>{1, 1, 2, 2, 8, 3, 5, 4, 5, 5, 6, 7, 8}));
}

TEST_F(BlockTransferTest, AControllerThatStopsMidFileFailsTheReceive)
{
    Login();
    sim->liveFiles[5] = Pattern(1000);
    sim->blockFaults.stopAfterBlock = 2;
    // Once the controller has stopped, nothing more comes: the tool's idle
    // periods before it gives up need not run their full length.
    QTimer stopped;
    QObject::connect(&stopped, &QTimer::timeout, &stopped, [&] {
        if (sim->blocksSent.size() < 2 || sim->transferActive())
            return;
        stopped.stop();
        Timings().idlePeriodMs = 10;
    });
    stopped.start(1);
    EXPECT_FALSE(Receive(5));
    EXPECT_EQ(ReadTwin(5), Pattern(1000).left(256)); // what came stays in the twin
    // The file is named as the user knows it, not by its twin.
    EXPECT_EQ(LastLinkFailure(), QStringLiteral("The controller stopped sending f5.usr."));
}

TEST_F(BlockTransferTest, AFileEndsWhenItsEndComesAgainOrElseAfterTheQuietLine)
{
    Login();
    sim->liveFiles[5] = Pattern(200);
    // A sender that repeats its end when asked ends the file at once...
    Timings().eotSettleMs = 2000;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Receive(5)) << LastLinkFailure().toStdString();
    EXPECT_LT(clock.elapsed(), Timings().eotSettleMs);
    EXPECT_EQ(sim->eotsSent, 2);
    EXPECT_EQ(ReadTwin(5), Padded(Pattern(200)));

    // ... one that does not, once the line has been quiet that long.
    Timings().eotSettleMs = 300;
    sim->config.repeatEndOnNak = false;
    ASSERT_TRUE(SendBlankCommand());
    clock.restart();
    ASSERT_TRUE(Receive(5)) << LastLinkFailure().toStdString();
    EXPECT_GE(clock.elapsed(), Timings().eotSettleMs);
    EXPECT_EQ(sim->eotsSent, 3);
    EXPECT_EQ(ReadTwin(5), Padded(Pattern(200)));
}

TEST_F(BlockTransferTest, AConnectionClosedByTheControllerIsToldAsClosedNamingTheFile)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    sim->liveFiles[5] = Pattern(1000);
    sim->lineFault.kind = LineFault::Kind::Close;
    sim->lineFault.fileNo = 5;
    sim->lineFault.at = 132 + 10;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Receive(5));
    // Nothing more can come: no waiting out the idle periods.
    EXPECT_LT(clock.elapsed(), 5 * Timings().idlePeriodMs);
    EXPECT_EQ(LastLinkFailure(),
              QStringLiteral("The connection to the controller was closed while f5.usr was being received."));
    EXPECT_FALSE(SendBlankCommand());
    EXPECT_EQ(LastLinkFailure(), QStringLiteral("The connection to the controller was closed."));

    ASSERT_TRUE(NetworkLink().Init(0, NetworkLink().IPAddress, NetworkLink().Port));
    ASSERT_TRUE(EnterCommandMode(QString()));
    WriteFile(4, Pattern(3000));
    sim->lineFaultFired = false;
    sim->lineFault.fromController = false;
    sim->lineFault.fileNo = 4;
    EXPECT_FALSE(Send(4));
    EXPECT_EQ(LastLinkFailure(),
              QStringLiteral("The connection to the controller was closed while f4.usr was being sent."));
}

TEST_F(BlockTransferTest, AnEndOfFileWhoseAcknowledgementWasLostIsNamedAsTheCause)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    sim->liveFiles[5] = Pattern(300);
    // The answers: the ready NAK, three ACKs, the NAK that asks the end
    // again, and the ACK of the end, lost.
    sim->lineFault.kind = LineFault::Kind::Drop;
    sim->lineFault.fromController = false;
    sim->lineFault.fileNo = 5;
    sim->lineFault.at = 5;
    ASSERT_TRUE(Receive(5));
    // The controller still repeats its end: no command of the next file goes through.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(SendBlankCommand());
    EXPECT_FALSE(ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, 6)));
    EXPECT_TRUE(sim->lineFaultFired);
    EXPECT_TRUE(LastLinkFailure().contains(QStringLiteral("acknowledgement"))) << LastLinkFailure().toStdString();
}

TEST_F(BlockTransferTest, ACommandTheControllerMissesWhileStillTakingTheFileBeforeIsToldSo)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    // The controller's refusal of the end of file reaches the tool as its
    // acceptance, and the controller still waits for the end.
    WriteFile(4, Pattern(300));
    // It gives a transfer up sooner when it repeats its ready NAK only once.
    sim->config.nakRepeatMax = 1;
    sim->blockFaults.nakFirstEot = true;
    sim->blockFaults.firstEotNakReadAsAck = true;
    ASSERT_TRUE(Send(4)) << LastLinkFailure().toStdString();
    EXPECT_FALSE(SendBlankCommand());
    EXPECT_EQ(LastLinkFailure().toStdString(),
              "The controller did not echo a command: it was still in the transfer of f4.usr, the file before.");

    // Once the controller gives the file up and a command is echoed, a
    // later silence is told as such. When the controller's waits for the
    // end run out is no matter here: it gives up now.
    ASSERT_TRUE(sim->transferActive());
    sim->giveUpTransfer();
    ASSERT_TRUE(SendBlankCommand()) << LastLinkFailure().toStdString();
    sim->setFault(QString(), {.dropEcho = true});
    EXPECT_FALSE(SendBlankCommand());
    EXPECT_EQ(LastLinkFailure().toStdString(), "The controller did not echo a command.");
}

TEST_F(BlockTransferTest, ACommandTheControllerMissesWhileStillSendingTheFileBeforeIsToldSo)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    // The controller's second end of file is held up on the line (and all
    // it sends after it), so the tool ends the file on the first.
    sim->liveFiles[5] = Pattern(300);
    sim->lineFault.kind = LineFault::Kind::Stall;
    sim->lineFault.fileNo = 5;
    sim->lineFault.at = 3 * 132 + 1;
    sim->lineFault.stallMs = 4 * (Timings().eotSettleMs + Timings().charWaitMs + Timings().echoLimitMs);
    ASSERT_TRUE(Receive(5)) << LastLinkFailure().toStdString();
    EXPECT_TRUE(sim->lineFaultFired);
    EXPECT_EQ(ReadTwin(5), Padded(Pattern(300)));
    EXPECT_FALSE(SendBlankCommand());
    EXPECT_EQ(LastLinkFailure().toStdString(),
              "The controller did not echo a command: it was still in the transfer of f5.usr, the file before.");
}

TEST_F(BlockTransferTest, AControllerThatNeverSendsGetsElevenNaks)
{
    Login();
    sim->liveFiles.erase(5); // absent: the controller sends EOT only, never a block
    EXPECT_TRUE(ProcessQMBCommand(QStringLiteral("0305")) && ValidPrompt());
    // The count of NAKs is judged, not the pause between them: a few serial
    // polls apart, and the last one given the time to reach the controller.
    Timings().nakRetryMs = 2 * Timings().serialPollMs;
    EXPECT_FALSE(SignalToReceiveFile(5));
    static_cast<void>(QTest::qWaitFor([&] { return sim->naksReceived >= 11; }, Timings().charWaitMs));
    EXPECT_EQ(sim->naksReceived, 11);
    EXPECT_EQ(LastLinkFailure().toStdString(), "The controller did not start sending f5.usr.");
}

TEST_F(BlockTransferTest, AClosedSocketEndsATransferInAKnownState)
{
    Login();
    const QByteArray data = Pattern(3000);
    WriteFile(4, data);
    sim->setFault(QStringLiteral("0404"), {.closeSocketAfter = true});
    EXPECT_FALSE(Send(4));
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    EXPECT_FALSE(LastLinkFailure().isEmpty());

    ASSERT_TRUE(NetworkLink().Init(0, NetworkLink().IPAddress, NetworkLink().Port));
    sim->setFault(QStringLiteral("0305"), {.closeSocketAfter = true});
    EXPECT_FALSE(Receive(5));
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    // Told as closed, not as a controller that did not start sending, and
    // naming the file that was to come.
    EXPECT_EQ(LastLinkFailure().toStdString(), "The connection to the controller was closed before f5.usr began.");
}

TEST_F(BlockTransferTest, TheOldTwinIsReplacedAndAnUndeletableOneStopsTheReceive)
{
    Login();
    QFile old(folder + QStringLiteral("f5.tmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'z'));
    old.close();
    sim->liveFiles[5] = Pattern(10);
    ASSERT_TRUE(Receive(5));
    EXPECT_EQ(ReadTwin(5), Padded(Pattern(10)));

    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("f6.tmp/inner"))); // a folder where the twin goes
    EXPECT_FALSE(ReceiveFile(folder, 6));
}

TEST_F(BlockTransferTest, BothDirectionsWorkOverAPseudoTerminal)
{
    Login(Wire::Pty);
    const QByteArray data = Pattern(700);
    WriteFile(8, data);
    ASSERT_TRUE(Send(8));
    EXPECT_EQ(sim->liveFiles[8], Padded(data));
    ASSERT_TRUE(Receive(8));
    EXPECT_EQ(ReadTwin(8), Padded(data));
}

TEST_F(BlockTransferTest, ACommittedSetSurvivesAReboot)
{
    Login();
    WriteFile(2, Pattern(256));
    ASSERT_TRUE(Send(2));
    ASSERT_TRUE(SendSaveToEEProm());
    EXPECT_EQ(sim->committedFiles[2], Pattern(256));
    ASSERT_TRUE(ProcessQMBCommand(Cmd::LoadDefaultsCommand));
    // Until the controller answers again after its reboot.
    QDeadlineTimer limit(sim->config.rebootMs * 4);
    while ((sim->rebooting() || sim->clientConnected()) && !limit.hasExpired())
        LinkIdle(Timings().passMs);
    EXPECT_FALSE(sim->rebooting());
    EXPECT_EQ(sim->liveFiles[2], sim->defaultFiles[2]);
    EXPECT_FALSE(sim->loggedIn());
}

namespace {

/// The send with the real timings, started only once the controller's ready
/// NAK is already in the tool's queue, as on a machine slow to get from the
/// prompt of "04nn" to the send. The controller repeats its NAK only long
/// after the tool's wait, so the send works only with the NAK that came
/// first, and it never needs a repeat.
class LateSendTest : public BlockTransferTest, public ::testing::WithParamInterface<Wire> {};

TEST_P(LateSendTest, AReadyNakThatCameBeforeTheSendStartsIt)
{
    Timings() = LinkTimings{};
    sim->config = SimConfig{};
    sim->config.nakRepeatMs = 600000;
    Login(GetParam());
    const QByteArray data = Pattern(300);
    WriteFile(6, data);
    ASSERT_TRUE(ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, 6)) && ValidPrompt());
    QDeadlineTimer far(60000);
    while (ReceiveQueue().Size() == 0 && !far.hasExpired())
        LinkIdle(Timings().passMs);
    ASSERT_EQ(ReceiveQueue().Size(), 1) << "the ready NAK alone";
    EXPECT_TRUE(SendFile(folder, 6)) << LastLinkFailure().toStdString();
    EXPECT_EQ(sim->liveFiles[6], Padded(data));
    EXPECT_EQ(sim->startNaksSent, 1);
    EXPECT_EQ(sim->packetsRefused, 0);
}

/// The machine stalls past the end-of-file wait with nothing come yet; the
/// controller's ACK then arrives during the wait's next pause. It is taken,
/// not dropped because the time ran out before it was looked at.
TEST_F(BlockTransferTest, AnAckThatCameAfterAStallEndsTheFile)
{
    WaitsForSilenceScaled(sim.get());
    Login();
    const int stallMs = Timings().charWaitMs + 100;
    QTimer::singleShot(0, [stallMs] {
        QThread::msleep(static_cast<unsigned long>(stallMs));
        QTimer::singleShot(0, [] { ReceiveQueue().Enq(ACK); });
    });
    EXPECT_TRUE(SendEndOfFile());
}

INSTANTIATE_TEST_SUITE_P(Wires, LateSendTest, ::testing::Values(Wire::Memory, Wire::Tcp, Wire::Pty),
                         [](const auto& info) { return std::string(WireName(info.param)); });

} // namespace
