#pragma once
// The main window's link commands: Direct Connection, Modem Connection,
// Net Connect and Disconnect, Send and Receive Data Files, and the address book. Installed
// on the main window's menu items at start.
#include <QString>

namespace qmb
{

class frmMaine;

void mnuDirectConnect_Click(frmMaine& main);
/// Dials a controller's modem through the dial window.
void mnuModemNormal_Click(frmMaine& main);
/// The stored modem numbers.
void mnuModemNumbers_Click(frmMaine& main);
void mnuNetConnect_Click(frmMaine& main);
void mnuDisconnect_Click(frmMaine& main);
void mnuSend_Click(frmMaine& main);
void mnuReceive_Click(frmMaine& main);
void mnuNetworkAddresses_Click(frmMaine& main);

/// Menus and link state after a connect attempt: connected when Connected is set.
void ApplyLinkMenus(frmMaine& main);

/// Shows the send window for folder with the link's address and password;
/// true when the user asked to leave communications afterwards (the File >
/// Close offer uses it too).
bool ShowSendFiles(frmMaine& main, const QString& folder);

/// Installs the commands above, the password prompt and busy pointer of the
/// link, and the block transfer's file names.
void InstallConnectCommands(frmMaine& main);

} // namespace qmb
