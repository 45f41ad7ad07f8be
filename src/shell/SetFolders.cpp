/*
 * Builds the paths proposed for new, received and opened sets, each ending in a slash. New names
 * are cleaned, then checked against what the sets folder holds at that moment; the set's own
 * folder is not created here, so a name is not reserved.
 */
#include "shell/SetFolders.h"

#include "core/Paths.h"
#include "core/Utility.h"
#include "fileset/FileSet.h"
#include "shell/FileSetCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qmb
{

namespace
{

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString FreeFolderName(const QString& parent, const QString& wanted0, bool numbered)
{
    QString wanted = StripFolderNameChars(wanted0).simplified();
    // A leading dot would make the folder hidden on Unix-like systems. A name of dots alone
    // becomes empty and falls back to the default.
    while (wanted.startsWith(QLatin1Char('.')))
        wanted.remove(0, 1);
    if (wanted.isEmpty())
        wanted = kNewSetFolderName;
    QSet<QString> taken;
    // Files and hidden entries block a name too, and folding the case makes "new set 1" block "New
    // set 1".
    for (const QString& name :
         QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        taken.insert(name.toCaseFolded());
    if (!numbered && !taken.contains(wanted.toCaseFolded()))
        return wanted;
    // The loop ends because the taken names are finite. With "New set 1" and "New set 3" taken, a
    // numbered request gives "New set 2".
    for (int n = numbered ? 1 : 2;; ++n) {
        const QString name = wanted + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(name.toCaseFolded()))
            return name;
    }
}

QString NewSetFolder()
{
    const QString sets = MakeSetsFolder();
    if (sets.isEmpty())
        return QString();
    return withSeparator(sets + FreeFolderName(sets, kNewSetFolderName, true));
}

QString ReceivedSetFolder(const QString& systemId, const QDateTime& when)
{
    const QString sets = MakeSetsFolder();
    if (sets.isEmpty())
        return QString();
    const QString id = StripFolderNameChars(systemId).simplified();
    // Hours and minutes with a point: a colon is no part of a folder name everywhere.
    const QString time = when.toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    const QString wanted = id.isEmpty() ? QStringLiteral("Received set %1").arg(time)
                                        : QStringLiteral("System %1 received %2").arg(id, time);
    return withSeparator(sets + FreeFolderName(sets, wanted, false));
}

QString OpenStartFolder(const QString& lastUsed)
{
    if (!lastUsed.trimmed().isEmpty() && QFileInfo(lastUsed).isDir() &&
        (!IsProgramsOwnFolder(lastUsed) || FilesAlreadyThere(lastUsed)))
        return FixPath(QDir::cleanPath(QFileInfo(lastUsed).absoluteFilePath()));
    const QString sets = MakeSetsFolder();
    if (!sets.isEmpty())
        return sets;
    return FixPath(QDir::homePath());
}

} // namespace qmb
