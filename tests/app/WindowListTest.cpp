// The lists of window classes the walks leave out, or walk in some formats
// only, name classes of the sources; each walk of a format (WindowWalk.*)
// checks the classes it showed against them (WindowList.h), so that every
// window class is walked or left out with its reason.
#include "app/WindowList.h"

#include <gtest/gtest.h>

#include <iostream>

namespace qmb::test
{
namespace
{

TEST(WindowList, EveryWindowClassIsWalkedOrLeftOutWithItsReason)
{
    const QSet<QString> sources = WindowClassesInSources();
    ASSERT_GE(sources.size(), 90) << "window classes found in " << QMB_SOURCE_DIR;
    for (auto it = LeftOut().cbegin(); it != LeftOut().cend(); ++it)
        EXPECT_TRUE(sources.contains(it.key())) << it.key().toStdString() << " is listed but no longer in the sources";
    for (auto it = WalkedOnlyIn().cbegin(); it != WalkedOnlyIn().cend(); ++it) {
        EXPECT_TRUE(sources.contains(it.key())) << it.key().toStdString() << " is listed but no longer in the sources";
        EXPECT_FALSE(LeftOut().contains(it.key())) << it.key().toStdString() << " is listed twice";
    }
    // Each walk checks what it showed: a walk of a format with a class that
    // is in neither list, walked in its format, fails.
    EXPECT_FALSE(WindowClassFaults(QStringLiteral("5.08"), {}).isEmpty()) << "a walk that showed no window passes";
    std::cout << "window classes: " << sources.size() << ", left out " << LeftOut().size() << ", walked in some formats only "
              << WalkedOnlyIn().size() << std::endl;
}

} // namespace
} // namespace qmb::test
