// Without its device module (a broken install), opening the link fails the
// way a port that cannot be opened fails, with the reason in the error log,
// and nothing crashes; once the module can be found, the link works again.
#include "LinkFixture.h"

#include "link/SystemData.h"
#include "link/modQMBCommands.h"

#include "support/ModulesMissing.h"

#include <QFile>

using namespace qmb;
using namespace qmb::test;

namespace
{

enum class Install { NoModule, NotAModule };

class DeviceModuleMissingTest : public LinkTest, public ::testing::WithParamInterface<Install>
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        guard.allowErrors();
        if (GetParam() == Install::NotAModule) {
            QFile f(missing.filePath(QStringLiteral("devices.so")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a library");
        }
    }

    /// The errors reported since the start that give the module's reason.
    int ModuleErrors() const
    {
        int n = 0;
        for (const ErrorRecord& e : guard.errors())
            n += e.description.startsWith(QStringLiteral("The network and serial port module (")) &&
                 e.description.contains(QStringLiteral(" could not be loaded: "));
        return n;
    }

    ModulesMissing missing;
};

} // namespace

TEST_P(DeviceModuleMissingTest, TheNetworkLinkFailsToConnectAndTheLogSaysWhy)
{
    const quint16 port = sim->listenTcp(0);
    ASSERT_NE(port, 0);
    Ctx().link.LinkType = 3;
    EXPECT_FALSE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    EXPECT_FALSE(NetworkLink().isOpen());
    EXPECT_EQ(NetworkLink().GetState(), clsWinsock::kStateClosed);
    EXPECT_EQ(ModuleErrors(), 1);
    EXPECT_FALSE(modQMBCommands::SendBlankCommand());
    NetworkLink().Destroy();
    EXPECT_EQ(NetworkLink().LocalIPv4Address(), QString());
    EXPECT_EQ(LocalIPv4Address(), QString()) << "no module, no address";
}

TEST_P(DeviceModuleMissingTest, TheSerialPortFailsToOpenAndTheLogSaysWhy)
{
    const QString path = sim->openPty();
    ASSERT_FALSE(path.isEmpty());
    OverrideComPortPath(1, path);
    Ctx().link.LinkType = 1;
    SerialLink().SetDeviceFactory({});
    EXPECT_FALSE(SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2));
    EXPECT_FALSE(SerialLink().isOpen());
    EXPECT_EQ(ModuleErrors(), 1);
    SerialLink().Destroy();
}

TEST_P(DeviceModuleMissingTest, TheLinkWorksOnceTheModuleIsFoundAgain)
{
    const quint16 port = sim->listenTcp(0);
    Ctx().link.LinkType = 3;
    EXPECT_FALSE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    SetModuleFolderForTest(QString());
    ASSERT_TRUE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    EXPECT_TRUE(modQMBCommands::SendBlankCommand());
    EXPECT_EQ(ModuleErrors(), 1);
}

INSTANTIATE_TEST_SUITE_P(Install, DeviceModuleMissingTest, ::testing::Values(Install::NoModule, Install::NotAModule),
                         [](const auto& info) {
                             return std::string(info.param == Install::NoModule ? "NoModule" : "NotAModule");
                         });
