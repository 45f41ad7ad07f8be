#pragma once
// Base of the editors the main window hosts: keeps the editor contract's
// flags and asks or saves when the window closes.
#include "shell/EditorContract.h"

#include <QWidget>

namespace qmb {

class EditorWindow : public QWidget, public IEditorWindow {
public:
    explicit EditorWindow(QWidget* parent = nullptr) : QWidget(parent) {}

    bool InfoChanged() const override { return infoChanged_; }
    void SetInfoChanged(bool changed) override { infoChanged_ = changed; }
    bool AskSave() const override { return askSave_; }
    void SetAskSave(bool ask) override { askSave_ = ask; }

    /// Marks the first edit: the window holds changes and Save becomes possible.
    void MarkChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    /// A window whose controls come to need more room than it has (a list
    /// that shows another panel, say) grows to give it to them.
    bool event(QEvent* event) override;

private:
    bool infoChanged_ = false;
    bool askSave_ = true;
};

} // namespace qmb
