// Every window as a user sees it, in every state its lists, options and
// check boxes show, on a 1366 x 768 screen (at scale 2, one of
// 2732 x 1536), one walk a format checking:
// - each window and state as it stands (WindowLayoutChecks.h): nothing
//   squeezed, cut or drawn over something else, no word broken in two,
//   every window on the screen, the configuration window one size whatever
//   card's screen is on show (each opening at its top), and in every dialog
//   a Tab order that follows the reading order;
// - the states one after another (StateLayoutChecks.h): controls keep their
//   place, windows come back to a state's size, free room goes below and to
//   the right, also with the windows laid out larger;
// - the walk itself (WindowWalkChecks.h): opening, looking and closing
//   changes nothing, and every window and state is walked.
// Each format is walked in the desktop's font and again in a wider one
// (Liberation Mono, what a minimal machine's sans-serif can fall back to,
// drawn a fifth wider), so that no window fits only one font's text, and
// in the platform's font at 11 points, as common desktops set it, in the
// work area such a desktop leaves of that screen (1362 x 685); at scale 2
// the wider font is at 11 points too, in that work area.
// The walk in the platform's font draws each window and state once (off
// the screen, at the run's scale), so that a fault of a window's painting
// fails it.
// A run checks the windows as they stand and the states one after another,
// or one of the two (and the walk itself in either case). Where QMB_SMALLER_MAIN_WINDOW names a
// size ("1000x560"), a walk of the windows as they stand also checks every
// child window with the main window un-maximised to that size, smaller than
// the windows ask for: its frame takes its size bounded by the area and its
// scroll bars reach every control (its closing buttons among them), with
// nothing squeezed, cut or drawn over something else; and every control of
// every dialog can be reached.
#include "app/WindowWalkChecks.h"
#include "layout/StateLayoutChecks.h"
#include "layout/WindowLayoutChecks.h"
#include "support/LayoutFonts.h"
#include "support/SmallAreaChecks.h"
#include "support/WindowStates.h"
#include "support/WindowWalk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

namespace qmb::test
{
namespace
{

// A format and a font.
using Run = std::tuple<QString, QString>;

class WindowLayoutTest : public ::testing::TestWithParam<Run>
{
};

/// The smaller main window the run checks too (invalid: none).
QSize SmallerMainWindow()
{
    const QStringList wh = qEnvironmentVariable("QMB_SMALLER_MAIN_WINDOW").split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

/// While alive, the configuration window's page stands at its top, as the
/// window shows each card's screen, and goes back to where it was after:
/// the checks of states see it so, while the layout checks leave a card's
/// screen scrolled to its bottom (to see the next one open at its top).
class PageAtTop
{
  public:
    explicit PageAtTop(const WalkStep& s) : bar_(WindowLayoutChecks::PageBar(s))
    {
        if (!bar_)
            return;
        was_ = bar_->value();
        bar_->setValue(bar_->minimum());
    }
    ~PageAtTop()
    {
        if (bar_)
            bar_->setValue(was_);
    }
    PageAtTop(const PageAtTop&) = delete;
    PageAtTop& operator=(const PageAtTop&) = delete;

  private:
    QPointer<QScrollBar> bar_;
    int was_ = 0;
};

/// The widgets painted (drawn on the screen or into an image) since it was
/// last cleared.
class PaintsSeen : public QObject
{
  public:
    PaintsSeen() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintsSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintsSeen(const PaintsSeen&) = delete;
    PaintsSeen& operator=(const PaintsSeen&) = delete;
    /// Whether w was painted, or where its contents cover it whole (a
    /// maximised child window's frame), something inside it.
    bool painted(const QWidget* w) const
    {
        return std::any_of(painted_.begin(), painted_.end(),
                           [w](const QPointer<QWidget>& p) { return p && (p == w || w->isAncestorOf(p)); });
    }
    void clear() { painted_.clear(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted_ << QPointer<QWidget>(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    QList<QPointer<QWidget>> painted_;
};

/// What a walk checks: each window and state as it stands, the states one
/// after another, or both.
enum class Checks { Windows = 1, States = 2, Both = 3 };

bool Has(Checks which, Checks what)
{
    return (int(which) & int(what)) != 0;
}

/// Walks every window of the run's format in its font and checks them;
/// the walk's own report is judged in every run.
void WalkAndCheck(const Run& run, Checks which)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto& [format, font] = run;
    const QSize room = screen->availableGeometry().size();
    ASSERT_EQ(room, LayoutRoom(font)) << "the work area the run is made for (scaled: the same in its units)";

    const AppFont appFont(font);
    if (font == kWideFont || font == kWideElevenPoint) {
        const QFontInfo shown(QApplication::font());
        ASSERT_EQ(shown.family(), kWideFamily) << "the wider font is missing (scripts/deps.sh installs it)";
        ASSERT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Universal Relay Interface")),
                  QFontMetrics(appFont.old()).horizontalAdvance(QStringLiteral("Universal Relay Interface")))
            << "the wider font is not wider than the platform's";
    }
    if (font == kElevenPoint || font == kWideElevenPoint) {
        ASSERT_GE(QFontMetrics(QApplication::font()).height(), QFontMetrics(appFont.old()).height() + 2)
            << "the font at 11 points is not taller than the platform's";
    }
    // The walk in the platform's font (at scale 1 and 2) paints each window
    // and state once, so that a fault of a window's painting fails it.
    const bool paints = font == kDefaultFont;
    SetWalkPaints(paints);
    const auto noPaints = qScopeGuard([] { SetWalkPaints(false); });
    std::optional<PaintsSeen> painted;
    if (paints)
        painted.emplace();
    QStringList unpainted;
    const bool windows = Has(which, Checks::Windows);
    const bool states = Has(which, Checks::States);

    // The checks allow for a task bar below a window on a screen; the work
    // area of the run at 11 points has left the desktop's panels out already.
    const bool elevenPoint = font == kElevenPoint || font == kWideElevenPoint;
    const QSize checked = elevenPoint ? room + QSize(0, 40) : room;
    WindowLayoutChecks layoutChecks(checked);
    StateLayoutChecks stateChecks;
    UnchangedWalk walkChecks;

    // The smaller main window is shown between one state a walk's visitor
    // sees and the next: the states, seen one after another, are checked in
    // a walk without it. Its checks allow for a task bar below a window on
    // the screen.
    const QSize smaller = windows ? SmallerMainWindow() : QSize();
    ASSERT_FALSE(smaller.isValid() && states) << "a walk with a smaller main window checks no states";
    SmallAreaChecks inSmaller;
    inSmaller.alsoSmallerStill(QSize(700, 450));
    inSmaller.alsoScrollBarsIn({QSize(720, 480), QSize(900, 540)});
    SetWalkSmallerArea(smaller);
    // The state checks see each state as the walk tries it, the checks of
    // the window as it stands each step the walk hands over: a state is
    // watched before the step is handed over, the window as first found
    // after. Every check that changes the window (a text list set to each
    // entry, a window laid out larger, the page scrolled down) puts it back.
    std::optional<WatchingStates> watching;
    if (states)
        watching.emplace([&](const WalkStep& s, const QString& state) {
            const PageAtTop top(s);
            stateChecks.watch(s, state);
        });
    const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (WalkSmallerAreaShown().isValid()) {
            if (seen)
                inSmaller.add(s, room + QSize(0, 40));
            return;
        }
        walkChecks.visit(s);
        if (!seen)
            return;
        if (painted) {
            if (!painted->painted(seen))
                unpainted << s.name + QLatin1Char(' ') + s.screen;
            painted->clear();
        }
        if (windows) {
            layoutChecks.noteOpening(s);
            layoutChecks.visit(s);
        }
        if (states) {
            const PageAtTop top(s);
            stateChecks.visit(s);
        }
        if (windows)
            layoutChecks.scrollDown(s);
        if (smaller.isValid() && seen->isWindow())
            inSmaller.addReach(s);
    });
    SetWalkSmallerArea(QSize());
    watching.reset();
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    ASSERT_GE(report.windows(), 55) << "windows walked, those of the link among them";
    if (states) {
        ASSERT_GE(stateChecks.statesSeen(), 200) << "states seen one after another";
    }

    EXPECT_TRUE(unpainted.isEmpty()) << "windows and states handed over unpainted:\n"
                                      << unpainted.join(QLatin1Char('\n')).toStdString();
    walkChecks.expectNone(report);
    if (windows)
        layoutChecks.expectNone();
    if (states)
        stateChecks.expectNone();
    if (smaller.isValid()) {
        SCOPED_TRACE("in a main window of " + std::to_string(smaller.width()) + " x " +
                     std::to_string(smaller.height()));
        EXPECT_GE(inSmaller.childWindows(), 30) << "child windows seen";
        inSmaller.expectNone();
    }
}

// Both in one walk.
TEST_P(WindowLayoutTest, NothingIsSqueezedCutOrOverlappingTabFollowsTheReadingOrderAndControlsKeepTheirPlace)
{
    WalkAndCheck(GetParam(), Checks::Both);
}

TEST_P(WindowLayoutTest, NothingIsSqueezedCutOrOverlappingAndTabFollowsTheReadingOrder)
{
    WalkAndCheck(GetParam(), Checks::Windows);
}

TEST_P(WindowLayoutTest, ControlsKeepTheirPlaceWindowsComeBackAndFreeRoomGoesBelowAndRight)
{
    WalkAndCheck(GetParam(), Checks::States);
}

std::string RunName(const ::testing::TestParamInfo<Run>& info)
{
    const auto& [format, font] = info.param;
    return "v" + QString(format).remove(QLatin1Char('.')).toStdString() + "_" + font.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, WindowLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(WalkFormats()),
                                            ::testing::ValuesIn(LayoutFonts())),
                         RunName);

} // namespace
} // namespace qmb::test
