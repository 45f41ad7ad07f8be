#pragma once
// The program's start: from nothing to a main window waiting for the user.
// The steps run in a fixed order; a failed check ends the program, as a rule
// after a message. Windows are reached through IStartupUi, so the sequence
// runs without any window in tests.
#include "core/Messages.h"
#include "startup/SingleInstance.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace qmb {

/// The per-user settings start-up reads, after their range checks.
struct StartupSettings {
    int StartScreen = 1;
    int FirstStart = 1;
    int DebugMenu = 0;
    QString DataDir;
    std::array<QString, 4> MRUFile;
    int GroupView = 0;
    int GroupSort = 1;
};

/// Files of the run, fixed by start-up: writable ones in the data folder,
/// shipped ones in the install folder. Folders end with '/'.
struct ProgramPathSet {
    QString AppFolder;
    QString WorkingDBPath;
    QString TemplateDBPath;
    QString SysDBPath;
    QString DefaultSysDBPath;
    QString TransferLogPath;
    QString DefVoiceFilePath;
};

/// The paths of this run (empty before start-up has set them).
ProgramPathSet& ProgramPaths();

/// The windows of the start: the login, the splash, the main window and the
/// two optional windows that follow it.
class IStartupUi {
public:
    virtual ~IStartupUi() = default;
    /// Shows the login dialog modally; true when the right password was typed.
    virtual bool RunLogin() = 0;
    /// Shows the splash without waiting and paints it at once.
    virtual void ShowSplash() = 0;
    /// Waits while the user interface keeps running.
    virtual void Wait(int ms) = 0;
    /// While the splash shows: creates and loads the main window and gives it
    /// the settings, as ShowMainWindow does, without showing it. Nothing by
    /// default; ShowMainWindow does it then.
    virtual void PrepareMainWindow(const StartupSettings&) {}
    /// Creates and loads the main window, gives its recent-folder entries the
    /// stored folders, shows its Debug entry only when asked, closes the
    /// splash and shows the main window.
    virtual void ShowMainWindow(const StartupSettings& settings) = 0;
    /// The first-start window, modal over the main window.
    virtual void ShowFirstStart() = 0;
    /// The tick of File > View Startup Screen.
    virtual void SetStartupTick(bool ticked) = 0;
    /// The start-up window, modal over the main window.
    virtual void ShowStartupScreen() = 0;
};

/// Services of other areas that start-up calls; replaceable in tests.
struct StartupServices {
    std::function<void()> initSysOptions;
    std::function<bool(int sysType)> initSystemCards;
    std::function<int(int sysType)> sysBaudRate;
    std::function<QString(int sysType)> sysDefVoiceFileName;
};

/// The program's own services.
StartupServices DefaultStartupServices();

enum class StartupResult { Running, Ended };

class StartupSequence {
public:
    explicit StartupSequence(IStartupUi& ui, StartupServices services = DefaultStartupServices());
    /// Runs every step on the calling thread, the program's, once the
    /// application object exists. Running: the main window is up and the
    /// program goes on with its events. Ended: the program must end now.
    StartupResult Run();

    const StartupSettings& settings() const { return settings_; }
    /// The single-instance lock, held while the program runs.
    InstanceLock& instanceLock() { return lock_; }
    /// The end of a run that went well (File > Exit): the working database's
    /// spare twin and the instance lock's file are removed, so that the data
    /// folder keeps only the user's files.
    void ExitCleanly();

private:
    /// A check that ends the program: its message and, before it, an entry
    /// in the error log.
    struct Stop {
        QString message;
        MsgIcon icon = MsgIcon::Critical;
        std::optional<std::pair<long, QString>> logged;
    };

    /// The checks before the first window: the run's paths, the instance
    /// lock, the system and working databases, the cards and the settings.
    /// Shows nothing: the check that fails is answered, and Run shows it.
    std::optional<Stop> checks();
    std::optional<Stop> checkSystemDatabase();
    StartupResult afterChecks();
    /// The system database's compaction, while the splash shows: after the
    /// checks, before the main window.
    void compactSystemDatabase();
    /// Opens the program's connection to the system database; throws when it cannot.
    void openSystemDatabase();
    void readSettings();
    void writeBackSettings();
    StartupResult end();

    IStartupUi& ui_;
    StartupServices services_;
    StartupSettings settings_;
    InstanceLock lock_;
    bool compactSysDb_ = false;
};

} // namespace qmb
