/*
 * Hands InstallEditorWindow the name frmScheds and a hook that makes and returns a new frmScheds
 * each time it is called.
 */
#include "editors/schedules/ui/ScheduleCommands.h"

#include "editors/schedules/ui/frmScheds.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

void InstallScheduleCommands(frmMaine& main)
{
    EditorWindowHooks hooks;
    hooks.create = [](frmMaine&) -> QWidget* { return new frmScheds; };
    InstallEditorWindow(main, QStringLiteral("frmScheds"), std::move(hooks));
}

} // namespace qmb
