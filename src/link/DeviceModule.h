#pragma once
// The device module (link/DeviceInterfaces.h): the serial ports and sockets
// of the link, loaded at the first use of one (core/ModuleLoader.h).
#include "link/DeviceInterfaces.h"

namespace qmb {

/// The module's table, loaded at the first call and kept; nullptr when the
/// module cannot be loaded, with the reason in *why.
const DeviceTable* DeviceModule(QString* why);

/// A device made by the module. Each throws std::runtime_error with the
/// reason when the module cannot be loaded, so the step that wanted the
/// device fails and reports why, as a port that cannot be opened fails.
std::unique_ptr<ISerialPortDevice> MakeSerialPort();
std::unique_ptr<IStreamSocket> MakeStreamSocket();
std::unique_ptr<IDatagramSocket> MakeDatagramSocket();

} // namespace qmb
