// "Remote Modem Setup" through the main window: the five steps against the
// simulated modem, the DIP-switch window, the port chooser, the console, and
// what the closing gives back.
#include "MainWindowFixture.h"

#include "connect/ui/frmComPort.h"
#include "connect/ui/frmRemote.h"
#include "connect/ui/frmRemoteCommands.h"

#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Plays the user of the modem set-up: a test opens the window from the menu, clicks its buttons,
// and judges the outcome by SetupStep, the labels and the commands the simulated modem logged. The
// windows raised along the way are answered by ModalDriver entries, queued in the order they
// appear and started before the click that raises them. The port, the polling and the menus are
// shared state, so the tests that open the set-up finish with expectClosedCleanly, which checks
// that they were given back.
class RemoteSetup : public MainWindowConnectTest
{
  protected:
    // The steps talk to a modem in AT commands, so the simulator has to answer as one.
    void prepareSimulator() override { sim->config.modem = true; }
    /// Opens the set-up from the menu; the window, or null.
    frmRemote* open()
    {
        // Port 4 differs from the port 2 that ChoosePort2 picks, so expectClosedCleanly can tell a
        // restored number from one left behind.
        SerialLink().SetComport(4);
        window->RunMenuCommand(QStringLiteral("mnuRemoteModem"));
        // The window is found by its type among the children; callers assert on null before they
        // click anything.
        for (QWidget* w : window->Children())
            if (auto* r = dynamic_cast<frmRemote*>(w))
                return r;
        return nullptr;
    }
    // Searches the children afresh, because a pointer from open() may no longer be valid once the
    // window has closed.
    bool isOpen() const
    {
        for (QWidget* w : window->Children())
            if (dynamic_cast<frmRemote*>(w))
                return true;
        return false;
    }
    /// Chooses port 2 in the chooser, whose Auto Find is off.
    static void ChoosePort2(QWidget* w)
    {
        // The cast is unchecked: this handler may only be queued under the name frmComPort.
        auto* c = static_cast<frmComPort*>(w);
        EXPECT_FALSE(c->cmdAuto->isEnabled());
        // Index 1 is the second entry, port 2, which the first test reads back through OpenPort().
        c->cboPort->setCurrentIndex(1);
        c->cmdOK->click();
    }
    /// Types text into the console and presses Enter.
    static std::function<void(QWidget*)> Console(const QString& text)
    {
        // The text is captured by value, since the handler runs long after the caller's temporary
        // string is gone.
        return [text](QWidget* w) {
            auto* c = static_cast<frmRemoteCommands*>(w);
            EXPECT_TRUE(c->AllowEnter);
            c->txtCommand->setText(text);
            c->cmdEnter->click();
        };
    }
    // Appends what the label of switch 3 reads at each showing. Only the pointer is captured, so
    // the list must outlive the driver.
    static std::function<void(QWidget*)> Switches(QStringList* seen)
    {
        return [seen](QWidget* w) {
            seen->append(w->findChild<QLabel*>(QStringLiteral("txt_sw3"))->text());
            ClickButton(w, "cmdOK");
            w->setProperty("driven", false); // the same window comes up again at the end
        };
    }
    // Holds for each way out that the tests take: Finish, an aborted test, a cancelled chooser and
    // the close box. While the set-up is open, polling is on and the File menu is disabled, so the
    // opposite values here show that the closing undid both.
    void expectClosedCleanly()
    {
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(SerialLink().isOpen());
        EXPECT_FALSE(SerialLink().IsPolling());
        EXPECT_EQ(SerialLink().GetComport(), 4) << "the port number before the set-up comes back";
        EXPECT_TRUE(window->Item(QStringLiteral("mnuFile"))->isEnabled());
    }
};

} // namespace

TEST_F(RemoteSetup, TheStepsRunAndADeclinedSaveLeavesItIncomplete)
{
    frmRemote* r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Remote Modem Setup"));
    EXPECT_TRUE(SerialLink().IsPolling());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFile"))->isEnabled());
    EXPECT_EQ(r->lbl2->text(), QStringLiteral("Are you using a US Robotics 'Sportster' modem with DIP switches?"));
    EXPECT_FALSE(r->txtCommand->isVisibleTo(r));

    ModalDriver driver; // the switch window must not come up
    driver.then(QStringLiteral("frmComPort"), ChoosePort2);
    // The uneven blanks are deliberate: the console has to split the text into two commands, ATX4
    // and ATS0=1, as the list at the end of the test shows.
    driver.then(QStringLiteral("frmRemoteCommands"), Console(QStringLiteral("  X4   S0=1 ")));
    driver.start();
    r->cmdNo->click();
    EXPECT_EQ(r->SetupStep, 2);
    EXPECT_TRUE(r->lbl3->text().startsWith(QStringLiteral("Note:  Connection")));
    // Pending events are run first, so that the layout has settled around the new text before it
    // is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(LayoutFaults(r).join(QLatin1Char('\n')).toStdString(), "")
        << "the longer instruction of the second page has its room";
    // This one click carries the set-up through the port chooser, the "AT" test and the console,
    // which is why the step has gone from 2 to 3 when it returns.
    r->cmdOK->click();
    ASSERT_EQ(r->SetupStep, 3) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(SerialLink().OpenPort(), 2);
    EXPECT_EQ(r->txtCommand->text(), QStringLiteral("&F"));
    EXPECT_EQ(r->lblCommand->text(), QStringLiteral("Command :  AT"));
    r->cmdYes->click();
    EXPECT_EQ(r->SetupStep, 4);
    EXPECT_EQ(r->txtCommand->text(), QStringLiteral("&W"));
    // No step has failed so far, so the "not completed" text below comes from the declined save
    // alone.
    EXPECT_FALSE(r->StepFailed);
    r->cmdNo->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(r->SetupStep, 5);
    EXPECT_TRUE(r->lbl1->text().startsWith(QStringLiteral("Some of the Setup steps were not completed")));
    EXPECT_EQ(r->cmdOK->text(), QStringLiteral("&Finish"));
    EXPECT_FALSE(r->cmdCancel->isVisibleTo(r));
    // Comparing the whole list also proves that the declined AT&W was never sent.
    EXPECT_EQ(sim->modemCommands, (QStringList{QStringLiteral("AT"), QStringLiteral("AT&F"), QStringLiteral("ATX4"),
                                               QStringLiteral("ATS0=1")}));
    r->cmdOK->click();
    expectClosedCleanly();
}

TEST_F(RemoteSetup, TheSportsterPathShowsTheSwitchesTwiceAndCompletes)
{
    QStringList switches;
    ModalDriver driver;
    driver.then(QStringLiteral("frmUSRobot"), Switches(&switches));
    driver.then(QStringLiteral("frmComPort"), ChoosePort2);
    driver.then(QStringLiteral("frmRemoteCommands"), Console(QStringLiteral("&N6")));
    // The second entry for the switch window stands last because it comes up again only after the
    // save, at the end of the set-up.
    driver.then(QStringLiteral("frmUSRobot"), Switches(&switches));
    driver.start();
    frmRemote* r = open();
    ASSERT_NE(r, nullptr);
    r->cmdYes->click();
    r->cmdOK->click();
    r->txtCommand->setText(QString()); // an empty box sends "AT" alone
    r->cmdYes->click();
    r->txtCommand->setText(QStringLiteral("&W0"));
    r->cmdYes->click();
    EXPECT_TRUE(driver.done());
    // Switch 3 is expected down while the modem is being set up and up for use afterwards; the ten
    // blanks are part of the label's text.
    EXPECT_EQ(switches, (QStringList{QString(10, ' ') + "DOWN", QString(10, ' ') + "UP"}));
    EXPECT_EQ(r->SetupStep, 5);
    EXPECT_TRUE(r->lbl1->text().startsWith(QStringLiteral("Setup complete.")));
    EXPECT_TRUE(sim->modemCommands.endsWith(QStringLiteral("AT&W0")));
    // The count takes whole entries only, so AT&W0 does not add to it.
    EXPECT_EQ(sim->modemCommands.count(QStringLiteral("AT")), 2) << "the test and the empty defaults box";
    r->cmdOK->click();
    expectClosedCleanly();
}

TEST_F(RemoteSetup, DefaultsWithoutOkAskAbortRetryIgnore)
{
    WaitsForSilenceScaled(sim.get());
    ModalDriver driver;
    driver.then(QStringLiteral("frmComPort"), ChoosePort2);
    driver.then(QStringLiteral("frmRemoteCommands"), [](QWidget* w) { ClickButton(w, "cmdClose"); });
    driver.start();
    frmRemote* r = open();
    ASSERT_NE(r, nullptr);
    r->cmdNo->click();
    r->cmdOK->click();
    ASSERT_EQ(r->SetupStep, 3);
    // The fault is set only now, after the connection test has passed, and it lasts for both tries
    // of AT&F.
    sim->config.modemScript.errors = {{QStringLiteral("AT&F"), -1}};
    int asked = 0;
    // The answer has to change between calls: Retry the first time, Ignore the second. Answering
    // Retry throughout would never get past a fault that stays.
    struct Script : IMessageService {
        int* asked;
        MsgAnswer ask(const MsgRequest& q) override
        {
            EXPECT_EQ(q.text, QStringLiteral("Problems setting modem defaults."));
            EXPECT_EQ(q.buttons, MsgButtons::AbortRetryIgnore);
            EXPECT_EQ(q.title, QStringLiteral("Remote Modem Connection"));
            return ++*asked == 1 ? MsgAnswer::Retry : MsgAnswer::Ignore;
        }
    } script;
    script.asked = &asked;
    // From here on each question goes to the script, whose checks fail on any text but the one
    // about the defaults. The script must stay in scope as long as something can still ask.
    Ctx().messages = &script;
    r->cmdYes->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(sim->modemCommands.count(QStringLiteral("AT&F")), 2) << "Retry sends the same command again";
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(r->SetupStep, 4);
    // Ignore moves on to step 4, but the failure is remembered.
    EXPECT_TRUE(r->StepFailed);
    r->cmdYes->click();
    r->cmdOK->click();
    expectClosedCleanly();
}

TEST_F(RemoteSetup, AFailedTestCanBeAbortedAndACancelledChooserEndsTheSetUp)
{
    sim->config.modemScript.silentSetup = true;
    ShortWaitsForASilentModem();
    answers.rules = {{QStringLiteral("Test Connection failed."), MsgAnswer::Abort}};
    ModalDriver driver;
    driver.then(QStringLiteral("frmComPort"), ChoosePort2);
    // This entry serves the second opening. The first run ends at the failed test, before the
    // console, so no console entry is queued.
    driver.then(QStringLiteral("frmComPort"), [](QWidget* w) { ClickButton(w, "cmdCancel"); });
    driver.start();
    frmRemote* r = open();
    ASSERT_NE(r, nullptr);
    r->cmdNo->click();
    r->cmdOK->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Test Connection failed.")});
    expectClosedCleanly();

    // Opening again also shows that the aborted run left nothing behind that would block a new
    // one.
    r = open();
    ASSERT_NE(r, nullptr);
    r->cmdNo->click();
    r->cmdOK->click();
    EXPECT_TRUE(driver.done());
    expectClosedCleanly();
}

TEST_F(RemoteSetup, OtherChildWindowsAreHeldWhileTheSetUpIsOpen)
{
    // This child has to exist before open(), since the test is about windows already there when
    // the set-up begins.
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("frmOther"));
    window->AddChild(other);
    frmRemote* r = open();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(other->isEnabled());
    r->parentWidget()->close(); // the close box
    EXPECT_TRUE(other->isEnabled());
    expectClosedCleanly();
}

TEST_F(RemoteSetup, RemoteModemCommandsOpensTheListWithoutTheCommandLine)
{
    ModalDriver driver;
    driver.then(QStringLiteral("frmRemoteCommands"), [](QWidget* w) {
        auto* c = static_cast<frmRemoteCommands*>(w);
        EXPECT_FALSE(c->AllowEnter);
        // isHidden() tells that the button itself was hidden, whatever the visibility of the
        // window around it.
        EXPECT_TRUE(c->cmdEnter->isHidden());
        EXPECT_GT(c->grid1->rowCount(), 0) << "the shipped rows of the 9600 baud table";
        ClickButton(w, "cmdClose");
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuRemoteCommands"));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(sim->modemReceived.isEmpty());
}
