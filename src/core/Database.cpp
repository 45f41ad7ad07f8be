#include "core/Database.h"

#include "core/State.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <map>
#include <memory>

namespace qmb
{

namespace
{

long errorNumber(const QSqlError& e)
{
    bool ok = false;
    const long n = e.nativeErrorCode().toLong(&ok);
    return ok ? n : 3000 + int(e.type());
}

[[noreturn]] void fail(const QSqlError& e, const QString& sql)
{
    QString text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    throw DbError(errorNumber(e), text + QStringLiteral(" [") + sql.left(200) + QStringLiteral("]"));
}

/// A prepared statement kept by a connection. inUse marks a query whose rows
/// are being walked, so that a nested use of the same text gets a statement
/// of its own instead of resetting this one.
struct Statement {
    QSqlQuery query;
    bool inUse = false;
};

/// What the layer keeps per open connection. It lives from Db::open to
/// Db::close, so statements never outlive the connection they were made on.
struct Connection {
    QSqlDatabase db;
    int depth = 0;
    QHash<QString, std::shared_ptr<Statement>> statements;
};

/// Statement texts beyond this number are dropped (texts that carry values
/// spliced in would otherwise grow the table without bound).
constexpr int kMaxStatements = 512;

/// By name; a std::map, so a record stays where it is while others come and go.
std::map<QString, Connection>& connections()
{
    // Never destroyed: the connections are closed before the program ends,
    // and no QSqlDatabase may outlive the driver registry at exit.
    static auto* table = new std::map<QString, Connection>();
    return *table;
}

Connection& keepConnection(const QString& name, Connection c)
{
    return connections().insert_or_assign(name, std::move(c)).first->second;
}

Connection* findConnection(const QString& name)
{
    auto& table = connections();
    const auto it = table.find(name);
    if (it == table.end() || !it->second.db.isOpen())
        return nullptr;
    return &it->second;
}

/// Text that yields rows to its caller.
bool readsRows(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('(')))
        ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    for (const char* word : {"SELECT", "WITH", "PRAGMA", "VALUES", "EXPLAIN"})
        if (head.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

void prepare(QSqlQuery& q, const QString& sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
}

/// Binds the values and runs the statement; false when the engine refused it.
bool bindAndRun(QSqlQuery& q, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    return q.exec();
}

/// The kept statement of a text, prepared on first use.
std::shared_ptr<Statement> keptStatement(Connection& c, const QString& sql)
{
    auto it = c.statements.find(sql);
    if (it != c.statements.end())
        return *it;
    if (c.statements.size() >= kMaxStatements) {
        for (auto s = c.statements.begin(); s != c.statements.end();)
            s = (*s)->inUse ? std::next(s) : c.statements.erase(s);
    }
    auto st = std::make_shared<Statement>();
    st->query = QSqlQuery(c.db);
    prepare(st->query, sql);
    c.statements.insert(sql, st);
    return st;
}

/// One run of a statement: the connection's kept statement of the text, or,
/// while that one's rows are being walked, a statement of its own.
struct Run {
    std::shared_ptr<Statement> kept;
    QSqlQuery own;
    QSqlQuery& query() { return kept ? kept->query : own; }
};

/// Runs a statement through the kept one of its text. One that fails is
/// dropped, so the next use of the text starts from a fresh statement.
void runKept(Connection& c, const QString& sql, const QVariantList& binds, Run& run)
{
    std::shared_ptr<Statement> st = keptStatement(c, sql);
    if (st->inUse) {
        // A caller is walking this query's rows: this use gets its own.
        run.own = QSqlQuery(c.db);
        prepare(run.own, sql);
        if (!bindAndRun(run.own, binds))
            fail(run.own.lastError(), sql);
        return;
    }
    if (!bindAndRun(st->query, binds)) {
        const QSqlError error = st->query.lastError();
        c.statements.remove(sql);
        fail(error, sql);
    }
    run.kept = st;
}

/// The layer's record of an open connection; a connection opened without
/// Db::open is taken on as it is. Null when it is not open.
Connection* liveConnection(const QString& name)
{
    if (Connection* c = findConnection(name))
        return c;
    if (!QSqlDatabase::contains(name))
        return nullptr;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen())
        return nullptr;
    Connection c;
    c.db = db;
    return &keepConnection(name, std::move(c));
}

/// A new connection's handle, on Qt's SQLite driver.
QSqlDatabase addConnection(const QString& name)
{
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
}

Connection& openConnection(const QString& name)
{
    if (Connection* c = liveConnection(name))
        return *c;
    throw DbError(3420, QStringLiteral("Database not open: ") + name);
}

/// Runs a transaction-control statement (never kept).
bool control(Connection& c, const QString& sql, QString* why = nullptr)
{
    QSqlQuery q(c.db);
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

QString savepointName(int depth)
{
    return QStringLiteral("qmb_sp%1").arg(depth);
}

} // namespace

DbError::DbError(long number, const QString& text) : std::runtime_error(text.toStdString()), number_(number) {}

bool Db::open(const QString& connection, const QString& path, bool fast, QString* why)
{
    close(connection);
    QSqlDatabase db = addConnection(connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        if (why)
            *why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    QSqlQuery q(db);
    // A file that is not a database opens fine and fails on first use: check it now.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        if (why)
            *why = q.lastError().text();
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    q.finish();
    if (fast) {
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        q.finish();
    }
    Connection c;
    c.db = db;
    keepConnection(connection, std::move(c));
    return true;
}

void Db::close(const QString& connection)
{
    // The kept statements go first: they belong to this connection.
    connections().erase(connection);
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool Db::isOpen() const
{
    if (findConnection(connection_))
        return true;
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

QSqlDatabase Db::handle() const
{
    if (Connection* c = findConnection(connection_))
        return c->db;
    return QSqlDatabase::database(connection_, false);
}

QString Db::path() const
{
    return isOpen() ? handle().databaseName() : QString();
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    if (readsRows(sql)) {
        // The caller holds the result as long as it likes: a statement of its own.
        QSqlQuery q(c.db);
        prepare(q, sql);
        if (!bindAndRun(q, binds))
            fail(q.lastError(), sql);
        return q;
    }
    Run run;
    runKept(c, sql, binds, run);
    // The kept statement stays with the connection: the caller gets an
    // empty query (execCount answers the number of rows changed).
    return QSqlQuery();
}

int Db::execCount(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    Run run;
    runKept(c, sql, binds, run);
    QSqlQuery& q = run.query();
    const int n = q.numRowsAffected();
    if (q.isSelect())
        q.finish();
    return n;
}

int Db::counted(const QString& sql, const QVariantList& binds) const
{
    const int n = execCount(sql, binds);
    if (n > 0)
        Ctx().config.DataChanged = true;
    return n;
}

QVariant Db::scalar(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    Run run;
    runKept(c, sql, binds, run);
    QSqlQuery& q = run.query();
    QVariant v;
    if (q.next())
        v = q.value(0);
    // Done with it: the statement lets go of the table at once.
    q.finish();
    return v;
}

void Db::forEach(const QString& sql, const QVariantList& binds, const std::function<void(const QSqlQuery&)>& fn) const
{
    Connection& c = openConnection(connection_);
    Run run;
    runKept(c, sql, binds, run);
    QSqlQuery& q = run.query();
    struct Release {
        Run& run;
        ~Release()
        {
            run.query().finish();
            if (run.kept)
                run.kept->inUse = false;
        }
    } release{run};
    if (run.kept)
        run.kept->inUse = true;
    while (q.next())
        fn(q);
}

bool Db::hasTable(const QString& table) const
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

void Db::begin() const
{
    Connection* c = liveConnection(connection_);
    if (!c)
        throw DbError(3034, QStringLiteral("Cannot begin a transaction on ") + connection_);
    QString why;
    const QString sql =
        c->depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + savepointName(c->depth);
    if (!control(*c, sql, &why))
        throw DbError(3034,
                      QStringLiteral("Cannot begin a transaction on ") + connection_ + QStringLiteral(": ") + why);
    ++c->depth;
}

void Db::commit() const
{
    Connection* c = liveConnection(connection_);
    if (!c || c->depth == 0)
        throw DbError(3034, QStringLiteral("Cannot commit on ") + connection_ + QStringLiteral(": no transaction"));
    QString why;
    const QString sql =
        c->depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepointName(c->depth - 1);
    if (!control(*c, sql, &why))
        throw DbError(3034, QStringLiteral("Cannot commit on ") + connection_ + QStringLiteral(": ") + why);
    --c->depth;
}

void Db::rollback() const
{
    Connection* c = liveConnection(connection_);
    if (!c || c->depth == 0)
        return;
    if (c->depth == 1) {
        control(*c, QStringLiteral("ROLLBACK"));
    } else {
        const QString name = savepointName(c->depth - 1);
        control(*c, QStringLiteral("ROLLBACK TO ") + name);
        control(*c, QStringLiteral("RELEASE ") + name);
    }
    --c->depth;
}

int Db::transactionDepth() const
{
    const Connection* c = findConnection(connection_);
    return c ? c->depth : 0;
}

int Db::cachedStatements() const
{
    const Connection* c = findConnection(connection_);
    return c ? int(c->statements.size()) : 0;
}

Transaction::Transaction(const Db& db) : db_(db)
{
    db_.begin();
}

Transaction::~Transaction()
{
    if (!done_)
        db_.rollback();
}

void Transaction::commit()
{
    db_.commit();
    done_ = true;
}

Db SysDb()
{
    return Db(kSysDbConnection);
}
Db ConfigDb()
{
    return Db(kConfigDbConnection);
}

} // namespace qmb
