#pragma once
// Revision texts and version rules of file sets, and the display-name tables
// whose contents depend on the system type and CPU format. Each name begins
// with the code it stands for; an empty name means the code does not exist
// for that type and version.
#include "core/Version.h"

#include <QString>
#include <QStringList>

namespace qmb {

inline constexpr int kNumToneNames = 13;
inline constexpr int kNumInputNames = 50;
inline constexpr int kNumAccessLevels = 7;

/// Revision text written for a type and CPU format, e.g. "(5.08)".
QString SetFileRevStr(int sysType, Single version);

/// First version of the type's file format; 0 when the type has none (the
/// caller then keeps the set's own revision text).
Single GetFirstFileVers(int sysType, bool enhanced, bool withNetworkTime);

/// True when this build may open a file set of that type and version.
bool ProperVersionForRead(int sysType, Single version);

/// True when a file set (type and version from its header) may be sent to
/// the connected controller (its login level and version).
bool ProperVersionForSend(int fileSysType, Single fileVersion, int ctrlSysType, Single ctrlVersion);

/// True when the build has a manual or help document.
bool ToolHasHelpFile();

/// Station access level names, index 0..6; resizes the caller's table first.
void GetSysAccessLevels(int sysType, QStringList& levels);
QStringList GetSysAccessLevels(int sysType);

/// Fill Ctx().config.ToneNames / InputNames for the open configuration.
/// Called on New, Convert and Open, tones first.
void SetToneNames(int sysType, Single version);
void SetInputNames(int sysType, Single version);

} // namespace qmb
