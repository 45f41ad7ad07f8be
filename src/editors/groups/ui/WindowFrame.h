#pragma once
// What the input and forced-audio windows share around their lists: the
// OK / Cancel / Apply row and the opening steps.
#include <QString>

#include <functional>

class QBoxLayout;
class QPushButton;

namespace qmb
{

class EditorWindow;

struct ApplyButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* apply = nullptr;
};

/// Adds the button row to layout: OK closes without asking (the close
/// stores), Cancel drops the edits (dropEdits) and closes, Apply stores.
ApplyButtons AddApplyButtons(EditorWindow* window, QBoxLayout* layout, const QString& okName,
                             std::function<void()> dropEdits);

/// Opens the window's data with the busy pointer and the status line
/// saying loadingText; loading is set while fill runs. The window then
/// asks before a close drops edits, starts unchanged (dropEdits) and the
/// status line says "Ready".
void LoadGroupWindow(EditorWindow* window, const char* module, const QString& loadingText, bool& loading,
                     const std::function<void()>& fill, const std::function<void()>& dropEdits);

} // namespace qmb
