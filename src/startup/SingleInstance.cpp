#include "startup/SingleInstance.h"

#include "core/Paths.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb {

InstanceLock::InstanceLock(const QString& path) : path_(path) {}

QString InstanceLock::path() const
{
    return path_.isEmpty() ? DataFile(QStringLiteral("QMBTool.lock")) : path_;
}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Outcome InstanceLock::acquire()
{
    if (fd_ >= 0)
        return Taken;
    if (path_.isEmpty())
        path_ = path();
    // The lock is the open file's: a second opening, even in this process,
    // is refused while the first holds it. A file that cannot be written
    // (a read-only data folder) still takes the lock when it is there.
    const QByteArray name = QFile::encodeName(path_);
    // A copy ending cleanly removes the file while it holds the lock: a lock
    // taken on a file that no longer has the name is let go and taken again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Unguarded;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            // Any other failure is a file system that keeps no locks.
            return held ? HeldByAnother : Unguarded;
        }
        struct stat opened{}, named{};
        if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            fd_ = fd;
            return Taken;
        }
        ::close(fd);
    }
    return Unguarded;
}

void InstanceLock::releaseAndRemove()
{
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(path_).constData());
    release();
}

void InstanceLock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace qmb
