#pragma once
// The option windows' tests: the main window with the feature commands
// installed over a new configuration, and the windows opened from its menu.
#include "FeatureFixture.h"

#include "editors/features/ui/FeatureCommands.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "support/ScratchFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <memory>

namespace qmb::test
{

class WindowFixture : public FeatureFixture
{
  protected:
    void SetUp() override
    {
        main = std::make_unique<frmMaine>();
        Ctx().mainWindow = main.get();
        SetMainWindow(main.get());
        InstallFeatureCommands(*main);
    }
    void TearDown() override
    {
        main->closeAllForms(0, false, false);
        main.reset();
        SetMainWindow(nullptr);
        Ctx().mainWindow = &guard.mainWindow;
    }
    /// Runs the menu item and answers the window it shows (null when none).
    template <class W = QWidget> W* open(const char* item, const char* window)
    {
        main->RunMenuCommand(QString::fromLatin1(item));
        return dynamic_cast<W*>(FindChildWindow(*main, QString::fromLatin1(window)));
    }
    bool isOpen(const char* window) const { return FindChildWindow(*main, QString::fromLatin1(window)) != nullptr; }
    static QMdiSubWindow* subOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    template <class C> static C* child(QWidget* w, const char* name)
    {
        return w->findChild<C*>(QString::fromLatin1(name));
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
    std::unique_ptr<frmMaine> main;
};

} // namespace qmb::test
