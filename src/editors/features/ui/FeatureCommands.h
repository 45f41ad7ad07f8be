#pragma once
// The Options menu's system-wide settings windows, made reachable from the
// main window.
namespace qmb
{

class frmMaine;

/// Installs the handlers of System Features, Emergency, Queue Timeout,
/// System Information, Initialize Tones, Tone Control, Sample Tones, SMDR
/// Options, Time Clock Synch and Time Server.
void InstallFeatureCommands(frmMaine& main);

} // namespace qmb
