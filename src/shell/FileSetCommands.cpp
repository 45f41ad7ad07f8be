#include "shell/FileSetCommands.h"

#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/FileSet.h"
#include "core/VersionInfo.h"
#include "link/modNetQMBUtility.h"
#include "fileset/FileCatalog.h"
#include "fileset/SetFolderLock.h"
#include "startup/CardSlotSetup.h"
#include "startup/SetChangeWatch.h"
#include "startup/WorkingDb.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>

namespace qmb {

namespace {

constexpr const char* kModule = "frmMaine";

} // namespace

bool IsRefusedSetPath(const QString& path)
{
    if (path.size() == 1 || path.startsWith(QLatin1Char('.')))
        return true;
    // Both separators count. A point next to a separator is refused where it
    // makes a step ("." or ".."), or ends a folder name ("x."), as the folder
    // lists cannot show such a path; a hidden folder ("/home/u/.sets/") is
    // an ordinary folder here and stays allowed.
    static const QRegularExpression kSeparator(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(kSeparator);
    for (const QString& part : parts)
        if (part.endsWith(QLatin1Char('.')))
            return true;
    return false;
}

QString TypedPath(const QString& text) { return FixPath(text.trimmed()); }

bool IsRefusedFolderName(const QString& trimmedName) { return trimmedName.startsWith(QLatin1Char('.')); }

QString StripFolderNameChars(const QString& text)
{
    static const QString kRefused = QStringLiteral("\\/:*?<>|\"");
    QString out;
    for (QChar c : text)
        if (!kRefused.contains(c))
            out += c;
    return out;
}

QString OpenOutcomeMessage(OpenOutcome outcome)
{
    switch (outcome) {
    case OpenOutcome::CannotCopy:
        return QStringLiteral("Unable to open database.");
    case OpenOutcome::WrongVersion:
        return QStringLiteral("The selected files cannot be opened by this version of the programming tool.");
    case OpenOutcome::MissingOrCorrupt:
        return QStringLiteral("One or more files is missing or corrupt.");
    case OpenOutcome::Opened:
    case OpenOutcome::UpgradeRefused:
    case OpenOutcome::FolderBusy:
        break;
    }
    return QString();
}

void ShowOpenOutcome(OpenOutcome outcome)
{
    QString text = OpenOutcomeMessage(outcome);
    // Files that could not be read are named, each with why.
    if (outcome == OpenOutcome::MissingOrCorrupt && !UnreadFilesOfLastOpen().isEmpty())
        text += QStringLiteral("\n\n") + UnreadFilesOfLastOpen().join(QLatin1Char('\n'));
    if (text.isEmpty())
        return;
    const MsgIcon icon = outcome == OpenOutcome::CannotCopy ? MsgIcon::Critical : MsgIcon::Exclamation;
    MsgBox(text, MsgButtons::OK, icon, QStringLiteral("File Error"));
}

OpenOutcome OpenSetFolder(const QString& folder, bool showProgress, IFileSetProgress* progress)
{
    WorkingDbResult copied;
    copied.status = WorkingDbStatus::CopyFailed;
    Attempt({kModule, "OpenSetFolder"}, [&] { copied = ClearWorkingDatabase(); });
    if (!copied.ok()) {
        CloseWorkingDatabase();
        return OpenOutcome::CannotCopy;
    }

    bool raised = false;
    int result = kOpenMissingOrCorrupt;
    // A failure that escapes the reader counts as a damaged set: the
    // configuration must never stay open half read.
    Attempt({kModule, "OpenSetFolder"}, [&] { result = OpenAllFiles(FixPath(folder), showProgress, raised, progress); });

    OpenOutcome outcome = OpenOutcome::Opened;
    if (result == kOpenOk) {
        if (raised) {
            bool yes = false;
            Attempt({kModule, "OpenSetFolder"}, [&] { yes = ShowFileUpgradeMsg(); });
            if (!yes)
                outcome = OpenOutcome::UpgradeRefused;
        }
    } else if (result == kOpenWrongVersion) {
        outcome = OpenOutcome::WrongVersion;
    } else if (result == kOpenFolderBusy) {
        outcome = OpenOutcome::FolderBusy;
    } else {
        outcome = OpenOutcome::MissingOrCorrupt;
    }
    if (outcome != OpenOutcome::Opened) {
        CloseWorkingDatabase();
        return outcome;
    }
    // The set opened, but the user should know it was damaged before saving it back.
    const QString shortText = ShortFilesMessage(ShortFilesOfLastOpen());
    if (!shortText.isEmpty())
        MsgBox(shortText, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Damaged Files"));
    // Cards the type cannot hold where the header names them were taken out.
    const QString cardText = CardSlotChangesText(CardSlotChangesOfLastOpen());
    if (!cardText.isEmpty())
        MsgBox(cardText, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Card Set Changed"));
    return outcome;
}

QString ShortFilesMessage(const QStringList& fileNames)
{
    QStringList lines;
    for (const QString& name : fileNames)
        lines << QStringLiteral("The file ") + name +
                     QStringLiteral(" was shorter than expected; the missing values were read as 0.");
    return lines.join(QLatin1Char('\n'));
}

void SettleOpenedSet(const QString& folder)
{
    ConfigState& cfg = Ctx().config;
    // The message-sign export belongs to a set that uses the option; without
    // it the set on disk is not complete.
    if (cfg.OstrelInUse && !SetFileExists(folder, kOstrelExportFile))
        cfg.DataChanged = true;
    // What the rules of the opening changed in the files is said, and the
    // set counts as changed: a save writes those changes.
    const OpenedSetChangesMessage told = OpenedSetChangesTold(cfg.CurSystemType, cfg.CurFileVersion, cfg.SlotLetters);
    OpenedSetRuleChanges().clear();
    if (!told.empty()) {
        cfg.DataChanged = true;
        MsgRequest r;
        r.text = told.text;
        r.details = told.details;
        r.title = QStringLiteral("Settings Changed");
        r.icon = MsgIcon::Information;
        Ctx().messages->ask(r);
    }
    TellOfSetInProgramsFolder(folder);
}

void TellOfSetInProgramsFolder(const QString& folder)
{
    AppContext& ctx = Ctx();
    if (ctx.ProgramsFolderSetTold || !IsProgramsOwnFolder(folder))
        return;
    ctx.ProgramsFolderSetTold = true;
    MsgBox(QStringLiteral("This set lies in the program's own folder:\n%1\n"
                          "The program keeps its own files there. The set opens and saves there as before; to keep it apart from the program's files, "
                          "save it with File > Save As into a folder of your own, such as:\n%2")
               .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(SetsFolder())),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("The Program's Own Folder"));
}

OpenOutcome OpenSetAndFinalize(const QString& folder, bool finalize)
{
    const Where where{kModule, "OpenSetAndFinalize"};
    const OpenOutcome outcome = OpenSetFolder(folder, false);
    if (outcome != OpenOutcome::Opened)
        return outcome;
    if (finalize)
        Attempt(where, [&] { RunCardSlotOk(UnchangedCardSlotRequest(false, true)); });
    Ctx().config.CurDataDir = folder;
    Attempt(where, [&] { SettleOpenedSet(folder); });
    return outcome;
}

bool BeginNewConfiguration(int sysType, Single version)
{
    const Where where{kModule, "mnuFileNew_Click"};
    ConfigState& cfg = Ctx().config;
    Attempt(where, [&] {
        cfg.CurSystemType = sysType;
        cfg.FileSetRevision = SetFileRevStr(sysType, version);
        cfg.CurFileRevision = cfg.FileSetRevision;
        cfg.CurFileVersion = RevToSingle(cfg.FileSetRevision);
    });

    WorkingDbResult copied;
    copied.status = WorkingDbStatus::CopyFailed;
    Attempt(where, [&] { copied = ClearWorkingDatabase(); });
    if (!copied.ok()) {
        CloseWorkingDatabase();
        return false;
    }
    Attempt(where, [&] { cfg.SlotLetters = NewConfigurationSlotLetters(cfg.CurSystemType); });
    Attempt(where, [&] {
        SetToneNames(cfg.CurSystemType, cfg.CurFileVersion);
        SetInputNames(cfg.CurSystemType, cfg.CurFileVersion);
    });
    return true;
}

void NewConfigurationAccepted() { Ctx().config.DataChanged = true; }

bool CreateNewConfiguration(int sysType, Single version)
{
    if (!BeginNewConfiguration(sysType, version))
        return false;
    Attempt({kModule, "mnuFileNew_Click"}, [&] { RunCardSlotOk(UnchangedCardSlotRequest(true, false)); });
    NewConfigurationAccepted();
    return true;
}

QString UnableToSaveMessage()
{
    QString text = QStringLiteral("Unable to save files.");
    const QStringList causes = SaveFailureCauses();
    if (!causes.isEmpty())
        text += QStringLiteral("\n\n") + causes.join(QLatin1Char('\n'));
    return text;
}

SaveIntoOutcome SaveSetIntoFolder(const QString& folder, const QString& currFilePath, IFileSetProgress* progress)
{
    const Where where{"frmSaveFiles", "cmdSave_Click"};
    // The folder is locked only while it is looked at and written: the
    // question whether to overwrite waits for the user with the folder free,
    // and what it asked about is looked at again under the lock the save holds.
    bool agreed = false;
    // How the folder lay when the lock was let go for the question.
    std::optional<QByteArray> leftAs;
    for (;;) {
        {
            const SetFolderLock lock(folder);
            if (!lock.heldOrTell())
                return SaveIntoOutcome::FolderBusy;
            // A save cut off in this folder is finished or undone before the
            // folder is looked at, and again where another copy changed the
            // folder while the question waited (it may have been cut off
            // there). Whatever set it left there is asked about as any other.
            if ((!leftAs || SetFolderSnapshot(folder) != *leftAs) && !RecoverCutOffSaveAndTell(folder))
                return SaveIntoOutcome::Failed;
            // One listing of the folder serves the question and the whole save.
            std::optional<FolderListing> listing;
            bool ask = false;
            Attempt(where, [&] {
                listing.emplace(folder);
                // Saving into the configuration's own folder never asks; the
                // exact comparison is the rule, so a folder typed in another
                // case asks.
                ask = !agreed && folder != currFilePath && FilesAlreadyThere(*listing);
            });
            if (!ask) {
                bool written = false;
                Attempt(where, [&] {
                    // Recovered and told above, under the lock still held: not again.
                    written = listing ? SaveAllData2Files(*listing, progress != nullptr, progress, true)
                                      : SaveAllData2Files(folder, progress != nullptr, progress);
                });
                return written ? SaveIntoOutcome::Written : SaveIntoOutcome::Failed;
            }
            leftAs = SetFolderSnapshot(folder);
        }
        bool yes = true;
        Attempt(where, [&] { yes = OverwriteFiles(folder); });
        if (!yes)
            return SaveIntoOutcome::Declined;
        agreed = true;
    }
}

bool PerformSaveFiles(IFileCommandHost& host, bool saveAs, bool closing)
{
    const Where where{kModule, "PerformSaveFiles"};
    ConfigState& cfg = Ctx().config;
    bool result = false;

    bool editorsDone = false;
    Attempt(where, [&] { editorsDone = closing ? host.closeAllForms(1, true, false) : host.SaveAllOpenChildren(); });
    if (!editorsDone)
        return false;

    const QString folder = host.CurrentFolder();
    if (!folder.isEmpty() && !saveAs) {
        // The pointer waits from the press on: taking the lock may itself
        // wait for another copy.
        host.SetBusy(true);
        host.SetStatusMsg(QStringLiteral("Saving..."));
        // Refused while another copy uses the folder: the user is told that alone.
        const SetFolderLock lock(folder);
        if (!lock.held()) {
            host.SetStatusMsg(QStringLiteral("Ready"));
            host.SetBusy(false);
            return lock.heldOrTell();
        }
        bool written = false;
        Attempt(where, [&] { written = SaveAllData2Files(folder, false); });
        if (written) {
            result = true;
            cfg.DataChanged = false;
            Attempt(where, [&] { host.UpdateFileSaveOption(); });
            cfg.CurDataDir = folder;
        } else {
            host.SetStatusMsg(QStringLiteral("Ready"));
            host.SetBusy(false);
            MsgBox(UnableToSaveMessage(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("File Error"));
        }
        host.SetStatusMsg(QStringLiteral("Ready"));
        host.SetBusy(false);
        if (result)
            Attempt(where, [&] { TellOfSetInProgramsFolder(folder); });
        return result;
    }

    QString saved;
    Attempt(where, [&] { saved = host.ShowSaveFiles(folder); });
    if (!saved.isEmpty()) {
        result = true;
        cfg.DataChanged = false;
        Attempt(where, [&] { host.UpdateFileSaveOption(); });
        cfg.CurDataDir = saved;
        host.SetCurrentFolder(saved);
        Attempt(where, [&] { host.AddMRU(saved); });
        Attempt(where, [&] { host.SetFolderCaption(saved); });
    }
    return result;
}

void FileClose(IFileCommandHost& host, bool offerSendOnClose)
{
    const Where where{kModule, "mnuFileClose_Click"};
    ConfigState& cfg = Ctx().config;
    cfg.UnloadCancelled = false;
    const QString folder = host.CurrentFolder();

    bool changed = cfg.DataChanged;
    Attempt(where, [&] { changed = host.SaveEnabled() || cfg.DataChanged; });
    MsgAnswer answer = MsgAnswer::No;
    if (changed) {
        const QString what = folder.isEmpty() ? QStringLiteral("New System") : folder;
        answer = MsgBox(QStringLiteral("Do you want to save changes to ") + what + QStringLiteral("?"),
                        MsgButtons::YesNoCancel, MsgIcon::Exclamation, QStringLiteral("Save Changes"), 0);
    }

    bool closed = false;
    QString sendFolder;
    auto closeConfiguration = [&] {
        Attempt(where, [&] { host.FileClose_DoMenu_Options(); });
        cfg.UnloadCancelled = false;
        CloseWorkingDatabase();
    };

    if (answer == MsgAnswer::Yes) {
        const bool saved = PerformSaveFiles(host, false, true);
        if (cfg.UnloadCancelled)
            return; // an editor refused to close
        if (!host.FormsAllClosed(1))
            return;
        bool proceed = false;
        if (saved) {
            closed = true;
            proceed = true;
            sendFolder = host.CurrentFolder();
        } else if (!folder.isEmpty()) {
            proceed = MsgBox(QStringLiteral("Do you still want to close the files?"), MsgButtons::YesNo,
                             MsgIcon::Exclamation, QStringLiteral("Close Files"), 1) == MsgAnswer::Yes;
        }
        if (proceed)
            closeConfiguration();
        else
            cfg.UnloadCancelled = true;
    } else if (answer == MsgAnswer::No) {
        bool allClosed = false;
        Attempt(where, [&] { allClosed = host.closeAllForms(1, false, false); });
        if (allClosed) {
            closed = true;
            sendFolder = host.CurrentFolder();
            closeConfiguration();
        } else {
            cfg.UnloadCancelled = true;
        }
    } else {
        cfg.UnloadCancelled = true;
    }

    if (offerSendOnClose && closed && !cfg.UnloadCancelled && Ctx().link.Connected && !sendFolder.isEmpty()) {
        if (MsgBox(QStringLiteral("Do you want to send the files ") + sendFolder + QStringLiteral(" to the system?"),
                   MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Send Files")) == MsgAnswer::Yes) {
            bool exitComm = false;
            Attempt(where, [&] { exitComm = host.SendFolder(sendFolder); });
            if (exitComm)
                Attempt(where, [&] { host.Disconnect(); });
        }
    }
}

} // namespace qmb
