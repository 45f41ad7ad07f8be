// The lock of a set's folder: one copy of the program at a time writes,
// recovers or reads a set folder; another copy waits a moment and then
// leaves the folder alone, and a lock left by a copy that died is taken over.
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SaveJournal.h"
#include "fileset/SetFolderLock.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ForeignFolderLock.h"
#include "support/LeftOverLocks.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qmb;
using namespace qmb::test;

namespace {

using FolderFiles = std::map<QString, QByteArray>;

/// Every file of a folder, hidden ones included, with its bytes.
FolderFiles LockSnapshot(const QString& folder)
{
    FolderFiles m;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        m[e] = FileBytes(folder + e);
    return m;
}

class FolderLock : public ::testing::Test {
protected:
    FolderLock() { SetSetFolderLockWait(150); }
    ~FolderLock() override { SetSetFolderLockWait(-1); }

    bool lockFileThere() const { return QFileInfo::exists(folder + kSetFolderLockFile); }

    ContextGuard guard;
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
};

/// The name the other copy runs under: this program's own, or a title unlike
/// its program file's name (as the programmer's is).
class FolderLockHolder : public FolderLock, public ::testing::WithParamInterface<const char*> {};

TEST_P(FolderLockHolder, AnotherCopyIsRefusedWithItsHostAndProcessUntilTheLockIsLetGo)
{
    ForeignFolderLock other(folder, QString::fromLatin1(GetParam()));
    ASSERT_TRUE(other.holding());
    const FolderFiles before = LockSnapshot(folder);
    {
        const SetFolderLock lock(folder);
        EXPECT_FALSE(lock.held()) << "a live copy's lock is never taken over";
        const QString why = lock.refusal();
        EXPECT_TRUE(why.contains(QLatin1String("is in use by another copy"))) << why.toStdString();
        EXPECT_TRUE(why.contains(QSysInfo::machineHostName())) << why.toStdString();
        EXPECT_TRUE(why.contains(QString::number(other.pid()))) << why.toStdString();
        EXPECT_TRUE(why.contains(QDir::toNativeSeparators(dir.path()))) << why.toStdString();
        EXPECT_FALSE(lock.heldOrTell());
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked.front().text, why);
    }
    EXPECT_EQ(LockSnapshot(folder), before) << "the refused copy changed nothing";

    other.release();
    EXPECT_FALSE(lockFileThere()) << "the other copy's lock ends with it";
    {
        const SetFolderLock lock(folder);
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(lockFileThere());
    }
    EXPECT_FALSE(lockFileThere());
}

INSTANTIATE_TEST_SUITE_P(Names, FolderLockHolder, ::testing::Values("", "Programmer Title"));

/// What no copy holds is taken over at once, and nothing of it stays.
class LeftOverLockKind : public FolderLock, public ::testing::WithParamInterface<LeftOverLock> {};

TEST_P(LeftOverLockKind, IsTakenOverAtOnceAndNothingOfItStays)
{
    ASSERT_TRUE(GetParam().plant(folder));
    {
        const SetFolderLock lock(folder);
        EXPECT_TRUE(lock.held()) << lock.refusal().toStdString();
        EXPECT_TRUE(guard.mainWindow.waits.empty()) << "no wait for a lock no copy holds";
        EXPECT_FALSE(QFileInfo::exists(folder + kSetFolderLockFile + QStringLiteral(".rmlock")));
        ForeignFolderLock other(folder);
        EXPECT_FALSE(other.holding()) << "the lock taken over holds against another copy";
    }
    EXPECT_FALSE(LockEntryThere(folder));
    EXPECT_TRUE(guard.messages.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Each, LeftOverLockKind, ::testing::ValuesIn(LeftOverLocks()),
                         [](const ::testing::TestParamInfo<LeftOverLock>& info) { return std::string(info.param.name); });

/// A lock whose holder may run is waited for, shown as waited for, and then
/// refused with who holds it, since when, and how to free the folder.
struct UnjudgedLock {
    const char* name;
    bool (*plant)(const QString& folder);
    const char* holder; ///< what the message names, if anything
};

const QDateTime kLockTime(QDate(2026, 1, 2), QTime(3, 4, 5));

bool PutAt(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() &&
           f.setFileTime(kLockTime, QFileDevice::FileModificationTime);
}

/// What lies at the lock's name: a file's bytes, or a directory's files.
FolderFiles AtLockName(const QString& folder)
{
    const QString path = folder + kSetFolderLockFile;
    if (QFileInfo(path).isDir())
        return LockSnapshot(path + QLatin1Char('/'));
    return {{kSetFolderLockFile, FileBytes(path)}};
}

class UnjudgedLockKind : public FolderLock, public ::testing::WithParamInterface<UnjudgedLock> {};

TEST_P(UnjudgedLockKind, IsRefusedWithWhoHoldsItSinceWhenAndWhatToDo)
{
    ASSERT_TRUE(GetParam().plant(folder));
    const FolderFiles before = AtLockName(folder);
    const SetFolderLock lock(folder);
    EXPECT_FALSE(lock.held());
    const QString why = lock.refusal();
    for (const QString& part :
         {QStringLiteral("is in use by another copy"), QString::fromLatin1(GetParam().holder),
          QStringLiteral("remove the file ") + QDir::toNativeSeparators(folder + kSetFolderLockFile)})
        EXPECT_TRUE(why.contains(part)) << why.toStdString() << " lacks " << part.toStdString();
    EXPECT_EQ(guard.mainWindow.waits, QStringList{kSetFolderWaitText}) << "the wait shows";
    EXPECT_EQ(guard.mainWindow.waitsEnded, 1) << "and ends with the refusal";
    EXPECT_EQ(AtLockName(folder), before) << "left as it was";
    EXPECT_FALSE(QFileInfo::exists(folder + kSetFolderLockFile + QStringLiteral(".rmlock")));
}

INSTANTIATE_TEST_SUITE_P(
    Each, UnjudgedLockKind,
    ::testing::Values(
        UnjudgedLock{"OfAnotherComputer",
                     [](const QString& f) {
                         return PutAt(f + kSetFolderLockFile,
                                      LockText(4242, QStringLiteral("programmer"), QStringLiteral("other-pc.example"),
                                               "0123456789abcdef0123456789abcdef", AnotherBoot()));
                     },
                     "on computer other-pc.example, process 4242 (programmer), since 2026-01-02 03:04:05"},
        // Just made and not yet written: the copy making it runs.
        UnjudgedLock{"BeingWritten", [](const QString& f) { return PutAged(f + kSetFolderLockFile, {}, 0); },
                     "another copy"},
        UnjudgedLock{"ADirectoryHoldingFiles",
                     [](const QString& f) {
                         return QDir(f).mkdir(kSetFolderLockFile) && PutAt(f + kSetFolderLockFile + "/note", "kept");
                     },
                     "another copy"}),
    [](const ::testing::TestParamInfo<UnjudgedLock>& info) { return std::string(info.param.name); });

TEST_F(FolderLock, ACopyOfAnotherUserIsAliveThoughItCannotBeLookedAt)
{
    // Another user's copy: its process can be signalled by no one else, and
    // its program file not read. Only root can stage two users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const mode_t oldMask = ::umask(0); // a lock file any user may write, as in a shared folder
    ForeignFolderLock other(folder);
    ::umask(oldMask);
    ASSERT_TRUE(other.holding());

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const SetFolderLock lock(folder);
        ::_exit(lock.held() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's live copy keeps its lock";
    EXPECT_TRUE(lockFileThere());
}

TEST_F(FolderLock, AnotherUsersProcessOfAnotherProgramUnderTheLocksNumberHoldsNothing)
{
    // The lock's number now runs a process that the judging copy may not
    // signal (the first process, run by root), and that is not this program.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(PutAged(folder + kSetFolderLockFile,
                        LockText(1, OwnProgramName(), QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                                 QSysInfo::bootUniqueId()),
                        0));
    QFile first(QStringLiteral("/proc/1/comm"));
    if (!first.open(QIODevice::ReadOnly) || first.readAll().trimmed() == OwnProgramName().toUtf8().left(15))
        GTEST_SKIP() << "the first process cannot be told from this program here";

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        bool held = false;
        {
            const SetFolderLock lock(folder);
            held = lock.held();
        }
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock was taken over";
    EXPECT_FALSE(LockEntryThere(folder));
}

TEST_F(FolderLock, ALockLeftByACopyThatDiedIsTakenOver)
{
    ForeignFolderLock dead(folder, QString(), true);
    ASSERT_TRUE(dead.holding());
    ASSERT_TRUE(lockFileThere()) << "the dead copy left its lock";
    {
        const SetFolderLock lock(folder);
        EXPECT_TRUE(lock.held());
    }
    EXPECT_EQ(LockSnapshot(folder), FolderFiles{}) << "nothing of either copy is left";
}

TEST_F(FolderLock, LocksOfOneFolderInsideEachOtherShareOneLock)
{
    {
        const SetFolderLock outer(folder);
        ASSERT_TRUE(outer.held());
        {
            const SetFolderLock inner(folder + QStringLiteral("./"));
            EXPECT_TRUE(inner.held()) << "the same folder, named another way";
        }
        EXPECT_TRUE(lockFileThere()) << "the outer lock still holds";
        ForeignFolderLock other(folder);
        EXPECT_FALSE(other.holding()) << "another copy waits and gives up";
    }
    EXPECT_FALSE(lockFileThere());
}

TEST_F(FolderLock, AFolderWhereNoLockCanBeMadeIsNotRefused)
{
    const SetFolderLock lock(folder + QStringLiteral("missing/"));
    EXPECT_TRUE(lock.held()) << "its own error says what is wrong with it";
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(FolderLock, TheLockIsNeitherASetNorAStray)
{
    const SetFolderLock lock(folder);
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(FilesAlreadyThere(folder)) << "a folder holding only the lock is empty";
    RemoveTmps(folder);
    EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::None);
    EXPECT_TRUE(lockFileThere()) << "the recovery removes no lock as a stray";
}

TEST_F(FolderLock, TheRecoveryLeavesAnotherCopysSaveAlone)
{
    // Twins of the other copy's save, its journal not yet written: to a
    // recovery of this copy they look like strays of a save cut off.
    PutFile(folder + kHeaderTmpFile, "header twin");
    PutFile(folder + TmpFileName(1), "a twin");
    ForeignFolderLock other(folder);
    ASSERT_TRUE(other.holding());
    const FolderFiles before = LockSnapshot(folder);

    EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Failed);
    EXPECT_EQ(LockSnapshot(folder), before);
    CutOffSaveResult told;
    EXPECT_FALSE(RecoverCutOffSaveAndTell(folder, &told));
    EXPECT_EQ(told.outcome, CutOffSave::Failed);
    EXPECT_EQ(LockSnapshot(folder), before);
    ASSERT_EQ(guard.messages.asked.size(), 1u) << "one message, about the other copy";
    EXPECT_EQ(guard.messages.asked.front().title, QStringLiteral("Folder in Use"));
}

} // namespace
