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

namespace qmb {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void stop(const QString& text, MsgIcon icon = MsgIcon::Critical)
{
    MsgBox(text, MsgButtons::OK, icon, Ctx().build.ToolTitle);
}

/// A version check of a database that is not open: its own connection, closed again.
int versionOf(const QString& path) { return ReadDbVersion(path); }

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
    lock_.release();
    return StartupResult::Ended;
}

StartupResult StartupSequence::Run()
{
    try {
        return steps();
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

StartupResult StartupSequence::steps()
{
    AppContext& ctx = Ctx();
    ctx.ProgramName = QStringLiteral("QMBTool");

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

    if (!lock_.acquire()) {
        stop(ctx.build.ToolTitle + QStringLiteral(" is already running."), MsgIcon::Exclamation);
        return end();
    }

    if (!checkSystemDatabase())
        return end();

    QString why;
    if (!Db::open(kSysDbConnection, p.SysDBPath, false, &why))
        throw DbError(3044, why);
    QFile::setPermissions(p.SysDBPath, QFile::ReadOwner | QFile::WriteOwner);

    // A failed copy of the template is no reason to stop; a missing or wrong one is.
    const WorkingDbResult working = CheckWorkingDatabase();
    if (const QString message = StartupMessage(working); !message.isEmpty()) {
        if (working.status == WorkingDbStatus::OpenFailed)
            ReportError(3044, working.detail, ctx.ProgramName, QStringLiteral("modQMBTool"), QStringLiteral("Main"));
        stop(message);
        return end();
    }

    // No configuration and no link yet.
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

    if (services_.initSystemCards && !services_.initSystemCards(toolType)) {
        stop(QStringLiteral("Error initializing cards.  The program cannot be started."));
        return end();
    }

    readSettings();

    const int baud = services_.sysBaudRate ? services_.sysBaudRate(toolType) : ctx.link.CommBaudRate;
    ctx.link.CommBaudRate = baud;
    ctx.link.CommSettings = QString::number(baud) + QStringLiteral(",n,8,1");

    if (PasswordIsSet() && !ui_.RunLogin())
        return end();

    ui_.ShowSplash();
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

bool StartupSequence::checkSystemDatabase()
{
    const ProgramPathSet& p = ProgramPaths();
    if (IsFile(p.SysDBPath)) {
        const int version = versionOf(p.SysDBPath);
        if (version > kSysDbVersion) {
            stop(QStringLiteral("Newer version of ") + Ctx().build.ToolTitle + QStringLiteral(" is required."));
            return false;
        }
        if (version == kSysDbVersion) {
            CompactDB(p.SysDBPath);
            return true;
        }
        if (!IsFile(p.DefaultSysDBPath)) {
            stop(QStringLiteral("MISSING FILE:  ") + p.DefaultSysDBPath);
            return false;
        }
        if (!UpgradeSysDB(p.SysDBPath, p.DefaultSysDBPath)) {
            stop(QStringLiteral("Required upgrade of system data was attempted but failed."));
            return false;
        }
        return true;
    }
    if (!IsFile(p.DefaultSysDBPath)) {
        stop(QStringLiteral("MISSING FILE:  ") + p.DefaultSysDBPath);
        return false;
    }
    if (!CopyFile(p.DefaultSysDBPath, p.SysDBPath)) {
        stop(QStringLiteral("MISSING FILE:  ") + p.SysDBPath);
        return false;
    }
    return true;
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
    // The checked values go back to the store in one write.
    SaveSettings({{QStringLiteral("DebugMenu"), QString::number(s.DebugMenu)},
                  {QStringLiteral("GroupView"), QString::number(s.GroupView)},
                  {QStringLiteral("GroupSort"), QString::number(s.GroupSort)}});
    Ctx().config.CurGroupSort = s.GroupSort;
}

} // namespace qmb
