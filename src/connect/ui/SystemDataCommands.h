#pragma once
// The items of Transfer > System Data that act on the connected controller:
// its card configuration and identity, its messages and password, loading
// its defaults, rebooting it, and saving to or loading from its ROM card
// with the send lock that follows a save.
namespace qmb
{

class frmMaine;

void mnuConfig_Click(frmMaine& main);
void mnuID_Click(frmMaine& main);
void mnuLoadDefaults_Click(frmMaine& main);
void mnuReboot_Click(frmMaine& main);
void mnuLoadROM_Click(frmMaine& main);
void mnuSaveROM_Click(frmMaine& main);
void mnuSysMsg_Click(frmMaine& main);
void mnuChgPassword_Click(frmMaine& main);
/// One minute of the lock after a save to the ROM card.
void timerfor8Min_Timer(frmMaine& main);

/// Installs the commands above (not Date and Time, which the clock window's
/// area installs) and the lock's timer handler.
void InstallSystemDataCommands(frmMaine& main);

} // namespace qmb
