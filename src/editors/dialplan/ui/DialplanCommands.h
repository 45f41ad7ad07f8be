#pragma once
// Makes the admin editor and the dialling-plan and station-range dialogs
// reachable from the main window's menu.
namespace qmb
{
class frmMaine;
/// Installs mnuAdmin, mnuArchSeq, mnuCopyStation, mnuWiringFault,
/// mnuUnassignArchs and mnuSpecialLists.
void InstallDialplanCommands(frmMaine& main);
} // namespace qmb
