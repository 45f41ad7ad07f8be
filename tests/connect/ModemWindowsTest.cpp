// The modem numbers list, the dial window and the Normal Connect command,
// driven through their named controls.
#include "MainWindowFixture.h"

#include "connect/PhoneList.h"
#include "connect/ui/ConnectCommands.h"
#include "connect/ui/frmAEDPhoneList.h"
#include "connect/ui/frmAEDPhoneNo.h"
#include "connect/ui/frmDialModem.h"

#include "core/Database.h"
#include "shell/ui/frmMaine.h"
#include "support/DbTools.h"
#include "support/GridText.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Serves the tests that need only the number list in a scratch database and recorded messages. The
// tests that really dial use the fixture with a simulator further down.
class ModemNumbers : public ::testing::Test
{
  protected:
    void SetUp() override { Ctx().messages = &answers; }
    ContextGuard guard;
    ScratchDatabases dbs;
    TextAnswers answers;
};

QStringList Stored()
{
    // Reads the table itself, past the window and its sorting. Ordered by rowid, the rows come as
    // "description=number", the form the grid rows are compared in.
    QStringList rows;
    SysDb().forEach(
        QStringLiteral("SELECT PDesc, PPhoneNumber FROM PHONELIST ORDER BY rowid"), {},
        [&](const QSqlQuery& q) { rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString(); });
    return rows;
}

/// Types desc and number into the entry dialog and presses OK.
std::function<void(QWidget*)> EnterWith(const QString& desc, const QString& number, bool thenCancel = false)
{
    return [=](QWidget* w) {
        auto* d = static_cast<frmAEDPhoneNo*>(w);
        d->txtDesc->setText(desc);
        d->txtNum->setText(number);
        d->cmdOK->click();
        // For an entry that is expected to be refused: the dialog then stays open after OK, and
        // without the cancel the click that opened it would not return.
        if (thenCancel)
            d->cmdCancel->click();
    };
}

} // namespace

TEST_F(ModemNumbers, AnEmptyListOffersOnlyAdd)
{
    frmAEDPhoneList w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Modem Numbers"));
    EXPECT_EQ(w.grid1->rowCount(), 0);
    // With no current row, Edit and Delete have nothing to act on and must not open a dialog or
    // ask a question.
    EXPECT_EQ(w.grid1->currentRow(), -1);
    ModalDriver none; // any dialog would be unexpected
    none.start();
    w.cmdEdit->click();
    w.cmdDelete->click();
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(ModemNumbers, EntriesWithQuotesAreAddedEditedAndDeleted)
{
    frmAEDPhoneList w;
    ModalDriver driver;
    // The quotes must survive the database, and the blanks are tidied: the description is stored
    // as O'Brien's "Main" office and the number as 9, 555 0100.
    driver.then(QStringLiteral("frmAEDPhoneNo"),
                EnterWith(QStringLiteral("  O'Brien's   \"Main\"  office "), QStringLiteral("  9, 555 0100  ")));
    driver.then(QStringLiteral("frmAEDPhoneNo"),
                EnterWith(QStringLiteral("o'brien's \"MAIN\" OFFICE"), QStringLiteral("1"), true));
    driver.then(QStringLiteral("frmAEDPhoneNo"), [](QWidget* d) {
        EXPECT_EQ(static_cast<frmAEDPhoneNo*>(d)->txtDesc->text(), QStringLiteral("O'Brien's \"Main\" office"));
        // EnterWith only builds a step, so the second pair of parentheses runs it at once on the
        // open dialog.
        EnterWith(QStringLiteral("O'BRIEN'S \"MAIN\" OFFICE"), QStringLiteral("555-0199"))(d);
    });
    driver.start();

    const QString stored = QStringLiteral("O'Brien's \"Main\" office=9, 555 0100");
    w.cmdAdd->click();
    EXPECT_EQ(Stored(), QStringList{stored});
    EXPECT_EQ(GridRows(w.grid1), QStringList{stored});
    EXPECT_EQ(w.grid1->currentRow(), 0);

    w.cmdAdd->click(); // the same description in another case is refused
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("This description in already in use.")});
    EXPECT_EQ(Stored(), QStringList{stored});

    // The search for a description already in use ignores case, so it has to leave out the entry
    // being edited. Otherwise the entry would collide with itself.
    w.cmdEdit->click(); // a change of its own case is allowed
    const QString edited = QStringLiteral("O'BRIEN'S \"MAIN\" OFFICE=555-0199");
    EXPECT_EQ(Stored(), QStringList{edited});
    EXPECT_EQ(GridRows(w.grid1), QStringList{edited});
    EXPECT_TRUE(driver.done());

    // The rule holds the question with its apostrophe single, as the user sees it, and not doubled
    // as in an SQL literal.
    answers.rules = {
        {QStringLiteral("Delete 'O'BRIEN'S \"MAIN\" OFFICE' from the list of modem numbers?"), MsgAnswer::Yes}};
    w.cmdDelete->click();
    // The first of the two is the notice about the description in use, so the checks below look at
    // the last one.
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked.back().title, QStringLiteral("Delete Number"));
    EXPECT_EQ(answers.asked.back().defaultButton, 1) << "No is the default";
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_EQ(w.grid1->rowCount(), 0);
    EXPECT_EQ(w.grid1->currentRow(), -1);
}

TEST_F(ModemNumbers, TheDialogRefusesEmptyFieldsAndCancelWritesNothing)
{
    ASSERT_TRUE(AddPhone({QStringLiteral("Office"), QStringLiteral("100")}));
    frmAEDPhoneList w;
    ModalDriver driver;
    // Inside the step w is the dialog and hides the list window of the same name. The description
    // is checked first, so each field is made blank in turn to get its own message.
    driver.then(QStringLiteral("frmAEDPhoneNo"), [&](QWidget* w) {
        auto* d = static_cast<frmAEDPhoneNo*>(w);
        d->txtDesc->setText(QStringLiteral("   "));
        d->cmdOK->click();
        d->txtDesc->setText(QStringLiteral("Other"));
        d->txtNum->setText(QStringLiteral("  "));
        d->cmdOK->click();
        EXPECT_TRUE(d->isVisible());
        d->cmdCancel->click();
    });
    // An unchanged entry must pass the check for descriptions in use, close without a message and
    // leave the row as it was.
    driver.then(QStringLiteral("frmAEDPhoneNo"), [](QWidget* d) { ClickButton(d, "cmdOK"); }); // unchanged
    driver.start();
    w.cmdEdit->click();
    EXPECT_EQ(answers.texts(),
              (QStringList{QStringLiteral("Description is required."), QStringLiteral("Phone Number is required.")}));
    w.cmdEdit->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("Office=100")});
}

TEST_F(ModemNumbers, ANewEntryGoesLastUntilTheListIsFilledAgain)
{
    ASSERT_TRUE(AddPhone({QStringLiteral("Mid"), QStringLiteral("2")}));
    ASSERT_TRUE(AddPhone({QStringLiteral("zed"), QStringLiteral("3")}));
    {
        frmAEDPhoneList w;
        ModalDriver driver;
        driver.then(QStringLiteral("frmAEDPhoneNo"), EnterWith(QStringLiteral("Alpha"), QStringLiteral("1")));
        driver.start();
        w.cmdAdd->click();
        EXPECT_EQ(GridRows(w.grid1),
                  (QStringList{QStringLiteral("Mid=2"), QStringLiteral("zed=3"), QStringLiteral("Alpha=1")}));
        // The new row also becomes the current one, so Edit or Delete would act on the entry just
        // added.
        EXPECT_EQ(w.grid1->currentRow(), 2);
    }
    frmAEDPhoneList again;
    EXPECT_EQ(GridRows(again.grid1),
              (QStringList{QStringLiteral("Alpha=1"), QStringLiteral("Mid=2"), QStringLiteral("zed=3")}));
}

TEST_F(ModemNumbers, TheDialWindowTakesTheChosenNumber)
{
    ASSERT_TRUE(AddPhone({QStringLiteral("A"), QStringLiteral("111")}));
    ASSERT_TRUE(AddPhone({QStringLiteral("B"), QStringLiteral("222")}));
    frmDialModem w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dialing Modem"));
    // Opening the window does not take over a number, even though the list has entries; only
    // choosing a row does.
    EXPECT_TRUE(w.txtNumber->text().isEmpty());
    w.grid1->setCurrentCell(1, 0);
    EXPECT_EQ(w.txtNumber->text(), QStringLiteral("222"));
    w.txtNumber->setText(QStringLiteral("typed"));
    // Clears the current cell. The grid reports a change here too, and with no row to read from it
    // must leave the typed number alone.
    w.grid1->setCurrentCell(-1, -1);
    EXPECT_EQ(w.txtNumber->text(), QStringLiteral("typed"));

    w.txtNumber->setText(QStringLiteral("   "));
    w.cmdDial->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Please enter the number to dial.")});
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("Invalid Number"));
    // The refusal comes before the port is touched, and the window is ready for another attempt at
    // once.
    EXPECT_FALSE(w.Dialling());
    EXPECT_TRUE(w.cmdDial->isEnabled());
    EXPECT_FALSE(SerialLink().isOpen());
}

namespace
{

// Drives the modem through the menu commands of the real main window, with the simulator answering
// on port 1.
class ModemMenu : public MainWindowConnectTest
{
  protected:
    void prepareSimulator() override
    {
        guard.allowErrors(); // connect-speed rows
        sim->config.modem = true;
        SerialLink().SetComport(1);
        ShortModemPauses();
    }
};

std::function<void(QWidget*)> Dial(const QString& number, bool thenCancel = false)
{
    return [=](QWidget* w) {
        auto* d = static_cast<frmDialModem*>(w);
        d->txtNumber->setText(number);
        d->cmdDial->click();
        // For a call that is expected to fail: the window stays open so that the user can try
        // again, and the cancel ends it.
        if (thenCancel) {
            EXPECT_TRUE(d->isVisible());
            d->cmdCancel->click();
        }
    };
}

} // namespace

TEST_F(ModemMenu, NormalConnectDialsAndSwitchesTheMenus)
{
    WaitsForSilenceScaled(sim.get());
    ASSERT_TRUE(AddPhone({QStringLiteral("Site"), QStringLiteral("5550100")}));
    ModalDriver driver;
    driver.then(QStringLiteral("frmDialModem"), [](QWidget* w) {
        auto* d = static_cast<frmDialModem*>(w);
        // A real click and not setCurrentCell, to prove that the mouse alone is enough. Item views
        // take mouse events on their viewport, so the click goes there, to the middle of the
        // number cell in row 0.
        QTest::mouseClick(d->grid1->viewport(), Qt::LeftButton, {},
                          d->grid1->visualItemRect(d->grid1->item(0, 1)).center());
        EXPECT_EQ(d->txtNumber->text(), QStringLiteral("5550100"));
        d->cmdDial->click();
        // A successful call closes the window. If the call failed it is still open, and the cancel
        // lets the menu command return, so that the assertion below can report the messages and
        // the test does not hang.
        if (d->isVisible())
            d->cmdCancel->click();
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemNormal"));
    EXPECT_TRUE(driver.done());
    ASSERT_TRUE(Ctx().link.Connected) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sim->modemCommands.contains(QStringLiteral("ATDT5550100")));
    EXPECT_EQ(Ctx().link.LinkType, 2);
    EXPECT_TRUE(enabled("mnuDisconnect"));
    EXPECT_FALSE(enabled("mnuModemConnect"));

    window->RunMenuCommand(QStringLiteral("mnuDisconnect"));
    // Disconnect has to end the call as well as close the port.
    EXPECT_FALSE(sim->modemOnline());
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_FALSE(enabled("mnuDisconnect"));
}

TEST_F(ModemMenu, ABusyLineLeavesTheWindowUsableAndCancelLeavesNoLink)
{
    // The outcome is tied to the dialled number and leaves the simulator's default outcome
    // unchanged.
    sim->config.modemScript.outcomes[QStringLiteral("5550100")] = QStringLiteral("BUSY");
    ModalDriver driver;
    driver.then(QStringLiteral("frmDialModem"), Dial(QStringLiteral("5550100"), true));
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemNormal"));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(answers.saw(QStringLiteral("Number dialed busy.")));
    EXPECT_FALSE(Ctx().link.Connected);
    // The attempt was a modem link while it ran, so the cancel has to bring the link type back to
    // 0, stop the polling and leave the port closed.
    EXPECT_EQ(Ctx().link.LinkType, 0);
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_FALSE(SerialLink().IsPolling());
    EXPECT_FALSE(sim->modemOnline());
    EXPECT_TRUE(enabled("mnuModemConnect"));
    EXPECT_FALSE(enabled("mnuDisconnect"));
}

TEST_F(ModemMenu, ModemNumbersOpensTheList)
{
    ModalDriver driver;
    // The list is modal, so the step has to close it before the menu command can return.
    driver.then(QStringLiteral("frmAEDPhoneList"), [](QWidget* w) { ClickButton(w, "cmdClose"); });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuModemNumbers"));
    EXPECT_TRUE(driver.done());
}
