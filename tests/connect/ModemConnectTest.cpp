// The dialled-modem connect sequence against the simulator's Hayes modem.
#include "ConnectFixture.h"

#include "connect/ModemConnect.h"

#include "core/State.h"
#include "support/AbsentPort.h"

using namespace qmb;
using namespace qmb::test;

namespace
{

// Runs ModemConnectSequence directly, without the dial window or the menus. The simulator plays
// both the modem and the controller behind it, and the recording main window in guard keeps the
// status and connect messages for the checks.
class ModemConnect : public ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        ShortModemPauses();
        guard.allowErrors(); // the connect speed is logged as a "Not An Error" row
        sim->config.modem = true;
        Ctx().mainWindow = &guard.mainWindow;
        // No menu command runs here to choose the kind of link, so the fixture sets it; 2 is the
        // value a modem link has.
        Ctx().link.LinkType = 2;
        // The factory keeps a bare pointer and does not own the simulator, so it must not be
        // called once sim is gone.
        SimController* s = sim.get();
        SerialLink().SetDeviceFactory([s] { return s->makeSerialDevice(); });
        SerialLink().SetComport(1);
        SerialLink().SetPolling(true);
    }

    /// A prompt that types the given passwords in turn, then cancels.
    PasswordPrompt typing(QStringList passwords)
    {
        // The lambda holds its own copy of the list and shortens it on each call, which is why it
        // is mutable. With 9999 and 1234 the first call types 9999, the second 1234, and a third
        // would return false, which means cancel.
        return [this, passwords](QString& typed) mutable {
            // Counted before the list is looked at, so a cancelled prompt counts too: typing({})
            // leaves prompts at 1 if it is asked once.
            ++prompts;
            if (passwords.isEmpty())
                return false;
            typed = passwords.takeFirst();
            return true;
        };
    }

    // Asks for both the command and its effect. modemCommands keeps growing, so a test that makes
    // several calls must clear it between them, or an earlier ATH would satisfy this check.
    bool hungUp() const { return sim->modemCommands.contains(QStringLiteral("ATH")) && !sim->modemOnline(); }
    const QStringList& statuses() const { return guard.mainWindow.statusMessages; }

    int prompts = 0;
};

} // namespace

TEST_F(ModemConnect, DialsTheNumberAsTypedAndLogsIn)
{
    const QString number = QStringLiteral(" 9, 555-0100  "); // blanks, commas and dashes are dial modifiers
    ASSERT_TRUE(ModemConnectSequence(number, typing({})));
    // The outer blanks are still there, so the number reaches the modem untrimmed.
    EXPECT_EQ(sim->dialStrings, QStringList{number});
    EXPECT_TRUE(Ctx().link.Connected);
    EXPECT_TRUE(Ctx().link.ModemInitialized);
    EXPECT_EQ(Ctx().link.ConnectedSystemID, QStringLiteral("SIM00001"));
    EXPECT_TRUE(SerialLink().isOpen());
    EXPECT_TRUE(sim->modemOnline());
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(statuses().contains(QStringLiteral("Authenticating..")));
    EXPECT_EQ(statuses().last(), QStringLiteral("Ready"));
    EXPECT_EQ(guard.mainWindow.connectMessages, QStringList{QStringLiteral("Connected to system via modem")});
    // A release here would drop the call that has just logged in; ATH belongs to the failure paths
    // only.
    EXPECT_FALSE(sim->modemCommands.contains(QStringLiteral("ATH")));
}

TEST_F(ModemConnect, AuthenticatingShowsTwoStopsPerTry)
{
    // Try n shows 2 x n stops: 2 for the first try and 10 for the fifth.
    EXPECT_EQ(AuthenticatingText(1), QStringLiteral("Authenticating.."));
    EXPECT_EQ(AuthenticatingText(5), QStringLiteral("Authenticating.........."));
}

TEST_F(ModemConnect, AFailedCallIsReportedAndTheModemHungUp)
{
    const struct {
        const char* outcome;
        const char* notice;
    } cases[] = {
        {"BUSY", "Number dialed busy."},
        {"NO CARRIER", "Modem connection failed."},
        {"NO DIALTONE", "No dial tone."},
    };
    for (const auto& c : cases) {
        sim->config.modemScript.defaultOutcome = QString::fromLatin1(c.outcome);
        // All three rounds share one simulator and one set of records. Without the clearing, the
        // ATH, the messages and the statuses of an earlier round would let a later one pass.
        sim->modemCommands.clear();
        answers.asked.clear();
        guard.mainWindow.statusMessages.clear();
        EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({}))) << c.outcome;
        // Compares the whole list, so a second message after the notice would fail as well.
        EXPECT_EQ(answers.texts(), QStringList{QString::fromLatin1(c.notice)}) << c.outcome;
        EXPECT_TRUE(statuses().contains(QStringLiteral("Releasing Modem..."))) << c.outcome;
        EXPECT_TRUE(hungUp()) << c.outcome;
        EXPECT_FALSE(SerialLink().isOpen()) << c.outcome;
        EXPECT_FALSE(Ctx().link.Connected) << c.outcome;
        EXPECT_EQ(statuses().last(), QStringLiteral("Ready"));
    }
}

TEST_F(ModemConnect, AModemThatIgnoresItsSetUpIsNotReleased)
{
    sim->config.modemScript.silentSetup = true;
    ShortWaitsForASilentModem();
    EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({})));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Modem could not be initialized.")});
    // The modem never answered its set-up, so no release is tried, but the port was opened and
    // still has to be closed.
    EXPECT_FALSE(statuses().contains(QStringLiteral("Releasing Modem...")));
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemConnect, APortThatWillNotOpenSendsNothingToTheModem)
{
    // Takes away the simulated device, so the port is opened by its path, and that path is pointed
    // at a port that is absent.
    SerialLink().SetDeviceFactory({});
    OverrideComPortPath(1, AbsentPortPath(QStringLiteral("tty-modem")));
    EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({})));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Unable to initialize port.")});
    EXPECT_TRUE(sim->modemCommands.isEmpty());
    EXPECT_FALSE(statuses().contains(QStringLiteral("Releasing Modem...")));
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemConnect, ASilentControllerBehindTheModemEndsInARelease)
{
    ShortWaitsForSilence(5); // the modem still answers its release
    CommandFault f;
    f.dropEcho = true;
    f.always = true;
    // The fault silences the controller alone. The modem still connects and still takes ATH, which
    // is why hungUp can hold at the end.
    sim->setFault(QString(), f);
    EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({})));
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to establish a connection.")));
    // The list is searched for the exact text, and ten stops belong to try 5, so the login was
    // tried five times before giving up.
    EXPECT_TRUE(statuses().contains(QStringLiteral("Authenticating..........")));
    EXPECT_TRUE(hungUp());
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemConnect, AWrongPasswordAndNoEndsWithoutALogin)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.password = QStringLiteral("1234");
    answers.rules = {{QStringLiteral("not accepted"), MsgAnswer::No}};
    EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({QStringLiteral("9999")})));
    // Had the sequence asked again in spite of the No, the emptied list would have cancelled and
    // the count would be 2.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("The password you have entered was not accepted.\r\nRe-enter Password?")});
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_TRUE(hungUp());
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemConnect, YesAsksAgainAndTheRightPasswordIsKept)
{
    sim->config.password = QStringLiteral("1234");
    answers.rules = {{QStringLiteral("not accepted"), MsgAnswer::Yes}};
    // The order is 9999, refused, Yes, then 1234, accepted. That makes two prompts within one call
    // to the sequence.
    EXPECT_TRUE(
        ModemConnectSequence(QStringLiteral("5550100"), typing({QStringLiteral("9999"), QStringLiteral("1234")})));
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(Ctx().link.Connected);
    EXPECT_EQ(SerialLink().Password, QStringLiteral("1234"));
}

TEST_F(ModemConnect, ACancelledPromptEndsQuietly)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.password = QStringLiteral("1234");
    EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({})));
    EXPECT_EQ(prompts, 1);
    // The user ended the login himself, so no message is given, yet the call is still hung up and
    // the port closed.
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_TRUE(hungUp());
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemConnect, AnUnreadableIdentityIsNotAskedAgain)
{
    WaitsForSilenceScaled(sim.get());
    CommandFault f;
    f.bareRevision = true;
    f.always = true;
    sim->setFault(QStringLiteral("06"), f);
    EXPECT_FALSE(ModemConnectSequence(QStringLiteral("5550100"), typing({})));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Unable to communicate properly with system.")});
    // Another password could not mend an unreadable answer, so this failure must not lead into the
    // prompt that a refused password opens.
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(hungUp());
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ModemConnect, ADialStringWithAControlByteIsNeverSent)
{
    // The three cases put the byte in the middle, at the end and alone. A carriage return ends a
    // modem command, so 555\r0100 would dial 555 and leave 0100 as a line of its own.
    for (const char* number : {"555\r0100", "555\n", "\x01"}) {
        answers.asked.clear();
        EXPECT_FALSE(ModemConnectSequence(QString::fromLatin1(number), typing({})));
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("The number holds a control character and cannot be dialed.")});
        // Looks at the raw bytes and not at parsed commands: the number is checked before even the
        // modem's set-up is sent.
        EXPECT_TRUE(sim->modemReceived.isEmpty());
        EXPECT_FALSE(SerialLink().isOpen());
    }
}
