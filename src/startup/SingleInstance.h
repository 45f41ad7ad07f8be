#pragma once
// The guard against a second running copy: a lock file in the data folder.
// A lock left behind by a process that no longer runs does not block.
#include <QLockFile>
#include <QString>
#include <memory>

namespace qmb {

class InstanceLock {
public:
    /// The lock file's path (in the data folder unless given).
    explicit InstanceLock(const QString& path = QString());
    /// True when this process now holds the lock; false when another running
    /// copy holds it.
    bool acquire();
    bool held() const { return held_; }
    void release();
    QString path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace qmb
