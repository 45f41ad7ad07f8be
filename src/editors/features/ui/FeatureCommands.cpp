/*
 * Registers the feature editor windows with the main window, each under its class name as text. A
 * registration holds a create function, so no window is built here; that happens when the function
 * is called. The time server window is set up by hand because it needs the main window and a say
 * in reloading.
 */
#include "editors/features/ui/FeatureCommands.h"

#include "editors/features/ui/frmEmergency.h"
#include "editors/features/ui/frmInitTones.h"
#include "editors/features/ui/frmQueueTimeout.h"
#include "editors/features/ui/frmQuoSystemInfo.h"
#include "editors/features/ui/frmSMDRInfo.h"
#include "editors/features/ui/frmSampleTones.h"
#include "editors/features/ui/frmSystemFeatures.h"
#include "editors/features/ui/frmTimeClockSynch.h"
#include "editors/features/ui/frmTimeServer.h"
#include "editors/features/ui/frmToneControl.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

namespace qmb
{

namespace
{

template <class Window> void install(frmMaine& main, const char* name)
{
    EditorWindowHooks hooks;
    // The lambda captures nothing; the window type is fixed by the template, so each call of
    // install gets a create function of its own.
    hooks.create = [](frmMaine&) -> QWidget* { return new Window; };
    InstallEditorWindow(main, QString::fromLatin1(name), std::move(hooks));
}

} // namespace

void InstallFeatureCommands(frmMaine& main)
{
    install<frmSystemFeatures>(main, "frmSystemFeatures");
    install<frmEmergency>(main, "frmEmergency");
    install<frmQueueTimeout>(main, "frmQueueTimeout");
    install<frmQuoSystemInfo>(main, "frmQuoSystemInfo");
    install<frmInitTones>(main, "frmInitTones");
    install<frmToneControl>(main, "frmToneControl");
    install<frmSampleTones>(main, "frmSampleTones");
    install<frmSMDRInfo>(main, "frmSMDRInfo");
    install<frmTimeClockSynch>(main, "frmTimeClockSynch");
    EditorWindowHooks timeServer;
    timeServer.create = [](frmMaine& m) -> QWidget* { return new frmTimeServer(&m); };
    timeServer.reloadAfter = [](QWidget* w) {
        auto* d = dynamic_cast<frmTimeServer*>(w);
        // A widget of another type, or none, answers false instead of being read as a
        // frmTimeServer.
        return d && d->BCDReset;
    };
    InstallEditorWindow(main, QStringLiteral("frmTimeServer"), std::move(timeServer));
}

} // namespace qmb
