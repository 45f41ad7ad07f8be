// The link commands of the main window: connecting switches the menus to
// the connected state, Disconnect and a lost link switch them back and
// clear every link value.
#include "MainWindowFixture.h"

#include "connect/ui/ConnectCommands.h"
#include "connect/ui/DirectConnectProgress.h"
#include "link/LinkSession.h"

#include "core/Utility.h"
#include "shell/ui/frmMaine.h"
#include "support/DbTools.h"
#include "support/ModalDriver.h"
#include "support/SetGenerator.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace qmb;
using namespace qmb::test;

namespace
{

using MenuCommands = MainWindowConnectTest;

// Looks the window up by object name, and the cast relies on that name belonging to a
// DirectConnectProgress. A hidden window does not count, so nullptr means that no progress window
// is on the screen, even if one still exists.
DirectConnectProgress* findProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmDirectConnecting") && w->isVisible())
            return static_cast<DirectConnectProgress*>(w);
    return nullptr;
}

} // namespace

TEST_F(MenuCommands, DirectConnectionAndDisconnectSwitchTheMenus)
{
    EXPECT_FALSE(enabled("mnuDisconnect"));
    window->RunMenuCommand(QStringLiteral("mnuDirectConnect"));
    // The checks after this one need a link, so a failure stops the test here and prints the
    // messages the command gave, joined by '|'.
    ASSERT_TRUE(Ctx().link.Connected) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ctx().link.LinkType, 1);
    EXPECT_TRUE(enabled("mnuDisconnect"));
    EXPECT_TRUE(enabled("mnuTransfer"));
    EXPECT_FALSE(enabled("mnuDirectConnect"));
    EXPECT_TRUE(window->isEnabled());

    window->RunMenuCommand(QStringLiteral("mnuDisconnect"));
    // The simulator can only have received this line while the port was open, so Disconnect has to
    // send it before it closes the port, which the next check finds closed.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("0201"));
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(Ctx().link.LinkType, 0);
    EXPECT_TRUE(Ctx().link.ConnectedSystemID.isEmpty());
    EXPECT_TRUE(enabled("mnuDirectConnect"));
    EXPECT_FALSE(enabled("mnuTransfer"));
    EXPECT_FALSE(enabled("mnuDisconnect"));
}

TEST_F(MenuCommands, AFailedDirectConnectionLeavesTheMenusWithoutALink)
{
    // The simulator now wants a password, and the No below declines to enter another one, which
    // ends the attempt. The command must then leave no half-made link: port closed, polling off
    // and link type back to 0.
    sim->config.password = QStringLiteral("1234");
    answers.rules = {{QStringLiteral("not accepted"), MsgAnswer::No}};
    window->RunMenuCommand(QStringLiteral("mnuDirectConnect"));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(Ctx().link.LinkType, 0);
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_TRUE(enabled("mnuDirectConnect"));
    EXPECT_FALSE(SerialLink().IsPolling());
}

TEST_F(MenuCommands, SendWithALostLinkSaysSoAndDisconnects)
{
    WaitsForSilenceScaled(sim.get());
    window->RunMenuCommand(QStringLiteral("mnuDirectConnect"));
    ASSERT_TRUE(Ctx().link.Connected);
    // The fault is set only after the connect has succeeded. Set earlier, it would make the
    // connect fail and Send would never run on a link believed to be up.
    CommandFault f;
    f.dropEcho = true;
    f.always = true;
    sim->setFault(QString(), f);
    window->RunMenuCommand(QStringLiteral("mnuSend"));
    EXPECT_TRUE(answers.saw(QStringLiteral("Lost communications with ")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_FALSE(enabled("mnuTransfer"));
}

TEST_F(MenuCommands, ADirectConnectionShowsItsProgressAndCanBeCancelledWhileItTriesThePort)
{
    CommandFault silent;
    silent.dropEcho = true;
    silent.always = true;
    sim->setFault(QString(), silent);
    ShortWaitsForSilence();

    // Left alone, the tries end in the message of a port that does not answer.
    bool shown = false;
    // The menu command does not return until the tries are over, so the look has to be queued
    // before the call. The zero timer fires once the command lets events run. If it never does,
    // shown stays false and the test fails.
    QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr || findProgress() != nullptr; });
    window->RunMenuCommand(QStringLiteral("mnuDirectConnect"));
    EXPECT_TRUE(shown) << "the progress window is up while the port is tried";
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to establish a connection.")));
    EXPECT_EQ(findProgress(), nullptr);

    // Cancelled during the first try: no further try, no message, no link.
    answers.asked.clear();
    // Again queued first, so that the click lands while the command is running. If no progress
    // window is found nothing is clicked, the tries run out as in the first part, and the check
    // for the missing message fails.
    QTimer::singleShot(0, [&] {
        if (DirectConnectProgress* p = findProgress())
            p->cmdCancel->click();
    });
    window->RunMenuCommand(QStringLiteral("mnuDirectConnect"));
    // This holds only because the recorded messages were cleared above; the first run left this
    // same text behind.
    EXPECT_FALSE(answers.saw(QStringLiteral("Unable to establish a connection.")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_TRUE(enabled("mnuDirectConnect"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(findProgress(), nullptr);
    EXPECT_FALSE(LinkHooks().cancelled) << "the hook is taken back";
}

TEST_F(MenuCommands, AConnectionClosedDuringTheReadBackOfASendSwitchesTheMenusBeforeItIsTold)
{
    WaitsForSilenceScaled(sim.get());
    QTemporaryDir source;
    ASSERT_TRUE(GenerateSet(source.path(), ToolSetFormat(5.08f), 5));
    ASSERT_TRUE(ConnectTcp());
    // ConnectTcp is called directly and not through a menu command, so the window is told of the
    // link by hand. Without this the menus and the panel would have no connected state to leave.
    window->MenuConnected(Ctx().link.LinkType, Ctx().link.ROMCardFitted);
    const auto* connectPanel = window->findChild<QLabel*>(QStringLiteral("sbPanel2"));
    ASSERT_NE(connectPanel, nullptr);
    // These are preconditions: the later checks for an empty panel and a disabled Disconnect prove
    // a change only if both showed a link beforehand.
    ASSERT_TRUE(connectPanel->text().startsWith(QStringLiteral("Connected To ")));
    ASSERT_TRUE(enabled("mnuDisconnect"));
    Ctx().config.CurDataDir = FixPath(source.path());
    // The controller closes the connection inside the first file it sends
    // back; while it takes files it sends no more than their answers.
    sim->lineFault.kind = LineFault::Kind::Close;
    sim->lineFault.fileNo = 1;
    sim->lineFault.at = 132 + 10;
    answers.rules = {{QStringLiteral("Are you sure you want to send"), MsgAnswer::Yes}};
    // What the main window shows while the failure is told.
    QString shownWhenTold;
    // Starts as true so that the test fails if the message never comes: only the callback below
    // can turn it false.
    bool releaseWhenTold = true;
    // Takes its picture at the moment the message is asked. Checks made after the command returns
    // see only the final state and could not tell whether the menus were switched before or after
    // the user was told.
    answers.onAsk = [&](const MsgRequest& r) {
        if (r.text.contains(QStringLiteral("could not be read back"))) {
            shownWhenTold = connectPanel->text();
            releaseWhenTold = enabled("mnuDisconnect");
        }
    };
    ModalDriver driver;
    // The step runs while the send window is open. The click on cmdSend carries the whole
    // transfer, including the failure, and cmdCancel then closes the window so that the menu
    // command can return.
    driver.then(QStringLiteral("frmSendFiles"), [&](QWidget* w) {
        ClickButton(w, "cmdSend");
        ClickButton(w, "cmdCancel");
    });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuSend"));
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(sim->lineFaultFired);
    EXPECT_TRUE(answers.saw(QStringLiteral("The connection to the controller was closed")))
        << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("23")));
    EXPECT_EQ(shownWhenTold.toStdString(), "");
    EXPECT_FALSE(releaseWhenTold);
    EXPECT_FALSE(enabled("mnuDisconnect"));
    EXPECT_FALSE(enabled("mnuTransfer"));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_EQ(Ctx().link.LinkType, 0);
}
