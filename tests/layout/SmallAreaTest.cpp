// Every window of the walk in every state, where the main window's area is
// smaller than the windows ask for: on a 1024 x 600 screen in the
// platform's font with the main window maximised in the 1020 x 517 work area
// a desktop's panel and a window's frame leave of it, and with the main
// window un-maximised to 1000 x 560 in the 1362 x 685 work area such a
// desktop leaves of a 1366 x 768 screen, at 11 points and in the wider font
// (whose text is as wide as a desktop's at 11 points). A window inside the main window
// takes its size bounded by the area and its scroll bars reach every
// control (its closing buttons among them), each bar in view where its
// area shows; nothing is squeezed, cut or drawn over something else, and
// every window stands on the screen. Each child window is also seen with the
// main window made smaller still (700 x 450), where it stays reachable,
// and given its room back, where it has its own size again.
#include "support/LayoutCheck.h"
#include "support/LayoutFonts.h"
#include "support/ReachCheck.h"
#include "support/WindowWalk.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <tuple>

namespace qmb::test
{
namespace
{

// The small screen in the platform's font, or the small main window at 11
// points or in the wider font.
const QString kSmallScreen = QStringLiteral("SmallScreen");
const QString kSmallMainWindow = QStringLiteral("SmallMainWindow");
const QString kSmallMainWindowWide = QStringLiteral("SmallMainWindowWide");

QString AreaFont(const QString& area)
{
    if (area == kSmallScreen)
        return kDefaultFont;
    return area == kSmallMainWindow ? kElevenPoint : kWideFont;
}

// The main window un-maximised, as the runs leave it, and smaller still.
const QSize kMainWindow(1000, 560);
const QSize kSmallerMainWindow(700, 450);

// The layouts of a window nested a few deep each take a turn of the event
// loop to follow a change of size.
void settle()
{
    for (int turn = 0; turn < 4; ++turn)
        QApplication::processEvents();
}

// A format and an area.
using Run = std::tuple<QString, QString>;

class SmallAreaTest : public ::testing::TestWithParam<Run>
{
};

TEST_P(SmallAreaTest, EveryControlOfEveryWindowCanBeReached)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QString format = std::get<0>(GetParam());
    const QString area = std::get<1>(GetParam());
    const bool smallScreen = area == kSmallScreen;
    const QSize room = screen->availableGeometry().size();
    ASSERT_EQ(room, smallScreen ? QSize(1020, 517) : LayoutRoom(kElevenPoint)) << "the work area the run is made for";
    const AppFont appFont(AreaFont(area));
    if (AreaFont(area) == kWideFont) {
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), kWideFamily)
            << "the wider font is missing (scripts/deps.sh installs it)";
    }
    SetWalkMainWindowSize(smallScreen ? QSize() : kMainWindow);

    QStringList faults, unreachable;
    int childWindows = 0;
    const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen)
            return;
        const QString label = s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
        if (!seen->isWindow())
            ++childWindows;

        // Each window is judged against the area it shows in: a child
        // window against the main window's area, a dialog against the free
        // area of its screen (the checks allow for a task bar below a window
        // on a screen; the work areas of the runs have left the desktop's
        // panels out already).
        const QScreen* on = seen->screen() ? seen->screen() : screen;
        for (const QString& f : LayoutFaults(seen, on->availableGeometry().size() + QSize(0, 40)))
            faults << label + QStringLiteral(": ") + f;
        for (const QString& f : PlacementFaults(seen))
            faults << label + QStringLiteral(": ") + f;
        for (const QString& f : UnreachableFaults(seen))
            unreachable << label + QStringLiteral(": ") + f;
        // The user makes the main window smaller still, then gives it its
        // room back: the child window stays reachable in the smaller area
        // and then has its own size again.
        // Once a screen: the states of a screen's lists share its frame.
        if (!smallScreen && !seen->isWindow() && !s.screen.contains(QLatin1Char('='))) {
            QWidget* main = seen->window();
            const QSize own = seen->size();
            main->resize(kSmallerMainWindow);
            settle();
            for (const QString& f : UnreachableFaults(seen))
                unreachable << label + QStringLiteral(" (main window %1): ").arg(SizeText(kSmallerMainWindow)) + f;
            main->resize(kMainWindow);
            settle();
            if (seen->size() != own)
                faults << label + QStringLiteral(": %1 once the main window has its room back, %2 before")
                                      .arg(SizeText(seen->size()), SizeText(own));
        }
    });
    SetWalkMainWindowSize(QSize());
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    ASSERT_GE(report.windows(), 55) << "windows walked, those of the link among them";
    ASSERT_GE(childWindows, 30) << "child windows seen";

    faults.removeDuplicates();
    unreachable.removeDuplicates();
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.size() << " controls out of reach:\n"
                                       << unreachable.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " layout faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

std::string RunName(const ::testing::TestParamInfo<Run>& info)
{
    const auto& [format, area] = info.param;
    return "v" + QString(format).remove(QLatin1Char('.')).toStdString() + "_" + area.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, SmallAreaTest,
                         ::testing::Combine(::testing::ValuesIn(WalkFormats()),
                                            ::testing::Values(kSmallScreen, kSmallMainWindow, kSmallMainWindowWide)),
                         RunName);

} // namespace
} // namespace qmb::test
