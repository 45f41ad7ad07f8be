/*
 * Turns the device module's function table into three factories. Each goes through LoadedDevices,
 * which gets the table from DeviceModule and throws if there is none, so no factory pointer is
 * read from a null table.
 */
#include "link/DeviceModule.h"

#include "core/ModuleLoader.h"

#include <stdexcept>

namespace qmb {

const DeviceTable* DeviceModule(QString* why)
{
    return LoadModule<DeviceTable>(QStringLiteral("devices"), QStringLiteral("The network and serial port module"),
                                   "qmb_device_table", kDeviceModuleVersion, why);
}

namespace {
const DeviceTable& LoadedDevices()
{
    QString why;
    const DeviceTable* table = DeviceModule(&why);
    // The factories have no parameter for a reason, so the exception carries it.
    if (!table)
        throw std::runtime_error(why.toStdString());
    return *table;
}
} // namespace

std::unique_ptr<ISerialPortDevice> MakeSerialPort()
{
    return LoadedDevices().makeSerialPort();
}

std::unique_ptr<IStreamSocket> MakeStreamSocket()
{
    return LoadedDevices().makeStreamSocket();
}

std::unique_ptr<IDatagramSocket> MakeDatagramSocket()
{
    return LoadedDevices().makeDatagramSocket();
}

} // namespace qmb
