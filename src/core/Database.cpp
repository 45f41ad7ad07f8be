#include "core/Database.h"

#include "core/State.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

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

struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
/// A statement prepared on the engine itself. Null for a text the engine's
/// interface leaves to Qt (see runsOnEngine).
using EngineStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// What the layer keeps per open connection. It lives from Db::open to
/// Db::close, so statements never outlive the connection they were made on.
/// Statements that read no rows run on the engine's own interface when the
/// layer opened the connection (engine is set); they are declared after db,
/// so they are finalized before the connection can close.
using EngineStatements = std::unordered_map<QString, EngineStatement>;
using EngineEntry = EngineStatements::value_type;

/// A text the layer has seen, held so that its characters stay where they
/// are: a later use of the same string is found by where its characters lie,
/// without hashing them.
struct SeenText {
    QString text;
    EngineEntry* entry = nullptr;
};

/// A transaction level that joined the one around it instead of opening a
/// savepoint: the engine's count of changed rows when it began.
struct JoinedLevel {
    int depth;
    sqlite3_int64 changesBefore;
};

struct Connection {
    QSqlDatabase db;
    int depth = 0;
    /// Scopes asking nested transactions to join the open one (JoinNested).
    int joining = 0;
    std::vector<JoinedLevel> joined;
    /// A joined level was undone after it had changed rows: the transaction
    /// no longer holds what its steps left, and cannot be committed.
    bool spoiled = false;
    QHash<QString, std::shared_ptr<Statement>> statements;
    sqlite3* engine = nullptr;
    EngineStatements engineStatements;
    /// Queries read for their first value (Db::scalar) on the engine's own
    /// interface, by text; null for a text left to Qt.
    EngineStatements engineQueries;
    /// The engine statements by the address of their texts' characters.
    std::unordered_map<const QChar*, SeenText> seenTexts;
    /// The engine statement last looked up: a statement run row after row
    /// is found again by its text's very characters.
    EngineEntry* lastEntry = nullptr;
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

/// Whether two strings hold the same text; at once where both are the very
/// same characters.
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

/// The record last found, by its name: most statements go to the
/// connection the one before went to. Forgotten whenever a record comes or goes.
struct LastFound {
    QString name;
    Connection* record = nullptr;
};

LastFound& lastFound()
{
    static auto* last = new LastFound();
    return *last;
}

void forgetConnection(const QString& name)
{
    lastFound() = LastFound();
    connections().erase(name);
}

Connection& keepConnection(const QString& name, Connection c)
{
    // An earlier record goes whole first: its statements before its connection.
    forgetConnection(name);
    return connections().emplace(name, std::move(c)).first->second;
}

Connection* findConnection(const QString& name)
{
    LastFound& last = lastFound();
    Connection* record = last.record;
    if (!record || !sameText(last.name, name)) {
        auto& table = connections();
        const auto it = table.find(name);
        if (it == table.end())
            return nullptr;
        record = &it->second;
        last = LastFound{name, record};
    }
    return record->db.isOpen() ? record : nullptr;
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

/// Whether Qt's driver runs the linked SQLite: unknown until asked, then
/// kept (one driver serves the whole program).
enum class SameEngine { Unknown, Same, Another };

SameEngine& sameEngine()
{
    static SameEngine known = SameEngine::Unknown;
    return known;
}

/// The engine's handle of a connection on Qt's SQLite driver, or null: also
/// where the driver runs a copy of SQLite of its own, whose handle the
/// linked library's functions must not be given.
sqlite3* engineOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    if (!Db::DriverRunsTheLinkedEngine(db))
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

/// An error as Qt's SQLite driver words it: the engine's message and the step.
QSqlError engineError(sqlite3* engine, const char* step, QSqlError::ErrorType type, int code)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", step),
                     QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(engine))), type, QString::number(code));
}

/// True for a value Qt's SQL layer binds as NULL.
bool bindsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(value.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(value.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(value.constData())->isNull();
    default:
        return false;
    }
}

/// Copies a text's characters into bytes (room for as many as it has) as
/// their low bytes; true where every one is plain ASCII, so that the bytes
/// are the text's UTF-8.
bool copyAscii(const QString& text, char* bytes)
{
    const QChar* from = text.constData();
    char16_t any = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        any |= from[i].unicode();
        bytes[i] = char(from[i].unicode());
    }
    return any < 0x80;
}

/// Room for the texts of one run of a statement, bound where they lie: the
/// values live here until the statement has run (the engine reads them no later).
struct TextRoom {
    static constexpr size_t kSize = 2048;
    char bytes[kSize];
    size_t used = 0;
};

/// Binds a text as the engine stores it (UTF-8): text of plain ASCII
/// characters goes in as its bytes (in place, from the room, where it fits:
/// inPlace is set), any other through the engine's own conversion of
/// UTF-16, copied, as Qt's driver binds it.
int bindText(sqlite3_stmt* stmt, int column, const QString& text, bool& inPlace, TextRoom& room)
{
    constexpr qsizetype kShort = 256;
    const qsizetype n = text.size();
    if (n <= kShort) {
        const bool fits = room.used + size_t(n) <= TextRoom::kSize;
        char local[kShort];
        char* bytes = fits ? room.bytes + room.used : local;
        if (copyAscii(text, bytes)) {
            if (!fits)
                return sqlite3_bind_text(stmt, column, bytes, int(n), SQLITE_TRANSIENT);
            room.used += size_t(n);
            inPlace = true;
            return sqlite3_bind_text(stmt, column, bytes, int(n), SQLITE_STATIC);
        }
    }
    return sqlite3_bind_text16(stmt, column, text.unicode(), int(n * sizeof(QChar)), SQLITE_TRANSIENT);
}

/// Binds one value as Qt's SQLite driver does, so the stored value is the
/// same whichever way it went in. Blobs, and text that fits the room, are
/// bound in place (inPlace is set): they must live until the statement has run.
[[gnu::always_inline]] inline int bindEngineValue(sqlite3_stmt* stmt, int column, const QVariant& value, bool& inPlace,
                                                  TextRoom& room)
{
    // Numbers, most of what is bound, straight from where the value keeps them.
    const QVariant::Private& d = value.data_ptr();
    if (!d.is_null) {
        const QtPrivate::QMetaTypeInterface* type = d.typeInterface();
        if (type == QMetaType::fromType<int>().iface())
            return sqlite3_bind_int(stmt, column, d.get<int>());
        if (type == QMetaType::fromType<qlonglong>().iface())
            return sqlite3_bind_int64(stmt, column, d.get<qlonglong>());
        if (type == QMetaType::fromType<bool>().iface())
            return sqlite3_bind_int(stmt, column, d.get<bool>() ? 1 : 0);
        if (type == QMetaType::fromType<double>().iface())
            return sqlite3_bind_double(stmt, column, d.get<double>());
    }
    if (bindsNull(value))
        return sqlite3_bind_null(stmt, column);
    switch (value.userType()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        inPlace = true;
        return sqlite3_bind_blob(stmt, column, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, column, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, column, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, column, value.toLongLong());
    case QMetaType::QDateTime: {
        const QString text = value.toDateTime().toString(Qt::ISODateWithMs);
        return sqlite3_bind_text16(stmt, column, text.data(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
        const QString text = value.toTime().toString(u"hh:mm:ss.zzz");
        return sqlite3_bind_text16(stmt, column, text.data(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QString:
        return bindText(stmt, column, *static_cast<const QString*>(value.constData()), inPlace, room);
    default: {
        QString text = value.toString();
        return sqlite3_bind_text16(stmt, column, text.data(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

/// Binds a value given to Db::run: numbers as such, text copied, anything
/// else as the QVariant it is.
int bindEngineValue(sqlite3_stmt* stmt, int column, const BindValue& value, bool& inPlace, TextRoom& room)
{
    // Whole numbers, nearly all that is bound, before any other kind.
    if (value.kind() == BindValue::Kind::Integer) [[likely]]
        return sqlite3_bind_int64(stmt, column, value.integer());
    switch (value.kind()) {
    case BindValue::Kind::Integer:
        return sqlite3_bind_int64(stmt, column, value.integer());
    case BindValue::Kind::Real:
        return sqlite3_bind_double(stmt, column, value.real());
    case BindValue::Kind::Text:
        // Null text binds as NULL, as its QVariant would.
        if (value.text().isNull())
            return sqlite3_bind_null(stmt, column);
        return bindText(stmt, column, value.text(), inPlace, room);
    case BindValue::Kind::Float:
    case BindValue::Kind::Utf8:
        return bindEngineValue(stmt, column, value.toVariant(), inPlace, room);
    case BindValue::Kind::Variant:
        break;
    }
    return bindEngineValue(stmt, column, value.variant(), inPlace, room);
}

/// True when the engine's interface runs the prepared text as Qt would: a
/// single statement that yields no columns, its values marked by plain '?'.
/// Anything else (more than one statement, rows, named or numbered marks) is
/// left to Qt, which words its refusal as it always has.
bool runsOnEngine(sqlite3_stmt* stmt, bool alone)
{
    if (!stmt || sqlite3_column_count(stmt) != 0 || !alone)
        return false;
    const int marks = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= marks; ++i)
        if (sqlite3_bind_parameter_name(stmt, i))
            return false;
    return true;
}

/// Prepares a text on the engine, to be kept; alone tells whether nothing
/// but blanks follows its first statement. A text of plain ASCII characters
/// is handed over as its bytes (the engine keeps a statement's text as UTF-8
/// either way), any other as UTF-16 for the engine to convert.
bool prepareText(sqlite3* engine, const QString& sql, sqlite3_stmt** stmt, bool& alone)
{
    constexpr qsizetype kShort = 4096;
    const qsizetype n = sql.size();
    if (n < kShort) {
        char bytes[kShort];
        if (copyAscii(sql, bytes)) {
            bytes[n] = 0;
            const char* tail = nullptr;
            const int res = sqlite3_prepare_v3(engine, bytes, int(n + 1), SQLITE_PREPARE_PERSISTENT, stmt, &tail);
            alone = !tail || QString::fromLatin1(tail).trimmed().isEmpty();
            return res == SQLITE_OK;
        }
    }
    const void* tail = nullptr;
    const int res = sqlite3_prepare16_v3(engine, sql.constData(), int((n + 1) * sizeof(QChar)),
                                         SQLITE_PREPARE_PERSISTENT, stmt, &tail);
    alone = !tail || QString(reinterpret_cast<const QChar*>(tail)).trimmed().isEmpty();
    return res == SQLITE_OK;
}

/// The statement of a text prepared on the engine, owned; none where the
/// engine refuses the text.
EngineStatement prepareOnEngine(sqlite3* engine, const QString& sql, bool& alone)
{
    sqlite3_stmt* stmt = nullptr;
    if (!prepareText(engine, sql, &stmt, alone)) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return EngineStatement(stmt);
}

/// Binds the values and runs the statement to its end; false and the error
/// as Qt's driver words it when the engine refused. The statement is left
/// reset either way.
template <class Value>
bool stepEngine(sqlite3* engine, sqlite3_stmt* stmt, std::span<const Value> binds, int* changed,
                std::optional<QSqlError>& error)
{
    bool inPlace = false;
    TextRoom room;
    for (size_t i = 0; i < binds.size(); ++i) {
        const int res = bindEngineValue(stmt, int(i) + 1, binds[i], inPlace, room);
        if (res != SQLITE_OK) {
            sqlite3_clear_bindings(stmt);
            error = engineError(engine, "Unable to bind parameters", QSqlError::StatementError, res);
            return false;
        }
    }
    int res = sqlite3_step(stmt);
    if (res == SQLITE_DONE) {
        sqlite3_reset(stmt);
        // The values bound in place (the caller's or the room's) are left
        // where they were bound: the engine reads a bound value only while
        // the statement runs, and every run binds all of its values anew
        // (runOnEngine runs a kept statement only with as many values as it
        // has marks). Clearing them would cost as much as a bind.
        if (changed)
            *changed = sqlite3_changes(engine);
        return true;
    }
    if (res == SQLITE_CONSTRAINT || res == SQLITE_ERROR) {
        // The reset gives the specific code of a generic one.
        res = sqlite3_reset(stmt);
        error = engineError(engine, "Unable to fetch row", QSqlError::ConnectionError, res);
    } else {
        error = engineError(engine, "Unable to fetch row", QSqlError::ConnectionError, res);
        sqlite3_reset(stmt);
    }
    // A refused statement is dropped; until then it holds nothing of the caller's.
    if (inPlace)
        sqlite3_clear_bindings(stmt);
    return false;
}

/// The engine statement kept for a text, or null when the text is new to
/// the connection (never for a text that reads rows: those are not kept).
EngineEntry* seenEngineStatement(Connection& c, const QString& sql);

[[gnu::always_inline]] inline EngineEntry* knownEngineStatement(Connection& c, const QString& sql)
{
    if (!c.engine)
        return nullptr;
    if (c.lastEntry && c.lastEntry->first.constData() == sql.constData() && c.lastEntry->first.size() == sql.size())
        return c.lastEntry;
    return seenEngineStatement(c, sql);
}

/// knownEngineStatement for a text other than the last one.
[[gnu::noinline]] EngineEntry* seenEngineStatement(Connection& c, const QString& sql)
{
    // The same string as before, found by where its characters lie; they
    // are compared still (a string over characters it does not own could
    // have been made anew at the same place).
    // A string that shares the characters the record holds is the same text
    // at once: characters shared are never changed in place.
    const auto seen = c.seenTexts.find(sql.constData());
    if (seen != c.seenTexts.end() &&
        (seen->second.text.isSharedWith(sql) ? seen->second.text.size() == sql.size()
                                             : sameText(seen->second.entry->first, sql)))
        return c.lastEntry = seen->second.entry;
    const auto it = c.engineStatements.find(sql);
    if (it == c.engineStatements.end())
        return nullptr;
    if (c.seenTexts.size() >= size_t(kMaxStatements))
        c.seenTexts.clear();
    c.seenTexts.insert_or_assign(sql.constData(), SeenText{sql, &*it});
    return c.lastEntry = &*it;
}

/// Forgets the engine statement of a text (and every text's address).
void dropEngineStatement(Connection& c, const QString& sql)
{
    c.lastEntry = nullptr;
    c.seenTexts.clear();
    c.engineStatements.erase(sql);
}

/// The engine statement of a text, prepared and kept on first use (known,
/// when the caller looked it up). Null when the text is left to Qt: the
/// connection was not opened by the layer, or the engine cannot prepare it
/// or run it as Qt would.
sqlite3_stmt* newEngineStatement(Connection& c, const QString& sql);

[[gnu::always_inline]] inline sqlite3_stmt* engineStatement(Connection& c, const QString& sql, EngineEntry* known)
{
    if (!c.engine)
        return nullptr;
    if (known)
        return known->second.get();
    return newEngineStatement(c, sql);
}

/// engineStatement for a text new to the connection.
[[gnu::noinline]] sqlite3_stmt* newEngineStatement(Connection& c, const QString& sql)
{
    if (c.engineStatements.size() >= size_t(kMaxStatements)) {
        c.seenTexts.clear();
        c.engineStatements.clear();
        c.lastEntry = nullptr;
    }
    bool alone = true;
    EngineStatement kept = prepareOnEngine(c.engine, sql, alone);
    if (!kept)
        return nullptr;
    if (!runsOnEngine(kept.get(), alone))
        kept.reset();
    return c.engineStatements.emplace(sql, std::move(kept)).first->second.get();
}

/// Runs a statement that reads no rows on the engine's interface, through
/// the statement the connection keeps for its text (known, when the caller
/// looked it up). False when the text is left to Qt (see engineStatement)
/// or the number of values is not the statement's. A refused run throws as
/// Qt's driver would have worded it and drops the statement.
template <class Value>
bool runOnEngine(Connection& c, const QString& sql, std::span<const Value> binds, int* changed,
                 EngineEntry* known)
{
    sqlite3_stmt* stmt = engineStatement(c, sql, known);
    if (!stmt || size_t(sqlite3_bind_parameter_count(stmt)) != binds.size())
        return false;
    if (std::optional<QSqlError> error; !stepEngine(c.engine, stmt, binds, changed, error)) {
        dropEngineStatement(c, sql);
        fail(*error, sql);
    }
    return true;
}

std::span<const QVariant> valuesOf(const QVariantList& binds)
{
    return {binds.constData(), size_t(binds.size())};
}

/// What a statement that reads no rows answers: a query without rows. Made
/// once (on no connection: none is the default one); each answer shares it.
QSqlQuery noRows()
{
    static const auto* const empty = new QSqlQuery();
    // A copy shares the empty query's record; making one anew would look
    // the default connection up on every statement.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return *empty;
    QT_WARNING_POP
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

/// openConnection for a name other than the last one's.
[[gnu::noinline]] Connection& lookUpConnection(const QString& name)
{
    if (Connection* c = liveConnection(name))
        return *c;
    throw DbError(3420, QStringLiteral("Database not open: ") + name);
}

[[gnu::always_inline]] inline Connection& openConnection(const QString& name)
{
    // The connection the statement before went to, by its name's very
    // characters: a run of rows finds it here without a call further. A
    // record that holds the engine's handle is open: Db::close forgets the
    // record before it closes the connection.
    const LastFound& last = lastFound();
    if (Connection* record = last.record; record && last.name.constData() == name.constData() &&
                                          last.name.size() == name.size() && (record->engine || record->db.isOpen()))
        return *record;
    return lookUpConnection(name);
}

/// Runs a transaction-control statement: on the engine, through the
/// statement the connection keeps for its text, else through Qt.
bool control(Connection& c, const QString& sql, QString* why = nullptr)
{
    if (sqlite3_stmt* stmt = engineStatement(c, sql, knownEngineStatement(c, sql));
        stmt && sqlite3_bind_parameter_count(stmt) == 0) {
        if (std::optional<QSqlError> error; !stepEngine(c.engine, stmt, std::span<const QVariant>(), nullptr, error)) {
            dropEngineStatement(c, sql);
            if (why)
                *why = error->text();
            return false;
        }
        return true;
    }
    QSqlQuery q(c.db);
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

/// A value read from the engine as Qt's SQLite driver reads it: whole
/// numbers as qlonglong, others as double, text as QString, blobs as
/// QByteArray, and a Null as a null QString.
QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                       sqlite3_column_bytes16(stmt, column) / qsizetype(sizeof(QChar)));
    }
}

/// The kept engine statement of a query read for its first value, prepared
/// on first use; null where the text is left to Qt (the connection was not
/// opened by the layer, or the engine cannot prepare it as one statement
/// that yields columns and marks its values by plain '?').
sqlite3_stmt* engineQuery(Connection& c, const QString& sql)
{
    if (!c.engine)
        return nullptr;
    if (const auto it = c.engineQueries.find(sql); it != c.engineQueries.end())
        return it->second.get();
    if (c.engineQueries.size() >= size_t(kMaxStatements))
        c.engineQueries.clear();
    bool alone = true;
    EngineStatement kept = prepareOnEngine(c.engine, sql, alone);
    if (!kept)
        return nullptr;
    sqlite3_stmt* stmt = kept.get();
    bool plain = alone && sqlite3_column_count(stmt) > 0;
    for (int i = 1, marks = sqlite3_bind_parameter_count(stmt); plain && i <= marks; ++i)
        plain = sqlite3_bind_parameter_name(stmt, i) == nullptr;
    if (!plain)
        kept.reset();
    return c.engineQueries.emplace(sql, std::move(kept)).first->second.get();
}

/// A query run on the engine's interface, row(stmt) called for each row it
/// yields until it answers false, the statement reset at once. False where
/// the text is left to Qt or the number of values is not the statement's; a
/// refused run throws as Qt's driver words it.
template <class Row> bool eachRowOnEngine(Connection& c, const QString& sql, std::span<const QVariant> binds, Row&& row)
{
    sqlite3_stmt* stmt = engineQuery(c, sql);
    if (!stmt || size_t(sqlite3_bind_parameter_count(stmt)) != binds.size())
        return false;
    bool inPlace = false;
    TextRoom room;
    std::optional<QSqlError> error;
    for (size_t i = 0; i < binds.size() && !error; ++i)
        if (const int res = bindEngineValue(stmt, int(i) + 1, binds[i], inPlace, room); res != SQLITE_OK)
            error = engineError(c.engine, "Unable to bind parameters", QSqlError::StatementError, res);
    if (!error) {
        int res = sqlite3_step(stmt);
        while (res == SQLITE_ROW && row(stmt))
            res = sqlite3_step(stmt);
        if (res == SQLITE_ROW || res == SQLITE_DONE) {
            sqlite3_reset(stmt);
        } else if (res == SQLITE_CONSTRAINT || res == SQLITE_ERROR) {
            // The reset gives the specific code of a generic one.
            res = sqlite3_reset(stmt);
            error = engineError(c.engine, "Unable to fetch row", QSqlError::ConnectionError, res);
        } else {
            error = engineError(c.engine, "Unable to fetch row", QSqlError::ConnectionError, res);
            sqlite3_reset(stmt);
        }
    }
    // As in stepEngine: values bound in place stay where they were bound
    // until the next run binds its own.
    if (error) {
        sqlite3_clear_bindings(stmt);
        c.engineQueries.erase(sql);
        fail(*error, sql);
    }
    return true;
}

/// Db::scalar on the engine's interface: the first value of the first row
/// (a null value when there is none). Nothing where the text is left to Qt
/// (eachRowOnEngine).
std::optional<QVariant> scalarOnEngine(Connection& c, const QString& sql, std::span<const QVariant> binds)
{
    QVariant value;
    if (!eachRowOnEngine(c, sql, binds, [&](sqlite3_stmt* stmt) {
            value = columnValue(stmt, 0);
            return false;
        }))
        return std::nullopt;
    return value;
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
    // The name's connection left closed by Db::close is taken up again: a
    // new one would look Qt's driver plugin up anew.
    QSqlDatabase db;
    if (QSqlDatabase::contains(connection)) {
        db = QSqlDatabase::database(connection, false);
        if (!db.isValid() || db.isOpen() || db.driverName() != QLatin1String("QSQLITE")) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
        }
    }
    if (!db.isValid())
        db = addConnection(connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        if (why)
            *why = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // A file that is not a database opens fine and fails on first use: check
    // it now. Preparing a statement reads the whole schema, where such a
    // file fails; running it would read the schema's table once more.
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        if (why)
            *why = q.lastError().text();
        q = QSqlQuery();
        db.close();
        return false;
    }
    q.finish();
    Connection c;
    c.db = db;
    c.engine = engineOf(db);
    if (fast && c.engine) {
        sqlite3_exec(c.engine, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(c.engine, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    } else if (fast) {
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        q.finish();
    }
    // Room for the statements a whole set's reading and saving prepare.
    c.engineStatements.reserve(256);
    c.seenTexts.reserve(256);
    keepConnection(connection, std::move(c));
    return true;
}

void Db::close(const QString& connection)
{
    // The kept statements go first: they belong to this connection.
    forgetConnection(connection);
    if (!QSqlDatabase::contains(connection))
        return;
    // The name stays with Qt, closed, for the next Db::open of it.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (db.isOpen())
        db.close();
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

bool Db::DriverRunsTheLinkedEngine(const QSqlDatabase& db)
{
    SameEngine& known = sameEngine();
    if (known == SameEngine::Unknown) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next())
            return false; // asked again on the next connection
        const QString driver = q.value(0).toString();
        const QString linked = QString::fromLatin1(sqlite3_sourceid());
        known = driver == linked ? SameEngine::Same : SameEngine::Another;
        if (known == SameEngine::Another)
            qWarning("Qt's SQLite driver runs SQLite %s, the program is linked with %s: "
                     "the database is used through Qt's driver alone",
                     qPrintable(driver), qPrintable(linked));
    }
    return known == SameEngine::Same;
}

void Db::TakeTheDriversEngineAsAnotherForTests(bool another)
{
    sameEngine() = another ? SameEngine::Another : SameEngine::Unknown;
}

sqlite3* Db::engine() const
{
    return isOpen() ? engineOf(handle()) : nullptr;
}

QString Db::path() const
{
    return isOpen() ? handle().databaseName() : QString();
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    EngineEntry* known = knownEngineStatement(c, sql);
    if (!known && readsRows(sql)) {
        // The caller holds the result as long as it likes: a statement of its own.
        QSqlQuery q(c.db);
        prepare(q, sql);
        if (!bindAndRun(q, binds))
            fail(q.lastError(), sql);
        return q;
    }
    if (runOnEngine(c, sql, valuesOf(binds), nullptr, known))
        return noRows();
    Run run;
    runKept(c, sql, binds, run);
    // The kept statement stays with the connection: the caller gets an
    // empty query (execCount answers the number of rows changed).
    return noRows();
}

int Db::execCount(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    int changed = 0;
    EngineEntry* known = knownEngineStatement(c, sql);
    if ((known || !readsRows(sql)) && runOnEngine(c, sql, valuesOf(binds), &changed, known))
        return changed;
    Run run;
    runKept(c, sql, binds, run);
    QSqlQuery& q = run.query();
    const int n = q.numRowsAffected();
    if (q.isSelect())
        q.finish();
    return n;
}

QVariant BindValue::toVariant() const
{
    switch (kind_) {
    case Kind::Integer:
        return QVariant(qlonglong(integer_));
    case Kind::Real:
        return QVariant(real_);
    case Kind::Text:
        return QVariant(*text_);
    case Kind::Float:
        return QVariant(float_);
    case Kind::Utf8:
        return QVariant(utf8_);
    case Kind::Variant:
        break;
    }
    return *variant_;
}

void Db::run(const QString& sql, std::initializer_list<BindValue> binds) const
{
    Connection& c = openConnection(connection_);
    EngineEntry* known = knownEngineStatement(c, sql);
    if ((known || !readsRows(sql)) &&
        runOnEngine(c, sql, std::span<const BindValue>(binds.begin(), binds.size()), nullptr, known))
        return;
    QVariantList values;
    values.reserve(qsizetype(binds.size()));
    for (const BindValue& v : binds)
        values << v.toVariant();
    exec(sql, values);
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
    if (std::optional<QVariant> v = scalarOnEngine(c, sql, valuesOf(binds)))
        return *std::move(v);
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

std::vector<QVariantList> Db::rows(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    std::vector<QVariantList> rows;
    int columns = -1;
    if (eachRowOnEngine(c, sql, valuesOf(binds), [&](sqlite3_stmt* stmt) {
            if (columns < 0)
                columns = sqlite3_column_count(stmt);
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row.append(columnValue(stmt, i));
            rows.push_back(std::move(row));
            return true;
        }))
        return rows;
    // Every row has the columns of the first: their count is asked once.
    forEach(sql, binds, [&](const QSqlQuery& q) {
        if (columns < 0)
            columns = q.record().count();
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        rows.push_back(std::move(row));
    });
    return rows;
}

void ValueTable::addValue(QVariant value)
{
    if (value.typeId() == QMetaType::LongLong) {
        addWhole(value.toLongLong());
        return;
    }
    cells_.push_back({0, qint64(others_.size())});
    others_.push_back(std::move(value));
}

ValueTable Db::table(const QString& sql, const QVariantList& binds) const
{
    Connection& c = openConnection(connection_);
    ValueTable table;
    if (eachRowOnEngine(c, sql, valuesOf(binds), [&](sqlite3_stmt* stmt) {
            if (table.columns() == 0)
                table.setColumns(sqlite3_column_count(stmt));
            for (int i = 0; i < table.columns(); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER)
                    table.addWhole(sqlite3_column_int64(stmt, i));
                else
                    table.addValue(columnValue(stmt, i));
            }
            return true;
        }))
        return table;
    for (QVariantList& row : rows(sql, binds)) {
        table.setColumns(int(row.size()));
        for (QVariant& v : row)
            table.addValue(std::move(v));
    }
    return table;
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

std::vector<QString> Db::keptStatementsRun() const
{
    std::vector<QString> texts;
    Connection& c = openConnection(connection_);
    for (const auto& [text, stmt] : c.engineStatements)
        if (stmt && sqlite3_stmt_status(stmt.get(), SQLITE_STMTSTATUS_RUN, 1) > 0)
            texts.push_back(text);
    return texts;
}

void Db::prepareAhead(const std::vector<QString>& texts) const
{
    Connection& c = openConnection(connection_);
    if (!c.engine)
        return;
    for (const QString& text : texts)
        if (c.engineStatements.size() < size_t(kMaxStatements) && !c.engineStatements.contains(text))
            newEngineStatement(c, text);
}

bool Db::check(const QString& sql, QSqlError* error) const
{
    Connection& c = openConnection(connection_);
    if (engineStatement(c, sql, knownEngineStatement(c, sql)))
        return true;
    // Qt's driver prepares the rest, and words its refusals.
    QSqlQuery q(c.db);
    if (q.prepare(sql))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

void Db::begin() const
{
    Connection* c = liveConnection(connection_);
    if (!c)
        throw DbError(3034, QStringLiteral("Cannot begin a transaction on ") + connection_);
    if (c->depth > 0 && c->joining > 0 && c->engine) {
        c->joined.push_back({c->depth, sqlite3_total_changes64(c->engine)});
        ++c->depth;
        return;
    }
    QString why;
    const QString sql =
        c->depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + savepointName(c->depth);
    if (!control(*c, sql, &why))
        throw DbError(3034,
                      QStringLiteral("Cannot begin a transaction on ") + connection_ + QStringLiteral(": ") + why);
    if (c->depth == 0)
        c->spoiled = false;
    ++c->depth;
}

namespace
{

/// Whether the innermost open level joined the one around it.
bool innermostJoined(const Connection& c)
{
    return !c.joined.empty() && c.joined.back().depth == c.depth - 1;
}

} // namespace

void Db::commit() const
{
    Connection* c = liveConnection(connection_);
    if (!c || c->depth == 0)
        throw DbError(3034, QStringLiteral("Cannot commit on ") + connection_ + QStringLiteral(": no transaction"));
    if (innermostJoined(*c)) {
        c->joined.pop_back();
        --c->depth;
        return;
    }
    if (c->depth == 1 && c->spoiled) {
        // Part of what it holds was undone without a savepoint: nothing of it is kept.
        rollback();
        throw DbError(3034, QStringLiteral("Cannot commit on ") + connection_ +
                                QStringLiteral(": a part of the transaction was undone"));
    }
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
    if (innermostJoined(*c)) {
        // Nothing to undo where the level changed no row; otherwise the
        // transaction around it can no longer be committed.
        if (!c->engine || sqlite3_total_changes64(c->engine) != c->joined.back().changesBefore)
            c->spoiled = true;
        c->joined.pop_back();
        --c->depth;
        return;
    }
    if (c->depth == 1) {
        control(*c, QStringLiteral("ROLLBACK"));
        c->spoiled = false;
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
    if (!c)
        return 0;
    int n = int(c->statements.size());
    for (const auto& kept : c->engineStatements)
        n += kept.second ? 1 : 0;
    for (const auto& kept : c->engineQueries)
        n += kept.second ? 1 : 0;
    return n;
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

JoinNested::JoinNested(const Db& db) : connection_(db.connection())
{
    if (Connection* c = liveConnection(connection_))
        ++c->joining;
}

JoinNested::~JoinNested()
{
    if (Connection* c = findConnection(connection_); c && c->joining > 0)
        --c->joining;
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
