#pragma once
// The working configuration database: a scratch copy of the shipped template
// that every editor reads and writes while a configuration is open. Start-up
// checks that a copy can be made and carries the right version; New and Open
// replace it with a fresh copy and open it as ConfigDb().
#include <QString>

namespace qmb
{

/// Version that the template (and so every working database) carries in DBVERSION.
inline constexpr int kWorkingDbVersion = 13;

/// Path of the shipped template (install folder) and of the working database
/// (per-user data folder).
QString TemplateDBPath();
QString WorkingDBPath();
/// Removes the spare twin that each start's fresh copy of the working
/// database keeps for the next one (at the program's clean end).
void RemoveWorkingDatabaseTwin();

/// How preparing the working database went.
enum class WorkingDbStatus {
    Ready,           ///< fresh copy in place (and, where asked, open)
    MissingTemplate, ///< no template in the install folder
    CopyFailed,      ///< the copy could not be written; the old working database is untouched
    OpenFailed,      ///< the copy cannot be opened or read as a database
    WrongVersion,    ///< the copy's DBVERSION is not kWorkingDbVersion
};

struct WorkingDbResult {
    WorkingDbStatus status = WorkingDbStatus::Ready;
    /// The reason in words (file name and the engine's or file system's
    /// error); empty when Ready.
    QString detail;
    bool ok() const { return status == WorkingDbStatus::Ready; }
};

/// Start-up check: copies the template over the working database, opens the
/// copy, reads its version and closes it again. A failed copy is answered as
/// CopyFailed, which start-up treats as no reason to stop.
WorkingDbResult CheckWorkingDatabase();

/// The message start-up shows for a result that ends the program, or "" when
/// start-up goes on (Ready, CopyFailed).
QString StartupMessage(const WorkingDbResult& r);

/// New and Open: closes ConfigDb(), replaces the working database with a
/// fresh copy of the template, opens it as ConfigDb() in fast mode and checks
/// its version. On any failure ConfigDb() stays closed.
WorkingDbResult ClearWorkingDatabase();

/// Closes and releases ConfigDb(); harmless when it is not open.
void CloseWorkingDatabase();

/// DBVERSION.DBVersion of the first row of a database's DBVERSION table.
/// Throws DbError when the table cannot be read or holds no row.
int ReadDbVersion(const class Db& db);

} // namespace qmb
