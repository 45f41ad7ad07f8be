#include "startup/SingleInstance.h"

#include "core/Paths.h"

#include <QFile>

namespace qmb {

InstanceLock::InstanceLock(const QString& path)
    : path_(path.isEmpty() ? DataFile(QStringLiteral("QMBTool.lock")) : path)
{
}

bool InstanceLock::acquire()
{
    if (held_)
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // Never stale by age: only a dead owner frees the lock (QLockFile checks
    // whether the recorded process still runs).
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    if (held_)
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    return held_;
}

void InstanceLock::release()
{
    if (lock_ && held_)
        lock_->unlock();
    held_ = false;
    lock_.reset();
}

} // namespace qmb
