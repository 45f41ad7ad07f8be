// The commit at the end of a send is confirmed only by the command-mode
// prompt, a file the block transfer cannot carry is refused before its
// command, and a whole set comes back over a pseudo-terminal.
#include "TwoSetsFixture.h"

#include "connect/FileSetTransfer.h"

#include "fileset/FileCatalog.h"
#include "link/Heartbeat.h"
#include "link/modQMBFileXFer.h"
#include "support/DbTools.h"
#include "support/SetGenerator.h"

#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Sends a generated set to the simulated controller and judges the result by the command lines the
// simulator logged and by its committed files. A file is announced by "04" and its number, and
// "23" asks for the commit. SetUp keeps a copy of the committed files, so a test can tell whether
// a send changed the stored set. The last test goes the other way and receives a set over a serial
// link.
class SendRoadTest : public ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        ASSERT_TRUE(source.isValid() && target.isValid());
        folder = source.path() + QLatin1Char('/');
        ASSERT_TRUE(GenerateSet(source.path(), ToolSetFormat(5.08f), 7));
        answers.rules = {{QStringLiteral("Are you sure you want to send"), MsgAnswer::Yes}};
        // Taken as a copy, after the base SetUp has made the simulator, so that a later commit
        // cannot alter it.
        before = sim->committedFiles;
    }

    // Matches whole lines only, so asking for "23" is not satisfied by a file command such as
    // "0423".
    bool saw(const QString& line) const { return sim->lines().contains(line); }

    ScratchDatabases dbs;
    QTemporaryDir source;
    QTemporaryDir target;
    QString folder;
    std::map<int, QByteArray> before;
};

} // namespace

TEST_F(SendRoadTest, AControllerThatDropsTheLoginAfterTheLastFileFailsTheSend)
{
    ASSERT_TRUE(ConnectTcp());
    sim->config.logoutAfterFile = 49;
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::CommitFailed);
    EXPECT_TRUE(saw(QStringLiteral("0449")));
    EXPECT_TRUE(saw(QStringLiteral("23")));
    EXPECT_TRUE(answers.saw(QStringLiteral("Incomplete send.  Unable to commit changes to the system.")));
    EXPECT_FALSE(answers.saw(QStringLiteral("Files sent successfully.")));
    EXPECT_EQ(sim->committedFiles, before) << "the controller's stored set is unchanged";
}

TEST_F(SendRoadTest, TheKeepAliveStaysQuietWhileTheControllerStoresTheSet)
{
    // A short keep-alive, so that a wait of a few of its beats stays short.
    Timings().heartbeatMs = 300;
    ASSERT_TRUE(ConnectTcp());
    ASSERT_TRUE(Heartbeat().IsRunning());
    // With a beat of 300 ms the commit takes 900 ms and the tool waits up to 1800 ms. A keep-alive
    // left running would have beats falling due inside the commit, while the wait itself does not
    // run out.
    SessTimings().commitWaitMs = Timings().heartbeatMs * 6;
    sim->config.commitDelayMs = Timings().heartbeatMs * 3;
    SendFileSetJob send;
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent);
    const QStringList lines = sim->lines();
    const auto commit = lines.lastIndexOf(QStringLiteral("23"));
    ASSERT_GE(commit, 0);
    // Some line must follow the commit, or the loop below would check nothing and pass.
    ASSERT_LT(commit + 1, lines.size());
    const qint64 committedAt = sim->log[commit].atMs;
    for (qsizetype i = commit + 1; i < sim->log.size(); ++i)
        EXPECT_GE(sim->log[i].atMs, committedAt + sim->config.commitDelayMs - 5)
            << "line \"" << sim->log[i].line.toStdString() << "\" arrived inside the commit wait";
    EXPECT_TRUE(Heartbeat().IsRunning()) << "the keep-alive runs again afterwards";
    EXPECT_NE(sim->committedFiles, before);
}

TEST_F(SendRoadTest, AFileTooLargeToSendIsRefusedBeforeItsCommand)
{
    ASSERT_TRUE(ConnectTcp());
    QFile big(folder + UsrFileName(26));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
    big.write(QByteArray(static_cast<qsizetype>(modQMBFileXFer::kMaxFileBytes + 1), '\x01'));
    // Closing flushes the bytes to disk before the send reads the file.
    big.close();
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Failed);
    // The files before number 26 still go out, so the refusal comes at its turn and ends the send
    // without a commit.
    EXPECT_TRUE(saw(QStringLiteral("0425")));
    EXPECT_FALSE(saw(QStringLiteral("0426"))) << "the controller was never told to expect it";
    EXPECT_FALSE(saw(QStringLiteral("23")));
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to send files to the ")));
    EXPECT_EQ(sim->committedFiles, before);
}

TEST_F(SendRoadTest, AWholeSetComesBackOverAPseudoTerminal)
{
    const QString pty = sim->openPty();
    ASSERT_FALSE(pty.isEmpty());
    // Port 1 has to lead to the pseudo-terminal before the link opens it.
    OverrideComPortPath(1, pty);
    SerialLink().SetComport(1);
    SerialLink().SetDeviceFactory({});
    SerialLink().SetPolling(true);
    Ctx().link.LinkType = 1;
    ASSERT_TRUE(DirectConnect2QMB()) << answers.texts().join(QLatin1Char('|')).toStdString();

    const QString back = target.path() + QLatin1Char('/');
    ReceiveFileSetJob receive;
    ASSERT_EQ(receive.Receive(back), ReceiveFileSetJob::Result::Received)
        << answers.texts().join(QLatin1Char('|')).toStdString();
    const auto received = NumberedFiles(back);
    for (const int n : sim->usedFiles()) {
        // The received files are looked up by lower-case name.
        const auto r = received.find(UsrFileName(n).toLower());
        ASSERT_NE(r, received.end()) << UsrFileName(n).toStdString();
        // Files arrive in whole blocks of 128 bytes, so one of 1009 bytes comes back as 1024 and
        // has to be compared with its padded form.
        EXPECT_EQ(r->second, Padded(sim->liveFiles[n])) << UsrFileName(n).toStdString();
    }
    EXPECT_EQ(sim->strayBytes, 0);
}
