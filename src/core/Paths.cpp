#include "core/Paths.h"

#include "core/State.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb
{

namespace
{
QString withSlash(QString p)
{
    p = QDir::cleanPath(p);
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

// The name the program goes by when no names were set (a test program, a tool),
// and the data folder's name before the folders took one name.
const QString kFallbackName = QStringLiteral("QMBTool");

/// Copies into the data folder the files an earlier version kept in its old
/// one, once, where the new one holds no system database yet: a user who
/// updates keeps the address book, the logs and the rest. The old files
/// stay. A lock file (of a copy that ran there) is no data.
void adoptEarlierData(const QString& earlier, const QString& now)
{
    static QStringList looked;
    if (looked.contains(now))
        return;
    looked << now;
    const QFileInfo old(earlier);
    if (!old.isDir() || old.canonicalFilePath() == QFileInfo(now).canonicalFilePath() ||
        QFileInfo::exists(now + QLatin1Char('/') + kSystemDatabaseFile) ||
        !QFileInfo::exists(earlier + QLatin1Char('/') + kSystemDatabaseFile))
        return;
    for (const QString& name : QDir(earlier).entryList(QDir::Files | QDir::Hidden))
        if (!name.endsWith(QStringLiteral(".lock")))
            QFile::copy(earlier + QLatin1Char('/') + name, now + QLatin1Char('/') + name);
}

/// The folder of the running program. Start-up asks before (and while) the
/// application object is made, so it does not ask that object.
QString programFolder()
{
    static const QString folder = [] {
        // The system's own name of the program's file: absolute, its links
        // resolved, in one call.
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
        if (n > 0 && size_t(n) < sizeof self && self[0] == '/')
            return QFileInfo(QFile::decodeName(QByteArray(self, int(n)))).absolutePath();
        return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    }();
    return folder;
}
} // namespace

void SetProgramNames()
{
    QCoreApplication::setOrganizationName(kProgramFolderName);
    QCoreApplication::setApplicationName(Ctx().build.ToolTitle);
}

QString InstallFolder()
{
    const QByteArray env = qgetenv("QMB_SHARE_DIR");
    if (!env.isEmpty())
        return withSlash(QString::fromLocal8Bit(env));
    // An installed program keeps its files in ../share/qmbtool beside bin/.
    const QString appDir = programFolder();
    if (!appDir.isEmpty()) {
        const QString installed = appDir + "/../share/" + kProgramFolderName;
        if (QFileInfo(installed + "/QMBTemplate").exists())
            return withSlash(installed);
    }
    return withSlash(QStringLiteral(QMB_BUILD_SHARE_DIR));
}

bool MakePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // A folder that is there already (the usual case) is answered with one look.
    struct stat st {};
    if (::stat(QFile::encodeName(clean).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    // Make the missing parents one by one so that each one made is private.
    QStringList missing;
    QString at = clean;
    while (!at.isEmpty() && !QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& dir : missing) {
        if (!QDir().mkdir(dir))
            return QFileInfo(clean).isDir();
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(clean).isDir();
}

QString DataFolder()
{
    QString dir;
    QString earlier;
    const QByteArray env = qgetenv("QMB_DATA_DIR");
    if (!env.isEmpty())
        dir = QString::fromLocal8Bit(env);
    else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!base.isEmpty()) {
            dir = base + QLatin1Char('/') + kProgramFolderName;
            earlier = base + QLatin1Char('/') + kFallbackName;
        }
    }
    if (dir.isEmpty())
        dir = QDir::homePath() + "/.qmbtool";
    // A folder that cannot be made is answered all the same: each file the
    // program then fails to make there says so in its turn (the start names
    // the system database it could not copy), where no answer here could
    // tell the user which file was wanted.
    if (MakePrivateFolder(dir) && !earlier.isEmpty())
        adoptEarlierData(earlier, dir);
    return withSlash(dir);
}

QString InstallFile(const QString& name)
{
    return InstallFolder() + name;
}
QString DataFile(const QString& name)
{
    return DataFolder() + name;
}

QString SettingsFilePath()
{
    const QString organisation = QCoreApplication::organizationName();
    const QString application = organisation.isEmpty() ? kFallbackName : QCoreApplication::applicationName();
    const QString file = application + QStringLiteral(".conf");
    if (!qEnvironmentVariableIsEmpty("QMB_DATA_DIR"))
        return DataFile(file);
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = config + QLatin1Char('/') + (organisation.isEmpty() ? kProgramFolderName : organisation);
    MakePrivateFolder(dir);
    const QString path = dir + QLatin1Char('/') + file;
    // An earlier version kept the settings under the maker's name (or, with
    // no names set, under the program's log name): read once, where this
    // place has none yet, so that an update loses no setting.
    const QString earlierDir = organisation.isEmpty()                  ? kFallbackName
                               : organisation == kProgramFolderName ? Ctx().build.ToolShortName
                                                                      : QString();
    if (!earlierDir.isEmpty() && !QFileInfo::exists(path))
        QFile::copy(config + QLatin1Char('/') + earlierDir + QLatin1Char('/') + file, path);
    return path;
}

QString SetsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString name = Ctx().build.ToolShortName.isEmpty() ? kFallbackName : Ctx().build.ToolShortName;
    return withSlash(documents + QLatin1Char('/') + name + QStringLiteral(" Sets"));
}

QString MakeSetsFolder()
{
    const QString folder = SetsFolder();
    return QDir().mkpath(folder) ? folder : QString();
}

bool IsProgramsOwnFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    // Compared by the system's own names where the folders are there, so that
    // a link or a "//" does not hide the program's folder.
    const auto real = [](const QString& p) {
        const QFileInfo info(p);
        const QString canonical = info.canonicalFilePath();
        return withSlash(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    };
    const QString at = real(path);
    for (const QString& own : {DataFolder(), InstallFolder()})
        if (at.startsWith(real(own)))
            return true;
    return false;
}

QString SetsFolderFor(const QStringList& wanted)
{
    for (const QString& folder : wanted)
        if (!folder.trimmed().isEmpty() && QFileInfo(folder).isDir() && !IsProgramsOwnFolder(folder))
            return withSlash(folder);
    return MakeSetsFolder();
}

std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat);
}

} // namespace qmb
