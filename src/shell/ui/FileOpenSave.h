#pragma once
// File > Open, the recent folders, File > Save, File > Save As and
// File > Close of the main window.
#include <QString>
#include <functional>

namespace qmb {

class frmMaine;

/// File > Open: the folder window reads the set; the card-slot dialog
/// finishes the opening; then the configuration is open, its folder first in
/// the recent list, and the System Configuration window shows.
void mnuFileOpen_Click(frmMaine& main);

/// Opens a set folder without the folder window (recent entries, a set just received).
void OpenMRUFile(frmMaine& main, const QString& folder);

/// File > Save (in place, or through the Save Files window for a new configuration).
void mnuFileSave_Click(frmMaine& main);
/// File > Save As: always through the Save Files window.
void mnuFileSaveAs_Click(frmMaine& main);
/// File > Close; UnloadCancelled tells whether the configuration stays open.
void mnuFileClose_Click(frmMaine& main);
/// Shared by Save, Save As and Close; true when the set was written.
bool PerformSaveFiles(frmMaine& main, bool saveAs, bool closing);

/// The send window of a closed folder, installed by the link area: shows it
/// for the folder and answers whether the user asked to leave
/// communications afterwards. Unset: Close offers nothing to send.
std::function<bool(frmMaine& main, const QString& folder)>& SendFilesWindow();

/// Installs Open, the recent entries, Save, Save As and Close on the main window.
void InstallFileOpenSave(frmMaine& main);

} // namespace qmb
