// Passwords stored by these tests are hashed with the fewest rounds the login
// accepts, so that each store and check takes a moment rather than most of a
// second. The test of the round count itself asks for the program's count.
#include "startup/Login.h"

#include <gtest/gtest.h>

namespace
{

class QuickPasswords : public ::testing::Environment
{
  public:
    void SetUp() override { qmb::SetPasswordRoundsForTests(qmb::kMinPasswordRounds); }
    void TearDown() override { qmb::SetPasswordRoundsForTests(0); }
};

[[maybe_unused]] ::testing::Environment* const kQuickPasswords =
    ::testing::AddGlobalTestEnvironment(new QuickPasswords);

} // namespace
