#pragma once
// Database helpers for tests: fresh copies of the shipped databases in a
// scratch folder, and table dumps for comparisons.
#include "core/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace qmb::test {

/// Path of a shipped file (template, default system database).
QString ShippedFile(const QString& name);

/// A scratch folder that holds the working and system databases of one test,
/// opened under the program's connection names and closed on destruction.
class ScratchDatabases {
public:
    /// Copies the template to a fresh working database (and, when asked, the
    /// default system database) and opens them.
    explicit ScratchDatabases(bool withSystemDb = true);
    ~ScratchDatabases();
    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

/// A stored value as the dumps write it: its text, "<null>" for a Null.
QString CellText(const QVariant& v);

/// The first column of a query's rows as text, joined by ','.
QString ColumnText(const Db& db, const QString& sql, const QVariantList& binds = {});

/// Every row of a table as text, one line per row ordered by every column,
/// columns separated by '|', nulls as "<null>". For whole-table comparisons.
QString DumpTable(const Db& db, const QString& table);

/// Dumps of every table of a database, keyed by table name.
QString DumpDatabase(const Db& db);

} // namespace qmb::test
