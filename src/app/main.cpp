// Program entry: the start-up sequence with its windows, then the main
// window's event loop.
#include "app/Commands.h"
#include "app/ProgramIcon.h"
#include "app/ShownReport.h"
#include "connect/ui/ModemSetupCommands.h"
#include "core/Capabilities.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/ui/QtMessages.h"
#include "core/ui/WheelRule.h"
#include "shell/ui/StartupWindows.h"
#include "shell/ui/frmMaine.h"
#include "startup/StartupSequence.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The names the program's settings are kept under (its own folder in the
    // user's configuration folder); set here once, before any setting is read.
    qmb::InitSysOptions();
    qmb::SetProgramNames();
    QApplication app(argc, argv);
    // The main window decides when the program ends (after its save questions).
    app.setQuitOnLastWindowClosed(false);
    // The wheel changes a value only in the control that has the focus.
    qmb::InstallWheelRule();

    qmb::StartupWindows windows;
    qmb::QtMessages messages;
    qmb::Ctx().messages = &messages;

    windows.onMainWindowCreated = [](qmb::frmMaine& main) {
        // The program ends with its main window, whatever other window is still up.
        main.onUnloaded = [] { QCoreApplication::exit(0); };
        qmb::InstallCommands(main);
        if (qmb::ShownReportWanted())
            qmb::ReportWhenShown(&main, QStringLiteral("share ") + qmb::InstallFolder());
    };
    windows.showFirstStart = qmb::ShowFirstStartWindow;
    // The splash is made, not shown, before the program's icon is set: each
    // window made while it is set is given it, drawn in every size, on X11.
    // The splash shows none, and the main window is made while the splash shows.
    windows.PrepareSplash();
    app.setWindowIcon(qmb::ProgramIcon());

    // The options were set above, before the names; the sequence does not set
    // them again. The instance lock is held until the sequence goes, at the end.
    qmb::StartupServices services = qmb::DefaultStartupServices();
    services.initSysOptions = nullptr;
    qmb::StartupSequence startup(windows, std::move(services));
    if (startup.Run() == qmb::StartupResult::Ended)
        return 1;
    const int code = app.exec();
    startup.ExitCleanly();
    return code;
}
