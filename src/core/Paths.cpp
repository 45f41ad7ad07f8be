#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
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

// The name the program goes by when no names were set (a test program, a tool).
const QString kFallbackName = QStringLiteral("QMBTool");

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

QString InstallFolder()
{
    const QByteArray env = qgetenv("QMB_SHARE_DIR");
    if (!env.isEmpty())
        return withSlash(QString::fromLocal8Bit(env));
    // An installed program keeps its files in ../share/qmbtool beside bin/.
    const QString appDir = programFolder();
    if (!appDir.isEmpty()) {
        const QString installed = appDir + "/../share/qmbtool";
        if (QFileInfo(installed + "/QMBTemplate").exists())
            return withSlash(installed);
    }
    return withSlash(QStringLiteral(QMB_BUILD_SHARE_DIR));
}

bool MakePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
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
    const QByteArray env = qgetenv("QMB_DATA_DIR");
    if (!env.isEmpty())
        dir = QString::fromLocal8Bit(env);
    else {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!base.isEmpty())
            dir = base + QLatin1Char('/') + kFallbackName;
    }
    if (dir.isEmpty())
        dir = QDir::homePath() + "/.qmbtool";
    // A folder that cannot be made is answered all the same: each file the
    // program then fails to make there says so in its turn (the start names
    // the system database it could not copy), where no answer here could
    // tell the user which file was wanted.
    MakePrivateFolder(dir);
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
    const QString dir = config + QLatin1Char('/') + (organisation.isEmpty() ? kFallbackName : organisation);
    MakePrivateFolder(dir);
    return dir + QLatin1Char('/') + file;
}

std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat);
}

} // namespace qmb
