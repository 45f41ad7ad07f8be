/*
 * Registers the relay, input, forced-audio and group editors with the main window, each under a
 * window name and with a hook that builds its widget. Nothing is constructed here; a widget is
 * made when its hook is called. One form class serves both audio and time groups, told apart by
 * its MemberKind.
 */
#include "editors/groups/ui/GroupCommands.h"

#include "editors/groups/ui/frmForceGroup.h"
#include "editors/groups/ui/frmGroups.h"
#include "editors/groups/ui/frmInputs.h"
#include "editors/groups/ui/frmRelay.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

void InstallGroupCommands(frmMaine& main)
{
    const auto child = [&main](const char* window, std::function<QWidget*()> make) {
        EditorWindowHooks hooks;
        // make is captured by value because the hook outlives this call.
        hooks.create = [make](frmMaine&) { return make(); };
        InstallEditorWindow(main, QLatin1String(window), std::move(hooks));
    };
    child("frmRelay", [] { return new frmRelay; });
    child("frmInputs", [] { return new frmInputs; });
    child("frmForceGroup", [] { return new frmForceGroup; });

    EditorWindowHooks audio;
    audio.create = [](frmMaine& m) -> QWidget* { return new frmGroups(MemberKind::Audio, &m); };
    InstallEditorWindow(main, QStringLiteral("frmAudio"), std::move(audio));
    EditorWindowHooks time;
    time.create = [](frmMaine& m) -> QWidget* { return new frmGroups(MemberKind::Time, &m); };
    InstallEditorWindow(main, QStringLiteral("frmTimeGroup"), std::move(time));
    EditorWindowHooks music;
    music.create = [](frmMaine& m) -> QWidget* {
        // Looks the features window up at each call, so the music editor gets that window's
        // current switches. If it is not found or lacks the interface, the cast gives null and the
        // answer is nullopt.
        auto features = [&m]() -> std::optional<std::array<bool, 3>> {
            auto* w = dynamic_cast<IAuxSourceAvail*>(FindChildWindow(m, QStringLiteral("frmSystemFeatures")));
            if (!w)
                return std::nullopt;
            return std::array<bool, 3>{w->GetAuxSourceAvail(0), w->GetAuxSourceAvail(1), w->GetAuxSourceAvail(2)};
        };
        return new frmMusicGroups(features, &m);
    };
    InstallEditorWindow(main, QStringLiteral("frmMusicGroups"), std::move(music));
}

} // namespace qmb
