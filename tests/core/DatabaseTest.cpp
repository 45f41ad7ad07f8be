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

TEST_F(DatabaseTest, AStatementTextIsPreparedOnceAndRunsWithFreshValuesEachTime)
{
    const int before = db.cachedStatements();
    for (int i = 0; i < 200; ++i)
        db.exec("INSERT INTO T (Name, Flag) VALUES (?, ?)", {QStringLiteral("n%1").arg(i), i % 2});
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(db.execCount("UPDATE T SET Flag = ? WHERE Name = ?", {7, QStringLiteral("n%1").arg(i)}), 1);
    EXPECT_EQ(db.cachedStatements(), before + 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE Flag = ?", {7}).toInt(), 50);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE Flag = ?", {1}).toInt(), 75);
    // A Null bound after a value is a Null, not the earlier value.
    db.exec("INSERT INTO T (Name, Flag) VALUES (?, ?)", {QVariant(), QVariant()});
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE Name IS NULL AND Flag IS NULL").toInt(), 1);
}

TEST_F(DatabaseTest, AQueryWalkedInsideItsOwnWalkKeepsBothWalksWhole)
{
    for (int i = 1; i <= 3; ++i)
        db.exec("INSERT INTO T (ID, Name) VALUES (?, ?)", {i, QStringLiteral("r%1").arg(i)});
    const QString sql = QStringLiteral("SELECT ID FROM T WHERE ID >= ? ORDER BY ID");
    QStringList seen;
    db.forEach(sql, {1}, [&](const QSqlQuery& outer) {
        const int id = outer.value(0).toInt();
        db.forEach(sql, {id}, [&](const QSqlQuery& inner) { seen << QStringLiteral("%1:%2").arg(id).arg(inner.value(0).toInt()); });
        EXPECT_EQ(db.scalar(sql, {3}).toInt(), 3);
    });
    EXPECT_EQ(seen.join(' '), QStringLiteral("1:1 1:2 1:3 2:2 2:3 3:3"));
}

TEST_F(DatabaseTest, KeptQueriesHoldNoTableOnceDone)
{
    db.exec("CREATE TABLE Scratch (A INTEGER)");
    db.exec("INSERT INTO Scratch (A) VALUES (1), (2), (3)");
    EXPECT_EQ(db.scalar("SELECT A FROM Scratch ORDER BY A").toInt(), 1);
    int walked = 0;
    EXPECT_THROW(db.forEach("SELECT A FROM Scratch", {},
                            [&](const QSqlQuery&) {
                                if (++walked == 1)
                                    throw std::runtime_error("stop early");
                            }),
                 std::runtime_error);
    EXPECT_EQ(walked, 1);
    // A statement still stepping would lock the table against dropping.
    EXPECT_NO_THROW(db.exec("DROP TABLE Scratch"));
    EXPECT_FALSE(db.hasTable("Scratch"));
}

TEST_F(DatabaseTest, NestedTransactionsUndoOnlyTheirOwnPart)
{
    {
        Transaction outer(db);
        db.exec("INSERT INTO T (Name) VALUES ('outer')");
        {
            Transaction inner(db);
            EXPECT_EQ(db.transactionDepth(), 2);
            db.exec("INSERT INTO T (Name) VALUES ('inner, undone')");
        }
        {
            Transaction inner(db);
            db.exec("INSERT INTO T (Name) VALUES ('inner, kept')");
            inner.commit();
        }
        // A failing statement is undone alone; the transaction goes on.
        EXPECT_THROW(db.exec("INSERT INTO T (ID, Name) VALUES (1, 'same key')"), DbError);
        outer.commit();
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM T ORDER BY ID"), QStringLiteral("outer,inner, kept"));
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            db.exec("INSERT INTO T (Name) VALUES ('gone with the outer one')");
            inner.commit();
        }
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 2);
}

TEST_F(DatabaseTest, ReopeningAConnectionStartsWithNoKeptStatements)
{
    db.exec("INSERT INTO T (Name) VALUES ('first file')");
    EXPECT_GT(db.cachedStatements(), 0);
    {
        Transaction left(db); // left open when the connection goes
        ASSERT_TRUE(Db::open(db.connection(), dir.filePath("other.db"), true));
    }
    EXPECT_EQ(db.cachedStatements(), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Flag INTEGER)");
    db.exec("INSERT INTO T (Name) VALUES ('first file')");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 1);
    Transaction t(db);
    EXPECT_EQ(db.transactionDepth(), 1);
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
