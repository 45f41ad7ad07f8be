#pragma once
// Makes the configuration window reachable from the main window's menu.
namespace qmb
{
class frmMaine;
/// Installs Configuration > System (mnuSystemConfig).
void InstallStationCommands(frmMaine& main);
} // namespace qmb
