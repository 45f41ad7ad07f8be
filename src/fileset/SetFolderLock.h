#pragma once
// The lock a copy of the program holds in a set's folder while it writes a
// set there, recovers a cut-off save there or reads the set: a second copy
// (another user, or the same user's other login, on this machine or another
// one sharing the folder) waits a moment for it and otherwise leaves the
// folder alone.
#include <QString>

namespace qmb {

/// The lock's name in the set's folder. It is no file of a set and no twin:
/// a folder holding only the lock counts as empty, and no copy takes it for
/// a stray of its own.
inline const QString kSetFolderLockFile = QStringLiteral("qmb_folder.lck");

/// How long a copy waits for another copy's lock before it gives up.
inline constexpr int kSetFolderLockWaitMs = 5000;

/// Holds the folder's lock from its construction to its end. Locks of one
/// folder taken inside each other in one process share the one lock file. A
/// lock left by a copy on this machine that is no longer running is taken
/// over; one held by a live copy is never broken, however long it is held.
/// A folder where no lock file can be made (read-only, missing) is not
/// refused: no copy can write a set there either.
class SetFolderLock {
public:
    explicit SetFolderLock(const QString& folder);
    ~SetFolderLock();
    SetFolderLock(const SetFolderLock&) = delete;
    SetFolderLock& operator=(const SetFolderLock&) = delete;

    /// This copy may read and write the folder's set.
    bool held() const { return held_; }
    /// Why not: the message naming the copy that holds the lock (empty when held).
    QString refusal() const { return refusal_; }
    /// held(); otherwise the refusal is shown to the user and false.
    bool heldOrTell() const;

private:
    QString lockPath_;
    bool held_ = false;
    QString refusal_;
};

/// The message shown when another copy holds a folder's lock; host and
/// process are left out when unknown (empty, or a pid of 0).
QString SetFolderBusyMessage(const QString& folder, const QString& host, qint64 pid, const QString& program);

/// For tests: how long the locks taken from now on wait (negative: kSetFolderLockWaitMs).
void SetSetFolderLockWait(int ms);

} // namespace qmb
