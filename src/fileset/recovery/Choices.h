#pragma once
// The user's way back from a folder a recovery left as it lay (Unresolved):
// the earlier set put back, or the set the interrupted save wrote kept, each
// offered only where the folder holds it whole by the set's own checks (the
// header's file list, each file's version byte and length). A choice deletes
// nothing: it renames the files that make the chosen set to their final
// names and moves every other file of the save, whole, into a visible folder
// beside it. A pure decision, as the recovery's own: from the folder's
// snapshot and its journal, the two plans; the move journal (MoveJournal.h)
// writes them down and the executor carries the one chosen out.
#include "fileset/recovery/FolderSnapshot.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qmb {

/// The captions of the choices, as the message offers them.
inline const QString kPutBackEarlierSet = QStringLiteral("Put back the earlier set");
inline const QString kKeepSavedSet = QStringLiteral("Keep the set the save wrote");
inline const QString kLeaveAsTheyAre = QStringLiteral("Leave the files as they are");

/// One step of a choice.
struct SetChoiceStep {
    enum Kind { MoveOut, Rename, Sync } kind;
    QString name; ///< MoveOut: the file moved into the leftovers folder; Rename: the file renamed
    QString to;   ///< MoveOut: its name there (LeftoverName); Rename: the final name it takes
};

/// One set the folder may hold and the steps that bring the folder to it.
struct SetChoicePlan {
    /// The set lies whole in the folder by the set's checks: it is offered.
    bool whole = false;
    /// Why it is not (empty when it is).
    QString fault;
    /// The set's files: each final name with the file of the folder that holds it.
    QMap<QString, QString> files;
    /// Every file of the save moved out first (what the set does not take, but
    /// the journal and its records), then the set's files renamed to their
    /// final names, then the journal and its records moved out, the journal last.
    QList<SetChoiceStep> steps;
};

struct SetChoices {
    SetChoicePlan putBack;   ///< the earlier set: the files the save set aside and the finals it had not touched
    SetChoicePlan keepSaved; ///< the save's set: its twins and the finals it had put in place
};

/// "" when the files, by the final names they would hold (a file's head its
/// whole bytes), make one whole set: a header that reads as a set's, every
/// file its type and format require, and each of its files with the version
/// byte and the length that format gives it; else what is wrong.
QString WholeSetFault(const QMap<QString, FolderEntry>& byFinalName);

/// Which of the two sets the folder holds whole, and the plans that bring it
/// there. With a journal that can be read, a file belongs to a set where it
/// holds a content the journal names for it (set aside: the earlier set;
/// put in place: the save's). Without one, by the order a commit keeps: it
/// sets every final aside (the header first) before it puts any twin in
/// place (the header first), so the files set aside and the finals of a
/// commit that had not yet put its header in place are the earlier set's,
/// the twins and the finals of one that had are the save's; a final that
/// holds what its twin holds is a copy of the save's. Where the folder does
/// not tell, neither set is offered.
SetChoices DecideSetChoices(const RecoveryInput& input, const SaveJournal* journal);

/// The name a file of an interrupted save takes in the leftovers folder:
/// one a file manager shows, with the final name it belongs to (a file set
/// aside without its leading dot, a twin as its final name and ".tmp").
QString LeftoverName(const QString& name);

} // namespace qmb
