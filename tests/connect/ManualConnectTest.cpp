// File > Communications > Modem Connection > Manual Connect: the port and
// modem set-up, the manual connect window and the login, against the
// simulated Hayes modem and the controller behind it.
#include "PortsFixture.h"

#include "connect/ui/frmManConnect.h"

#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Each test queues handlers on a ModalDriver for the windows it expects, starts the driver and
// then runs the mnuModemManual command, since the window has to be answered while that command is
// still running. Afterwards it checks the messages shown, what the simulated modem received and
// the state the link is left in. The first fixture makes the simulator a modem before the main
// window exists, and its Connect() handler presses the button while a timer samples the window
// into labels and controlsFree. Tests that need particular replies put their own message service
// in Ctx().messages. The last test makes the call through PortsTest and a password login, then
// disconnects.
class ManualConnect : public MainWindowConnectTest
{
  protected:
    void prepareSimulator() override
    {
        guard.allowErrors(); // connect-speed rows and a silent modem's release
        sim->config.modem = true;
        SerialLink().SetComport(1);
        ShortModemPauses();
    }
    /// Presses Connect, checking the window while the attempt runs.
    std::function<void(QWidget*)> Connect()
    {
        return [this](QWidget* w) {
            auto* d = static_cast<frmManConnect*>(w);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Manual Connect Call"));
            EXPECT_EQ(d->BaudRate, 9600);
            EXPECT_TRUE(d->cmdConnect->isDefault());
            EXPECT_FALSE(d->Label2->isVisible());
            // A dial that takes 20 ms leaves the 1 ms timer below room to fire during the attempt,
            // so the status text can be sampled.
            sim->config.modemScript.dialDelayMs = 20;
            // The window is the context object, so the connection ends when the window is
            // destroyed. Without that, a test that opens several windows would keep firing earlier
            // lambdas with a dangling d.
            QObject::connect(&statusSpy, &QTimer::timeout, d, [d, this] {
                // The same text is added again on every tick that finds it, so tests ask whether
                // labels contains it and don't compare the whole list.
                if (d->Label2->isVisible())
                    labels << d->Label2->text();
                // Cancel counts as out of reach when hidden, Connect when disabled. One bad sample
                // sets the flag, and nothing clears it again.
                if (!d->cmdCancel->isHidden() || d->cmdConnect->isEnabled())
                    controlsFree = true;
            });
            statusSpy.start(1);
            d->cmdConnect->click();
            // Sampling stops as soon as the click returns, so the state after the attempt is not
            // taken for the state during it.
            statusSpy.stop();
        };
    }
    // Needs both the hang-up command and a dropped line. modemCommands accumulates, so an earlier
    // ATH still counts until the list is cleared.
    bool hungUp() const { return sim->modemCommands.contains(QStringLiteral("ATH")) && !sim->modemOnline(); }

    QTimer statusSpy;
    QStringList labels;
    bool controlsFree = false;
};

} // namespace

TEST_F(ManualConnect, TheModemTakesTheLineOverAndTheLoginRuns)
{
    ModalDriver driver;
    driver.then(QStringLiteral("frmManConnect"), Connect());
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_TRUE(driver.done());
    ASSERT_TRUE(Ctx().link.Connected) << answers.texts().join(QLatin1Char('|')).toStdString();
    // One contiguous match fixes the order of the set-up commands as well as their content. The D
    // followed directly by the carriage return is the dial without a number, which dialStrings
    // records as a single empty string.
    EXPECT_TRUE(sim->modemReceived.contains("AT&F\rATE1V1Q0\rAT\rATX1D\r"));
    EXPECT_EQ(sim->dialStrings, QStringList{QString()}) << "a dial command without digits";
    EXPECT_FALSE(sim->modemCommands.contains(QStringLiteral("ATH")));
    EXPECT_EQ(Ctx().link.LinkType, 2);
    EXPECT_TRUE(SerialLink().isOpen());
    EXPECT_TRUE(enabled("mnuDisconnect"));
    EXPECT_FALSE(enabled("mnuModemConnect"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Status: Connecting...")));
    // The label check before this one shows that the timer did sample the attempt, so a false flag
    // here is not just its initial value.
    EXPECT_FALSE(controlsFree) << "neither button can be used during the attempt";
    EXPECT_TRUE(answers.saw(QStringLiteral("Connection to system was successful.")));
}

TEST_F(ManualConnect, AFailedCallIsReportedReleasedAndTheWindowCloses)
{
    // Silence and NO CARRIER share the general notice, while BUSY and NO DIALTONE each have their
    // own.
    const struct {
        const char* outcome;
        const char* notice;
    } cases[] = {
        {"", "Modem connection failed."}, // the remote modem never answers
        {"BUSY", "Number dialed busy."},
        {"NO DIALTONE", "No dial tone."},
        {"NO CARRIER", "Modem connection failed."},
    };
    // Only the silent call waits its result out; how long is not judged here.
    Timings().modemResultMs = 1000;
    for (const auto& c : cases) {
        sim->config.modemScript.defaultOutcome = QString::fromLatin1(c.outcome);
        // All cases share one simulator and fixture. Left uncleared, the ATH or the releasing
        // label of one case would satisfy the checks of the next.
        sim->modemCommands.clear();
        answers.asked.clear();
        labels.clear();
        ModalDriver driver;
        driver.then(QStringLiteral("frmManConnect"), Connect());
        driver.start();
        window->RunMenuCommand(QStringLiteral("mnuModemManual"));
        EXPECT_TRUE(driver.done()) << c.outcome;
        EXPECT_EQ(answers.texts(), QStringList{QString::fromLatin1(c.notice)}) << c.outcome;
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("Connection Error"));
        // The blank before the colon is part of the text compared; the connecting status has none.
        EXPECT_TRUE(labels.contains(QStringLiteral("Status : Releasing..."))) << c.outcome;
        EXPECT_TRUE(hungUp()) << c.outcome;
        EXPECT_FALSE(Ctx().link.Connected);
        EXPECT_FALSE(SerialLink().isOpen()) << "the opener closes the port";
        EXPECT_FALSE(SerialLink().IsPolling());
        EXPECT_TRUE(enabled("mnuModemConnect"));
    }
}

TEST_F(ManualConnect, ASilentControllerBehindTheModemCannotBeReached)
{
    ShortWaitsForSilence(5); // the modem still answers its release
    // The modem still takes the call and only the controller behind it stays quiet, so the attempt
    // fails after dialling, with a different notice from those of a failed call.
    CommandFault f;
    f.dropEcho = true;
    f.always = true;
    sim->setFault(QString(), f);
    ModalDriver driver;
    driver.then(QStringLiteral("frmManConnect"), Connect());
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Unable to establish a connection.")});
    EXPECT_TRUE(hungUp());
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(ManualConnect, CancelReleasesTheModemAndAsksAgainWhileItIsSilent)
{
    int asked = 0;
    ModalDriver driver;
    driver.then(QStringLiteral("frmManConnect"), [&](QWidget* w) {
        // The modem goes silent only once the window is up. Silent from the start, it would fail
        // the set-up and the window would not open.
        sim->config.modemScript.silentSetup = true; // answers nothing from here on
        ShortWaitsForASilentModem();
        ClickButton(w, "cmdCancel");
    });
    driver.start();
    // A local struct cannot use the test's local variables directly, so the counter is reached
    // through a pointer that must be set before the command runs.
    struct Answers : IMessageService {
        int* count;
        QStringList texts;
        MsgAnswer ask(const MsgRequest& r) override
        {
            texts << r.text;
            // The first prompt raises the count to 1 and gets Yes, the second raises it to 2 and
            // gets No, which ends the retries.
            if (r.text.startsWith(QStringLiteral("Modem Release Unsuccessful")))
                return ++*count < 2 ? MsgAnswer::Yes : MsgAnswer::No;
            return MsgAnswer::OK;
        }
    } script;
    script.count = &asked;
    Ctx().messages = &script;
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(asked, 2);
    // Two rounds, each reporting the silent modem before asking whether to try again.
    EXPECT_EQ(script.texts, (QStringList{QStringLiteral("Modem does not respond."),
                                         QStringLiteral("Modem Release Unsuccessful. Do you want to try again?"),
                                         QStringLiteral("Modem does not respond."),
                                         QStringLiteral("Modem Release Unsuccessful. Do you want to try again?")}));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_TRUE(enabled("mnuModemConnect"));
}

TEST_F(ManualConnect, CancelWithAnAnsweringModemHangsUpOnce)
{
    ModalDriver driver;
    driver.then(QStringLiteral("frmManConnect"), [](QWidget* w) { ClickButton(w, "cmdCancel"); });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(sim->modemCommands.count(QStringLiteral("ATH")), 1);
    // An empty list differs from the one empty string that a dial without digits leaves.
    EXPECT_TRUE(sim->dialStrings.isEmpty()) << "no call was made";
}

TEST_F(ManualConnect, TheSecondInstructionGoesOnTwoLinesWhereItsBlanksAre)
{
    ModalDriver driver;
    driver.then(QStringLiteral("frmManConnect"), [](QWidget* w) {
        QLabel* second = static_cast<frmManConnect*>(w)->Label1[2];
        EXPECT_TRUE(second->text().endsWith(QStringLiteral("as soon as") + QString(12, QLatin1Char(' ')) +
                                            QStringLiteral("remote modem answers.")))
            << "the text as it stands";
        const QFontMetrics metrics(second->font());
        // The height leaves room for two lines, and the width below is too small for the whole
        // text on one, so together they show that the label wraps.
        EXPECT_GE(second->height(), 2 * metrics.lineSpacing()) << "two lines";
        EXPECT_LT(second->width(), metrics.horizontalAdvance(second->text())) << "not one line with a gap in it";
        EXPECT_EQ(LayoutFaults(w).join(QLatin1Char('\n')).toStdString(), "");
        ClickButton(w, "cmdCancel");
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_TRUE(driver.done());
}

TEST_F(ManualConnect, AModemThatIgnoresItsSetUpIsOfferedAgainWithoutTheWindow)
{
    sim->config.modemScript.silentSetup = true;
    ShortWaitsForASilentModem();
    int tries = 0;
    struct Counting : IMessageService {
        int* tries;
        MsgAnswer ask(const MsgRequest& r) override
        {
            // Checked inside the service, so any other message during the command fails the test
            // too.
            EXPECT_EQ(r.text, QStringLiteral("Port not initialized properly.  Do you want to try again?"));
            EXPECT_EQ(r.title, QStringLiteral("Port Error"));
            return ++*tries < 2 ? MsgAnswer::Yes : MsgAnswer::No;
        }
    } script;
    script.tries = &tries;
    Ctx().messages = &script;
    ModalDriver none; // the manual window never opens
    none.start();
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_EQ(tries, 2);
    // One reset command for each try: the first, and the one after the Yes.
    EXPECT_EQ(sim->modemReceived.count("AT&F\r"), 2);
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_FALSE(SerialLink().IsPolling());
    EXPECT_EQ(Ctx().link.LinkType, 0);
    EXPECT_TRUE(window->isEnabled());
}

namespace
{

// Only the error policy is set here; the test itself sets up the modem, password and port.
class ManualConnectPty : public PortsTest
{
  protected:
    void prepareSimulator() override { guard.allowErrors(); }
};

} // namespace

TEST_F(ManualConnectPty, TheManualRoadWorksOverAPseudoTerminal)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.modem = true;
    sim->config.password = QStringLiteral("1234");
    ASSERT_TRUE(simOn(2, *sim));
    // Must be the port number given to simOn above, or the call would not reach the simulator.
    SerialLink().SetComport(2);
    ModalDriver driver;
    driver.then(QStringLiteral("frmManConnect"), Later([](QWidget* w) { ClickButton(w, "cmdConnect"); }));
    driver.then(QStringLiteral("frmConnectPass"), [](QWidget* w) {
        // Matches the password configured in the simulator, so the login is accepted at the first
        // attempt.
        w->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("1234"));
        ClickButton(w, "cmdOK");
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemManual"));
    EXPECT_TRUE(driver.done());
    ASSERT_TRUE(Ctx().link.Connected) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(SerialLink().Password, QStringLiteral("1234"));
    EXPECT_EQ(sim->logins, 1);

    window->RunMenuCommand(QStringLiteral("mnuDisconnect"));
    // A successful call sends no ATH, so this one comes from the disconnect.
    EXPECT_TRUE(sim->modemCommands.contains(QStringLiteral("ATH")));
    EXPECT_FALSE(sim->modemOnline());
    EXPECT_FALSE(SerialLink().isOpen());
}
