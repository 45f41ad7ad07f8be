/*
 * Runs QtSql queries directly on the SQLite C API. Each result object owns one compiled statement:
 * prepare compiles it, exec binds the values and takes the first step at once, and fetch steps
 * further only when a row not yet held is asked for. The driver keeps a set of its live results,
 * so that closing can free their statements before the connection handle goes, while a result
 * destroyed earlier takes itself out of the set. Engine failures become QSqlError objects that
 * carry the engine's message and code.
 */
#include "core/SqliteDriver.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUuid>
#include <sqlite3.h>
#include <vector>

namespace qmb
{

namespace
{

class SqliteResult;

QString utf16(const void* text)
{
    return text ? QString(static_cast<const QChar*>(text)) : QString();
}

/// An engine error: the engine's message, what was being done, and the code
/// the engine answered.
QSqlError engineError(sqlite3* db, const QString& what, QSqlError::ErrorType type, int code)
{
    // The handle can be null, as when a failed open could not allocate one; the message is then
    // left empty.
    return QSqlError(what, db ? utf16(sqlite3_errmsg16(db)) : QString(), type, QString::number(code));
}

/// The field type a declared column type stands for.
QMetaType declaredType(const QString& declared)
{
    // The whole declared name must match, apart from case and the "numeric" test, so "INTEGER"
    // gives Int but "bigint" falls through to QString. This only describes the field: value() goes
    // by how each value is stored.
    const QString name = declared.toLower();
    if (name == QLatin1String("integer") || name == QLatin1String("int"))
        return QMetaType(QMetaType::Int);
    // Only the beginning is compared for "numeric", so that a declaration with a precision, such
    // as NUMERIC(10,2), is Double too.
    if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real") ||
        name.startsWith(QLatin1String("numeric")))
        return QMetaType(QMetaType::Double);
    if (name == QLatin1String("blob"))
        return QMetaType(QMetaType::QByteArray);
    if (name == QLatin1String("boolean") || name == QLatin1String("bool"))
        return QMetaType(QMetaType::Bool);
    return QMetaType(QMetaType::QString);
}

/// The field type of an undeclared column (an expression), from its value.
QMetaType storedType(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return QMetaType(QMetaType::Int);
    case SQLITE_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQLITE_BLOB:
        return QMetaType(QMetaType::QByteArray);
    case SQLITE_TEXT:
        return QMetaType(QMetaType::QString);
    // Reached for SQLITE_NULL and for the -1 that readColumns() passes when there is no row: the
    // type stays unknown.
    default:
        return QMetaType();
    }
}

/// A bound value that stands for NULL: an empty variant, and the null or
/// invalid string, byte array, date, time, date-time and identifier.
bool boundNull(const QVariant& v)
{
    // In Qt 6 a variant holding a null QString is not itself null, so this test alone would let it
    // through; the switch looks inside the value.
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(v.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt* stmt, int column, const QString& text)
{
    // The length is in bytes, so 5 characters pass 10. SQLITE_TRANSIENT makes SQLite take its own
    // copy, needed because callers pass temporary strings that are gone before the statement is
    // stepped.
    return sqlite3_bind_text16(stmt, column, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// Parameters count from 1 here, as SQLite numbers them. Nulls are sorted out first, so the cases
// below can read the value without testing for one.
int bind(sqlite3_stmt* stmt, int column, const QVariant& v)
{
    if (boundNull(v))
        return sqlite3_bind_null(stmt, column);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(v.constData());
        // An empty but non-null array gets this far and is stored as a blob of length 0, not as
        // NULL.
        return sqlite3_bind_blob(stmt, column, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, column, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, column, v.toDouble());
    // Unsigned 32-bit values go through the 64-bit call because those above 2147483647 do not fit
    // an int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, column, v.toLongLong());
    case QMetaType::QDateTime:
        return bindText(stmt, column, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(stmt, column, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
        return bindText(stmt, column, *static_cast<const QString*>(v.constData()));
    default:
        // Anything else as its text (unsigned 64-bit numbers, floats, dates).
        return bindText(stmt, column, v.toString());
    }
}

// One connection. db_ is set only while open: a failed open() and close() both put it back to
// null.
class SqliteDriver final : public QSqlDriver
{
  public:
    // The qualified name states that this class's own close() runs, as virtual calls in a
    // destructor do not reach further down.
    ~SqliteDriver() override { SqliteDriver::close(); }

    bool hasFeature(DriverFeature f) const override
    {
        switch (f) {
        case Transactions:
        case BLOB:
        case Unicode:
        case LastInsertId:
        case PreparedQueries:
        case PositionalPlaceholders:
        case SimpleLocking:
        case FinishQuery:
        case LowPrecisionNumbers:
            return true;
        default:
            // Named placeholders are turned into positional ones by QtSql.
            return false;
        }
    }

    bool open(const QString& path, const QString&, const QString&, const QString&, int,
              const QString& options) override
    {
        if (isOpen())
            close();
        bool readOnly = false;
        // Options are split at semicolons and trimmed; one that is not the read-only word has no
        // effect.
        for (const QString& option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            readOnly = readOnly || option.trimmed() == QLatin1String("QSQLITE_OPEN_READONLY");
        // Read-only leaves out the create flag, so opening a missing file fails instead of making
        // an empty one. NOMUTEX drops SQLite's own locking of the connection, so two threads must
        // not use it at the same time.
        const int mode = (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) |
                         SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
        const int res = sqlite3_open_v2(path.toUtf8().constData(), &db_, mode, nullptr);
        if (res != SQLITE_OK) {
            setLastError(engineError(db_, QStringLiteral("Error opening database"), QSqlError::ConnectionError, res));
            setOpenError(true);
            // SQLite usually hands out a handle even when opening fails. It has to be closed, but
            // only after the error text was read from it above.
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        // A file another connection writes to is waited for, up to 5 seconds.
        sqlite3_busy_timeout(db_, 5000);
        // Errors then tell the exact cause: a broken UNIQUE rule is reported as 2067 rather than
        // the general 19.
        sqlite3_extended_result_codes(db_, 1);
        setOpen(true);
        setOpenError(false);
        return true;
    }

    // Defined below SqliteResult, whose members it calls.
    void close() override;

    QSqlResult* createResult() const override;

    bool beginTransaction() override { return control("BEGIN", QStringLiteral("Unable to begin transaction")); }
    bool commitTransaction() override { return control("COMMIT", QStringLiteral("Unable to commit transaction")); }
    bool rollbackTransaction() override
    {
        return control("ROLLBACK", QStringLiteral("Unable to rollback transaction"));
    }

    sqlite3* db() const { return db_; }
    /// The results made on this connection: their statements go before it closes.
    mutable QSet<SqliteResult*> results;

  private:
    // Runs a transaction command through a result of its own, which the local query owns and
    // deletes. On a connection that is not open it answers false and leaves the last error as it
    // was.
    bool control(const char* sql, const QString& what)
    {
        if (!isOpen() || isOpenError())
            return false;
        QSqlQuery q(createResult());
        if (!q.exec(QLatin1String(sql))) {
            setLastError(QSqlError(what, q.lastError().databaseText(), QSqlError::TransactionError));
            return false;
        }
        return true;
    }

    sqlite3* db_ = nullptr;
};

/// One statement and its rows. A forward-only result keeps its current row;
/// any other keeps every row fetched so far, to go back to.
class SqliteResult final : public QSqlResult
{
  public:
    explicit SqliteResult(const SqliteDriver* driver) : QSqlResult(driver), driver_(driver)
    {
        // The driver is held as const, which is why its set of results is mutable.
        driver_->results.insert(this);
    }
    ~SqliteResult() override
    {
        // Null once the driver has closed; the driver may be gone by then and its set must not be
        // touched.
        if (driver_)
            driver_->results.remove(this);
        finalize();
    }

    /// The statement goes (the connection closes); the result stays, empty.
    void finalize()
    {
        // Finalizing a null statement does nothing, so this may be called repeatedly. The null
        // left behind is what tells exec() and step() that there is nothing to run.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    void forgetDriver() { driver_ = nullptr; }

  protected:
    QVariant data(int i) override
    {
        const QVariantList* row = current();
        return row && i >= 0 && i < row->size() ? row->at(i) : QVariant();
    }

    bool isNull(int i) override
    {
        const QVariantList* row = current();
        return !row || i < 0 || i >= row->size() || row->at(i).isNull();
    }

    // Compiles and runs in one go; if compiling fails, nothing is run.
    bool reset(const QString& query) override { return prepare(query) && exec(); }

    bool prepare(const QString& query) override
    {
        if (!driver_ || !driver_->isOpen() || driver_->isOpenError())
            return false;
        // The old statement is freed first, since preparing overwrites stmt_ and would leak it.
        finalize();
        clearRows();
        setSelect(false);
        const void* tail = nullptr;
        // The length is in bytes and includes the closing zero, so "COMMIT" passes 14. On return
        // tail points just behind the first statement, at worst at that zero, and can be read as a
        // string.
        const int res = sqlite3_prepare16_v2(db(), query.utf16(), int((query.size() + 1) * sizeof(QChar)), &stmt_,
                                             &tail);
        if (res != SQLITE_OK) {
            setLastError(
                engineError(db(), QStringLiteral("Unable to execute statement"), QSqlError::StatementError, res));
            finalize();
            return false;
        }
        // Only blanks may follow the first statement: "SELECT 1; " passes, while "SELECT 1; SELECT
        // 2" is refused before either part has run.
        if (tail && !utf16(tail).trimmed().isEmpty()) {
            setLastError(engineError(db(), QStringLiteral("Unable to execute multiple statements at a time"),
                                     QSqlError::StatementError, SQLITE_MISUSE));
            finalize();
            return false;
        }
        return true;
    }

    bool exec() override
    {
        const QVariantList values = boundValues();
        clearRows();
        setLastError(QSqlError());
        setAt(QSql::BeforeFirstRow);
        // The statement is null after close(), and also after a blank text, which SQLite compiles
        // to nothing without an error. With no values bound, step() then reports "No query".
        if (stmt_) {
            // SQLite refuses to bind to a statement that is still in the middle of its rows, so it
            // is reset first. A failed step was already reset in step() and does not show up again
            // here.
            const int reset = sqlite3_reset(stmt_);
            if (reset != SQLITE_OK) {
                setLastError(
                    engineError(db(), QStringLiteral("Unable to reset statement"), QSqlError::StatementError, reset));
                finalize();
                return false;
            }
        }
        const int params = stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
        // Too few and too many values are both refused. The statement stays compiled, so the
        // caller can bind anew and run it again, unlike after a failed bind below.
        if (params != values.size()) {
            setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        for (int i = 0; i < params; ++i) {
            const int res = bind(stmt_, i + 1, values.at(i));
            if (res != SQLITE_OK) {
                setLastError(
                    engineError(db(), QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, res));
                finalize();
                return false;
            }
        }
        // The statement runs now; a query's first row is kept for its first fetch.
        step();
        // The error decides, not the result of step(), which is also false for a statement that
        // ended well without a row.
        if (lastError().isValid()) {
            setSelect(false);
            setActive(false);
            return false;
        }
        // Columns are read even when no row came, so a SELECT that finds nothing still counts as a
        // query, while an INSERT without columns does not.
        setSelect(!columns_.isEmpty());
        setActive(true);
        return true;
    }

    // Rows first_ to first_ + rows_.size() - 1 are held; the loop steps until row i is among them.
    // After exec() row 0 is already there, so fetch(0) takes no step. A forward-only result
    // refuses rows it has dropped and keeps its position.
    bool fetch(int i) override
    {
        if (i < 0 || (isForwardOnly() && i < first_))
            return false;
        while (i >= first_ + int(rows_.size())) {
            if (done_ || !step())
                return miss();
        }
        setAt(i);
        return true;
    }

    bool fetchFirst() override { return fetch(0); }

    bool fetchLast() override
    {
        // Steps to the end. Of three rows a forward-only result then holds just the last (first_
        // 2, size 1) and any other all of them (first_ 0, size 3); the sum below gives row 2 both
        // ways.
        while (!done_ && step()) {
        }
        if (lastError().isValid() || rows_.empty())
            return miss();
        setAt(first_ + int(rows_.size()) - 1);
        return true;
    }

    // The number of rows is not known before the last one was stepped to; -1 tells QtSql so.
    int size() override { return -1; }

    // SQLite counts per connection, not per statement, so this and lastInsertId() are to be read
    // before another query on the connection changes them.
    int numRowsAffected() override { return db() ? sqlite3_changes(db()) : -1; }

    QVariant lastInsertId() const override
    {
        // SQLite answers 0 when the connection has not inserted a row yet; that becomes an invalid
        // variant.
        if (db())
            if (const qint64 id = sqlite3_last_insert_rowid(db()))
                return id;
        return QVariant();
    }

    QSqlRecord record() const override { return isActive() && isSelect() ? columns_ : QSqlRecord(); }

    void detachFromResultSet() override
    {
        // Ends the statement's read, so that it no longer holds its lock on the file; the compiled
        // statement and its bound values stay for another exec().
        if (stmt_)
            sqlite3_reset(stmt_);
    }

  private:
    sqlite3* db() const { return driver_ ? driver_->db() : nullptr; }

    const QVariantList* current() const
    {
        // The positions before the first and after the last row are negative, so they give null
        // here as well. The pointer holds only until the next step changes rows_.
        const int i = at() - first_;
        return i >= 0 && i < int(rows_.size()) ? &rows_[size_t(i)] : nullptr;
    }

    void clearRows()
    {
        rows_.clear();
        first_ = 0;
        done_ = false;
        // Emptied so that the next step reads the columns again.
        columns_.clear();
    }

    // Always false, so that a failing fetch can move past the rows and return in one statement.
    bool miss()
    {
        setAt(QSql::AfterLastRow);
        return false;
    }

    /// The columns' names and types, from the statement, once.
    void readColumns(bool rowThere)
    {
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            const QString name = utf16(sqlite3_column_name16(stmt_, i)).remove(QLatin1Char('"'));
            // This call exists only in an SQLite library built with column metadata enabled.
            const QString table = utf16(sqlite3_column_table_name16(stmt_, i)).remove(QLatin1Char('"'));
            const QString declared = utf16(sqlite3_column_decltype16(stmt_, i));
            // SQLite knows a value's type only while a row is there. COUNT(*) declares no type, so
            // its stored integer makes the field Int.
            const int storage = rowThere ? sqlite3_column_type(stmt_, i) : -1;
            QSqlField field(name, declared.isEmpty() ? storedType(storage) : declaredType(declared), table);
            field.setSqlType(storage);
            columns_.append(field);
        }
    }

    /// One step of the statement: a row is added, or the end reached (the
    /// statement then lets go of its tables), or the error kept. True for a row.
    bool step()
    {
        if (!stmt_) {
            setLastError(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("No query"),
                                   QSqlError::ConnectionError));
            done_ = true;
            return miss();
        }
        const int res = sqlite3_step(stmt_);
        if (res == SQLITE_ROW || res == SQLITE_DONE) {
            if (columns_.isEmpty())
                readColumns(res == SQLITE_ROW);
        }
        if (res == SQLITE_ROW) {
            const int n = sqlite3_column_count(stmt_);
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(value(i));
            // The previous row is dropped and first_ moves on by one, which keeps the row numbers
            // right while a single row is in memory.
            if (isForwardOnly() && !rows_.empty()) {
                first_ += int(rows_.size());
                rows_.clear();
            }
            rows_.push_back(std::move(row));
            return true;
        }
        // Stops fetch() from stepping again: after the resets below another step would run the
        // statement anew from its first row.
        done_ = true;
        if (res == SQLITE_DONE) {
            sqlite3_reset(stmt_);
            return false;
        }
        int code = res;
        if (res == SQLITE_ERROR)
            code = sqlite3_reset(stmt_); // the specific error
        setLastError(engineError(db(), QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, code));
        // For other codes the reset waits until the message above was read; an SQLITE_ERROR was
        // already reset to get its code.
        if (res != SQLITE_ERROR)
            sqlite3_reset(stmt_);
        return miss();
    }

    QVariant value(int i) const
    {
        // Goes by the stored value, not the declared column type, as SQLite lets one column hold
        // different kinds.
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i));
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(stmt_, i));
        case SQLITE_FLOAT:
            // The precision policy touches only reals: under the two integer policies 3.7 comes
            // back as 3.
            switch (numericalPrecisionPolicy()) {
            case QSql::LowPrecisionInt32:
                return sqlite3_column_int(stmt_, i);
            case QSql::LowPrecisionInt64:
                return qlonglong(sqlite3_column_int64(stmt_, i));
            default:
                return sqlite3_column_double(stmt_, i);
            }
        case SQLITE_NULL:
            // A typed null rather than an invalid variant: isNull() is true and it still reads as
            // an empty string.
            return QVariant(QMetaType::fromType<QString>());
        default:
            // The length comes in bytes, so 10 make 5 characters; passing it keeps text that
            // contains zero characters whole.
            return QString(static_cast<const QChar*>(sqlite3_column_text16(stmt_, i)),
                           sqlite3_column_bytes16(stmt_, i) / int(sizeof(QChar)));
        }
    }

    const SqliteDriver* driver_;
    sqlite3_stmt* stmt_ = nullptr;
    // Filled by the first step after clearRows().
    QSqlRecord columns_;
    /// Rows fetched and kept; rows_[0] is row first_.
    std::vector<QVariantList> rows_;
    int first_ = 0;
    bool done_ = false;
};

void SqliteDriver::close()
{
    if (!db_)
        return;
    // SQLite will not close a connection that still has statements, so they are finalized first.
    // The results live on without a driver, and neither call alters the set being walked.
    for (SqliteResult* r : std::as_const(results)) {
        r->finalize();
        r->forgetDriver();
    }
    results.clear();
    const int res = sqlite3_close(db_);
    if (res != SQLITE_OK)
        setLastError(engineError(db_, QStringLiteral("Error closing database"), QSqlError::ConnectionError, res));
    db_ = nullptr;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* SqliteDriver::createResult() const
{
    return new SqliteResult(this);
}

} // namespace

QSqlDriver* NewSqliteDriver()
{
    return new SqliteDriver;
}

} // namespace qmb
