#pragma once
// The tool's own system database QMBSys.mdb: its compaction and the upgrade of
// an older one from the shipped default, and the file helpers the start-up
// uses (every replacement writes a twin and renames it). Its version is read
// with ReadDbVersion (startup/WorkingDb.h) on an open connection.
#include "core/Utility.h" // IsFile, CopyFile, GetTempFileName

#include <QString>

namespace qmb {

/// Version of the system database this program uses.
inline constexpr int kSysDbVersion = 3;

/// Default locations: the system database in the data folder, the shipped
/// default beside the template in the install folder.
QString SysDBPath();
QString DefaultSysDBPath();

/// Compacts the database at the path into a fresh copy and puts it in the
/// path's place. Does nothing (false) unless the file exists, ends in ".mdb"
/// (any letter case) and no other program has it open. Failures are reported.
bool CompactDB(const QString& path);

/// Replaces an older system database by a fresh copy of the default that
/// carries the old database's user rows; the old file stays as the first free
/// backup "QMBSysBK" & n & ".mdb". The outcome is logged (number 0) in the
/// database left at the system path. True only when the upgrade completed.
bool UpgradeSysDB(const QString& sysPath, const QString& defaultPath);

/// The first free backup name in the folder: QMBSysBK1.mdb, QMBSysBK2.mdb, ...
QString FreeBackupPath(const QString& folder);

} // namespace qmb
