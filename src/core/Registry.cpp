/*
 * Looks up one text value in INI files laid out like registry keys. The root gives a list of
 * folders, the key gives a relative file and a group, and the first folder that has the file
 * decides the answer. A missing value there ends the search, so files in later folders are not
 * merged in.
 */
#include "core/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qmb
{

namespace
{

/// Configuration folders searched for a root, most important first.
QStringList rootFolders(RegistryRoot root)
{
    if (root == RegistryRoot::CurrentUser)
        return {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    QStringList folders;
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    for (const QString& d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << d;
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    return folders;
}

} // namespace

bool ReadRegistryString(RegistryRoot root, const QString& key, const QString& valueName, QString& value)
{
    value.clear();
    // Empty parts are skipped, so doubled or trailing backslashes do no harm.
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() < 2 || valueName.isEmpty())
        return false;
    // SOFTWARE\A\B\C\D reads group C/D of A/B.ini; with only A\B the group is empty and the value
    // is sought at the top level.
    const QString relative = parts.at(0) + QLatin1Char('/') + parts.at(1) + QStringLiteral(".ini");
    const QString group = parts.mid(2).join(QLatin1Char('/'));

    for (const QString& folder : rootFolders(root)) {
        const QString file = QDir(folder).filePath(relative);
        if (!QFileInfo(file).isFile())
            continue;
        // Only read: QSettings writes nothing back unless a value is set.
        QSettings settings(file, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            return false;
        if (!group.isEmpty())
            settings.beginGroup(group);
        if (!settings.contains(valueName))
            return false;
        const QVariant v = settings.value(valueName);
        // QSettings splits an unquoted INI value at its commas into a list, so the parts are
        // joined again to give one text.
        if (v.typeId() == QMetaType::QStringList)
            value = v.toStringList().join(QLatin1Char(','));
        else
            value = v.toString();
        if (value.endsWith(QChar(0)))
            value.chop(1);
        return true;
    }
    return false;
}

} // namespace qmb
