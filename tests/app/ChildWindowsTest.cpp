// The main window's child windows as a user of multiple-document programs
// meets them: a window opened while another is maximised opens framed and
// centred above it, and the maximised one stays maximised; closing a window
// gives the activation back to the window that was active before it; and
// every button of a window that ends it takes the whole window away, frame
// and Window menu entry, so that opening it again shows one frame.
#include "app/Commands.h"
#include "core/MainServices.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "startup/NewConfigFixture.h"
#include "support/LayoutFonts.h"
#include "support/ReachCheck.h"
#include "support/ScratchFolder.h"
#include "support/WindowClosing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <memory>
#include <vector>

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
    /// The frame of a child window on show (null when none has that name).
    QMdiSubWindow* frameOf(const char* window) const
    {
        QWidget* w = FindChildWindow(*main, QString::fromLatin1(window));
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }
    /// Chooses the menu item and answers the frame of the window it shows.
    QMdiSubWindow* open(const char* item, const char* window)
    {
        main->RunMenuCommand(QString::fromLatin1(item));
        settle();
        return frameOf(window);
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

/// A step of a closing sequence: a menu item opens its window ("mnuAdmin
/// frmAdmin"), a window's name alone chooses it again as the Window menu does
/// ("frmRelay"), and a name with a button closes that window by it
/// ("frmQueueTimeout cmdOK").
struct Step {
    const char* item;
    const char* window;
    const char* button;
};

/// A sequence of steps and the window that must be active after it.
struct ClosingCase {
    const char* what;
    std::vector<Step> steps;
    const char* activeAfter;
    bool maximiseSecond = false; ///< the second window opened (the one after System Configuration) is maximised
};

TEST_F(MainWindowChildren, ClosingAWindowGivesTheActivationBackToTheWindowActiveBeforeIt)
{
    const ClosingCase cases[] = {
        {"Queue Timeout by Cancel over Admin Stations over CPU Relays",
         {{"mnuSystemConfig", "frmSystemConfig", nullptr},
          {"mnuRelays", "frmRelay", nullptr},
          {"mnuAdmin", "frmAdmin", nullptr},
          {"mnuQueueTimeout", "frmQueueTimeout", nullptr},
          {nullptr, "frmQueueTimeout", "cmdCancel"}},
         "frmAdmin"},
        {"Queue Timeout by OK over Admin Stations over CPU Relays",
         {{"mnuSystemConfig", "frmSystemConfig", nullptr},
          {"mnuRelays", "frmRelay", nullptr},
          {"mnuAdmin", "frmAdmin", nullptr},
          {"mnuQueueTimeout", "frmQueueTimeout", nullptr},
          {nullptr, "frmQueueTimeout", "cmdOK"}},
         "frmAdmin"},
        {"Queue Timeout over CPU Relays chosen again after Admin Stations",
         {{"mnuSystemConfig", "frmSystemConfig", nullptr},
          {"mnuRelays", "frmRelay", nullptr},
          {"mnuAdmin", "frmAdmin", nullptr},
          {nullptr, "frmRelay", nullptr},
          {"mnuQueueTimeout", "frmQueueTimeout", nullptr},
          {nullptr, "frmQueueTimeout", "cmdCancel"}},
         "frmRelay"},
        {"two closed in turn: Queue Timeout, then Admin Stations",
         {{"mnuSystemConfig", "frmSystemConfig", nullptr},
          {"mnuAdmin", "frmAdmin", nullptr},
          {"mnuRelays", "frmRelay", nullptr},
          {nullptr, "frmAdmin", nullptr},
          {"mnuQueueTimeout", "frmQueueTimeout", nullptr},
          {nullptr, "frmQueueTimeout", "cmdOK"},
          {nullptr, "frmAdmin", "cmdClose"}},
         "frmRelay"},
        {"Day/Night Timing by OK over a maximised Schedule Events",
         {{"mnuSystemConfig", "frmSystemConfig", nullptr},
          {"mnuSchedEvents", "frmScheds", nullptr},
          {"mnuDayNightTiming", "frmDayNightTiming", nullptr},
          {nullptr, "frmDayNightTiming", "cmdOK"}},
         "frmScheds",
         true},
        {"Day/Night Timing by Cancel over a maximised Schedule Events",
         {{"mnuSystemConfig", "frmSystemConfig", nullptr},
          {"mnuSchedEvents", "frmScheds", nullptr},
          {"mnuDayNightTiming", "frmDayNightTiming", nullptr},
          {nullptr, "frmDayNightTiming", "cmdCancel"}},
         "frmScheds",
         true},
    };
    auto names = [](const QList<QMdiSubWindow*>& subs) {
        QStringList n;
        for (QMdiSubWindow* sub : subs)
            n << (sub && sub->widget() ? sub->widget()->objectName() : QStringLiteral("none"));
        return n;
    };
    // The windows activated since the last close, in turn (a listener that
    // ends with the test, so that windows an early failure leaves open write
    // nowhere as they close).
    QList<QMdiSubWindow*> activated;
    QObject listener;
    QObject::connect(main->mdiArea(), &QMdiArea::subWindowActivated, &listener,
                     [&activated](QMdiSubWindow* w) { activated << w; });
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.what);
        QMdiSubWindow* maximised = nullptr;
        int opened = 0;
        for (const Step& s : c.steps) {
            if (s.item) {
                QMdiSubWindow* sub = open(s.item, s.window);
                ASSERT_NE(sub, nullptr) << s.window;
                ASSERT_EQ(main->mdiArea()->activeSubWindow(), sub) << s.window << " opens active";
                if (++opened == 2 && c.maximiseSecond) {
                    sub->showMaximized();
                    settle();
                    maximised = sub;
                }
            } else if (!s.button) {
                ASSERT_NE(frameOf(s.window), nullptr) << s.window;
                main->mdiArea()->setActiveSubWindow(frameOf(s.window));
                settle();
            } else {
                QMdiSubWindow* sub = frameOf(s.window);
                ASSERT_NE(sub, nullptr) << s.window;
                auto* b = sub->widget()->findChild<QAbstractButton*>(QString::fromLatin1(s.button));
                ASSERT_NE(b, nullptr) << s.window << " " << s.button;
                QList<QMdiSubWindow*> stacked = main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
                stacked.removeAll(sub);
                activated.clear();
                b->click();
                settle();
                ASSERT_EQ(frameOf(s.window), nullptr) << s.window << " stays open";
                // The window active before comes back at once, and no other
                // window comes up above the rest on the way.
                ASSERT_FALSE(activated.isEmpty()) << "no window was activated";
                EXPECT_EQ(joined(names(activated)), joined(names({main->mdiArea()->activeSubWindow()})));
                EXPECT_EQ(joined(names(main->mdiArea()->subWindowList(QMdiArea::StackingOrder))),
                          joined(names(stacked)))
                    << "the other windows keep their order front to back";
            }
        }
        QMdiSubWindow* want = frameOf(c.activeAfter);
        ASSERT_NE(want, nullptr);
        QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
        EXPECT_EQ(active, want) << "active: "
                                << (active ? active->widget()->objectName().toStdString() : std::string("none"));
        if (maximised) {
            EXPECT_TRUE(maximised->isMaximized()) << "the maximised window stays maximised";
            for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
                if (sub != maximised) {
                    EXPECT_FALSE(sub->isMaximized()) << sub->widget()->objectName().toStdString();
                }
        }
        main->closeAllForms(0, false, false);
        settle();
        ASSERT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    }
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

/// Drags a frame's lower right corner by so much, as a user sizes it.
void DragCorner(QMdiSubWindow* sub, QPoint by)
{
    const QPoint from(sub->width() - 1, sub->height() - 1);
    QTest::mouseMove(sub, from);
    QTest::mousePress(sub, Qt::LeftButton, {}, from);
    QTest::mouseMove(sub, from + by / 2);
    QTest::mouseMove(sub, from + by);
    QTest::mouseRelease(sub, Qt::LeftButton, {}, from + by);
}

TEST_F(MainWindowChildren, WindowsStayInASmallerMainWindowAndTakeTheirSizeBackWhenTheRoomReturns)
{
    for (const QString& font : {kElevenPoint, kWideFont}) {
        const AppFont appFont(font);
        if (font == kWideFont && QFontInfo(QApplication::font()).family() != kWideFamily) {
            ADD_FAILURE() << "the wider font is missing (scripts/deps.sh installs it)";
            continue;
        }
        main->showNormal();
        main->resize(1280, 900);
        settle();
        QMdiSubWindow* config = open("mnuSystemConfig", "frmSystemConfig");
        QMdiSubWindow* dates = open("mnuSchedDates", "frmSchedDates");
        ASSERT_NE(config, nullptr) << font.toStdString();
        ASSERT_NE(dates, nullptr) << font.toStdString();
        const QSize configOwn = config->size();
        const QSize datesOwn = dates->size();
        QWidget* area = main->mdiArea()->viewport();

        main->resize(700, 450);
        settle();
        for (QMdiSubWindow* sub : {config, dates}) {
            const std::string what = sub->widget()->objectName().toStdString() + " in " + font.toStdString();
            EXPECT_TRUE(area->rect().contains(sub->geometry())) << what << ": " << sub->width() << "x" << sub->height()
                                                                << " in " << area->width() << "x" << area->height();
            EXPECT_EQ(joined(UnreachableFaults(sub)), "") << what;
        }

        // The room comes back: each window has its own size again.
        main->resize(1280, 900);
        settle();
        EXPECT_EQ(config->size(), configOwn) << font.toStdString();
        EXPECT_EQ(dates->size(), datesOwn) << font.toStdString();

        // A size the user gives a window is the one it keeps.
        main->resize(700, 450);
        settle();
        main->mdiArea()->setActiveSubWindow(config);
        settle();
        const QSize before = config->size();
        DragCorner(config, QPoint(-60, -40));
        settle();
        const QSize sized = config->size();
        EXPECT_LT(sized.height(), before.height()) << "the frame follows the user's mouse";
        main->resize(1280, 900);
        settle();
        // No narrower than its title, where there is room for it.
        EXPECT_EQ(config->size(), sized.expandedTo(config->minimumSize()))
            << font.toStdString() << ": the user's size is kept";
        EXPECT_EQ(dates->size(), datesOwn) << font.toStdString();

        // Maximised and back, as a user does with the main window.
        main->resize(700, 450);
        settle();
        main->showMaximized();
        settle();
        EXPECT_EQ(dates->size(), datesOwn.boundedTo(area->size()))
            << font.toStdString() << ": after maximising the main window";
        config->close();
        dates->close();
        settle();
    }
}

// A window's own size is what its layout asks for, whatever room the main
// window had when it opened: one opened in a small main window takes the
// size it has when opened with room as soon as the room comes, by the main
// window's edges or by maximising it.
TEST_F(MainWindowChildren, AWindowOpenedInASmallMainWindowTakesItsOwnSizeWhenTheRoomComes)
{
    struct Opened {
        const char* item;
        const char* window;
    };
    const Opened windows[] = {{"mnuSystemConfig", "frmSystemConfig"},
                              {"mnuSchedDates", "frmSchedDates"},
                              {"mnuSchedEvents", "frmScheds"},
                              {"mnuVoiceVolumes", "frmVoiceVolumes"},
                              {"mnuRelays", "frmRelay"}};
    for (const QString& font : {kElevenPoint, kWideFont}) {
        const AppFont appFont(font);
        if (font == kWideFont && QFontInfo(QApplication::font()).family() != kWideFamily) {
            ADD_FAILURE() << "the wider font is missing (scripts/deps.sh installs it)";
            continue;
        }
        QWidget* area = main->mdiArea()->viewport();
        for (const Opened& w : windows) {
            const std::string what = std::string(w.window) + " in " + font.toStdString();
            main->showNormal();
            main->resize(1280, 900);
            settle();
            QMdiSubWindow* sub = open(w.item, w.window);
            ASSERT_NE(sub, nullptr) << what;
            const QSize own = sub->size();
            sub->close();
            settle();
            for (const QSize small : {QSize(1000, 560), QSize(700, 450)}) {
                const std::string in =
                    what + ", opened in " + std::to_string(small.width()) + "x" + std::to_string(small.height());
                main->resize(small);
                settle();
                sub = open(w.item, w.window);
                ASSERT_NE(sub, nullptr) << in;
                EXPECT_TRUE(area->rect().contains(sub->geometry()))
                    << in << ": " << sub->width() << "x" << sub->height() << " in " << area->width() << "x"
                    << area->height();
                // Whole, with its commands in view as it opens.
                EXPECT_EQ(joined(UnreachableFaults(sub)), "") << in;
                EXPECT_EQ(joined(CommandsOutOfViewFaults(sub)), "") << in;
                main->resize(1280, 900);
                settle();
                EXPECT_EQ(sub->size(), own) << in << ", the main window grown: " << sub->width() << "x" << sub->height()
                                            << ", own " << own.width() << "x" << own.height();
                main->resize(small);
                settle();
                main->showMaximized();
                settle();
                EXPECT_EQ(sub->size(), own.boundedTo(area->size()))
                    << in << ", the main window maximised: " << sub->width() << "x" << sub->height() << " in "
                    << area->width() << "x" << area->height();
                main->showNormal();
                settle();
                sub->close();
                settle();
            }
        }
    }
}

// A window opened with room shows its controls without scrolling: Phrase
// Volumes shows its sliders, its buttons and a usual list of phrases whole.
TEST_F(MainWindowChildren, PhraseVolumesOpensAtTheSizeOfItsContent)
{
    const AppFont appFont(kElevenPoint);
    QMdiSubWindow* sub = open("mnuVoiceVolumes", "frmVoiceVolumes");
    ASSERT_NE(sub, nullptr);
    auto* page = sub->widget()->findChild<QAbstractScrollArea*>(QStringLiteral("windowScroll"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->verticalScrollBar()->isVisible()) << sub->width() << "x" << sub->height();
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << sub->width() << "x" << sub->height();
    auto* grid = sub->widget()->findChild<QTableView*>(QStringLiteral("grdVolumes"));
    ASSERT_NE(grid, nullptr);
    const int rows = grid->model()->rowCount();
    ASSERT_GT(rows, 0);
    // Rows whole in the grid's view: a usual list's worth, or all of them.
    int whole = 0;
    for (int r = 0; r < rows; ++r)
        if (grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(r, 0))))
            ++whole;
    EXPECT_GE(whole, std::min(rows, 12)) << "phrases shown whole";
    EXPECT_EQ(joined(UnreachableFaults(sub)), "");
}

// Schedule Events in a small main window keeps room in its grid for a few
// rows of events, however few the schedule holds: the window's own bar
// reaches what the area has no room for.
TEST_F(MainWindowChildren, TheEventGridKeepsRoomForThreeRowsInASmallMainWindow)
{
    for (const QString& font : {kElevenPoint, kWideElevenPoint}) {
        const AppFont appFont(font);
        if (font == kWideElevenPoint && QFontInfo(QApplication::font()).family() != kWideFamily) {
            ADD_FAILURE() << "the wider font is missing (scripts/deps.sh installs it)";
            continue;
        }
        main->showNormal();
        for (const QSize small : {QSize(720, 480), QSize(700, 450)}) {
            const std::string in = font.toStdString() + " in " + std::to_string(small.width()) + "x" +
                                   std::to_string(small.height());
            main->resize(small);
            settle();
            QMdiSubWindow* sub = open("mnuSchedEvents", "frmScheds");
            ASSERT_NE(sub, nullptr) << in;
            auto* grid = sub->widget()->findChild<QTableView*>(QStringLiteral("grdSched"));
            ASSERT_NE(grid, nullptr) << in;
            const int row = grid->verticalHeader()->defaultSectionSize();
            EXPECT_GE(grid->viewport()->height(), 3 * row) << in << ": rows of " << row << " pixels";
            EXPECT_EQ(joined(UnreachableFaults(sub)), "") << in;
            EXPECT_EQ(joined(CommandsOutOfViewFaults(sub)), "") << in;
            sub->close();
            settle();
        }
    }
}

// A window maximised in the main window's area fills it however small the
// main window is made (what its controls need beyond that scrolls in the
// window, each control in reach), and un-maximised there it stays in reach
// too; with the room back, its grids have their own sizes again.
TEST_F(MainWindowChildren, AMaximisedWindowFitsASmallerMainWindowAndItsGridsTakeTheirSizeBack)
{
    const AppFont appFont(kWideFont);
    if (QFontInfo(QApplication::font()).family() != kWideFamily)
        GTEST_SKIP() << "the wider font is missing (scripts/deps.sh installs it)";
    main->showNormal();
    main->resize(1280, 900);
    settle();
    QMdiSubWindow* events = open("mnuSchedEvents", "frmScheds");
    ASSERT_NE(events, nullptr);
    events->showMaximized();
    settle();
    ASSERT_TRUE(events->isMaximized());
    QWidget* area = main->mdiArea()->viewport();
    const auto gridSizes = [&] {
        QStringList sizes;
        for (const QTableView* grid : events->findChildren<QTableView*>())
            if (grid->isVisibleTo(events))
                sizes << grid->objectName() + QStringLiteral(" %1x%2").arg(grid->width()).arg(grid->height());
        return sizes;
    };
    QStringList ownGrids = gridSizes();
    const QSize own = events->widget()->size();

    for (const bool maximised : {true, false}) {
        for (const QSize smaller : {QSize(1000, 560), QSize(700, 450)}) {
            main->resize(smaller);
            settle();
            const std::string what = (maximised ? "maximised in " : "framed in ") + std::to_string(smaller.width()) +
                                     "x" + std::to_string(smaller.height());
            EXPECT_EQ(events->isMaximized(), maximised) << what;
            EXPECT_TRUE(area->rect().contains(events->geometry()))
                << what << ": " << events->width() << "x" << events->height() << " in " << area->width() << "x"
                << area->height();
            EXPECT_EQ(joined(UnreachableFaults(events)), "") << what;
            EXPECT_EQ(joined(CommandsOutOfViewFaults(events)), "") << what;
        }
        main->resize(1280, 900);
        settle();
        EXPECT_EQ(joined(gridSizes()), joined(ownGrids)) << (maximised ? "maximised" : "framed");
        if (maximised) {
            EXPECT_EQ(events->widget()->size(), own);
            events->showNormal();
            settle();
            ownGrids = gridSizes();
        }
    }
}

// A window opened in a small main window is drawn whole: the frame is shrunk
// into the area on its way to the screen, and the outline it is drawn in
// follows, so that its right and lower edges, its title bar's buttons and
// the commands beside them show, before and after the frame is moved.
TEST_F(MainWindowChildren, AWindowOpenedInASmallMainWindowIsDrawnWhole)
{
    struct Opened {
        const char* item;
        const char* window;
    };
    const Opened windows[] = {{"mnuVoiceVolumes", "frmVoiceVolumes"}, {"mnuRelays", "frmRelay"}};
    for (const QString& font : {kDefaultFont, kElevenPoint, kWideFont}) {
        const AppFont appFont(font);
        if (font == kWideFont && QFontInfo(QApplication::font()).family() != kWideFamily) {
            ADD_FAILURE() << "the wider font is missing (scripts/deps.sh installs it)";
            continue;
        }
        QWidget* area = main->mdiArea()->viewport();
        main->showNormal();
        main->resize(700, 450);
        settle();
        for (const Opened& w : windows) {
            const std::string what = std::string(w.window) + " in " + font.toStdString();
            QMdiSubWindow* sub = open(w.item, w.window);
            ASSERT_NE(sub, nullptr) << what;
            for (const bool moved : {false, true}) {
                const std::string when = what + (moved ? ", moved" : "");
                if (moved) {
                    sub->move(std::max(0, sub->x() - 10), sub->y());
                    settle();
                }
                ASSERT_TRUE(area->rect().contains(sub->geometry())) << when;
                EXPECT_EQ(joined(UnreachableFaults(sub)), "") << when;
                // What the area shows down the frame's right edge and at its
                // lower right corner is the frame's, not the area's background.
                const QImage shown = area->grab().toImage();
                const QRgb background = main->mdiArea()->background().color().rgb();
                const QRect at = sub->geometry();
                for (const QPoint p : {QPoint(at.right(), at.center().y()), QPoint(at.right() - 2, at.top() + 4),
                                       QPoint(at.center().x(), at.bottom()), QPoint(at.right() - 3, at.bottom() - 3)})
                    EXPECT_NE(shown.pixel(p * shown.devicePixelRatio()), background)
                        << when << ": the area's background shows at " << p.x() << "," << p.y() << " of the frame "
                        << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
            }
            sub->close();
            settle();
        }
    }
}

} // namespace
} // namespace qmb::test

