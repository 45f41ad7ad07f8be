#include "startup/SetChangeWatch.h"

#include "core/Database.h"
#include "core/ErrorReport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace qmb
{

namespace
{

constexpr const char* kModule = "SetChangeWatch";

/// One stored value as the engine holds it.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes; ///< a text's or a blob's
};

Value valueOf(sqlite3_value* v)
{
    Value out;
    if (!v)
        return out;
    out.type = sqlite3_value_type(v);
    if (out.type == SQLITE_INTEGER) {
        out.integer = sqlite3_value_int64(v);
    } else if (out.type == SQLITE_FLOAT) {
        out.real = sqlite3_value_double(v);
    } else if (out.type == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_value_text(v);
        if (text)
            out.bytes.assign(reinterpret_cast<const char*>(text), std::size_t(sqlite3_value_bytes(v)));
    } else if (out.type == SQLITE_BLOB) {
        const void* blob = sqlite3_value_blob(v);
        if (blob)
            out.bytes.assign(static_cast<const char*>(blob), std::size_t(sqlite3_value_bytes(v)));
    }
    return out;
}

/// A value as Qt's SQLite driver hands it over: by the type the engine
/// stored (an integer as a 64-bit one, a real as a double, a blob as bytes,
/// a text as a string).
Value valueOf(const QVariant& v)
{
    Value out;
    if (!v.isValid() || v.isNull())
        return out;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        out.type = SQLITE_INTEGER;
        out.integer = v.toLongLong();
        break;
    case QMetaType::Double:
        out.type = SQLITE_FLOAT;
        out.real = v.toDouble();
        break;
    case QMetaType::QByteArray:
        out.type = SQLITE_BLOB;
        out.bytes = v.toByteArray().toStdString();
        break;
    default:
        out.type = SQLITE_TEXT;
        out.bytes = v.toString().toUtf8().toStdString();
        break;
    }
    return out;
}

bool emptyText(const Value& v) { return v.type == SQLITE_NULL || (v.type == SQLITE_TEXT && v.bytes.empty()); }

bool numeric(const Value& v) { return v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT; }

/// Whether a field holds the same value, compared as the engine compares
/// stored values (an integer equals the same real); no value and an empty
/// text are written alike.
bool sameValue(const Value& a, const Value& b)
{
    if (emptyText(a) || emptyText(b))
        return emptyText(a) && emptyText(b);
    if (numeric(a) && numeric(b)) {
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return a.integer == b.integer;
        if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT)
            return a.real == b.real;
        const sqlite3_int64 i = a.type == SQLITE_INTEGER ? a.integer : b.integer;
        const double r = a.type == SQLITE_FLOAT ? a.real : b.real;
        return r >= -9223372036854775808.0 && r < 9223372036854775808.0 && sqlite3_int64(r) == i &&
               double(i) == r;
    }
    return a.type == b.type && a.bytes == b.bytes;
}

/// A row's Board, where it has one.
std::optional<int> boardOf(const std::vector<Value>& row, int column)
{
    if (column < 0 || std::size_t(column) >= row.size())
        return std::nullopt;
    const Value& v = row[std::size_t(column)];
    if (v.type == SQLITE_INTEGER)
        return int(v.integer);
    if (v.type == SQLITE_FLOAT)
        return int(v.real);
    if (v.type == SQLITE_TEXT)
        return QByteArray::fromStdString(v.bytes).trimmed().toInt();
    return std::nullopt;
}

/// How a table's rows name their card slot: the field that does, and how
/// a slot's rows are counted in it (a slot's own row, or one per point).
struct SlotKey {
    const char* table;
    const char* field;
    int first;   ///< the field's value of slot 1's first row
    int perSlot; ///< rows a slot has in the table
};

constexpr SlotKey kSlotKeys[] = {
    {"DEFINEDARCH", "Board", 0, 1}, {"GROUPS", "Board", 0, 1},        {"EVENTDIST", "Board", 0, 1},
    {"AUXSOURCES", "Board", 0, 1},  {"CARDDATA", "Board", 0, 1},      {"LINKXPT", "BoardNo", 0, 1},
    {"GRAPHICS", "GraphicsNo", 0, 24}, {"CBINPUTMAPS", "StationID", 1, 24}, {"INPUTCARDINFO", "CardSlot", 1, 1},
};

/// A row's card slot by the table's key (none for a value that names no slot).
std::optional<int> slotOf(const std::vector<Value>& row, int column, const SlotKey& key)
{
    const std::optional<int> v = boardOf(row, column);
    if (!v || *v < key.first)
        return std::nullopt;
    return (*v - key.first) / key.perSlot + 1;
}

/// One row a step changed: whether it was there before the step and is
/// now, with its values before the step's first change and after its last.
struct RowChange {
    bool existed = false;
    bool exists = false;
    std::vector<Value> before;
    std::vector<Value> now;
};

/// The engine's pre-update hook, looked up in the running program rather
/// than linked: a system SQLite swapped later for one built without it then
/// leaves the watch to read the tables through Qt instead of ending the
/// program at its first Open with the loader's error.
struct PreupdateHook {
    decltype(&::sqlite3_preupdate_hook) hook = nullptr;
    decltype(&::sqlite3_preupdate_count) count = nullptr;
    decltype(&::sqlite3_preupdate_old) old = nullptr;
    decltype(&::sqlite3_preupdate_new) now = nullptr;
    bool available() const { return hook && count && old && now; }
};

const PreupdateHook& Preupdate()
{
    static const PreupdateHook functions = [] {
        PreupdateHook f;
        f.hook = reinterpret_cast<decltype(f.hook)>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_hook"));
        f.count = reinterpret_cast<decltype(f.count)>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_count"));
        f.old = reinterpret_cast<decltype(f.old)>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_old"));
        f.now = reinterpret_cast<decltype(f.now)>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_new"));
        return f;
    }();
    return functions;
}

/// Every row of the working database's own tables, by table name and row
/// key, read through Qt's driver.
using Snapshot = std::map<std::string, std::map<sqlite3_int64, std::vector<Value>>>;

Snapshot ReadAllRows()
{
    Snapshot all;
    const Db db = ConfigDb();
    QStringList tables;
    db.forEach(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                              "ESCAPE '!' ORDER BY name"),
               {}, [&](const QSqlQuery& q) { tables << q.value(0).toString(); });
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        // A table without row keys has no changes the engine would tell either.
        if (!q.exec(QStringLiteral("SELECT rowid, * FROM main.\"%1\"").arg(quoted)))
            continue;
        auto& rows = all[table.toStdString()];
        const int columns = q.record().count() - 1;
        while (q.next()) {
            std::vector<Value> row(std::size_t(std::max(columns, 0)));
            for (int i = 0; i < columns; ++i)
                row[std::size_t(i)] = valueOf(q.value(i + 1));
            rows.emplace(q.value(0).toLongLong(), std::move(row));
        }
    }
    return all;
}

bool sameRow(const std::vector<Value>& a, const std::vector<Value>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return false;
    return true;
}

} // namespace

struct SetChangeWatch::Log {
    sqlite3* connection = nullptr;
    void* outer = nullptr; ///< a watch this one stands in for until it ends
    bool failed = false;   ///< a change could not be kept
    std::map<std::string, std::map<sqlite3_int64, RowChange>> tables; ///< by name, in the engine's order
    /// Without the engine's hook (Qt's driver runs a SQLite of its own, or the
    /// program's has none): each step compares the rows before it with those
    /// after it, read through Qt.
    bool throughQt = false;
    Snapshot before; ///< the rows before the running step
};

namespace
{

/// The engine's call before each row it inserts, updates or deletes.
void noteChange(void* context, sqlite3* connection, int op, const char* schema, const char* table,
                sqlite3_int64 oldKey, sqlite3_int64 newKey)
{
    auto* log = static_cast<SetChangeWatch::Log*>(context);
    if (!schema || !table || std::strcmp(schema, "main") != 0)
        return;
    try {
        const PreupdateHook& engine = Preupdate();
        const int columns = engine.count(connection);
        auto values = [&](int (*get)(sqlite3*, int, sqlite3_value**)) {
            std::vector<Value> row(std::size_t(std::max(columns, 0)));
            for (int i = 0; i < columns; ++i) {
                sqlite3_value* v = nullptr;
                if (get(connection, i, &v) == SQLITE_OK)
                    row[std::size_t(i)] = valueOf(v);
            }
            return row;
        };
        auto& rows = log->tables[table];
        auto removed = [&](sqlite3_int64 key) {
            auto [row, first] = rows.try_emplace(key);
            if (first) {
                row->second.existed = true;
                row->second.before = values(engine.old);
            }
            row->second.exists = false;
            row->second.now.clear();
        };
        auto written = [&](sqlite3_int64 key, bool updated) {
            auto [row, first] = rows.try_emplace(key);
            if (first && updated) {
                row->second.existed = true;
                row->second.before = values(engine.old);
            }
            row->second.exists = true;
            row->second.now = values(engine.now);
        };
        if (op == SQLITE_DELETE) {
            removed(oldKey);
        } else if (op == SQLITE_INSERT) {
            written(newKey, false);
        } else if (oldKey == newKey) {
            written(newKey, true);
        } else {
            removed(oldKey);
            written(newKey, false);
        }
    } catch (...) {
        log->failed = true;
    }
}

} // namespace

std::vector<SetRuleChange>& OpenedSetRuleChanges()
{
    static std::vector<SetRuleChange> changes;
    return changes;
}

SetChangeWatch::SetChangeWatch()
{
    Attempt({kModule, "SetChangeWatch"}, [&] {
        const Db db = ConfigDb();
        if (!db.isOpen())
            throw DbError(3024, QStringLiteral("The working database is not open"));
        auto log = std::make_unique<Log>();
        sqlite3* connection = db.engine();
        if (connection && Preupdate().available()) {
            log->connection = connection;
            log->outer = Preupdate().hook(connection, noteChange, log.get());
        } else {
            log->throughQt = true;
        }
        log_ = std::move(log);
    });
}

SetChangeWatch::~SetChangeWatch()
{
    // A connection closed meanwhile took its hook with it.
    if (log_ && log_->connection && ConfigDb().engine() == log_->connection)
        Preupdate().hook(log_->connection, log_->outer ? noteChange : nullptr, log_->outer);
}

void SetChangeWatch::step(const QString& reason, const std::function<void()>& rule, SetRuleKind kind)
{
    if (log_) {
        log_->tables.clear();
        log_->failed = false;
        if (log_->throughQt && !Attempt({kModule, "step"}, [&] { log_->before = ReadAllRows(); }))
            log_->failed = true;
    }
    rule();
    if (log_ && log_->throughQt && !log_->failed)
        compareRows();
    collect(reason, kind);
}

void SetChangeWatch::compareRows()
{
    if (!Attempt({kModule, "compareRows"}, [&] {
            Snapshot after = ReadAllRows();
            for (auto& [name, rows] : after) {
                auto& was = log_->before[name];
                for (auto& [key, now] : rows) {
                    const auto old = was.find(key);
                    if (old == was.end()) {
                        RowChange& c = log_->tables[name][key];
                        c.exists = true;
                        c.now = std::move(now);
                    } else {
                        if (!sameRow(old->second, now)) {
                            RowChange& c = log_->tables[name][key];
                            c.existed = c.exists = true;
                            c.before = std::move(old->second);
                            c.now = std::move(now);
                        }
                        was.erase(old);
                    }
                }
            }
            // What is left of the rows before the step is gone now.
            for (auto& [name, rows] : log_->before)
                for (auto& [key, old] : rows) {
                    RowChange& c = log_->tables[name][key];
                    c.existed = true;
                    c.before = std::move(old);
                }
        }))
        log_->failed = true;
    log_->before.clear();
}

void SetChangeWatch::collect(const QString& reason, SetRuleKind kind)
{
    if (!log_)
        return;
    Attempt({kModule, "collect"}, [&] {
        if (log_->failed)
            throw DbError(SQLITE_NOMEM, QStringLiteral("What a rule changed could not be kept"));
        const Db db = ConfigDb();
        for (const auto& [name, rows] : log_->tables) {
            // A table whose rows were written with the values they held
            // (an UPDATE that changed nothing) has nothing to tell: its
            // fields need not be looked up.
            const bool anyChanged = std::any_of(rows.begin(), rows.end(), [](const auto& entry) {
                const auto& row = entry.second;
                if (row.existed != row.exists)
                    return true;
                if (!row.existed)
                    return false;
                static const Value none;
                const std::size_t n = std::max(row.before.size(), row.now.size());
                for (std::size_t i = 0; i < n; ++i)
                    if (!sameValue(i < row.before.size() ? row.before[i] : none, i < row.now.size() ? row.now[i] : none))
                        return true;
                return false;
            });
            if (!anyChanged)
                continue;
            SetRuleChange c;
            c.reason = reason;
            c.kind = kind;
            c.table = QString::fromStdString(name);
            QStringList fields;
            db.forEach(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {c.table},
                       [&](const QSqlQuery& q) { fields << q.value(0).toString(); });
            int board = -1;
            for (qsizetype i = 0; i < fields.size() && board < 0; ++i)
                if (fields[i].compare(QLatin1String("Board"), Qt::CaseInsensitive) == 0)
                    board = int(i);
            const SlotKey* slotKey = nullptr;
            int slotColumn = -1;
            for (const SlotKey& k : kSlotKeys)
                if (c.table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
                    slotKey = &k;
            for (qsizetype i = 0; slotKey && i < fields.size() && slotColumn < 0; ++i)
                if (fields[i].compare(QLatin1String(slotKey->field), Qt::CaseInsensitive) == 0)
                    slotColumn = int(i);
            std::vector<bool> changed(std::size_t(fields.size()), false);
            auto noteBoard = [&](const std::vector<Value>& row) {
                if (const auto b = boardOf(row, board))
                    c.boards.insert(*b);
                if (slotColumn >= 0)
                    if (const auto s = slotOf(row, slotColumn, *slotKey))
                        c.cardSlots.insert(*s);
            };
            for (const auto& [key, row] : rows) {
                bool counted = false;
                if (row.existed && row.exists) {
                    // A field counts where the row holds another value than before the step.
                    static const Value none;
                    const std::size_t n = std::max(row.before.size(), row.now.size());
                    for (std::size_t i = 0; i < n; ++i) {
                        const Value& was = i < row.before.size() ? row.before[i] : none;
                        const Value& is = i < row.now.size() ? row.now[i] : none;
                        if (!sameValue(was, is)) {
                            counted = true;
                            if (i < changed.size())
                                changed[i] = true;
                        }
                    }
                    if (counted) {
                        noteBoard(row.before);
                        noteBoard(row.now);
                    }
                } else if (row.exists) {
                    c.rowsAdded = counted = true;
                    noteBoard(row.now);
                } else if (row.existed) {
                    c.rowsRemoved = counted = true;
                    noteBoard(row.before);
                }
                if (counted)
                    ++c.rows;
            }
            for (std::size_t i = 0; i < changed.size(); ++i)
                if (changed[i])
                    c.fields << fields[qsizetype(i)];
            if (c.rows > 0)
                changes_.push_back(c);
        }
    });
    log_->tables.clear();
    log_->failed = false;
}

} // namespace qmb
