#pragma once
// The lock a copy of the program holds in a set's folder while it writes a
// set there, recovers a cut-off save there or reads the set: a second copy
// (another user, or the same user's other login, on this machine or another
// one sharing the folder) waits a moment for it and otherwise leaves the
// folder alone.
#include <QDateTime>
#include <QString>
#include <memory>

namespace qmb {

/// The lock's name in the set's folder. It is no file of a set and no twin:
/// a folder holding only the lock counts as empty, and no copy takes it for
/// a stray of its own.
inline const QString kSetFolderLockFile = QStringLiteral("qmb_folder.lck");

/// How long a copy waits for another copy's lock before it gives up.
inline constexpr int kSetFolderLockWaitMs = 5000;

/// How often a reader that holds no lock of its own reads a folder that
/// other copies keep changing before it gives up.
inline constexpr int kReadsOfAChangingFolder = 10;

/// The status line while a copy waits for another copy's lock.
inline const QString kSetFolderWaitText =
    QStringLiteral("Waiting for another copy of the program to finish with the folder...");

/// How a folder lay when a reader that holds no lock began to read it.
struct SetFolderWatch;

/// Holds the folder's lock from its construction to its end. Locks of one
/// folder taken inside each other in one process share the one lock. The
/// lock file is locked by the system (flock) for as long as its copy holds
/// it, and removed by that copy while still locked: a lock file that is
/// locked is held by a live copy, wherever it runs, however long it holds
/// it. Where that cannot be seen, the lock's text tells: one of a copy of
/// this machine whose process is gone, or written before the machine last
/// started, is left over. One whose text has stayed unreadable for longer
/// than a copy takes to write it, and an empty directory or a link that
/// leads nowhere at its name are left over too. A left-over lock is taken
/// over at once; a lock of another computer that cannot be seen is waited
/// for and refused. A lock file this user may not open at all (another
/// user's, private to them) is held while the system lists a lock on it,
/// and otherwise judged as one whose text cannot be read; it is never
/// removed, as its own lock cannot be tried. While it waits, the main
/// window shows that it does, stays painted, and lets the user stop the wait.
///
/// A copy that only reads (Read) goes ahead in a folder this user may not
/// write, past a left-over lock it cannot remove (one it may not open
/// included): it holds no lock there,
/// and asks undisturbed() after reading whether a copy took the folder
/// meanwhile. A copy that writes (Write) is refused there with a message
/// saying that this user cannot write the folder. A folder that does not
/// exist is not refused: its own error says what is wrong with it.
class SetFolderLock {
public:
    enum class Use {
        Write, ///< saves, receives or recovers a set
        Read,  ///< only reads the set (Open, Send, the report)
        /// Only reads, and makes no lock where no copy holds one: it
        /// watches the folder as a reader that can make none does, and
        /// asks undisturbed() after reading (where a copy holds the lock,
        /// as Read). For a folder that holds nothing to recover.
        Look,
    };
    explicit SetFolderLock(const QString& folder, Use use = Use::Write);
    ~SetFolderLock();
    SetFolderLock(const SetFolderLock&) = delete;
    SetFolderLock& operator=(const SetFolderLock&) = delete;

    /// This copy may read (and, for Write, write) the folder's set.
    bool held() const { return held_; }
    /// Held without a lock of this copy's own: the folder is watched, and
    /// what was read counts only while undisturbed().
    bool watching() const { return held_ && watch_ != nullptr; }
    /// Why not: the message naming the copy that holds the lock (empty when
    /// held, or when the user stopped the wait).
    QString refusal() const { return refusal_; }
    /// The user stopped the wait for another copy: nothing was done, and
    /// heldOrTell() says nothing more.
    bool cancelled() const { return cancelled_; }
    /// held(); otherwise the refusal is shown to the user and false.
    bool heldOrTell() const;
    /// For a reader that holds no lock of its own: false when a copy may
    /// have changed the folder since the lock was taken (what was read is
    /// then read again, under a new lock). Always true where this copy
    /// holds the lock.
    bool undisturbed() const;

private:
    QString lockPath_;
    bool held_ = false;
    bool cancelled_ = false;
    QString refusal_;
    QString refusalTitle_;
    /// For a reader holding no lock: how the folder lay when it began.
    std::shared_ptr<const SetFolderWatch> watch_;
};

/// The message shown when another copy holds a folder's lock: who holds it
/// and since when (each left out when unknown: empty, a pid of 0, an invalid
/// time). live: that copy was seen running; it is asked to finish there.
/// Otherwise the message says how to make sure that copy has ended and which
/// file then to remove, its path whole on a line of its own.
QString SetFolderBusyMessage(const QString& folder, const QString& host, qint64 pid, const QString& program,
                             const QDateTime& since, bool live = false);

/// The message shown when other copies kept changing a folder that a reader
/// holding no lock there read kReadsOfAChangingFolder times.
QString SetFolderChangingMessage(const QString& folder);

/// The message shown when a copy that would write a folder may not.
QString SetFolderNotWritableMessage(const QString& folder);

/// How a folder's entries lie (each one's name, size and times; the lock's
/// own left out). Taken before a copy lets the folder's lock go for a
/// question and compared once it holds the lock again, it tells whether
/// another copy changed the folder meanwhile.
QByteArray SetFolderSnapshot(const QString& folder);

/// For tests: how long the locks taken from now on wait (negative: kSetFolderLockWaitMs).
void SetSetFolderLockWait(int ms);

} // namespace qmb
