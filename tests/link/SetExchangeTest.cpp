// A whole set each way, in the order the send and receive windows drive it,
// to show the link and the simulator keep step over many files.
#include "LinkFixture.h"

#include "link/ControllerCommands.h"
#include "link/Heartbeat.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;
using namespace qmb::modQMBCommands;
using namespace qmb::modQMBFileXFer;

// Runs one whole session against the simulated controller over TCP: login, a send of every used
// file, the commit, then a receive of the same files. Each payload depends only on its file
// number, so the expected bytes are rebuilt later instead of being kept. The steps share one open
// link, so a transfer that leaves the two sides out of step makes a later one fail.
TEST_F(LinkTest, AWholeSetGoesOutIsCommittedAndComesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    SetBlockTransferNames([](int n) { return SimController::fileName(n); },
                          [](int n) { return SimController::fileName(n) + QStringLiteral(".tmp"); });
    sim->config.password = QStringLiteral("4321");
    // The controller's pause before each ready NAK is no matter here.
    sim->config.nakDelayMs = 1;
    ASSERT_TRUE(Open(Wire::Tcp));

    // Connect: wake, log out, log in, identity, cards, keep-alive.
    ASSERT_TRUE(SendBlankCommand());
    ExitCommandMode();
    ASSERT_TRUE(EnterCommandMode(QStringLiteral("4321")));
    QString id, desc, revText;
    Single rev = 0;
    ASSERT_TRUE(GetCPUInfo(id, desc, revText, rev));
    std::array<QString, kNumSlots> codes;
    ASSERT_TRUE(GetConfig(codes, 1));
    Heartbeat().StartHeartbeat();
    ASSERT_TRUE(Ctx().link.HeartbeatEnabled);

    // Send every used file.
    const QList<int> used = sim->usedFiles();
    for (int n : used) {
        QFile f(folder + SimController::fileName(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // File 25 gets 25 * 37 % 700 + 1 = 226 bytes of value 25; the + 1 keeps a file from being
        // empty.
        f.write(QByteArray(n * 37 % 700 + 1, static_cast<char>(n)));
    }
    ASSERT_TRUE(SetRelaysAuto(true));
    ASSERT_TRUE(SendBlankCommand());
    // The result is not tested here; schedulesCleared, checked after the commit, shows that the
    // command took effect.
    ProcessQMBCommand(Cmd::ClearSchedulesCommand);
    for (int n : used) {
        bool awake = false;
        for (int i = 0; i < 3 && !awake; ++i)
            awake = SendBlankCommand();
        ASSERT_TRUE(awake) << n;
        // The prompt has to be read before SendFile starts the block transfer on the same link.
        ASSERT_TRUE(ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, n)) && ValidPrompt()) << n;
        ASSERT_TRUE(SendFile(folder, n)) << n << " " << LastLinkFailure().toStdString();
    }
    ASSERT_TRUE(SendBlankCommand());
    ASSERT_TRUE(SendSaveToEEProm());
    EXPECT_TRUE(sim->schedulesCleared);
    EXPECT_TRUE(sim->relaysAutomatic);
    for (int n : used) {
        QByteArray expected(n * 37 % 700 + 1, static_cast<char>(n));
        // Blocks carry 128 bytes, so the stored file is rounded up with zeros: 226 bytes become
        // 353 / 128 = 2 blocks, 256 bytes.
        expected.resize((expected.size() + 127) / 128 * 128, '\0');
        EXPECT_EQ(sim->committedFiles[n], expected) << n;
    }
    EXPECT_EQ(GetSystemID(), QStringLiteral("SIM00001"));

    // Receive them back.
    for (int n : used) {
        ASSERT_TRUE(SendBlankCommand());
        ASSERT_TRUE(ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, n)) && ValidPrompt()) << n;
        ASSERT_TRUE(SignalToReceiveFile()) << n;
        ASSERT_TRUE(ReceiveFile(folder, n)) << n;
        // The .tmp name keeps the received copy apart from the file that was sent.
        QFile f(folder + SimController::fileName(n) + QStringLiteral(".tmp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), sim->liveFiles[n]) << n;
    }
    // Checked last, so these counts cover both directions.
    EXPECT_EQ(sim->strayBytes, 0);
    EXPECT_EQ(sim->packetsRefused, 0);
    SetBlockTransferNames({}, {});
}
