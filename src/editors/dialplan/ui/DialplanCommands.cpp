/*
 * Registers the dialplan windows with the main window, each under its own name and with a hook
 * that builds it.
 */
#include "editors/dialplan/ui/DialplanCommands.h"

#include "editors/dialplan/ui/RangeWindows.h"
#include "editors/dialplan/ui/frmAdmin.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

namespace
{
// For windows that need no more than a create hook; W must be constructible from a frmMaine
// pointer, which it gets as parent.
template <class W> void Install(frmMaine& main, const char* name)
{
    EditorWindowHooks hooks;
    hooks.create = [](frmMaine& m) -> QWidget* { return new W(&m); };
    InstallEditorWindow(main, QLatin1String(name), std::move(hooks));
}
} // namespace

void InstallDialplanCommands(frmMaine& main)
{
    EditorWindowHooks admin;
    // Built without a parent, unlike the other windows here.
    admin.create = [](frmMaine&) -> QWidget* { return new frmAdmin; };
    InstallEditorWindow(main, QStringLiteral("frmAdmin"), std::move(admin));

    EditorWindowHooks copy;
    copy.create = [](frmMaine& m) -> QWidget* { return new frmCopyStation(&m); };
    // Hands the station to the dialog as its preselected FROM station; another widget type is left
    // alone.
    copy.prepare = [](QWidget* w, int station) {
        if (auto* d = dynamic_cast<frmCopyStation*>(w))
            d->setInitialStation(station);
    };
    InstallEditorWindow(main, QStringLiteral("frmCopyStation"), std::move(copy));

    Install<frmArchSeq>(main, "frmArchSeq");
    Install<frmWiringSeq>(main, "frmWiringSeq");
    Install<frmUnassignArchs>(main, "frmUnassignArchs");
    Install<frmSpecialList>(main, "frmSpecialList");
}

} // namespace qmb
