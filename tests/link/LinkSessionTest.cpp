// The direct-cable connect sequence, the login with its prompt, and the
// link's part of a disconnect, against the simulated controller.
#include "LinkFixture.h"

#include "link/Heartbeat.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"
#include "link/ui/frmConnectPass.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "support/DbTools.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Each test gets a controller that wants the password 1234 and scaled session waits. Timings and
// window hooks are shared by the whole process, so TearDown has to put both back before the next
// test runs.
class SessionTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        InitSysOptions();
        CardCatalog().InitSystemCards(4);
        saved_ = SessTimings();
        // Scaling starts from a fresh SessionTimings and not from the current values, so the
        // factor cannot build up from test to test.
        SessTimings() = SessionTimings{}.scaled(kScale);
        sim->config.password = QStringLiteral("1234");
    }
    void TearDown() override
    {
        // The prompt hook captures this fixture, so it must be gone before the fixture is
        // destroyed.
        LinkHooks() = LinkWindowHooks{};
        SessTimings() = saved_;
        LinkTest::TearDown();
    }
    /// The in-memory cable, as the Direct Connection command prepares it.
    void Cable()
    {
        // The factory holds a plain pointer to the simulator and does not own it, so it may be
        // called only while sim lives.
        SimController* s = sim.get();
        SerialLink().SetDeviceFactory([s] { return s->makeSerialDevice(); });
        SerialLink().SetPolling(true);
        Ctx().link.LinkType = 1;
    }
    int prompts = 0;
    // Replaces the password prompt: typed goes back through the reference, and ok = false plays a
    // cancelled prompt. The prompts counter is not reset here, so it runs on over several calls in
    // one test.
    void PromptAnswers(const QString& typed, bool ok = true)
    {
        LinkHooks().prompt = [this, typed, ok](QString& t) {
            ++prompts;
            t = typed;
            return ok;
        };
    }

  private:
    SessionTimings saved_;
};

} // namespace

TEST_F(SessionTest, TheDirectConnectLogsInWithTheTypedPassword)
{
    Cable();
    PromptAnswers(QStringLiteral("1234"));
    ASSERT_TRUE(DirectConnect2QMB());
    EXPECT_EQ(prompts, 1) << "the empty password goes first";
    EXPECT_TRUE(Ctx().link.Connected);
    EXPECT_EQ(SerialLink().Password, QStringLiteral("1234"));
    EXPECT_TRUE(SerialLink().isOpen());
    EXPECT_TRUE(Ctx().link.HeartbeatEnabled);
    EXPECT_EQ(Ctx().link.ConnectedSystemID, QStringLiteral("SIM00001"));
    EXPECT_TRUE(guard.mainWindow.connectMessages.contains(QStringLiteral("Directly Connected to System")));
    EXPECT_TRUE(guard.messages.texts().last().startsWith(QStringLiteral("Connection to system was successful.")));
    const QStringList lines = sim->lines();
    // The opening exchange is a blank wake-up line, the logout 0201, then the login 55 with
    // nothing after it because the link has no password yet. A login with 123 would read 55123.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QString(), QStringLiteral("0201"), QStringLiteral("55")}));
}

TEST_F(SessionTest, AControllerWithoutPasswordNeedsNoPrompt)
{
    sim->config.password.clear();
    Cable();
    // The hook is installed just to count: the login with the empty password is accepted, so it
    // must not be called.
    PromptAnswers(QString());
    ASSERT_TRUE(DirectConnect2QMB());
    EXPECT_EQ(prompts, 0);
}

TEST_F(SessionTest, AWrongPasswordAnsweredNoClosesThePort)
{
    Cable();
    PromptAnswers(QStringLiteral("0000"));
    // This answers the "Re-enter Password?" question. No ends the attempt, and the port opened for
    // it has to be closed again.
    guard.messages.answers = {MsgAnswer::No};
    EXPECT_FALSE(DirectConnect2QMB());
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(guard.messages.texts(),
              QStringList{QStringLiteral("The password you have entered was not accepted.\r\nRe-enter Password?")});
}

TEST_F(SessionTest, ASilentControllerGivesTheComportMessage)
{
    CommandFault f;
    f.dropEcho = true;
    // The silence must last, because the wake-up is tried three times and each try has to fail.
    f.always = true;
    sim->setFault(QString(), f);
    ShortWaitsForSilence();
    Cable();
    EXPECT_FALSE(DirectConnect2QMB());
    EXPECT_EQ(guard.messages.texts(),
              QStringList{QStringLiteral("Unable to establish a connection.  Please check the comport setup.")});
    EXPECT_EQ(sim->lines().count(QString()), 3) << "three wake-up attempts";
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("0201"))) << "the logout goes out anyway";
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(SessionTest, PasswordPromptIsShownAtMostOncePerCall)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    bool cancelled = true;
    // A non-empty start value shows that a failed call empties worked and does not just leave it
    // alone.
    QString worked = QStringLiteral("x");
    PromptAnswers(QStringLiteral("5555"));
    // Neither 9999 nor the typed 5555 is the controller's 1234, so the call fails after one
    // prompt. The prompt was answered, so cancelled goes from true to false.
    EXPECT_FALSE(Password2QMBWorked(QStringLiteral("9999"), cancelled, worked));
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(worked.isEmpty());
    EXPECT_EQ(prompts, 1);

    PromptAnswers(QString(), false);
    EXPECT_FALSE(Password2QMBWorked(QStringLiteral("9999"), cancelled, worked));
    EXPECT_TRUE(cancelled);

    // The hook still cancels, so this call can succeed only if 1234 is accepted before a prompt is
    // needed.
    EXPECT_TRUE(Password2QMBWorked(QStringLiteral("1234"), cancelled, worked));
    EXPECT_EQ(worked, QStringLiteral("1234"));
}

TEST_F(SessionTest, DisconnectLogsOutAndClosesTheSocket)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(modQMBCommands::EnterCommandMode(QStringLiteral("1234")));
    bool windowsClosed = false;
    DisconnectLink([&] { windowsClosed = true; });
    ClearLinkState();
    EXPECT_TRUE(windowsClosed);
    EXPECT_EQ(sim->lines().last(), QStringLiteral("0201"));
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    EXPECT_EQ(Ctx().link.LinkType, 0);
    EXPECT_FALSE(Heartbeat().IsRunning());

    // Again on a closed socket: nothing is sent and the state is still cleared.
    const int sent = sim->lines().size();
    // ClearLinkState has just set the type to 0. A non-zero type gives the second round something
    // to clear.
    Ctx().link.LinkType = 3;
    DisconnectLink();
    ClearLinkState();
    EXPECT_EQ(sim->lines().size(), sent);
    EXPECT_EQ(Ctx().link.LinkType, 0);
}

TEST_F(SessionTest, ARomCardIsFoundOnlyWhereTheCatalogueHasOne)
{
    ASSERT_TRUE(Open(Wire::Tcp));
    ASSERT_TRUE(modQMBCommands::EnterCommandMode(QStringLiteral("1234")));
    // Set beforehand so that SetUpFromConfig has to clear the flag itself when no ROM card is
    // found.
    Ctx().link.ROMCardFitted = true;
    SetUpFromConfig();
    const QString rom = CardCatalog().GetLetterFromType(14);
    // The isEmpty test is needed because contains() is true for an empty string: without it, a
    // catalogue with no letter for type 14 would count as a fitted card.
    EXPECT_EQ(Ctx().link.ROMCardFitted, !rom.isEmpty() && sim->config.cardLines.join(QString()).contains(rom));
}

TEST_F(SessionTest, UpdateAddressBindsItsValues)
{
    ScratchDatabases dbs;
    const QString name = QStringLiteral("Bob's \"Place\"");
    SysDb().exec(QStringLiteral("INSERT INTO ADDRESS (AName, AIP, APort, APassword) VALUES (?, '10.0.0.1', 1, '')"),
                 {name});
    // The row is found although the case differs, and the dump below shows that the stored
    // spelling of the name stays as it was.
    EXPECT_TRUE(
        UpdateAddress(QStringLiteral("BOB'S \"PLACE\""), QStringLiteral("10.0.0.9"), 777, QStringLiteral("a'b")));
    EXPECT_EQ(DumpTable(SysDb(), QStringLiteral("ADDRESS")), name + QStringLiteral("|10.0.0.9|777|a'b"));
    // Pasted into the statement, this text would match every row. As a bound value it is just a
    // name that no row has, so the update reports false.
    EXPECT_FALSE(UpdateAddress(QStringLiteral("x' OR '1'='1"), QString(), 0, QString()));
}

TEST_F(SessionTest, AModemThatWillNotReleaseAsksAndThePortClosesAnyway)
{
    Cable();
    ASSERT_TRUE(SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2));
    Ctx().link.LinkType = 2;
    ShortWaitsForASilentModem(); // nothing answers "OK"
    // The answers are used in the order of the two boxes below: OK for the notice, then No to
    // trying again.
    guard.messages.answers = {MsgAnswer::OK, MsgAnswer::No};
    DisconnectLink();
    EXPECT_EQ(guard.messages.texts(),
              (QStringList{QStringLiteral("Modem does not respond."),
                           QStringLiteral("Modem Release Unsuccessful. Do you want to try again?")}));
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST(ConnectPass, OkGivesTheTypedPasswordAndEscapeCancels)
{
    ContextGuard guard;
    frmConnectPass ok;
    ok.show();
    EXPECT_EQ(ok.txtPassword->maxLength(), 8);
    EXPECT_EQ(ok.txtPassword->echoMode(), QLineEdit::Password);
    // The inner space must survive, so the password may not be trimmed or stripped of blanks.
    ok.txtPassword->setText(QStringLiteral("12 4"));
    ok.cmdOK->click();
    EXPECT_EQ(ok.Password(), QStringLiteral("12 4"));
    EXPECT_FALSE(ok.Canceled());

    frmConnectPass esc;
    esc.show();
    esc.txtPassword->setText(QStringLiteral("9999"));
    // The key goes to the form and not to the text box. The 9999 already typed must not come back
    // from Password() after a cancel.
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_TRUE(esc.Canceled());
    EXPECT_TRUE(esc.Password().isEmpty());
    // Override cursors form a stack shared by the application, so the loop pops until none is left
    // for later tests.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
