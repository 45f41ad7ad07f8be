/*
 * Registers the configuration window with the main window by handing over a factory, so the window
 * is built when that factory runs, not at installation.
 */
#include "editors/stations/ui/StationCommands.h"

#include "editors/stations/ui/frmSystemConfig.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

void InstallStationCommands(frmMaine& main)
{
    EditorWindowHooks hooks;
    hooks.create = [](frmMaine&) -> QWidget* { return new frmSystemConfig; };
    InstallEditorWindow(main, QStringLiteral("frmSystemConfig"), std::move(hooks));
}

} // namespace qmb
