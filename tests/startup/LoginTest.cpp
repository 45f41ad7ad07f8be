/*
 * Exercises how the program keeps and checks its login password, which lives in the one row of the
 * SYSTEM table. QuorelID takes a text of scheme, round count and derived key parted by '$', and
 * Password takes the salt that goes with it. Some tests store through ChangeSysPswd and read back
 * with PasswordIsSet and CheckPassword; others write the row by hand, so that VerifyPassword meets
 * hashes it did not just make. The round count for new hashes is a program-wide setting, so a test
 * that changes it must put it back.
 */
#include "startup/Login.h"
#include "core/Database.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// gtest builds a new fixture object for each test, so a password set in one test does not reach
// the next. The guard is declared first and therefore outlives the databases when the fixture is
// torn down.
class LoginTest : public ::testing::Test
{
  protected:
    ContextGuard guard;
    ScratchDatabases dbs;
};

TEST_F(LoginTest, NoPasswordIsSetInTheShippedDatabase)
{
    EXPECT_FALSE(PasswordIsSet());
    // Without a stored password even an empty entry is not accepted, so a caller has to ask
    // PasswordIsSet first.
    EXPECT_FALSE(CheckPassword(QString()));
}

TEST_F(LoginTest, PasswordIsCheckedExactlyAndNeverStoredAsTyped)
{
    ChangeSysPswd(QStringLiteral("secret "));
    EXPECT_TRUE(PasswordIsSet());
    // Trailing blanks and letter case count: "secret " passes, while one blank fewer or one more
    // fails.
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"secret ", true}, {"secret", false}, {"SECRET ", false}, {"", false}, {"secret  ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckPassword(QString::fromLatin1(c.typed)), c.accepted) << '"' << c.typed << '"';

    // Both columns are joined so that one search covers them. In SQL a null on either side makes
    // the whole result null, so the prefix check below also fails if the salt was not written.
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
    // The password and the rounds are the same both times, so the stored texts can differ only
    // through the salt.
    EXPECT_NE(first, second);
    EXPECT_TRUE(CheckPassword(QStringLiteral("abc")));
}

TEST_F(LoginTest, EmptyPasswordRemovesTheLogin)
{
    ChangeSysPswd(QStringLiteral("abc"));
    ChangeSysPswd(QString());
    EXPECT_FALSE(PasswordIsSet());
    // The count of 1 shows that the row itself stays and only its two columns are nulled;
    // ChangeSysPswd needs that row to store a later password.
    EXPECT_EQ(SysDb()
                  .scalar(QStringLiteral("SELECT count(*) FROM SYSTEM WHERE QuorelID IS NULL AND Password IS NULL"))
                  .toInt(),
              1);
}

TEST_F(LoginTest, MissingRowIsReportedAndMeansNoPassword)
{
    guard.allowErrors();
    SysDb().exec(QStringLiteral("DELETE FROM SYSTEM"));
    EXPECT_FALSE(PasswordIsSet());
    ChangeSysPswd(QStringLiteral("abc"));
    // ChangeSysPswd updates the existing row and does not insert a missing one, so the table stays
    // empty.
    EXPECT_EQ(SysDb().scalar(QStringLiteral("SELECT count(*) FROM SYSTEM")).toInt(), 0);
    // One report comes from each call, in call order; PasswordIsSet reports under the name
    // GetPswd. The assertion stops the test before the list is indexed too far.
    ASSERT_EQ(guard.errors().size(), 2u);
    EXPECT_EQ(guard.errors()[0].procedure, QStringLiteral("GetPswd"));
    EXPECT_EQ(guard.errors()[1].procedure, QStringLiteral("ChangeSysPswd"));
}

TEST_F(LoginTest, TheOtherTestsHashWithFewRounds)
{
    EXPECT_EQ(PasswordRounds(), kMinPasswordRounds) << "the suite's own setting";
    ChangeSysPswd(QStringLiteral("abc"));
    EXPECT_TRUE(SysDb()
                    .scalar(QStringLiteral("SELECT QuorelID FROM SYSTEM"))
                    .toString()
                    .startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_TRUE(CheckPassword(QStringLiteral("abc")));
}

TEST_F(LoginTest, NewHashesUseTheCurrentRounds)
{
    const int quick = PasswordRounds();
    SetPasswordRoundsForTests(0); // the program's own count
    // Restores the count on every way out, including the early return of a failed ASSERT;
    // otherwise later tests in this process would hash with 600000 rounds.
    const auto restore = qScopeGuard([quick] { SetPasswordRoundsForTests(quick); });
    ASSERT_EQ(PasswordRounds(), 600000);
    ChangeSysPswd(QStringLiteral("abc"));
    EXPECT_TRUE(SysDb()
                    .scalar(QStringLiteral("SELECT QuorelID FROM SYSTEM"))
                    .toString()
                    .startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    EXPECT_TRUE(CheckPassword(QStringLiteral("abc")));
}

// Hashes stored by earlier versions of the program, kept as they were
// written: whatever derives the key, and however many rounds new hashes
// take, these must still let their users in.
TEST_F(LoginTest, HashesStoredByEarlierVersionsStillVerify)
{
    const int quick = PasswordRounds();
    SetPasswordRoundsForTests(0); // the program's own count, above most of the stored ones
    const auto restore = qScopeGuard([quick] { SetPasswordRoundsForTests(quick); });
    const struct {
        const char* typed; // UTF-8
        const char* salt;  // base64, as stored
        const char* hash;
    } stored[] = {
        {"secret ", "pcByIPID/h+Jvk1MZAIoCO==", "pbkdf2-sha256$1000$vwmTMsTNCxESFBjQ+jkvBMG3qi91M79f6E7O4M0CsWY="},
        {"P\xc3\xa4ssw\xc3\xb6rd\xe2\x82\xac",
         "MDEyMzQ1Njc4OWFiY2RlZg==", "pbkdf2-sha256$1000$vpdU9uYDTKMWlrVS0Ac1H5+1DMgkl3QI4w2F34FVdGw="},
        {"old", "MDEyMzQ1Njc4OWFiY2RlZg==", "pbkdf2-sha256$60000$5cobNVw6iNeC/JRHoUid1Q/hPqrgtlp0sIuJ7d/NVFE="},
        {"abc", "ABEiM0RVZneImaq7zN3u/w==", "pbkdf2-sha256$600000$Ybj90vlUAiJvxOp4pkkWL1Ib+xG0Q0XPHI0VYN709Pw="},
    };
    for (const auto& s : stored) {
        const QString typed = QString::fromUtf8(s.typed);
        const QString hash = QString::fromLatin1(s.hash);
        // Writing the row directly bypasses ChangeSysPswd, so the check must take its rounds from
        // the stored text: 1000, 60000 or 600000, whatever the current setting is.
        SysDb().exec(QStringLiteral("UPDATE SYSTEM SET QuorelID = ?, Password = ?"),
                     {hash, QString::fromLatin1(s.salt)});
        EXPECT_EQ(VerifyPassword(typed), PasswordCheck::Accepted) << s.hash;
        // Dropping the last character must turn acceptance into refusal, "abc" to "ab" for
        // example, which shows that the match above depends on the whole password.
        EXPECT_EQ(VerifyPassword(typed.chopped(1)), PasswordCheck::Refused) << s.hash;
    }
}

TEST_F(LoginTest, AStoredRoundCountOutOfRangeIsRefusedAtOnce)
{
    const QString salt = QString::fromLatin1(QByteArray("0123456789abcdef").toBase64());
    const QString key = QStringLiteral("$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    // 999 lies just under the 1000 rounds the suite hashes with, 2147483647 is the largest 32-bit
    // int, 99999999999 does not fit in one, and the last two are not numbers. Salt and key stay
    // the same, so only the count varies.
    for (const char* rounds : {"0", "-5", "999", "5000001", "2147483647", "99999999999", "many", ""}) {
        SysDb().exec(QStringLiteral("UPDATE SYSTEM SET QuorelID = ?, Password = ?"),
                     {QStringLiteral("pbkdf2-sha256$") + QString::fromLatin1(rounds) + key, salt});
        QElapsedTimer t;
        t.start();
        // Unusable is kept apart from Refused: the stored text cannot be checked at all, whatever
        // is typed. CheckPassword folds both into false.
        EXPECT_EQ(VerifyPassword(QStringLiteral("abc")), PasswordCheck::Unusable) << rounds;
        EXPECT_FALSE(CheckPassword(QStringLiteral("abc"))) << rounds;
        // Run, the largest of these counts would take hours: a minute is far
        // beyond what a loaded machine adds to a refusal.
        EXPECT_LT(t.elapsed(), 60 * 1000) << rounds;
    }
    // Only QuorelID is replaced; the salt from the loop stays, so the refusal comes from the text
    // with the unknown scheme.
    SysDb().exec(QStringLiteral("UPDATE SYSTEM SET QuorelID = 'md5$1$x'"));
    EXPECT_EQ(VerifyPassword(QStringLiteral("abc")), PasswordCheck::Unusable);
}

} // namespace
} // namespace qmb::test
