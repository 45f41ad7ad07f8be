#pragma once
// A serial device path that names no device and makes no file anywhere when
// a test's port is opened at it.
#include <QString>

namespace qmb::test
{

/// An absent device path for port tests. Qt's serial port makes a lock file
/// for the device in the system's lock folder (/run/lock) before it opens
/// the device, named after the whole path ("LCK.." and the path with its
/// slashes as underscores), and removes it when the device is not there. The
/// path's last part is long enough that this name exceeds the longest file
/// name the system allows, so the lock cannot be made and the open fails
/// before any file is made; the path itself is one that cannot exist.
inline QString AbsentPortPath(const QString& name)
{
    return QStringLiteral("/nonexistent/%1/").arg(name) + QString(250, QLatin1Char('x'));
}

} // namespace qmb::test
