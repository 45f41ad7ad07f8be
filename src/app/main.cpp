// Program entry: the start-up sequence with its windows, then the main
// window's event loop.
#include "connect/ui/ConnectCommands.h"
#include "connect/ui/ModemSetupCommands.h"
#include "core/State.h"
#include "core/ui/QtMessages.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/StartupWindows.h"
#include "shell/ui/frmMaine.h"
#include "startup/StartupSequence.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QMBTool"));
    // The main window decides when the program ends (after its save questions).
    app.setQuitOnLastWindowClosed(false);

    qmb::QtMessages messages;
    qmb::Ctx().messages = &messages;

    qmb::StartupWindows windows;
    // Each area installs the commands it provides on the new main window.
    windows.onMainWindowCreated = [](qmb::frmMaine& main) {
        // The program ends with its main window, whatever other window is still up.
        main.onUnloaded = [] { QCoreApplication::exit(0); };
        qmb::InstallFileNewConvert(main);
        qmb::InstallFileOpenSave(main);
        qmb::InstallConnectCommands(main);
        qmb::InstallModemSetupCommands(main);
    };
    windows.showFirstStart = qmb::ShowFirstStartWindow;
    qmb::StartupSequence startup(windows);
    if (startup.Run() == qmb::StartupResult::Ended)
        return 1;
    const int code = app.exec();
    startup.instanceLock().release();
    return code;
}
