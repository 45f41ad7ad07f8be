#pragma once
// Makes the calendar area's windows reachable from the main window's menu.
namespace qmb
{
class frmMaine;
/// Installs Programming > Program Schedule Dates (mnuSchedDates), Options >
/// Assign Holidays (mnuAssignHolidays), Day/Night Timing (mnuDayNightTiming)
/// and Auto DST (mnuAutoDST).
void InstallCalendarCommands(frmMaine& main);
} // namespace qmb
