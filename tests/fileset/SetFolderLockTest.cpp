// The lock of a set's folder: one copy of the program at a time writes,
// recovers or reads a set folder; another copy waits a moment and then
// leaves the folder alone, and a lock left by a copy that died is taken over.
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/SetFolderLock.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/ForeignFolderLock.h"
#include "support/LeftOverLocks.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/inotify.h>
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

/// A child's exit where, made the other user, it cannot reach the test's
/// folder (a folder above it is closed to other users): nothing is judged.
constexpr int kFolderOutOfReach = 101;

/// In a child made the other user: goes no further unless that user can
/// reach the folder.
void ReachOrStop(const QString& folder)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) != 0)
        ::_exit(kFolderOutOfReach);
}

constexpr const char* kOutOfReachWhy =
    "the other user cannot reach this test's folder here (a folder above it is closed to other users)";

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
    /// What it says to do, %1 standing for the lock's path, which stands
    /// whole on a line of its own.
    const char* advice;
    /// What it must not say (nullptr: nothing in particular).
    const char* never = nullptr;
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
         {QString::fromLatin1(GetParam().holder),
          QString::fromLatin1(GetParam().advice).arg(QDir::toNativeSeparators(folder + kSetFolderLockFile))})
        EXPECT_TRUE(why.contains(part)) << why.toStdString() << " lacks " << part.toStdString();
    if (GetParam().never) {
        EXPECT_FALSE(why.contains(QLatin1String(GetParam().never))) << why.toStdString();
    }
    // The folder's path is broken nowhere: it stands whole on a line of its own.
    EXPECT_TRUE(why.startsWith(QStringLiteral("The folder\n") + QDir::toNativeSeparators(dir.path()) + '\n'))
        << why.toStdString();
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
                     "is in use by another copy of the program (on computer other-pc.example, process 4242 "
                     "(programmer), since 2026-01-02 03:04:05)",
                     "If that copy is no longer running (make sure on computer other-pc.example that process 4242 "
                     "has ended), remove the file\n%1\nand try again."},
        // Just made and not yet written: the copy making it runs.
        UnjudgedLock{"BeingWritten", [](const QString& f) { return PutAged(f + kSetFolderLockFile, {}, 0); },
                     "is in use by another copy",
                     "(make sure that no copy of the program on any computer uses this folder), remove the "
                     "file\n%1\nand try again."},
        // A lock whose time lies ahead is not old, whatever it holds, and
        // its time tells nothing of since when.
        UnjudgedLock{"UnreadableAndDatedAhead",
                     [](const QString& f) { return PutAged(f + kSetFolderLockFile, "\x01\x02garbage", -3600); },
                     "is in use by another copy", "remove the file\n%1\nand try again.", "since"},
        UnjudgedLock{"ADirectoryHoldingFiles",
                     [](const QString& f) {
                         return QDir(f).mkdir(kSetFolderLockFile) && PutAt(f + kSetFolderLockFile + "/note", "kept");
                     },
                     "The folder",
                     "cannot be used: the directory\n%1\nlies where the program keeps its lock of the folder.  "
                     "Nothing has been changed.  Move or remove that directory, then try again."}),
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
        ReachOrStop(folder);
        const SetFolderLock lock(folder);
        ::_exit(lock.held() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kFolderOutOfReach)
        GTEST_SKIP() << kOutOfReachWhy;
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
        ReachOrStop(folder);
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
    if (WEXITSTATUS(status) == kFolderOutOfReach)
        GTEST_SKIP() << kOutOfReachWhy;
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

TEST_F(FolderLock, AReaderWithoutALockIsDisturbedByTheChangesOfItsOwnReadingOnly)
{
    // Readers one after another, in this folder and in another one: each
    // sees every change made while it reads, and none made before it began.
    QTemporaryDir otherDir;
    const QString other = otherDir.path() + QLatin1Char('/');
    for (int reading = 0; reading < 4; ++reading) {
        SCOPED_TRACE(reading);
        const QString at = reading == 2 ? other : folder;
        const QString file = at + QStringLiteral("qmb_rly.usr");
        {
            const SetFolderLock changed(at, SetFolderLock::Use::Look);
            ASSERT_TRUE(changed.watching());
            EXPECT_TRUE(changed.undisturbed());
            PutFile(file, QByteArray::number(reading));
            EXPECT_FALSE(changed.undisturbed()) << "a change while it read went unseen";
        }
        {
            const SetFolderLock quiet(at, SetFolderLock::Use::Look);
            ASSERT_TRUE(quiet.watching());
            EXPECT_TRUE(quiet.undisturbed()) << "a change made before it began disturbs it";
        }
        PutFile(file, "between the readings");
        {
            const SetFolderLock quiet(at, SetFolderLock::Use::Look);
            ASSERT_TRUE(quiet.watching());
            EXPECT_TRUE(quiet.undisturbed()) << "a change made before it began disturbs it";
            QFile::remove(file);
            EXPECT_FALSE(quiet.undisturbed()) << "a removal while it read went unseen";
        }
    }
    // The folder read last is moved away and another one made at its name:
    // a reader of the new one sees the new one's changes, and not the old one's.
    {
        const SetFolderLock last(folder, SetFolderLock::Use::Look);
        ASSERT_TRUE(last.watching());
    }
    const QString moved = other + QStringLiteral("moved/");
    ASSERT_TRUE(QDir().rename(folder, moved));
    ASSERT_TRUE(QDir().mkdir(folder));
    {
        const SetFolderLock fresh(folder, SetFolderLock::Use::Look);
        ASSERT_TRUE(fresh.watching());
        PutFile(moved + QStringLiteral("qmb_rly.usr"), "in the folder moved away");
        EXPECT_TRUE(fresh.undisturbed()) << "a change in the folder moved away disturbs it";
        PutFile(folder + QStringLiteral("qmb_rly.usr"), "in the new folder");
        EXPECT_FALSE(fresh.undisturbed()) << "a change while it read went unseen";
    }
    EXPECT_TRUE(guard.messages.asked.empty());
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

/// Counts the removal guards made in a folder from its construction on:
/// each is one attempt to remove the folder's lock.
class RemovalAttempts {
public:
    explicit RemovalAttempts(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Removals are watched too: the system folds an event into the
        // same one just before it, so creations alone would count as one.
        if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_DELETE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RemovalAttempts()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    int count()
    {
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                return made_;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if ((e->mask & IN_CREATE) && e->len > 0 &&
                    QString::fromUtf8(e->name) == kSetFolderLockFile + QStringLiteral(".rmlock"))
                    ++made_;
                at += ssize_t(sizeof(inotify_event)) + e->len;
            }
        }
    }

private:
    int fd_ = -1;
    int made_ = 0;
};

/// A process number that ran a moment ago and runs no more.
qint64 GoneProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

/// What a live copy's lock may say of it, seen from this process: its own
/// text, or a text that no longer leads to it (started through a link of
/// another name, which another user can only see by that name; or in
/// another process namespace, whose numbers name other processes here).
struct LiveHolderText {
    const char* name;
    /// The text put in place of the lock's (empty: left as it is).
    QByteArray (*text)();
};

class LiveHolder : public FolderLock, public ::testing::WithParamInterface<LiveHolderText> {};

TEST_P(LiveHolder, IsNeitherTakenOverNorTriedAndIsNamedAsRunning)
{
    ForeignFolderLock other(folder);
    ASSERT_TRUE(other.holding());
    const QString path = folder + kSetFolderLockFile;
    const QByteArray text = GetParam().text();
    if (!text.isEmpty()) {
        // Rewritten in place: the file the other copy holds stays the same.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }
    RemovalAttempts attempts(folder);
    ASSERT_TRUE(attempts.watching());
    constexpr int kWaitMs = 500;
    SetSetFolderLockWait(kWaitMs);
    const SetFolderLock lock(folder);
    EXPECT_FALSE(lock.held());
    const int tried = attempts.count();
    EXPECT_EQ(tried, 0) << "removals tried while a live copy held the lock: " << tried << " in " << kWaitMs << " ms";
    EXPECT_TRUE(QFileInfo::exists(path));
    const QString why = lock.refusal();
    EXPECT_TRUE(why.contains(QLatin1String("is in use by another copy"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String("That copy is running: finish its work with the folder there")))
        << why.toStdString();
    EXPECT_FALSE(why.contains(QLatin1String("remove"))) << "no removal advised for a live copy: " << why.toStdString();
    other.release();
    EXPECT_FALSE(QFileInfo::exists(path)) << "its lock ends with it";
}

INSTANTIATE_TEST_SUITE_P(
    Each, LiveHolder,
    ::testing::Values(LiveHolderText{"ItsOwnText", [] { return QByteArray(); }},
                      LiveHolderText{"StartedThroughALinkOfAnotherName",
                                     [] {
                                         return LockText(QCoreApplication::applicationPid(),
                                                         QStringLiteral("/opt/elsewhere/qmb-another-name"),
                                                         QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                                                         QSysInfo::bootUniqueId());
                                     }},
                      LiveHolderText{"InAnotherProcessNamespace",
                                     [] {
                                         return LockText(GoneProcess(), OwnProgramName(), QSysInfo::machineHostName(),
                                                         QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId());
                                     }}),
    [](const ::testing::TestParamInfo<LiveHolderText>& info) { return std::string(info.param.name); });

TEST_F(FolderLock, AWaitTheUserStopsEndsQuietlyAndChangesNothing)
{
    ForeignFolderLock other(folder);
    ASSERT_TRUE(other.holding());
    const FolderFiles before = LockSnapshot(folder);
    SetSetFolderLockWait(60000);
    guard.mainWindow.onWaitMoment = [&] { return guard.mainWindow.waitMoments < 3; };
    const SetFolderLock lock(folder);
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.cancelled());
    EXPECT_EQ(guard.mainWindow.waitMoments, 3) << "the wait ends at the moment it is stopped";
    EXPECT_EQ(guard.mainWindow.waitsEnded, 1);
    EXPECT_FALSE(lock.heldOrTell());
    EXPECT_TRUE(guard.messages.asked.empty()) << "the user stopped it: nothing to tell";
    EXPECT_EQ(LockSnapshot(folder), before);
}

/// Runs checks in a child that sees the folder read-only; each returns a
/// fault's bit, and the verdict is their sum.
int ChildFaults(std::initializer_list<bool> faults)
{
    int bits = 0;
    int bit = 1;
    for (bool fault : faults) {
        if (fault)
            bits |= bit;
        bit <<= 1;
    }
    return bits;
}

TEST_F(FolderLock, AReaderGoesPastALeftOverLockItCannotRemoveAndAWriterIsToldItMayNotWrite)
{
    ForeignFolderLock dead(folder, QString(), true);
    ASSERT_TRUE(dead.holding());
    const FolderFiles before = LockSnapshot(folder);
    const int verdict = RunWithFolderReadOnly(folder, [&](const std::function<void()>&) {
        bool readerHeld = false;
        bool readerUndisturbed = false;
        {
            const SetFolderLock reader(folder, SetFolderLock::Use::Read);
            readerHeld = reader.held();
            readerUndisturbed = reader.undisturbed();
        }
        const bool waited = !guard.mainWindow.waits.empty();
        const SetFolderLock writer(folder);
        const QString why = writer.refusal();
        return ChildFaults({!readerHeld, !readerUndisturbed, waited, writer.held(),
                            !why.contains(QLatin1String("cannot be written by this user")),
                            why.contains(QLatin1String("in use")), writer.heldOrTell(),
                            guard.messages.asked.size() != 1});
    });
    if (verdict == kNoReadOnlyFolder)
        GTEST_SKIP() << "this machine makes no read-only folder for a process (no mount namespace, and root's powers over files cannot be given up)";
    EXPECT_EQ(verdict, 0) << "faults (bits): the reader was refused 1, found itself disturbed 2, waited 4; the "
                             "writer held the lock 8, was not told it may not write 16, was told of a copy 32, "
                             "heldOrTell 64, messages 128";
    EXPECT_EQ(LockSnapshot(folder), before);
}

/// What the folder's owner does while a reader without a lock of its own
/// reads the folder, and whether the reader must read again.
struct Meanwhile {
    const char* name;
    /// keep: a copy that goes on holding the folder till the test ends.
    void (*act)(const QString& folder, std::unique_ptr<ForeignFolderLock>& keep);
    bool disturbs;
};

class ReaderWithoutALock : public FolderLock, public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(ReaderWithoutALock, ReadsAgainWhereACopyTookTheFolderMeanwhile)
{
    PutFile(folder + kHeaderFile, "the header");
    ForeignFolderLock dead(folder, QString(), true);
    ASSERT_TRUE(dead.holding());
    std::unique_ptr<ForeignFolderLock> keeper;
    const int verdict = RunWithFolderReadOnly(
        folder,
        [&](const std::function<void()>& meanwhile) {
            const SetFolderLock reader(folder, SetFolderLock::Use::Read);
            if (!reader.held())
                return 1;
            meanwhile();
            return reader.undisturbed() == !GetParam().disturbs ? 0 : 2;
        },
        [&] { GetParam().act(folder, keeper); });
    if (verdict == kNoReadOnlyFolder)
        GTEST_SKIP() << "this machine makes no read-only folder for a process (no mount namespace, and root's powers over files cannot be given up)";
    EXPECT_EQ(verdict, 0) << (verdict == 1 ? "the reader was refused" : "the reader misjudged what happened");
}

INSTANTIATE_TEST_SUITE_P(
    Each, ReaderWithoutALock,
    ::testing::Values(Meanwhile{"Nothing", [](const QString&, std::unique_ptr<ForeignFolderLock>&) {}, false},
                      // The owner's copy takes the left-over lock over and saves.
                      Meanwhile{"ACopySavedAndLetGo",
                                [](const QString& f, std::unique_ptr<ForeignFolderLock>&) {
                                    const SetFolderLock lock(f);
                                    PutFile(f + kHeaderFile, "a new header");
                                },
                                true},
                      Meanwhile{"ACopyHoldsTheFolderStill",
                                [](const QString& f, std::unique_ptr<ForeignFolderLock>& keep) {
                                    keep = std::make_unique<ForeignFolderLock>(f);
                                },
                                true},
                      Meanwhile{"AFileRewrittenInPlace",
                                [](const QString& f, std::unique_ptr<ForeignFolderLock>&) {
                                    QFile h(f + kHeaderFile);
                                    if (h.open(QIODevice::ReadWrite))
                                        h.write("X");
                                },
                                true}),
    [](const ::testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

TEST_F(FolderLock, ALeftOverLockThisUserMayNotRemoveIsReadPastAndRefusedToAWriterAtOnce)
{
    // A shared folder where only a file's owner may remove it: the lock a
    // copy of another user left there.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    {
        ForeignFolderLock dead(folder, QString(), true);
        ASSERT_TRUE(dead.holding());
    }
    const QByteArray lockBefore = FileBytes(folder + kSetFolderLockFile);
    const QString path = QDir::toNativeSeparators(folder + kSetFolderLockFile);
    SetSetFolderLockWait(60000);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ReachOrStop(folder);
        bool readerHeld = false;
        {
            const SetFolderLock reader(folder, SetFolderLock::Use::Read);
            readerHeld = reader.held();
        }
        const SetFolderLock writer(folder);
        const QString why = writer.refusal();
        ::_exit(ChildFaults({!readerHeld, writer.held(), !why.contains(QLatin1String("that no longer runs")),
                             !why.contains(QLatin1Char('\n') + path + QLatin1Char('\n')),
                             !guard.mainWindow.waits.empty()}));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kFolderOutOfReach)
        GTEST_SKIP() << kOutOfReachWhy;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "faults (bits): the reader was refused 1, the writer held the lock 2, was "
                                         "not told it was left over 4, or where it lies 8, waited 16 (100: no user)";
    EXPECT_EQ(FileBytes(folder + kSetFolderLockFile), lockBefore) << "the lock is left to its owner";
}

/// Another user's lock that this user may not open (theirs alone, mode
/// 0600), met by a reader in a folder it may only read: left over, it is
/// read past at once, as a lock that can be read is; locked, its holder runs.
struct PrivateLock {
    const char* name;
    bool locked;
};

class PrivateLockInAReadOnlyFolder : public FolderLock, public ::testing::WithParamInterface<PrivateLock> {};

TEST_P(PrivateLockInAReadOnlyFolder, IsReadPastWhenLeftOverAndHeldWhileLocked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    const QString path = folder + kSetFolderLockFile;
    // The lock of a copy of root's, written a minute ago.
    ASSERT_TRUE(PutAged(path,
                        LockText(4242, OwnProgramName(), QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                                 QSysInfo::bootUniqueId()),
                        60));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    int held = -1;
    if (GetParam().locked) {
        held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    const QByteArray lockBefore = FileBytes(path);
    const int verdict = RunWithFolderReadOnly(folder, [&](const std::function<void()>&) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 70;
        if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | X_OK, AT_EACCESS) != 0)
            return 71;
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            return 72;
        const SetFolderLock reader(folder, SetFolderLock::Use::Read);
        const bool waited = !guard.mainWindow.waits.empty();
        const QString why = reader.refusal();
        if (!GetParam().locked)
            return ChildFaults({!reader.held(), !reader.undisturbed(), waited});
        return ChildFaults({reader.held(), !why.contains(QLatin1String("That copy is running")),
                            why.contains(QLatin1String("remove the file"))});
    });
    if (held >= 0)
        ::close(held);
    if (verdict == kNoReadOnlyFolder)
        GTEST_SKIP() << "this machine makes no read-only folder for a process (no mount namespace)";
    if (verdict == 70 || verdict == 71 || verdict == 72)
        GTEST_SKIP() << "no other user here who cannot read root's files in this folder (" << verdict << ")";
    EXPECT_EQ(verdict, 0) << (GetParam().locked ? "faults (bits): the reader read past a held lock 1, was not "
                                                  "told its holder runs 2, was told to remove it 4"
                                                : "faults (bits): the reader was refused 1, found itself "
                                                  "disturbed 2, waited 4");
    EXPECT_EQ(FileBytes(path), lockBefore) << "the lock is left to its owner";
}

INSTANTIATE_TEST_SUITE_P(Each, PrivateLockInAReadOnlyFolder,
                         ::testing::Values(PrivateLock{"LeftOver", false}, PrivateLock{"Locked", true}),
                         [](const ::testing::TestParamInfo<PrivateLock>& info) { return std::string(info.param.name); });

TEST_F(FolderLock, AWriterNeverRemovesALockItMayNotOpen)
{
    // Its own lock cannot be tried: a copy on another computer may hold it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString path = folder + kSetFolderLockFile;
    ASSERT_TRUE(PutAged(path, LockText(4242, OwnProgramName(), QStringLiteral("other-pc.example"), "0123", "4567"), 60));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray lockBefore = FileBytes(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ReachOrStop(folder);
        const SetFolderLock writer(folder);
        const QString why = writer.refusal();
        ::_exit(ChildFaults({writer.held(),
                             !why.contains(QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n'))}));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kFolderOutOfReach)
        GTEST_SKIP() << kOutOfReachWhy;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "faults (bits): the writer took the folder 1, was not told which file to remove 2 (100: no user)";
    EXPECT_EQ(FileBytes(path), lockBefore);
}

TEST_F(FolderLock, TheLockFileCarriesNoRecordLock)
{
    // Only the flock is ever judged: a record lock beside it would hold
    // nothing another copy looks at.
    const SetFolderLock lock(folder);
    ASSERT_TRUE(lock.held());
    const int fd = ::open(QFile::encodeName(folder + kSetFolderLockFile).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // A lock of the open file, which meets a record lock of this process too.
    ASSERT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
    EXPECT_EQ(probe.l_type, F_UNLCK);
    ::close(fd);
}

} // namespace
