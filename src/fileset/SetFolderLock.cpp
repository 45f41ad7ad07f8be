#include "fileset/SetFolderLock.h"

#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <cstdlib>
#include <map>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qmb {

namespace {

struct HeldLock {
    std::unique_ptr<QLockFile> file;
    int count = 0;
    qint64 pid = 0; ///< the process that took it
};

QMutex& heldMutex()
{
    static QMutex m;
    return m;
}

/// The locks this process holds, by the lock file's path.
std::map<QString, HeldLock>& heldLocks()
{
    static std::map<QString, HeldLock> held;
    return held;
}

int& waitMs()
{
    static int ms = -1;
    return ms;
}

/// What stands at the lock's name, and whether its holder surely runs.
enum class Verdict {
    Free,     ///< nothing there
    Held,     ///< a copy holds it, or nothing shows that none does
    LeftOver, ///< no copy holds it: it may be removed
};

struct Judgement {
    Verdict verdict = Verdict::Free;
    qint64 pid = 0;
    QString program;
    QString host;
    QDateTime since; ///< when the lock was written (invalid: unknown)
};

/// A lock's text as the lock file writes it: its process number, program
/// name, computer name, and since Qt 6 the machine's and the boot's ids, a
/// line each. False for text no lock file writes (empty, cut short, garbage).
bool parseLockText(const QByteArray& bytes, Judgement& j, QByteArray& machineId, QByteArray& bootId)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError() || !text.endsWith(QLatin1Char('\n')))
        return false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 4) // three lines and the empty rest after the last newline
        return false;
    for (const QChar c : lines[0])
        if (!c.isDigit())
            return false;
    bool ok = false;
    j.pid = lines[0].toLongLong(&ok);
    if (!ok || j.pid <= 0)
        return false;
    j.program = lines[1];
    j.host = lines[2];
    if (lines.size() > 4)
        machineId = lines[3].toLatin1();
    if (lines.size() > 5)
        bootId = lines[4].toLatin1();
    return true;
}

#ifdef Q_OS_UNIX
/// Whether the process with that number is the lock's holder: it exists,
/// and the program running under the number (where it can be seen) is the
/// one that wrote the lock.
bool holderRuns(qint64 pid, const QString& program)
{
    if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH)
        return false;
    const QString wrote = QFileInfo(program).fileName();
    QString running = QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()).fileName();
    // A program file replaced while it runs is still that program.
    running.remove(QStringLiteral(" (deleted)"));
    if (!running.isEmpty())
        return wrote.isEmpty() || running == wrote;
    // Another user's process: its program file cannot be looked at, but its
    // short name (cut to 15 bytes) can.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly)) {
        const QByteArray name = comm.readAll().trimmed();
        if (!name.isEmpty())
            return wrote.isEmpty() || name == wrote.toUtf8().left(15);
    }
    return true; // nothing shows that it is another program
}
#endif

/// How long a copy may take between making its lock file and writing the
/// lock's text into it: a lock file unreadable for longer is left by a copy
/// stopped in between (killed, or a power cut).
constexpr qint64 kUnreadableLockAgeMs = 3000;

Judgement judge(const QString& path)
{
    Judgement j;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        j.verdict = errno == ENOENT ? Verdict::Free : Verdict::Held;
        return j;
    }
    j.since = QDateTime::fromSecsSinceEpoch(st.st_mtime);
    if (S_ISLNK(st.st_mode)) {
        // No copy makes a link: one that leads nowhere holds nothing.
        if (::stat(native.constData(), &st) != 0) {
            j.verdict = errno == ENOENT ? Verdict::LeftOver : Verdict::Held;
            return j;
        }
    }
    if (S_ISDIR(st.st_mode)) {
        // No copy makes a directory either; an empty one is removed, one
        // holding anything is left to the user.
        j.verdict = QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        ? Verdict::LeftOver
                        : Verdict::Held;
        return j;
    }
    if (!S_ISREG(st.st_mode)) {
        j.verdict = Verdict::Held; // not ours to judge or to remove
        return j;
    }
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        j.verdict = file.exists() ? Verdict::Held : Verdict::Free;
        return j;
    }
    const QByteArray bytes = file.read(4096);
    if (!j.since.isValid())
        j.since = QFileInfo(file).lastModified();
    file.close();
    QByteArray machineId;
    QByteArray bootId;
    if (!parseLockText(bytes, j, machineId, bootId)) {
        const qint64 age = j.since.isValid() ? j.since.msecsTo(QDateTime::currentDateTime()) : 0;
        j.verdict = std::abs(age) > kUnreadableLockAgeMs ? Verdict::LeftOver : Verdict::Held;
        j.pid = 0;
        j.program.clear();
        j.host.clear();
        return j;
    }
    j.verdict = Verdict::Held;
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    const bool thisMachine = !machineId.isEmpty() && !ourMachine.isEmpty()
                                 ? machineId == ourMachine
                                 : j.host.isEmpty() || j.host == QSysInfo::machineHostName();
    if (!thisMachine)
        return j; // whether it runs there cannot be seen from here
    const QByteArray ourBoot = QSysInfo::bootUniqueId();
    if (!bootId.isEmpty() && !ourBoot.isEmpty() && bootId != ourBoot) {
        // Written before this machine last started: whatever runs under its
        // process number now is not its holder.
        j.verdict = Verdict::LeftOver;
        return j;
    }
#ifdef Q_OS_UNIX
    if (!holderRuns(j.pid, j.program))
        j.verdict = Verdict::LeftOver;
#endif
    return j;
}

/// Removes the entry at the lock's name, and only it: a file no copy holds
/// open as its lock, a link (not what it leads to) or an empty directory.
bool removeEntry(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return ::rmdir(native.constData()) == 0;
    if (S_ISREG(st.st_mode)) {
        // A copy that holds its lock keeps it locked while it runs: that
        // lock is never removed, whatever its text says.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        const bool removed = free && ::unlink(native.constData()) == 0;
        ::close(fd);
        return removed;
    }
    return ::unlink(native.constData()) == 0;
#else
    return QFile::remove(path) || QDir().rmdir(path);
#endif
}

/// Removes a left-over lock. Two copies that find one at once must not
/// remove each other's new lock: the removal is guarded by a lock of its
/// own, and the entry is judged again under it.
bool removeLeftOver(const QString& path)
{
    const QString guardPath = path + QStringLiteral(".rmlock");
    QLockFile guard(guardPath);
    guard.setStaleLockTime(0);
    if (!guard.tryLock(0)) {
        if (judge(guardPath).verdict != Verdict::LeftOver || !removeEntry(guardPath) || !guard.tryLock(0))
            return false;
    }
    const bool removed = judge(path).verdict == Verdict::LeftOver && removeEntry(path);
    guard.unlock();
    return removed;
}

/// A removal's guard that a copy left behind, once this copy holds the lock.
void removeLeftOverGuard(const QString& path)
{
    const QString guardPath = path + QStringLiteral(".rmlock");
    if (judge(guardPath).verdict == Verdict::LeftOver)
        removeEntry(guardPath);
}

/// Shows in the main window that the program waits for the lock: the
/// status line says so and the pointer waits, from the first time the lock
/// is found held to the end of the wait.
class WaitShown {
public:
    void begin()
    {
        if (shown_ || !Ctx().mainWindow)
            return;
        shown_ = true;
        Ctx().mainWindow->BeginWait(kSetFolderWaitText);
    }
    ~WaitShown()
    {
        if (shown_ && Ctx().mainWindow)
            Ctx().mainWindow->EndWait();
    }

private:
    bool shown_ = false;
};

} // namespace

SetFolderLock::SetFolderLock(const QString& folder)
{
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    lockPath_ = dir + QLatin1Char('/') + kSetFolderLockFile;
    QMutexLocker guard(&heldMutex());
    auto& held = heldLocks();
    if (auto it = held.find(lockPath_); it != held.end()) {
        if (it->second.pid == QCoreApplication::applicationPid()) {
            ++it->second.count;
            held_ = true;
            return;
        }
        // A process forked from the holder holds nothing: the lock file is
        // its parent's to remove.
        (void)it->second.file.release();
        held.erase(it);
    }
    auto file = std::make_unique<QLockFile>(lockPath_);
    // A live holder is never broken, however long its save or receive runs.
    file->setStaleLockTime(0);
    QDeadlineTimer deadline(waitMs() >= 0 ? waitMs() : kSetFolderLockWaitMs);
    WaitShown waiting;
    Judgement last;
    for (;;) {
        // The lock file's own test of a holder takes a process it may not
        // look at (another user's) for a gone one: it is asked only when
        // nothing holds the lock.
        last = judge(lockPath_);
        if (last.verdict == Verdict::LeftOver)
            removeLeftOver(lockPath_);
        if (last.verdict != Verdict::Held) {
            if (file->tryLock(0)) {
                removeLeftOverGuard(lockPath_);
                held.emplace(lockPath_, HeldLock{std::move(file), 1, QCoreApplication::applicationPid()});
                held_ = true;
                return;
            }
            if (file->error() != QLockFile::LockFailedError) {
                // No lock can be made here (the folder is read-only or
                // missing): neither can another copy write a set here.
                held_ = true;
                lockPath_.clear();
                return;
            }
            // Taken by another copy meanwhile, or a left-over entry that
            // could not be removed: judged afresh after a moment.
        }
        if (deadline.hasExpired())
            break;
        waiting.begin();
        QThread::msleep(20);
    }
    refusal_ = SetFolderBusyMessage(QDir::toNativeSeparators(dir), last.host, last.pid, last.program, last.since);
    lockPath_.clear();
}

SetFolderLock::~SetFolderLock()
{
    if (!held_ || lockPath_.isEmpty())
        return;
    QMutexLocker guard(&heldMutex());
    auto& held = heldLocks();
    auto it = held.find(lockPath_);
    if (it != held.end() && --it->second.count == 0) {
        it->second.file->unlock();
        held.erase(it);
    }
}

bool SetFolderLock::heldOrTell() const
{
    if (held_)
        return true;
    MsgBox(refusal_, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Folder in Use"));
    return false;
}

QString SetFolderBusyMessage(const QString& folder, const QString& host, qint64 pid, const QString& program,
                             const QDateTime& since)
{
    QStringList who;
    if (!host.isEmpty())
        who << QStringLiteral("on computer ") + host;
    if (pid > 0)
        who << QStringLiteral("process %1").arg(pid) +
                   (program.isEmpty() ? QString() : QStringLiteral(" (") + program + QLatin1Char(')'));
    if (since.isValid())
        who << QStringLiteral("since ") + since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString lockFile = folder + QDir::separator() + kSetFolderLockFile;
    return QStringLiteral("The folder ") + folder + QStringLiteral(" is in use by another copy of the program") +
           (who.isEmpty() ? QString() : QStringLiteral(" (") + who.join(QStringLiteral(", ")) + QLatin1Char(')')) +
           QStringLiteral(".  Nothing has been changed; try again when it has finished.  If that copy is no "
                          "longer running, remove the file ") +
           lockFile + QStringLiteral(" and try again.");
}

void SetSetFolderLockWait(int ms) { waitMs() = ms; }

} // namespace qmb
