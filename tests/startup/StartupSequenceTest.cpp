/*
 * Runs the real start-up sequence in scratch folders and checks how it ends, which windows and
 * messages it shows in which order, and what it leaves on disk. A test first prepares the folders,
 * the stored settings or the services, then starts the sequence, and afterwards reads the recorded
 * window calls, the messages and the database files. The sequence, its locks and the database
 * connections share one process and one environment, so a test that starts twice must let go of
 * the lock in between. The last tests exercise the instance lock and the reading of numbers on
 * their own.
 */
#include "StartupFixture.h"

#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "startup/Login.h"
#include "startup/Settings.h"
#include "startup/SingleInstance.h"
#include "startup/StartupSequence.h"
#include "startup/SysDatabase.h"
#include "startup/WorkingDb.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmb::test {
namespace {

const QString kTitle = QStringLiteral("Tessaly LX System Programmer");

class StartupTest : public ::testing::Test {
protected:
    StartupFolders folders;
    ContextGuard guard;
    RecordingStartupUi ui;

    // Runs one start and lets go of the instance lock afterwards, so that a test can start again
    // in the same process. The database connections are left as the sequence left them, which lets
    // a test look into SysDb() after a start that succeeded.
    StartupResult run()
    {
        StartupSequence seq(ui, TestServices());
        const StartupResult r = seq.Run();
        seq.instanceLock().release();
        return r;
    }
    QStringList messages() const { return guard.messages.texts(); }
};

TEST_F(StartupTest, FreshDataFolderCopiesTheDefaultAndShowsEveryWindow)
{
    ASSERT_EQ(run(), StartupResult::Running);
    const QString sys = folders.data(QStringLiteral("QMBSys.mdb"));
    EXPECT_TRUE(QFileInfo::exists(sys));
    // The system database is to be open to its owner alone, so none of the group's or others'
    // permission bits may be set on the copy, whatever the shipped file had.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(sys).permissions() & others, QFile::Permissions());
    EXPECT_TRUE(SysDb().isOpen());
    EXPECT_TRUE(QFileInfo::exists(folders.data(QStringLiteral("QMBWorking"))));
    // With no settings stored yet, the start counts as the first one: the first-start window and
    // the start-up screen follow the main window. FirstStart is then stored as 0, which keeps a
    // later start from showing that window again.
    EXPECT_EQ(ui.calls, (QStringList{"splash", "wait 2500", "main", "firststart", "tick on", "startup"}));
    EXPECT_EQ(GetSetting(QStringLiteral("FirstStart")), QStringLiteral("0"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(Ctx().link.CommSettings, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(Ctx().config.CurSystemType, 0);
}

TEST_F(StartupTest, SecondInstanceIsRefused)
{
    // The lock is not tied to the process: a second lock object in the same process is refused
    // just as another running copy would be, so no child process is needed here.
    InstanceLock other;
    ASSERT_EQ(other.acquire(), InstanceLock::Taken);
    EXPECT_EQ(run(), StartupResult::Ended);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, kTitle + " is already running.");
    EXPECT_EQ(guard.messages.asked[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(StartupTest, LockOfADeadProcessDoesNotBlock)
{
    // The path is worked out before the fork, so parent and child speak of the same file.
    const QString lockPath = InstanceLock().path();
    const pid_t child = fork();
    if (child == 0) {
        // _exit runs no destructors, so the child ends while still holding the lock and leaves the
        // file behind, as a crash would. It also keeps the child from running the fixture's and
        // the test program's own cleanup.
        InstanceLock dying(lockPath);
        _exit(dying.acquire() == InstanceLock::Taken ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The file must still be there, or the start below would prove nothing: it is the holder's
    // death that frees the lock, not the absence of the file.
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    EXPECT_EQ(run(), StartupResult::Running);
}

TEST_F(StartupTest, ACleanExitLeavesNeitherTheWorkingTwinNorTheLockFile)
{
    ASSERT_EQ(run(), StartupResult::Running);
    // A later start: its fresh working database keeps the earlier one as its twin.
    StartupSequence seq(ui, TestServices());
    // The sequence is kept in the test rather than run through run(), because the test needs its
    // lock while it is held and ends it through ExitCleanly.
    ASSERT_EQ(seq.Run(), StartupResult::Running);
    const QString twin = WorkingDBPath() + QStringLiteral(".new");
    const QString lock = seq.instanceLock().path();
    EXPECT_TRUE(QFileInfo::exists(twin));
    EXPECT_TRUE(QFileInfo::exists(lock));
    seq.ExitCleanly();
    EXPECT_FALSE(QFileInfo::exists(twin));
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_TRUE(QFileInfo::exists(WorkingDBPath()));
    EXPECT_TRUE(QFileInfo::exists(folders.data(QStringLiteral("QMBSys.mdb"))));
    // The next copy takes the lock as before, and a second one is still refused.
    InstanceLock next, other;
    // seq is still alive here, so it is ExitCleanly that let go of the lock, not the destructor.
    EXPECT_EQ(next.acquire(), InstanceLock::Taken);
    EXPECT_EQ(other.acquire(), InstanceLock::HeldByAnother);
}

TEST_F(StartupTest, NewerSystemDatabaseEndsTheProgramAndChangesNothing)
{
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 4);
    // The whole file is read before the start and compared byte by byte afterwards. Version 4 is
    // one above the version 3 that the program works with.
    const QByteArray before = [&] {
        QFile f(folders.data(QStringLiteral("QMBSys.mdb")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"Newer version of " + kTitle + " is required."});
    QFile f(folders.data(QStringLiteral("QMBSys.mdb")));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(IsFile(WorkingDBPath())) << "the working database is made only after the system database's check";
}

/// A current system database with much free space in it, and one row to keep.
QString makeSpaciousSystemDb(const StartupFolders& folders)
{
    const QString sys = folders.data(QStringLiteral("QMBSys.mdb"));
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 3);
    ExecOn(sys, QStringLiteral("CREATE TABLE Bulk (x TEXT)"));
    // 2000 rows of 200 hex digits make some 400 KB. Dropping the table puts its pages on SQLite's
    // free list without shrinking the file, so there is something for the compaction to give back.
    ExecOn(sys, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000) "
                               "INSERT INTO Bulk SELECT hex(randomblob(100)) FROM n"));
    ExecOn(sys, QStringLiteral("DROP TABLE Bulk"));
    ExecOn(sys, QStringLiteral("INSERT INTO ADDRESS (AName, AIP, APort, APassword) VALUES ('Kept', '10.0.0.1', 10005, 'pw')"));
    return sys;
}

TEST_F(StartupTest, CurrentSystemDatabaseIsCompacted)
{
    const QString sys = makeSpaciousSystemDb(folders);
    const qint64 before = QFileInfo(sys).size();
    // It is compacted while the splash shows, before the main window is
    // built, and the program's connection is open on the compacted file.
    qint64 atSplash = 0;
    qint64 atWait = 0;
    // The two hooks read the file's size in the middle of the start: at the splash it must still
    // be the old size, and by the wait that follows it must have shrunk.
    ui.onSplash = [&] { atSplash = QFileInfo(sys).size(); };
    ui.onWait = [&] {
        atWait = QFileInfo(sys).size();
        EXPECT_TRUE(SysDb().isOpen());
    };
    ASSERT_EQ(run(), StartupResult::Running);
    EXPECT_EQ(atSplash, before);
    EXPECT_LT(atWait, before);
    // The size does not change after the wait, so the compaction was finished by then and no later
    // step swells the file again.
    EXPECT_EQ(QFileInfo(sys).size(), atWait);
    EXPECT_EQ(SysDb().path(), sys);
    EXPECT_EQ(SysDb().scalar(QStringLiteral("SELECT AIP FROM ADDRESS WHERE AName = 'Kept'")).toString(),
              QStringLiteral("10.0.0.1"));
}

TEST_F(StartupTest, CurrentSystemDatabaseIsCompactedWhenTheStartEndsBeforeTheSplash)
{
    const QString sys = makeSpaciousSystemDb(folders);
    const qint64 before = QFileInfo(sys).size();
    // Without the template the start ends after the system database has been dealt with but before
    // any window shows. The compaction that normally waits for the splash must then happen all the
    // same.
    QFile::remove(folders.share(QStringLiteral("QMBTemplate")));
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_TRUE(ui.calls.isEmpty());
    EXPECT_LT(QFileInfo(sys).size(), before);
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT AIP FROM ADDRESS WHERE AName = 'Kept'")).toString(),
              QStringLiteral("10.0.0.1"));
}

TEST_F(StartupTest, OlderSystemDatabaseIsUpgradedWithABackupAndItsRows)
{
    guard.allowErrors(); // the upgrade logs its outcome with number 0
    const QString sys = folders.data(QStringLiteral("QMBSys.mdb"));
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 2);
    // The default's own commands are removed, so the list read after the upgrade must consist of
    // exactly the three rows added here.
    ExecOn(sys, QStringLiteral("DELETE FROM MODEM2400"));
    // The ModemID is ten times the length of the command: 30, 40 and 60. Reading by ModemID
    // therefore gives the commands in the order written here, and the gaps show that the rows need
    // no consecutive numbers.
    for (const char* cmd : {"ATZ", "AT&F", "ATS0=1"})
        ExecOn(sys, QStringLiteral("INSERT INTO MODEM2400 (ModemID, Modem, Command) VALUES (?, 'Generic', ?)"),
               {QString::fromLatin1(cmd).size() * 10, QString::fromLatin1(cmd)});
    ExecOn(sys, QStringLiteral("INSERT INTO ADDRESS (AName, AIP, APort, APassword) VALUES ('School', '10.1.1.1', 10005, 'x')"));
    ExecOn(sys, QStringLiteral("INSERT INTO PHONELIST (PDesc, PPhoneNumber) VALUES ('Office', '555-0100')"));
    ExecOn(sys, QStringLiteral("UPDATE SYSTEM SET QuorelID = 'h', Password = 's'"));
    ExecOn(sys, QStringLiteral("INSERT INTO Error (errno, ErrDesc) VALUES (99, 'old log row')"));
    // Two earlier backups already exist, so the upgrade must go on to number 3 instead of
    // overwriting one of them.
    for (int n : {1, 2})
        QFile::copy(sys, folders.data(QStringLiteral("QMBSysBK%1.mdb").arg(n)));

    ASSERT_EQ(run(), StartupResult::Running) << messages().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folders.data(QStringLiteral("QMBSysBK3.mdb"))));
    // The backup still says version 2, so it was taken from the database as it was before the
    // upgrade.
    EXPECT_EQ(ScalarOn(folders.data(QStringLiteral("QMBSysBK3.mdb")), QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt(), 2);

    const Db db = SysDb();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt(), 3);
    QStringList modem;
    db.forEach(QStringLiteral("SELECT Command FROM MODEM2400 ORDER BY ModemID"), {},
               [&](const QSqlQuery& q) { modem << q.value(0).toString(); });
    EXPECT_EQ(modem, (QStringList{"ATZ", "AT&F", "ATS0=1"}));
    // The user's rows are carried over: the address, the phone number, and the two fields of
    // SYSTEM, which are joined here so that one query checks both.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ADDRESS")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PPhoneNumber FROM PHONELIST")).toString(), QStringLiteral("555-0100"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT QuorelID || Password FROM SYSTEM")).toString(), QStringLiteral("hs"));
    // The old log is not carried over; the new database's log holds the outcome of the upgrade
    // instead, under number 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Error WHERE ErrDesc = 'old log row'")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ErrDesc FROM Error WHERE errno = 0")).toString(),
              QStringLiteral("Database upgraded successfully to version 3."));
}

TEST_F(StartupTest, OlderSystemDatabaseWithoutDefaultEndsWithMissingFile)
{
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 2);
    // The upgrade builds on the default database, so without it the start has to end. The old
    // database must stay at version 2, ready for another try once the file is back.
    QFile::remove(folders.share(QStringLiteral("DefQMBSys.mdb")));
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"MISSING FILE:  " + folders.share(QStringLiteral("DefQMBSys.mdb"))});
    EXPECT_EQ(ScalarOn(folders.data(QStringLiteral("QMBSys.mdb")), QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt(), 2);
}

TEST_F(StartupTest, DefaultOfTheWrongVersionFailsTheUpgradeAndLogsWhy)
{
    guard.allowErrors();
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 2);
    // The default is itself set back to version 2, so it cannot provide the version 3 that the
    // upgrade needs.
    ExecOn(folders.share(QStringLiteral("DefQMBSys.mdb")), QStringLiteral("UPDATE DBVERSION SET DBVersion = 2"));
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"Required upgrade of system data was attempted but failed."});
    const QString sys = folders.data(QStringLiteral("QMBSys.mdb"));
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt(), 2);
    // The message to the user is general; the exact reason goes into the log of the old database,
    // which stays in use.
    EXPECT_EQ(ScalarOn(sys, QStringLiteral("SELECT ErrDesc FROM Error WHERE errno = 0")).toString(),
              QStringLiteral("Database upgrade requires version 3 of the default system database."));
    // The default's version is checked before a backup is made, so a refused upgrade leaves no
    // extra file.
    EXPECT_FALSE(QFileInfo::exists(folders.data(QStringLiteral("QMBSysBK1.mdb"))));
}

TEST_F(StartupTest, MissingSystemAndDefaultDatabaseEndsWithMissingFile)
{
    // The data folder is still empty, so the start needs the default to make its first system
    // database and names it in the message.
    QFile::remove(folders.share(QStringLiteral("DefQMBSys.mdb")));
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"MISSING FILE:  " + folders.share(QStringLiteral("DefQMBSys.mdb"))});
}

TEST_F(StartupTest, MissingTemplateEndsWithMissingFile)
{
    QFile::remove(folders.share(QStringLiteral("QMBTemplate")));
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"MISSING FILE:  " + folders.share(QStringLiteral("QMBTemplate"))});
    // The system database comes before the template in the start, and its connection must be
    // closed again when the start ends early.
    EXPECT_FALSE(SysDb().isOpen());
}

TEST_F(StartupTest, WorkingCopyOfAnotherVersionNamesTheTemplate)
{
    // The working database is a copy of the template, so it has the wrong version too. The message
    // names the template, the file the user can replace by installing again.
    ExecOn(folders.share(QStringLiteral("QMBTemplate")), QStringLiteral("UPDATE DBVERSION SET DBVersion = 12"));
    EXPECT_EQ(run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"Invalid file: " + folders.share(QStringLiteral("QMBTemplate")) +
                                      "\r\n\r\nMake sure the program was installed correctly."});
}

TEST_F(StartupTest, CardCatalogueFailureEnds)
{
    StartupServices s = TestServices();
    // Only this one service is exchanged; the sequence is built by hand because run() takes the
    // services as TestServices gives them.
    s.initSystemCards = [](int) { return false; };
    StartupSequence seq(ui, s);
    EXPECT_EQ(seq.Run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"Error initializing cards.  The program cannot be started."});
}

TEST_F(StartupTest, AWrongTemplateIsShownBeforeACardCatalogueFailure)
{
    ExecOn(folders.share(QStringLiteral("QMBTemplate")), QStringLiteral("UPDATE DBVERSION SET DBVersion = 12"));
    // Both faults are present at once. Only the template's message may appear, which fixes the
    // order of the two checks and shows that the start ends at the first.
    StartupServices s = TestServices();
    s.initSystemCards = [](int) { return false; };
    StartupSequence seq(ui, s);
    EXPECT_EQ(seq.Run(), StartupResult::Ended);
    EXPECT_EQ(messages(), QStringList{"Invalid file: " + folders.share(QStringLiteral("QMBTemplate")) +
                                      "\r\n\r\nMake sure the program was installed correctly."});
}

TEST_F(StartupTest, UnreadableSystemDatabaseCannotInitialize)
{
    guard.allowErrors();
    QFile f(folders.data(QStringLiteral("QMBSys.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray damaged("this is not a database at all, just text that is long enough to fail");
    f.write(damaged);
    f.close();
    // The file exists, so the start does not copy the default over it, and it fails only when
    // SQLite reads the text. The failure is shown to the user in one message and logged once,
    // under Main.
    EXPECT_EQ(run(), StartupResult::Ended);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged) << "a damaged system database is left for the user to rescue";
    f.close();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("The program could not be initialized.\r\n\r\n")) << messages()[0].toStdString();
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].procedure, QStringLiteral("Main"));
}

TEST_F(StartupTest, SettingsOutOfRangeAreCorrectedAndWrittenBack)
{
    Ctx().build.ToolTitle = kTitle; // the store is named after the title
    // Each value lies outside its range, and each is replaced by its own default: GroupView 7 by
    // 0, GroupSort -1 by 1 and DebugMenu 2 by 0. The stored values and those in the context must
    // agree afterwards.
    SaveSetting(QStringLiteral("GroupView"), QStringLiteral("7"));
    SaveSetting(QStringLiteral("GroupSort"), QStringLiteral("-1"));
    SaveSetting(QStringLiteral("DebugMenu"), QStringLiteral("2"));
    // With both of these at 0 neither the first-start window nor the start-up screen follows the
    // main window, and the tick is set to off.
    SaveSetting(QStringLiteral("StartScreen"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("FirstStart"), QStringLiteral("0"));
    ASSERT_EQ(run(), StartupResult::Running);
    EXPECT_EQ(GetSetting(QStringLiteral("GroupView")), QStringLiteral("0"));
    EXPECT_EQ(GetSetting(QStringLiteral("GroupSort")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(QStringLiteral("DebugMenu")), QStringLiteral("0"));
    EXPECT_EQ(Ctx().config.CurGroupView, 0);
    EXPECT_EQ(Ctx().config.CurGroupSort, 1);
    EXPECT_EQ(Ctx().config.CurDataDir, ProgramPaths().AppFolder);
    EXPECT_EQ(ui.calls, (QStringList{"splash", "wait 2500", "main", "tick off"}));
}

TEST_F(StartupTest, SettingsAlreadyInRangeAreNotWrittenAgain)
{
    // The first start stores the checked values; only after it does the settings file hold
    // everything that the second start compares.
    ASSERT_EQ(run(), StartupResult::Running);
    const QByteArray path = QFile::encodeName(SettingsFilePath());
    struct stat first {};
    ASSERT_EQ(stat(path.constData(), &first), 0);
    // A second start finds every checked value stored as it is: the store is not rewritten
    // (a write replaces the file, so it would get a new inode).
    ASSERT_EQ(run(), StartupResult::Running);
    struct stat second {};
    ASSERT_EQ(stat(path.constData(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);

    // One value out of range among them is written back, the others stay.
    SaveSetting(QStringLiteral("GroupView"), QStringLiteral("7"));
    ASSERT_EQ(run(), StartupResult::Running);
    EXPECT_EQ(GetSetting(QStringLiteral("GroupView")), QStringLiteral("0"));
    EXPECT_EQ(GetSetting(QStringLiteral("GroupSort")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(QStringLiteral("DebugMenu")), QStringLiteral("0"));
}

TEST_F(StartupTest, StoredPasswordAndCancelledLoginEndsBeforeTheSplash)
{
    Ctx().build.ToolTitle = kTitle;
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 3);
    // The password is stored through the program's own system connection, so the test opens it by
    // hand, and closes it again to let the start open the database itself.
    ASSERT_TRUE(Db::open(kSysDbConnection, folders.data(QStringLiteral("QMBSys.mdb"))));
    ChangeSysPswd(QStringLiteral("abc"));
    Db::close(kSysDbConnection);
    SaveSetting(QStringLiteral("GroupView"), QStringLiteral("7"));
    ui.loginAnswer = false;
    EXPECT_EQ(run(), StartupResult::Ended);
    // The login is the only call recorded: a cancelled login ends the start before the splash and
    // the main window.
    EXPECT_EQ(ui.calls, QStringList{"login"});
    EXPECT_FALSE(SysDb().isOpen());
    EXPECT_EQ(GetSetting(QStringLiteral("GroupView")), QStringLiteral("0")) << "checked settings are kept without a login";
}

TEST_F(StartupTest, AnUnreadablePasswordIsReportedAndAsksForNoLogin)
{
    guard.allowErrors();
    folders.makeSystemDb(QStringLiteral("QMBSys.mdb"), 3);
    // Without a row in SYSTEM there is no password to read. The failed read is logged under
    // GetPswd, and the start then goes on as if no password were set, so the calls below contain
    // no login.
    ExecOn(folders.data(QStringLiteral("QMBSys.mdb")), QStringLiteral("DELETE FROM SYSTEM"));
    ASSERT_EQ(run(), StartupResult::Running);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].procedure, QStringLiteral("GetPswd"));
    EXPECT_EQ(guard.errors()[0].number, 3021);
    EXPECT_EQ(ui.calls, (QStringList{"splash", "wait 2500", "main", "firststart", "tick on", "startup"}));
}

// A data folder the program cannot use is no sign of another running copy:
// the start goes on to the system database's copy, whose message names the
// file it could not make.
class UnusableDataFolderTest : public StartupTest {
protected:
    /// Points the data folder at dir for the rest of the test (the folders'
    /// fixture puts the usual one back).
    static void useDataFolder(const QString& dir) { qputenv("QMB_DATA_DIR", QFile::encodeName(dir)); }

    // The start must end with this single message. A data folder that cannot hold a lock must not
    // lead to the message about a program already running, which would come first and send the
    // user the wrong way.
    void expectMissingSystemDatabase(const QString& dir)
    {
        guard.allowErrors(); // the copy reports why it failed
        EXPECT_EQ(run(), StartupResult::Ended);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked[0].text, "MISSING FILE:  " + dir + "/QMBSys.mdb");
        EXPECT_EQ(guard.messages.asked[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(ui.calls.isEmpty());
        EXPECT_FALSE(SysDb().isOpen());
    }
};

TEST_F(UnusableDataFolderTest, AFolderThatCannotBeMadeEndsAtTheSystemDatabasesCopy)
{
    // Under a regular file no folder can be made, whoever runs the program.
    const QString blocker = folders.data(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder's parent is a regular file, so creating it fails even for root, who is not held
    // back by permission bits.
    const QString dir = blocker + QStringLiteral("/data");
    useDataFolder(dir);
    expectMissingSystemDatabase(dir);
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST_F(UnusableDataFolderTest, AReadOnlyFolderEndsAtTheSystemDatabasesCopy)
{
    const QString dir = folders.data(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkdir(dir));
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0500), 0);
    // The destructor gives the write permission back however the test ends, including after a
    // failed assertion or a skip, so that the scratch folder can be removed.
    struct Writable {
        QString dir;
        ~Writable() { ::chmod(QFile::encodeName(dir).constData(), 0700); }
    } writableAgain{dir};
    // The folder has mode 0500, so a file that can still be created in it shows that this user is
    // not bound by permission bits. The probe is removed, and the check is then left to a child
    // process.
    if (QFile probe(dir + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        // Root writes past the permission bits: a child that gives up
        // root's powers over files meets the folder as any other user would.
        const pid_t child = ::fork();
        if (child == 0) {
            // If the child cannot give up the power, or can write to the folder even so, it ends
            // with a code of its own, which the parent turns into a skip rather than a failure.
            if (!read_only_folder::DropPowersOverFiles() || ::access(QFile::encodeName(dir).constData(), W_OK) == 0)
                ::_exit(kNoReadOnlyFolder);
            useDataFolder(dir);
            // Failures noted in the child stay in the child's memory, so it reports them through
            // its exit code. Ending with _exit also skips the destructors, which would otherwise
            // clean up the folders that the parent is still using.
            expectMissingSystemDatabase(dir);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child died";
        if (WEXITSTATUS(status) == kNoReadOnlyFolder)
            GTEST_SKIP() << "this user writes into read-only folders (root) and cannot give up that power here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the start in the read-only folder went otherwise (above)";
        return;
    }
    useDataFolder(dir);
    expectMissingSystemDatabase(dir);
}

TEST_F(UnusableDataFolderTest, ALockFileThatCannotBeMadeDoesNotStopTheStart)
{
    // The lock file's name leads under a regular file: it cannot be made,
    // whoever runs the program, while the folder itself takes every other file.
    const QString blocker = folders.data(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The data folder holds only a symbolic link of the lock's name. Opening it follows the link
    // to a path below a regular file, which cannot exist, while other files in the folder can be
    // made as usual.
    ASSERT_TRUE(QFile::link(blocker + QStringLiteral("/QMBTool.lock"), folders.data(QStringLiteral("QMBTool.lock"))));
    ASSERT_EQ(run(), StartupResult::Running);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(ui.calls, (QStringList{"splash", "wait 2500", "main", "firststart", "tick on", "startup"}));
}

TEST(InstanceLockTest, OnlyALockHeldByAnotherCopyCountsAsHeld)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A lock file that cannot be opened for writing but is there still
    // guards; a directory stands in for it, since no one writes to one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("unwritable.lock")));
    // first is the answer to the lock object that asks first, second the answer to another on the
    // same path while the first still stands. Where no lock file can be made, both get Unguarded:
    // neither counts as a running copy, and neither holds anything.
    const struct {
        const char* name;
        InstanceLock::Outcome first;
        InstanceLock::Outcome second;
    } cases[] = {
        {"QMBTool.lock", InstanceLock::Taken, InstanceLock::HeldByAnother},
        {"unwritable.lock", InstanceLock::Taken, InstanceLock::HeldByAnother},
        {"file/QMBTool.lock", InstanceLock::Unguarded, InstanceLock::Unguarded},
        {"missing/QMBTool.lock", InstanceLock::Unguarded, InstanceLock::Unguarded},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        InstanceLock first(path), second(path);
        EXPECT_EQ(first.acquire(), c.first) << c.name;
        EXPECT_EQ(first.held(), c.first == InstanceLock::Taken) << c.name;
        EXPECT_EQ(second.acquire(), c.second) << c.name;
        EXPECT_FALSE(second.held()) << c.name;
        first.release();
        // After the release the second object gets the answer the first one had: Taken where the
        // file can guard, and still Unguarded where it cannot.
        EXPECT_EQ(second.acquire(), c.first) << c.name << ": once the first lets go";
    }
}

TEST(NumberOfTextTest, ReadsTheLeadingNumber)
{
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit, so " 12x" gives 12. A text without a number gives 0, and so does 99999, which is not
    // cut down to fewer digits.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"1", 1}, {"", 0}, {"abc", 0}, {" 12x", 12}, {"-1", -1}, {"7", 7}, {"99999", 0}, {"+3", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberOfText(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
} // namespace qmb::test
