#include "startup/StartupSequence.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "startup/Login.h"
#include "startup/Settings.h"
#include "startup/SysDatabase.h"
#include "startup/WorkingDb.h"

#include <QFile>
#include <utility>

namespace qmb {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void stop(const QString& text, MsgIcon icon = MsgIcon::Critical)
{
    MsgBox(text, MsgButtons::OK, icon, Ctx().build.ToolTitle);
}

} // namespace

ProgramPathSet& ProgramPaths()
{
    static ProgramPathSet paths;
    return paths;
}

StartupSequence::StartupSequence(IStartupUi& ui, StartupServices services)
    : ui_(ui), services_(std::move(services))
{
}

StartupResult StartupSequence::end()
{
    Db::close(kConfigDbConnection);
    Db::close(kSysDbConnection);
    // A start that ends before its splash still compacts a current system
    // database, as one that goes on does.
    if (std::exchange(compactSysDb_, false))
        CompactDB(ProgramPaths().SysDBPath);
    lock_.release();
    return StartupResult::Ended;
}

void StartupSequence::ExitCleanly()
{
    RemoveWorkingDatabaseTwin();
    lock_.releaseAndRemove();
}

StartupResult StartupSequence::Run()
{
    try {
        if (const std::optional<Stop> stopped = checks()) {
            if (stopped->logged)
                ReportError(stopped->logged->first, stopped->logged->second, Ctx().ProgramName,
                            QStringLiteral("modQMBTool"), QStringLiteral("Main"));
            stop(stopped->message, stopped->icon);
            return end();
        }
        return afterChecks();
    } catch (const std::exception& e) {
        const QString description = QString::fromUtf8(e.what());
        long number = 5;
        if (const auto* db = dynamic_cast<const DbError*>(&e))
            number = db->number();
        ReportError(number, description, Ctx().ProgramName, QStringLiteral("modQMBTool"), QStringLiteral("Main"));
        stop(QStringLiteral("The program could not be initialized.") + kCrLf + kCrLf + description);
    } catch (...) {
        ReportError(5, QString(), Ctx().ProgramName, QStringLiteral("modQMBTool"), QStringLiteral("Main"));
        stop(QStringLiteral("The program could not be initialized.") + kCrLf + kCrLf + StandardErrorText(5));
    }
    return end();
}

std::optional<StartupSequence::Stop> StartupSequence::checks()
{
    AppContext& ctx = Ctx();
    ctx.ProgramName = QStringLiteral("QMBTool");

    // Writable files in the data folder, shipped ones in the install folder.
    ProgramPathSet& p = ProgramPaths();
    p.AppFolder = DataFolder();
    p.WorkingDBPath = WorkingDBPath();
    p.TemplateDBPath = TemplateDBPath();
    p.SysDBPath = p.AppFolder + QStringLiteral("QMBSys.mdb");
    p.DefaultSysDBPath = InstallFile(QStringLiteral("DefQMBSys.mdb"));
    p.TransferLogPath = p.AppFolder + QStringLiteral("FileTransfer.log");
    ctx.link.TransferLogPath = p.TransferLogPath;

    if (services_.initSysOptions)
        services_.initSysOptions();
    const int toolType = ctx.build.ToolSysType;
    const QString voice = services_.sysDefVoiceFileName ? services_.sysDefVoiceFileName(toolType) : QString();
    p.DefVoiceFilePath = voice.isEmpty() ? QString() : InstallFile(voice);

    // Only another running copy stops the start here. A data folder that
    // cannot be made or written stops it at the system database's copy,
    // whose message names the file.
    if (lock_.acquire() == InstanceLock::HeldByAnother)
        return Stop{ctx.build.ToolTitle + QStringLiteral(" is already running."), MsgIcon::Exclamation, {}};

    if (auto stopped = checkSystemDatabase())
        return stopped;

    if (!SysDb().isOpen())
        openSystemDatabase();
    QFile::setPermissions(p.SysDBPath, QFile::ReadOwner | QFile::WriteOwner);

    // The working database: a fresh copy of the template, checked. It is made
    // only once the system database is known to be usable, so that a start
    // that ends there leaves it as it was. A failed copy is no reason to
    // stop; a missing or wrong template is.
    const WorkingDbResult working = CheckWorkingDatabase();
    if (const QString message = StartupMessage(working); !message.isEmpty()) {
        Stop s{message, MsgIcon::Critical, {}};
        if (working.status == WorkingDbStatus::OpenFailed)
            s.logged.emplace(3044, working.detail);
        return s;
    }

    const QString dataDir = ctx.config.CurDataDir;
    ctx.config.reset();
    ctx.config.CurDataDir = dataDir;
    ctx.link.Connected = false;
    ctx.link.AskExitAfterSend = true;
    ctx.link.HeartbeatEnabled = false;
    ctx.link.ConnectedSystemID.clear();
    ctx.link.ConnectedVersionText.clear();
    ctx.link.ConnectedVersionDesc.clear();
    ctx.link.ConnectedVersion = 0.0f;
    ctx.link.ConnectedSystemLevel = 0;

    if (services_.initSystemCards && !services_.initSystemCards(toolType))
        return Stop{QStringLiteral("Error initializing cards.  The program cannot be started."), MsgIcon::Critical, {}};

    readSettings();
    const int baud = services_.sysBaudRate ? services_.sysBaudRate(toolType) : ctx.link.CommBaudRate;
    ctx.link.CommBaudRate = baud;
    ctx.link.CommSettings = QString::number(baud) + QStringLiteral(",n,8,1");
    return std::nullopt;
}

StartupResult StartupSequence::afterChecks()
{
    // The settings read by the checks go back to the store before the login,
    // or once the splash is up: a write is slow, and the splash waits anyway.
    if (PasswordIsSet()) {
        writeBackSettings();
        if (!ui_.RunLogin())
            return end();
        ui_.ShowSplash();
    } else {
        ui_.ShowSplash();
        writeBackSettings();
    }
    compactSystemDatabase();
    ui_.PrepareMainWindow(settings_);
    ui_.Wait(2500);
    ui_.ShowMainWindow(settings_);

    if (settings_.FirstStart == 1) {
        // Stored before the window opens, so a program closed meanwhile does not show it again.
        SaveSetting(QStringLiteral("FirstStart"), QStringLiteral("0"));
        ui_.ShowFirstStart();
    }
    if (settings_.StartScreen == 1) {
        ui_.SetStartupTick(true);
        ui_.ShowStartupScreen();
    } else {
        ui_.SetStartupTick(false);
    }
    return StartupResult::Running;
}

std::optional<StartupSequence::Stop> StartupSequence::checkSystemDatabase()
{
    const ProgramPathSet& p = ProgramPaths();
    const auto missing = [](const QString& path) {
        return Stop{QStringLiteral("MISSING FILE:  ") + path, MsgIcon::Critical, {}};
    };
    if (IsFile(p.SysDBPath)) {
        // The version is read through the program's own connection, which a
        // current database keeps.
        openSystemDatabase();
        int version = 0;
        try {
            version = ReadDbVersion(SysDb());
        } catch (...) {
            Db::close(kSysDbConnection);
            throw;
        }
        if (version != kSysDbVersion)
            Db::close(kSysDbConnection);
        if (version > kSysDbVersion)
            return Stop{QStringLiteral("Newer version of ") + Ctx().build.ToolTitle + QStringLiteral(" is required."),
                        MsgIcon::Critical, {}};
        if (version == kSysDbVersion) {
            // Compacted once the splash shows (compactSystemDatabase): a
            // compaction that fails leaves the database as it is and shows
            // nothing, so the user sees the same windows in the same order.
            compactSysDb_ = true;
            return std::nullopt;
        }
        if (!IsFile(p.DefaultSysDBPath))
            return missing(p.DefaultSysDBPath);
        if (!UpgradeSysDB(p.SysDBPath, p.DefaultSysDBPath))
            return Stop{QStringLiteral("Required upgrade of system data was attempted but failed."), MsgIcon::Critical, {}};
        return std::nullopt;
    }
    if (!IsFile(p.DefaultSysDBPath))
        return missing(p.DefaultSysDBPath);
    if (!CopyFile(p.DefaultSysDBPath, p.SysDBPath))
        return missing(p.SysDBPath);
    return std::nullopt;
}

void StartupSequence::compactSystemDatabase()
{
    if (!std::exchange(compactSysDb_, false))
        return;
    // The compacted copy replaces the file, so nothing may have it open: the
    // program's connection closes for it and opens again on the result.
    Db::close(kSysDbConnection);
    CompactDB(ProgramPaths().SysDBPath);
    openSystemDatabase();
}

void StartupSequence::openSystemDatabase()
{
    QString why;
    if (!Db::open(kSysDbConnection, ProgramPaths().SysDBPath, false, &why))
        throw DbError(3044, why);
}

void StartupSequence::readSettings()
{
    StartupSettings& s = settings_;
    s.StartScreen = NumberOfText(GetSetting(QStringLiteral("StartScreen"), QStringLiteral("1")));
    s.FirstStart = NumberOfText(GetSetting(QStringLiteral("FirstStart"), QStringLiteral("1")));
    s.DebugMenu = NumberOfText(GetSetting(QStringLiteral("DebugMenu"), QStringLiteral("0")));
    if (s.DebugMenu != 1)
        s.DebugMenu = 0;

    s.DataDir = GetSetting(QStringLiteral("DataDir"), QString());
    QString dir = s.DataDir;
    if (dir.isEmpty())
        dir = ProgramPaths().AppFolder;
    else if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    Ctx().config.CurDataDir = dir;

    for (int i = 0; i < 4; ++i)
        s.MRUFile[i] = GetSetting(QStringLiteral("MRUFile%1").arg(i + 1), QString());

    s.GroupView = NumberOfText(GetSetting(QStringLiteral("GroupView"), QStringLiteral("0")));
    if (s.GroupView < 0 || s.GroupView > 3)
        s.GroupView = 0;
    Ctx().config.CurGroupView = s.GroupView;

    s.GroupSort = NumberOfText(GetSetting(QStringLiteral("GroupSort"), QStringLiteral("1")));
    if (s.GroupSort < 0 || s.GroupSort > 2)
        s.GroupSort = 1;
    Ctx().config.CurGroupSort = s.GroupSort;
}

void StartupSequence::writeBackSettings()
{
    // The checked values go back to the store in one write.
    const StartupSettings& s = settings_;
    SaveSettings({{QStringLiteral("DebugMenu"), QString::number(s.DebugMenu)},
                  {QStringLiteral("GroupView"), QString::number(s.GroupView)},
                  {QStringLiteral("GroupSort"), QString::number(s.GroupSort)}});
}

} // namespace qmb
