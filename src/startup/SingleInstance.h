#pragma once
// The guard against a second running copy: a lock taken on a file in the data
// folder. The system lets go of the lock when its process ends, however it
// ends, so a copy that crashed never blocks the next one.
#include <QString>

namespace qmb {

class InstanceLock {
public:
    /// What taking the lock found.
    enum Outcome {
        Taken,         ///< this process holds the lock now
        HeldByAnother, ///< another running copy holds it
        Unguarded,     ///< the lock file cannot be made or opened (a data folder
                       ///< that cannot be made or written, a file system that
                       ///< keeps no locks): no other copy is known to run
    };

    /// The lock file's path (in the data folder unless given: looked up,
    /// and the folder made, when the lock is first taken).
    explicit InstanceLock(const QString& path = QString());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    /// Takes the lock; Taken again while this object holds it.
    Outcome acquire();
    bool held() const { return fd_ >= 0; }
    /// Lets go of the lock. The file stays.
    void release();
    /// Removes the lock file while still holding its lock, then lets go (a
    /// clean end). A copy that opened the file meanwhile finds, once it has
    /// the lock, that the name leads to no file or another one, and tries
    /// again on the name: two copies never hold two files of one name.
    void releaseAndRemove();
    QString path() const;

private:
    QString path_;
    int fd_ = -1;
};

} // namespace qmb
