/*
 * Holds the rules the main window applies to its editors and recent folders: whether an editor may
 * close, which window talks to the controller, and how the folder list is reordered.
 */
#include "shell/EditorContract.h"

#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"

namespace qmb {

bool EditorQueryUnload(IEditorWindow& editor, const QString& caption)
{
    bool cancel = false;
    if (editor.InfoChanged()) {
        // With asking switched off, the edits are saved as if the user had answered Yes.
        const MsgAnswer answer = editor.AskSave() ? AskFormSave(caption) : MsgAnswer::Yes;
        if (answer == MsgAnswer::Yes) {
            if (editor.SaveData())
                editor.SetInfoChanged(false);
            else
                cancel = true;
        } else if (answer == MsgAnswer::No) {
            editor.SetInfoChanged(false);
        } else {
            cancel = true;
        }
    }
    if (cancel) {
        // Asking is switched back on, so the next attempt to close does not save silently.
        editor.SetAskSave(true);
        Ctx().config.UnloadCancelled = true;
        return false;
    }
    Ctx().mainWindow->UpdateFileSaveOption();
    return true;
}

bool IsCommForm(const QString& name)
{
    return name.toUpper() == QStringLiteral("FRMDATE");
}

std::array<QString, 4> AddToRecentList(const std::array<QString, 4>& entries, const QString& folder)
{
    std::array<QString, 4> e;
    for (int i = 0; i < 4; ++i)
        e[i] = entries[i].trimmed();
    const QString f = folder.trimmed();
    auto same = [&](int i) { return e[i].toUpper() == f.toUpper(); };

    // Starting from the untouched entries keeps those below the old place as they were. With A, B,
    // C, D, adding c gives c, A, B, D; adding E gives E, A, B, C.
    std::array<QString, 4> out = entries;
    int moved; // how many entries above the folder's old place shift down
    if (!same(0) && !same(1) && !same(2) && !same(3))
        moved = 3;
    else if (same(3))
        moved = 3;
    else if (same(2))
        moved = 2;
    else if (same(1))
        moved = 1;
    else
        return out;
    // Runs from the bottom up.
    for (int i = moved; i >= 1; --i)
        out[i] = e[i - 1];
    out[0] = f;
    return out;
}

} // namespace qmb
