#pragma once
// The main window's editor-opening commands as one table: each menu item
// names the window it opens, whether that window is a child window (shown
// beside the others, brought to the front, restored where the table says so)
// or a modal dialog, and the steps around it. An area makes its window
// reachable by installing the window's hooks; the rows of windows nobody
// installed get no handler here.
#include "shell/AuxSourceAvail.h"

#include <QString>
#include <functional>
#include <span>

class QWidget;

namespace qmb
{

class frmMaine;

enum class OpenAs { Child, Modal };

/// What runs before a dialog opens.
enum class BeforeOpen {
    Nothing,
    StoreConfig,             ///< store and reload the configuration window; a failed store ends the command
    StoreConfigIfTimeServer, ///< the same, only where a time server can be set
};

/// What runs after a dialog has closed.
enum class AfterClose {
    Nothing,
    ReloadConfig,        ///< reload the configuration window when it was open
    ReloadConfigIfAsked, ///< the same, when the dialog's hook asks for it
    RelabelAudioGroups,  ///< relabel the audio-group lists of the windows that show them
};

struct EditorCommand {
    const char* item;   ///< the menu item (its handler is item + "_Click")
    const char* window; ///< object name of the window it opens
    OpenAs how;
    bool restore = false; ///< child window: a minimised window is restored too
    BeforeOpen before = BeforeOpen::Nothing;
    AfterClose after = AfterClose::Nothing;
    bool passStation = false; ///< the shown station goes to the dialog (hooks.prepare)
};

/// Every editor-opening command of the main window.
std::span<const EditorCommand> EditorCommandTable();
/// The row of a menu item, or null.
const EditorCommand* FindEditorCommand(const QString& item);

/// How a window of the table is made and talked to.
struct EditorWindowHooks {
    /// Makes the window (a child window's widget, or a dialog owned by the main window).
    std::function<QWidget*(frmMaine&)> create;
    /// Sets a dialog's inputs before it opens; station is the station handed
    /// over where the row passes one (1 when no station screen was on show).
    std::function<void(QWidget*, int station)> prepare;
    /// Read after a dialog closed, for rows that reload only when asked.
    std::function<bool(QWidget*)> reloadAfter;
};

/// Installs the handlers of every row that opens this window.
void InstallEditorWindow(frmMaine& main, const QString& window, EditorWindowHooks hooks);

/// Runs a row's command with the given hooks (what the installed handler does).
void RunEditorCommand(frmMaine& main, const EditorCommand& row, const EditorWindowHooks& hooks);

/// The open child window of that name (any letter case), or null.
QWidget* FindChildWindow(frmMaine& main, const QString& name);

/// Shows a child window: creates it when none of that name is open, shows
/// it, brings it to the front and, when restore is set, restores it from
/// minimised. Answers the window.
QWidget* ShowChildWindow(frmMaine& main, const QString& name, const std::function<QWidget*(frmMaine&)>& create,
                         bool restore);

/// The step before the dialogs that change station records: when the
/// configuration window is open it stores its edits and, when that worked,
/// reloads. False when the store failed (the command then ends, the window
/// keeps its edits). open tells whether the window was open.
bool StoreAndReloadConfig(frmMaine& main, bool& open);

/// The configuration window's members that the commands use besides the
/// editor contract.
class IConfigurationWindow
{
  public:
    virtual ~IConfigurationWindow() = default;
    /// The station on the station screen; 1 after another screen was shown.
    virtual int OverallStation() const = 0;
};

/// Windows whose lists show the audio-group names.
class IAudioGroupNames
{
  public:
    virtual ~IAudioGroupNames() = default;
    virtual void SetAudioGroupNames() = 0;
};

/// The admin station editor's refresh after a station save switched an
/// admin station to voice announce.
class IVoiceAnnounceView
{
  public:
    virtual ~IVoiceAnnounceView() = default;
    virtual void EnableVoiceAnnounce(int adminIndex) = 0;
};

} // namespace qmb
