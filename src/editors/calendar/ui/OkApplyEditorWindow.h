#pragma once
// The frame of a small child editor with OK, Cancel and Apply: OK stores
// and closes (through the close, which stores without asking), Cancel
// closes without storing, Apply stores and stays open and is enabled only
// while there are unsaved edits. Enter presses OK; Escape presses Apply
// while it is enabled. Closing with edits asks "Accept changes to
// <caption>?" (Yes stores, No discards, Cancel stays open).
#include "shell/ui/EditorWindow.h"

class QHBoxLayout;
class QPushButton;

namespace qmb
{

class OkApplyEditorWindow : public EditorWindow
{
  public:
    explicit OkApplyEditorWindow(QWidget* parent = nullptr);

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    void SetInfoChanged(bool changed) override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();

  protected:
    /// The three buttons in a row, right-aligned, for the window's layout.
    QHBoxLayout* ButtonRow();
    /// Marks an edit unless the window is filling its own controls.
    void SetChanged();
    void SetNotChanged();
    /// Closes the window (its MDI frame when it has one).
    void CloseWindow();
    void keyPressEvent(QKeyEvent* event) override;

    /// Set while the window fills its own controls.
    bool Filling = false;
};

} // namespace qmb
