#include "core/Database.h"

#include "core/State.h"

#include <QFileInfo>
#include <QSqlError>

namespace qmb {

namespace {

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

} // namespace

DbError::DbError(long number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number)
{
}

bool Db::open(const QString& connection, const QString& path, bool fast, QString* why)
{
    close(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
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
    if (fast) {
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    }
    return true;
}

void Db::close(const QString& connection)
{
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
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

QSqlDatabase Db::handle() const
{
    return QSqlDatabase::database(connection_, false);
}

QString Db::path() const
{
    return isOpen() ? handle().databaseName() : QString();
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) const
{
    if (!isOpen())
        throw DbError(3420, QStringLiteral("Database not open: ") + connection_);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

int Db::execCount(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q = exec(sql, binds);
    return q.numRowsAffected();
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
    QSqlQuery q = exec(sql, binds);
    if (q.next())
        return q.value(0);
    return QVariant();
}

void Db::forEach(const QString& sql, const QVariantList& binds, const std::function<void(const QSqlQuery&)>& fn) const
{
    QSqlQuery q = exec(sql, binds);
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
    if (!isOpen() || !handle().transaction())
        throw DbError(3034, QStringLiteral("Cannot begin a transaction on ") + connection_);
}

void Db::commit() const
{
    if (!isOpen() || !handle().commit())
        throw DbError(3034, QStringLiteral("Cannot commit on ") + connection_ + QStringLiteral(": ") +
                                handle().lastError().text());
}

void Db::rollback() const
{
    if (isOpen())
        handle().rollback();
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

Db SysDb() { return Db(kSysDbConnection); }
Db ConfigDb() { return Db(kConfigDbConnection); }

} // namespace qmb
