#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qmb {

namespace {
QString withSlash(QString p)
{
    p = QDir::cleanPath(p);
    if (!p.endsWith('/'))
        p += '/';
    return p;
}
} // namespace

QString InstallFolder()
{
    const QByteArray env = qgetenv("QMB_SHARE_DIR");
    if (!env.isEmpty())
        return withSlash(QString::fromLocal8Bit(env));
    // An installed program keeps its files in ../share/qmbtool beside bin/.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!appDir.isEmpty()) {
        const QString installed = appDir + "/../share/qmbtool";
        if (QFileInfo(installed + "/QMBTemplate").exists())
            return withSlash(installed);
    }
    return withSlash(QStringLiteral(QMB_BUILD_SHARE_DIR));
}

QString DataFolder()
{
    QString dir;
    const QByteArray env = qgetenv("QMB_DATA_DIR");
    if (!env.isEmpty())
        dir = QString::fromLocal8Bit(env);
    else
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + "/.qmbtool";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return withSlash(dir);
}

QString InstallFile(const QString& name) { return InstallFolder() + name; }
QString DataFile(const QString& name) { return DataFolder() + name; }

} // namespace qmb
