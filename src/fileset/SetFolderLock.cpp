#include "fileset/SetFolderLock.h"

#include "core/Messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QLockFile>
#include <QMutex>
#include <QThread>
#include <map>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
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

/// The lock file there is left by a copy that runs no more: one of this
/// machine whose process is gone, or whose process number now runs another
/// program. A holder this copy may not look at (a process of another user)
/// is alive; so is one of another machine, and a lock whose holder cannot
/// be read yet (being written).
bool leftByAGoneCopy(const QLockFile& lock)
{
#ifdef Q_OS_UNIX
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(pid), 0) == -1)
        return errno == ESRCH;
    QString running = QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()).fileName();
    // A program file replaced while it runs is still that program.
    running.remove(QStringLiteral(" (deleted)"));
    return !running.isEmpty() && !program.isEmpty() && running != QFileInfo(program).fileName();
#else
    Q_UNUSED(lock);
    return true; // the lock file's own rules judge it
#endif
}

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
    for (;;) {
        // The lock file's own test of a holder takes a process it may not
        // look at (another user's) for a gone one: it is asked only when no
        // holder is there or the holder is gone.
        if (!QFileInfo::exists(lockPath_) || leftByAGoneCopy(*file)) {
            if (file->tryLock(0)) {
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
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    qint64 pid = 0;
    QString host;
    QString program;
    if (!file->getLockInfo(&pid, &host, &program))
        pid = 0;
    refusal_ = SetFolderBusyMessage(QDir::toNativeSeparators(dir), host, pid, program);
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

QString SetFolderBusyMessage(const QString& folder, const QString& host, qint64 pid, const QString& program)
{
    QStringList who;
    if (!host.isEmpty())
        who << QStringLiteral("on computer ") + host;
    if (pid > 0)
        who << QStringLiteral("process %1").arg(pid) +
                   (program.isEmpty() ? QString() : QStringLiteral(" (") + program + QLatin1Char(')'));
    return QStringLiteral("The folder ") + folder +
           QStringLiteral(" is being saved by another copy of the program") +
           (who.isEmpty() ? QString() : QStringLiteral(" (") + who.join(QStringLiteral(", ")) + QLatin1Char(')')) +
           QStringLiteral(".  Nothing has been changed; try again when it has finished.");
}

void SetSetFolderLockWait(int ms) { waitMs() = ms; }

} // namespace qmb
