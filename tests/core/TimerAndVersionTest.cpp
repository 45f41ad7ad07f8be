/*
 * Checks that version texts turn into numbers that fall on the right side of the version limits,
 * and that a clsTimer counts from its start, holds its count once stopped and begins afresh when
 * started again.
 */
#include "core/Version.h"
#include "core/clsTimer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace qmb;

TEST(Version, TextsFallIntoTheBandOfTheirOwnValue)
{
    struct Case {
        const char* text;
        bool atLeast5;
        bool atLeast508;
    } cases[] = {
        {"(4.01)", false, false}, {"(4.99)", false, false}, {"(5.00)", true, false},
        {"5.0", true, false},     {"(5.07)", true, false},  {"(5.08)", true, true},
        {" (5.08) ", true, true}, {"5.08", true, true},
    };
    for (const auto& c : cases) {
        // "5.08" must not become a Single just below kVer5_08, or that version would fall into the
        // lower band.
        const Single v = VersionFromText(c.text);
        EXPECT_EQ(v >= kVer5_0, c.atLeast5) << c.text;
        EXPECT_EQ(v >= kVer5_08, c.atLeast508) << c.text;
    }
    EXPECT_EQ(VersionFromText("garbage"), 0.0f);
    EXPECT_EQ(VersionToText(5.08f), "5.08");
    EXPECT_EQ(VersionToText(4.0f), "4.00");
}

TEST(ClsTimer, CountsAndFreezesWhenStopped)
{
    clsTimer t;
    EXPECT_EQ(t.Elapsed(), 0);
    t.StartTimer();
    WaitWithEvents(20);
    t.StopTimer();
    const auto frozen = t.Elapsed();
    EXPECT_GE(frozen, 20);
    WaitWithEvents(10);
    EXPECT_EQ(t.Elapsed(), frozen);
    // Started again, it counts from the new start: never more than a watch
    // started just before it, and on past the frozen count.
    QElapsedTimer around;
    around.start();
    t.StartTimer();
    // Waiting longer than the frozen count shows up a restart that did nothing; one that added to
    // the old count would exceed the outer watch.
    WaitWithEvents(frozen + 5);
    const auto counted = t.Elapsed();
    EXPECT_LE(counted, around.elapsed());
    EXPECT_GE(counted, frozen + 5);
}
