// The serial-port chooser, the port-finding wizard's page loop and its two
// searches, against simulated devices on pseudo-terminals.
#include "PortsFixture.h"

#include "connect/PortFinder.h"
#include "connect/ui/frmComPort.h"
#include "connect/ui/frmCommPages.h"
#include "link/modWizards.h"

#include "support/ModalDriver.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qmb;
using namespace qmb::test;

namespace
{

/// How the wizard leaves a page in a scripted run.
enum class Leave { Next, Back, Cancel };

/// Runs the page loop with pages that leave as scripted; answers the pages shown.
QList<int> RunPages(QList<Leave> script)
{
    QList<int> shown;
    // The callback takes the place of the page windows. It records the page number and leaves the
    // same Wizard() fields behind that the loop reads to choose the next page or to end.
    modWizards::RunCommWizard([&](int page) {
        shown << page;
        // A script that has run out counts as Cancel, so a loop showing more pages than expected
        // still ends and fails on the page list instead of hanging.
        const Leave how = script.isEmpty() ? Leave::Cancel : script.takeFirst();
        // Next sets neither WizardBack nor WizardDone; their absence is what moves the loop on. On
        // page 3 it also leaves a port behind, as a successful search would.
        if (how == Leave::Next && page == 3) {
            Wizard().WizardComport = 9; // the search found port 9
        } else if (how == Leave::Back) {
            // Leaving page 3 by Back or Cancel gives up the search result, which is marked by port
            // -1. On the earlier pages the port stays untouched.
            Wizard().WizardBack = true;
            if (page == 3)
                Wizard().WizardComport = -1;
        } else if (how == Leave::Cancel) {
            Wizard().WizardDone = true;
            if (page == 3)
                Wizard().WizardComport = -1;
        }
    });
    return shown;
}

} // namespace

TEST(PortWizardLoop, PagesFollowNextBackAndCancel)
{
    ContextGuard guard;
    modWinCom::Instantiate();
    // The loop takes its starting port from the serial link, so the 4 expected of runs that never
    // reach page 3 comes from here.
    SerialLink().SetComport(4);
    // Back on page 1 shows page 1 again, hence 1, 2, 1, 1 in the second row. In the last row Back
    // on page 3 sets the port to -1, and cancelling on page 2 afterwards does not bring the
    // configured 4 back.
    const struct {
        QList<Leave> script;
        QList<int> pages;
        int comport;
    } cases[] = {
        {{Leave::Cancel}, {1}, 4},
        {{Leave::Next, Leave::Back, Leave::Back, Leave::Cancel}, {1, 2, 1, 1}, 4},
        {{Leave::Next, Leave::Next, Leave::Back, Leave::Next, Leave::Next}, {1, 2, 3, 2, 3}, 9},
        {{Leave::Next, Leave::Next, Leave::Back, Leave::Cancel}, {1, 2, 3, 2}, -1},
    };
    for (const auto& c : cases) {
        // Set to 1 before each run so that the 0 expected below can only come from the loop's own
        // reset.
        Wizard().WizardUseModem = 1;
        EXPECT_EQ(RunPages(c.script), c.pages);
        EXPECT_EQ(Wizard().WizardComport, c.comport);
        EXPECT_EQ(Wizard().WizardUseModem, 0) << "every run starts without a modem";
        // The loop has to clear the flag once it has acted on it; one left set would send the
        // following page back too.
        EXPECT_FALSE(Wizard().WizardBack);
    }
    modWinCom::Shutdown();
}

namespace
{

/// The text the port list shows for a port: its number, its device, whether it is there.
QString Shown(int port, bool present)
{
    // Built with the chooser's own formatting function, so tests using it check which port is
    // shown and not the wording. The wording itself is pinned by the PortChoices test at the end.
    return ComPortChoiceText({port, ComPortDevicePath(port), present});
}

// Fixture for the wizard and its searches. The start delay of the results page and the wizard
// state are shared by the whole process, so both are set before a test, and the delay is put back
// afterwards.
class PortSearch : public PortsTest
{
  protected:
    void prepareSimulator() override
    {
        frmCommResults::StartDelayMs = 10;
        Wizard() = WizardState{};
    }
    void TearDown() override
    {
        frmCommResults::StartDelayMs = 1000;
        PortsTest::TearDown();
    }
    QList<int> progress;
    SearchProgress record()
    {
        // Every search given this callback appends to the same list, so a test recording two
        // searches has to clear progress in between.
        return [this](int p) { progress << p; };
    }
};

QList<int> AllSteps()
{
    // The full run is 0, then 6 for each port up to 16 * 6 = 96, then a closing 100: 18 values in
    // all.
    QList<int> steps{0};
    for (int port = 1; port <= 16; ++port)
        steps << port * 6;
    steps << 100;
    return steps;
}

} // namespace

TEST_F(PortSearch, AModemOnCom3IsFoundAfterTwoAbsentPorts)
{
    sim->config.modem = true;
    ASSERT_TRUE(simOn(3, *sim));
    // A second modem on a later port makes an early stop visible. The progress ends at 3 * 6 = 18
    // and jumps to 100, and this modem receives no command.
    SimController other(ScaledSimConfig());
    other.config.modem = true;
    ASSERT_TRUE(simOn(7, other));
    // No port window is open in this test to start the polling, so the test turns it on itself.
    SerialLink().SetPolling(true);
    EXPECT_EQ(AutoFindModem(record()), QStringLiteral("Modem found on Com3:"));
    EXPECT_EQ(Wizard().WizardComport, 3);
    EXPECT_EQ(progress, (QList<int>{0, 6, 12, 18, 100}));
    EXPECT_TRUE(sim->modemCommands.contains(QStringLiteral("ATV1Q0")));
    EXPECT_TRUE(other.modemCommands.isEmpty()) << "ports after the first answer are not probed";
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(PortSearch, NothingFoundRunsEveryPort)
{
    SerialLink().SetPolling(true);
    EXPECT_EQ(AutoFindModem(record()), QStringLiteral("Modem not found."));
    EXPECT_EQ(progress, AllSteps());
    EXPECT_EQ(Wizard().WizardComport, -1);
    // Without this the values of the second search would follow those of the first and the
    // comparison would fail.
    progress.clear();
    EXPECT_EQ(AutoFindComm(record()), QStringLiteral("Can't communcate with system on any port"));
    EXPECT_EQ(progress, AllSteps());
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(PortSearch, TheControllerAnswersTheBlankCommandAndASilentModemPortDoesNot)
{
    WaitsForSilenceScaled(sim.get());
    SimController silent(ScaledSimConfig());
    silent.config.modem = true;
    silent.config.modemScript.silentSetup = true;
    ASSERT_TRUE(simOn(2, silent));
    ASSERT_TRUE(simOn(5, *sim));
    SerialLink().SetPolling(true);
    // Neither device passes as a modem: the one on port 2 keeps silent, and the one on port 5 is a
    // controller.
    EXPECT_EQ(AutoFindModem(), QStringLiteral("Modem not found."));
    EXPECT_EQ(AutoFindComm(record()), Ctx().build.ToolShortName + QStringLiteral(" System found on Com5:"));
    EXPECT_EQ(Wizard().WizardComport, 5);
    EXPECT_EQ(progress.last(), 100);
    // Finding the controller takes no login, so the search leaves it logged out.
    EXPECT_FALSE(sim->loggedIn());
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(PortSearch, AutoFindSelectsTheFoundPortAndOkStoresIt)
{
    sim->config.modem = true;
    ASSERT_TRUE(simOn(3, *sim));
    SerialLink().SetComport(1);
    QList<int> seen;
    ModalDriver driver;
    // The click on cmdAuto returns only when the wizard has closed, so the selection checked after
    // it is the wizard's result. The pages queued below are driven while that click is still
    // running.
    driver.then(QStringLiteral("frmComPort"), Later([](QWidget* w) {
                    auto* c = static_cast<frmComPort*>(w);
                    EXPECT_EQ(c->cboPort->currentText(), Shown(1, false));
                    c->cmdAuto->click();
                    EXPECT_EQ(c->cboPort->currentText(), Shown(3, true));
                    c->cmdOK->click();
                }));
    driver.then(QStringLiteral("frmCommType"), [](QWidget* w) {
        auto* p = static_cast<frmCommType*>(w);
        EXPECT_TRUE(p->chkComm->isChecked()) << "a first visit offers the direct cable";
        EXPECT_FALSE(p->cmdPrev->isEnabled());
        p->chkModem->setChecked(true);
        p->cmdNext->click();
    });
    driver.then(QStringLiteral("frmCommWarning"), [](QWidget* w) {
        auto* p = static_cast<frmCommWarning*>(w);
        EXPECT_TRUE(p->Label1->text().startsWith(QStringLiteral("Please make sure you have already installed your "
                                                                "modem.  If your modem is external")));
        p->cmdNext->click();
    });
    driver.then(QStringLiteral("frmCommResults"), [&](QWidget* w) {
        auto* p = static_cast<frmCommResults*>(w);
        QObject::connect(p->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { seen << v; });
        EXPECT_FALSE(p->cmdFinish->isEnabled());
        // The wait keeps the event loop running, which the search needs to start and to move the
        // bar. The Finish button is enabled only once the search has ended.
        ASSERT_TRUE(QTest::qWaitFor([p] { return p->cmdFinish->isEnabled(); }, 10000));
        EXPECT_EQ(p->txtComport->text(), QStringLiteral("Modem found on Com3:"));
        EXPECT_EQ(p->Label1->text(), QStringLiteral("100 %"));
        EXPECT_FALSE(p->cmdNext->isEnabled());
        p->cmdFinish->click();
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuComport"));
    EXPECT_TRUE(driver.done());
    // The bar signals only changes of value, so a report of 0 to a bar already at 0 adds nothing.
    // The rest is 6 for each port up to the modem on port 3, then 100.
    EXPECT_EQ(seen, (QList<int>{6, 12, 18, 100}));
    EXPECT_EQ(SerialLink().GetComport(), 3);
    EXPECT_FALSE(SerialLink().IsPolling()) << "the poll runs only while the port window is open";
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(PortSearch, CancelOnTheFirstPagesGivesBackTheConfiguredPort)
{
    SerialLink().SetComport(6);
    ModalDriver driver;
    // One chooser window runs the wizard twice. The driver steps below follow in that order: two
    // pages for the first run, then four for the second.
    driver.then(QStringLiteral("frmComPort"), Later([](QWidget* w) {
                    auto* c = static_cast<frmComPort*>(w);
                    // Index 10 is port 11, chosen to differ from the configured 6. Cancelling
                    // before page 3 leaves the wizard with the configured port, and the chooser
                    // goes back to 6.
                    c->cboPort->setCurrentIndex(10);
                    c->cmdAuto->click(); // cancelled on page 2
                    EXPECT_EQ(c->cboPort->currentText(), Shown(6, false));
                    // This time page 3 was reached and left by Back, so the wizard ends with -1.
                    // The chooser takes that as no result and keeps the selected port 11.
                    c->cboPort->setCurrentIndex(10);
                    c->cmdAuto->click(); // back on page 3, then cancelled on page 2
                    EXPECT_EQ(c->cboPort->currentText(), Shown(11, false));
                    c->cmdCancel->click();
                }));
    driver.then(QStringLiteral("frmCommType"), [](QWidget* w) { ClickButton(w, "cmdNext"); });
    driver.then(QStringLiteral("frmCommWarning"), [](QWidget* w) {
        EXPECT_TRUE(static_cast<frmCommWarning*>(w)->Label1->text().contains(QStringLiteral(" system is plugged in")));
        ClickButton(w, "cmdCancel");
    });
    driver.then(QStringLiteral("frmCommType"), [](QWidget* w) { ClickButton(w, "cmdNext"); });
    driver.then(QStringLiteral("frmCommWarning"), [](QWidget* w) { ClickButton(w, "cmdNext"); });
    driver.then(QStringLiteral("frmCommResults"), [](QWidget* w) {
        auto* p = static_cast<frmCommResults*>(w);
        // The Back button stays disabled during the search, so this waits until all sixteen absent
        // ports have been tried.
        ASSERT_TRUE(QTest::qWaitFor([p] { return p->cmdPrev->isEnabled(); }, 20000));
        EXPECT_EQ(p->txtComport->text(), QStringLiteral("Can't communcate with system on any port"));
        p->cmdPrev->click();
    });
    driver.then(QStringLiteral("frmCommWarning"), [](QWidget* w) { ClickButton(w, "cmdCancel"); });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuComport"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(SerialLink().GetComport(), 6) << "Cancel stores nothing";
}

TEST_F(PortSearch, CancelDuringTheSearchEndsTheWizardAfterThePortInHand)
{
    WaitsForSilenceScaled(sim.get());
    // Three silent modems: each probe waits out its reply time.
    sim->config.modem = true;
    sim->config.modemScript.silentSetup = true;
    // One terminal serves all three ports, so a single simulator collects the commands of every
    // probe and they can be counted at the end. simOn would open a new terminal for each call.
    const QString path = sim->openPty();
    ASSERT_FALSE(path.isEmpty());
    MapPorts({{1, path}, {2, path}, {3, path}});
    SerialLink().SetComport(2);
    QList<int> seen;
    ModalDriver driver;
    driver.then(QStringLiteral("frmComPort"), Later([](QWidget* w) {
                    auto* c = static_cast<frmComPort*>(w);
                    c->cmdAuto->click();
                    EXPECT_EQ(c->cboPort->currentText(), Shown(2, true));
                    c->cmdOK->click();
                }));
    driver.then(QStringLiteral("frmCommType"), [](QWidget* w) {
        static_cast<frmCommType*>(w)->chkModem->setChecked(true);
        ClickButton(w, "cmdNext");
    });
    driver.then(QStringLiteral("frmCommWarning"), [](QWidget* w) { ClickButton(w, "cmdNext"); });
    driver.then(QStringLiteral("frmCommResults"), [&](QWidget* w) {
        auto* p = static_cast<frmCommResults*>(w);
        // The cancel is clicked from inside the progress signal, in the middle of the search. The
        // value 12 is 2 * 6, reported as the second port's turn begins. Passing p as the context
        // ends the connection together with the page.
        QObject::connect(p->ProgressBar1, &QProgressBar::valueChanged, p, [&, p](int v) {
            seen << v;
            if (v == 12) { // the second port is being probed
                p->cmdCancel->click();
                EXPECT_TRUE(p->isVisible()) << "the page stays until the port in hand is done";
            }
        });
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuComport"));
    EXPECT_TRUE(driver.done());
    // There is no 18, because the third port's turn never comes, but a cancelled search still
    // closes with 100.
    EXPECT_EQ(seen, (QList<int>{6, 12, 100}));
    // A cancelled search yields no port, which is why the chooser above still shows the configured
    // port 2.
    EXPECT_EQ(Wizard().WizardComport, -1);
    EXPECT_EQ(sim->modemReceived.count("ATV1Q0"), 2) << "the third port is not probed";
    EXPECT_FALSE(SerialLink().isOpen());
}

TEST_F(PortSearch, TheChooserShowsTheConfiguredPortAndRefusesNoSelection)
{
    // Numbers below the range fall back to port 1, while 17, above it, selects nothing.
    const struct {
        int configured;
        int shown; // 0: nothing selected
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {16, 16}, {17, 0}};
    for (const auto& c : cases) {
        // The port has to be set before the window is built, since the window picks its selection
        // on construction.
        SerialLink().SetComport(c.configured);
        frmComPort w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Communications Setup:"));
        EXPECT_EQ(w.cboPort->count(), 16);
        EXPECT_EQ(w.cboPort->currentText(), c.shown ? Shown(c.shown, false) : QString()) << c.configured;
        // The window counts as cancelled from the start; only an accepted OK changes that.
        EXPECT_TRUE(w.Canceled());
    }
    // This depends on the last row of the table having left 17 configured. A row added after it
    // would change what this window starts with.
    frmComPort w; // configured 17: nothing selected
    w.cmdOK->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Must select a COM Port.")});
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("Communications Setup"));
    EXPECT_TRUE(w.Canceled());
    // Index 4 is port 5. Once something is selected, the same window accepts OK.
    w.cboPort->setCurrentIndex(4);
    w.cmdOK->click();
    EXPECT_FALSE(w.Canceled());
    EXPECT_EQ(SerialLink().GetComport(), 5);
}

TEST_F(PortSearch, OkClosesAnOpenPortEvenForTheSamePort)
{
    ASSERT_TRUE(simOn(1, *sim));
    SerialLink().SetComport(1);
    ASSERT_TRUE(SerialLink().Init(1, Ctx().link.CommSettings, 2));
    frmComPort w;
    // The selection is still port 1, yet OK closes the open link, so a caller cannot count on the
    // connection outliving the chooser.
    w.cmdOK->click();
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_EQ(SerialLink().GetComport(), 1);
}

TEST_F(PortSearch, ThePortListShowsEachNumbersDeviceAndWhetherItIsThere)
{
    ASSERT_TRUE(simOn(4, *sim));
    QStringList shown;
    QList<int> ports;
    ModalDriver driver;
    // This act opens no further window, so it can run directly in the driver's tick without Later.
    driver.then(QStringLiteral("frmComPort"), [&](QWidget* w) {
        auto* c = static_cast<frmComPort*>(w);
        for (int i = 0; i < c->cboPort->count(); ++i) {
            shown << c->cboPort->itemText(i);
            ports << c->cboPort->itemData(i).toInt();
        }
        // Index 3 is port 4, the only one with a device behind it.
        c->cboPort->setCurrentIndex(3);
        c->cmdOK->click();
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuComport"));
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(shown.size(), 16);
    for (int port = 1; port <= 16; ++port) {
        const QString& text = shown[port - 1];
        EXPECT_EQ(ports[port - 1], port);
        // The two blanks belong to the check: without them the entry of port 10 would also pass
        // for port 1.
        EXPECT_TRUE(text.startsWith(QString::number(port) + QStringLiteral("  "))) << text.toStdString();
        EXPECT_TRUE(text.contains(ComPortDevicePath(port))) << text.toStdString();
        // Only the simulated controller's terminal is there; the other ports lead nowhere.
        EXPECT_EQ(text.endsWith(QStringLiteral(" (present)")), port == 4) << text.toStdString();
    }
    EXPECT_EQ(SerialLink().GetComport(), 4);
}

TEST(PortChoices, ANumbersDefaultDeviceCountsOnlyWhenTheSystemListsIt)
{
    QTemporaryDir dir;
    // An ordinary file is enough here, because a device set by hand counts as present when its
    // path exists.
    const QString there = dir.filePath(QStringLiteral("tty-there"));
    {
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Clears whatever was mapped before, so ports 1, 2 and 16 show their default devices.
    UnmapPorts();
    OverrideComPortPath(3, there);
    OverrideComPortPath(4, dir.filePath(QStringLiteral("tty-gone")));
    // This is the default device of port 5 set by hand. It is still judged as a default, so it is
    // absent unless listed, whatever the machine running the test has there.
    OverrideComPortPath(5, QStringLiteral("/dev/ttyS4"));
    // The system's list is passed in, which keeps the result independent of the machine's real
    // ports. /dev/ttyUSB0 is listed but belongs to no number, and it adds no entry to the sixteen.
    const auto choices = ComPortChoices({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")});
    // The mapping outlives the test, so it is cleared before the first assertion that could end
    // the test early.
    UnmapPorts();
    ASSERT_EQ(choices.size(), 16u);
    struct Case {
        int port;
        QString device;
        bool present;
    };
    const Case cases[] = {
        {1, QStringLiteral("/dev/ttyS0"), true},  // listed by the system
        {2, QStringLiteral("/dev/ttyS1"), false}, // a device file is no port
        {3, there, true},                         // a device of the settings' choosing that exists
        {4, dir.filePath(QStringLiteral("tty-gone")), false},
        {5, QStringLiteral("/dev/ttyS4"), false}, // a number's default device counts only when listed
        {16, QStringLiteral("/dev/ttyS15"), false},
    };
    for (const Case& c : cases) {
        // The choices are in port order from 1, so port n is at index n - 1.
        const ComPortChoice& got = choices[std::size_t(c.port - 1)];
        EXPECT_EQ(got.port, c.port);
        EXPECT_EQ(got.device, c.device) << c.port;
        EXPECT_EQ(got.present, c.present) << c.port;
    }
    // The exact wording is fixed here: number, two blanks, device, and the suffix only for a port
    // that is present.
    EXPECT_EQ(ComPortChoiceText(choices[0]), QStringLiteral("1  /dev/ttyS0 (present)"));
    EXPECT_EQ(ComPortChoiceText(choices[1]), QStringLiteral("2  /dev/ttyS1"));
}
