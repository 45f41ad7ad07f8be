#pragma once
// Program-wide values, gathered in a few named objects reached from one
// context, so a test can start from a clean state with Ctx().reset().
#include "core/BuildIdentity.h"
#include "core/Version.h"

#include <QString>
#include <array>
#include <functional>
#include <map>

namespace qmb
{

class IMessageService;
class IMainWindow;

inline constexpr int kNumSlots = 24;

/// The open configuration: its identity, its card set and its save state.
struct ConfigState {
    int CurSystemType = 0; ///< 0 = no configuration open
    Single CurFileVersion = 0.0f;
    QString FileSetRevision;
    QString CurFileRevision;
    bool OstrelInUse = false;
    std::array<QString, kNumSlots> SlotLetters; ///< card letter per slot, index slot - 1
    bool DataChanged = false;                   ///< working database differs from the file set
    bool UnloadCancelled = false;               ///< a window refused to close (its save was cancelled or failed)
    QString CurDataDir;                         ///< folder of the open file set
    int CurGroupView = 0;
    int CurGroupSort = 0;
    std::array<QString, 13> ToneNames;  ///< display name per tone code; empty = no such tone
    std::array<QString, 50> InputNames; ///< display name per input function code; empty = none
    void reset() { *this = ConfigState{}; }
};

/// The controller link as the rest of the program sees it.
struct LinkState {
    bool Connected = false;
    int LinkType = 0;              ///< 0 none, 1 direct cable, 2 modem, 3 network
    bool ModemInitialized = false; ///< the local modem answered its set-up
    int ConnectedSystemLevel = 0;
    Single ConnectedVersion = 0.0f;
    QString ConnectedSystemID;
    QString ConnectedVersionText;
    QString ConnectedVersionDesc;
    bool HeartbeatEnabled = false;
    bool ROMCardFitted = false; ///< a ROM card is among the connected controller's cards
    /// One audio window's controller command sequence is running; the
    /// command timers of those windows take and free it, and the menus'
    /// connected and not-connected states clear it.
    bool CommandBusy = false;
    bool AskExitAfterSend = true;
    int CommBaudRate = 9600;
    QString CommSettings = QStringLiteral("9600,n,8,1");
    QString TransferLogPath;
    /// What the controller of this connection holds uncommitted since a send
    /// that ended without a confirmed commit ("the files sent to it ..."),
    /// "" when nothing: a later commit would make it lasting with whatever
    /// it commits.
    QString UncommittedSend;
    /// What controllers of earlier connections were left holding
    /// uncommitted, by system ID: a controller keeps what it was sent across
    /// a closed link and a new start of the program, until a commit or a
    /// whole send ends it. Kept in the settings too (StoredUncommitted).
    std::map<QString, QString> UncommittedBySystem;
    void reset() { *this = LinkState{}; }
    /// Once the connected controller has told its system ID: takes back what
    /// an earlier connection to it (of this run or an earlier one) left
    /// uncommitted.
    void recallUncommitted();
    /// A send left the connected controller holding what only a commit
    /// makes lasting: told by the words of the warnings ("the files sent to
    /// it now ..."), kept until a commit or a whole send ends it.
    void uncommittedLeft(const QString& kept);
    /// A commit or a whole send left the connected controller nothing uncommitted.
    void uncommittedEnded();
    /// Forgets the controller after the link went down (the link's own
    /// settings, such as its kind and speed, stay); what it holds
    /// uncommitted is kept by its system ID.
    void forgetController()
    {
        if (!UncommittedSend.isEmpty() && !ConnectedSystemID.isEmpty())
            UncommittedBySystem[ConnectedSystemID] = UncommittedSend;
        Connected = false;
        HeartbeatEnabled = false;
        ROMCardFitted = false;
        CommandBusy = false;
        ConnectedSystemLevel = 0;
        ConnectedVersion = 0.0f;
        ConnectedSystemID.clear();
        ConnectedVersionText.clear();
        ConnectedVersionDesc.clear();
        UncommittedSend.clear();
    }
};

/// What the settings keep as left uncommitted on the controller of a system
/// ID by a send of an earlier run; "" when nothing.
QString StoredUncommitted(const QString& systemID);

/// One reported failure, as handed to an observer (tests use it to fail on errors).
struct ErrorRecord {
    long number = 0;
    QString description;
    QString program;
    QString module;
    QString procedure;
};

/// Names of the two database connections kept open while the program runs.
inline const QString kSysDbConnection = QStringLiteral("SysDB");
inline const QString kConfigDbConnection = QStringLiteral("ConfigDB");

/// The program's context: build identity, configuration and link state,
/// program folders, and the services the windows provide to the logic.
struct AppContext {
    QString ProgramName = QStringLiteral("QMBTool");
    BuildIdentity build;
    ConfigState config;
    LinkState link;

    /// Questions and messages; never null (a silent default answers each
    /// question with its default button).
    IMessageService* messages = nullptr;
    /// Main-window services; never null (a default does nothing).
    IMainWindow* mainWindow = nullptr;
    /// The user was told that a set lies in the program's own folder (said once a run).
    bool ProgramsFolderSetTold = false;
    /// Called for every reported failure, after it was logged.
    std::function<void(const ErrorRecord&)> errorObserver;

    /// Back to the state before start-up (services back to their defaults).
    void reset();
};

/// The one context of the run.
AppContext& Ctx();
/// Shows a text in the main window's status bar (nothing without a main window).
void ShowStatus(const QString& text);
/// Marks the configuration changed and lets the main window offer Save.
void MarkDataChanged();

} // namespace qmb
