#pragma once
// The recovery's decision, a pure function: from the folder's snapshot and
// its journal, the plan that finishes or undoes a cut-off commit, or that
// leaves the folder as it lies (Unresolved); the commit's own plan, from its
// journal; and what a save moves out of its way. The choices of a folder
// left so are decided in Choices.h.
#include "fileset/FileSet.h"
#include "fileset/recovery/FolderSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qmb {

/// One step of a recovery's plan.
struct RecoveryOp {
    enum Kind { Rename, Remove, Sync, WriteRecord, Move, MakeFolder, RemoveFolder, SyncFolder, SyncFile, WriteFile } kind;
    /// renamed, moved or removed (the file written by WriteRecord, whole
    /// and durably; the file WriteFile writes whole, neither its content
    /// nor its name durable yet; the file whose content SyncFile makes
    /// durable; the folder inside the set's folder made, removed or synced)
    QString name;
    /// Rename: the new name (replacing any file of that name); Move: the
    /// new name, never replacing one ("<folder>/<name>" into a folder
    /// inside the set's)
    QString to;
    QByteArray bytes; ///< WriteRecord, WriteFile: its bytes
};

/// What the recovery does: its result (what the user is told) and the steps
/// that bring the folder there, in order.
struct RecoveryPlan {
    CutOffSaveResult result;
    QList<RecoveryOp> ops;
};

/// A commit's plan: every step it makes in the set's folder, in order, each in its stage of the commit, which tells what its failure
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
        /// go back stays in place, the old file of its name aside), and
        /// where all went back the folder is synced and the journal
        /// removed; else the journal stays for the next open.
        SetAside,
        Place,
        /// A file set aside removed (each one tried): a failure keeps the
        /// journal.
        Clear,
        /// The folder synced, the new set and the old one's going durable
        /// before the journal goes: a failure ends the commit, its journal
        /// kept for the next open.
        Durable,
        /// Where every file set aside went: the files of the move of
        /// leftovers this save began with removed and the folder synced
        /// (failures ignored: the next open finds the save's set in place),
        /// then the journal removed, and the record of an unresolved folder
        /// (which may not be there).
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

/// The commit's plan, from its journal (the old finals it sets aside and
/// the twins it puts in place, in order): every twin synced, the folder
/// synced and the journal written, every old final set aside, every twin
/// put in place, the files set aside removed, the folder synced, the files
/// of the move of leftovers the save began with removed and their folders
/// synced, the journal and the record of an unresolved folder removed, the
/// folder synced. moveFiles: the files of the move of leftovers the save
/// began with (MoveFiles), which last until the save's set is in place.
CommitPlan PlanCommit(const SaveJournal& journal, const QStringList& moveFiles = {});

/// The recovery's decision, made from what the folder holds and its
/// journal (null where the folder holds none that can be read): finish
/// the commit where every content it writes lies in the folder (as its final
/// or its twin), undo it where every content it replaces does (as its final
/// or set aside), each judged by its size and digest, and only where the
/// folder then holds one whole set; else leave every file of the set as it
/// lies (Unresolved). Without a journal that can be read it renames and
/// removes none of the set's files.
RecoveryPlan DecideRecovery(const RecoveryInput& input, const SaveJournal* journal);

/// The files a save moves out of the way before it writes into the folder:
/// what an interrupted save left there (twins, files set aside, the
/// journal, its twin and its record) and, where a save was cut off inside
/// its commit (files set aside, the journal or its record lie there), the
/// set's finals too, which are then no one save's. Empty when the folder
/// holds none.
QStringList SaveLeftovers(const QStringList& names);

} // namespace qmb
