/*
 * Handles the menu commands for voice chip phrases, audio phrases, the audio cache and the volumes
 * window. The commands that alter phrase data first have the open forms closed, then ask the user,
 * and only then write, with the main window disabled by WritingPhrases. After that they set
 * DataChanged and call UpdateFileSaveOption so that the change can be saved. InstallAudioCommands
 * ties the handlers to their menu names, and the installed file picker is the one piece of state
 * kept between calls.
 */
#include "audio/ui/AudioCommands.h"

#include "audio/clsAudio.h"
#include "audio/ui/frmToneMessages.h"
#include "audio/ui/frmVoiceVolumes.h"
#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/frmMaine.h"
#include "startup/VoiceChipImage.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmMaine";

/// The whole main window is disabled, with the busy pointer, while a phrase
/// command writes.
class WritingPhrases
{
  public:
    explicit WritingPhrases(frmMaine& main) : main_(main)
    {
        main_.setEnabled(false);
        busy_.on();
    }
    // Undoes the constructor's steps in reverse order. As a destructor it runs however the scope
    // is left, so an early return or an exception cannot leave the main window disabled.
    ~WritingPhrases()
    {
        busy_.off();
        main_.setEnabled(true);
    }

  private:
    frmMaine& main_;
    BusyPointer busy_;
};

// Holds the one picker shared by the setter and askVoiceChipFile. It is created empty on first
// use, and empty means the built-in dialog.
VoiceChipFilePicker& picker()
{
    static VoiceChipFilePicker p;
    return p;
}

QString askVoiceChipFile(frmMaine& main)
{
    if (picker())
        return picker()(&main);
    QFileDialog dialog(&main);
    dialog.setObjectName(QStringLiteral("dlgLoadVoiceChip"));
    // Qt's own dialog is made of Qt widgets, which the two sizing calls below can work on; a
    // native dialog would not offer them.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the user from renaming or deleting files or creating folders while choosing.
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QStringLiteral("VC Image files (*.vci)"));
    ShowWholeFileDetails(&dialog);
    // On a small screen the dialog scrolls what it has no room for.
    FitToScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Shared course of the two unload commands, which differ only in their texts and SQL statement. If
// closeAllForms returns false or the answer is not Yes, nothing has been written.
void unloadPhrases(frmMaine& main, const QString& question, const QString& title, const QString& statement,
                   const char* procedure)
{
    if (!main.closeAllForms(1, true, true))
        return;
    if (MsgBox(question, MsgButtons::YesNo, MsgIcon::Exclamation, title) != MsgAnswer::Yes)
        return;
    // Lives to the end of the function, so the window stays disabled until the save option has
    // been updated too.
    WritingPhrases writing(main);
    Attempt({kModule, procedure}, [&] { ConfigDb().exec(statement); });
    Ctx().config.DataChanged = true;
    main.UpdateFileSaveOption();
}

} // namespace

void SetVoiceChipFilePicker(VoiceChipFilePicker p)
{
    picker() = std::move(p);
}

void mnuLoadVoiceChip_Click(frmMaine& main)
{
    if (!main.closeAllForms(1, true, true))
        return;
    const QString file = askVoiceChipFile(main);
    if (file.isEmpty())
        return;
    // A reference to the live state, not a copy, so the system type used after the load is the
    // current one.
    const ConfigState& cfg = Ctx().config;
    int code = kVChipFailed;
    {
        // The inner block ends before the result is shown; the message box then opens over an
        // enabled window with the normal pointer.
        WritingPhrases writing(main);
        code = LoadVChipFile(file, SysUsesExtVoiceFile(cfg.CurSystemType, cfg.CurFileVersion));
        // Only a complete load goes on to the durations and marks the data as changed. With the
        // other codes the user just gets the message chosen below.
        if (code == kVChipLoaded) {
            FixVChipDurations(std::int16_t(cfg.CurSystemType));
            Ctx().config.DataChanged = true;
            main.UpdateFileSaveOption();
        }
    }
    const QString invalid = QStringLiteral("Invalid File");
    switch (code) {
    case kVChipLoaded:
        MsgBox(QStringLiteral("The Voice Chip file was successfully loaded."), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("File Loaded"));
        break;
    case kVChipMissing:
        MsgBox(QStringLiteral("The selected Voice Chip file does not exist."), MsgButtons::OK, MsgIcon::Exclamation,
               invalid);
        break;
    case kVChipNotVci:
        MsgBox(QStringLiteral("The selected file is not a valid VC Image file."), MsgButtons::OK, MsgIcon::Exclamation,
               invalid);
        break;
    case kVChipBadLength:
        MsgBox(QStringLiteral("Unable to read file.  The length was incorrect."), MsgButtons::OK, MsgIcon::Exclamation,
               invalid);
        break;
    case kVChipBadVersion:
        MsgBox(QStringLiteral("The selected file in not of the correct version for this system."), MsgButtons::OK,
               MsgIcon::Exclamation, invalid);
        break;
    // Takes kVChipFailed and any code without a message of its own.
    default:
        MsgBox(QStringLiteral("The selected file could not be loaded."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("File Error"));
        break;
    }
}

// The statement blanks the description and both durations but deletes no rows, so every phrase
// keeps its record and can be filled again by a later load.
void mnuUnloadVoiceChip_Click(frmMaine& main)
{
    unloadPhrases(main,
                  QStringLiteral("Descriptions and durations for all voice chip phrases will be removed ") +
                      QStringLiteral("from the current data files.  Do you want to continue?"),
                  QStringLiteral("Unload Voice Chip Phrases"),
                  QStringLiteral("UPDATE VOICECHIP SET PhraseDesc=Null, PhraseDur=0, RealDur=0"),
                  "mnuUnloadVoiceChip_Click");
}

// Also keeps the rows and resets only their fields; the sound files on the controller are not
// touched by this statement.
void mnuUnloadRAFiles_Click(frmMaine& main)
{
    unloadPhrases(main,
                  QStringLiteral("Descriptions for all audio phrases will be removed ") +
                      QStringLiteral("from the currently open data files.  Do you want to continue?"),
                  QStringLiteral("Unload Audio Phrases"),
                  QStringLiteral("UPDATE RAFILES SET FileDesc=Null, FileUsed=0, FileSize=0"), "mnuUnloadRAFiles_Click");
}

void mnuClearCache_Click(frmMaine&)
{
    if (MsgBox(QStringLiteral("Remove all audio files that are stored in the temporary file cache?"), MsgButtons::YesNo,
               MsgIcon::Exclamation, QStringLiteral("Clear Cache"), 1) != MsgAnswer::Yes)
        return;
    BusyPointer busy;
    busy.on();
    // Built with the default constructor, so the per-user cache folder is cleared; a clsAudio made
    // with another path keeps its files.
    clsAudio audio;
    audio.ClearFileCache();
}

void mnuVoiceVolumes_Click(frmMaine& main)
{
    // Allows one visible volumes window: an open one is restored from its minimized state and
    // brought forward instead of a second being made. A hidden window is passed over, so a new one
    // is created in that case.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == QLatin1String("frmVoiceVolumes") && !sub->isHidden()) {
            sub->showNormal();
            main.mdiArea()->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
    auto* window = new frmVoiceVolumes;
    // The window is created without a parent; AddChild returns the frame around it, and that frame
    // is what the MDI area activates.
    QMdiSubWindow* sub = main.AddChild(window);
    CenterMDIScreen(window, &main);
    main.mdiArea()->setActiveSubWindow(sub);
}

void InstallAudioCommands(frmMaine& main)
{
    // The lambdas copy this pointer, so they stay usable after the function returns, as long as
    // the main window itself exists. The strings must match the command names of the menu items.
    frmMaine* m = &main;
    main.SetCommandHandler(QStringLiteral("mnuLoadVoiceChip"), [m] { mnuLoadVoiceChip_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuUnloadVoiceChip"), [m] { mnuUnloadVoiceChip_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuUnloadRAFiles"), [m] { mnuUnloadRAFiles_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuClearCache"), [m] { mnuClearCache_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuVoiceVolumes"), [m] { mnuVoiceVolumes_Click(*m); });
    InstallToneMessagesWindow(main);
}

} // namespace qmb
