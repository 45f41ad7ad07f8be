// Every setting goes through the program's one settings store, the serial
// port paths included.
#include "startup/Settings.h"
#include "core/Paths.h"
#include "link/SerialDevice.h"
#include "support/ScratchFolder.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// Follows one port's path through its sources in turn: the default while nothing is stored, then
// the saved setting, then an override that wins over it.
TEST(ProgramSettings, ComPortPathsComeFromTheSameStoreAsEveryOtherSetting)
{
    ScratchFolder data("QMB_DATA_DIR");
    // Ports count from 1 but the device names from 0, so port 3 is ttyS2.
    EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/ttyS2"));
    SaveSetting(QStringLiteral("ComPort3"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("Settings/ComPort3")).toString(), QStringLiteral("/dev/ttyUSB0"));
    OverrideComPortPath(3, QStringLiteral("/dev/pts/9"));
    EXPECT_EQ(ComPortDevicePath(3), QStringLiteral("/dev/pts/9")) << "an override still comes first";
    OverrideComPortPath(3, QString());
}

} // namespace
} // namespace qmb::test
