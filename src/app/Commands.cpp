/*
 * Gathers the command installers of the separate areas behind one call, passing the same main
 * window down to those that take one. The Ostrel server window has no installer of its own here,
 * so its hooks are built in place and registered directly.
 */
#include "app/Commands.h"

#include "audio/ui/AudioCommands.h"
#include "audio/ui/FtpCommands.h"
#include "connect/ui/ConnectCommands.h"
#include "connect/ui/ModemSetupCommands.h"
#include "connect/ui/SystemDataCommands.h"
#include "editors/calendar/ui/CalendarCommands.h"
#include "editors/calendar/ui/frmDate.h"
#include "editors/cards/ui/CardScreens.h"
#include "editors/cards/ui/GraphicsWindows.h"
#include "editors/cards/ui/LedWindows.h"
#include "editors/dialplan/ui/DialplanCommands.h"
#include "editors/features/ui/FeatureCommands.h"
#include "editors/groups/ui/GroupCommands.h"
#include "editors/schedules/ui/ScheduleCommands.h"
#include "editors/stations/ui/StationCommands.h"
#include "fileset/files/ui/frmOstrelServer.h"
#include "report/ui/frmPrint.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

// The picture scene calls this once its new window is the current main window and before it opens
// a configuration, so its later RunMenuCommand calls find their handlers.
void InstallCommands(frmMaine& main)
{
    InstallFileNewConvert(main);
    InstallFileOpenSave(main);
    InstallConnectCommands(main);
    InstallModemSetupCommands(main);
    InstallSystemDataCommands(main);
    InstallClockCommands(main);
    InstallCalendarCommands(main);
    InstallAudioCommands(main);
    InstallFtpCommands(main);
    InstallStationCommands(main);
    InstallFeatureCommands(main);
    InstallScheduleCommands(main);
    // Takes no main window, and neither does InstallGraphicsWindows below.
    InstallCardScreens();
    InstallLedCommands(main);
    InstallGraphicsWindows();
    InstallDialplanCommands(main);
    InstallGroupCommands(main);
    InstallReportCommands(main);
    EditorWindowHooks ostrel;
    // Captures nothing: the window is built on the frmMaine passed at the call, so the hook holds
    // no reference to this function's locals.
    ostrel.create = [](frmMaine& m) -> QWidget* { return new frmOstrelServer(&m); };
    // The hooks are moved out here, so ostrel must not be read afterwards.
    InstallEditorWindow(main, QStringLiteral("frmOstrelServer"), std::move(ostrel));
}

} // namespace qmb
