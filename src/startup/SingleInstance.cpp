#include "startup/SingleInstance.h"

#include "core/Paths.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qmb {

InstanceLock::InstanceLock(const QString& path) : path_(path) {}

QString InstanceLock::path() const
{
    return path_.isEmpty() ? DataFile(QStringLiteral("QMBTool.lock")) : path_;
}

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire()
{
    if (fd_ >= 0)
        return true;
    if (path_.isEmpty())
        path_ = path();
    // The lock is the open file's: a second opening, even in this process,
    // is refused while the first holds it.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    // Any other failure is a file system that keeps no locks: the program
    // starts without the guard rather than claim another copy runs.
    fd_ = fd;
    return true;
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
