// The serial line over a pseudo-terminal: bytes the tool wrote are never
// thrown away by its own next write, received bytes reach the queue without
// waiting for the poll, and a controller paced like a real line is served at
// that line's speed. Also the commit prompt and the masking of passwords.
#include "LinkFixture.h"

#include "link/ControllerCommands.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"

#include "core/ErrorReport.h"
#include "support/FileBytes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;
using namespace qmb::modQMBCommands;
using namespace qmb::modQMBFileXFer;

namespace
{

class SerialLineTest : public LinkTest
{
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

    bool Receive(int n)
    {
        return ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, n)) && ValidPrompt() &&
               SignalToReceiveFile() && ReceiveFile(folder, n);
    }

    QByteArray Twin(int n)
    {
        QFile f(folder + QStringLiteral("f%1.tmp").arg(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(SerialLineTest, TheAcknowledgedEndOfFileIsNeverThrownAwayByTheNextCommand)
{
    // The ACK of the controller's EOT may still sit in the driver when the
    // next command is written; losing it leaves the controller repeating EOT.
    ASSERT_TRUE(Open(Wire::Pty));
    ASSERT_TRUE(EnterCommandMode(QString()));
    const QList<int> files{1, 2, 3, 25, 26, 27, 28, 32};
    // The controller repeats its end of file only when asked (the NAK that
    // confirms it) or when no ACK came for far longer than a loaded machine
    // could take to send it.
    sim->config.senderAckWaitMs = 2000;
    for (const int n : files) {
        const int eots = sim->eotsSent;
        ASSERT_TRUE(Receive(n)) << "file " << n << ": " << LastLinkFailure().toStdString();
        EXPECT_EQ(sim->eotsSent - eots, 2) << "file " << n << ": the end of file was not acknowledged at once";
        EXPECT_EQ(Twin(n), Padded(sim->liveFiles[n])) << "file " << n;
    }
    EXPECT_TRUE(SendBlankCommand());
    EXPECT_EQ(sim->strayBytes, 0) << "no command reached the controller while it still waited for an ACK";
    EXPECT_FALSE(sim->transferActive());
}

TEST_F(SerialLineTest, ReceivedBytesReachTheQueueWithoutWaitingForThePoll)
{
    ASSERT_TRUE(Open(Wire::Pty));
    ASSERT_TRUE(EnterCommandMode(QString()));
    // A poll far slower than any wait: only the port's own signal can deliver in time.
    SerialLink().SetPolling(false);
    Timings().serialPollMs = 60000;
    SerialLink().SetPolling(true);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(SendBlankCommand()) << i;
    QString id, desc, revText;
    Single rev = 0;
    ASSERT_TRUE(GetCPUInfo(id, desc, revText, rev));
    EXPECT_EQ(id, QStringLiteral("SIM00001"));
    EXPECT_LT(clock.elapsed(), Timings().serialPollMs) << "no byte waited for the poll";
}

TEST_F(SerialLineTest, AStaleReplyIsStillDiscardedBeforeACommand)
{
    ASSERT_TRUE(Open(Wire::Pty));
    ASSERT_TRUE(EnterCommandMode(QString()));
    sim->flood(40, 'z');
    LinkWait(100);
    ASSERT_TRUE(ProcessQMBCommand(Cmd::GetCPUInfoCommand));
    EXPECT_EQ(modWinCom::GetStringTillChar(13), QStringLiteral("SIM00001\r"));
}

TEST_F(SerialLineTest, APacedControllerTakesAsLongAsItsLineAndNoLonger)
{
    // 9600 baud: 960 bytes a second. Two blocks each way are 2 x 133 bytes on
    // the line, plus the commands and the end of file. No longer: nothing is
    // sent twice, as a wait that ran out on either side would make it, but
    // the end of file that the receiver confirms by asking for it again.
    Timings() = LinkTimings{}; // real waits and answers: the line is slow on purpose
    sim->config = SimConfig{};
    sim->config.lineRate = 9600;
    sim->config.nakDelayMs = 50;
    // The controller's own repeats only far beyond any stall of a loaded machine.
    sim->config.nakRepeatMs = 600000;
    sim->config.senderAckWaitMs = 600000;
    ASSERT_TRUE(Open(Wire::Pty));
    ASSERT_TRUE(EnterCommandMode(QString()));
    const QByteArray bytes(256, 'q');
    {
        QFile f(folder + QStringLiteral("f25.usr"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, 25)) && ValidPrompt());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(SendFile(folder, 25)) << LastLinkFailure().toStdString();
    const qint64 sendMs = clock.elapsed();
    EXPECT_EQ(sim->liveFiles[25], bytes);
    EXPECT_GE(sendMs, 2 * 133 * 1000 / 960);
    EXPECT_EQ(sim->startNaksSent, 1);
    EXPECT_EQ(sim->packetsRefused, 0);
    EXPECT_EQ(sim->duplicateBlocks, 0);
    EXPECT_EQ(sim->eotsReceived, 1);

    clock.restart();
    ASSERT_TRUE(Receive(25)) << LastLinkFailure().toStdString();
    const qint64 receiveMs = clock.elapsed();
    EXPECT_EQ(Twin(25), bytes);
    EXPECT_GE(receiveMs, 2 * 133 * 1000 / 960);
    EXPECT_EQ(sim->blocksSent, (QList<int>{1, 2}));
    EXPECT_EQ(sim->naksReceived, 2) << "the start and the end's confirmation";
    EXPECT_EQ(sim->eotsSent, 2);
}

TEST_F(SerialLineTest, OnlyTheCommandModePromptConfirmsACommit)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(EnterCommandMode(QString()));
    EXPECT_TRUE(SendSaveToEEProm());
    sim->liveFiles[25] = QByteArray("changed");
    sim->logOut();
    EXPECT_FALSE(SendSaveToEEProm()) << "a logged-out controller answers \">\" and stores nothing";
    EXPECT_NE(sim->committedFiles[25], QByteArray("changed"));
}

TEST_F(SerialLineTest, AFileTooLargeForOneTransferIsRefusedBeforeItsCommand)
{
    QFile f(folder + QStringLiteral("f25.usr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(static_cast<qsizetype>(kMaxFileBytes), 'a'));
    f.flush();
    EXPECT_TRUE(FileFitsTransfer(folder, 25));
    f.write("a");
    f.close();
    EXPECT_FALSE(FileFitsTransfer(folder, 25));
    EXPECT_TRUE(LastLinkFailure().contains(QStringLiteral("too large")));
    EXPECT_FALSE(FileFitsTransfer(folder, 26)) << "a missing file does not fit either";
}

// ---- passwords in the error log ----------------------------------------------

namespace
{

class SecretMaskTest : public LinkTest
{
  protected:
    /// The description as the log stores it.
    QString Logged(const QString& description)
    {
        QString stored;
        Ctx().errorObserver = [&stored](const ErrorRecord& r) { stored = r.description; };
        ReportError(0, description, QStringLiteral("QMBTool"), QStringLiteral("m"), QStringLiteral("p"));
        return stored;
    }
};

} // namespace

TEST_F(SecretMaskTest, ASecretIsMaskedOnlyWhereItStandsAsAFieldOfItsOwn)
{
    const QStringList unrelated{QStringLiteral("Connect Speed = 9600"), QStringLiteral("Connect Comport = 10"),
                                QStringLiteral("Block 10 of f20.usr"), QStringLiteral("Connect Settings = 9600,n,8,2")};
    for (const QString& pw : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("96")}) {
        ForgetSecrets();
        RegisterSecret(pw);
        for (const QString& text : unrelated)
            EXPECT_EQ(Logged(text), text) << pw.toStdString();
    }
    ForgetSecrets();
    RegisterSecret(QStringLiteral("4711"));
    EXPECT_EQ(Logged(QStringLiteral("password 4711 refused")), QStringLiteral("password **** refused"));
    EXPECT_EQ(Logged(QStringLiteral("4711")), QStringLiteral("****"));
    EXPECT_EQ(Logged(QStringLiteral("port 47110")), QStringLiteral("port 47110"));
}

TEST_F(SecretMaskTest, AShortPasswordTriedNeverAltersUnrelatedText)
{
    sim->config.password = QStringLiteral("1234");
    ASSERT_TRUE(Open(Wire::Tcp));
    EXPECT_FALSE(EnterCommandMode(QStringLiteral("0"))) << "a wrong password tried";
    ASSERT_TRUE(EnterCommandMode(QStringLiteral("1234")));
    ASSERT_TRUE(ProcessQMBCommand(Cmd::ChangePasswordCommand + QStringLiteral("42FFFFFF")) && ValidPrompt());
    EXPECT_EQ(Logged(QStringLiteral("Connect Speed = 9600")), QStringLiteral("Connect Speed = 9600"));
    EXPECT_EQ(Logged(QStringLiteral("Connect Comport = 0")), QStringLiteral("Connect Comport = 0"));
    EXPECT_EQ(Logged(QStringLiteral("sent 551234 then 540")), QStringLiteral("sent **** then ****"));
    EXPECT_EQ(Logged(QStringLiteral("sent 1942FFFFFF")), QStringLiteral("sent ****"));
    EXPECT_EQ(Logged(QStringLiteral("tried 1234")), QStringLiteral("tried ****"));
    EXPECT_EQ(Logged(QStringLiteral("port 11234")), QStringLiteral("port 11234"));
}
