// Every window of the walk in every state, where the main window's area is
// smaller than the windows ask for: on a 1024 x 600 screen in the
// platform's font with the main window maximised in the 1020 x 517 work area
// a desktop's panel and a window's frame leave of it, and with the main
// window un-maximised to 1000 x 560 in the 1362 x 685 work area such a
// desktop leaves of a 1366 x 768 screen in the wider font (whose text is as
// wide as a desktop's at 11 points; the same main window at 11 points is
// checked in the layout test's walk at 11 points). A window inside the main
// window takes its size bounded by the area and its scroll bars reach
// every control (its closing buttons among them), each bar in view where
// its area shows; nothing is squeezed, cut or drawn over something else,
// and every window stands on the screen. Each child window is also seen
// with the main window made smaller still (700 x 450), where it stays
// reachable, and given its room back, where it has its own size again.
#include "support/LayoutFonts.h"
#include "support/SmallAreaChecks.h"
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

// The small screen in the platform's font, or the small main window in the
// wider font.
const QString kSmallScreen = QStringLiteral("SmallScreen");
const QString kSmallMainWindowWide = QStringLiteral("SmallMainWindowWide");

QString AreaFont(const QString& area)
{
    return area == kSmallScreen ? kDefaultFont : kWideFont;
}

// The main window un-maximised, as the runs leave it, and smaller still.
const QSize kMainWindow(1000, 560);
const QSize kSmallerMainWindow(700, 450);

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

    // The checks allow for a task bar below a window on a screen; the work
    // areas of the runs have left the desktop's panels out already.
    const QSize checked = room + QSize(0, 40);

    SmallAreaChecks checks;
    if (!smallScreen)
        checks.alsoSmallerStill(kSmallerMainWindow);
    // The scroll bars are judged in main windows of two more sizes.
    checks.alsoScrollBarsIn({QSize(720, 480), QSize(900, 540)});
    const WalkReport report = WalkWindows(format, [&](const WalkStep& s) { checks.add(s, checked); });
    SetWalkMainWindowSize(QSize());
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    ASSERT_GE(report.windows(), 55) << "windows walked, those of the link among them";
    ASSERT_GE(checks.childWindows(), 30) << "child windows seen";
    checks.expectNone();
}

std::string RunName(const ::testing::TestParamInfo<Run>& info)
{
    const auto& [format, area] = info.param;
    return "v" + QString(format).remove(QLatin1Char('.')).toStdString() + "_" + area.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, SmallAreaTest,
                         ::testing::Combine(::testing::ValuesIn(WalkFormats()),
                                            ::testing::Values(kSmallScreen, kSmallMainWindowWide)),
                         RunName);

} // namespace
} // namespace qmb::test
