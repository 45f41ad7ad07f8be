#pragma once
// Every area's menu commands, installed on the main window in one place so
// that the program and its tests see the same set.

namespace qmb
{

class frmMaine;

/// Installs the handlers of every area that provides commands.
void InstallCommands(frmMaine& main);

} // namespace qmb
