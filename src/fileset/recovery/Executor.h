#pragma once
// The recovery's one executor: carries a plan's steps out in the set's
// folder (or a model of it), and the durable writes, renames and syncs the
// commit makes.
#include "fileset/recovery/Decision.h"

#include <QByteArray>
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
};

/// Carries the plan's steps out in order; false at the first that fails
/// (what is done stays done: the journal goes last, so the next recovery
/// decides again from what it finds).
bool CarryOutRecovery(RecoveryFolder& folder, const RecoveryPlan& plan);

/// CarryOutRecovery in the set's folder on disk.
bool CarryOutInFolder(const QString& folder, const RecoveryPlan& plan);

/// One step of a commit carried out in the set's folder by the same
/// executor: the commit counts its steps and tells its failures itself.
bool CarryOutCommitStep(const QString& folder, const RecoveryOp& op);

/// Writes the journal into the folder whole and durably: its own twin
/// first, synced, then renamed to its name and the folder synced.
bool WriteSaveJournal(const QString& folder, const SaveJournal& journal);

/// Renames within one folder, replacing any file of the new name in one
/// step (the old name and the new one never both go missing).
bool RenameReplacing(const QString& from, const QString& to);

/// The folder, or a file in it, synced to disk (through the test hook when
/// one is set).
bool SyncSetFolder(const QString& folder);
bool SyncSetFile(const QString& path);

/// The recovery's steps counted from 1 again (as a recovery begins).
void RestartRecoverySteps();

/// Counts the steps of a commit and calls the test hook after each.
void CommitStep(int step);

} // namespace qmb
