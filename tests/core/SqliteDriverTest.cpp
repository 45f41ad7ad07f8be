// The program's SQLite driver, through QtSql's own classes: what it stores
// for each kind of bound value, what it reads back, how it fails, and how
// its rows are walked. The stored files depend on each of these.
#include "core/SqliteDriver.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

// Gives each test its own database file in a temporary folder, with one empty table T. The tests
// reach the driver only through QSqlDatabase and QSqlQuery, as other code using QtSql would.
class SqliteDriverTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString name = QStringLiteral("driver_test");
    QSqlDatabase db;

    void SetUp() override
    {
        // The connection takes ownership of the driver object, so nothing here deletes it.
        db = QSqlDatabase::addDatabase(NewSqliteDriver(), name);
        db.setDatabaseName(dir.filePath("t.db"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE T (K INTEGER PRIMARY KEY, I INTEGER UNIQUE, U, "
                           "C VARCHAR(10) NOT NULL DEFAULT 'x')"));
    }
    void TearDown() override
    {
        db.close();
        // QtSql counts a connection as in use while a QSqlDatabase copy refers to it, so the
        // member has to be emptied before removeDatabase().
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Prepares, binds by position and executes. A failure is recorded with the engine's message,
    // but the query is returned all the same, so callers must still check next() before reading a
    // value.
    QSqlQuery run(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : binds)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q;
    }
};

// One value to bind, the storage class SQLite should give it, and the variant that should come
// back.
struct Stored {
    const char* what;
    QVariant bound;
    const char* storage; // typeof() of the stored value
    // The type of the variant read back. Null values are expected as a QString variant whatever
    // type was bound.
    QMetaType::Type readAs;
    QVariant readBack; // invalid: a null value
};

TEST_F(SqliteDriverTest, EachKindOfBoundValueIsStoredAndReadBackAsQtSqlDoes)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(1, 2, 3, 4));
    // Integers go in as SQLite's signed 64-bit integers: 4000000000 is too large for an int but
    // fits there. 18446744073709551615 does not fit and is kept as text, digit for digit. A float
    // is also kept as text, unlike a double. Dates and times become ISO text with milliseconds.
    const Stored cases[] = {
        {"empty variant", QVariant(), "null", QMetaType::QString, {}},
        {"null int", QVariant(QMetaType::fromType<int>()), "null", QMetaType::QString, {}},
        {"int", 7, "integer", QMetaType::LongLong, qlonglong(7)},
        {"bool", true, "integer", QMetaType::LongLong, qlonglong(1)},
        {"uint", 4000000000u, "integer", QMetaType::LongLong, qlonglong(4000000000)},
        {"long long", qlonglong(-5), "integer", QMetaType::LongLong, qlonglong(-5)},
        {"unsigned long long", qulonglong(18446744073709551615ull), "text", QMetaType::QString,
         QStringLiteral("18446744073709551615")},
        {"double", 1.25, "real", QMetaType::Double, 1.25},
        {"float", 0.5f, "text", QMetaType::QString, QStringLiteral("0.5")},
        {"null string", QString(), "null", QMetaType::QString, {}},
        {"empty string", QStringLiteral(""), "text", QMetaType::QString, QStringLiteral("")},
        {"string", QStringLiteral("h\u00e9llo"), "text", QMetaType::QString, QStringLiteral("h\u00e9llo")},
        {"null bytes", QByteArray(), "null", QMetaType::QString, {}},
        {"empty bytes", QByteArray(""), "blob", QMetaType::QByteArray, QByteArray("")},
        {"bytes", QByteArray("\x00\x01\xff", 3), "blob", QMetaType::QByteArray, QByteArray("\x00\x01\xff", 3)},
        {"date", QDate(2026, 12, 14), "text", QMetaType::QString, QStringLiteral("2026-12-14")},
        {"null date", QDate(), "null", QMetaType::QString, {}},
        {"date-time", when, "text", QMetaType::QString, QStringLiteral("2026-12-14T01:02:03.004")},
        {"invalid date-time", QDateTime(), "null", QMetaType::QString, {}},
        {"time", QTime(4, 5, 6, 7), "text", QMetaType::QString, QStringLiteral("04:05:06.007")},
        {"null identifier", QUuid(), "null", QMetaType::QString, {}},
    };
    // K is an INTEGER PRIMARY KEY and so the table's rowid, which is why lastInsertId() must equal
    // the key bound here.
    int key = 0;
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.what);
        ++key;
        // Bound with addBindValue(), so the variant's own type, and not any SQL literal, decides
        // what is stored.
        QSqlQuery insert = run("INSERT INTO T (K, U) VALUES (?, ?)", {key, c.bound});
        EXPECT_EQ(insert.numRowsAffected(), 1);
        EXPECT_EQ(insert.lastInsertId(), QVariant(qlonglong(key)));
        EXPECT_FALSE(insert.isSelect());

        QSqlQuery q = run("SELECT U, typeof(U) FROM T WHERE K = ?", {key});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), QLatin1String(c.storage));
        const QVariant v = q.value(0);
        // Checked apart from the value, since comparing variants may convert between types and so
        // hide a wrong one.
        EXPECT_EQ(v.typeId(), int(c.readAs));
        // An invalid readBack stands for null, and the variant and the query must agree on that.
        EXPECT_EQ(v.isNull(), !c.readBack.isValid());
        EXPECT_EQ(q.isNull(0), !c.readBack.isValid());
        if (c.readBack.isValid()) {
            EXPECT_EQ(v, c.readBack);
        }
        // The key picks a single row; stepping past it also brings the SELECT to its end before
        // the next insert.
        EXPECT_FALSE(q.next());
    }
}

TEST_F(SqliteDriverTest, AQuerysRecordNamesItsColumnsWithTheirTypesAndTables)
{
    // In SQL the alias "a""b" is the name a"b with one quote in it. The condition K < 0 leaves no
    // rows, so the record must come from the statement alone.
    QSqlQuery q = run("SELECT K, I AS \"a\"\"b\", 1 + 1, NULL, 2.5, 'txt' FROM T WHERE K < ?", {0});
    EXPECT_TRUE(q.isSelect());
    // SQLite does not know the number of rows ahead, and QtSql reports that as -1.
    EXPECT_EQ(q.size(), -1);
    EXPECT_FALSE(q.next()) << "no rows";
    const QSqlRecord empty = q.record();
    ASSERT_EQ(empty.count(), 6);
    EXPECT_EQ(empty.fieldName(0), "K");
    EXPECT_EQ(empty.field(0).tableName(), "T");
    // The column's type follows its declaration, INTEGER, although the values themselves are read
    // as 64-bit.
    EXPECT_EQ(empty.field(0).metaType().id(), QMetaType::Int);
    EXPECT_EQ(empty.fieldName(1), "ab") << "quotes are taken out of names";
    EXPECT_EQ(empty.indexOf("ab"), 1);

    run("INSERT INTO T (K, I) VALUES (1, 7)");
    // Apart from K these columns are expressions without a declared type, so their types can only
    // come from the row that was fetched.
    QSqlQuery row = run("SELECT K, 1 + 1, NULL, 2.5, 'txt', x'00' FROM T");
    ASSERT_TRUE(row.next());
    const QSqlRecord r = row.record();
    EXPECT_EQ(r.field(1).metaType().id(), QMetaType::Int) << "an expression is typed by its first value";
    // A NULL in the first row gives nothing to take a type from.
    EXPECT_FALSE(r.field(2).metaType().isValid());
    EXPECT_EQ(r.field(3).metaType().id(), QMetaType::Double);
    EXPECT_EQ(r.field(4).metaType().id(), QMetaType::QString);
    EXPECT_EQ(r.field(5).metaType().id(), QMetaType::QByteArray);
    // The field is typed Int while its value is a qlonglong; code that reads a record must not
    // take the two to be the same.
    EXPECT_EQ(r.value(1), QVariant(qlonglong(2)));
    EXPECT_TRUE(r.field(1).tableName().isEmpty());
}

// A statement that must fail, either as it is prepared or as it is executed, and each part of the
// error it should leave.
struct Failure {
    const char* sql;
    QVariantList binds;
    QSqlError::ErrorType type;
    // SQLite's extended result code as text. For constraints it is the base code 19 plus 256 times
    // a detail: 19 + 8 * 256 = 2067 for UNIQUE, 19 + 6 * 256 = 1555 for a primary key, 19 + 5 *
    // 256 = 1299 for NOT NULL.
    const char* code;
    const char* description;
    const char* engineText; // part of the engine's message
};

TEST_F(SqliteDriverTest, FailuresCarryTheEnginesCodeAndMessage)
{
    // The row that the UNIQUE and primary key cases below run into.
    run("INSERT INTO T (K, I) VALUES (1, 7)");
    // A constraint is found only when the statement is stepped, so these cases are reported as a
    // failed fetch of type ConnectionError. Faults in the SQL text, and a wrong number of bound
    // values, are StatementErrors.
    const Failure cases[] = {
        {"SELEC 1", {}, QSqlError::StatementError, "1", "Unable to execute statement", "syntax error"},
        {"SELECT * FROM Nope", {}, QSqlError::StatementError, "1", "Unable to execute statement", "no such table"},
        {"SELECT 1; SELECT 2", {}, QSqlError::StatementError, "21", "Unable to execute multiple statements at a time",
         ""},
        {"INSERT INTO T (K, I) VALUES (2, ?)", {7}, QSqlError::ConnectionError, "2067", "Unable to fetch row",
         "UNIQUE constraint failed: T.I"},
        {"INSERT INTO T (K) VALUES (?)", {1}, QSqlError::ConnectionError, "1555", "Unable to fetch row",
         "UNIQUE constraint failed: T.K"},
        {"INSERT INTO T (K, C) VALUES (3, ?)", {QVariant()}, QSqlError::ConnectionError, "1299", "Unable to fetch row",
         "NOT NULL constraint failed"},
        {"SELECT ?, ?", {1}, QSqlError::StatementError, "", "Parameter count mismatch", ""},
        {"SELECT ?", {1, 2}, QSqlError::StatementError, "", "Parameter count mismatch", ""},
    };
    for (const Failure& f : cases) {
        SCOPED_TRACE(f.sql);
        QSqlQuery q(db);
        // Bad SQL may fail already here and a bad value only in exec(). Both leave their error in
        // lastError(), so the checks below serve either way.
        if (q.prepare(f.sql)) {
            for (const QVariant& v : f.binds)
                q.addBindValue(v);
            EXPECT_FALSE(q.exec());
        }
        const QSqlError e = q.lastError();
        EXPECT_EQ(e.type(), f.type);
        EXPECT_EQ(e.nativeErrorCode(), QLatin1String(f.code));
        EXPECT_EQ(e.driverText(), QLatin1String(f.description));
        EXPECT_TRUE(e.databaseText().contains(QLatin1String(f.engineText))) << e.databaseText().toStdString();
        // A failed query must not look as if it had results to read.
        EXPECT_FALSE(q.isActive());
    }
    QSqlQuery trailing(db);
    EXPECT_TRUE(trailing.exec("SELECT 1;  ")) << "blanks after the one statement are no second statement";

    // A statement that failed runs again with other values.
    QSqlQuery again(db);
    // Prepared once and executed twice, so a failed step must leave the statement fit to be bound
    // and run again.
    ASSERT_TRUE(again.prepare("INSERT INTO T (K, I) VALUES (?, ?)"));
    again.addBindValue(5);
    again.addBindValue(7);
    EXPECT_FALSE(again.exec());
    // After exec() the positions start again at the first, so both values are bound anew and not
    // added as a third and fourth.
    again.addBindValue(5);
    again.addBindValue(8);
    EXPECT_TRUE(again.exec()) << again.lastError().text().toStdString();
    // The error of the first run must not linger after the second has succeeded.
    EXPECT_FALSE(again.lastError().isValid());
}

TEST_F(SqliteDriverTest, RowsAreWalkedBothWaysUnlessForwardOnly)
{
    // Keys 1 to 5, so that in key order the value of a row is its position plus one.
    for (int k = 1; k <= 5; ++k)
        run("INSERT INTO T (K) VALUES (?)", {k});
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT K FROM T ORDER BY K"));
    // Going straight to the end has to pass all rows, and those passed must stay readable for the
    // steps back below.
    ASSERT_TRUE(q.last());
    EXPECT_EQ(q.at(), 4);
    EXPECT_EQ(q.value(0).toInt(), 5);
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Positions count from 0, so position 3 is the row with key 4, and previous() then gives key
    // 3.
    ASSERT_TRUE(q.seek(3));
    EXPECT_EQ(q.value(0).toInt(), 4);
    ASSERT_TRUE(q.previous());
    EXPECT_EQ(q.value(0).toInt(), 3);
    // There are five rows. A seek beyond them fails and leaves the query after the last row, not
    // where it stood.
    EXPECT_FALSE(q.seek(9));
    EXPECT_EQ(q.at(), int(QSql::AfterLastRow));

    QSqlQuery f(db);
    // Has to be set before exec(), as QtSql asks; the results then need not be kept for going
    // back.
    f.setForwardOnly(true);
    ASSERT_TRUE(f.exec("SELECT K FROM T ORDER BY K"));
    int seen = 0;
    // Counts the rows and checks their order at once: the first must be 1, the next 2, up to 5.
    while (f.next())
        EXPECT_EQ(f.value(0).toInt(), ++seen);
    EXPECT_EQ(seen, 5);
    EXPECT_FALSE(f.isValid());

    QSqlQuery none(db);
    ASSERT_TRUE(none.exec("SELECT K FROM T WHERE K < 0"));
    // Without rows there is neither a last nor a first, whichever is asked for first.
    EXPECT_FALSE(none.last());
    EXPECT_FALSE(none.first());

    // A query let go of (finish) releases its statement; the table can change.
    QSqlQuery held(db);
    ASSERT_TRUE(held.exec("SELECT K FROM T"));
    // One of five rows is read, so the statement is still under way when finish() is called.
    ASSERT_TRUE(held.next());
    held.finish();
    EXPECT_FALSE(held.isActive());
    QSqlQuery update(db);
    ASSERT_TRUE(update.exec("UPDATE T SET U = 'z' WHERE K < 3"));
    // K < 3 meets the rows with keys 1 and 2.
    EXPECT_EQ(update.numRowsAffected(), 2);
}

TEST_F(SqliteDriverTest, TransactionsAndAClosedConnectionsQueries)
{
    run("INSERT INTO T (K) VALUES (1)");
    ASSERT_TRUE(db.transaction());
    // Undone by the rollback; the count of 1 at the end of the test shows that the row came back.
    run("DELETE FROM T");
    ASSERT_TRUE(db.rollback());
    // SQLite refuses a COMMIT outside a transaction, and the driver must pass that on as a
    // TransactionError instead of reporting success.
    EXPECT_FALSE(db.commit()) << "no transaction is open";
    EXPECT_EQ(db.lastError().type(), QSqlError::TransactionError);

    QSqlQuery live(db);
    ASSERT_TRUE(live.exec("SELECT K FROM T"));
    // The query is left standing on a row, so that the connection is closed while a statement is
    // in use.
    ASSERT_TRUE(live.next());
    db.close();
    EXPECT_FALSE(db.isOpen());
    // The query object outlives the connection and has to answer false, not touch a statement that
    // is gone.
    EXPECT_FALSE(live.next()) << "the statement went with its connection";

    // The same file is opened again through the same driver object, which must be usable after a
    // close.
    ASSERT_TRUE(db.open());
    QSqlQuery count(db);
    ASSERT_TRUE(count.exec("SELECT count(*) FROM T"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

// Goes without the fixture, whose SetUp() needs a database that opens. One connection is pointed
// in turn at a missing folder, a file that is no database, and a database opened for reading only.
TEST(SqliteDriverOpen, FilesThatCannotServeAreRefusedWithTheEnginesCode)
{
    QTemporaryDir dir;
    {
        // In a block of its own, so that the file is flushed and closed before SQLite reads it.
        QFile junk(dir.filePath("junk"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    {
        // The handle and its queries live in this block, so that none is left when the connection
        // is removed after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(NewSqliteDriver(), "open_missing");
        db.setDatabaseName(dir.filePath("no/such/folder/x.db"));
        EXPECT_FALSE(db.open());
        // SQLite's code for a file it cannot open. It makes a missing file but not the folders
        // above it.
        EXPECT_EQ(db.lastError().nativeErrorCode(), "14");
        EXPECT_EQ(db.lastError().type(), QSqlError::ConnectionError);
        EXPECT_EQ(db.lastError().driverText(), "Error opening database");

        db.setDatabaseName(dir.filePath("junk"));
        // SQLite looks at the contents only when a statement needs them, so opening succeeds and
        // the first query fails with 26, its code for a file that is not a database.
        ASSERT_TRUE(db.open()) << "a file is read when first used";
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec("SELECT count(*) FROM sqlite_master"));
        EXPECT_EQ(q.lastError().nativeErrorCode(), "26");

        db.close();
        db.setDatabaseName(dir.filePath("ro.db"));
        // Opened for writing first, because opening for reading only does not create a file and
        // the table has to be there.
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE R (N INTEGER)"));
        db.close();
        // Connect options count from the next open(), hence the close before this.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        ASSERT_TRUE(db.open());
        QSqlQuery w(db);
        EXPECT_FALSE(w.exec("INSERT INTO R VALUES (1)"));
        // SQLite's code for writing to a database that is read-only.
        EXPECT_EQ(w.lastError().nativeErrorCode(), "8");
        db.close();
    }
    QSqlDatabase::removeDatabase("open_missing");
}

} // namespace
