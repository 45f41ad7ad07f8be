// The modem command tables, the command console's run and the "Remote
// Commands" window in its list and console modes.
#include "MainWindowFixture.h"

#include "connect/ModemCommands.h"
#include "connect/ui/frmRemoteCommands.h"

#include "core/Database.h"
#include "support/GridText.h"
#include "support/ModalDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace qmb;
using namespace qmb::test;

namespace
{

/// The console against the simulated modem on the serial port.
class ModemConsole : public MainWindowConnectTest
{
  protected:
    void prepareSimulator() override
    {
        sim->config.modem = true;
        SerialLink().SetComport(1);
    }
    void SetUp() override
    {
        MainWindowConnectTest::SetUp();
        // The console sends on a port that is already open, and these tests make no connection
        // first, so the port is opened here. A failed assertion in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(SerialLink().Init(1, Ctx().link.CommSettings, 0));
        SerialLink().SetPolling(true);
    }
    QStringList sent() const { return sim->modemCommands; }
};

} // namespace

TEST_F(ModemConsole, BlankSeparatedCommandsGoOutOneByOne)
{
    WaitsForSilenceScaled(sim.get());
    // Leading, repeated and trailing blanks must not produce empty commands: this text gives
    // exactly three, each sent with AT in front.
    const ConsoleRun run = RunModemCommands(QStringLiteral("  &F  X4   &W "));
    EXPECT_TRUE(run.allSent);
    EXPECT_TRUE(run.noneSkipped);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("AT&F"), QStringLiteral("ATX4"), QStringLiteral("AT&W")}));
    EXPECT_TRUE(answers.asked.empty());

    QString text = QStringLiteral("S0=1   &D0 Q1");
    // The argument is changed in place: the call cuts off S0=1 together with the blanks after it
    // and leaves "&D0 Q1". Repeated calls therefore walk through the line until it is empty.
    EXPECT_EQ(TakeFirstModemCommand(text), QStringLiteral("S0=1"));
    EXPECT_EQ(text, QStringLiteral("&D0 Q1"));
    EXPECT_EQ(TakeFirstModemCommand(text), QStringLiteral("&D0"));
    EXPECT_EQ(TakeFirstModemCommand(text), QStringLiteral("Q1"));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(ModemConsole, AnErrorIsRetriedSkippedOrEndsTheRun)
{
    WaitsForSilenceScaled(sim.get());
    // Yes sends X4 a second time, No leaves it and goes on with &W, and Cancel stops before &W.
    // Cancel keeps noneSkipped true, because a run that was broken off has not skipped a command;
    // allSent is what tells that it is incomplete.
    const struct {
        MsgAnswer answer;
        bool allSent, noneSkipped;
        QStringList sent;
    } cases[] = {
        {MsgAnswer::Yes, true, true, {"AT&F", "ATX4", "ATX4", "AT&W"}},
        {MsgAnswer::No, true, false, {"AT&F", "ATX4", "AT&W"}},
        {MsgAnswer::Cancel, false, true, {"AT&F", "ATX4"}},
    };
    for (const auto& c : cases) {
        sim->modemCommands.clear();
        // ATX4 fails once per round, so the retry after Yes is accepted and each round asks
        // exactly one question. The count is set anew each time.
        sim->config.modemScript.errors = {{QStringLiteral("ATX4"), 1}};
        answers.asked.clear();
        answers.rules = {{QStringLiteral("returned an ERROR"), c.answer}};
        const ConsoleRun run = RunModemCommands(QStringLiteral("&F X4 &W"));
        EXPECT_EQ(run.allSent, c.allSent);
        EXPECT_EQ(run.noneSkipped, c.noneSkipped);
        EXPECT_EQ(sent(), c.sent);
        // Must be a fatal check, since the next lines index the first message.
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text, QStringLiteral("The 'X4' command returned an ERROR.  Retry the command?"));
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("Command Error"));
        EXPECT_EQ(answers.asked[0].buttons, MsgButtons::YesNoCancel);
    }
}

TEST_F(ModemConsole, SilenceCountsAsAcceptedAndAControlByteIsRefused)
{
    WaitsForSilenceScaled(sim.get());
    sim->config.modemScript.silentSetup = true;
    EXPECT_TRUE(RunModemCommands(QStringLiteral("&F &W")).allSent);
    // The raw bytes show that each command ends in a carriage return and that the missing answer
    // to AT&F did not hold back AT&W.
    EXPECT_EQ(sim->modemReceived, QByteArray("AT&F\rAT&W\r"));

    sim->modemReceived.clear();
    // Sent as it stands, the carriage return would turn ATH into a command of its own and hang up.
    // The whole line is refused, so &F, which comes before the bad byte, does not go out either.
    const ConsoleRun run = RunModemCommands(QStringLiteral("&F\rATH &W"));
    EXPECT_TRUE(run.refused);
    EXPECT_FALSE(run.allSent);
    EXPECT_TRUE(sim->modemReceived.isEmpty());
    EXPECT_TRUE(answers.saw(QStringLiteral("control character")));
}

TEST_F(ModemConsole, TheConsoleWindowSendsAndClosesOrStaysAfterCancel)
{
    WaitsForSilenceScaled(sim.get());
    {
        frmRemoteCommands w(window.get(), true);
        // The window has not been shown yet, so isVisible would be false for any control.
        // isVisibleTo tells whether the box would appear once its window does.
        EXPECT_TRUE(w.txtCommand->isVisibleTo(&w));
        EXPECT_EQ(w.Label1->text(),
                  QStringLiteral("Type modem command or select it from the list below and press 'Enter'."));
        w.txtCommand->setText(QStringLiteral("   "));
        w.cmdEnter->click();
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("Please type a command or select it from the list below.")});
        EXPECT_TRUE(sent().isEmpty());

        // With -1 the error does not wear off after one failure, so both the cancelled run and the
        // run after it meet it.
        sim->config.modemScript.errors = {{QStringLiteral("ATX4"), -1}};
        answers.rules = {{QStringLiteral("returned an ERROR"), MsgAnswer::Cancel}};
        w.txtCommand->setText(QStringLiteral("&F X4"));
        // Shown without a modal loop, so that the click below returns to the test and the
        // visibility checks have something to measure.
        w.show();
        w.cmdEnter->click();
        EXPECT_TRUE(w.isVisible()) << "a cancelled run keeps the window open";
        EXPECT_EQ(w.txtCommand->text(), QStringLiteral("&F X4"));
        // After a cancel the user can carry on: the text is kept, the button works again and the
        // set-up is not yet marked as incomplete.
        EXPECT_FALSE(w.steps_ignored);
        EXPECT_TRUE(w.cmdEnter->isEnabled());

        // The same text is run again, now with No: X4 is skipped, the run reaches its end and the
        // window closes itself.
        answers.rules = {{QStringLiteral("returned an ERROR"), MsgAnswer::No}};
        w.cmdEnter->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.steps_ignored) << "a skipped command leaves the set-up incomplete";
    }
    sim->modemCommands.clear();
    frmRemoteCommands w(window.get(), true);
    w.show();
    w.txtCommand->setFocus();
    w.txtCommand->setText(QStringLiteral("&F"));
    QTest::keyClick(w.txtCommand, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible()) << "Enter presses Close, even while typing";
    // Closing without a run marks the steps as ignored too, and the &F left in the box is not
    // sent.
    EXPECT_TRUE(w.steps_ignored);
    EXPECT_TRUE(sent().isEmpty());
}

namespace
{

// These tests need no simulator: they work on scratch databases and windows, and the context's
// messages go to answers, where they can be read back.
class ModemTables : public ::testing::Test
{
  protected:
    void SetUp() override { Ctx().messages = &answers; }
    ContextGuard guard;
    ScratchDatabases dbs;
    TextAnswers answers;
};

std::function<void(QWidget*)> Enter(const QString& modem, const QString& command)
{
    // The step runs later, when the dialog opens, so the texts are captured by value. The cast
    // relies on the step being queued for frmRemoteEdit.
    return [=](QWidget* w) {
        auto* d = static_cast<frmRemoteEdit*>(w);
        d->txtModem->setText(modem);
        d->txtCommand->setText(command);
        d->cmdOK->click();
    };
}

} // namespace

TEST_F(ModemTables, TheTableFollowsTheLineSpeedAndShipsRows)
{
    EXPECT_EQ(ModemTableFor(2400), QStringLiteral("MODEM2400"));
    EXPECT_EQ(ModemTableFor(9600), QStringLiteral("MODEM9600"));
    // There is no table of its own for 19200; it shares the one for 9600.
    EXPECT_EQ(ModemTableFor(19200), QStringLiteral("MODEM9600"));
    for (const char* table : {"MODEM2400", "MODEM9600"})
        EXPECT_GE(ModemCommandRows(QString::fromLatin1(table)).size(), 2) << table;
    for (const ModemCommandRow& r : ModemCommandRows(QStringLiteral("MODEM9600")))
        EXPECT_FALSE(HoldsControlByte(r.command));
    // Any other name never reaches a statement.
    guard.allowErrors();
    // ADDRESS does exist, as the last check shows, so the empty result does not come from a
    // missing table.
    EXPECT_TRUE(ModemCommandRows(QStringLiteral("ADDRESS")).isEmpty());
    // SQL cannot take a table name as a bound value, so the name has to be checked before it
    // becomes part of a statement. The return of 0 means that no row was added.
    EXPECT_EQ(
        AddModemCommand(QStringLiteral("MODEM9600; DROP TABLE ADDRESS"), QStringLiteral("x"), QStringLiteral("y")), 0);
    EXPECT_TRUE(SysDb().hasTable(QStringLiteral("ADDRESS")));
}

TEST_F(ModemTables, TheListAddsEditsAndDeletesRows)
{
    // Removes the shipped rows, so that the exact lists compared below hold only what the test
    // enters.
    SysDb().exec(QStringLiteral("DELETE FROM MODEM9600"));
    SysDb().exec(QStringLiteral("INSERT INTO MODEM9600 (ModemID, Modem, Command) VALUES (0, 'Hidden', 'Z')"));
    frmRemoteCommands w(nullptr, false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Remote Commands"));
    EXPECT_FALSE(w.txtCommand->isVisibleTo(&w));
    EXPECT_FALSE(w.cmdEnter->isVisibleTo(&w));
    EXPECT_EQ(w.grid1->rowCount(), 0) << "rows with ModemID 0 are not listed";
    {
        // A driver without steps expects no dialog. Its own block ends it before the next driver
        // starts.
        ModalDriver none;
        none.start();
        w.cmdEdit->click();
        w.cmdDelete->click();
        EXPECT_TRUE(answers.asked.empty());
    }

    // The steps are used up in the order in which the dialogs open: two adds, an edit that is
    // refused and cancelled, an edit left unchanged, and an edit that changes the row.
    ModalDriver driver;
    driver.then(QStringLiteral("frmRemoteEdit"),
                Enter(QStringLiteral("  Zeta    Modem "), QStringLiteral(" S0=1  Q1 ")));
    driver.then(QStringLiteral("frmRemoteEdit"), Enter(QStringLiteral("Alpha"), QStringLiteral("&N6")));
    driver.then(QStringLiteral("frmRemoteEdit"), [](QWidget* d) {
        auto* e = static_cast<frmRemoteEdit*>(d);
        EXPECT_EQ(e->txtModem->text(), QStringLiteral("Zeta Modem"));
        // Both refusals happen in a single visit: a refused OK leaves the dialog open, so the
        // second field can be tried without another click on Edit.
        e->txtModem->setText(QStringLiteral(" "));
        e->cmdOK->click();
        e->txtModem->setText(QStringLiteral("Zeta"));
        e->txtCommand->setText(QString());
        e->cmdOK->click();
        EXPECT_TRUE(e->isVisible());
        e->cmdCancel->click();
    });
    driver.then(QStringLiteral("frmRemoteEdit"), [](QWidget* d) { ClickButton(d, "cmdOK"); }); // unchanged
    driver.then(QStringLiteral("frmRemoteEdit"), Enter(QStringLiteral("Zeta"), QStringLiteral("S0=1")));
    driver.start();
    w.cmdAdd->click();
    w.cmdAdd->click();
    // The description loses its outer blanks and its inner run shrinks to one, while the command
    // is only trimmed: the two blanks in "S0=1  Q1" stay.
    EXPECT_EQ(GridRows(w.grid1), (QStringList{QStringLiteral("Zeta Modem=S0=1  Q1"), QStringLiteral("Alpha=&N6")}))
        << "a new row goes last";
    w.grid1->setCurrentCell(0, 0);
    w.cmdEdit->click(); // refused twice, then cancelled
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("Modem description is required."),
                                            QStringLiteral("Modem command is required.")}));
    w.cmdEdit->click(); // unchanged
    w.cmdEdit->click();
    EXPECT_TRUE(driver.done());
    // An edit keeps the row in its place, even though Alpha now sorts before Zeta.
    EXPECT_EQ(GridRows(w.grid1), (QStringList{QStringLiteral("Zeta=S0=1"), QStringLiteral("Alpha=&N6")}));

    // A new window reads the table afresh, and only then are the rows in sorted order.
    frmRemoteCommands again(nullptr, false);
    EXPECT_EQ(GridRows(again.grid1), (QStringList{QStringLiteral("Alpha=&N6"), QStringLiteral("Zeta=S0=1")}));

    answers.asked.clear();
    answers.rules = {{QStringLiteral("Delete 'Alpha' from the list of remote commands?"), MsgAnswer::Yes}};
    // No row was chosen in this window, yet the question names Alpha: the first row is current
    // once the list is filled.
    again.cmdDelete->click();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("Delete Command"));
    EXPECT_EQ(answers.asked[0].defaultButton, 1);
    answers.rules = {{QStringLiteral("Delete 'Zeta'"), MsgAnswer::Yes}};
    // After Alpha is gone the selection rests on Zeta, so a second click needs no new choice.
    again.cmdDelete->click();
    EXPECT_EQ(again.grid1->rowCount(), 0);
    // Nothing above deletes the row with ModemID 0, so the count of 0 also relies on
    // ModemCommandRows leaving that row out.
    EXPECT_EQ(ModemCommandRows(QStringLiteral("MODEM9600")).size(), 0);
}

TEST_F(ModemTables, ChoosingARowFillsTheCommandBoxAndHelpListsTheSettings)
{
    frmRemoteCommands w(nullptr, true);
    ASSERT_GT(w.grid1->rowCount(), 1);
    w.grid1->setCurrentCell(1, 0);
    // Column 1 of the grid holds the command and column 0 its description.
    EXPECT_EQ(w.txtCommand->text(), w.grid1->item(1, 1)->text());
    w.cmdHelp->click();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0].text.startsWith(QStringLiteral("The following parameters must be set\r")));
    EXPECT_TRUE(answers.asked[0].text.contains(QStringLiteral("\rConnect rate fixed at 9600 Baud\r")));
    EXPECT_TRUE(answers.asked[0].text.endsWith(QStringLiteral(" system.\r")));
    EXPECT_TRUE(answers.asked[0].title.endsWith(QStringLiteral(" - Help")));
}
