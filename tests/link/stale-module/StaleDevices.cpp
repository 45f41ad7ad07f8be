// A device module from another version of the program, as an install that
// was only partly updated would hold: its table has another version.
#include "link/DeviceInterfaces.h"

extern "C" const void* qmb_device_table()
{
    static const qmb::DeviceTable table{qmb::kDeviceModuleVersion + 1};
    return &table;
}
