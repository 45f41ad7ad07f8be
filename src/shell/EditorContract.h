#pragma once
// The contract between the main window and every editor it hosts: the main
// window never knows an editor's type, only these members.
#include <QString>
#include <array>

namespace qmb {

class IEditorWindow {
public:
    virtual ~IEditorWindow() = default;
    /// The window holds edits that are not yet in the working database.
    virtual bool InfoChanged() const = 0;
    virtual void SetInfoChanged(bool changed) = 0;
    /// True: closing asks before saving the edits; false: it saves without asking.
    virtual bool AskSave() const = 0;
    virtual void SetAskSave(bool ask) = 0;
    /// Writes the edits into the working database; true when the write worked.
    virtual bool SaveData() = 0;
    /// Reloads what another window changed in the working database.
    virtual void RefreshForm() {}
};

/// The unload step of an editor: with edits, asks "Accept changes to
/// <caption>?" (or saves without asking when AskSave is off), saves or
/// discards. False when the window must stay open; then AskSave is set again
/// and UnloadCancelled is raised. After an unload that goes on, the main
/// window's Save state is brought up to date.
bool EditorQueryUnload(IEditorWindow& editor, const QString& caption);

/// True for a link window (a window that talks to the controller while it is
/// open): only the date and time window, by name, in any letter case.
bool IsCommForm(const QString& name);

/// The recent-folder list after adding a folder: it goes first, trimmed; a
/// folder already listed (compared without regard to case) moves up instead
/// of being repeated; the entries below it keep their places.
std::array<QString, 4> AddToRecentList(const std::array<QString, 4>& entries, const QString& folder);

} // namespace qmb
