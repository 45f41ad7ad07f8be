#pragma once
// Where the program's files live. Shipped read-only files (the template, the
// default system database, the default voice image) come from the install
// folder; everything the program writes goes to the per-user data folder, and
// the per-user settings to their own folder under the user's configuration folder.
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace qmb
{

/// The one name the program's folders go by: the install's share/qmbtool,
/// and each user's settings, data and cache folders.
inline const QString kProgramFolderName = QStringLiteral("qmbtool");

/// The tool's own system database, in the data folder.
inline const QString kSystemDatabaseFile = QStringLiteral("QMBSys.mdb");

/// Sets the application's names, under which the program and Qt keep its
/// per-user files: the organisation kProgramFolderName (the folder), the
/// application the build's title (the settings file's name). Set once at
/// program start, after the build's identity and before any setting is read.
void SetProgramNames();

/// Folder of the shipped read-only files, with a trailing slash.
/// QMB_SHARE_DIR overrides it (tests, portable runs).
QString InstallFolder();

/// Per-user data folder, with a trailing slash: <data folder>/qmbtool.
/// QMB_DATA_DIR overrides it. A folder the program has to create is made
/// private to the user (0700); a folder that already exists keeps its
/// permissions. A folder that cannot be made is still answered: writing a
/// file there then fails, and says which. Where it holds no system database
/// yet, the files an earlier version kept in <data folder>/QMBTool are copied
/// in, once (left where they were too).
QString DataFolder();

/// Path of a file in the install folder / in the data folder.
QString InstallFile(const QString& name);
QString DataFile(const QString& name);

/// Path of the program's settings file: <configuration folder>/<organisation>/
/// <application>.conf, named after the application and organisation names set
/// at program start (qmbtool/<title>.conf; qmbtool/QMBTool.conf where none
/// were set); in the data folder when QMB_DATA_DIR overrides it (tests,
/// portable runs), so that such a run never touches the user's own settings.
/// Where that file is missing, the one an earlier version kept under the
/// maker's name (<configuration folder>/<short name>/<title>.conf, or
/// QMBTool/QMBTool.conf) is copied to it, once.
QString SettingsFilePath();

/// The program's one settings store, opened on the file above. Every setting
/// of the program is read and written through it.
std::unique_ptr<QSettings> OpenSettings();

/// The folder proposed for the user's sets: a folder named after the program
/// in the user's documents folder (<documents>/<short name> Sets/), with a
/// trailing slash. Not made here: MakeSetsFolder makes it when first used.
QString SetsFolder();

/// Makes the sets folder where it is missing; answers it with a trailing
/// slash, or "" when it cannot be made.
QString MakeSetsFolder();

/// True where path is the program's own folder (the per-user data folder or
/// the install folder) or lies inside one. Sets are never proposed there: the
/// program's files live there, and removing the program removes them.
bool IsProgramsOwnFolder(const QString& path);

/// The folder a window that writes a set proposes: the first of wanted that
/// is a folder and not the program's own, else the sets folder (made now);
/// "" when none can be had.
QString SetsFolderFor(const QStringList& wanted);

/// Makes a folder and its missing parents; the folders made here get mode
/// 0700, existing ones are left as they are. False when it cannot be made.
bool MakePrivateFolder(const QString& path);

} // namespace qmb
