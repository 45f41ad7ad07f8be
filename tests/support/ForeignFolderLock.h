#pragma once
// Another copy of the program holding a set folder's lock: a child process
// that takes the lock as the program does and keeps it until it is let go,
// or dies holding it as a killed copy would.
#include "fileset/SetFolderLock.h"

#include <QCoreApplication>
#include <QString>
#include <sys/wait.h>
#include <unistd.h>

namespace qmb::test {

class ForeignFolderLock {
public:
    /// programName: the application name the other copy runs under (empty:
    /// this one's). dies: the copy ends at once, leaving its lock behind.
    explicit ForeignFolderLock(const QString& folder, const QString& programName = QString(), bool dies = false)
    {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            if (!programName.isEmpty())
                QCoreApplication::setApplicationName(programName);
            const SetFolderLock lock(folder);
            const char held = lock.held() ? '1' : '0';
            (void)!::write(up[1], &held, 1);
            if (dies)
                ::_exit(0); // no unlocking: the lock file stays as it was
            char c;
            (void)!::read(down[0], &c, 1); // until the parent lets go
            ::close(down[0]);
            // The lock ends before the process does.
        }
        if (pid_ == 0)
            ::_exit(0);
        ::close(up[1]);
        ::close(down[0]);
        release_ = down[1];
        char held = '0';
        if (pid_ > 0 && ::read(up[0], &held, 1) == 1)
            holding_ = held == '1';
        ::close(up[0]);
        if (dies)
            release();
    }
    ~ForeignFolderLock() { release(); }
    ForeignFolderLock(const ForeignFolderLock&) = delete;
    ForeignFolderLock& operator=(const ForeignFolderLock&) = delete;

    /// The other copy took the lock.
    bool holding() const { return holding_; }
    qint64 pid() const { return pid_; }
    /// Lets the lock go and waits for the other copy's end.
    void release()
    {
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        if (pid_ > 0 && !reaped_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            reaped_ = true;
        }
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
    bool reaped_ = false;
};

} // namespace qmb::test
