#pragma once
// Makes the Schedules window reachable from the main window's menu.
namespace qmb
{
class frmMaine;
void InstallScheduleCommands(frmMaine& main);
} // namespace qmb
