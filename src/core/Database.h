#pragma once
// The database layer: SQLite files through QtSql. Every value from outside is
// a bound parameter; statements fail by throwing DbError, which the error
// model (ErrorReport.h) reports before the procedure goes on.
//
// Each connection keeps its prepared statements by SQL text, so a statement
// run many times is prepared once. On a connection opened by Db::open, a
// statement that reads no rows runs on SQLite's own interface, its values
// bound exactly as Qt's driver binds them, and its errors worded as Qt words
// them; queries go through QtSql. Transactions nest: the outermost begin()
// opens a transaction, an inner one a savepoint that its own rollback undoes
// (or, inside a JoinNested scope, joins the open transaction).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <vector>

struct sqlite3;

namespace qmb
{

/// Rows read whole: a whole number held as such, any other value as the
/// QVariant that Db::rows gives for it (a save reads thousands of small
/// numbers, which need no object of their own).
class ValueTable
{
  public:
    int columns() const { return columns_; }
    size_t rowCount() const { return columns_ ? cells_.size() / size_t(columns_) : 0; }
    bool isWhole(size_t row, int column) const { return cell(row, column).other < 0; }
    /// The whole number of a cell that holds one.
    qint64 whole(size_t row, int column) const { return cell(row, column).whole; }
    QVariant value(size_t row, int column) const
    {
        const Cell& c = cell(row, column);
        return c.other < 0 ? QVariant(qlonglong(c.whole)) : others_[size_t(c.other)];
    }

    void setColumns(int columns) { columns_ = columns; }
    void addWhole(qint64 whole) { cells_.push_back({whole, -1}); }
    void addValue(QVariant value);

  private:
    struct Cell {
        qint64 whole = 0;
        qint64 other = -1; ///< index in others_, or -1 for a whole number
    };
    const Cell& cell(size_t row, int column) const { return cells_[row * size_t(columns_) + size_t(column)]; }

    int columns_ = 0;
    std::vector<Cell> cells_;
    std::vector<QVariant> others_;
};

/// A failed database step: the engine's error number and text.
class DbError : public std::runtime_error
{
  public:
    DbError(long number, const QString& text);
    long number() const { return number_; }
    QString text() const { return QString::fromUtf8(what()); }

  private:
    long number_;
};

/// A value bound by Db::run, referred to where it stands (it lives as long
/// as the call): a number is bound as such, without a QVariant made of it.
class BindValue
{
  public:
    enum class Kind { Integer, Real, Float, Text, Variant, Utf8 };
    template <class T>
        requires(std::is_integral_v<T> && !(std::is_unsigned_v<T> && sizeof(T) >= 8))
    BindValue(T v) : kind_(Kind::Integer), integer_(static_cast<long long>(v))
    {
    }
    BindValue(double v) : kind_(Kind::Real), real_(v) {}
    /// A float goes in as Qt's driver binds a QVariant of it: as its text.
    BindValue(float v) : kind_(Kind::Float), float_(v) {}
    BindValue(const QString& v) : kind_(Kind::Text), text_(&v) {}
    BindValue(const QVariant& v) : kind_(Kind::Variant), variant_(&v) {}
    /// UTF-8 text, taken as a QVariant of it takes it.
    BindValue(const char* v) : kind_(Kind::Utf8), utf8_(v) {}

    Kind kind() const { return kind_; }
    long long integer() const { return integer_; }
    double real() const { return real_; }
    const QString& text() const { return *text_; }
    const QVariant& variant() const { return *variant_; }
    const char* utf8() const { return utf8_; }
    /// The value as Qt's driver takes it.
    QVariant toVariant() const;

  private:
    Kind kind_;
    union {
        long long integer_;
        double real_;
        float float_;
        const QString* text_;
        const QVariant* variant_;
        const char* utf8_;
    };
};

/// One open database, named by its connection.
class Db
{
  public:
    explicit Db(QString connection) : connection_(std::move(connection)) {}

    /// Opens (creating when missing) the SQLite file under the connection name,
    /// closing an earlier one of that name. Fast mode trades durability for
    /// speed on scratch databases (the working database). Answers false and
    /// the reason when the file cannot be opened.
    static bool open(const QString& connection, const QString& path, bool fast = false, QString* why = nullptr);
    /// Closes the connection and forgets its statements; harmless when it is
    /// not open. Qt keeps the name's connection, closed, for the next open.
    static void close(const QString& connection);

    const QString& connection() const { return connection_; }
    bool isOpen() const;
    QSqlDatabase handle() const;
    /// The engine's own handle of the open connection (Qt's SQLite driver),
    /// or null when it is not open, or when Qt's driver runs another copy of
    /// SQLite than the one the program is linked with (a Qt whose SQLite
    /// plugin carries its own): then everything goes through Qt's driver.
    sqlite3* engine() const;
    /// Whether Qt's SQLite driver runs the program's own SQLite: the same
    /// source (sqlite_source_id() asked through the driver against the
    /// linked library's sqlite3_sourceid()). Asked once, on the connection
    /// given.
    static bool DriverRunsTheLinkedEngine(const QSqlDatabase& db);
    /// For tests: takes the driver's SQLite as another copy than the linked
    /// one (true) or asks again (false), so that the path through Qt's
    /// driver alone is taken for connections opened from now on.
    static void TakeTheDriversEngineAsAnotherForTests(bool another);
    /// Path of the open file, or "".
    QString path() const;

    /// Runs a statement with bound values ('?' placeholders). A query
    /// (SELECT, WITH, PRAGMA ...) answers its rows in a statement of its
    /// own. Any other statement runs through the connection's prepared
    /// statement of that text and answers an empty query; execCount gives
    /// the number of rows it changed.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) const;
    /// As exec, for a statement whose rows (if any) nobody reads: the
    /// values are bound from where they stand, without a list made of them.
    void run(const QString& sql, std::initializer_list<BindValue> binds = {}) const;
    /// Runs a statement and answers the number of rows it changed.
    int execCount(const QString& sql, const QVariantList& binds = {}) const;
    /// A counted statement: as execCount, and marks the configuration changed
    /// (DataChanged) when it changed any row.
    int counted(const QString& sql, const QVariantList& binds = {}) const;
    /// The first column of the first row, or a null value when there is none.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;
    /// Every row of a query, each with its columns' values as forEach reads
    /// them (on the engine's interface where the text runs there).
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& binds = {}) const;
    /// Every row of a query as rows() gives it, whole numbers kept as such.
    ValueTable table(const QString& sql, const QVariantList& binds = {}) const;
    /// Calls fn for every row of a query. fn may run further statements,
    /// the same query text included.
    void forEach(const QString& sql, const QVariantList& binds, const std::function<void(const QSqlQuery&)>& fn) const;
    /// True when the table exists.
    bool hasTable(const QString& table) const;
    /// Prepares a statement ahead of its runs, as a check that it can run:
    /// one that reads no rows is kept for them (exec, run, execCount). False,
    /// and Qt's driver's error for preparing it, where it cannot be prepared.
    bool check(const QString& sql, QSqlError* error = nullptr) const;
    /// The texts of the statements that read no rows this connection keeps
    /// and ran since the last call (in no order): what a run of work that
    /// will come again needs prepared.
    std::vector<QString> keptStatementsRun() const;
    /// Prepares these texts at once, each that the connection does not hold
    /// yet, and keeps them for their runs: the engine compiles them one after
    /// the other, which costs less than one at a time between other work. A
    /// text the engine refuses is passed over (its first run says why).
    void prepareAhead(const std::vector<QString>& texts) const;

    /// Opens a transaction, or inside one a savepoint.
    void begin() const;
    /// Commits the innermost open transaction or releases its savepoint.
    void commit() const;
    /// Undoes the innermost open transaction or savepoint; harmless when
    /// none is open.
    void rollback() const;
    /// Number of transactions and savepoints open on this connection.
    int transactionDepth() const;
    /// Number of prepared statements the connection keeps.
    int cachedStatements() const;

  private:
    QString connection_;
};

/// Rolls back on destruction unless commit() was called.
class Transaction
{
  public:
    explicit Transaction(const Db& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Db db_;
    bool done_ = false;
};

/// While it lives, a transaction begun inside the connection's open one
/// joins it instead of opening a savepoint: for a run of steps where any
/// step that fails fails the whole. A joined step's rollback undoes nothing;
/// where the step had changed rows, the transaction around it can then no
/// longer be committed (its commit undoes it all and throws).
class JoinNested
{
  public:
    explicit JoinNested(const Db& db);
    ~JoinNested();
    JoinNested(const JoinNested&) = delete;
    JoinNested& operator=(const JoinNested&) = delete;

  private:
    QString connection_;
};

/// The system database (open for the whole run) and the working database of
/// the open configuration.
Db SysDb();
Db ConfigDb();

/// Reads a boolean column the way the stored files mean it: any non-zero is true.
inline bool AsBool(const QVariant& v)
{
    return !v.isNull() && v.toLongLong() != 0;
}

} // namespace qmb
