// The Hayes modem dialogue and the modem procedures of the link dispatcher.
#include "LinkFixture.h"

#include "link/modQMBCommands.h"

#include "core/clsTimer.h"

using namespace qmb;
using namespace qmb::test;

namespace {

// Puts the simulator behind a modem on port 1 of the serial link, but leaves the port closed.
// Tests of a call open it with OpenPort, while those for TestConnection and Init let these open it
// themselves.
class ModemTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ShortModemPauses();
        sim->config.modem = true;
        // The status texts shown while dialling go to this window, where the tests read them back.
        Ctx().mainWindow = &guard.mainWindow;
        Ctx().link.LinkType = 2;
        SimController* s = sim.get();
        SerialLink().SetDeviceFactory([s] { return s->makeSerialDevice(); });
        SerialLink().SetComport(1);
    }
    // Polling is switched on only after Init has opened the port; if Init fails, it is left as it
    // was.
    bool OpenPort()
    {
        if (!SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2))
            return false;
        SerialLink().SetPolling(true);
        return true;
    }
};

} // namespace

TEST_F(ModemTest, DialsConnectsAndReachesTheController)
{
    guard.allowErrors(); // the connect speed is logged as "Not An Error" rows
    ASSERT_TRUE(OpenPort());
    EXPECT_TRUE(modWinCom::ConnectModem(nullptr, QStringLiteral("5551234"), 9600));
    EXPECT_TRUE(Ctx().link.ModemInitialized);
    EXPECT_TRUE(sim->modemOnline());
    // The whole list is compared, so a missing, repeated or misplaced status text fails the test.
    EXPECT_EQ(guard.mainWindow.statusMessages,
              (QStringList{QStringLiteral("Initializing..."), QStringLiteral("Dialing 5551234..."), QStringLiteral("Ready")}));
    EXPECT_TRUE(sim->modemCommands.contains(QStringLiteral("ATDT5551234")));
    EXPECT_TRUE(guard.messages.asked.empty());
    // Once the call is up, the same serial port carries controller commands, so an answered system
    // ID proves the path through the modem.
    EXPECT_TRUE(modQMBCommands::EnterCommandMode(QString()));
    EXPECT_EQ(modQMBCommands::GetSystemID(), QStringLiteral("SIM00001"));
}

TEST_F(ModemTest, ASlowerConnectChangesTheSpeedOnTheOpenPort)
{
    guard.allowErrors();
    // The port is opened at 9600. The speed is the number after CONNECT without the /ARQ suffix,
    // so the open port goes to 2400 and keeps n,8,1.
    sim->config.modemScript.defaultOutcome = QStringLiteral("CONNECT 2400/ARQ");
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(modWinCom::ConnectModem(nullptr, QStringLiteral("1"), 9600));
    EXPECT_EQ(SerialLink().GetConnectSpeed(), QStringLiteral("2400"));
    EXPECT_EQ(SerialLink().CurrentSettings(), QStringLiteral("2400,n,8,1"));
    bool logged = false;
    // Other rows may be logged as well, so one match anywhere is enough.
    for (const auto& e : guard.errors())
        logged |= e.module == QStringLiteral("Not An Error") && e.description == QStringLiteral("Connect Speed = 2400");
    EXPECT_TRUE(logged);
}

TEST_F(ModemTest, CallResultsGiveTheirNotices)
{
    guard.allowErrors();
    // A code of 0 marks a result that counts as connected, which includes CARRIER and a CONNECT
    // without a speed. Rows with another code name the one notice that must appear.
    struct Case {
        const char* outcome;
        int code;
        const char* notice;
    } cases[] = {
        {"BUSY", -4, "Number dialed busy."},
        {"NO CARRIER", -1, "Modem connection failed."},
        {"NO DIALTONE", -3, "No dial tone."},
        {"NO DIAL TONE", -3, "No dial tone."},
        {"CARRIER 9600", 0, nullptr},
        {"CONNECT", 0, nullptr},
    };
    ASSERT_TRUE(OpenPort());
    // A result wait far longer than a loaded machine could delay an answer.
    Timings().modemResultMs = 20000;
    // Releasing a connected modem waits out an "AT" that reaches the
    // controller behind it instead, whose "OK" never comes.
    ShortWaitsForSilence(5);
    for (const auto& c : cases) {
        sim->config.modemScript.defaultOutcome = QString::fromLatin1(c.outcome);
        // Emptied for each case, so that the size check below counts this call's notices and not
        // those of earlier ones.
        guard.messages.asked.clear();
        clsTimer t;
        t.StartTimer();
        const bool ok = modWinCom::ConnectModem(nullptr, QStringLiteral("2"), 9600);
        EXPECT_EQ(ok, c.code == 0) << c.outcome;
        EXPECT_LT(t.Elapsed(), Timings().modemResultMs) << c.outcome; // at once, not after the wait
        if (c.notice) {
            ASSERT_EQ(guard.messages.asked.size(), 1u) << c.outcome;
            EXPECT_EQ(guard.messages.asked[0].text, QString::fromLatin1(c.notice));
            EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Connection Error"));
        }
        sim->modemCommands.clear();
        // The port is opened once for all cases, so each call has to be hung up before the next
        // one dials.
        ASSERT_TRUE(SerialLink().ReleaseModem()) << c.outcome;
        EXPECT_FALSE(sim->modemOnline());
    }
}

TEST_F(ModemTest, ASilentModemIsReportedAndLeftUninitialised)
{
    sim->config.modemScript.silentSetup = true;
    ShortWaitsForASilentModem();
    ASSERT_TRUE(OpenPort());
    // The modem is silent during its setup, so the attempt ends there with a single notice and the
    // initialised flag stays false.
    EXPECT_FALSE(modWinCom::ConnectModem(nullptr, QStringLiteral("3"), 9600));
    EXPECT_FALSE(Ctx().link.ModemInitialized);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Modem could not be initialized."));
    // Releasing needs an answer from the modem too, so it fails and adds a notice of its own after
    // the first.
    EXPECT_FALSE(SerialLink().ReleaseModem());
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Modem does not respond."));
}

TEST_F(ModemTest, NoCallResultGivesUpAfterTheWait)
{
    sim->config.modemScript.defaultOutcome = QString(); // silence
    // Only the silence ends this wait: its length is not what is judged.
    Timings().modemResultMs = 1000;
    ASSERT_TRUE(OpenPort());
    clsTimer t;
    t.StartTimer();
    EXPECT_FALSE(modWinCom::ConnectModem(nullptr, QStringLiteral("4"), 9600));
    // Only a lower bound is checked, because a busy machine may take longer. Silence ends in the
    // same notice as NO CARRIER.
    EXPECT_GE(t.Elapsed(), Timings().modemResultMs);
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Modem connection failed."));
}

TEST_F(ModemTest, TestConnectionFindsAModemWithOneAT)
{
    SerialLink().SetPolling(true); // the calling window runs the poll around its port work
    // The port is not open yet: TestConnection opens it, is content with one answered AT, and
    // leaves it open for the caller.
    EXPECT_TRUE(modWinCom::TestConnection(nullptr, QStringLiteral("9600,n,8,1")));
    EXPECT_EQ(sim->modemCommands, QStringList{QStringLiteral("AT")});
    EXPECT_TRUE(SerialLink().isOpen());
}

TEST_F(ModemTest, TestConnectionClosesThePortWhenNoModemAnswers)
{
    sim->config.modemScript.silentSetup = true;
    ShortWaitsForASilentModem();
    SerialLink().SetPolling(true);
    EXPECT_FALSE(modWinCom::TestConnection(nullptr, QStringLiteral("9600,n,8,1")));
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemTest, InitKeepsAnOpenPortAndMapsPortZeroToOne)
{
    // Port 0 is taken as port 1. The second Init reports success but changes nothing: while a port
    // is open, the new number and settings are ignored.
    EXPECT_TRUE(SerialLink().Init(0, QStringLiteral("9600,n,8,1"), 2));
    EXPECT_EQ(SerialLink().OpenPort(), 1);
    EXPECT_TRUE(SerialLink().Init(5, QStringLiteral("1200,e,7,2"), 0));
    EXPECT_EQ(SerialLink().OpenPort(), 1);
    EXPECT_EQ(SerialLink().CurrentSettings(), QStringLiteral("9600,n,8,1"));
    // The port must be closed first, or Init would keep it and return true without looking at the
    // unusable settings.
    SerialLink().Destroy();
    EXPECT_FALSE(SerialLink().Init(1, QStringLiteral("fast"), 2));
}

TEST(ComPortMapping, OverrideThenSettingThenDefault)
{
    // COM numbers start at 1 and the Linux serial devices at 0, so port 3 is ttyS2.
    EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/ttyS2"));
    OverrideComPortPath(3, QStringLiteral("/dev/pts/9"));
    EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/pts/9"));
    // An empty path removes the override, which also keeps it from reaching later tests.
    OverrideComPortPath(3, QString());
    EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/ttyS2"));
}

TEST_F(ModemTest, OverAPseudoTerminalTheModemLinesDoNotMatter)
{
    WaitsForSilenceScaled(sim.get());
    guard.allowErrors(); // connect-speed rows
    sim->config.modemScript.defaultOutcome = QStringLiteral("CONNECT 2400");
    const QString path = sim->openPty();
    ASSERT_FALSE(path.isEmpty());
    OverrideComPortPath(1, path);
    // Removes the in-memory device set by the fixture, so that port 1 is opened through the
    // overridden path to the pseudo-terminal.
    SerialLink().SetDeviceFactory({});
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(modWinCom::ConnectModem(nullptr, QStringLiteral("77"), 9600));
    EXPECT_EQ(SerialLink().CurrentSettings(), QStringLiteral("2400,n,8,1"));
    EXPECT_TRUE(modQMBCommands::SendBlankCommand());
    EXPECT_TRUE(SerialLink().ReleaseModem()); // DTR cannot be dropped on a pty; "+++" does the work
    EXPECT_FALSE(sim->modemOnline());
    EXPECT_TRUE(sim->modemCommands.contains(QStringLiteral("ATH")));
}
