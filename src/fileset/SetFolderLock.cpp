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
#include <QMutex>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

namespace qmb {

#ifdef Q_OS_UNIX
namespace {

/// Closes the watches' descriptors away from the reading that watched:
/// closing one waits until the kernel has let go of its watch, milliseconds
/// on a busy machine. One thread closes them for the whole process, started
/// when the first watch ends and then waiting for the next, so a watch that
/// ends starts no thread of its own.
class WatchCloser {
public:
    /// Hands the descriptor over to be closed; false where no closer can
    /// run in this process (the caller closes it then).
    static bool take(int fd)
    {
        static WatchCloser* const closer = start();
        if (!closer || closer->owner_ != ::getpid())
            return false; // a process forked off has no closer of its own
        {
            const std::lock_guard<std::mutex> hold(closer->mutex_);
            closer->waiting_.push_back(fd);
        }
        closer->wake_.notify_one();
        return true;
    }

private:
    /// The closer, running for as long as the process does (it is never
    /// destroyed: its thread may wait on it until the very end); null where
    /// no thread could be started.
    static WatchCloser* start()
    {
        auto* closer = new WatchCloser;
        try {
            std::thread([closer] { closer->run(); }).detach();
        } catch (const std::system_error&) {
            delete closer;
            return nullptr;
        }
        return closer;
    }

    [[noreturn]] void run()
    {
        std::vector<int> closing;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(mutex_);
                wake_.wait(hold, [this] { return !waiting_.empty(); });
                closing.swap(waiting_);
            }
            for (const int fd : closing)
                ::close(fd);
            closing.clear();
        }
    }

    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> waiting_;
};

} // namespace
#endif

#ifdef Q_OS_LINUX
namespace {

/// The watch descriptor kept for the next watch. A watch that ends leaves
/// its folder watched on it, and the next watch of the process (usually
/// the next reading) goes on from there: it reads past what the
/// descriptor holds, and watches its folder on it (a folder watched
/// already keeps its watch number; the watch of another folder is taken
/// off). So no reading makes a descriptor or closes one (closing waits
/// for the kernel, see WatchCloser), and one reading after another of the
/// same folder need no new watch either. Events of another watch are told
/// apart by its number.
class SpareWatchDescriptor {
public:
    struct Kept {
        int fd = -1;    ///< -1: none
        int watch = -1; ///< the watch left on it
        pid_t owner = 0;
    };
    /// The kept descriptor, taken out of the keeping (fd -1: none); pid:
    /// the process that asks.
    static Kept take(pid_t pid)
    {
        const std::lock_guard<std::mutex> hold(mutex());
        Kept& k = kept();
        // A process forked off shares its parent's descriptor: not its own.
        if (k.fd < 0 || k.owner != pid)
            return Kept{};
        const Kept out = k;
        k = Kept{};
        return out;
    }
    /// Keeps the descriptor for the next watch, its folder still watched;
    /// false where one is kept already (the caller lets it go then).
    static bool give(int fd, int watch, pid_t pid)
    {
        const std::lock_guard<std::mutex> hold(mutex());
        Kept& k = kept();
        if (k.fd >= 0 && k.owner == pid)
            return false;
        // One a process forked off found kept is its parent's: left alone.
        k = Kept{fd, watch, pid};
        return true;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static Kept& kept()
    {
        static Kept k;
        return k;
    }
};

} // namespace
#endif

struct SetFolderWatch {
#ifdef Q_OS_UNIX
    struct stat folder {};
    bool lockThere = false;
    struct stat lock {};
#endif
    int changes = -1; ///< an inotify descriptor watching the folder (-1: none)
    int watch = -1;   ///< the folder's watch on it
#ifdef Q_OS_UNIX
    pid_t owner = ::getpid(); ///< the process that made the watch
#endif
    ~SetFolderWatch()
    {
#ifdef Q_OS_UNIX
        if (changes < 0)
            return;
        if (owner == ::getpid()) {
#ifdef Q_OS_LINUX
            // Kept for the next watch (see SpareWatchDescriptor).
            if (SpareWatchDescriptor::give(changes, watch, owner))
                return;
            ::inotify_rm_watch(changes, watch);
#endif
            // The reading that watched does not wait for the kernel to let
            // go of the watch (see WatchCloser).
            if (WatchCloser::take(changes))
                return;
        }
        ::close(changes);
#endif
    }
};

namespace {

#ifdef Q_OS_UNIX
bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

/// The errors that say this user may not change the folder.
bool denied(int error) { return error == EACCES || error == EPERM || error == EROFS; }

/// Reads or writes size bytes in as many steps as the system takes (step:
/// one read or write from an offset); how many went.
template <typename Step>
qsizetype whole(qsizetype size, Step step)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}
#endif

/// A lock file as this program makes it: made new, locked by the system for
/// as long as it is held (flock), and removed while still locked, so that no
/// copy ever finds it unlocked at its name while its holder runs. Its text is
/// what every copy has always written: the process number, the program, the
/// computer, and the machine's and the boot's ids, a line each.
class OwnLockFile {
public:
    enum class Made {
        Yes,
        Exists, ///< something is at its name, or another copy removes it just now
        Denied, ///< this user may not make it
        Failed, ///< no lock can be made there (the folder is missing, the disk full)
    };
    explicit OwnLockFile(QString path)
        : path_(std::move(path))
    {
    }
    ~OwnLockFile() { release(); }
    OwnLockFile(const OwnLockFile&) = delete;
    OwnLockFile& operator=(const OwnLockFile&) = delete;

    Made make();
    /// Removes the lock file (if its name still leads to it) and lets it go.
    void release();
    /// Lets it go without removing it: a process forked from the holder
    /// holds nothing; the lock is its parent's.
    void abandon();

private:
    QString path_;
    int fd_ = -1;
};

OwnLockFile::Made OwnLockFile::make()
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path_);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno == EEXIST ? Made::Exists : denied(errno) ? Made::Denied : Made::Failed;
    // Only a remover that judged the file left over could hold it locked,
    // and then only for a moment: it removes it, and this copy tries again.
    bool locked = false;
    for (int i = 0; i < 50; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            locked = true;
            break;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break; // no such locks here: the text alone tells
        QThread::msleep(1);
    }
    if (!locked && errno == EWOULDBLOCK) {
        ::close(fd);
        return Made::Exists;
    }
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationFilePath().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
                            QSysInfo::bootUniqueId() + '\n';
    const qsizetype written = whole(text.size(), [&](qsizetype at) {
        return ::write(fd, text.constData() + at, size_t(text.size() - at));
    });
    if (written < text.size()) {
        ::unlink(native.constData());
        ::close(fd);
        return Made::Failed;
    }
    // The text is synced, not only written: on a network file system
    // another computer may otherwise read the file empty for as long as
    // this one keeps it cached, and judge it left over once it is older
    // than a copy takes to write it; and after a power cut a whole lock is
    // judged by its boot, an empty one by a clock that may then lie behind.
    (void)::fdatasync(fd);
    fd_ = fd;
    return Made::Yes;
#else
    return Made::Failed;
#endif
}

void OwnLockFile::release()
{
#ifdef Q_OS_UNIX
    if (fd_ < 0)
        return;
    const QByteArray native = QFile::encodeName(path_);
    struct stat mine {};
    struct stat there {};
    // Removed while still locked, and only if its name still leads to it:
    // a file another copy made there is that copy's.
    if (::fstat(fd_, &mine) == 0 && ::lstat(native.constData(), &there) == 0 && sameEntry(mine, there))
        ::unlink(native.constData());
    ::close(fd_);
    fd_ = -1;
#endif
}

void OwnLockFile::abandon()
{
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
#endif
}

struct HeldLock {
    std::unique_ptr<OwnLockFile> file; ///< null: a reader holding no lock
    int count = 0;
    qint64 pid = 0; ///< the process that took it
    std::shared_ptr<const SetFolderWatch> watch;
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

/// What is known of a lock's holder.
enum class Holder {
    Unknown,  ///< cannot be judged from here
    Live,     ///< seen running
    NotALock, ///< no copy made what stands there (a directory holding files, ...)
};

struct Judgement {
    Verdict verdict = Verdict::Free;
    Holder holder = Holder::Unknown;
    bool directory = false; ///< a directory stands at the name
    /// A file this user may not open: its own lock cannot be tried, so no
    /// copy removes it; only a reader that makes no lock of its own goes
    /// past it once it is judged left over.
    bool unopenable = false;
    qint64 pid = 0;
    QString program;
    QString host;
    QDateTime since; ///< when the lock was written (invalid: unknown)
#ifdef Q_OS_UNIX
    struct stat entry {}; ///< what was judged (valid unless Free)
#endif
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
/// Where a lock file's own lock cannot be seen: whether the process with
/// that number is the lock's holder. It exists, and the program running
/// under the number (where it can be seen) is the one that wrote the lock.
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

/// Whether a lock file is locked by the system: its holder keeps it so.
enum class FileLock { Locked, Unlocked, Unseen };

FileLock fileLock(int fd)
{
    // A shared lock tried and let go at once: two copies judging one lock
    // together do not mistake each other for its holder.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return FileLock::Unlocked;
    }
    return errno == EWOULDBLOCK ? FileLock::Locked : FileLock::Unseen;
}

/// Whether the system holds a lock on the file (by its inode, as the
/// system's list of locks shows it) where the file itself cannot be opened.
/// The list shows the locks of this machine only, and only those of
/// processes this one can see.
FileLock listedLock(const struct stat& st)
{
#ifdef Q_OS_LINUX
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return FileLock::Unseen;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF": the file is the
    // field "major:minor:inode". The device is not compared (a file system's
    // own device numbers may differ from the ones stat gives): a lock of
    // another file with the same number only keeps this one held.
    constexpr qint64 kListLimit = 16 << 20;
    QByteArray text;
    for (QByteArray part; !(part = list.read(1 << 16)).isEmpty();) {
        text += part;
        if (text.size() > kListLimit)
            return FileLock::Unseen;
    }
    if (list.error() != QFileDevice::NoError)
        return FileLock::Unseen;
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray& line : text.split('\n'))
        for (const QByteArray& field : line.simplified().split(' '))
            if (field.count(':') == 2 && field.endsWith(inode))
                return FileLock::Locked;
    return FileLock::Unlocked;
#else
    Q_UNUSED(st);
    return FileLock::Unseen;
#endif
}
#endif

/// How long a copy may take between making its lock file and writing the
/// lock's text into it: a lock file unreadable for longer is left by a copy
/// stopped in between (killed, or a power cut). One whose time lies ahead
/// is not old.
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
    j.entry = st;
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
        j.directory = true;
        j.holder = Holder::NotALock;
        j.verdict = QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        ? Verdict::LeftOver
                        : Verdict::Held;
        return j;
    }
    if (!S_ISREG(st.st_mode)) {
        j.holder = Holder::NotALock;
        j.verdict = Verdict::Held; // not ours to judge or to remove
        return j;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && denied(errno)) {
        // Another user's lock this user may not read: locked, its holder
        // runs; otherwise its text is as unknown as one never written.
        j.unopenable = true;
        if (listedLock(st) == FileLock::Locked) {
            j.verdict = Verdict::Held;
            j.holder = Holder::Live;
            return j;
        }
        const qint64 age = j.since.msecsTo(QDateTime::currentDateTime());
        j.verdict = age > kUnreadableLockAgeMs ? Verdict::LeftOver : Verdict::Held;
        return j;
    }
    if (fd < 0) {
        j.verdict = errno == ENOENT ? Verdict::Free : Verdict::Held;
        return j;
    }
    QByteArray bytes(4096, Qt::Uninitialized);
    bytes.truncate(whole(bytes.size(), [&](qsizetype at) {
        return ::read(fd, bytes.data() + at, size_t(bytes.size() - at));
    }));
    if (::fstat(fd, &st) == 0)
        j.since = QDateTime::fromSecsSinceEpoch(st.st_mtime);
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        j.verdict = file.exists() ? Verdict::Held : Verdict::Free;
        return j;
    }
    const QByteArray bytes = file.read(4096);
    j.since = QFileInfo(file).lastModified();
    file.close();
#endif
    QByteArray machineId;
    QByteArray bootId;
    if (!parseLockText(bytes, j, machineId, bootId)) {
        // Not yet written, or never: its file lock is not asked, as a copy
        // making it takes that lock only just after making it.
#ifdef Q_OS_UNIX
        ::close(fd);
#endif
        const qint64 age = j.since.isValid() ? j.since.msecsTo(QDateTime::currentDateTime()) : 0;
        j.verdict = age > kUnreadableLockAgeMs ? Verdict::LeftOver : Verdict::Held;
        j.pid = 0;
        j.program.clear();
        j.host.clear();
        return j;
    }
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    const bool thisMachine = !machineId.isEmpty() && !ourMachine.isEmpty()
                                 ? machineId == ourMachine
                                 : j.host.isEmpty() || j.host == QSysInfo::machineHostName();
#ifdef Q_OS_UNIX
    // Its text is whole, so its holder locked it first: locked, it is held
    // by a live copy, whatever its text names (a copy in another process
    // namespace, or started under another name); unlocked on this machine,
    // no copy holds it. Another computer's lock may be locked where it is
    // not seen from here.
    const FileLock locked = fileLock(fd);
    ::close(fd);
    if (locked == FileLock::Locked) {
        j.verdict = Verdict::Held;
        j.holder = Holder::Live;
        return j;
    }
    if (thisMachine && locked == FileLock::Unlocked) {
        j.verdict = Verdict::LeftOver;
        return j;
    }
#endif
    j.verdict = Verdict::Held;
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
    else
        j.holder = Holder::Live;
#endif
    return j;
}

enum class Removal { Removed, Busy, Denied };

/// Removes the entry judged at the lock's name, and only it: a file no copy
/// holds locked, a link (not what it leads to) or an empty directory.
Removal removeEntry(const QString& path, const Judgement& judged)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT ? Removal::Removed : Removal::Busy;
    if (judged.verdict == Verdict::Free || !sameEntry(st, judged.entry))
        return Removal::Busy; // something else came there meanwhile: judged afresh
    auto failed = [] { return denied(errno) ? Removal::Denied : Removal::Busy; };
    if (S_ISDIR(st.st_mode))
        return ::rmdir(native.constData()) == 0 ? Removal::Removed : failed();
    if (S_ISREG(st.st_mode)) {
        // A copy that holds its lock keeps it locked while it runs: that
        // lock is never removed, whatever its text says.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return failed();
        Removal result = Removal::Busy;
        struct stat opened {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && sameEntry(opened, st))
            result = ::unlink(native.constData()) == 0 ? Removal::Removed : failed();
        ::close(fd);
        return result;
    }
    return ::unlink(native.constData()) == 0 ? Removal::Removed : failed();
#else
    Q_UNUSED(judged);
    return QFile::remove(path) || QDir().rmdir(path) ? Removal::Removed : Removal::Busy;
#endif
}

/// Removes a left-over lock. Two copies that find one at once must not
/// remove each other's new lock: the removal is guarded by a lock of its
/// own, and the entry is judged again under it.
Removal removeLeftOver(const QString& path)
{
    const QString guardPath = path + QStringLiteral(".rmlock");
    OwnLockFile guard(guardPath);
    switch (guard.make()) {
    case OwnLockFile::Made::Yes:
        break;
    case OwnLockFile::Made::Denied:
        return Removal::Denied;
    case OwnLockFile::Made::Failed:
        return Removal::Busy;
    case OwnLockFile::Made::Exists: {
        const Judgement g = judge(guardPath);
        if (g.verdict != Verdict::LeftOver || removeEntry(guardPath, g) != Removal::Removed ||
            guard.make() != OwnLockFile::Made::Yes)
            return Removal::Busy;
        break;
    }
    }
    const Judgement again = judge(path);
    return again.verdict == Verdict::LeftOver ? removeEntry(path, again) : Removal::Busy;
}

/// A removal's guard that a copy left behind, once this copy holds the lock.
void removeLeftOverGuard(const QString& path)
{
    const QString guardPath = path + QStringLiteral(".rmlock");
    const Judgement g = judge(guardPath);
    if (g.verdict == Verdict::LeftOver)
        removeEntry(guardPath, g);
}

/// Whether this user may not change the folder (missing counts as not).
bool notWritable(const QString& dir)
{
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, QFile::encodeName(dir).constData(), W_OK, AT_EACCESS) != 0 && denied(errno);
#else
    return false;
#endif
}

/// How the folder lies now, for a reader that holds no lock.
std::shared_ptr<SetFolderWatch> watchFolder(const QString& dir, const QString& lockPath)
{
    auto w = std::make_shared<SetFolderWatch>();
#ifdef Q_OS_LINUX
    // Every change made to the folder on this machine, from now on.
    const SpareWatchDescriptor::Kept kept = SpareWatchDescriptor::take(w->owner);
    w->changes = kept.fd;
    if (w->changes >= 0) {
        // What it holds came before this watch. (A change made between
        // this reading and the watch below counts as one made while the
        // folder is read.)
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(w->changes, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);) {
        }
    } else {
        w->changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (w->changes >= 0 &&
        (w->watch = ::inotify_add_watch(w->changes, QFile::encodeName(dir).constData(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                            IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF)) < 0) {
        ::close(w->changes);
        w->changes = -1;
    }
    // The watch kept on another folder (or on what was at this one's name
    // before) is taken off; what it still tells has its own number.
    if (w->changes >= 0 && kept.watch >= 0 && kept.watch != w->watch)
        ::inotify_rm_watch(w->changes, kept.watch);
#endif
#ifdef Q_OS_UNIX
    ::stat(QFile::encodeName(dir).constData(), &w->folder);
    w->lockThere = ::lstat(QFile::encodeName(lockPath).constData(), &w->lock) == 0;
#endif
    return w;
}

/// Whether the folder still lies as it was watched, and no copy holds it.
bool stillAsWatched(const SetFolderWatch& w, const QString& dir, const QString& lockPath)
{
#ifdef Q_OS_LINUX
    if (w.changes >= 0) {
        // Any event of this watch, or events lost: a change. Events of an
        // earlier watch on the descriptor (see SpareWatchDescriptor) are
        // passed over.
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(w.changes, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                break;
            if (n <= 0)
                return false;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->wd == w.watch || e->wd < 0 || (e->mask & IN_Q_OVERFLOW))
                    return false;
                at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
            }
        }
    }
#endif
#ifdef Q_OS_UNIX
    struct stat folder {};
    if (::stat(QFile::encodeName(dir).constData(), &folder) != 0 || !sameEntry(folder, w.folder) ||
        !sameTime(folder.st_mtim, w.folder.st_mtim) || !sameTime(folder.st_ctim, w.folder.st_ctim))
        return false;
    struct stat lock {};
    const QByteArray lockNative = QFile::encodeName(lockPath);
    const bool lockThere = ::lstat(lockNative.constData(), &lock) == 0;
    const int lookError = lockThere ? 0 : errno;
    if (lockThere != w.lockThere ||
        (lockThere && (!sameEntry(lock, w.lock) || !sameTime(lock.st_mtim, w.lock.st_mtim))))
        return false;
    // No lock there, now as when the watch began: no copy holds the folder.
    // (One that takes it from now on finds the reading done.)
    if (lookError == ENOENT)
        return true;
#endif
    return judge(lockPath).verdict != Verdict::Held;
}

/// Shows in the main window that the program waits for the lock: the
/// status line says so and the pointer waits, from the first time the lock
/// is found held to the end of the wait, and the window stays painted and
/// lets the user stop the wait.
class WaitShown {
public:
    void begin()
    {
        if (shown_ || !Ctx().mainWindow)
            return;
        shown_ = true;
        Ctx().mainWindow->BeginWait(kSetFolderWaitText);
    }
    /// A moment of the wait; false when the user stopped it.
    bool pause(int ms)
    {
        if (Ctx().mainWindow)
            return Ctx().mainWindow->WaitAMoment(ms);
        QThread::msleep(ms);
        return true;
    }
    ~WaitShown()
    {
        if (shown_ && Ctx().mainWindow)
            Ctx().mainWindow->EndWait();
    }

private:
    bool shown_ = false;
};

QString lockFileShown(const QString& folder) { return folder + QDir::separator() + kSetFolderLockFile; }

/// "The folder", then the folder's path whole on a line of its own: a path
/// in the run of a sentence would be broken wherever the line ends.
QString theFolder(const QString& folder) { return QStringLiteral("The folder\n") + folder + QLatin1Char('\n'); }

/// Who holds the lock, as far as known: "on computer H, process N (P), since T".
QString holderNamed(const QString& host, qint64 pid, const QString& program, const QDateTime& since)
{
    QStringList who;
    if (!host.isEmpty())
        who << QStringLiteral("on computer ") + host;
    if (pid > 0)
        who << QStringLiteral("process %1").arg(pid) +
                   (program.isEmpty() ? QString() : QStringLiteral(" (") + program + QLatin1Char(')'));
    // A time that lies ahead (a clock set wrong, a file's time changed) says
    // nothing of since when.
    if (since.isValid() && since <= QDateTime::currentDateTime())
        who << QStringLiteral("since ") + since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return who.join(QStringLiteral(", "));
}

/// The refusal for what stands at the lock's name.
QString refusalFor(const QString& folder, const Judgement& j)
{
    if (j.holder == Holder::NotALock) {
        const QString what = j.directory ? QStringLiteral("directory") : QStringLiteral("entry");
        return theFolder(folder) + QStringLiteral("cannot be used: the ") + what +
               QStringLiteral("\n") + lockFileShown(folder) +
               QStringLiteral("\nlies where the program keeps its lock of the folder.  Nothing has been changed.  "
                              "Move or remove that ") +
               what + QStringLiteral(", then try again.");
    }
    return SetFolderBusyMessage(folder, j.host, j.pid, j.program, j.since, j.holder == Holder::Live);
}

/// The refusal of a left-over lock this user may not remove.
QString leftOverRefusal(const QString& folder, const Judgement& j)
{
    const QString who = holderNamed(j.host, j.pid, j.program, j.since);
    return theFolder(folder) + QStringLiteral("holds the lock of a copy of the program that no longer runs") +
           (who.isEmpty() ? QString() : QStringLiteral(" (") + who + QLatin1Char(')')) +
           QStringLiteral(", and this user may not remove it.  Nothing has been changed.  A user who may remove "
                          "the file\n") +
           lockFileShown(folder) + QStringLiteral("\ncan do so; then try again.");
}

} // namespace

SetFolderLock::SetFolderLock(const QString& folder, Use use)
{
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    lockPath_ = dir + QLatin1Char('/') + kSetFolderLockFile;
    const QString shown = QDir::toNativeSeparators(dir);
    refusalTitle_ = QStringLiteral("Folder in Use");
    QMutexLocker guard(&heldMutex());
    auto& held = heldLocks();
    if (auto it = held.find(lockPath_); it != held.end()) {
        if (it->second.pid == QCoreApplication::applicationPid()) {
            ++it->second.count;
            watch_ = it->second.watch;
            held_ = true;
            return;
        }
        // A process forked from the holder holds nothing: the lock file is
        // its parent's to remove.
        if (it->second.file)
            it->second.file->abandon();
        held.erase(it);
    }
    // Whether this user may not change the folder: asked at once by a
    // writer, and by a reader only where it matters (a reader that finds
    // no lock in a folder that holds nothing to recover reads it as it is).
    std::optional<bool> notWritableFolder;
    auto readOnly = [&] {
        if (!notWritableFolder)
            notWritableFolder = notWritable(dir);
        return *notWritableFolder;
    };
    if (use == Use::Write && readOnly()) {
        refusal_ = SetFolderNotWritableMessage(shown);
        refusalTitle_ = QStringLiteral("Folder Cannot Be Written");
        lockPath_.clear();
        return;
    }
    auto file = std::make_unique<OwnLockFile>(lockPath_);
    // A reader that can make no lock here goes ahead without one, and looks
    // after reading whether a copy took the folder meanwhile.
    auto readWithoutLock = [&] {
        auto w = watchFolder(dir, lockPath_);
        watch_ = w;
#ifdef Q_OS_UNIX
        const qint64 pid = w->owner; // this process, as its watch knows it
#else
        const qint64 pid = QCoreApplication::applicationPid();
#endif
        held.emplace(lockPath_, HeldLock{nullptr, 1, pid, w});
        held_ = true;
    };
    QDeadlineTimer deadline(waitMs() >= 0 ? waitMs() : kSetFolderLockWaitMs);
    WaitShown waiting;
    Judgement last;
    Removal removal = Removal::Busy;
    for (;;) {
        last = judge(lockPath_);
        // (A folder that is missing goes on as below: its own error says so,
        // and so does a removal's guard that a copy left: it is removed.)
        if (use == Use::Look && last.verdict == Verdict::Free && QFileInfo(dir).isDir() &&
            judge(lockPath_ + QStringLiteral(".rmlock")).verdict == Verdict::Free) {
            readWithoutLock();
            return;
        }
        removal = last.verdict == Verdict::LeftOver && !last.unopenable ? removeLeftOver(lockPath_) : Removal::Busy;
        if (removal == Removal::Denied && use == Use::Write) {
            // Left by a copy that runs no more, and this user may not
            // remove it: waiting changes nothing.
            refusal_ = leftOverRefusal(shown, last);
            lockPath_.clear();
            return;
        }
        if (last.verdict != Verdict::Held) {
            if (readOnly() || (removal == Removal::Denied && use != Use::Write)) {
                readWithoutLock();
                return;
            }
            switch (file->make()) {
            case OwnLockFile::Made::Yes:
                removeLeftOverGuard(lockPath_);
                held.emplace(lockPath_, HeldLock{std::move(file), 1, QCoreApplication::applicationPid(), nullptr});
                held_ = true;
                return;
            case OwnLockFile::Made::Denied:
                if (use != Use::Write) {
                    readWithoutLock();
                    return;
                }
                refusal_ = SetFolderNotWritableMessage(shown);
                refusalTitle_ = QStringLiteral("Folder Cannot Be Written");
                lockPath_.clear();
                return;
            case OwnLockFile::Made::Failed:
                // No lock can be made here (the folder is missing): its
                // own error says what is wrong with it.
                held_ = true;
                lockPath_.clear();
                return;
            case OwnLockFile::Made::Exists:
                // Taken by another copy meanwhile, or a left-over entry
                // that could not be removed: judged afresh after a moment.
                break;
            }
        }
        // Shown from the first time the lock is found held, however soon
        // the wait ends.
        waiting.begin();
        if (deadline.hasExpired())
            break;
        if (!waiting.pause(20)) {
            cancelled_ = true;
            lockPath_.clear();
            return;
        }
    }
    refusal_ = refusalFor(shown, last);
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
        if (it->second.file)
            it->second.file->release();
        held.erase(it);
    }
}

bool SetFolderLock::heldOrTell() const
{
    if (held_)
        return true;
    if (!cancelled_)
        MsgBox(refusal_, MsgButtons::OK, MsgIcon::Exclamation, refusalTitle_);
    return false;
}

bool SetFolderLock::undisturbed() const
{
    if (!held_ || !watch_ || lockPath_.isEmpty())
        return true;
    return stillAsWatched(*watch_, QFileInfo(lockPath_).path(), lockPath_);
}

QString SetFolderBusyMessage(const QString& folder, const QString& host, qint64 pid, const QString& program,
                             const QDateTime& since, bool live)
{
    const QString who = holderNamed(host, pid, program, since);
    QString text = theFolder(folder) + QStringLiteral("is in use by another copy of the program") +
                   (who.isEmpty() ? QString() : QStringLiteral(" (") + who + QLatin1Char(')')) +
                   QStringLiteral(".  Nothing has been changed");
    if (live)
        return text + QStringLiteral(".  That copy is running: finish its work with the folder there (or close "
                                     "it), then try again.");
    // Whether that copy still runs cannot be seen from here.
    QString check;
    if (!host.isEmpty() && pid > 0)
        check = QStringLiteral("make sure on computer ") + host + QStringLiteral(" that process %1 has ended").arg(pid);
    else if (!host.isEmpty())
        check = QStringLiteral("make sure on computer ") + host + QStringLiteral(" that no copy of the program runs");
    else
        check = QStringLiteral("make sure that no copy of the program on any computer uses this folder");
    return text + QStringLiteral("; try again when it has finished.  If that copy is no longer running (") + check +
           QStringLiteral("), remove the file\n") + lockFileShown(folder) + QStringLiteral("\nand try again.");
}

QString SetFolderChangingMessage(const QString& folder)
{
    return theFolder(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))) +
           QStringLiteral("is in use by another copy of the program, which changed it each time this copy read "
                          "it.  Nothing has been changed; try again when that copy has finished with the folder.");
}

QString SetFolderNotWritableMessage(const QString& folder)
{
    return theFolder(folder) + QStringLiteral("cannot be written by this user.  Nothing has been changed.  Choose a folder this "
                          "user may write, or ask the folder's owner for the right to write in it.");
}

QByteArray SetFolderSnapshot(const QString& folder)
{
    QByteArray snapshot;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (name == kSetFolderLockFile || name == kSetFolderLockFile + QStringLiteral(".rmlock"))
            continue;
        snapshot += name.toUtf8() + '\0' + QByteArray::number(e.size()) + ' ' +
                    QByteArray::number(e.lastModified().toMSecsSinceEpoch()) + ' ' +
                    QByteArray::number(e.metadataChangeTime().toMSecsSinceEpoch()) + '\n';
    }
    return snapshot;
}

void SetSetFolderLockWait(int ms) { waitMs() = ms; }

} // namespace qmb
