// The controller clock window through the main window, against the
// simulated controller over TCP.
#include "connect/MainWindowFixture.h"

#include "editors/calendar/ui/frmDate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Each test starts with a connected main window whose traffic log and message list are empty. The
// clock window is looked up among the main window's children on demand, so a closed one shows up
// as an empty list instead of a dangling pointer.
class ClockWindow : public MainWindowConnectTest
{
  protected:
    void SetUp() override
    {
        MainWindowConnectTest::SetUp();
        // Read as weekday (Sunday is 1), month, day, two-digit year, hour, minute, second: 6 03 07
        // 25 08 05 09 is Friday, 7 March 2025, 08:05:09.
        sim->config.clock = QStringLiteral("6030725080509");
        ASSERT_TRUE(ConnectTcp());
        ApplyLinkMenus(*window);
        ASSERT_TRUE(Ctx().link.Connected);
        // The boxes are filled from code here; without an active window no
        // focus change interferes.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        // Connecting leaves its own requests in the log, so it is emptied here and the tests see
        // just what the clock window sends.
        sim->log.clear();
        answers.asked.clear();
    }
    /// The open clock windows.
    QList<frmDate*> clocks() const
    {
        QList<frmDate*> l;
        for (QWidget* w : window->Children())
            if (auto* d = dynamic_cast<frmDate*>(w))
                l << d;
        return l;
    }
    frmDate* open()
    {
        window->RunMenuCommand(QStringLiteral("mnuDate"));
        settle();
        // QList::value gives a null pointer for an empty list, which is how the tests recognise
        // that no window was opened.
        return clocks().value(0);
    }
    static void settle()
    {
        // Several passes are made because handling one event can post further ones. No time is
        // waited for.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    static QStringList fields(const frmDate& d)
    {
        QStringList l;
        for (QLineEdit* b : d.txtDate)
            l << b->text();
        for (QLineEdit* b : d.txtTime)
            l << b->text();
        return l;
    }
    static void enter(frmDate& d, const QStringList& texts)
    {
        // The texts come in the order fields() returns them: month, day, year, then hour, minute,
        // second.
        for (int i = 0; i < 3; ++i) {
            d.txtDate[size_t(i)]->setText(texts[i]);
            d.txtTime[size_t(i)]->setText(texts[i + 3]);
        }
        settle();
    }
};

TEST_F(ClockWindow, OpensWithTheControllersClock)
{
    frmDate* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), QStringLiteral("frmDate"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("System Date and Time"));
    EXPECT_EQ(fields(*d), (QStringList{"03", "07", "2025", "08", "05", "09"}));
    // The scroll bars stand at the negative of the first box in each row: month 03 gives -3 and
    // hour 08 gives -8.
    EXPECT_EQ(d->VSDate->value(), -3);
    EXPECT_EQ(d->VSTime->value(), -8);
    EXPECT_TRUE(d->DateString.isEmpty());
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("11")));
    EXPECT_TRUE(enabled("mnuTransfer"));
    EXPECT_EQ(window->statusBar()->findChild<QLabel*>(QStringLiteral("sbPanel1"))->text(), QStringLiteral("Ready"));
}

TEST_F(ClockWindow, AnUnreadableClockOpensNoWindow)
{
    // The fault is tied to the answer to request 11, the clock read, so the rest of the link keeps
    // working and the connection must survive.
    sim->setFault(QStringLiteral("11"), {.lineLengthDelta = -1});
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to get Date and Time.")));
    EXPECT_TRUE(Ctx().link.Connected);
}

TEST_F(ClockWindow, RefreshAndUpdate)
{
    frmDate* d = open();
    ASSERT_NE(d, nullptr);
    // The controller's clock is moved behind the window's back, so the new texts can only come
    // from a second read.
    sim->config.clock = QStringLiteral("1123128235958");
    sim->log.clear();
    d->cmdRefresh->click();
    EXPECT_EQ(sim->lines().last(), QStringLiteral("11"));
    EXPECT_EQ(fields(*d), (QStringList{"12", "31", "2028", "23", "59", "58"}));
    EXPECT_EQ(d->StatusText(), QString());

    enter(*d, {"03", "07", "2025", "08", "05", "09"});
    d->cmdUpdate->click();
    // The command is 10 followed by the thirteen clock digits. No box holds the weekday, so the
    // leading 6 has to be worked out from the date entered.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("106030725080509"));
    EXPECT_EQ(sim->config.clock, QStringLiteral("6030725080509"));
    EXPECT_EQ(d->StatusText(), QString());
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(window->isEnabled());

    // A leap day checks both the date test and the weekday: 29 February 2024 was a Thursday, hence
    // the 5 after the command 10.
    enter(*d, {"02", "29", "2024", "00", "00", "00"});
    d->cmdUpdate->click();
    EXPECT_EQ(sim->lines().last(), QStringLiteral("105022924000000"));
}

TEST_F(ClockWindow, AnInvalidDateSendsNothing)
{
    frmDate* d = open();
    ASSERT_NE(d, nullptr);
    // 30 February fits the two-digit boxes but exists in no year, not even the leap year 2024. The
    // log is emptied afterwards because opening the window has already sent a request.
    enter(*d, {"02", "30", "2024", "00", "00", "00"});
    sim->log.clear();
    d->cmdUpdate->click();
    EXPECT_TRUE(answers.saw(QStringLiteral("The date is invalid.")));
    EXPECT_TRUE(sim->lines().isEmpty());
    EXPECT_EQ(d->StatusText(), QString());
    EXPECT_EQ(fields(*d)[1], QStringLiteral("30"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(ClockWindow, ADroppedLinkFailsRefreshAndUpdate)
{
    frmDate* d = open();
    ASSERT_NE(d, nullptr);
    const QStringList before = fields(*d);
    sim->dropLink();
    // With a different time in the controller, a refresh that got through would change the boxes,
    // and an update that got through would change this string.
    sim->config.clock = QStringLiteral("1123128235958");
    d->cmdRefresh->click();
    EXPECT_EQ(d->StatusText(), QStringLiteral("Refresh Failed"));
    EXPECT_EQ(fields(*d), before);
    d->cmdUpdate->click();
    EXPECT_EQ(d->StatusText(), QStringLiteral("Update Failed"));
    EXPECT_EQ(fields(*d), before);
    EXPECT_EQ(sim->config.clock, QStringLiteral("1123128235958"));
    EXPECT_TRUE(d->isEnabled());
    EXPECT_TRUE(window->isEnabled());
    // A null override cursor shows that the failing paths also take back any wait cursor they set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(answers.asked.empty()) << "failures show in the status line only";
}

TEST_F(ClockWindow, TheMenuCommandRefreshesAnOpenWindow)
{
    frmDate* d = open();
    ASSERT_NE(d, nullptr);
    // The form's parent is its MDI subwindow, and that is what gets minimised and has to be
    // restored by the command.
    d->parentWidget()->showMinimized();
    sim->config.clock = QStringLiteral("1123128235958");
    window->RunMenuCommand(QStringLiteral("mnuDate"));
    settle();
    ASSERT_EQ(clocks().size(), 1);
    // The same pointer proves that the open window was reused, not closed and built anew.
    EXPECT_EQ(clocks()[0], d);
    EXPECT_FALSE(d->parentWidget()->isMinimized());
    EXPECT_EQ(fields(*d)[0], QStringLiteral("12"));
}

TEST_F(ClockWindow, CloseOfAConfigurationKeepsItDisconnectClosesIt)
{
    ASSERT_NE(open(), nullptr);
    // The clock window depends on the link and not on the configuration, so it outlives this call
    // and goes with the disconnect below.
    EXPECT_TRUE(window->closeAllForms(1, true, true));
    settle();
    EXPECT_EQ(clocks().size(), 1);
    window->RunMenuCommand(QStringLiteral("mnuDisconnect"));
    settle();
    EXPECT_TRUE(clocks().isEmpty());
    EXPECT_FALSE(Ctx().link.Connected);
}

TEST_F(ClockWindow, ALostLinkOnOpeningDisconnects)
{
    // The link breaks before the window exists, so the read made for opening finds the loss.
    // Unlike a failed refresh in an open window, this asks a message and ends the connection.
    sim->dropLink();
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(answers.saw(QStringLiteral("Lost communications with ")));
    EXPECT_FALSE(Ctx().link.Connected);
}

TEST_F(ClockWindow, CloseButtonClosesTheWindow)
{
    frmDate* d = open();
    ASSERT_NE(d, nullptr);
    d->cmdClose->click();
    settle();
    EXPECT_TRUE(clocks().isEmpty());
}

} // namespace
