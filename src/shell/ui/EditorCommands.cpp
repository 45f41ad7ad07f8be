/*
 * Links menu items to editor windows through a table that also names the steps around each window.
 * InstallEditorWindow registers a handler for the rows of a window, and the handler calls
 * RunEditorCommand. That either shows a child window, reusing one already open, or runs a modal
 * dialog, storing the open configuration window's edits first and refreshing windows afterwards
 * where the row asks for it. The child windows of frmMaine are the shared state, and they are
 * looked up by object name each time they are needed.
 */
#include "shell/ui/EditorCommands.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "shell/EditorContract.h"
#include "shell/ui/frmMaine.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmMaine";
constexpr OpenAs Child = OpenAs::Child;
constexpr OpenAs Modal = OpenAs::Modal;
constexpr BeforeOpen Store = BeforeOpen::StoreConfig;
constexpr AfterClose Reload = AfterClose::ReloadConfig;

// Values follow the field order of EditorCommand, and fields left out at the end take their
// defaults. Handlers and FindEditorCommand hand out pointers to these rows, which stay valid
// because the table has static storage.
const EditorCommand kTable[] = {
    // Child windows; true: a minimised window is restored as well.
    {"mnuSystemConfig", "frmSystemConfig", Child, false},
    {"mnuAdmin", "frmAdmin", Child, false},
    {"mnuRelays", "frmRelay", Child, false},
    {"mnuSchedEvents", "frmScheds", Child, false},
    {"mnuSchedDates", "frmSchedDates", Child, false},
    {"mnuAssignHolidays", "frmHoliday", Child, true},
    {"mnuDayNightTiming", "frmDayNightTiming", Child, true},
    {"mnuEmergency", "frmEmergency", Child, true},
    {"mnuInitializeTones", "frmInitTones", Child, true},
    {"mnuInputs", "frmInputs", Child, true},
    {"mnuForceGroup", "frmForceGroup", Child, true},
    {"mnuVoiceVolumes", "frmVoiceVolumes", Child, true},
    {"mnuQueueTimeout", "frmQueueTimeout", Child, true},
    {"mnuSampleTones", "frmSampleTones", Child, true},
    {"mnuSMDROptions", "frmSMDRInfo", Child, true},
    {"mnuSystemFeatures", "frmSystemFeatures", Child, true},
    {"mnuSystemInfo", "frmQuoSystemInfo", Child, true},
    {"mnuTimeClockSynch", "frmTimeClockSynch", Child, true},
    {"mnuToneControl", "frmToneControl", Child, true},
    {"mnuToneMessages", "frmToneMessages", Child, true},
    // Modal dialogs with nothing before or after.
    {"mnuChangePswd", "frmChangePswd", Modal},
    {"mnuLEDSeq", "frmLEDSeq", Modal},
    {"mnuUnassignArchs", "frmUnassignArchs", Modal},
    {"mnuUnassignLEDS", "frmUnassignLEDS", Modal},
    {"mnuMusicGroups", "frmMusicGroups", Modal},
    {"mnuTimeGroups", "frmTimeGroup", Modal},
    {"mnuSpecialLists", "frmSpecialList", Modal},
    {"mnuMessages", "frmMessages", Modal},
    {"mnuServerSetup", "frmOstrelServer", Modal},
    // Modal dialogs with steps before or after.
    {"mnuArchSeq", "frmArchSeq", Modal, false, Store, Reload},
    {"mnuWiringFault", "frmWiringSeq", Modal, false, Store, Reload},
    {"mnuCopyStation", "frmCopyStation", Modal, false, Store, Reload, true},
    {"mnuTimeServer", "frmTimeServer", Modal, false, Store, AfterClose::ReloadConfigIfAsked},
    {"mnuAutoDST", "frmDST", Modal, false, BeforeOpen::StoreConfigIfTimeServer, AfterClose::Nothing},
    {"mnuAudioGroups", "frmAudio", Modal, false, BeforeOpen::Nothing, AfterClose::RelabelAudioGroups},
};

const QString kConfigWindow = QStringLiteral("frmSystemConfig");

} // namespace

std::span<const EditorCommand> EditorCommandTable()
{
    return kTable;
}

// Item names must match in case, unlike window names; an unknown item gives a null pointer.
const EditorCommand* FindEditorCommand(const QString& item)
{
    for (const EditorCommand& row : kTable)
        if (item == QLatin1String(row.item))
            return &row;
    return nullptr;
}

QWidget* FindChildWindow(frmMaine& main, const QString& name)
{
    for (QWidget* w : main.Children())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// The created window must carry the given object name, as it is looked up again by that name after
// being added; otherwise the result is null even though a window was made.
QWidget* ShowChildWindow(frmMaine& main, const QString& name, const std::function<QWidget*(frmMaine&)>& create,
                         bool restore)
{
    QWidget* w = FindChildWindow(main, name);
    if (!w) {
        w = create ? create(main) : nullptr;
        if (!w)
            return nullptr;
        main.AddChild(w);
        // A window that refused to open (its load failed) may already be gone.
        w = FindChildWindow(main, name);
        if (!w)
            return nullptr;
    }
    // Only a window held in an MDI frame can be raised and activated here; any other is returned
    // as it is.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub)
        return w;
    sub->show();
    if (restore && sub->isMinimized())
        sub->showNormal();
    sub->raise();
    // A window that is still minimised, because its row does not ask for restoring, is not made
    // the active one.
    if (!sub->isMinimized())
        main.mdiArea()->setActiveSubWindow(sub);
    return w;
}

// With no configuration window open there is nothing to store and the answer is true. A refused
// save returns false and skips the refresh, which keeps the user's unsaved entries on the form.
bool StoreAndReloadConfig(frmMaine& main, bool& open)
{
    bool proceed = true;
    QWidget* w = FindChildWindow(main, kConfigWindow);
    open = w != nullptr;
    if (auto* e = dynamic_cast<IEditorWindow*>(w)) {
        proceed = e->SaveData();
        if (proceed)
            e->RefreshForm();
    }
    return proceed;
}

void RunEditorCommand(frmMaine& main, const EditorCommand& row, const EditorWindowHooks& hooks)
{
    // Kept in a named local so that the text behind constData() outlives every use of where below.
    const QByteArray proc = QByteArray(row.item) + "_Click";
    const Where where{kModule, proc.constData()};
    const QString window = QString::fromLatin1(row.window);
    if (row.how == OpenAs::Child) {
        Attempt(where, [&] { ShowChildWindow(main, window, hooks.create, row.restore); });
        return;
    }

    bool proceed = true;
    bool open = false;
    // Station 1 is used unless the row passes a station and the configuration window is open to
    // give its current one.
    int station = 1;
    const ConfigState& cfg = Ctx().config;
    const bool storeFirst =
        row.before == BeforeOpen::StoreConfig || (row.before == BeforeOpen::StoreConfigIfTimeServer &&
                                                  SysTimeServerAllowed(cfg.CurSystemType, cfg.CurFileVersion));
    if (storeFirst) {
        Attempt(where, [&] { proceed = StoreAndReloadConfig(main, open); });
        if (proceed && open && row.passStation)
            if (auto* c = dynamic_cast<IConfigurationWindow*>(FindChildWindow(main, kConfigWindow)))
                station = c->OverallStation();
    }
    if (!proceed)
        return;

    // Declared outside the lambda because it is needed after the dialog is gone. For ReloadConfig
    // it is true from the start, however the dialog was closed.
    bool reload = row.after == AfterClose::ReloadConfig;
    Attempt(where, [&] {
        // The pointer owns the dialog and destroys it when the lambda ends, so reloadAfter has to
        // be asked inside it, once exec() has returned.
        std::unique_ptr<QWidget> dialog(hooks.create ? hooks.create(main) : nullptr);
        if (!dialog)
            return;
        if (hooks.prepare)
            hooks.prepare(dialog.get(), station);
        if (auto* d = qobject_cast<QDialog*>(dialog.get()))
            d->exec();
        if (row.after == AfterClose::ReloadConfigIfAsked)
            reload = hooks.reloadAfter && hooks.reloadAfter(dialog.get());
    });

    // The window is looked up again instead of keeping a pointer from before the dialog. open is
    // set only by the storing step, so rows without that step do not refresh it.
    if (reload && open)
        if (auto* e = dynamic_cast<IEditorWindow*>(FindChildWindow(main, kConfigWindow)))
            Attempt(where, [&] { e->RefreshForm(); });
    // Windows that are not open are skipped, since casting a null pointer gives null. Each
    // relabelling has its own Attempt.
    if (row.after == AfterClose::RelabelAudioGroups)
        for (const char* name : {"frmRelay", "frmSystemConfig", "frmInputs"})
            if (auto* w = dynamic_cast<IAudioGroupNames*>(FindChildWindow(main, QString::fromLatin1(name))))
                Attempt(where, [&] { w->SetAudioGroupNames(); });
}

// The handlers share one copy of the hooks, which lives as long as any of them. The search goes on
// after a match, so several items could open the same window. Handlers hold main by reference, so
// it must outlive them.
void InstallEditorWindow(frmMaine& main, const QString& window, EditorWindowHooks hooks)
{
    const auto shared = std::make_shared<EditorWindowHooks>(std::move(hooks));
    for (const EditorCommand& row : kTable) {
        if (window.compare(QLatin1String(row.window), Qt::CaseInsensitive) != 0)
            continue;
        const EditorCommand* r = &row;
        main.SetCommandHandler(QString::fromLatin1(row.item),
                               [&main, r, shared] { RunEditorCommand(main, *r, *shared); });
    }
}

} // namespace qmb
