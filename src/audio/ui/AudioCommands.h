#pragma once
// The main window's phrase and audio commands: File > Load and Unload Voice
// Chip File, Unload Audio Phrases From Files, Clear Audio File Cache, and
// Options > Phrase Volumes. Installed on the main window's menu items at start.
#include <QString>
#include <functional>

class QWidget;

namespace qmb
{

class frmMaine;

void mnuLoadVoiceChip_Click(frmMaine& main);
void mnuUnloadVoiceChip_Click(frmMaine& main);
void mnuUnloadRAFiles_Click(frmMaine& main);
void mnuClearCache_Click(frmMaine& main);
void mnuVoiceVolumes_Click(frmMaine& main);

/// Asks for the voice-chip image to load ("" when cancelled). The default is
/// the file dialog; tests install a stand-in. An empty function restores it.
using VoiceChipFilePicker = std::function<QString(QWidget* owner)>;
void SetVoiceChipFilePicker(VoiceChipFilePicker picker);

/// Installs the commands above on the main window.
void InstallAudioCommands(frmMaine& main);

} // namespace qmb
