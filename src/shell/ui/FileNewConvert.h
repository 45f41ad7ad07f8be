#pragma once
// File > New and File > Convert Files of the main window.
namespace qmb
{

class frmMaine;

/// File > New: the CPU format, a fresh template copy, the default slot
/// letters and the card-slot dialog in its new-system mode; on OK the
/// configuration is open and the System Configuration window shows.
void mnuFileNew_Click(frmMaine& main);

/// File > Convert Files: closes the editors, asks the newer format (and,
/// when time groups go away, their mapping onto audio groups), converts the
/// working database in one transaction and switches the configuration's
/// identity; shows the System Configuration window again afterwards.
void mnuConvertFiles_Click(frmMaine& main);

/// Configuration > Cards: closes the child windows, runs the card-slot
/// dialog on the open configuration and, on OK, re-applies the card-set menu
/// rules and shows the System Configuration window again.
void mnuCards_Click(frmMaine& main);

/// Installs the three commands on the main window's menu items.
void InstallFileNewConvert(frmMaine& main);

} // namespace qmb
