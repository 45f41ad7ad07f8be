#include "core/Database.h"
#include "startup/Login.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace qmb::test {
namespace {

class LoginTest : public ::testing::Test {
protected:
    ContextGuard guard;
    ScratchDatabases dbs;
};

TEST_F(LoginTest, NoPasswordIsSetInTheShippedDatabase)
{
    EXPECT_FALSE(PasswordIsSet());
    EXPECT_FALSE(CheckPassword(QString()));
}

TEST_F(LoginTest, PasswordIsCheckedExactlyAndNeverStoredAsTyped)
{
    ChangeSysPswd(QStringLiteral("secret "));
    EXPECT_TRUE(PasswordIsSet());
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"secret ", true}, {"secret", false}, {"SECRET ", false}, {"", false}, {"secret  ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckPassword(QString::fromLatin1(c.typed)), c.accepted) << '"' << c.typed << '"';

    const QString stored = SysDb().scalar(QStringLiteral("SELECT QuorelID || '|' || Password FROM SYSTEM")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
}

TEST_F(LoginTest, SamePasswordTwiceGetsDifferentSalts)
{
    ChangeSysPswd(QStringLiteral("abc"));
    const QString first = SysDb().scalar(QStringLiteral("SELECT QuorelID FROM SYSTEM")).toString();
    ChangeSysPswd(QStringLiteral("abc"));
    const QString second = SysDb().scalar(QStringLiteral("SELECT QuorelID FROM SYSTEM")).toString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(CheckPassword(QStringLiteral("abc")));
}

TEST_F(LoginTest, EmptyPasswordRemovesTheLogin)
{
    ChangeSysPswd(QStringLiteral("abc"));
    ChangeSysPswd(QString());
    EXPECT_FALSE(PasswordIsSet());
    EXPECT_EQ(SysDb().scalar(QStringLiteral("SELECT count(*) FROM SYSTEM WHERE QuorelID IS NULL AND Password IS NULL")).toInt(), 1);
}

TEST_F(LoginTest, MissingRowIsReportedAndMeansNoPassword)
{
    guard.allowErrors();
    SysDb().exec(QStringLiteral("DELETE FROM SYSTEM"));
    EXPECT_FALSE(PasswordIsSet());
    ChangeSysPswd(QStringLiteral("abc"));
    EXPECT_EQ(SysDb().scalar(QStringLiteral("SELECT count(*) FROM SYSTEM")).toInt(), 0);
    ASSERT_EQ(guard.errors().size(), 2u);
    EXPECT_EQ(guard.errors()[0].procedure, QStringLiteral("GetPswd"));
    EXPECT_EQ(guard.errors()[1].procedure, QStringLiteral("ChangeSysPswd"));
}

} // namespace
} // namespace qmb::test
