// Opening is not editing: on a configuration that was saved and opened
// again, every window that a menu command opens (those of the link too,
// connected to the simulated controller), and every screen of the
// configuration window, in every state its lists, options and check boxes
// show, can be opened, looked through and closed without
// the configuration counting as changed, without a question, and without a
// write to the working database; and every window class of the sources is
// walked or left out with its reason (WindowList.h).
#include "app/WindowList.h"
#include "app/WindowWalkChecks.h"

#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

/// Walks every window in one format and expects nothing of it changed.
void ExpectAnUnchangedWalk(const QString& format)
{
    UnchangedWalk checks;
    QSet<QString> walked;
    const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
        checks.visit(s);
        if (s.window)
            walked.insert(ClassOf(*s.window));
    });
    checks.expectNone(report);
    // Every window class of the sources is walked or left out with its reason.
    const QStringList faults = WindowClassFaults(format, walked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// One test a format, so that each format's windows fail on their own.
TEST(WindowWalk, OpeningLookingAndClosingChangesNothingIn401) { ExpectAnUnchangedWalk(QStringLiteral("4.01")); }
TEST(WindowWalk, OpeningLookingAndClosingChangesNothingIn500) { ExpectAnUnchangedWalk(QStringLiteral("5.00")); }
TEST(WindowWalk, OpeningLookingAndClosingChangesNothingIn508) { ExpectAnUnchangedWalk(QStringLiteral("5.08")); }

} // namespace
} // namespace qmb::test
