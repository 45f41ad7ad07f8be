#include "startup/WorkingDb.h"

#include "core/Database.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/// Which template file a copy was made of: a file changed or replaced in
/// its place differs in one of these.
struct TemplateIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const TemplateIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

TemplateIdentity identityOf(const struct stat& st)
{
    return TemplateIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

/// The template whose copy was last found to be of the working database's
/// version (none yet).
std::optional<TemplateIdentity>& checkedTemplate()
{
    static std::optional<TemplateIdentity> checked;
    return checked;
}

/// Closes a descriptor when it goes out of scope.
struct Closing {
    int fd = -1;
    ~Closing()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Writes the template's bytes to a twin of the working database and puts
/// the twin in its place, so a failed copy never leaves a half-written or
/// missing working database behind. The twin kept from the previous copy is
/// written over where it stands. The copy is made afresh at every start, so
/// it is not forced to the disk first: a copy lost to a crash is simply made
/// again. copiedFrom: which template file the copy is of, where the file did
/// not change while it was copied (else left as none).
WorkingDbResult copyTemplate(const QString& from, const QString& to,
                             std::optional<TemplateIdentity>* copiedFrom = nullptr)
{
    // Only a file is a template (also behind a link); a pipe at its name
    // is not waited on.
    const QByteArray fromNative = QFile::encodeName(from);
    Closing src{::open(fromNative.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat template_ {};
    if (src.fd < 0) {
        const int error = errno;
        struct stat st {};
        if (::stat(fromNative.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return fail(WorkingDbStatus::MissingTemplate, QStringLiteral("MISSING FILE:  ") + from);
        return fail(WorkingDbStatus::CopyFailed, from + QStringLiteral(": ") + errnoText(error));
    }
    if (::fstat(src.fd, &template_) != 0 || !S_ISREG(template_.st_mode))
        return fail(WorkingDbStatus::MissingTemplate, QStringLiteral("MISSING FILE:  ") + from);

    const QString twinPath = to + QStringLiteral(".new");
    const QByteArray twinNative = QFile::encodeName(twinPath);
    // Read and write: a kept twin is not emptied first, only cut to size.
    // Only a plain file of its own is written over (no link, no second name
    // of another file, no folder or pipe): anything else there is removed
    // and the twin made anew.
    constexpr int kTwinFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Closing twin{::open(twinNative.constData(), kTwinFlags, 0666)};
    if (twin.fd >= 0) {
        struct stat st {};
        if (::fstat(twin.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(twin.fd);
            twin.fd = -1;
        }
    }
    if (twin.fd < 0) {
        ::unlink(twinNative.constData());
        twin.fd = ::open(twinNative.constData(), kTwinFlags, 0666);
        if (twin.fd < 0)
            return fail(WorkingDbStatus::CopyFailed, to + QStringLiteral(": ") + errnoText(errno));
    }
    qint64 readAt = 0, writeAt = 0;
    QString why;
    const qint64 copied = CopyFileRange(src.fd, readAt, twin.fd, writeAt, &why);
    // Whole: as many bytes written as the template has, before the kept
    // twin's tail is cut off (cutting to size would hide a short copy).
    if (copied >= 0 && copied != qint64(template_.st_size))
        why = QStringLiteral("the template could not be copied whole");
    else if (copied >= 0 && ::ftruncate(twin.fd, off_t(copied)) != 0)
        why = errnoText(errno);
    if (!why.isEmpty()) {
        ::close(twin.fd);
        twin.fd = -1;
        ::unlink(twinNative.constData());
        return fail(WorkingDbStatus::CopyFailed, to + QStringLiteral(": ") + why);
    }
    // The copy is of the file the template was before it only where the
    // template did not change while it was copied.
    if (struct stat after {}; copiedFrom && ::fstat(src.fd, &after) == 0 && identityOf(after) == identityOf(template_))
        *copiedFrom = identityOf(template_);
    (void)::fchmod(twin.fd, S_IRUSR | S_IWUSR);
    ::close(twin.fd);
    twin.fd = -1;
    // A journal left by a crashed run would be replayed into the fresh copy.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        ::unlink(QFile::encodeName(to + QString::fromLatin1(suffix)).constData());
    if (QString error; !replaceByTwin(twinPath, to, &error)) {
        ::unlink(twinNative.constData());
        return fail(WorkingDbStatus::CopyFailed, to + QStringLiteral(": ") + error);
    }
    return {};
}

/// Opens the working database under a connection name and checks its
/// version. A copy of the very template (template) whose copy was last found
/// of the right version is that version too: only the opening checks it.
WorkingDbResult openAndCheck(const QString& connection, const QString& path, bool fast,
                             const std::optional<TemplateIdentity>& template_)
{
    QString why;
    if (!Db::open(connection, path, fast, &why))
        return fail(WorkingDbStatus::OpenFailed, path + QStringLiteral(": ") + why);
    if (template_ && checkedTemplate() == template_)
        return {};
    checkedTemplate().reset();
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
    checkedTemplate() = template_;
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
    const QString working = WorkingDBPath();
    std::optional<TemplateIdentity> copied;
    WorkingDbResult r = copyTemplate(TemplateDBPath(), working, &copied);
    if (!r.ok())
        return r;
    // The start's check reads the version whatever was checked before.
    checkedTemplate().reset();
    r = openAndCheck(kCheckConnection, working, false, copied);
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
    const QString working = WorkingDBPath();
    std::optional<TemplateIdentity> copied;
    WorkingDbResult r = copyTemplate(TemplateDBPath(), working, &copied);
    if (!r.ok())
        return r;
    return openAndCheck(kConfigDbConnection, working, true, copied);
}

void CloseWorkingDatabase()
{
    Db::close(kConfigDbConnection);
}

} // namespace qmb
