// The main window's child windows as a user of multiple-document programs
// meets them: a window opened while another is maximised opens framed and
// centred above it, and the maximised one stays maximised; and every button
// of a window that ends it takes the whole window away, frame and Window
// menu entry, so that opening it again shows one frame.
#include "app/Commands.h"
#include "core/MainServices.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "startup/NewConfigFixture.h"
#include "support/ScratchFolder.h"
#include "support/WindowClosing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <memory>

namespace qmb::test
{
namespace
{

std::string joined(const QStringList& list)
{
    return list.join(QLatin1String("; ")).toStdString();
}

class MainWindowChildren : public NewConfigFixture
{
  protected:
    void SetUp() override
    {
        main = std::make_unique<frmMaine>();
        Ctx().mainWindow = main.get();
        SetMainWindow(main.get());
        InstallCommands(*main);
        openConfig();
        main->FileOpen_DoMenu_Options();
        main->resize(1280, 900);
        main->show();
        settle();
    }
    void TearDown() override
    {
        main->closeAllForms(0, false, false);
        main.reset();
        SetMainWindow(nullptr);
        Ctx().mainWindow = &guard.mainWindow;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    /// Chooses the menu item and answers the frame of the window it shows.
    QMdiSubWindow* open(const char* item, const char* window)
    {
        main->RunMenuCommand(QString::fromLatin1(item));
        settle();
        QWidget* w = FindChildWindow(*main, QString::fromLatin1(window));
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }
    /// A frame shown whole, framed (neither maximised nor minimised), inside
    /// the area and in its middle (a negative left or top raised to 0).
    void expectFramedAndCentred(QMdiSubWindow* sub, const char* what) const
    {
        ASSERT_NE(sub, nullptr) << what;
        const QRect area = main->mdiArea()->viewport()->rect();
        EXPECT_TRUE(sub->isVisible()) << what;
        EXPECT_FALSE(sub->isMaximized()) << what << " opened maximised, without its frame";
        EXPECT_FALSE(sub->isMinimized()) << what;
        EXPECT_TRUE(area.contains(sub->geometry())) << what << " stands outside the area";
        EXPECT_GE(sub->width(), sub->minimumSizeHint().width()) << what << " is cut";
        EXPECT_GE(sub->height(), sub->minimumSizeHint().height()) << what << " is cut";
        const int left = std::max(0, (area.width() - sub->width()) / 2);
        const int top = std::max(0, (area.height() - sub->height()) / 2);
        EXPECT_LE(std::abs(sub->x() - left), 1) << what << " is not centred across";
        EXPECT_LE(std::abs(sub->y() - top), 1) << what << " is not centred down";
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
    std::unique_ptr<frmMaine> main;
};

TEST_F(MainWindowChildren, AWindowOpenedOverAMaximisedOneOpensFramedAndCentredAboveIt)
{
    const QString title = main->windowTitle();
    QMdiSubWindow* events = open("mnuSchedEvents", "frmScheds");
    ASSERT_NE(events, nullptr);
    events->showMaximized();
    settle();
    ASSERT_TRUE(events->isMaximized());

    QMdiSubWindow* timeout = open("mnuQueueTimeout", "frmQueueTimeout");
    expectFramedAndCentred(timeout, "Queue Timeout");
    EXPECT_TRUE(events->isMaximized()) << "Schedule Events stays maximised";
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), timeout) << "the new window is the active one";
    EXPECT_FALSE(main->windowTitle().contains(QLatin1String("[Queue Timeout]"))) << main->windowTitle().toStdString();
    const QRect timeoutAt = timeout->geometry();

    QMdiSubWindow* timing = open("mnuDayNightTiming", "frmDayNightTiming");
    expectFramedAndCentred(timing, "Day/Night Timing");
    EXPECT_TRUE(events->isMaximized()) << "Schedule Events stays maximised";
    EXPECT_FALSE(timeout->isMaximized());
    EXPECT_EQ(timeout->geometry(), timeoutAt) << "Queue Timeout stays where it opened";
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), timing);

    // Choosing the maximised window again brings it to the front, still maximised.
    main->mdiArea()->setActiveSubWindow(events);
    settle();
    EXPECT_TRUE(events->isMaximized());
    EXPECT_FALSE(timing->isMaximized());
    EXPECT_FALSE(timeout->isMaximized());

    timing->close();
    timeout->close();
    events->close();
    settle();
    EXPECT_EQ(main->windowTitle(), title) << "the main title is its own again";
}

/// A window and the button of its own that ends it.
struct OwnButton {
    const char* item;
    const char* window;
    const char* button;
};

TEST_F(MainWindowChildren, AWindowsOwnClosingButtonTakesItsFrameAndWindowMenuEntryAway)
{
    const OwnButton cases[] = {
        {"mnuAdmin", "frmAdmin", "cmdClose"},
        {"mnuInputs", "frmInputs", "cmdOK"},
        {"mnuInputs", "frmInputs", "cmdCancel"},
        {"mnuForceGroup", "frmForceGroup", "cmdCancel"},
        {"mnuForceGroup", "frmForceGroup", "cmdOk"},
        {"mnuRelays", "frmRelay", "cmdClose"},
        {"mnuQueueTimeout", "frmQueueTimeout", "cmdOK"},
        {"mnuSchedEvents", "frmScheds", "cmdClose"},
    };
    for (const OwnButton& c : cases) {
        const std::string what = std::string(c.window) + " by " + c.button;
        // Twice: a second opening must find no frame left by the first.
        for (int round = 0; round < 2; ++round) {
            QMdiSubWindow* sub = open(c.item, c.window);
            ASSERT_NE(sub, nullptr) << what << " round " << round;
            EXPECT_EQ(joined(FrameFaults(*main)), "") << what << " round " << round;
            auto* b = sub->widget()->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            ASSERT_NE(b, nullptr) << what;
            b->click();
            settle();
            EXPECT_EQ(FindChildWindow(*main, QString::fromLatin1(c.window)), nullptr) << what;
            EXPECT_EQ(joined(FrameFaults(*main, QString::fromLatin1(c.window))), "") << what;
            EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty()) << what << " left a frame";
            EXPECT_EQ(joined(WindowMenuTitles(*main)), "") << what;
        }
        EXPECT_FALSE(Ctx().config.DataChanged) << what << " marked an unedited configuration changed";
    }
}

} // namespace
} // namespace qmb::test
