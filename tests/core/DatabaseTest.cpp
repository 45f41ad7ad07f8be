/*
 * Exercises the Db layer over Qt and SQLite: bound values, kept prepared statements, nested
 * transactions, opening and closing by connection name, and error reports. Most tests use a
 * fixture that opens a new file and creates table T. Statements may run on SQLite's own interface
 * or be left to Qt, so many tests run the same step through a plain QSqlQuery and require equal
 * values, types and messages. A connection has to be open before its statements run, and closing
 * or reopening it drops the kept statements and any open transaction.
 */
#include "core/Database.h"
#include "core/State.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cmath>
#include <limits>

using namespace qmb;

namespace {

// Db is constructed from a connection name and opens nothing itself; the static Db::open and
// Db::close act on that name. The file lies in the temporary directory, which goes when the
// fixture does.
class DatabaseTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    QTemporaryDir dir;
    Db db{QStringLiteral("scratch")};
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running on a closed database. Passing
        // true allows for a file that does not exist yet.
        ASSERT_TRUE(Db::open(db.connection(), dir.filePath("t.db"), true));
        db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Flag INTEGER)");
    }
    // Runs before the members are destroyed, so the file is closed by the time its directory is
    // removed.
    void TearDown() override { Db::close(db.connection()); }
};

// Bound text travels apart from the SQL, so its quote ends no literal and its DROP is plain data.
// The text is bound twice, once to store it and once to find it.
TEST_F(DatabaseTest, BoundTextWithQuotesAndSqlRoundTrips)
{
    const QString nasty = QStringLiteral("O'Brien\"; DROP TABLE T; --");
    db.exec("INSERT INTO T (Name, Flag) VALUES (?, ?)", {nasty, 1});
    EXPECT_EQ(db.scalar("SELECT Name FROM T WHERE Name = ?", {nasty}).toString(), nasty);
    EXPECT_TRUE(db.hasTable("T"));
}

// counted() returns the number of rows changed and sets DataChanged when that number is above
// zero. The flag is cleared before each call so that its value afterwards comes from that call
// alone. The second update matches no row, since Flag is already 1.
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
        // The message carries the engine's own words, from which the missing table's name can be
        // read.
        EXPECT_TRUE(e.text().contains("NoSuchTable"));
    }
}

TEST_F(DatabaseTest, RowsReadEveryValueAsForEachDoes)
{
    db.exec("CREATE TABLE M (I INTEGER, R REAL, S TEXT, B BLOB, N INTEGER)");
    // The shifted integer needs more than 32 bits, and the byte array is given its length because
    // the zero inside it would otherwise end it.
    db.exec("INSERT INTO M VALUES (?, ?, ?, ?, ?)",
            {qlonglong(1) << 40, 2.5, QStringLiteral("gr\u00fc\u00dfe"), QByteArray("a\0b", 3), QVariant()});
    // Here the nulls fall in other columns than in the first row: R, S and B are empty and N has a
    // value. A type or null state carried over from the row before would show.
    db.exec("INSERT INTO M VALUES (?, ?, ?, ?, ?)", {-3, QVariant(), QString(), QByteArray(), 7});
    // The first runs on the engine's interface, the second (a numbered
    // mark) is left to Qt: each reads what forEach reads, type and all.
    for (const char* sql : {"SELECT I, R, S, B, N FROM M WHERE I > ? ORDER BY rowid",
                            "SELECT I, R, S, B, N FROM M WHERE I > ?1 ORDER BY rowid"}) {
        SCOPED_TRACE(sql);
        std::vector<QVariantList> expected;
        db.forEach(sql, {-10}, [&](const QSqlQuery& q) {
            QVariantList row;
            for (int i = 0; i < 5; ++i)
                row << q.value(i);
            expected.push_back(row);
        });
        // rows() collects what forEach hands out one row at a time, so the list built above serves
        // as the reference.
        const std::vector<QVariantList> rows = db.rows(sql, {-10});
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(rows[r][i], expected[r][i]) << r << ' ' << i;
                // Compared apart from the value, because QVariant can treat an int and a qlonglong
                // holding the same number as equal.
                EXPECT_EQ(rows[r][i].metaType(), expected[r][i].metaType()) << r << ' ' << i;
                EXPECT_EQ(rows[r][i].isNull(), expected[r][i].isNull()) << r << ' ' << i;
            }
    }
    EXPECT_TRUE(db.rows("SELECT I FROM M WHERE I > ?", {qlonglong(1) << 41}).empty());
    EXPECT_THROW(db.rows("SELECT Nothing FROM M"), DbError);
}

// The braces decide when each Transaction ends. Leaving the scope without commit() undoes the
// insert, leaving 0 rows; the second block commits and leaves 1.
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
    // Measured first, since the fixture's own statements may already be counted.
    const int before = db.cachedStatements();
    for (int i = 0; i < 200; ++i)
        db.exec("INSERT INTO T (Name, Flag) VALUES (?, ?)", {QStringLiteral("n%1").arg(i), i % 2});
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(db.execCount("UPDATE T SET Flag = ? WHERE Name = ?", {7, QStringLiteral("n%1").arg(i)}), 1);
    // 250 runs of two texts add two kept statements, one per text and not one per run or per set
    // of values.
    EXPECT_EQ(db.cachedStatements(), before + 2);
    // The update turned n0 to n49 into 7. Of the 150 rows left, n50 to n199, the odd half still
    // hold 1, which makes 75.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE Flag = ?", {7}).toInt(), 50);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE Flag = ?", {1}).toInt(), 75);
    // A Null bound after a value is a Null, not the earlier value.
    db.exec("INSERT INTO T (Name, Flag) VALUES (?, ?)", {QVariant(), QVariant()});
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T WHERE Name IS NULL AND Flag IS NULL").toInt(), 1);
}

// Runs one text again while an earlier run of it is still giving rows. The inner run needs a
// statement of its own: rebinding or resetting the outer one would lose its place.
TEST_F(DatabaseTest, AQueryWalkedInsideItsOwnWalkKeepsBothWalksWhole)
{
    for (int i = 1; i <= 3; ++i)
        db.exec("INSERT INTO T (ID, Name) VALUES (?, ?)", {i, QStringLiteral("r%1").arg(i)});
    const QString sql = QStringLiteral("SELECT ID FROM T WHERE ID >= ? ORDER BY ID");
    QStringList seen;
    db.forEach(sql, {1}, [&](const QSqlQuery& outer) {
        const int id = outer.value(0).toInt();
        db.forEach(sql, {id}, [&](const QSqlQuery& inner) { seen << QStringLiteral("%1:%2").arg(id).arg(inner.value(0).toInt()); });
        // A third run of the same text while both walks are in use or just done; it must not end
        // the outer walk either.
        EXPECT_EQ(db.scalar(sql, {3}).toInt(), 3);
    });
    // The outer row 1 lists 1, 2 and 3, row 2 lists 2 and 3, and row 3 lists itself; a disturbed
    // walk would drop or repeat some of these pairs.
    EXPECT_EQ(seen.join(' '), QStringLiteral("1:1 1:2 1:3 2:2 2:3 3:3"));
}

TEST_F(DatabaseTest, KeptQueriesHoldNoTableOnceDone)
{
    db.exec("CREATE TABLE Scratch (A INTEGER)");
    db.exec("INSERT INTO Scratch (A) VALUES (1), (2), (3)");
    // Takes the first of three rows and leaves two unread, so the layer has to reset the statement
    // itself.
    EXPECT_EQ(db.scalar("SELECT A FROM Scratch ORDER BY A").toInt(), 1);
    int walked = 0;
    // The callback's exception has to pass through forEach unchanged, and the statement has to be
    // released on that way out too.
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

// An inner Transaction sets a savepoint within the outer one. Undoing it returns to that
// savepoint; committing it only merges its rows into the outer transaction, whose end then
// decides.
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
    // The inner commit did not outlast the outer rollback, so the count stays at the two rows
    // committed before.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 2);
}

// While a JoinNested exists, inner transactions set no savepoint and become part of the outer one.
// That leaves no way to undo a single step, so a step dropped after changing rows marks the whole
// transaction as spoiled.
TEST_F(DatabaseTest, JoinedStepsCommitWithTheirTransactionAndAStepUndoneAfterAChangeSpoilsIt)
{
    {
        Transaction outer(db);
        const JoinNested joined(db);
        {
            Transaction step(db);
            // The depth still counts a joined step, although there is no savepoint behind it.
            EXPECT_EQ(db.transactionDepth(), 2);
            db.exec("INSERT INTO T (Name) VALUES ('joined')");
            step.commit();
        }
        {
            Transaction step(db); // undone before it changed anything: nothing lost
        }
        EXPECT_EQ(db.transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM T ORDER BY ID"), QStringLiteral("joined"));
    {
        Transaction outer(db);
        // Held in an optional so that joining can end before the outer transaction does. The
        // spoiled state has to last beyond the JoinNested that allowed it.
        std::optional<JoinNested> joined(std::in_place, db);
        db.exec("INSERT INTO T (Name) VALUES ('before the step')");
        {
            Transaction step(db);
            db.exec("INSERT INTO T (Name) VALUES ('the step undone')");
        }
        joined.reset();
        // Its rows could not be undone alone: nothing of the transaction is kept.
        EXPECT_THROW(outer.commit(), DbError);
    }
    // After the refused commit the outer transaction is rolled back as it leaves its scope, which
    // takes 'before the step' with it.
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM T ORDER BY ID"), QStringLiteral("joined"));
    // Once the scope has gone, an inner transaction keeps a savepoint of its own again.
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            db.exec("INSERT INTO T (Name) VALUES ('inner, undone')");
        }
        db.exec("INSERT INTO T (Name) VALUES ('outer')");
        outer.commit();
    }
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM T ORDER BY ID"), QStringLiteral("joined,outer"));
    // The next transaction starts unspoiled.
    {
        Transaction t(db);
        db.exec("INSERT INTO T (Name) VALUES ('next')");
        t.commit();
    }
    // The three are 'joined', 'outer' and 'next'; nothing from the spoiled transaction is among
    // them.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 3);
}

// Declared here because the next test uses it ahead of its definition.
QString Stored(const Db& db, const QString& table, int key);

// exec() takes a list of QVariants, while run() takes values in their own C++ types. Each value is
// stored both ways in columns without a declared type, so SQLite converts nothing and a difference
// in binding shows.
TEST_F(DatabaseTest, ValuesGivenAsTheyAreAreStoredAsTheirQVariantsAre)
{
    const QString longAscii = QString(300, QLatin1Char('x'));
    const QString withZero = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString beyond = QStringLiteral("Gr\u00fc\u00dfe \U0001D11E");
    db.exec("CREATE TABLE ByVariant (K INTEGER PRIMARY KEY, V)");
    db.exec("CREATE TABLE ByValue (K INTEGER PRIMARY KEY, V)");
    int key = 0;
    // As a list of QVariants would have taken each value.
    const auto both = [&](auto asItself) {
        // Made by implicit conversion, as it would be in an argument list for exec(). Being
        // generic, the lambda hands run() the value in its original type.
        const QVariant asVariant = asItself;
        ++key;
        db.exec("INSERT INTO ByVariant (K, V) VALUES (?, ?)", {key, asVariant});
        db.run("INSERT INTO ByValue (K, V) VALUES (?, ?)", {key, asItself});
    };
    both(42);
    both(std::numeric_limits<int>::min());
    both(true);
    both(false);
    both(qlonglong(1) << 40);
    both(std::numeric_limits<qlonglong>::min());
    both(4000000000U);
    both(short(-5));
    both(uchar(200));
    both('c');
    both(3.25);
    both(0.1);
    both(1.5F);
    // A null QString and an empty one follow each other because they are stored differently: the
    // first as NULL, the second as an empty text.
    both(QString());
    both(QStringLiteral(""));
    both(QStringLiteral("plain"));
    both(longAscii);
    both(withZero);
    both(beyond);
    both("caf\xc3\xa9");
    for (int k = 1; k <= key; ++k)
        EXPECT_EQ(Stored(db, "ByValue", k).toStdString(), Stored(db, "ByVariant", k).toStdString()) << "value " << k;
}

// Kept statements belong to the connection they were prepared on, so opening another file under
// the same name has to drop them. Otherwise the same INSERT text would run against the old file.
TEST_F(DatabaseTest, ReopeningAConnectionStartsWithNoKeptStatements)
{
    db.exec("INSERT INTO T (Name) VALUES ('first file')");
    EXPECT_GT(db.cachedStatements(), 0);
    {
        // Still alive while the connection is replaced, and destroyed after the new file is open.
        // Its end must not disturb the new connection, so the depth is checked after this scope.
        Transaction left(db); // left open when the connection goes
        ASSERT_TRUE(Db::open(db.connection(), dir.filePath("other.db"), true));
    }
    EXPECT_EQ(db.cachedStatements(), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
    // The other file is new and has no T yet; the insert after it uses a text already run on the
    // first file.
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Flag INTEGER)");
    db.exec("INSERT INTO T (Name) VALUES ('first file')");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 1);
    Transaction t(db);
    // Starts from 1, so the transaction abandoned above is no longer counted.
    EXPECT_EQ(db.transactionDepth(), 1);
}

/// A value bound through Qt's own query and through the layer: how the
/// engine stored it, as text.
QString Stored(const Db& db, const QString& table, int key)
{
    // typeof tells text from blob and number, quote shows NULL apart from an empty text, and hex
    // shows the bytes, including a zero within a text. hex of NULL is empty, so a null reads "null
    // NULL " with a space at the end. The table name goes in by arg() because SQL cannot bind
    // names.
    return db.scalar(QStringLiteral("SELECT typeof(V) || ' ' || quote(V) || ' ' || hex(V) FROM %1 WHERE K = ?").arg(table),
                     {key})
        .toString();
}

// Stores every value by three routes, Qt's own query, exec() and run(), and requires the same
// stored form. Qt's result is the reference, so files written by either route hold the same data.
TEST_F(DatabaseTest, EveryKindOfValueIsStoredAsQtItselfBindsIt)
{
    const QString withZero = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        {"invalid", QVariant()},
        {"typed null int", QVariant(QMetaType::fromType<int>())},
        {"typed null string", QVariant(QMetaType::fromType<QString>())},
        {"typed null double", QVariant(QMetaType::fromType<double>())},
        {"int", QVariant(42)},
        {"negative int", QVariant(std::numeric_limits<int>::min())},
        {"bool true", QVariant(true)},
        {"bool false", QVariant(false)},
        {"double", QVariant(3.25)},
        {"double with no short form", QVariant(0.1)},
        {"double infinity", QVariant(std::numeric_limits<double>::infinity())},
        {"double not a number", QVariant(std::nan(""))},
        {"qlonglong", QVariant(qlonglong(1) << 40)},
        {"qlonglong lowest", QVariant(std::numeric_limits<qlonglong>::min())},
        {"uint", QVariant(4000000000U)},
        {"qulonglong", QVariant(std::numeric_limits<qulonglong>::max())},
        {"short", QVariant::fromValue(short(-5))},
        {"unsigned char", QVariant::fromValue(uchar(200))},
        {"float", QVariant(1.5F)},
        {"char", QVariant::fromValue('c')},
        {"QChar", QVariant(QChar(0x00e9))},
        {"null string", QVariant(QString())},
        {"empty string", QVariant(QString(""))},
        {"text beyond the basic plane", QVariant(QStringLiteral("Gr\u00fc\u00dfe \U0001D11E \U0001F600"))},
        {"text with a zero", QVariant(withZero)},
        {"null bytes", QVariant(QByteArray())},
        {"empty bytes", QVariant(QByteArray(""))},
        {"bytes with zeros", QVariant(QByteArray("a\0\0b", 4))},
        {"date", QVariant(QDate(2024, 2, 29))},
        {"null date", QVariant(QDate())},
        {"time", QVariant(QTime(13, 5, 7, 89))},
        {"invalid time", QVariant(QTime())},
        {"local date and time", QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 89)))},
        {"UTC date and time", QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7), Qt::UTC))},
        {"invalid date and time", QVariant(QDateTime())},
        {"uuid", QVariant(QUuid(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}")))},
        {"null uuid", QVariant(QUuid())},
        {"string list", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})},
        {"list", QVariant(QVariantList{1, 2})},
    };
    db.exec("CREATE TABLE ByQt (K INTEGER PRIMARY KEY, V)");
    db.exec("CREATE TABLE ByLayer (K INTEGER PRIMARY KEY, V)");
    db.exec("CREATE TABLE ByRun (K INTEGER PRIMARY KEY, V)");
    // One prepared query, bound anew for every case, on the same connection the layer uses.
    QSqlQuery qt(db.handle());
    ASSERT_TRUE(qt.prepare(QStringLiteral("INSERT INTO ByQt (K, V) VALUES (?, ?)")));
    int key = 0;
    for (const auto& c : cases) {
        ++key;
        qt.bindValue(0, key);
        qt.bindValue(1, c.value);
        ASSERT_TRUE(qt.exec()) << c.what << ": " << qt.lastError().text().toStdString();
        db.exec("INSERT INTO ByLayer (K, V) VALUES (?, ?)", {key, c.value});
        db.run("INSERT INTO ByRun (K, V) VALUES (?, ?)", {key, c.value});
    }
    // The same values again through the kept statement, which must bind afresh.
    for (int k = 1; k <= key; ++k)
        EXPECT_EQ(db.execCount("UPDATE ByLayer SET V = ? WHERE K = ?", {cases[k - 1].value, k}), 1);
    key = 0;
    for (const auto& c : cases) {
        ++key;
        const QString byQt = Stored(db, "ByQt", key);
        // A missing row would read as an empty text on all sides and make the comparisons below
        // pass without showing anything.
        EXPECT_FALSE(byQt.isEmpty()) << c.what;
        EXPECT_EQ(Stored(db, "ByLayer", key).toStdString(), byQt.toStdString()) << c.what;
        EXPECT_EQ(Stored(db, "ByRun", key).toStdString(), byQt.toStdString()) << c.what << " (values in place)";
    }
    // A few stored forms that the program's files rely on, spelled out.
    EXPECT_EQ(Stored(db, "ByLayer", 2).toStdString(), "null NULL ");
    EXPECT_EQ(Stored(db, "ByLayer", 16).toStdString(),
              "text '18446744073709551615' 3138343436373434303733373039353531363135");
    EXPECT_EQ(Stored(db, "ByLayer", 23).toStdString(), "text '' ");
    EXPECT_EQ(Stored(db, "ByLayer", 27).toStdString(), "blob X'' ");
}

// Refusals can come from a constraint, a trigger, a function, the number of values or the text
// itself. For each, the layer must give Qt's words and the engine's code, from exec() and
// execCount() alike.
TEST_F(DatabaseTest, RefusedStatementsReportWhatQtReports)
{
    db.exec("CREATE TABLE Checked (K INTEGER PRIMARY KEY, N TEXT NOT NULL UNIQUE, Q INTEGER CHECK (Q > 0))");
    // Raises its own message, which has to reach the caller in place of a standard constraint
    // text.
    db.exec("CREATE TRIGGER NoBob BEFORE INSERT ON Checked WHEN NEW.N = 'bob' "
            "BEGIN SELECT RAISE(ABORT, 'no bob here'); END");
    db.exec("INSERT INTO Checked (K, N, Q) VALUES (1, 'one', 1)");
    const struct {
        const char* what;
        const char* sql;
        QVariantList binds;
        // The engine's detailed code, which separates a clash on the primary key, 1555, from one
        // on another unique column, 2067. A wrong number of values is reported by the layer as
        // 3002.
        long number;
        const char* text;
    } cases[] = {
        {"same key", "INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)", {1, "two", 2}, 1555,
         "UNIQUE constraint failed: Checked.K Unable to fetch row"},
        {"same name", "INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)", {2, "one", 2}, 2067,
         "UNIQUE constraint failed: Checked.N Unable to fetch row"},
        {"no name", "INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)", {2, QVariant(), 2}, 1299,
         "NOT NULL constraint failed: Checked.N Unable to fetch row"},
        {"check", "UPDATE Checked SET Q = ? WHERE K = ?", {0, 1}, 275,
         "CHECK constraint failed: Q > 0 Unable to fetch row"},
        {"trigger", "INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)", {3, "bob", 3}, 1811,
         "no bob here Unable to fetch row"},
        {"overflow", "UPDATE Checked SET Q = abs(?) WHERE K = ?", {std::numeric_limits<qlonglong>::min(), 1}, 1,
         "integer overflow Unable to fetch row"},
        {"too few values", "INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)", {4, "four"}, 3002,
         "Parameter count mismatch"},
        {"too many values", "DELETE FROM Checked WHERE K = ?", {4, 5}, 3002, "Parameter count mismatch"},
        {"no such table", "DELETE FROM Missing WHERE K = ?", {4}, 1,
         "no such table: Missing Unable to execute statement"},
        {"two statements", "DELETE FROM Checked WHERE K = 9; DELETE FROM Checked", {}, 21,
         "not an error Unable to execute multiple statements at a time"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        // What Qt's own query answers for the same run.
        QSqlQuery qt(db.handle());
        // Some texts are refused here already and others only when run; binding is left out for
        // the first sort, and either way counts as the expected failure.
        const bool prepared = qt.prepare(sql);
        for (int i = 0; prepared && i < c.binds.size(); ++i)
            qt.bindValue(i, c.binds.at(i));
        ASSERT_FALSE(prepared && qt.exec()) << c.what;
        const QString qtText = qt.lastError().text().trimmed();
        // Qt gives no native code for a wrong number of values, which converts to 0, so 3002 is
        // compared with 0 on this side.
        EXPECT_EQ(qt.lastError().nativeErrorCode().toLong(), c.number == 3002 ? 0 : c.number) << c.what;
        EXPECT_EQ(qtText.toStdString(), c.text) << c.what;
        for (const bool counted : {false, true}) {
            try {
                if (counted)
                    db.execCount(sql, c.binds);
                else
                    db.exec(sql, c.binds);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), c.number) << c.what;
                // The layer adds the statement in square brackets after Qt's text, so a report
                // shows what was being run.
                EXPECT_EQ(e.text().toStdString(), (qtText + QStringLiteral(" [") + sql + QStringLiteral("]")).toStdString())
                    << c.what;
            }
        }
    }
    // Values given in place are refused as a list of them is.
    const auto refusal = [&](const std::function<void()>& step) {
        // Turns the outcome into one text, number and message, so two ways of running a statement
        // can be compared in a single line.
        try {
            step();
        } catch (const DbError& e) {
            return std::to_string(e.number()) + " " + e.text().toStdString();
        }
        return std::string("no error");
    };
    const char* const sameKey = "INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)";
    EXPECT_EQ(refusal([&] { db.run(sameKey, {1, "two", 2}); }), refusal([&] { db.exec(sameKey, {1, "two", 2}); }));
    EXPECT_EQ(refusal([&] { db.run(sameKey, {4, "four"}); }), refusal([&] { db.exec(sameKey, {4, "four"}); }));
    EXPECT_EQ(refusal([&] { db.run("DELETE FROM Missing WHERE K = ?", {4}); }),
              refusal([&] { db.exec("DELETE FROM Missing WHERE K = ?", {4}); }));
    // A text that yields rows runs too, its rows unread.
    EXPECT_EQ(refusal([&] { db.run("PRAGMA user_version = 7"); }), "no error");
    EXPECT_EQ(db.scalar("PRAGMA user_version").toInt(), 7);
    // A refused text runs again once its values are right.
    EXPECT_EQ(db.execCount("INSERT INTO Checked (K, N, Q) VALUES (?, ?, ?)", {2, "two", 2}), 1);
    EXPECT_EQ(db.execCount("UPDATE Checked SET Q = ? WHERE K = ?", {5, 1}), 1);
    EXPECT_EQ(test::ColumnText(db, "SELECT N || Q FROM Checked ORDER BY K"), QStringLiteral("one5,two2"));
}

TEST_F(DatabaseTest, ManyTextsOfOneRowAreStoredWholeAndLetGoOfAfterTheRun)
{
    // Texts of one run beyond what is bound where they lie are copied: each
    // is stored whole, and the next run binds its own.
    db.exec("CREATE TABLE Wide (K INTEGER PRIMARY KEY, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT, F TEXT, G TEXT, "
            "H TEXT, I TEXT, J TEXT)");
    const char* const sql = "INSERT INTO Wide (K, A, B, C, D, E, F, G, H, I, J) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    QStringList texts;
    // Each text repeats its own letter, a to j, so a swapped or overwritten value would show in
    // the joined result.
    for (int i = 0; i < 10; ++i)
        texts << QString(250, QChar(u'a' + i));
    // Puts one text with characters outside ASCII among the plain ones.
    texts[4] = QStringLiteral("Gr\u00fc\u00dfe");
    db.run(sql, {1, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8],
                 texts[9]});
    // The second run mixes short texts, a null string, an empty one, a null QVariant and numbers
    // into the same statement. A value left from the first run would show as 250 letters where
    // NULL or '' is expected.
    db.run(sql, {2, "x", QString(), "", QVariant(), 5, 6.5, "y", "z", QString(256, u'q'), QString(257, u'r')});
    EXPECT_EQ(test::ColumnText(db, "SELECT A || B || C || D || E || F || G || H || I || J FROM Wide WHERE K = 1"),
              texts.join(QString()));
    // The numbers 5 and 6.5 read back as text because columns E and F are declared TEXT and SQLite
    // converts them on storing.
    EXPECT_EQ(test::ColumnText(db, "SELECT quote(B) || ',' || quote(C) || ',' || quote(D) || ',' || typeof(E) || ',' "
                                   "|| typeof(F) || ',' || length(I) || ',' || length(J) FROM Wide WHERE K = 2"),
              QStringLiteral("NULL,'',NULL,text,text,256,257"));
}

TEST_F(DatabaseTest, TextsBoundInPlaceAreNotReadAgainOnceTheirRunIsOver)
{
    // A kept statement holds where its last run's texts lay; those texts are
    // gone before the next run, which binds its own (a read of the old ones
    // would show under the address sanitizer, or store the wrong text).
    const QString insert = QStringLiteral("INSERT INTO T (Name, Flag) VALUES (?, ?)");
    const QString find = QStringLiteral("SELECT Flag FROM T WHERE Name = ?");
    // Both kept statements run in all three rounds, alternating between a text given as it is and
    // one inside a QVariant. Those texts live only until the inner block ends.
    for (int i = 0; i < 3; ++i) {
        {
            const QString name = QStringLiteral("name %1").arg(i);
            const QVariant asVariant = QStringLiteral("variant %1").arg(i);
            db.run(insert, {name, i});
            db.exec(insert, {asVariant, 10 + i});
            EXPECT_EQ(db.scalar(find, {name}).toInt(), i);
            EXPECT_EQ(db.scalar(find, {asVariant}).toInt(), 10 + i);
        }
        // The freed texts' room is taken by others before the next run.
        const QStringList others(16, QStringLiteral("other text of the same length"));
        EXPECT_EQ(others.size(), 16);
    }
    // Each round adds two rows, i for the plain text and 10 + i for the one in a QVariant, so a
    // value from an earlier round would appear twice.
    EXPECT_EQ(test::ColumnText(db, "SELECT Name || '=' || Flag FROM T ORDER BY ID"),
              QStringLiteral("name 0=0,variant 0=10,name 1=1,variant 1=11,name 2=2,variant 2=12"));
    EXPECT_EQ(db.execCount("UPDATE T SET Flag = Flag + 1 WHERE Name = ?", {QStringLiteral("name 1")}), 1);
    EXPECT_EQ(db.scalar(find, {QStringLiteral("name 1")}).toInt(), 2);
}

// One connection name moves between two files and a junk file, with a close, a failed open and a
// direct change of file in between.
TEST_F(DatabaseTest, ANameClosedAndOpenedAgainServesEachFileInTurn)
{
    // Db::close leaves the name's connection with Qt, closed; each open of
    // the name, on another file or after a failed open, takes it up.
    const QString first = dir.filePath("t.db");
    const QString second = dir.filePath("second.db");
    db.exec("INSERT INTO T (Name) VALUES (?)", {QStringLiteral("in the first")});
    Db::close(db.connection());
    EXPECT_FALSE(db.isOpen());
    // Between close and the next open the name stays usable but statements throw.
    EXPECT_THROW(db.exec("SELECT 1"), DbError);
    ASSERT_TRUE(Db::open(db.connection(), second, true));
    // T exists in the first file alone, so finding it here would mean the name still pointed
    // there.
    EXPECT_FALSE(db.hasTable("T"));
    db.exec("CREATE TABLE S (V TEXT)");
    db.exec("INSERT INTO S (V) VALUES (?)", {QStringLiteral("in the second")});
    QFile junk(dir.filePath("junk"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' do not begin with SQLite's file header, so the engine refuses the file
    // when it is read.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QString why;
    EXPECT_FALSE(Db::open(db.connection(), junk.fileName(), false, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("file is not a database"))) << why.toStdString();
    // A failed open leaves the name closed; it does not fall back to the file that was open
    // before.
    EXPECT_FALSE(db.isOpen());
    ASSERT_TRUE(Db::open(db.connection(), first, true));
    EXPECT_EQ(db.path(), first);
    EXPECT_EQ(db.scalar("SELECT Name FROM T").toString(), QStringLiteral("in the first"));
    // Opens over a connection that is still open, without a close before it, and leaves the new
    // file in use.
    ASSERT_TRUE(Db::open(db.connection(), second, false));
    EXPECT_EQ(db.scalar("SELECT V FROM S").toString(), QStringLiteral("in the second"));
    // After all these changes the layer again has the engine's handle, not just a connection
    // through Qt.
    EXPECT_NE(db.engine(), nullptr);
}

TEST_F(DatabaseTest, AStatementTextWithAnotherAfterItIsRefusedAsQtRefusesIt)
{
    // Qt's driver refuses a text of two statements; so does the layer, in
    // Qt's words, whichever way the text's characters go to the engine.
    for (const QString& sql : {QStringLiteral("INSERT INTO T (ID) VALUES (1); INSERT INTO T (ID) VALUES (2)"),
                               QStringLiteral("INSERT INTO T (ID, Name) VALUES (3, 'Gr\u00fc\u00dfe'); SELECT 1")}) {
        // Qt's refusal is taken first, as the wording the layer has to repeat.
        QSqlQuery qt(db.handle());
        ASSERT_FALSE(qt.exec(sql)) << sql.toStdString();
        const QString qtText = qt.lastError().text().trimmed();
        // Replacing the query with an empty one releases Qt's statement before the layer uses the
        // connection.
        qt = QSqlQuery();
        ASSERT_EQ(test::ColumnText(db, "SELECT count(*) FROM T"), QStringLiteral("0"));
        try {
            db.run(sql);
            ADD_FAILURE() << "ran: " << sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), qtText + QStringLiteral(" [") + sql + QStringLiteral("]"));
        }
        // Not even the first of the two statements may have run, so the refusal has to come before
        // the first step.
        EXPECT_EQ(test::ColumnText(db, "SELECT count(*) FROM T"), QStringLiteral("0"));
    }
    // Blanks after the statement are nothing more.
    db.run("INSERT INTO T (ID, Name) VALUES (?, ?) \n\t ", {7, "seven"});
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM T WHERE ID = 7"), QStringLiteral("seven"));
}

// scalar() reads the first column of the first row. It has to give the value, type and null state
// that QSqlQuery gives, including when there is no row at all.
TEST_F(DatabaseTest, AFirstValueIsReadAsQtItselfReadsIt)
{
    db.exec("CREATE TABLE Kinds (K INTEGER PRIMARY KEY, V)");
    const QVariantList values = {qlonglong(1) << 40, 2.5, QStringLiteral("plain"), QStringLiteral("Gr\u00fc\u00dfe \U0001F600"),
                                 QByteArray("\x00\x01\xff", 3), QVariant(), QString(), QStringLiteral("")};
    for (int k = 0; k < int(values.size()); ++k)
        db.exec("INSERT INTO Kinds (K, V) VALUES (?, ?)", {k, values[k]});
    // Puts the type name, the null state, the text and the bytes into one string, since two
    // QVariants can compare equal and still differ in these.
    const auto described = [](const QVariant& v) {
        return std::string(v.metaType().name() ? v.metaType().name() : "none") + (v.isNull() ? " null " : " ") +
               v.toString().toStdString() + " " + v.toByteArray().toHex().toStdString();
    };
    // Starts at -1, a key that no row has, so a result without rows is compared as well: both
    // sides then hold a QVariant without a value.
    for (int k = -1; k < int(values.size()); ++k) {
        QSqlQuery qt(db.handle());
        qt.setForwardOnly(true);
        ASSERT_TRUE(qt.prepare("SELECT V FROM Kinds WHERE K = ?"));
        qt.addBindValue(k);
        ASSERT_TRUE(qt.exec());
        // Without a first row the reference is an empty QVariant, the same as scalar() has to
        // return.
        const QVariant expected = qt.next() ? qt.value(0) : QVariant();
        qt = QSqlQuery();
        EXPECT_EQ(described(db.scalar("SELECT V FROM Kinds WHERE K = ?", {k})), described(expected)) << "row " << k;
    }
    // A statement that yields no columns answers a null value, and runs.
    EXPECT_FALSE(db.scalar("DELETE FROM Kinds WHERE K = ?", {0}).isValid());
    // The DELETE before it returned no value and still ran: 7 of the 8 rows are left.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Kinds").toInt(), int(values.size()) - 1);
    // A query the engine refuses as it runs is reported in Qt's words, and
    // runs again once its value is right.
    const QString overflow = QStringLiteral("SELECT abs(?) FROM Kinds LIMIT 1");
    // The lowest 64-bit integer has no positive counterpart, so abs() fails while the statement
    // runs, after it has been prepared without complaint.
    const QVariant lowest = std::numeric_limits<qlonglong>::min();
    QSqlQuery qt(db.handle());
    ASSERT_TRUE(qt.prepare(overflow));
    qt.addBindValue(lowest);
    ASSERT_FALSE(qt.exec());
    const QString qtText = qt.lastError().text().trimmed();
    qt = QSqlQuery();
    try {
        db.scalar(overflow, {lowest});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), qtText + QStringLiteral(" [") + overflow + QStringLiteral("]"));
    }
    // The same kept text after its failure: it has to be reset, and with -3 it gives 3.
    EXPECT_EQ(db.scalar(overflow, {-3}).toInt(), 3);
    EXPECT_THROW(db.scalar("SELECT V FROM Missing WHERE K = ?", {1}), DbError);
    EXPECT_EQ(db.scalar("SELECT V FROM Kinds WHERE K = ?", {2}).toString(), QStringLiteral("plain"));
}

// Updates the table being walked, inserts into another and rolls back a transaction, all while the
// SELECT still has rows to give.
TEST_F(DatabaseTest, WritesInsideAWalkOfRowsLeaveTheWalkWhole)
{
    db.exec("CREATE TABLE Seen (ID INTEGER PRIMARY KEY, Name TEXT)");
    for (int i = 1; i <= 4; ++i)
        db.exec("INSERT INTO T (ID, Name, Flag) VALUES (?, ?, 0)", {i, QStringLiteral("r%1").arg(i)});
    QStringList seen;
    db.forEach("SELECT ID, Name FROM T ORDER BY ID", {}, [&](const QSqlQuery& row) {
        const int id = row.value(0).toInt();
        seen << row.value(1).toString();
        // Runs on the row the walk stands on. Flag is not part of the query's ordering, so the
        // walk still meets each row once.
        EXPECT_EQ(db.execCount("UPDATE T SET Flag = ? WHERE ID = ?", {id * 10, id}), 1);
        db.exec("INSERT INTO Seen (ID, Name) VALUES (?, ?)", {id, row.value(1)});
        {
            Transaction inner(db);
            // The count of 1 shows that the row was there to be deleted; its presence in Seen at
            // the end shows that leaving the block brought it back.
            EXPECT_EQ(db.execCount("DELETE FROM Seen WHERE ID = ?", {id}), 1);
        } // undone
    });
    EXPECT_EQ(seen.join(','), QStringLiteral("r1,r2,r3,r4"));
    EXPECT_EQ(test::ColumnText(db, "SELECT Flag FROM T ORDER BY ID"), QStringLiteral("10,20,30,40"));
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM Seen ORDER BY ID"), QStringLiteral("r1,r2,r3,r4"));
}

/// Open descriptors of this process on a file; -1 where that cannot be seen.
int OpenDescriptors(const QString& file)
{
    // Linux lists the open files of a process here, one symbolic link per descriptor. Where the
    // folder does not exist the answer is -1, which callers have to tell from 0, no open
    // descriptor.
    QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        return -1;
    // The links name the resolved path, so a temporary folder reached through a link would not
    // match the path as given.
    const QString target = QFileInfo(file).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget() == target ? 1 : 0;
    return n;
}

// SQLite keeps a file open as long as prepared statements on it exist, so the kept ones have to be
// released before the connection closes.
TEST_F(DatabaseTest, ClosingWithKeptStatementsLetsGoOfTheFile)
{
    const QString path = dir.filePath("t.db");
    for (int i = 0; i < 5; ++i) {
        db.exec("INSERT INTO T (Name) VALUES (?)", {QStringLiteral("n%1").arg(i)});
        db.counted("UPDATE T SET Flag = ? WHERE Name = ?", {i, QStringLiteral("n%1").arg(i)});
    }
    // Makes sure there is something to release: the INSERT and the UPDATE, each run five times
    // from one statement.
    ASSERT_GE(db.cachedStatements(), 2);
    const int open = OpenDescriptors(path);
    // The rest depends on counting descriptors, so the test is skipped where that cannot be done.
    // TearDown still closes the connection.
    if (open < 0)
        GTEST_SKIP() << "open files cannot be seen here";
    // Shows that the count really sees the file while it is open; without this, the 0 after
    // closing would prove little.
    EXPECT_GE(open, 1);
    Db::close(db.connection());
    EXPECT_EQ(OpenDescriptors(path), 0);
    EXPECT_TRUE(QFile::remove(path));
    // A new file under the same connection name starts afresh.
    ASSERT_TRUE(Db::open(db.connection(), path, true));
    EXPECT_EQ(db.cachedStatements(), 0);
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Flag INTEGER)");
    EXPECT_EQ(db.execCount("INSERT INTO T (Name) VALUES (?)", {QStringLiteral("again")}), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM T").toInt(), 1);
    // Opening another file over it lets go of this one as well.
    ASSERT_TRUE(Db::open(db.connection(), dir.filePath("other.db"), true));
    // Changing files under one name goes through the same release as a close, and other.db must
    // not keep t.db open.
    EXPECT_EQ(OpenDescriptors(path), 0);
}

// The name was not opened before, so there is no connection to run on; the layer reports it as a
// DbError like other failures.
TEST_F(DatabaseTest, ClosedDatabaseFailsInsteadOfCrashing)
{
    Db closed(QStringLiteral("never-opened"));
    EXPECT_FALSE(closed.isOpen());
    EXPECT_THROW(closed.exec("SELECT 1"), DbError);
}

// Opens one file with the engine's handle in use and another without it. In the second case
// engine() is null and the layer works through Qt, with the same counts, values and error number.
TEST(DatabaseOpen, QtsDriverAloneServesWhereItRunsAnotherSqlite)
{
    // Here Qt's driver runs the program's own SQLite: its handle is taken.
    QTemporaryDir dir;
    Db db(QStringLiteral("driver-engine"));
    ASSERT_TRUE(Db::open(db.connection(), dir.filePath("same.db"), true));
    EXPECT_TRUE(Db::DriverRunsTheLinkedEngine(db.handle()));
    EXPECT_NE(db.engine(), nullptr);
    Db::close(db.connection());

    // A driver with a SQLite of its own: no handle of its goes to the
    // program's SQLite, and every statement runs through Qt, as before.
    Db::TakeTheDriversEngineAsAnotherForTests(true);
    struct Restore {
        // A destructor, so the setting is also put back when an ASSERT leaves the test early; it
        // belongs to the class and would otherwise reach later tests.
        ~Restore() { Db::TakeTheDriversEngineAsAnotherForTests(false); }
    } restore;
    ASSERT_TRUE(Db::open(db.connection(), dir.filePath("another.db"), true));
    EXPECT_FALSE(Db::DriverRunsTheLinkedEngine(db.handle()));
    EXPECT_EQ(db.engine(), nullptr);
    db.exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(db.execCount("INSERT INTO T (ID, Name) VALUES (?, ?)", {i, QStringLiteral("r%1").arg(i)}), 1);
    // Two rows, r2 and r3, have an ID of at least 2; the count has to be right without the
    // engine's own interface too.
    EXPECT_EQ(db.execCount("UPDATE T SET Name = ? WHERE ID >= ?", {QStringLiteral("it's"), 2}), 2);
    EXPECT_EQ(test::ColumnText(db, "SELECT Name FROM T ORDER BY ID"), QStringLiteral("r1,it's,it's"));
    try {
        db.exec("INSERT INTO T (ID, Name) VALUES (?, ?)", {1, QStringLiteral("again")});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        // The same number that a repeated key gives when the layer works on the engine directly.
        EXPECT_EQ(e.number(), 1555);
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("UNIQUE constraint failed: T.ID"))) << e.text().toStdString();
    }
    Db::close(db.connection());
}

TEST(DatabaseOpen, FileThatIsNotADatabaseIsRefused)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("junk"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString why;
    // The last argument receives the reason for a failed open; nothing is thrown, unlike with a
    // failed statement.
    EXPECT_FALSE(Db::open("junk", dir.filePath("junk"), false, &why));
    EXPECT_FALSE(why.isEmpty());
    // Qt's words and the engine's, as a statement run on the file gives them.
    EXPECT_TRUE(why.contains(QStringLiteral("Unable to execute statement"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("file is not a database"))) << why.toStdString();
}

TEST(ShippedDatabases, CarryTheirVersions)
{
    // The guard and then the scratch databases are set up first, because ConfigDb() and SysDb()
    // are read from them below.
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    // Both databases keep their version in a table DBVERSION. Shipping a database with a new
    // version means changing the number here as well.
    EXPECT_EQ(ConfigDb().scalar("SELECT DBVersion FROM DBVERSION").toInt(), 13);
    EXPECT_EQ(SysDb().scalar("SELECT DBVersion FROM DBVERSION").toInt(), 3);
}

} // namespace

// check() prepares a text without running it. A statement it accepts is kept for the runs that
// follow, and one it refuses is reported in the words of Qt's driver.
TEST_F(DatabaseTest, ACheckedStatementIsKeptForItsRunsAndARefusalIsQtsOwn)
{
    const int before = db.cachedStatements();
    const QString insert = QStringLiteral("INSERT INTO T (Name, Flag) VALUES (?, ?)");
    QSqlError error;
    EXPECT_TRUE(db.check(insert, &error));
    // On success the error passed in stays without content, so it can be used as a second sign of
    // the outcome.
    EXPECT_FALSE(error.isValid());
    EXPECT_EQ(db.cachedStatements(), before + 1);
    db.exec(insert, {QStringLiteral("a"), 1});
    db.run(insert, {QStringLiteral("b"), 2});
    // One kept statement serves check(), exec() and run(); the two runs with different values add
    // none.
    EXPECT_EQ(db.cachedStatements(), before + 1);
    EXPECT_EQ(test::ColumnText(db, "SELECT Name || Flag FROM T ORDER BY ID"), QStringLiteral("a1,b2"));
    // A query prepares too, as Qt's driver prepares it.
    EXPECT_TRUE(db.check(QStringLiteral("SELECT Name FROM T WHERE ID = ?")));
    // Refusals as Qt's driver words them when it prepares the text.
    for (const QString& sql : {QStringLiteral("INSERT INTO Missing (A) VALUES (?)"),
                              QStringLiteral("INSERT INTO T (Nothing) VALUES (?)"), QStringLiteral("SELECT 1; SELECT 2")}) {
        // Prepares the same text through Qt and takes its error as the reference for both text and
        // code.
        QSqlQuery qt(db.handle());
        EXPECT_FALSE(qt.prepare(sql));
        QSqlError refused;
        EXPECT_FALSE(db.check(sql, &refused)) << sql.toStdString();
        EXPECT_EQ(refused.text(), qt.lastError().text()) << sql.toStdString();
        EXPECT_EQ(refused.nativeErrorCode(), qt.lastError().nativeErrorCode()) << sql.toStdString();
        // The error argument may be left out, and the answer is the same.
        EXPECT_FALSE(db.check(sql));
    }
}

// prepareAhead() fills the store of kept statements before they are needed, and
// keptStatementsRun() names those run since it was last called. Its answer can serve as the list
// for a later prepareAhead().
TEST_F(DatabaseTest, StatementsPreparedAheadAreTheOnesRunAndTheRunsSinceTheLastAskingAreTold)
{
    const QString insert = QStringLiteral("INSERT INTO T (Name, Flag) VALUES (?, ?)");
    const QString update = QStringLiteral("UPDATE T SET Flag = ? WHERE Name = ?");
    const QString unused = QStringLiteral("DELETE FROM T WHERE Flag = ?");
    // Asking clears the record, so what follows counts from here.
    db.keptStatementsRun(); // whatever the set-up ran
    const int before = db.cachedStatements();
    // Prepared ahead: each new text once, a refused one passed over unsaid.
    db.prepareAhead({insert, update, unused, insert, QStringLiteral("INSERT INTO Missing (A) VALUES (?)"),
                     QStringLiteral("SELECT Name FROM T")});
    // Six texts add three: the second INSERT is already there, the one on Missing is refused, and
    // the SELECT is not counted among the kept statements.
    EXPECT_EQ(db.cachedStatements(), before + 3);
    EXPECT_TRUE(db.keptStatementsRun().empty()) << "nothing ran yet";
    // Their runs take the statements prepared, with their own values.
    db.run(insert, {QStringLiteral("a"), 1});
    db.exec(insert, {QStringLiteral("b"), 2});
    EXPECT_EQ(db.execCount(update, {5, QStringLiteral("b")}), 1);
    EXPECT_EQ(db.cachedStatements(), before + 3);
    EXPECT_EQ(test::ColumnText(db, "SELECT Name || Flag FROM T ORDER BY ID"), QStringLiteral("a1,b5"));
    // Told are those run since the last asking, and no query.
    std::vector<QString> ran = db.keptStatementsRun();
    // Sorted because the order of the answer is not what is tested; after sorting, INSERT comes
    // before UPDATE.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<QString>{insert, update}));
    // A second asking with no run in between gives nothing, since the first one emptied the
    // record.
    EXPECT_TRUE(db.keptStatementsRun().empty());
    // Matches no row, as neither Flag is 9, and is still reported: what counts is the run, not the
    // rows changed.
    db.run(unused, {9});
    EXPECT_EQ(db.keptStatementsRun(), std::vector<QString>{unused});
}
