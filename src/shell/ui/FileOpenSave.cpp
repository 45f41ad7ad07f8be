/*
 * Opens set folders, from the folder window or from a recent entry, and connects the shared Save
 * and Close routines to the main window. Both ways of opening clear the menus first, read the set
 * and let the card-slot dialog finish it; then Opened settles the set, or Abandon gives it up and
 * closes the working database. Save and Close build a short-lived MainHost, through which the
 * shared routines reach the menus, dialogs and status text. Sending on close depends on a function
 * another area stores through SendFilesWindow.
 */
#include "shell/ui/FileOpenSave.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"
#include "fileset/FileCatalog.h"
#include "shell/FileSetCommands.h"
#include "shell/ui/frmMaine.h"
#include "shell/ui/frmOpenFiles.h"
#include "shell/ui/frmSaveFiles.h"
#include "startup/WorkingDb.h"
#include "startup/ui/frmBoardConfig.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace qmb {

namespace {

constexpr const char* kModule = "frmMaine";
const QString kSystemConfigCommand = QStringLiteral("mnuSystemConfig");

/// The card-slot dialog in its finishing mode; true when it was cancelled.
bool FinishWithCardSlots(frmMaine& main, const Where& where)
{
    // Starts true, so a dialog that fails before its answer is read sends the caller to Abandon
    // instead of leaving a half-opened set.
    bool canceled = true;
    Attempt(where, [&] {
        frmBoardConfig cards(&main);
        cards.WasCanceled = false;
        cards.IsNewSystem = false;
        cards.IsOpenFiles = true;
        cards.exec();
        canceled = cards.WasCanceled;
    });
    return canceled;
}

/// No configuration: menus and state cleared, the working database closed.
void Abandon(frmMaine& main)
{
    main.FileClose_DoMenu_Options();
    CloseWorkingDatabase();
}

/// The steps after the card-slot dialog accepted an opened folder.
void Opened(frmMaine& main, const QString& folder)
{
    main.SetCurrentFolder(folder);
    SettleOpenedSet(folder);
    main.FileOpen_DoMenu_Options();
}

/// The main window as the Save and Close roads see it.
class MainHost : public IFileCommandHost {
public:
    explicit MainHost(frmMaine& main) : main_(main) {}
    QString CurrentFolder() const override { return main_.CurrentFolder(); }
    void SetCurrentFolder(const QString& folder) override { main_.SetCurrentFolder(folder); }
    bool SaveEnabled() const override
    {
        // The menu item's enabled state is itself the record of whether saving is possible; a
        // missing item answers false.
        QAction* save = main_.Item(QStringLiteral("mnuFileSave"));
        return save && save->isEnabled();
    }
    bool closeAllForms(int mode, bool keepChanges, bool askSave) override
    {
        return main_.closeAllForms(mode, keepChanges, askSave);
    }
    bool FormsAllClosed(int mode) const override { return main_.FormsAllClosed(mode); }
    bool SaveAllOpenChildren() override { return main_.SaveAllOpenChildren(); }
    void FileClose_DoMenu_Options() override { main_.FileClose_DoMenu_Options(); }
    void UpdateFileSaveOption() override { main_.UpdateFileSaveOption(); }
    void AddMRU(const QString& folder) override { main_.AddMRU(folder); }
    void SetStatusMsg(const QString& text) override { main_.SetStatusMsg(text); }
    void SetBusy(bool busy) override
    {
        // Qt keeps override cursors on a stack for the whole application, so a call with true must
        // be followed by one with false or the wait cursor stays.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            ResetPointer();
    }
    void SetFolderCaption(const QString& folder) override
    {
        // With the tool title T and the folder C:/Sets/ the caption reads "T - C:/Sets/".
        main_.setWindowTitle(Ctx().build.ToolTitle + QStringLiteral(" - ") + folder);
    }
    QString ShowSaveFiles(const QString& currFilePath) override
    {
        frmSaveFiles dlg(&main_);
        // Cleared first, so the answer is an empty string unless the window sets a path.
        dlg.SaveFilePath.clear();
        dlg.CurrFilePath = currFilePath;
        dlg.exec();
        return dlg.SaveFilePath;
    }
    bool SendFolder(const QString& folder) override
    {
        // Taken by reference from the shared slot at the moment of sending, so a window installed
        // after this host was made is still found. An empty slot answers false, as if the user had
        // not asked to leave communications.
        auto& send = SendFilesWindow();
        if (!send)
            return false;
        QAction* transfer = main_.Item(QStringLiteral("mnuTransfer"));
        // The transfer command is kept out of reach while the send window runs.
        if (transfer)
            transfer->setEnabled(false);
        const bool exitComm = send(main_, folder);
        if (transfer)
            transfer->setEnabled(true);
        return exitComm;
    }
    void Disconnect() override { main_.RunMenuCommand(QStringLiteral("mnuDisconnect")); }

private:
    // Borrowed, not owned: a host is made on the stack for one command and must not outlive the
    // window.
    frmMaine& main_;
};

} // namespace

std::function<bool(frmMaine&, const QString&)>& SendFilesWindow()
{
    // Created on the first call, so an installer may run at any time, even during static
    // initialisation. The reference lets the installer assign the very object that SendFolder
    // reads.
    static std::function<bool(frmMaine&, const QString&)> window;
    return window;
}

void mnuFileOpen_Click(frmMaine& main)
{
    const Where where{kModule, "mnuFileOpen_Click"};
    ConfigState& cfg = Ctx().config;
    [&] {
        main.FileClose_DoMenu_Options();
        QString folder;
        Attempt(where, [&] {
            frmOpenFiles dlg(&main);
            // FilePath works both ways: it goes in as the last data folder and comes back as the
            // folder read, or empty when there is none. If the dialog fails, folder is still empty
            // and the command ends the same way.
            dlg.FilePath = cfg.CurDataDir;
            dlg.exec();
            folder = dlg.FilePath;
        });
        if (folder.isEmpty()) {
            // The window may have been closed after a read: nothing of it stays.
            Abandon(main);
            return;
        }
        if (FinishWithCardSlots(main, where)) {
            Abandon(main);
            return;
        }
        // Set only after the card slots were accepted, so a cancelled opening does not move the
        // folder the next File > Open starts from.
        cfg.CurDataDir = folder;
        Attempt(where, [&] { Opened(main, folder); });
        main.AddMRU(folder);
        main.RunMenuCommand(kSystemConfigCommand);
    }();
    main.SetStatusMsg(QStringLiteral("Ready"));
    ResetPointer();
}

void OpenMRUFile(frmMaine& main, const QString& folderIn)
{
    const Where where{kModule, "OpenMRUFile"};
    ConfigState& cfg = Ctx().config;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    main.SetStatusMsg(QStringLiteral("Opening files..."));
    [&] {
        // Done before the test for an empty folder, so an empty name still leaves the menus in
        // their closed state.
        main.FileClose_DoMenu_Options();
        if (folderIn.isEmpty())
            return;
        const QString folder = FixPath(folderIn);
        // Preset to a failure, so an error inside OpenSetFolder is told to the user as a missing
        // or corrupt set.
        OpenOutcome outcome = OpenOutcome::MissingOrCorrupt;
        Attempt(where, [&] { outcome = OpenSetFolder(folder, false); });
        // The wait cursor and the opening text must go before a message or the card-slot dialog
        // waits for the user.
        ResetPointer();
        main.SetStatusMsg(QStringLiteral("Ready"));
        if (outcome != OpenOutcome::Opened) {
            // The state is cleared before the message shows, so nothing of the failed set is left
            // behind it while the user reads.
            Abandon(main);
            ShowOpenOutcome(outcome);
            return;
        }
        if (FinishWithCardSlots(main, where)) {
            Abandon(main);
            return;
        }
        Attempt(where, [&] { Opened(main, folder); });
        // A folder already at the top of the list is not added again. Letter case is ignored:
        // c:/sets/a/ matches a first entry C:/SETS/A/.
        if (main.RecentFolders()[0].compare(folder, Qt::CaseInsensitive) != 0)
            main.AddMRU(folder);
        cfg.CurDataDir = folder;
        main.RunMenuCommand(kSystemConfigCommand);
    }();
    // Repeated for the empty-folder return, which leaves before the reset above, and for any
    // status text set since.
    main.SetStatusMsg(QStringLiteral("Ready"));
    ResetPointer();
}

bool PerformSaveFiles(frmMaine& main, bool saveAs, bool closing)
{
    MainHost host(main);
    // The host argument selects the overload that works on IFileCommandHost, so this is no
    // recursion.
    return PerformSaveFiles(host, saveAs, closing);
}

void mnuFileSave_Click(frmMaine& main) { PerformSaveFiles(main, false, false); }
void mnuFileSaveAs_Click(frmMaine& main) { PerformSaveFiles(main, true, false); }

void mnuFileClose_Click(frmMaine& main)
{
    MainHost host(main);
    FileClose(host, main.OfferSendOnClose);
}

void InstallFileOpenSave(frmMaine& main)
{
    main.SetCommandHandler(QStringLiteral("mnuFileOpen"), [&main] { mnuFileOpen_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuFileSave"), [&main] { mnuFileSave_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuFileSaveAs"), [&main] { mnuFileSaveAs_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuFileClose"), [&main] { mnuFileClose_Click(main); });
    // Recent entries need a folder with the call, which a plain command handler does not carry, so
    // they use a callback of their own.
    main.onOpenMRUFile = [&main](const QString& folder) { OpenMRUFile(main, folder); };
}

} // namespace qmb
