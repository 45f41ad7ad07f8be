// Cases for the check of how the test programs' cases are grouped into runs
// (grouping-check.py, cmake/QmbGroupTests.cmake): cases that pass, are
// skipped or fail, in suites that make each kind of group. Some fail on
// purpose: the program is run by that check only, never as a test of its own.
#include <gtest/gtest.h>

namespace {

TEST(Passing, One) { SUCCEED(); }
TEST(Passing, Two) { SUCCEED(); }

TEST(Mixed, Passes) { SUCCEED(); }
TEST(Mixed, IsSkipped) { GTEST_SKIP() << "skipped among cases that pass"; }
TEST(Mixed, AlsoPasses) { SUCCEED(); }

TEST(Skipped, One) { GTEST_SKIP() << "every case of the group is skipped"; }
TEST(Skipped, Two) { GTEST_SKIP() << "every case of the group is skipped"; }

TEST(SkippedAndFailing, IsSkipped) { GTEST_SKIP() << "skipped beside a case that fails"; }
TEST(SkippedAndFailing, Fails) { ADD_FAILURE() << "the failure beside a skipped case"; }

TEST(Failing, Passes) { SUCCEED(); }
TEST(Failing, Fails) { ADD_FAILURE() << "the failure the group's output shows"; }

// The check gives some of these known times: a long one runs alone, and
// groups close at their bounds of cases and of time.
TEST(Bounded, C1) { SUCCEED(); }
TEST(Bounded, C2) { SUCCEED(); }
TEST(Bounded, C3) { SUCCEED(); }
TEST(Bounded, C4) { SUCCEED(); }
TEST(Bounded, C5) { SUCCEED(); }
TEST(Bounded, C6) { SUCCEED(); }
TEST(Bounded, C7) { SUCCEED(); }
TEST(Bounded, C8) { SUCCEED(); }

TEST(TogetherA, One) { SUCCEED(); }
TEST(TogetherB, One) { SUCCEED(); }
TEST(TogetherB, Two) { SUCCEED(); }
TEST(Lone, IsSkipped) { GTEST_SKIP() << "a case alone, skipped"; }

class Kinds : public ::testing::TestWithParam<int> {};
TEST_P(Kinds, Pass) { EXPECT_GT(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Each, Kinds, ::testing::Values(1, 2, 3));

} // namespace
