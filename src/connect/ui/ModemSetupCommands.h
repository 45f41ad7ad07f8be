#pragma once
// The main window's commands of the serial and modem set-up side: Manual
// Connect, the port chooser, the remote-modem command list and the
// remote-modem set-up; and the first-start window with its three set-ups.
namespace qmb
{

class frmMaine;

/// A call dialled by hand: port and modem set-up (asking to try again when
/// they fail), then the manual connect window.
void mnuModemManual_Click(frmMaine& main);
void mnuComport_Click(frmMaine& main);
void mnuRemoteCommands_Click(frmMaine& main);
void mnuRemoteModem_Click(frmMaine& main);

/// Installs the commands above on the main window's items and the set-ups
/// of the first-start window.
void InstallModemSetupCommands(frmMaine& main);

/// Shows the first-start window modally over the main window.
void ShowFirstStartWindow(frmMaine& main);

} // namespace qmb
