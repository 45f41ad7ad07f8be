// Transfer > System Data through the main window against the simulated
// controller over TCP: configuration, identity, messages, password, load
// defaults, reboot and the ROM card commands with their send lock.
#include "MainWindowFixture.h"

#include "connect/ui/SystemDataCommands.h"
#include "connect/ui/frmChangePassword.h"
#include "connect/ui/frmConfig.h"
#include "connect/ui/frmId.h"
#include "connect/ui/frmSysMsg.h"
#include "link/SystemData.h"

#include "startup/Settings.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace qmb;
using namespace qmb::test;

namespace
{

/// The longest wait for the simulated controller to log out, reboot or
/// notice a closed session: each wait ends on that event, and a loaded
/// machine stays far within this.
constexpr int kControllerWaitMs = 60000;

// Fixture whose tests start logged in to the simulated controller over TCP, with an empty command
// log. Tests issue menu commands through run(), which drives the windows they open, and then check
// three things: the lines the controller received, the messages shown to the user, and the link
// state in Ctx().
class SystemData : public MainWindowConnectTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first because connectNow() below works on window and sim.
        MainWindowConnectTest::SetUp();
        // MaintTimings() is shared state rather than a member of the fixture. The scaled copy is
        // built from fresh defaults, so it does not depend on what an earlier test left there, and
        // it is in place before the first connection.
        MaintTimings() = MaintenanceTimings{}.scaled(kScale);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs its commands
        // on a link that never came up.
        ASSERT_TRUE(connectNow());
    }
    void TearDown() override
    {
        // Puts the default timings back, including any single value a test changed itself, such as
        // romLockTickMs, so that nothing carries over to the next test in the process.
        MaintTimings() = MaintenanceTimings{};
        MainWindowConnectTest::TearDown();
    }
    // Connects, brings the menus in line with the link and empties the log. Tests also call it to
    // reconnect in mid-test, after the old session has ended on the controller's side.
    bool connectNow()
    {
        const bool ok = ConnectTcp();
        ApplyLinkMenus(*window);
        // The failure text is taken from the log here, before the log is cleared below; it pairs
        // what the controller received with the messages the user was shown.
        if (!ok)
            ADD_FAILURE() << sim->lines().join(QLatin1Char('|')).toStdString() << " / "
                          << answers.texts().join(QLatin1Char('|')).toStdString();
        // Drops the lines of the login, so that later checks such as an exact list of lines,
        // isEmpty() or count() see only what the test itself caused.
        sim->log.clear();
        return ok && Ctx().link.Connected;
    }
    /// Runs a menu command while driver acts on the windows it opens.
    void run(const char* item, ModalDriver& driver)
    {
        // The driver has to be running before the command, because a command that opens a modal
        // window does not return until that window closes.
        driver.start();
        window->RunMenuCommand(QString::fromLatin1(item));
        // A step whose window never appeared leaves the driver unfinished, so expectations inside
        // a step cannot be skipped unnoticed.
        EXPECT_TRUE(driver.done()) << item;
        // These last checks apply to failed commands as much as to successful ones: no override
        // cursor is left on the stack, the main window takes input again and the status panel is
        // back at Ready.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << item << ": the pointer is back";
        EXPECT_TRUE(window->isEnabled()) << item;
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("sbPanel1"))->text(), QStringLiteral("Ready")) << item;
    }
    void run(const char* item)
    {
        // A driver without steps counts as done. This form suits commands that open no window of
        // their own; message boxes are answered through answers.
        ModalDriver none;
        run(item, none);
    }
    // Gives an empty string for a missing grid, a missing item and an item without text alike. A
    // check for an empty cell therefore cannot tell these apart.
    static QString cell(QWidget* w, int r, int c)
    {
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("Grid"));
        const QTableWidgetItem* item = grid ? grid->item(r, c) : nullptr;
        return item ? item->text() : QString();
    }
};

TEST_F(SystemData, ConfigurationListsEachPositionWithItsCard)
{
    // The expected text is put together from the catalog entry for letter A, so the test does not
    // depend on the wording of the part number or description.
    const auto a = CardCatalog().GetInfoFromLetter(QStringLiteral("A"));
    ASSERT_TRUE(a.has_value());
    ModalDriver d;
    d.then(QStringLiteral("frmConfig"), [&](QWidget* w) {
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        // One heading row and 24 positions make 25 rows, so a row's index equals its position
        // number and position 24 is row 24.
        EXPECT_EQ(grid->rowCount(), 25);
        EXPECT_EQ(grid->columnCount(), 2);
        EXPECT_EQ(cell(w, 0, 0), QStringLiteral("Position"));
        EXPECT_EQ(cell(w, 0, 1), QStringLiteral("Card Type"));
        EXPECT_EQ(cell(w, 1, 0), QStringLiteral("1"));
        EXPECT_EQ(cell(w, 1, 1), a->CardPartID() + QStringLiteral(" - ") + a->CardDesc());
        EXPECT_EQ(cell(w, 3, 1), QString()) << "an empty position";
        EXPECT_EQ(cell(w, 24, 0), QStringLiteral("24"));
        EXPECT_EQ(LayoutFaults(w).join(QLatin1Char('\n')).toStdString(), "") << "the bold headings show whole";
        // Every position in sight, the last one whole, without scrolling.
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(24, 1))))
            << "position 24 shows whole";
        EXPECT_EQ(PlacementFaults(w).join(QLatin1Char('\n')).toStdString(), "");
        ClickButton(w, "cmdOK");
    });
    run("mnuConfig", d);
    // The comparison is exact: an empty line and then one "05". A second request for the
    // configuration would fail it.
    EXPECT_EQ(sim->lines(), QStringList({QString(), QStringLiteral("05")}));
    EXPECT_TRUE(enabled("mnuTransfer"));

    // A controller of level 5 lists its six station cards only.
    Ctx().link.ConnectedSystemLevel = 5;
    // The second opening gets a driver of its own, since the step of the first one has been used.
    // Row 6 is now the last to carry a number, and row 7 has to read as blank.
    ModalDriver d5;
    d5.then(QStringLiteral("frmConfig"), [&](QWidget* w) {
        EXPECT_EQ(cell(w, 6, 0), QStringLiteral("6"));
        EXPECT_EQ(cell(w, 7, 0), QString());
        ClickButton(w, "cmdOK");
    });
    run("mnuConfig", d5);
}

TEST_F(SystemData, AnUnreadableConfigurationIsReportedAndTheLinkStays)
{
    // The fault concerns the answer to "05" and leaves the connection alone. That separates this
    // case from a lost link: the command must report the failure, yet keep the session and the
    // Transfer menu.
    sim->setFault(QStringLiteral("05"), {.lineLengthDelta = 1});
    run("mnuConfig");
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to get system configuration.")));
    EXPECT_TRUE(Ctx().link.Connected);
    EXPECT_TRUE(enabled("mnuTransfer"));
}

TEST_F(SystemData, SystemInformationShowsTheIdAsItStands)
{
    sim->config.systemID = QStringLiteral("AB&C1234");
    ModalDriver d;
    d.then(QStringLiteral("frmId"), [&](QWidget* w) {
        auto* id = w->findChild<QLabel*>(QStringLiteral("lblID"));
        EXPECT_EQ(id->text(), QStringLiteral("AB&C1234"));
        // With Qt's default AutoText, a label renders text that looks like markup as rich text.
        // The plain format makes sure an ID appears character for character.
        EXPECT_EQ(id->textFormat(), Qt::PlainText);
        EXPECT_TRUE(id->isVisible());
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblRev"))->text(), QStringLiteral("R5.08"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblLink"))->text(), QStringLiteral("01/01/2010"));
        EXPECT_EQ(LayoutFaults(w).join(QLatin1Char('\n')).toStdString(), "") << "the title shows whole";
        EXPECT_EQ(PlacementFaults(w).join(QLatin1Char('\n')).toStdString(), "");
        ClickButton(w, "cmdOK");
    });
    run("mnuID", d);
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("06")));
}

TEST_F(SystemData, SystemInformationWithoutIdAsksNothing)
{
    // The version is changed only on the program's side, after login. The window must decide from
    // these fields alone: the ID and its caption are hidden, the revision is shown from
    // ConnectedVersionText, and the empty log proves that "06" was not sent.
    Ctx().link.ConnectedVersion = 4.01f;
    Ctx().link.ConnectedVersionText = QStringLiteral("R4.01");
    ModalDriver d;
    d.then(QStringLiteral("frmId"), [&](QWidget* w) {
        EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("lblID"))->isVisible());
        EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblRev"))->text(), QStringLiteral("R4.01"));
        ClickButton(w, "cmdOK");
    });
    run("mnuID", d);
    EXPECT_TRUE(sim->lines().isEmpty());
}

TEST_F(SystemData, AnUnreadableIdentityIsReported)
{
    // As with the configuration, a bad answer to "06" ends in a message while the link stays up.
    sim->setFault(QStringLiteral("06"), {.lineLengthDelta = 1});
    run("mnuID");
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to get System Information.")));
    EXPECT_TRUE(Ctx().link.Connected);
}

TEST_F(SystemData, ALostLinkIsReportedAndDisconnects)
{
    // The link goes down before the command starts, so the command itself has to discover the
    // loss, report it and bring the menus to the disconnected state.
    sim->dropLink();
    run("mnuConfig");
    EXPECT_TRUE(answers.saw(QStringLiteral("Lost communications with ")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_FALSE(enabled("mnuTransfer"));
}

// Returns the rows in display order, so that the count line, the blank row and the messages can be
// compared in one step.
QStringList ListOf(QWidget* w)
{
    QStringList l;
    auto* list = w->findChild<QListWidget*>(QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i)
        l << list->item(i)->text();
    return l;
}

TEST_F(SystemData, SystemMessagesAreListedAndCleared)
{
    sim->config.messages = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    // Assigning to rules replaces the whole set. The step uses this to answer No the first time
    // and Yes the second, within the same open window.
    answers.rules = {{QStringLiteral("Clear All System Messages"), MsgAnswer::No}};
    ModalDriver d;
    d.then(QStringLiteral("frmSysMsg"), [&](QWidget* w) {
        EXPECT_EQ(ListOf(w), (QStringList{QStringLiteral("3 messages since last clear."), QString(),
                                          QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
        ClickButton(w, "cmdClear"); // answered No
        EXPECT_TRUE(w->isVisible());
        // Five rows are the count line, the blank row and the three messages, so the refused clear
        // has changed nothing.
        EXPECT_EQ(ListOf(w).size(), 5);
        answers.rules = {{QStringLiteral("Clear All System Messages"), MsgAnswer::Yes}};
        ClickButton(w, "cmdClear");
        EXPECT_FALSE(w->isVisible()) << "a successful clear closes the window";
    });
    run("mnuSysMsg", d);
    EXPECT_TRUE(sim->config.messages.isEmpty());
    // The clear button was pressed twice but "17" was received once: answering No sent nothing.
    EXPECT_EQ(sim->lines().count(QStringLiteral("17")), 1);
    EXPECT_TRUE(enabled("mnuTransfer"));
}

TEST_F(SystemData, AFailedClearKeepsTheList)
{
    // The controller will leave out its prompt, so the command has to wait through the silence
    // before it can give up. This call goes before the fault is set.
    WaitsForSilenceScaled(sim.get());
    sim->config.messages = {QStringLiteral("one")};
    sim->setFault(QStringLiteral("17"), {.dropPrompt = true});
    answers.rules = {{QStringLiteral("Clear All System Messages"), MsgAnswer::Yes}};
    ModalDriver d;
    d.then(QStringLiteral("frmSysMsg"), [&](QWidget* w) {
        ClickButton(w, "cmdClear");
        EXPECT_TRUE(w->isVisible());
        // Count line, blank row and one message. The list may be emptied only after the controller
        // has confirmed the clear.
        EXPECT_EQ(ListOf(w).size(), 3);
        // A failed clear leaves the window open, so the step must close it or the menu command
        // would not return. The button is cmdOk here, while frmConfig and frmId have cmdOK; Qt
        // compares object names case-sensitively.
        ClickButton(w, "cmdOk");
    });
    run("mnuSysMsg", d);
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to Clear System Messages")));
    EXPECT_TRUE(Ctx().link.Connected);
}

TEST_F(SystemData, AnUnreadableCountStillOpensTheList)
{
    WaitsForSilenceScaled(sim.get());
    for (const QString& reply : {QStringLiteral("?"), QStringLiteral("#!")}) {
        // The two bad answers are produced differently: "?" through a fault of the simulator, "#!"
        // as an ordinary reply line. Both must lead to the same single row instead of an error
        // that keeps the window from opening.
        if (reply == QLatin1String("?"))
            sim->setFault(QStringLiteral("16"), {.answerQuestion = true});
        else
            sim->replyLines[QStringLiteral("16")] = {reply};
        ModalDriver d;
        d.then(QStringLiteral("frmSysMsg"), [&](QWidget* w) {
            EXPECT_EQ(ListOf(w), QStringList{QStringLiteral("Unable to retrieve system messages")});
            ClickButton(w, "cmdOk");
        });
        run("mnuSysMsg", d);
    }
}

TEST_F(SystemData, TheExtendedMessageWindowOnLevelFive)
{
    // Sets both sides of the link to level 5: systemType is what the simulator acts as,
    // ConnectedSystemLevel what the program believes it is talking to. The login has already
    // happened, so neither follows the other by itself.
    sim->config.systemType = 5;
    Ctx().link.ConnectedSystemLevel = 5;
    const QString viewer = data.path() + QStringLiteral("/SMDR");
    // An empty file is enough at the viewer's path, since viewerStarter, set further down, takes
    // the place of the real start and only counts calls.
    QFile(viewer).open(QIODevice::WriteOnly);
    SaveSetting(QStringLiteral("SMDRViewer"), viewer);
    int viewerStarts = 0;
    ModalDriver d;
    d.then(QStringLiteral("frmSysMsgExt"), [&](QWidget* w) {
        auto* ext = static_cast<frmSysMsgExt*>(w);
        EXPECT_EQ(ext->txtIPAddress->text(), LocalIPv4Address());
        EXPECT_EQ(ext->cboFormat->currentText(), QStringLiteral("Comma Delimited"));
        // The refused forms are a loopback address, a last part of 255, a first part of 0 and an
        // address with only three parts. The check on historyTargets after the loop proves that
        // none of them reached the controller.
        for (const char* bad : {"127.0.0.1", "10.0.0.255", "0.1.2.3", "192.168.1"}) {
            ext->txtIPAddress->setText(QString::fromLatin1(bad));
            ClickButton(w, "cmdSendIP");
            EXPECT_EQ(ext->lblMsg->text(), QStringLiteral("A valid IP address is required")) << bad;
            EXPECT_EQ(ext->lblMsg->palette().color(QPalette::WindowText), frmSysMsgExt::FailureColour());
        }
        EXPECT_TRUE(sim->historyTargets.isEmpty());
        // The blanks on both sides are removed before the address is checked, and the message
        // shows the trimmed form.
        ext->txtIPAddress->setText(QStringLiteral(" 192.168.1.10 "));
        ClickButton(w, "cmdSendIP");
        EXPECT_EQ(ext->lblMsg->text(), QStringLiteral("History sent to 192.168.1.10"));
        EXPECT_EQ(ext->lblMsg->palette().color(QPalette::WindowText), frmSysMsgExt::SuccessColour());
        ClickButton(w, "cmdSend");
        EXPECT_EQ(ext->lblMsg->text(), QStringLiteral("History sent to programmed SMDR"));
        ClickButton(w, "cmdFormat");
        EXPECT_EQ(ext->lblMsg->text(), QStringLiteral("Message format changed to Comma Delimited"));
        ClickButton(w, "cmdClear");
        // Unlike the plain message window, this one stays open after a successful clear, which
        // lets the step go on.
        EXPECT_EQ(ext->lblMsg->text(), QStringLiteral("All system messages cleared"));

        sim->log.clear();
        ext->viewerStarter = [&](const QString&) {
            ++viewerStarts;
            return true;
        };
        ClickButton(w, "cmdViewer");
        EXPECT_TRUE(sim->lines().isEmpty()) << "the viewer needs no controller";

        // The fault is set only now because the clear above had to succeed. The same button must
        // now show the failure text.
        sim->setFault(QStringLiteral("17"), {.answerQuestion = true});
        ClickButton(w, "cmdClear");
        EXPECT_EQ(ext->lblMsg->text(), QStringLiteral("Unable to clear system messages"));
        ClickButton(w, "cmdClose");
    });
    run("mnuSysMsg", d);
    EXPECT_EQ(sim->historyTargets, (QStringList{QStringLiteral("192168001010"), QStringLiteral("000000000000")}));
    EXPECT_EQ(sim->formatTargets, QStringList{QStringLiteral("1")});
    EXPECT_EQ(viewerStarts, 1);
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("16"))) << "the extended window reads nothing itself";
}

/// Types both entries and accepts.
void Accept(QWidget* w, const QString& first, const QString& second)
{
    // The cast is unchecked; it holds because Accept() is called only from steps that wait for
    // frmChangePassword.
    auto* p = static_cast<frmChangePassword*>(w);
    p->txtPassword->setText(first);
    p->txtPassword2->setText(second);
    ClickButton(w, "cmdAccept");
}

TEST_F(SystemData, PasswordChangeOnALevelFourController)
{
    // A known old password makes it visible that the stored one is replaced by the change.
    NetworkLink().Password = QStringLiteral("9");
    ModalDriver d;
    d.then(QStringLiteral("frmChangePassword"), [&](QWidget* w) {
        auto* p = static_cast<frmChangePassword*>(w);
        QTest::keyClicks(p->txtPassword, QStringLiteral("1a2\t"));
        EXPECT_EQ(p->txtPassword->text(), QStringLiteral("12")) << "only digits can be typed";
        // insert() bypasses the keyboard, so this shows that the filter also stops a control
        // character that was never typed.
        p->txtPassword->insert(QStringLiteral("\x01"));
        EXPECT_EQ(p->txtPassword->text(), QStringLiteral("12"));
        p->txtPassword2->setText(QStringLiteral("3b4"));
        EXPECT_EQ(p->txtPassword2->text(), QStringLiteral("34")) << "nor set or pasted";

        Accept(w, QStringLiteral("123"), QStringLiteral("124"));
        EXPECT_TRUE(answers.saw(QStringLiteral("Passwords don't match.  Please try again.")));
        EXPECT_TRUE(w->isVisible());
        // Searching the joined lines finds "19" anywhere in them, so no password command in any
        // form went out for the mismatched pair.
        EXPECT_FALSE(sim->lines().join(QLatin1Char(' ')).contains(QLatin1String("19")));
        Accept(w, QStringLiteral("123"), QStringLiteral("123"));
        EXPECT_FALSE(w->isVisible());
    });
    run("mnuChgPassword", d);
    EXPECT_TRUE(answers.saw(QStringLiteral("System password was successfully changed.")));
    // The command is "19" followed by the password, filled with F to eight characters: "123"
    // becomes "123FFFFF".
    EXPECT_EQ(sim->lines().last(), QStringLiteral("19123FFFFF"));
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("123"));
    EXPECT_TRUE(enabled("mnuTransfer"));

    ModalDriver empty;
    empty.then(QStringLiteral("frmChangePassword"), [&](QWidget* w) { Accept(w, QString(), QString()); });
    run("mnuChgPassword", empty);
    // An empty password is allowed on this level. It is sent as eight F characters, while the
    // program stores an empty string and not the padding.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("19FFFFFFFF"));
    EXPECT_EQ(NetworkLink().Password, QString());
}

TEST_F(SystemData, PasswordChangeCancelledOrCutOff)
{
    NetworkLink().Password = QStringLiteral("77");
    ModalDriver d;
    d.then(QStringLiteral("frmChangePassword"), [&](QWidget* w) {
        // The link is dropped with the window already open, so the loss is met only when the new
        // password is sent.
        sim->dropLink();
        Accept(w, QStringLiteral("5"), QStringLiteral("5"));
        EXPECT_TRUE(answers.saw(QStringLiteral("Communications lost.  Unable to change system password.")));
        EXPECT_TRUE(w->isVisible());
        // After a failure the window stays for another try, so the step has to cancel it for the
        // command to end.
        ClickButton(w, "cmdCancel");
    });
    run("mnuChgPassword", d);
    // The stored password must stay in step with the controller: as the change did not get
    // through, the old "77" remains.
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("77"));
    // "195" is how the command for the new password "5" would begin.
    EXPECT_FALSE(sim->lines().join(QLatin1Char(' ')).contains(QLatin1String("195")));
}

TEST_F(SystemData, ExtendedPasswordsOnLevelFive)
{
    sim->config.systemType = 5;
    Ctx().link.ConnectedSystemLevel = 5;
    ModalDriver d;
    d.then(QStringLiteral("frmChangePassword"), [&](QWidget* w) {
        auto* p = static_cast<frmChangePassword*>(w);
        EXPECT_TRUE(p->ExtendedPasswords());
        QTest::keyClicks(p->txtPassword, QStringLiteral("abcdefghij"));
        EXPECT_EQ(p->txtPassword->text(), QStringLiteral("abcdefgh")) << "a ninth character cannot be typed";
        // Four characters are one too few. The refusal leaves the window open, so the next call
        // enters "Ab-c9", with five characters the shortest length allowed, in the same window.
        Accept(w, QStringLiteral("abcd"), QStringLiteral("abcd"));
        EXPECT_TRUE(answers.saw(QStringLiteral("The password must be between 5 and 8 characters long.")));
        Accept(w, QStringLiteral("Ab-c9"), QStringLiteral("Ab-c9"));
    });
    run("mnuChgPassword", d);
    // On this level the password goes out as entered, with its case and its hyphen and without the
    // F padding used on level four.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("19Ab-c9"));
    EXPECT_EQ(NetworkLink().Password, QStringLiteral("Ab-c9"));
}

TEST_F(SystemData, LoadDefaultsAndRebootAnsweredNoSendNothing)
{
    answers.rules = {{QStringLiteral("defaults to be loaded"), MsgAnswer::No},
                     {QStringLiteral("reboot the device"), MsgAnswer::No}};
    run("mnuLoadDefaults");
    run("mnuReboot");
    EXPECT_TRUE(sim->lines().isEmpty());
    EXPECT_TRUE(Ctx().link.Connected);
    EXPECT_TRUE(window->isEnabled());
    for (const auto& r : answers.asked) {
        // Only questions with Yes and No are looked at. The default button is counted from 0, so 1
        // is the second button, No.
        if (r.buttons == MsgButtons::YesNo) {
            EXPECT_EQ(r.defaultButton, 1) << "No is the default";
        }
    }
}

TEST_F(SystemData, LoadDefaultsAndRebootCloseTheLink)
{
    WaitsForSilenceScaled(sim.get());
    answers.rules = {{QStringLiteral("defaults to be loaded"), MsgAnswer::Yes}};
    run("mnuLoadDefaults");
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("0203")));
    EXPECT_TRUE(answers.saw(QStringLiteral("Defaults are being loaded.  Communications will be closed.")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_TRUE(window->isEnabled());

    // Reboot without an echo: the notice and the disconnect follow all the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->loggedIn(); }, kControllerWaitMs));
    // The simulator must accept connections again before the reconnect below can work. The wait
    // that follows needs both conditions, as the restart may be over while the old client is still
    // attached.
    sim->refuseConnections = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->rebooting() && !sim->clientConnected(); }, kControllerWaitMs))
        << "the controller is back from loading its defaults";
    ASSERT_TRUE(connectNow());
    // The fault is set after the reconnect and only for "0202", the reboot command; "0203" above
    // was the one that loads defaults.
    sim->setFault(QStringLiteral("0202"), {.dropEcho = true});
    answers.rules = {{QStringLiteral("reboot the device"), MsgAnswer::Yes}};
    run("mnuReboot");
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("0202")));
    EXPECT_TRUE(answers.saw(QStringLiteral("The device is being rebooted.  Communications will be closed.")));
    EXPECT_FALSE(Ctx().link.Connected);
}

TEST_F(SystemData, ALostLinkBeforeLoadDefaultsSaysCommunication)
{
    answers.rules = {{QStringLiteral("defaults to be loaded"), MsgAnswer::Yes}};
    // The question is still asked and answered Yes; the loss shows only when the command is sent.
    // The expected text is given whole, including its line break.
    sim->dropLink();
    run("mnuLoadDefaults");
    EXPECT_TRUE(answers.saw(QStringLiteral("Lost communication with ") + Ctx().build.ToolShortName +
                            QStringLiteral(" system.\r\nUnable to load defaults.")));
    EXPECT_FALSE(Ctx().link.Connected);
}

/// A level-1 controller with a ROM card, as this build never logs in to one.
void AsLevelOne(frmMaine& main, SimController& sim)
{
    // Changes the simulator, the link fields and the menus together after a normal login. The
    // fields are set before MenuConnected(), so they are in place when it runs.
    sim.config.systemType = 1;
    Ctx().link.ConnectedSystemLevel = 1;
    Ctx().link.ROMCardFitted = true;
    main.MenuConnected(3, true);
}

TEST_F(SystemData, SaveToRomLocksSendingAcrossAReconnect)
{
    // No minute of the lock passes by itself before the test lets it: the
    // reconnect may take as long as a loaded machine makes it.
    MaintTimings().romLockTickMs = 3600000;
    AsLevelOne(*window, *sim);
    // These three preconditions give the later checks their meaning: the items were visible or
    // enabled before, so their being disabled afterwards comes from the lock.
    ASSERT_TRUE(window->Item(QStringLiteral("mnuSaveROM"))->isVisible());
    ASSERT_TRUE(enabled("mnuSaveROM"));
    ASSERT_TRUE(enabled("mnuSend"));
    answers.rules = {{QStringLiteral("Save System to ROM?"), MsgAnswer::Yes}};
    run("mnuSaveROM");
    EXPECT_EQ(sim->lines().last(), QStringLiteral("0701"));
    EXPECT_TRUE(answers.saw(QStringLiteral("Save to ROM in progress")));
    // The lock starts at eight and counts down to zero. It blocks sending and both ROM commands,
    // while the link itself stays connected.
    EXPECT_EQ(window->ROMLockMinutes, 8);
    EXPECT_FALSE(enabled("mnuSend"));
    EXPECT_FALSE(enabled("mnuSaveROM"));
    EXPECT_FALSE(enabled("mnuLoadROM"));
    EXPECT_TRUE(Ctx().link.Connected);

    window->RunMenuCommand(QStringLiteral("mnuDisconnect"));
    EXPECT_TRUE(window->timerfor8Min->isActive()) << "the lock survives a disconnect";
    // The login has to meet a level-4 controller again; AsLevelOne() turns it back into level 1
    // after the connection stands.
    sim->config.systemType = 4;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->clientConnected(); }, kControllerWaitMs))
        << "the controller notices the closed session";
    ASSERT_TRUE(connectNow());
    AsLevelOne(*window, *sim);
    // The reconnect and the new MenuConnected() call must neither restart the count nor enable the
    // locked items.
    EXPECT_EQ(window->ROMLockMinutes, 8);
    EXPECT_FALSE(enabled("mnuSend"));
    EXPECT_FALSE(enabled("mnuSaveROM"));

    // Now the minutes pass, a twentieth of a second each.
    window->timerfor8Min->setInterval(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ROMLockMinutes <= 1; }, kControllerWaitMs));
    // Checked with the count down to its last minute: the lock has to hold until zero, not until
    // one.
    EXPECT_FALSE(enabled("mnuSend"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ROMLockMinutes == 0; }, kControllerWaitMs));
    EXPECT_TRUE(enabled("mnuSend"));
    EXPECT_TRUE(enabled("mnuSaveROM"));
    EXPECT_TRUE(enabled("mnuLoadROM"));
    EXPECT_FALSE(window->timerfor8Min->isActive());
}

TEST_F(SystemData, LoadFromRom)
{
    WaitsForSilenceScaled(sim.get());
    AsLevelOne(*window, *sim);
    answers.rules = {{QStringLiteral("system to reset"), MsgAnswer::Yes}};
    // A controller that still answers two seconds later has not reset.
    sim->replyLines[QStringLiteral("0702")] = {};
    // The link must survive this failure, because the second attempt below uses the same session.
    run("mnuLoadROM");
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to Load from ROM")));
    EXPECT_TRUE(Ctx().link.Connected);

    // Removing the prepared reply lets the simulator treat "0702" in its own way again. This time
    // the program reports progress and closes the link.
    sim->replyLines.clear();
    run("mnuLoadROM");
    EXPECT_TRUE(answers.saw(QStringLiteral("Loading from ROM in progress")));
    EXPECT_FALSE(Ctx().link.Connected);
}

} // namespace
