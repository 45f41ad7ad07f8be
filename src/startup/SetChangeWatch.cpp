#include "startup/SetChangeWatch.h"

#include "core/Database.h"
#include "core/ErrorReport.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qmb
{

namespace
{

constexpr const char* kModule = "SetChangeWatch";
const QString kLog = QStringLiteral("temp.qmb_set_changes");

QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString literal(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

/// The working database's own tables with their fields, in table order.
std::vector<std::pair<QString, QStringList>> watchedTables()
{
    std::vector<std::pair<QString, QStringList>> tables;
    const Db db = ConfigDb();
    QStringList names;
    db.forEach(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                              "ORDER BY name"),
               {}, [&](const QSqlQuery& q) { names << q.value(0).toString(); });
    for (const QString& name : names) {
        QStringList fields;
        db.forEach(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {name},
                   [&](const QSqlQuery& q) { fields << q.value(0).toString(); });
        tables.emplace_back(name, fields);
    }
    return tables;
}

QString triggerName(const char* kind, int index)
{
    return QStringLiteral("qmb_set_change_%1_%2").arg(QLatin1String(kind)).arg(index);
}

/// A statement on the schema, outside the connection's cache of statements.
void ddl(const QString& sql)
{
    QSqlQuery q(ConfigDb().handle());
    if (!q.exec(sql))
        throw DbError(q.lastError().nativeErrorCode().toLong(),
                      sql.left(60) + QStringLiteral(": ") + q.lastError().text());
}

} // namespace

std::vector<SetRuleChange>& OpenedSetRuleChanges()
{
    static std::vector<SetRuleChange> changes;
    return changes;
}

SetChangeWatch::SetChangeWatch()
{
    watching_ = Attempt({kModule, "SetChangeWatch"}, [&] {
        const Db db = ConfigDb();
        if (!db.isOpen())
            throw DbError(3024, QStringLiteral("The working database is not open"));
        // Each field's value before the step first changed it: what counts
        // is the value the step leaves, not each statement on the way.
        ddl(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS qmb_set_changes (tbl TEXT, field TEXT, board INTEGER, "
                           "rid INTEGER, old, UNIQUE (tbl, field, rid))"));
        ddl(QStringLiteral("DELETE FROM ") + kLog);
        // The table and field names come from the database's own schema.
        tables_ = watchedTables();
        for (const auto& [tableName, fieldNames] : tables_) {
            // Plain references: clang 14 lets no lambda capture a structured
            // binding.
            const auto& table = tableName;
            const auto& fields = fieldNames;
            const bool boards = fields.contains(QStringLiteral("Board"), Qt::CaseInsensitive);
            auto insert = [&](const QString& field, const QString& side, const QString& old) {
                return QStringLiteral("INSERT OR IGNORE INTO qmb_set_changes SELECT %1, %2, %3, %4.rowid, %5")
                    .arg(literal(table), literal(field),
                         boards ? side + QStringLiteral(".Board") : QStringLiteral("NULL"), side, old);
            };
            QString update;
            for (const QString& f : fields)
                update += insert(f, QStringLiteral("NEW"), QStringLiteral("OLD.") + quoted(f)) +
                          QStringLiteral(" WHERE OLD.%1 IS NOT NEW.%1; ").arg(quoted(f));
            const int i = triggers_++;
            ddl(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER UPDATE ON main.%2 BEGIN %3 END")
                    .arg(triggerName("u", i), quoted(table), update));
            ddl(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON main.%2 BEGIN %3; END")
                    .arg(triggerName("i", i), quoted(table),
                         insert(QStringLiteral("+"), QStringLiteral("NEW"), QStringLiteral("NULL"))));
            ddl(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER DELETE ON main.%2 BEGIN %3; END")
                    .arg(triggerName("d", i), quoted(table),
                         insert(QStringLiteral("-"), QStringLiteral("OLD"), QStringLiteral("NULL"))));
        }
    });
}

SetChangeWatch::~SetChangeWatch()
{
    if (!ConfigDb().isOpen())
        return;
    Attempt({kModule, "~SetChangeWatch"}, [&] {
        for (int i = 0; i < triggers_; ++i)
            for (const char* kind : {"u", "i", "d"})
                ddl(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + triggerName(kind, i));
        ddl(QStringLiteral("DROP TABLE IF EXISTS ") + kLog);
    });
}

void SetChangeWatch::clear()
{
    if (watching_)
        Attempt({kModule, "clear"}, [&] { ConfigDb().exec(QStringLiteral("DELETE FROM ") + kLog); });
}

void SetChangeWatch::step(const QString& reason, const std::function<void()>& rule)
{
    clear();
    rule();
    collect(reason);
}

void SetChangeWatch::collect(const QString& reason)
{
    if (!watching_)
        return;
    Attempt({kModule, "collect"}, [&] {
        const Db db = ConfigDb();
        QStringList touched;
        db.forEach(QStringLiteral("SELECT DISTINCT tbl FROM ") + kLog + QStringLiteral(" ORDER BY rowid"), {},
                   [&](const QSqlQuery& q) { touched << q.value(0).toString(); });
        for (const auto& [table, fields] : tables_) {
            if (!touched.contains(table))
                continue;
            SetRuleChange c;
            c.reason = reason;
            c.table = table;
            std::set<qint64> rows;
            auto note = [&](const QSqlQuery& q) {
                if (!q.value(1).isNull())
                    c.boards.insert(q.value(1).toInt());
                rows.insert(q.value(2).toLongLong());
            };
            // A field counts where the row now holds another value than before
            // the step; no value and an empty text are written alike.
            QString now = QStringLiteral("CASE l.field");
            for (const QString& f : fields)
                now += QStringLiteral(" WHEN %1 THEN t.%2").arg(literal(f), quoted(f));
            now += QStringLiteral(" END");
            std::set<QString> changed;
            db.forEach(
                QStringLiteral(
                    "SELECT l.field, l.board, l.rid FROM %1 l JOIN main.%2 t ON t.rowid = l.rid "
                    "WHERE l.tbl = ? AND l.field NOT IN ('+', '-') AND coalesce(%3, '') IS NOT coalesce(l.old, '')")
                    .arg(kLog, quoted(table), now),
                {table}, [&](const QSqlQuery& q) {
                    changed.insert(q.value(0).toString());
                    note(q);
                });
            for (const QString& f : fields)
                if (changed.count(f))
                    c.fields << f;
            db.forEach(QStringLiteral("SELECT l.field, l.board, l.rid FROM %1 l JOIN main.%2 t ON t.rowid = l.rid "
                                      "WHERE l.tbl = ? AND l.field = '+'")
                           .arg(kLog, quoted(table)),
                       {table}, [&](const QSqlQuery& q) {
                           c.rowsAdded = true;
                           note(q);
                       });
            db.forEach(QStringLiteral("SELECT l.field, l.board, l.rid FROM %1 l WHERE l.tbl = ? AND l.field = '-' AND "
                                      "NOT EXISTS (SELECT 1 FROM main.%2 t WHERE t.rowid = l.rid)")
                           .arg(kLog, quoted(table)),
                       {table}, [&](const QSqlQuery& q) {
                           c.rowsRemoved = true;
                           note(q);
                       });
            c.rows = int(rows.size());
            if (c.rows > 0)
                changes_.push_back(c);
        }
    });
    clear();
}

} // namespace qmb
