#pragma once
// The frame every option window shares: a child window of the main window
// with OK, Cancel and Apply below its controls. It counts an edit only when
// the user (not the loading code) changes a control, writes on OK or Apply,
// and asks before it drops edits when it is closed any other way.
#include "shell/ui/EditorWindow.h"

#include <functional>

class QKeyEvent;
class QPushButton;
class QVBoxLayout;

namespace qmb
{

class OptionWindow : public EditorWindow
{
  public:
    /// name is the window's object name (and the module its failures are
    /// reported under), caption its title.
    OptionWindow(const char* name, const QString& caption, QWidget* parent = nullptr);

    /// Keeps the Apply button in step with the changed flag.
    void SetInfoChanged(bool changed) override;

    /// True while the window loads its controls: control events are no edits then.
    bool Filling() const { return filling_; }

    /// Apply: saves; the window stays open.
    void cmdApply_Click();
    /// OK: closes; the close saves the edits without asking.
    void cmdOK_Click();
    /// Cancel: drops the edits and closes; unless switched off, the main
    /// window learns that an unload was cancelled.
    void cmdCancel_Click();

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

  protected:
    /// The layout that holds the window's own controls, above the buttons.
    QVBoxLayout* body() const { return body_; }
    const char* module() const { return module_.constData(); }

    /// The opening steps: busy pointer and loadingText as the status text,
    /// Filling set, the window takes the main window's icon, fill runs (its
    /// failures are reported under Form_Load), then the window is clean with
    /// AskSave set, Filling cleared and "Ready" in the status bar.
    void LoadWindow(const QString& loadingText, const std::function<void()>& fill);

    /// An edit by the user: the window holds changes, Apply is enabled and
    /// the main window's Save becomes possible. Nothing while Filling is set.
    void SetChanged();
    /// The window holds no edits; Apply is disabled.
    void SetNotChanged();
    /// The end of a save: when stored, the window is clean and the
    /// configuration counts as changed. Answers stored.
    bool FinishSave(bool stored);

    /// With this on, Enter presses OK and Escape presses Apply while Apply
    /// is enabled (with no edits Escape does nothing). Off by default.
    void SetKeysPressButtons(bool on) { keysPressButtons_ = on; }
    /// Whether Cancel sets the main window's unload-cancelled flag. On by
    /// default.
    void SetCancelMarksUnload(bool on) { cancelMarksUnload_ = on; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    bool filling_ = false;

  private:
    QByteArray module_;
    QVBoxLayout* body_ = nullptr;
    bool placed_ = false;
    bool keysPressButtons_ = false;
    bool cancelMarksUnload_ = true;
};

} // namespace qmb
