// Program entry: the start-up sequence with its windows, then the main
// window's event loop.
#include "app/Commands.h"
#include "app/ProgramIcon.h"
#include "app/ShownReport.h"
#include "app/StartupWarmUp.h"
#include "connect/ui/ModemSetupCommands.h"
#include "core/Capabilities.h"
#include "core/MappedStackThread.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/ui/QtMessages.h"
#include "shell/ui/StartupWindows.h"
#include "shell/ui/frmMaine.h"
#include "startup/StartupSequence.h"

#include <QApplication>
#include <QThread>
#include <optional>

int main(int argc, char** argv)
{
    qmb::WarmUpHeap();
    // Made once the checks below are under way; it goes last.
    std::optional<QApplication> app;
    // This thread is the program's main thread: Qt takes the first thread
    // that asks, and threads of the start-up follow at once.
    QThread* const mainThread = QThread::currentThread();
    // The names the program's settings are kept under (its own folder in the
    // user's configuration folder); set here once, before any setting is read.
    qmb::InitSysOptions();
    QCoreApplication::setOrganizationName(qmb::Ctx().build.ToolShortName);
    QCoreApplication::setApplicationName(qmb::Ctx().build.ToolTitle);
    qmb::StartupWarmUp warmUp(qmb::Ctx().build.ToolSysType);

    qmb::StartupWindows windows;
    // The options were set above, before the names; the checks do not set
    // them again while the window system starts.
    qmb::StartupServices services = qmb::DefaultStartupServices();
    services.initSysOptions = nullptr;
    // The instance lock is held until the sequence goes, at the end.
    qmb::StartupSequence startup(windows, std::move(services));

    // The checks of the files run while the window system starts; what they
    // find is shown afterwards, in the usual order. Their databases open on
    // the program's own driver, which needs no application object. They take
    // the instance lock first, before anything is checked.
    qmb::MappedStackThread checks([&startup, mainThread] { startup.Prepare(mainThread); });
    app.emplace(argc, argv);

    warmUp.ApplicationMade();
    // The main window decides when the program ends (after its save questions).
    app->setQuitOnLastWindowClosed(false);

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
    // The splash is made, not shown, while the checks end.
    windows.PrepareSplash();
    // The program's icon, set once the splash has its window: each window
    // made while it is set is given it, drawn in every size, on X11. The
    // splash shows none, and the main window is made while the splash shows.
    app->setWindowIcon(qmb::ProgramIcon());
    checks.join();
    if (startup.Run() == qmb::StartupResult::Ended)
        return 1;
    qmb::EndHeapWarmUp();
    return app->exec();
}
