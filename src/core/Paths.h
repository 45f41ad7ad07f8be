#pragma once
// Where the program's files live. Shipped read-only files (the template, the
// default system database, the default voice image) come from the install
// folder; everything the program writes goes to the per-user data folder.
#include <QString>

namespace qmb {

/// Folder of the shipped read-only files, with a trailing slash.
/// QMB_SHARE_DIR overrides it (tests, portable runs).
QString InstallFolder();

/// Per-user data folder, with a trailing slash, created (mode 0700) when missing.
/// QMB_DATA_DIR overrides it.
QString DataFolder();

/// Path of a file in the install folder / in the data folder.
QString InstallFile(const QString& name);
QString DataFile(const QString& name);

} // namespace qmb
