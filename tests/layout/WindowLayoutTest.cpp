// Every window as a user sees it, in every state its lists, options and
// check boxes show, on a 1366 x 768 screen (at scale 2, one of
// 2732 x 1536): nothing squeezed below its smallest size, cut or drawn over
// something else, every window on the screen, the configuration window one
// width whatever card's screen is on show, and in every dialog a Tab order
// that follows the reading order of its controls.
#include "support/LayoutCheck.h"
#include "support/WindowWalk.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>

namespace qmb::test
{
namespace
{

// Controls whose place in the Tab order the window sets on purpose, away
// from the reading order, by window (none at present).
const QMap<QString, QStringList>& TabExceptions()
{
    static const QMap<QString, QStringList> m;
    return m;
}

class WindowLayoutTest : public ::testing::TestWithParam<QString>
{
};

TEST_P(WindowLayoutTest, NothingIsSqueezedCutOrOverlappingAndTabFollowsTheReadingOrder)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize room = screen->availableGeometry().size();
    ASSERT_EQ(room, QSize(1366, 768)) << "the test program runs on a 1366 x 768 screen (scaled: the same in its units)";

    QStringList layoutFaults, tabFaults;
    QMap<QString, int> configWidths;
    const WalkReport report = WalkWindows(GetParam(), [&](const WalkStep& s) {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen)
            return;
        const QString label = s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
        for (const QString& f : LayoutFaults(seen, room))
            layoutFaults << label + QStringLiteral(": ") + f;
        for (const QString& f : PlacementFaults(seen))
            layoutFaults << label + QStringLiteral(": ") + f;
        if (qobject_cast<QDialog*>(s.window))
            for (const QString& f : TabOrderFaults(s.window, TabExceptions().value(s.name)))
                tabFaults << label + QStringLiteral(": ") + f;
        if (s.name == QLatin1String("frmSystemConfig") && !s.screen.isEmpty())
            configWidths[s.screen] = seen->width();
    });
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    ASSERT_GE(report.windows(), 55) << "windows walked, those of the link among them";

    layoutFaults.removeDuplicates();
    tabFaults.removeDuplicates();
    EXPECT_TRUE(layoutFaults.isEmpty()) << layoutFaults.size() << " layout faults:\n"
                                        << layoutFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tabFaults.isEmpty()) << tabFaults.size() << " Tab-order faults:\n"
                                     << tabFaults.join(QLatin1Char('\n')).toStdString();

    QStringList widths;
    for (auto it = configWidths.cbegin(); it != configWidths.cend(); ++it)
        widths << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    const QList<int> all = configWidths.values();
    EXPECT_TRUE(!all.isEmpty() &&
                *std::min_element(all.begin(), all.end()) == *std::max_element(all.begin(), all.end()))
        << "the configuration window changes width from screen to screen: "
        << widths.join(QLatin1String(", ")).toStdString();
}

std::string FormatName(const ::testing::TestParamInfo<QString>& info)
{
    return "v" + QString(info.param).remove(QLatin1Char('.')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, WindowLayoutTest, ::testing::ValuesIn(WalkFormats()), FormatName);

} // namespace
} // namespace qmb::test
