#include "app/Commands.h"

#include "audio/ui/AudioCommands.h"
#include "connect/ui/ConnectCommands.h"
#include "connect/ui/ModemSetupCommands.h"
#include "connect/ui/SystemDataCommands.h"
#include "editors/calendar/ui/frmDate.h"
#include "editors/groups/ui/GroupCommands.h"
#include "editors/stations/ui/StationCommands.h"
#include "report/ui/frmPrint.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

void InstallCommands(frmMaine& main)
{
    InstallFileNewConvert(main);
    InstallFileOpenSave(main);
    InstallConnectCommands(main);
    InstallModemSetupCommands(main);
    InstallSystemDataCommands(main);
    InstallClockCommands(main);
    InstallAudioCommands(main);
    InstallStationCommands(main);
    InstallGroupCommands(main);
    InstallReportCommands(main);
}

} // namespace qmb
