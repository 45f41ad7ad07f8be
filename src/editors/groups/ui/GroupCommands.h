#pragma once
// The main window's commands of the relay, input and group editors.
namespace qmb
{

class frmMaine;

void InstallGroupCommands(frmMaine& main);

} // namespace qmb
