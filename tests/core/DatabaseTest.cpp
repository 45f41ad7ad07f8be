#include "core/Database.h"
#include "core/State.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    QTemporaryDir dir;
    Db db{QStringLiteral("scratch")};
    void SetUp() override
    {
        ASSERT_TRUE(Db::open(db.connection(), dir.filePath("t.db"), true));
        db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Flag INTEGER)");
    }
    void TearDown() override { Db::close(db.connection()); }
};

TEST_F(DatabaseTest, BoundTextWithQuotesAndSqlRoundTrips)
{
    const QString nasty = QStringLiteral("O'Brien\"; DROP TABLE T; --");
    db.exec("INSERT INTO T (Name, Flag) VALUES (?, ?)", {nasty, 1});
    EXPECT_EQ(db.scalar("SELECT Name FROM T WHERE Name = ?", {nasty}).toString(), nasty);
    EXPECT_TRUE(db.hasTable("T"));
}

TEST_F(DatabaseTest, CountedStatementMarksChangesOnlyWhenRowsChange)
{
    db.exec("INSERT INTO T (Name, Flag) VALUES ('a', 0)");
    Ctx().config.DataChanged = false;
    EXPECT_EQ(db.counted("UPDATE T SET Flag = 1 WHERE Flag <> 1"), 1);
    EXPECT_TRUE(Ctx().config.DataChanged);
    Ctx().config.DataChanged = false;
    EXPECT_EQ(db.counted("UPDATE T SET Flag = 1 WHERE Flag <> 1"), 0);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(DatabaseTest, FailedStatementThrowsWithTheEngineText)
{
    try {
        db.exec("SELECT * FROM NoSuchTable");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("NoSuchTable"));
    }
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        Transaction t(db);
        db.exec("INSERT INTO T (Name) VALUES ('gone')");
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 0);
    {
        Transaction t(db);
        db.exec("INSERT INTO T (Name) VALUES ('kept')");
        t.commit();
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 1);
}

TEST_F(DatabaseTest, ClosedDatabaseFailsInsteadOfCrashing)
{
    Db closed(QStringLiteral("never-opened"));
    EXPECT_FALSE(closed.isOpen());
    EXPECT_THROW(closed.exec("SELECT 1"), DbError);
}

TEST(DatabaseOpen, FileThatIsNotADatabaseIsRefused)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("junk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString why;
    EXPECT_FALSE(Db::open("junk", dir.filePath("junk"), false, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(ShippedDatabases, CarryTheirVersions)
{
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    EXPECT_EQ(ConfigDb().scalar("SELECT DBVersion FROM DBVERSION").toInt(), 13);
    EXPECT_EQ(SysDb().scalar("SELECT DBVersion FROM DBVERSION").toInt(), 3);
}

} // namespace
