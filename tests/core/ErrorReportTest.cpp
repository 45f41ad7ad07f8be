/*
 * Checks that a reported error ends as a row in the Error table of the system database, cut to
 * length, stamped and cleared of registered secrets, with the table held to a cap. ReportError or
 * Attempt does the writing and plain SQL reads the row back, against scratch databases set up for
 * each test. The guard keeps its own list of errors, which still fills when the system database is
 * closed.
 */
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

class ErrorReportTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    void SetUp() override { guard.allowErrors(); }
    int rows() { return SysDb().scalar("SELECT count(*) FROM Error").toInt(); }
    void fill(int n)
    {
        Transaction t(SysDb());
        for (int i = 0; i < n; ++i)
            SysDb().exec("INSERT INTO Error (errno, ErrDesc) VALUES (?, 'old')", {i});
        t.commit();
    }
};

TEST_F(ErrorReportTest, CutsTextsAndStampsDateAndTime)
{
    // The texts are longer than their columns take: the description is cut from 150 to 100
    // characters, module and procedure from 60 to 50.
    ReportError(7, QString(150, 'd'), "QMBTool", QString(60, 'm'), QString(60, 'p'));
    QSqlQuery q = SysDb().exec("SELECT errno, ErrDesc, errmodule, ErrProgram, errfcn, errdate, errTime FROM Error");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toString(), QString(100, 'd'));
    EXPECT_EQ(q.value(2).toString(), QString(50, 'm'));
    EXPECT_EQ(q.value(3).toString(), "QMBTool");
    EXPECT_EQ(q.value(4).toString(), QString(50, 'p'));
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(q.value(5).toString()).hasMatch());
    EXPECT_EQ(q.value(5).toString().right(4).toInt(), QDate::currentDate().year());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(q.value(6).toString()).hasMatch());
}

TEST_F(ErrorReportTest, EmptyDescriptionTakesTheStandardText)
{
    ReportError(53, QString(), "QMBTool", "modUtility", "CopyFile");
    EXPECT_EQ(SysDb().scalar("SELECT ErrDesc FROM Error").toString(), StandardErrorText(53));
}

TEST_F(ErrorReportTest, KeepsAtMostOneThousandRowsByDroppingTheOldest)
{
    fill(1000);
    ReportError(1, "newest", "QMBTool", "m", "p");
    EXPECT_EQ(rows(), 1000);
    // fill() numbers its rows 0 to 999, so with row 0 dropped the oldest is 1. The new row has
    // errno 1 as well, but the order by ID puts it last.
    EXPECT_EQ(SysDb().scalar("SELECT errno FROM Error ORDER BY ID LIMIT 1").toInt(), 1); // row 0 gone
    EXPECT_EQ(SysDb().scalar("SELECT ErrDesc FROM Error ORDER BY ID DESC LIMIT 1").toString(), "newest");
}

TEST_F(ErrorReportTest, RemovesOnlyOneRowWhenAlreadyAboveTheCap)
{
    fill(1005);
    ReportError(1, "newest", "QMBTool", "m", "p");
    // One row in and one row out: 1005 stays 1005 and is not cut back to 1000.
    EXPECT_EQ(rows(), 1005);
}

TEST_F(ErrorReportTest, WithoutASystemDatabaseStoresNothingAndReturns)
{
    Db::close(kSysDbConnection);
    ReportError(1, "x", "QMBTool", "m", "p");
    EXPECT_EQ(guard.errors().size(), 1u);
}

TEST_F(ErrorReportTest, RegisteredSecretsNeverReachTheLog)
{
    RegisterSecret("s3cret");
    ReportError(1, "login with s3cret failed", "QMBTool", "m", "p");
    const QString stored = SysDb().scalar("SELECT ErrDesc FROM Error").toString();
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_TRUE(stored.contains("****"));
}

TEST_F(ErrorReportTest, AttemptReportsTheFailureWithItsPlaceAndGoesOn)
{
    int after = 0;
    // The statement fails inside Attempt, which returns false instead of letting the failure out.
    const bool ok = Attempt({"modTest", "DoIt"}, [] { ConfigDb().exec("UPDATE Missing SET x = 1"); });
    ++after;
    EXPECT_FALSE(ok);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].module, "modTest");
    EXPECT_EQ(guard.errors()[0].procedure, "DoIt");
    EXPECT_EQ(SysDb().scalar("SELECT errfcn FROM Error").toString(), "DoIt");
}

} // namespace
