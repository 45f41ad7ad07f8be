#pragma once
// The recovery's one executor: carries a plan's steps out in the set's
// folder (or a model of it), whoever planned them: the commit, the
// recovery, the user's choice and the move of leftovers.
#include "fileset/recovery/Decision.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qmb {

/// Where a recovery's plan is carried out: the set's folder, or a model of
/// it in memory.
class RecoveryFolder {
public:
    virtual ~RecoveryFolder() = default;
    virtual bool rename(const QString& from, const QString& to) = 0;
    virtual bool remove(const QString& name) = 0;
    virtual bool sync() = 0;
    /// Writes the file whole and durably (its own twin, synced, renamed).
    virtual bool write(const QString& name, const QByteArray& bytes) = 0;
    /// Renames without replacing anything: false where `to` is taken.
    virtual bool move(const QString& from, const QString& to) = 0;
    /// Makes the folder inside the set's folder (true where it is one
    /// already, never where a link or a file lies there).
    virtual bool makeFolder(const QString& name) = 0;
    /// Removes the folder where it is empty (true where it is not: nothing
    /// in it is removed).
    virtual bool removeFolder(const QString& name) = 0;
    /// Syncs the folder inside the set's folder.
    virtual bool syncFolder(const QString& name) = 0;
    /// What a commit asks of a twin it put in place (or failed to): a file
    /// lies under the name (through a link), and anything does. A folder
    /// that keeps nothing but files, each move whole or not at all, need
    /// not tell.
    virtual bool isFile(const QString& name) { return !name.isEmpty(); }
    virtual bool exists(const QString& name) { return !name.isEmpty(); }
};

/// A commit as the save plans it: every step it makes in the set's folder,
/// in order, each in its stage of the commit, which tells what its failure
/// does. The journal written, each old final set aside, each twin put in
/// place and each file set aside removed are the commit's counted steps
/// (the tests' hook after each), and the end of it one more.
struct CommitPlan {
    enum Stage {
        /// The folder synced, the journal written whole and durably: a
        /// failure ends the commit before anything moved.
        Journal,
        /// An old final moved to the hidden name it is set aside under, and
        /// a twin moved to its final name (one that is then no file fails
        /// it): a failure moves every file moved back (a twin that cannot
        /// go back is removed: the save failed), and where all went back
        /// the folder is synced and the journal removed.
        SetAside,
        Place,
        /// The folder synced, the new set durable before the old one goes:
        /// a failure ends the commit, its journal kept for the next open.
        Durable,
        /// A file set aside removed (each one tried), and the folder synced
        /// where all went: a failure keeps the journal.
        Clear,
        /// Where every file set aside went: the journal removed, and the
        /// record of an unresolved folder (which may not be there).
        Forget,
        /// The folder synced once more; the set is in place either way.
        Finish,
    };
    struct Step {
        Stage stage;
        RecoveryOp op;
    };
    QList<Step> steps;
};

/// Carries the plan's steps out in order; false at the first that fails
/// (what is done stays done: the journal goes last, so the next recovery
/// decides again from what it finds).
bool CarryOutRecovery(RecoveryFolder& folder, const RecoveryPlan& plan);

/// CarryOutRecovery in the set's folder on disk.
bool CarryOutInFolder(const QString& folder, const RecoveryPlan& plan);

/// Carries a commit's plan out, each step as CarryOutRecovery does, each
/// failure as its stage says (told with the folder's path `where`); true
/// where the new set is in place and durable.
bool CarryOutCommit(RecoveryFolder& folder, const CommitPlan& plan, const QString& where);

/// CarryOutCommit in the set's folder on disk.
bool CarryOutCommitInFolder(const QString& folder, const CommitPlan& plan);

/// Renames within one folder, replacing any file of the new name in one
/// step (the old name and the new one never both go missing).
bool RenameReplacing(const QString& from, const QString& to);

/// The folder, or a file in it, synced to disk (through the test hook when
/// one is set).
bool SyncSetFolder(const QString& folder);
bool SyncSetFile(const QString& path);

/// The recovery's steps counted from 1 again (as a recovery begins).
void RestartRecoverySteps();

/// Calls the test hook after a step of the commit (0: before its first).
void CommitStep(int step);

} // namespace qmb
