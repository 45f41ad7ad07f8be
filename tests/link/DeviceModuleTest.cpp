// Without its device module (a broken install), opening the link fails the
// way a port that cannot be opened fails, with the reason in the error log,
// and nothing crashes; once the module can be found, the link works again.
#include "LinkFixture.h"

#include "link/DeviceModule.h"
#include "link/SystemData.h"
#include "link/modQMBCommands.h"

#include "support/ModulesMissing.h"

#include <QFile>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Opens the network and serial links while the device module cannot be used, and checks that Init
// returns false, that the link stays closed and that the reason is logged once. The parameter
// chooses between an empty module folder and one holding a file that is no library. Either way the
// simulator offers a port that could be opened, so the module alone causes the failure. The last
// test turns to a module that is found but refused.
enum class Install { NoModule, NotAModule };

class DeviceModuleMissingTest : public LinkTest, public ::testing::WithParamInterface<Install>
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        guard.allowErrors();
        if (GetParam() == Install::NotAModule) {
            // The file bears the module's name, so the search finds it and the failure comes from
            // loading it. It is closed at the end of this block, before any link is opened.
            QFile f(missing.filePath(QStringLiteral("devices.so")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a library");
        }
    }

    /// The errors reported since the start that give the module's reason.
    int ModuleErrors() const
    {
        return ModuleLoadErrors(guard.errors(), QStringLiteral("The network and serial port module"));
    }

    // As a member it is built before SetUp and destroyed after the test body, so the replaced
    // module folder is in force for the whole test.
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
    // A link that never got a device must still cope with a command, with Destroy and with being
    // asked for its address.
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
    // An empty factory takes away the simulated device, so Init has to go through the module to
    // reach the real port path set above.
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
    // The same link object is tried again after the folder changes, so the earlier failure must
    // not have been remembered.
    SetModuleFolderForTest(QString());
    ASSERT_TRUE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    EXPECT_TRUE(modQMBCommands::SendBlankCommand());
    // The count is still one: the successful second attempt logs nothing.
    EXPECT_EQ(ModuleErrors(), 1);
}

INSTANTIATE_TEST_SUITE_P(Install, DeviceModuleMissingTest, ::testing::Values(Install::NoModule, Install::NotAModule),
                         [](const auto& info) {
                             // The names become part of the test names, where GoogleTest accepts
                             // only letters, digits and underscores and wants no duplicates.
                             return std::string(info.param == Install::NoModule ? "NoModule" : "NotAModule");
                         });

TEST_F(LinkTest, AModuleOfAnotherVersionIsRefusedAndTheLinkFailsCleanly)
{
    guard.allowErrors();
    const ModulesMissing stale(QStringLiteral(STALE_MODULE_DIR));
    QString why;
    // Called directly, the loader hands its reason to the caller through the pointer and logs
    // nothing. That is why a single error is expected after Init below, despite the two refusals
    // before it.
    EXPECT_EQ(DeviceModule(&why), nullptr);
    EXPECT_EQ(why, QStringLiteral("The network and serial port module could not be loaded: it was built for "
                                  "another version of the program"));
    // A module without the entry asked for is refused too.
    why.clear();
    EXPECT_EQ(LoadModuleTable(QStringLiteral("devices"), QStringLiteral("The module"), "no_such_entry", &why), nullptr);
    EXPECT_TRUE(why.startsWith(QStringLiteral("The module (") + QStringLiteral(STALE_MODULE_DIR)));
    EXPECT_TRUE(why.endsWith(QStringLiteral("could not be loaded: it lacks no_such_entry"))) << why.toStdString();

    const quint16 port = sim->listenTcp(0);
    Ctx().link.LinkType = 3;
    EXPECT_FALSE(NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port));
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_TRUE(guard.errors()[0].description.contains(QStringLiteral("another version")));
}
