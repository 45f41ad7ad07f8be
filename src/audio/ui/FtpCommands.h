#pragma once
// The main window's commands for controllers that take their files by FTP:
// File > Communications > Network > Transfer Settings, Transfer > Program
// Firmware, Transfer > Manage Audio Files > Transfer VCI File and Transfer
// Audio Files, File > Load Audio Phrases From System; and Ostrel > Messages,
// the sign texts.
namespace qmb
{

class frmMaine;

void mnuTransferSettings_Click(frmMaine& main);
void mnuFirmware_Click(frmMaine& main);
void mnuTransferVCI_Click(frmMaine& main);
void mnuTransferRA_Click(frmMaine& main);
void mnuLoadRAFiles_Click(frmMaine& main);
void mnuMessages_Click(frmMaine& main);

/// Installs the commands above on the main window (and the FTP client the transfers use).
void InstallFtpCommands(frmMaine& main);

} // namespace qmb
