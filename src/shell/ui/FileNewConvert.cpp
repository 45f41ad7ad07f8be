/*
 * Starts a new configuration, converts the open one to another format and changes its card slots.
 * The dialogs live on the stack inside Attempt, and their results are copied into locals that
 * outlive them. The configuration's identity sits in the shared Ctx().config, which the conversion
 * rewrites only once the data has been converted. The System Configuration command runs after New
 * or Cards is accepted, and after Convert whatever its result once the editors have closed.
 */
#include "shell/ui/FileNewConvert.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "core/ui/WindowUtil.h"
#include "link/modNetQMBUtility.h"
#include "shell/FileSetCommands.h"
#include "shell/ui/frmMaine.h"
#include "startup/CardSlotSetup.h"
#include "startup/ConvertFiles.h"
#include "startup/WorkingDb.h"
#include "startup/ui/frmBoardConfig.h"
#include "startup/ui/frmMapGroups.h"
#include "startup/ui/frmSelectCPU.h"

#include <QAction>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmMaine";
const QString kSystemCommand = QStringLiteral("mnuSystemConfig");

} // namespace

void mnuFileNew_Click(frmMaine& main)
{
    const Where where{kModule, "mnuFileNew_Click"};
    // The steps sit in a lambda called on the spot, so that a return from any of them still
    // reaches the status reset at the end.
    [&] {
        main.FileClose_DoMenu_Options();

        Single version = 0.0f;
        const int toolType = Ctx().build.ToolSysType;
        // Only tool type 4 asks for a CPU version; the other types hand 0 on to
        // BeginNewConfiguration.
        if (toolType == 4) {
            bool chosen = true;
            Attempt(where, [&] {
                frmSelectCPU cpu(&main);
                cpu.ForConversion = false;
                cpu.VersionCurrent = 0.0f;
                cpu.exec();
                version = cpu.VersionSelected;
                // A selection of 0 or less counts as no choice and ends the command. The menus are
                // already in their closed state by then, and no database has been opened.
                chosen = version > 0.0f;
            });
            if (!chosen)
                return;
        }

        bool ready = false;
        Attempt(where, [&] { ready = BeginNewConfiguration(toolType, version); });
        if (!ready) {
            main.FileClose_DoMenu_Options();
            MsgBox(QStringLiteral("Unable to open database."), MsgButtons::OK, MsgIcon::Critical,
                   QStringLiteral("File Error"));
            return;
        }
        // The new configuration has no folder yet, so that of the set shown before must not stay
        // the current one.
        main.SetCurrentFolder(QString());

        // Starts true so that a dialog that fails before its answer is read counts as cancelled,
        // and the new database is closed again.
        bool canceled = true;
        Attempt(where, [&] {
            frmBoardConfig cards(&main);
            cards.WasCanceled = false;
            // The two flags pick the dialog's mode: new system here, both false for the Cards
            // command, and IsOpenFiles true when an existing set is being opened.
            cards.IsNewSystem = true;
            cards.IsOpenFiles = false;
            cards.exec();
            canceled = cards.WasCanceled;
        });
        if (!canceled) {
            NewConfigurationAccepted();
            main.FileOpen_DoMenu_Options();
            main.RunMenuCommand(kSystemCommand);
        } else {
            main.FileClose_DoMenu_Options();
            CloseWorkingDatabase();
        }
    }();
    Attempt(where, [&] { main.SetStatusMsg(QStringLiteral("Ready")); });
}

void mnuConvertFiles_Click(frmMaine& main)
{
    const Where where{kModule, "mnuConvertFiles_Click"};
    ConfigState& cfg = Ctx().config;
    QAction* close = main.Item(QStringLiteral("mnuFileClose"));
    // An enabled Close item and a system type other than 0 together stand for an open
    // configuration; a missing item ends the command as well.
    if (!close || !close->isEnabled() || cfg.CurSystemType == 0)
        return;
    // The editors must be gone before the data under them is converted. One that stays open ends
    // the command with nothing changed.
    if (!main.closeAllForms(1, true, true))
        return;

    BusyPointer busy;
    [&] {
        Single chosen = 0.0f;
        Attempt(where, [&] {
            frmSelectCPU cpu(&main);
            cpu.VersionCurrent = cfg.CurFileVersion;
            cpu.ForConversion = true;
            cpu.exec();
            chosen = cpu.VersionSelected;
        });
        if (chosen <= 0.0f)
            return;

        const int targetType = Ctx().build.ToolSysType;
        const QString versionText = VersionToText(chosen);
        // The chosen number becomes a revision text for the target type and is then read back as a
        // number. That number, not the raw choice, drives the conversion and the stored version;
        // the raw choice only supplies the wording of the messages.
        const QString targetRevision = SetFileRevStr(targetType, chosen);
        const Single targetVersion = RevToSingle(targetRevision);

        GroupMapping mapping{};
        // A mapping is asked for only when the present format has time groups and the target has
        // none; otherwise the value-initialised mapping is passed on.
        if (SysHasTimeGroups(cfg.CurSystemType, cfg.CurFileVersion) && !SysHasTimeGroups(targetType, targetVersion)) {
            bool canceled = true;
            Attempt(where, [&] {
                frmMapGroups groups(&main);
                groups.SetSysType(targetType);
                groups.exec();
                canceled = groups.WasCanceled;
                if (!canceled)
                    for (int i = 1; i <= kNumTimeGroups; ++i)
                        mapping[std::size_t(i)] = {groups.GroupMapNum(i), groups.GroupMapType(i)};
            });
            if (canceled)
                return;
        }

        busy.on();
        main.SetStatusMsg(QStringLiteral("Converting data files..."));
        bool converted = false;
        Attempt(where, [&] {
            // The old type and version are read from cfg, so cfg must keep describing the old
            // format until this call returns.
            converted = ConvertFileData(targetType, targetVersion, cfg.CurSystemType, cfg.CurFileVersion, mapping);
        });
        if (!converted) {
            busy.off();
            main.SetStatusMsg(QStringLiteral("Ready"));
            MsgBox(QStringLiteral("The files could not be switched to the ") + versionText +
                       QStringLiteral(" format at this time."),
                   MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Data Error"));
            return;
        }
        // Reached only after a successful conversion; a failed one leaves the identity matching
        // the old format.
        cfg.FileSetRevision = targetRevision;
        cfg.CurFileRevision = targetRevision;
        cfg.CurFileVersion = targetVersion;
        cfg.CurSystemType = targetType;
        cfg.DataChanged = true;
        Attempt(where, [&] {
            // The names are chosen by type and version, so this must follow the assignments above.
            SetToneNames(cfg.CurSystemType, cfg.CurFileVersion);
            SetInputNames(cfg.CurSystemType, cfg.CurFileVersion);
        });
        main.FileOpen_DoMenu_Options();
        busy.off();
        main.SetStatusMsg(QStringLiteral("Ready"));
        MsgBox(QStringLiteral("The files have been switched to the ") + versionText + QStringLiteral(" format."),
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Format Changed"));
    }();
    // Also covers the early returns. The command below runs after a cancel or a failure too,
    // because closeAllForms has already closed the child windows.
    busy.off();
    main.RunMenuCommand(kSystemCommand);
}

void mnuCards_Click(frmMaine& main)
{
    const Where where{kModule, "mnuCards_Click"};
    if (Ctx().config.CurSystemType == 0)
        return;
    // Every child window closes first (each may ask to save); one that stays open ends the command.
    if (!main.closeAllForms(1, true, true))
        return;

    BusyPointer busy;
    bool canceled = true;
    Attempt(where, [&] {
        frmBoardConfig cards(&main);
        cards.WasCanceled = false;
        cards.IsNewSystem = false;
        cards.IsOpenFiles = false;
        cards.exec();
        canceled = cards.WasCanceled;
    });
    if (!canceled) {
        // Under its own Attempt, so that an error in the menu rules does not keep the System
        // Configuration window from being shown.
        Attempt(where, [&] {
            main.CardSet_DoMenu_Options();
            main.UpdateFileSaveOption();
        });
        main.RunMenuCommand(kSystemCommand);
    }
    Attempt(where, [&] { main.SetStatusMsg(QStringLiteral("Ready")); });
    busy.off();
}

void InstallFileNewConvert(frmMaine& main)
{
    // The handlers hold main by reference and may be called only while that window exists.
    main.SetCommandHandler(QStringLiteral("mnuCards"), [&main] { mnuCards_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuFileNew"), [&main] { mnuFileNew_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuConvertFiles"), [&main] { mnuConvertFiles_Click(main); });
}

} // namespace qmb
