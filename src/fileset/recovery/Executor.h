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
    /// Writes a new file whole under the name, replacing any (its content
    /// durable only once syncFile() says so, its name once sync() does).
    virtual bool writeFile(const QString& name, const QByteArray& bytes) = 0;
    /// The content of the file under the name reaches the disk.
    virtual bool syncFile(const QString& name) = 0;
    /// A record's write failed: the twin it was written in goes, and the
    /// failure is told.
    virtual void writeFailed(const QString& name) { remove(name + QStringLiteral(".tmp")); }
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

/// CarryOutRecovery in the set's folder on disk for a save's own steps
/// outside its commit (the removal of its twins): no step of it counts as
/// a recovery's, nor is its failure told as one.
bool CarryOutSaveStepsInFolder(const QString& folder, const RecoveryPlan& plan);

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
