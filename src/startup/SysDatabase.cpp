/*
 * Compacts the system database, and upgrades an older one by carrying its rows into a copy of the
 * default. Both jobs build their result in a temporary file beside the database and touch the real
 * file only at the end. The upgrade opens the old and new files under two fixed connection names,
 * lets copyTable move one table after another, closes both, makes a backup and copies the result
 * into place. The outcome text is logged last.
 */
#include "startup/SysDatabase.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qmb {

namespace {

const QString kOldConn = QStringLiteral("OldSysDB");
const QString kNewConn = QStringLiteral("NewSysDB");
const QString kCompactConn = QStringLiteral("CompactSource");

void makePrivate(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

/// One table that an upgrade carries over, with the fields in copy order.
struct CarriedTable {
    // Table, field and order names are joined into the SQL as text, since only values can be
    // bound, so they must stay fixed names from kCarried.
    const char* table;
    const char* copier;
    const char* failure;
    // One list builds both the SELECT and the INSERT, so value i lands in the field it came from;
    // each field must exist in both databases.
    QStringList fields;
    const char* order; ///< the old table's natural order
};

// Tables are copied in this order and the first one that fails ends the upgrade. DBVERSION is not
// listed, so the result keeps the default's version number.
const CarriedTable kCarried[] = {
    {"ADDRESS", "UpgradeAddress", "Upgrade of Address failed.",
     {QStringLiteral("AName"), QStringLiteral("AIP"), QStringLiteral("APort"), QStringLiteral("APassword")}, "rowid"},
    {"MODEM2400", "UpgradeModem2400", "Upgrade of Modem2400 failed.",
     {QStringLiteral("Modem"), QStringLiteral("Command")}, "rowid"},
    {"MODEM9600", "UpgradeModem9600", "Upgrade of Modem9600 failed.",
     {QStringLiteral("Modem"), QStringLiteral("Command")}, "rowid"},
    {"PHONELIST", "UpgradePhoneList", "Upgrade of PhoneList failed.",
     {QStringLiteral("PDesc"), QStringLiteral("PPhoneNumber")}, "rowid"},
    {"SYSTEM", "UpgradeSystem", "Upgrade of System failed.",
     {QStringLiteral("Password"), QStringLiteral("QuorelID")}, "rowid"},
};

/// Copies one table's listed fields from the old to the new database. Each
/// failure is reported under the copier's name; the remaining rows are still tried.
bool copyTable(const CarriedTable& t)
{
    bool ok = true;
    const Db oldDb(kOldConn);
    const Db newDb(kNewConn);
    const Where where{"modUpSysDB", t.copier};
    const QString table = QString::fromLatin1(t.table);
    if (!Attempt(where, [&] { newDb.exec(QStringLiteral("DELETE FROM ") + table); }))
        ok = false;

    // All rows are held in memory before the first insert. If the read breaks off, those already
    // gathered are still inserted, but the false answer makes the caller drop the new file.
    QList<QVariantList> rows;
    if (!Attempt(where, [&] {
            oldDb.forEach(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(t.fields.join(QStringLiteral(", ")), table, QString::fromLatin1(t.order)),
                          {}, [&](const QSqlQuery& q) {
                              QVariantList row;
                              for (int i = 0; i < t.fields.size(); ++i)
                                  row << q.value(i);
                              rows << row;
                          });
        }))
        ok = false;

    QStringList marks;
    for (int i = 0; i < t.fields.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, t.fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (const QVariantList& row : rows)
        if (!Attempt(where, [&] { newDb.exec(insert, row); }))
            ok = false;
    return ok;
}

} // namespace

QString SysDBPath() { return DataFile(kSystemDatabaseFile); }
QString DefaultSysDBPath() { return InstallFile(QStringLiteral("DefQMBSys.mdb")); }

bool CompactDB(const QString& path)
{
    bool answer = false;
    const Where where{"modQMBTool", "CompactDB"};
    if (!IsFile(path))
        return false;
    // For "QMBSys.mdb" the dot is at 6, and 10 - 6 - 1 leaves the 3 letters of the extension.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.size() - dot - 1 != 3 || path.mid(dot).toUpper() != QStringLiteral(".MDB"))
        return false;
    // Another program that has the database open leaves its lock beside it.
    const QString base = path.left(dot + 1);
    // The ldb name replaces the extension (QMBSys.ldb), while SQLite adds its suffixes to the
    // whole name (QMBSys.mdb-wal).
    if (IsFile(base + QStringLiteral("ldb")) || IsFile(path + QStringLiteral("-journal")) ||
        IsFile(path + QStringLiteral("-wal")))
        return false;
    // The temporary file goes in the same folder because a rename can swap files in one step only
    // within one file system.
    const QString temp = GetTempFileName(folderOf(path), QStringLiteral("tmpDB"), QStringLiteral(".mdb"));
    if (temp.isEmpty())
        return false;

    bool compacted = false;
    Attempt(where, [&] {
        QString why;
        if (!Db::open(kCompactConn, path, false, &why))
            throw DbError(3044, why);
        try {
            // The copy is written without waiting on the disk; it is forced
            // there once, whole, before it replaces the database.
            Db(kCompactConn).exec(QStringLiteral("PRAGMA synchronous=OFF"));
            // VACUUM INTO writes a packed copy and leaves the source as it is, so a failure here
            // costs only the temporary file.
            Db(kCompactConn).exec(QStringLiteral("VACUUM INTO ?"), {temp});
            compacted = true;
        } catch (...) {
            // The connection is closed on both paths before the file is replaced below; the
            // rethrow lets Attempt see the failure.
            Db::close(kCompactConn);
            throw;
        }
        Db::close(kCompactConn);
    });
    // Only a compacted copy that exists, and reached the disk, replaces the
    // database; the rename swaps the whole file at once.
    if (compacted && IsFile(temp) && SyncFile(temp)) {
        // Rights are set before the rename, so the new file arrives at the path already limited to
        // its owner.
        makePrivate(temp);
        answer = RenameOver(temp, path);
    }
    // After a successful rename nothing is left under this name; after a failure this clears the
    // leftover.
    QFile::remove(temp);
    return answer;
}

QString FreeBackupPath(const QString& folder)
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Gaps are filled: with numbers 1 and 3 taken the answer is number 2. The name is only found,
    // not reserved, so it should be used at once.
    for (int n = 1;; ++n) {
        const QString p = dir + QStringLiteral("QMBSysBK%1.mdb").arg(n);
        if (!QFileInfo::exists(p))
            return p;
    }
}

bool UpgradeSysDB(const QString& sysPath, const QString& defaultPath)
{
    QString outcome;
    // ok says that the new file is fit to use; answer turns true only once its content stands at
    // sysPath.
    bool ok = false;
    bool answer = false;
    QString temp;

    // A failure of the upgrade's own steps: the first one becomes the outcome.
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ok = false;
            if (outcome.isEmpty())
                outcome = QString::fromUtf8(e.what());
        }
    };

    if (!IsFile(sysPath)) {
        outcome = QStringLiteral("MISSING FILE: ") + sysPath;
    } else if (!IsFile(defaultPath)) {
        outcome = QStringLiteral("MISSING FILE: ") + defaultPath;
    } else if ((temp = GetTempFileName(folderOf(sysPath), QStringLiteral("tmpSys"), QStringLiteral(".mdb"))).isEmpty()) {
        outcome = QStringLiteral("Unable to find a free temporary file.");
    } else if (!CopyFile(defaultPath, temp)) {
        outcome = QStringLiteral("Unable to create temporary file.");
        temp.clear();
    } else {
        ok = true;
        step([&] {
            QString why;
            if (!Db::open(kOldConn, sysPath, false, &why))
                throw DbError(3044, why);
            if (!Db::open(kNewConn, temp, false, &why))
                throw DbError(3044, why);
        });
        if (ok) {
            step([&] {
                // This checks the copied default, not the old database. A null version is refused
                // like a wrong number.
                const QVariant v = Db(kNewConn).scalar(
                    QStringLiteral("SELECT DBVersion FROM DBVERSION ORDER BY rowid LIMIT 1"));
                if (v.isNull() || v.toInt() != kSysDbVersion) {
                    ok = false;
                    outcome = QStringLiteral("Database upgrade requires version %1 of the default system database.")
                                  .arg(kSysDbVersion);
                }
            });
        }
        for (const CarriedTable& t : kCarried) {
            if (!ok)
                break;
            if (!copyTable(t)) {
                ok = false;
                outcome = QString::fromLatin1(t.failure);
            }
        }
        // Both databases are closed before their files are copied, so no open connection still
        // works on either one.
        Db::close(kNewConn);
        Db::close(kOldConn);

        if (ok) {
            const QString backup = FreeBackupPath(folderOf(sysPath));
            if (!CopyFile(sysPath, backup)) {
                outcome = QStringLiteral("Unable to make backup of current database.");
            } else if (!CopyFile(temp, sysPath)) {
                outcome = QStringLiteral("Unable to overwrite current database.");
            } else {
                outcome = QStringLiteral("Database upgraded successfully to version %1.").arg(kSysDbVersion);
                answer = true;
            }
        }
        QFile::remove(temp);
    }

    if (!outcome.isEmpty()) {
        // The outcome goes to the log of whatever database now stands at the
        // system path; without one it is still handed to the observer.
        const bool wasOpen = SysDb().isOpen();
        // The log connection is borrowed for sysPath, so its earlier path is kept here and
        // reopened at the end; one that was closed stays closed.
        const QString openPath = SysDb().path();
        if (IsFile(sysPath))
            Db::open(kSysDbConnection, sysPath);
        ReportError(0, outcome, Ctx().ProgramName, QStringLiteral("modUpSysDB"), QStringLiteral("UpgradeSysDB"));
        Db::close(kSysDbConnection);
        if (wasOpen && !openPath.isEmpty())
            Db::open(kSysDbConnection, openPath);
    }
    return answer;
}

} // namespace qmb
