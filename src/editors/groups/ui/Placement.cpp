/*
 * Gives an editor window the main window's icon and centers it there, once per placed flag.
 */
#include "editors/groups/ui/Placement.h"

#include "core/ErrorReport.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/frmMaine.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace qmb
{

void PlaceInMainWindow(QWidget* window, bool& placed)
{
    if (placed)
        return;
    // Set before the work, so later calls return at once even when no main window was found.
    placed = true;
    Attempt({"Placement", "Form_Load"}, [&] {
        // The main window is the one whose client area holds the child.
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // A window not inside an MDI area falls back to MainWindow().
        QWidget* main = sub && sub->mdiArea() ? sub->mdiArea()->window() : MainWindow();
        if (!main)
            return;
        window->setWindowIcon(main->windowIcon());
        if (sub)
            sub->setWindowIcon(main->windowIcon());
        CenterMDIScreen(window, main);
    });
}

} // namespace qmb
