// The wheel over every value control of every window the walk meets, as a
// user rolls it scrolling past them in a main window of 640 x 400, where the
// pages scroll: with the pointer on a control that has not the focus, it
// changes no value and gives no focus, and it scrolls the page, grid or list
// the control lies in where that can scroll (WheelCheck.h). Each control is
// rolled over once a window, in the first step that shows it.
#include "support/WheelCheck.h"
#include "support/WindowWalk.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>

namespace qmb::test
{
namespace
{

void ExpectTheWheelToChangeNothing(const QString& format)
{
    QSet<QString> done;
    WheelFindings found;
    SetWalkMainWindowSize(QSize(640, 400));
    const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
        if (s.window)
            RollWheelOverValueControls(s.window, s.name, done, found);
    });
    SetWalkMainWindowSize(QSize());
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    std::cout << format.toStdString() << ": the wheel rolled over " << found.controls << " value controls ("
              << found.scrolled.size() << " in a page, grid or list that scrolled), " << found.unreached.size()
              << " out of the pointer's reach\n";
    for (const QString& fault : found.faults)
        ADD_FAILURE() << fault.toStdString();
    // Nothing the walk saw marked the configuration changed.
    for (const WalkResult& r : report.steps)
        EXPECT_FALSE(r.changed) << r.label().toStdString() << " marked the configuration changed";
    // The check cannot silently shrink: the lists of the configuration
    // window's screens, and Schedule Dates' start year and month where the
    // format has the window.
    EXPECT_GE(found.controls, 150) << "value controls the wheel was rolled over";
    EXPECT_GE(found.scrolled.size(), 50) << "value controls in a page that scrolled";
    EXPECT_LE(found.unreached.size(), found.controls / 10) << found.unreached.join(QLatin1String(", ")).toStdString();
    auto among = [](const QStringList& keys, const char* control) {
        for (const QString& key : keys)
            if (key.endsWith(QLatin1Char('/') + QLatin1String(control)))
                return true;
        return false;
    };
    for (const char* control : {"udStartYear", "cboStartMonth"})
        if (format != QLatin1String("4.01")) { // Schedule Dates comes with 5.00
            EXPECT_TRUE(among(done.values(), control) && !among(found.unreached, control)) << control << " was not rolled over";
        }
    EXPECT_TRUE(among(found.scrolled, "cboAdminDay")) << "the station screen did not scroll under the wheel";
    if (qEnvironmentVariableIsSet("QMB_WALK_TRACE"))
        for (const QString& key : found.scrolled)
            std::cout << "scrolled: " << key.toStdString() << "\n";
}

// One test a format, so that each format's windows fail on their own.
TEST(WheelWalk, AValueControlWithoutTheFocusChangesWithNoWheelIn401) { ExpectTheWheelToChangeNothing(QStringLiteral("4.01")); }
TEST(WheelWalk, AValueControlWithoutTheFocusChangesWithNoWheelIn500) { ExpectTheWheelToChangeNothing(QStringLiteral("5.00")); }
TEST(WheelWalk, AValueControlWithoutTheFocusChangesWithNoWheelIn508) { ExpectTheWheelToChangeNothing(QStringLiteral("5.08")); }

} // namespace
} // namespace qmb::test
