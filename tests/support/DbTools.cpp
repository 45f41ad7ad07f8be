/*
 * Gives a test its own copies of the shipped databases and turns database contents into text that
 * can be compared as plain strings. ScratchDatabases writes the copies into its temporary folder
 * and opens them under fixed connection names, which its destructor closes, so only one should be
 * alive at a time. The dumps build on each other, from cell to row to table to database.
 */
#include "support/DbTools.h"

#include "core/Paths.h"
#include "core/State.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

namespace qmb::test {

QString ShippedFile(const QString& name)
{
    return InstallFile(name);
}

namespace {
/// A copy of a shipped database, written whole from its bytes, read once
/// per program (the shipped files do not change while the tests run).
void copyFresh(const QString& from, const QString& to)
{
    static QHash<QString, QByteArray> shipped;
    auto it = shipped.constFind(from);
    if (it == shipped.cend())
        it = shipped.insert(from, FileBytes(from));
    // An older copy is removed first, so its permissions cannot stop the write.
    QFile::remove(to);
    PutFile(to, *it);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

ScratchDatabases::ScratchDatabases(bool withSystemDb)
{
    const QString working = dir_.filePath(QStringLiteral("QMBWorking"));
    copyFresh(ShippedFile(QStringLiteral("QMBTemplate")), working);
    QString why;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed open
    // is reported and the rest still runs.
    if (!Db::open(kConfigDbConnection, working, true, &why))
        ADD_FAILURE() << "cannot open working database: " << why.toStdString();
    if (withSystemDb) {
        const QString sys = dir_.filePath(QStringLiteral("QMBSys.mdb"));
        copyFresh(ShippedFile(QStringLiteral("DefQMBSys.mdb")), sys);
        if (!Db::open(kSysDbConnection, sys, false, &why))
            ADD_FAILURE() << "cannot open system database: " << why.toStdString();
    }
}

ScratchDatabases::~ScratchDatabases()
{
    // The connections close here, before dir_ is destroyed and takes the folder with its files
    // away.
    Db::close(kConfigDbConnection);
    Db::close(kSysDbConnection);
}

QString CellText(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

QString ColumnText(const Db& db, const QString& sql, const QVariantList& binds)
{
    QStringList values;
    db.forEach(sql, binds, [&](const QSqlQuery& q) { values << CellText(q.value(0)); });
    return values.join(',');
}

QString DumpTable(const Db& db, const QString& table)
{
    QStringList lines;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(QString(table).replace('"', "")));
    while (q.next()) {
        QStringList cells;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            cells << CellText(q.value(i));
        lines << cells.join('|');
    }
    // A SELECT without ORDER BY promises no order, so the lines are sorted, as text: "10|a" comes
    // before "2|b".
    lines.sort();
    return lines.join('\n');
}

QString DumpDatabase(const Db& db)
{
    QStringList tables;
    db.forEach(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), {},
               [&](const QSqlQuery& q) { tables << q.value(0).toString(); });
    QString out;
    for (const QString& t : tables)
        out += QStringLiteral("== %1\n%2\n").arg(t, DumpTable(db, t));
    return out;
}

} // namespace qmb::test
