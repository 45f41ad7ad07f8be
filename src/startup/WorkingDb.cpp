#include "startup/WorkingDb.h"

#include "core/Database.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace qmb
{

namespace
{

const QString kCheckConnection = QStringLiteral("WorkingDbCheck");

WorkingDbResult fail(WorkingDbStatus s, const QString& detail)
{
    return WorkingDbResult{s, detail};
}

/// Whether a file of this name is a plain file of its own (no link, no
/// folder, no second name elsewhere): such a file can be written over.
bool plainFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

/// Puts the twin in the working database's place. The database it replaces
/// is swapped to the twin's name rather than deleted: deleting a file frees
/// its blocks, which takes longer than the whole copy, and the next copy is
/// written over it. Where the two cannot be swapped (no working database
/// yet, or a file system that cannot) the twin is renamed over it.
bool replaceByTwin(const QString& twinPath, const QString& to, QString* why)
{
    if (plainFile(to) && ::renameat2(AT_FDCWD, QFile::encodeName(twinPath).constData(), AT_FDCWD,
                                     QFile::encodeName(to).constData(), RENAME_EXCHANGE) == 0)
        return true;
    return RenameOver(twinPath, to, why);
}

/// Writes the template's bytes to a twin of the working database and puts
/// the twin in its place, so a failed copy never leaves a half-written or
/// missing working database behind. The twin kept from the previous copy is
/// written over where it stands. The copy is made afresh at every start, so
/// it is not forced to the disk first: a copy lost to a crash is simply made
/// again.
WorkingDbResult copyTemplate()
{
    const QString from = TemplateDBPath();
    const QString to = WorkingDBPath();
    if (!QFileInfo(from).isFile())
        return fail(WorkingDbStatus::MissingTemplate, QStringLiteral("MISSING FILE:  ") + from);

    QFile src(from);
    if (!src.open(QIODevice::ReadOnly))
        return fail(WorkingDbStatus::CopyFailed, from + QStringLiteral(": ") + src.errorString());

    const QString twinPath = to + QStringLiteral(".new");
    if (!plainFile(twinPath))
        QFile::remove(twinPath);
    QFile twin(twinPath);
    // Read and write: a kept twin is not emptied first, only cut to size.
    if (!twin.open(QIODevice::ReadWrite))
        return fail(WorkingDbStatus::CopyFailed, to + QStringLiteral(": ") + twin.errorString());
    QString why;
    bool written = CopyFileBytes(src, twin, &why);
    // Whole: as many bytes written as the template has, before the kept
    // twin's tail is cut off (cutting to size would hide a short copy).
    const qint64 size = written ? src.size() : 0;
    if (written && twin.pos() != size) {
        written = false;
        why = QStringLiteral("the template could not be copied whole");
    } else if (written && (!twin.resize(size) || !twin.flush())) {
        written = false;
        why = twin.errorString();
    }
    twin.close();
    if (!written) {
        QFile::remove(twinPath);
        return fail(WorkingDbStatus::CopyFailed, to + QStringLiteral(": ") + why);
    }
    twin.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A journal left by a crashed run would be replayed into the fresh copy.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(to + QString::fromLatin1(suffix));
    if (QString error; !replaceByTwin(twinPath, to, &error)) {
        QFile::remove(twinPath);
        return fail(WorkingDbStatus::CopyFailed, to + QStringLiteral(": ") + error);
    }
    return {};
}

/// Opens the working database under a connection name and checks its version.
WorkingDbResult openAndCheck(const QString& connection, bool fast)
{
    QString why;
    if (!Db::open(connection, WorkingDBPath(), fast, &why))
        return fail(WorkingDbStatus::OpenFailed, WorkingDBPath() + QStringLiteral(": ") + why);
    int version = 0;
    try {
        version = ReadDbVersion(Db(connection));
    } catch (const std::exception& e) {
        Db::close(connection);
        return fail(WorkingDbStatus::OpenFailed, QString::fromUtf8(e.what()));
    }
    if (version != kWorkingDbVersion) {
        Db::close(connection);
        return fail(
            WorkingDbStatus::WrongVersion,
            QStringLiteral("%1: version %2, %3 expected").arg(TemplateDBPath()).arg(version).arg(kWorkingDbVersion));
    }
    return {};
}

} // namespace

QString TemplateDBPath()
{
    return InstallFile(QStringLiteral("QMBTemplate"));
}
QString WorkingDBPath()
{
    return DataFile(QStringLiteral("QMBWorking"));
}

void RemoveWorkingDatabaseTwin()
{
    const QString twin = WorkingDBPath() + QStringLiteral(".new");
    if (plainFile(twin))
        QFile::remove(twin);
}

int ReadDbVersion(const Db& db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT DBVersion FROM DBVERSION ORDER BY rowid LIMIT 1"));
    if (v.isNull())
        throw DbError(3021, QStringLiteral("No current record."));
    return v.toInt();
}

WorkingDbResult CheckWorkingDatabase()
{
    // The check replaces the file under an open configuration otherwise.
    CloseWorkingDatabase();
    WorkingDbResult r = copyTemplate();
    if (!r.ok())
        return r;
    r = openAndCheck(kCheckConnection, false);
    Db::close(kCheckConnection);
    return r;
}

QString StartupMessage(const WorkingDbResult& r)
{
    switch (r.status) {
    case WorkingDbStatus::MissingTemplate:
        return QStringLiteral("MISSING FILE:  ") + TemplateDBPath();
    case WorkingDbStatus::WrongVersion:
        return QStringLiteral("Invalid file: ") + TemplateDBPath() +
               QStringLiteral("\r\n\r\nMake sure the program was installed correctly.");
    case WorkingDbStatus::OpenFailed:
        return QStringLiteral("The program could not be initialized.\r\n\r\n") + r.detail;
    case WorkingDbStatus::Ready:
    case WorkingDbStatus::CopyFailed:
        break;
    }
    return QString();
}

WorkingDbResult ClearWorkingDatabase()
{
    CloseWorkingDatabase();
    WorkingDbResult r = copyTemplate();
    if (!r.ok())
        return r;
    return openAndCheck(kConfigDbConnection, true);
}

void CloseWorkingDatabase()
{
    Db::close(kConfigDbConnection);
}

} // namespace qmb
