// The windows of the start as the program shows them: the main window is
// built while the splash shows, and appears when the splash goes.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "shell/ui/StartupWindows.h"
#include "shell/ui/frmMaine.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace qmb::test {
namespace {

/// The splash, only when it shows unless asked for one not shown yet.
QWidget* Splash(bool shownOnly)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmIntro") && (w->isVisible() || !shownOnly))
            return w;
    return nullptr;
}

QWidget* VisibleSplash() { return Splash(true); }

/// The start's windows of a type-4 build, counting the main windows set up
/// (always hidden, under a visible splash).
class StartupWindowsSplash : public ::testing::Test {
protected:
    StartupWindowsSplash()
    {
        InitSysOptions();
        CardCatalog().InitSystemCards(4);
        windows.onMainWindowCreated = [this](frmMaine& main) {
            ++created;
            EXPECT_FALSE(main.isVisible());
            EXPECT_NE(VisibleSplash(), nullptr);
            main.installEventFilter(&shows);
        };
    }

    ScratchFolder data{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
    StartupWindows windows;
    int created = 0;
    /// Counts the Show events of the main window from its set-up on.
    struct ShowCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Show;
            return false;
        }
    } shows;
};

TEST_F(StartupWindowsSplash, TheMainWindowIsBuiltDuringTheSplashAndShownAfterIt)
{
    // Made ahead, the splash is shown only when asked.
    windows.PrepareSplash();
    EXPECT_EQ(VisibleSplash(), nullptr);
    QElapsedTimer clock;
    clock.start();
    windows.ShowSplash();
    ASSERT_NE(VisibleSplash(), nullptr);

    // The splash's time counts from when it was painted: what the start does
    // meanwhile (here a pause of most of it, then the building of the main
    // window, which a first wait does) is part of it. The last wait lasts
    // only what is left of it, a twentieth at most; counted from its call, it
    // would last all of it. (Compared so, however long a loaded machine
    // takes to build the window, and with nineteen twentieths of the
    // splash's time, far more than a stall, to spare for its delays.)
    const int splashMs = 2000, pauseMs = 1900;
    QTest::qSleep(pauseMs);
    windows.Wait(0);
    ASSERT_NE(windows.mainWindow(), nullptr);
    const qint64 calledAt = clock.elapsed();
    windows.Wait(splashMs);
    EXPECT_GE(clock.elapsed(), splashMs);
    EXPECT_LT(clock.elapsed() - calledAt, splashMs) << "the pause came on top of the splash's time";
    ASSERT_NE(windows.mainWindow(), nullptr);
    EXPECT_FALSE(windows.mainWindow()->isVisible());
    EXPECT_NE(VisibleSplash(), nullptr);
    EXPECT_EQ(created, 0);

    StartupSettings settings;
    settings.MRUFile[0] = QStringLiteral("/tmp/set-a");
    windows.ShowMainWindow(settings);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(VisibleSplash(), nullptr);
    ASSERT_NE(windows.mainWindow(), nullptr);
    EXPECT_TRUE(windows.mainWindow()->isVisible());
    EXPECT_EQ(Ctx().mainWindow, windows.mainWindow());
    delete windows.mainWindow();
}

TEST_F(StartupWindowsSplash, TheMainWindowIsSetUpDuringTheSplashOnceAndShownAfterIt)
{
    windows.ShowSplash();
    StartupSettings settings;
    settings.DebugMenu = 1;
    windows.PrepareMainWindow(settings);
    ASSERT_NE(windows.mainWindow(), nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(Ctx().mainWindow, windows.mainWindow());
    frmMaine* const main = windows.mainWindow();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(main->testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_NE(VisibleSplash(), nullptr);
    // Laid out already: its parts have their places in it, not a new
    // widget's default, so showing it has nothing left to measure.
    ASSERT_NE(main->centralWidget(), nullptr);
    EXPECT_FALSE(main->centralWidget()->isHidden());
    EXPECT_TRUE(main->rect().contains(main->centralWidget()->geometry()));
    EXPECT_NE(main->centralWidget()->geometry(), QRect(0, 0, 100, 30));

    windows.Wait(50);
    EXPECT_EQ(shows.count, 0);
    windows.ShowMainWindow(settings);
    EXPECT_EQ(shows.count, 1) << "shown once, when the splash goes";
    EXPECT_EQ(created, 1) << "set up once";
    EXPECT_EQ(VisibleSplash(), nullptr);
    EXPECT_TRUE(windows.mainWindow()->isVisible());
    EXPECT_TRUE(windows.mainWindow()->Item(QStringLiteral("mnuDebug"))->isVisible());
    delete windows.mainWindow();
}

TEST_F(StartupWindowsSplash, TheSplashHandsTheWindowSystemNoIconOfTheProgram)
{
    // The program sets its icon once the splash is made ahead (main): the
    // splash's window must not take it, then or when the icon is set.
    windows.PrepareSplash();
    QWidget* const splash = Splash(false);
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->windowHandle(), nullptr) << "the splash's window is made ahead";
    QPixmap picture(32, 32);
    picture.fill(Qt::blue);
    QApplication::setWindowIcon(QIcon(picture));
    windows.ShowSplash();
    const QIcon handed = splash->windowHandle()->icon();
    QApplication::setWindowIcon(QIcon());
    EXPECT_TRUE(handed.availableSizes().isEmpty());
    EXPECT_TRUE(handed.pixmap(32).isNull());
}

} // namespace
} // namespace qmb::test
