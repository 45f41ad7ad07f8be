// The system-feature sections and the message-sign sections.
#include "report/Report.h"

namespace qmb
{

namespace
{

void PrintInitTime(ReportRun&) {}
void PrintModules(ReportRun&) {}
void PrintInputFuncs(ReportRun&) {}
void PrintForceGroup(ReportRun&) {}
void PrintModemPort(ReportRun&) {}
void PrintInitTones(ReportRun&) {}
void PrintTimeServer(ReportRun&) {}
void PrintDaySave(ReportRun&) {}
void PrintHolidays(ReportRun&) {}
void PrintScheduleDates(ReportRun&) {}
void PrintRelays(ReportRun&) {}
void PrintEmergency(ReportRun&) {}
void PrintTones(ReportRun&) {}
void PrintSMDR(ReportRun&) {}
void PrintQueueTime(ReportRun&) {}
void PrintAdmin(ReportRun&) {}
void PrintDayNight(ReportRun&) {}
void PrintTimeClock(ReportRun&) {}
void PrintSystemFeatures(ReportRun&) {}
void PrintSystemInfo(ReportRun&) {}
void PrintVoiceVolumes(ReportRun&) {}

} // namespace

const std::vector<FeatureWriter>& FeatureWriters()
{
    static const std::vector<FeatureWriter> writers{
        PrintInitTime,       PrintModules,    PrintInputFuncs,  PrintForceGroup,    PrintModemPort, PrintInitTones,
        PrintTimeServer,     PrintDaySave,    PrintHolidays,    PrintScheduleDates, PrintRelays,    PrintEmergency,
        PrintTones,          PrintSMDR,       PrintQueueTime,   PrintAdmin,         PrintDayNight,  PrintTimeClock,
        PrintSystemFeatures, PrintSystemInfo, PrintVoiceVolumes};
    return writers;
}

void PrintOstrel(ReportRun&) {}

} // namespace qmb
