#pragma once
// The connection tests that go through the main window: a scratch data
// folder and databases, the main window with the link commands installed,
// and the tool's serial port wired to the simulated controller.
#include "ConnectFixture.h"

#include "audio/ui/AudioCommands.h"
#include "connect/ui/ConnectCommands.h"
#include "connect/ui/SystemDataCommands.h"
#include "editors/calendar/ui/frmDate.h"
#include "report/ui/frmPrint.h"
#include "connect/ui/ModemSetupCommands.h"
#include "shell/ui/frmMaine.h"
#include "support/DbTools.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <memory>

namespace qmb::test
{

class MainWindowConnectTest : public ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        prepareSimulator();
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        InstallConnectCommands(*window);
        InstallSystemDataCommands(*window);
        InstallClockCommands(*window);
        InstallAudioCommands(*window);
        InstallReportCommands(*window);
        InstallModemSetupCommands(*window);
        LinkHooks() = LinkWindowHooks{};
        SimController* s = sim.get();
        SerialLink().SetDeviceFactory([s] { return s->makeSerialDevice(); });
    }
    void TearDown() override
    {
        window.reset();
        ConnectTest::TearDown();
    }
    /// Runs before the main window exists (simulator settings, error policy).
    virtual void prepareSimulator() {}
    bool enabled(const char* item) const { return window->Item(QString::fromLatin1(item))->isEnabled(); }

    ScratchFolder data{"QMB_DATA_DIR"};
    ScratchDatabases dbs;
    std::unique_ptr<frmMaine> window;
};

} // namespace qmb::test
