#pragma once
// The card screens of the configuration window. The window shows one screen
// at a time below its tabs, stores the screens in one fixed order, and lets
// a screen step through its records with the Page keys. The station screen
// is the window's own; the general I/O, link, ROM and clock card screens
// plug in through this interface and work on the window's shared state
// (frmSystemConfig::State(): the record on show, their change flags, the
// guards, the capability values) and its lists (frmSystemConfig::Lists()).
#include "editors/stations/ConfigWindowState.h"

#include <functional>

class QWidget;

namespace qmb
{

class frmSystemConfig;

class ConfigScreen
{
  public:
    virtual ~ConfigScreen() = default;
    /// The screen's frame; the window places it in its content area.
    virtual QWidget* Frame() = 0;
    /// Fills the screen for the slot on show (State().CurrentTab); when the
    /// tab changed it starts at its first record. The window has set Filling
    /// and hidden the other screens; the screen clears its own flags.
    virtual void Show(bool tabChanged) = 0;
    /// Stores what its flags mark, each in its own order, and clears them.
    /// False when the edits were not stored: the window then stays on this
    /// screen. Around a prompt the screen sets State().TabGuard (and
    /// ScrollGuard) and puts the tab back with frmSystemConfig::SetTabQuietly.
    virtual bool Save() = 0;
    /// True when one of its flags is set.
    virtual bool Changed() const = 0;
    /// Page Up (-1) or Page Down (+1) on this screen's tab; true when the
    /// screen took the key.
    virtual bool PageStep(int /*delta*/) { return false; }
    /// The audio-group names changed (the general I/O screen relabels its lists).
    virtual void SetAudioGroupNames() {}
};

/// Makes a screen inside the window; the window owns it from then on.
using ConfigScreenFactory = std::function<ConfigScreen*(frmSystemConfig& window, QWidget* parent)>;

/// Registers the screen of a card kind (GeneralIO, Link, Rom or Clock).
/// SaveData stores them in this order: Clock, Link, Rom, GeneralIO (its
/// monitor relay before its input). Until a kind has a screen, its tab shows
/// a plain text.
void RegisterConfigScreen(ConfigScreenKind kind, ConfigScreenFactory factory);
/// The registered factory of a kind, or an empty one.
ConfigScreenFactory ConfigScreenFor(ConfigScreenKind kind);

/// Opens a station's graphics window (frmGraphicsOut, frmGraphicsRelay,
/// frmGraphicsInput) modally; installed by the graphics area. Until it is,
/// the station screen's graphics buttons stay disabled.
using StationWindowOpener = std::function<void(const QString& window, int stationId)>;
void SetGraphicsWindowOpener(StationWindowOpener opener);
const StationWindowOpener& GraphicsWindowOpener();

} // namespace qmb
