#pragma once
// Where the serial transport finds its ports. What it needs of a port
// (link/DeviceInterfaces.h) lets the same protocol code run over a real
// port, a pseudo-terminal or an in-memory pipe in tests.
#include "link/DeviceInterfaces.h"

#include <QString>

namespace qmb {

/// Device path of a port number: an override set by OverrideComPortPath,
/// else the setting "Settings/ComPort<n>" when present, else /dev/ttyS<n-1>.
QString ComPortDevicePath(int port);
/// Maps a port number to a device path for this run only (an empty path
/// removes the mapping). Lets a pseudo-terminal stand in for a port.
void OverrideComPortPath(int port, const QString& path);

} // namespace qmb
