// Program entry: the start-up sequence with its windows, then the main
// window's event loop.
#include "app/Commands.h"
#include "app/ProgramIcon.h"
#include "app/ShownReport.h"
#include "app/StartupWarmUp.h"
#include "connect/ui/ModemSetupCommands.h"
#include "core/Capabilities.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/ui/QtMessages.h"
#include "shell/ui/StartupWindows.h"
#include "shell/ui/frmMaine.h"
#include "startup/StartupSequence.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The names the program's settings are kept under (its own folder in the
    // user's configuration folder); set here once, before any setting is read.
    qmb::InitSysOptions();
    app.setOrganizationName(qmb::Ctx().build.ToolShortName);
    app.setApplicationName(qmb::Ctx().build.ToolTitle);
    app.setWindowIcon(qmb::ProgramIcon());
    const qmb::StartupWarmUp warmUp(qmb::Ctx().build.ToolSysType);
    // The main window decides when the program ends (after its save questions).
    app.setQuitOnLastWindowClosed(false);

    qmb::QtMessages messages;
    qmb::Ctx().messages = &messages;

    qmb::StartupWindows windows;
    windows.onMainWindowCreated = [](qmb::frmMaine& main) {
        // The program ends with its main window, whatever other window is still up.
        main.onUnloaded = [] { QCoreApplication::exit(0); };
        qmb::InstallCommands(main);
        if (qmb::ShownReportWanted())
            qmb::ReportWhenShown(&main, QStringLiteral("share ") + qmb::InstallFolder());
    };
    windows.showFirstStart = qmb::ShowFirstStartWindow;
    // The instance lock is held until the sequence goes, at the end.
    qmb::StartupSequence startup(windows);
    if (startup.Run() == qmb::StartupResult::Ended)
        return 1;
    return app.exec();
}
