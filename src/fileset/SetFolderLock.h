#pragma once
// The lock a copy of the program holds in a set's folder while it writes a
// set there, recovers a cut-off save there or reads the set: a second copy
// (another user, or the same user's other login, on this machine or another
// one sharing the folder) waits a moment for it and otherwise leaves the
// folder alone.
#include <QDateTime>
#include <QString>

namespace qmb {

/// The lock's name in the set's folder. It is no file of a set and no twin:
/// a folder holding only the lock counts as empty, and no copy takes it for
/// a stray of its own.
inline const QString kSetFolderLockFile = QStringLiteral("qmb_folder.lck");

/// How long a copy waits for another copy's lock before it gives up.
inline constexpr int kSetFolderLockWaitMs = 5000;

/// The status line while a copy waits for another copy's lock.
inline const QString kSetFolderWaitText =
    QStringLiteral("Waiting for another copy of the program to finish with the folder...");

/// Holds the folder's lock from its construction to its end. Locks of one
/// folder taken inside each other in one process share the one lock file. A
/// lock counts as held only while its holder surely runs: one left by a copy
/// of this machine whose process is gone, one written before the machine
/// last started, one whose text has stayed unreadable for longer than a copy
/// takes to write it, and a directory or a link that leads nowhere at its
/// name are taken over at once. A live copy's lock is never broken, however
/// long it is held; a lock of another computer is waited for and refused.
/// While it waits, the main window shows that it does. A folder where no
/// lock file can be made (read-only, missing) is not refused: no copy can
/// write a set there either.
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

/// The message shown when another copy holds a folder's lock: who holds it
/// and since when (each left out when unknown: empty, a pid of 0, an invalid
/// time), and how to free the folder if that copy runs no more.
QString SetFolderBusyMessage(const QString& folder, const QString& host, qint64 pid, const QString& program,
                             const QDateTime& since);

/// For tests: how long the locks taken from now on wait (negative: kSetFolderLockWaitMs).
void SetSetFolderLockWait(int ms);

} // namespace qmb
