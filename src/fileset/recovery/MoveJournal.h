#pragma once
// A move of the set's files that is no commit: the user's choice of a set
// the folder holds whole, and the move of what an interrupted save left into
// a folder of its own. Like a commit it is journaled: every move (with the
// content of the file it moves) and where the folder is synced are written
// and synced before the first step, no name is taken again before a sync of
// the folder, so that the next open finds any crash state of it whole: it
// finishes a choice, and undoes a move of leftovers (the folder then lies
// again as the interrupted save left it, and its choices are offered again).
#include "fileset/recovery/Decision.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace qmb {

struct SetChoicePlan;

/// One file moved: within the folder, or into the leftovers folder
/// ("<folder>/<name>"), with the content it holds (a content without a
/// digest is known by its size alone).
struct JournalMove {
    QString from;
    QString to;
    JournalContent content;
    bool operator==(const JournalMove&) const = default;
};

struct MoveJournal {
    /// What the move is for: the earlier set put back, the save's kept
    /// (finished by the next open), or the leftovers moved out before a
    /// save (undone by the next open, the save having been cut off).
    enum class Kind { PutBack, Keep, Leftovers } kind = Kind::Leftovers;
    /// The leftovers folder, a plain name inside the set's folder (empty
    /// where nothing leaves the folder).
    QString into;
    /// The moves, in groups: the folder is synced after each, and no
    /// name one group frees is taken before the next.
    QList<QList<JournalMove>> groups;
    bool operator==(const MoveJournal&) const = default;
};

/// The journal as it is written, and read back: false where it is not whole
/// (its digest), or a name in it leads out of the folder, or a group frees
/// and takes one name.
QByteArray MoveJournalText(const MoveJournal& journal);
bool ParseMoveJournal(const QByteArray& text, MoveJournal& journal);

/// The steps of the move from its start: the journal written (durably),
/// the leftovers folder made, a copy of the journal and the record of the
/// roles (kLeftoversRecordFile, which stays) written into it, each group of
/// moves and a sync of both folders after it, then (but for a move of
/// leftovers, which the save's commit ends) the copy and the journal
/// removed and the folder synced. `roles`: a choice made in a leftovers
/// folder, the same moves by the names its files had in the set's folder,
/// which the new leftovers folder records; the record of the folder the
/// choice is made in goes before the journal.
RecoveryPlan MovePlan(const MoveJournal& journal, const MoveJournal* roles = nullptr);

/// The end of a move found whole: its copy and its journal removed.
RecoveryPlan ForgetMove(const MoveJournal& journal);

/// The move's own files that its end removes, in order: the copy in the
/// leftovers folder ("<folder>/<name>"), the journal.
QStringList MoveFiles(const MoveJournal& journal);

/// A save that began with this move of leftovers has its own journal in the
/// folder: the move was whole, and what the folder holds is that save's to
/// recover first.
bool SaveJournalStandsAfter(const RecoveryInput& input, const MoveJournal& journal);

/// The journal lies but cannot be read, and its copy in the leftovers folder tells the move.
bool MoveJournalFromRecord(const RecoveryInput& input);

/// The move found in a folder by an open: finished (a choice) or undone
/// (leftovers), where every file it names lies, with its content, either
/// where the move takes it from or where it takes it; the journal then goes.
/// Files of the save a move of leftovers began (written after it) go into
/// the leftovers folder first, under names of their own there.
/// Anywhere else (a hand changed the folder) nothing is moved and the
/// journal is kept aside (`stuck`), for the recovery to judge the folder as
/// it lies; so too where the journal cannot be read (null). The result is
/// the choice's outcome (None for leftovers).
RecoveryPlan DecideMove(const RecoveryInput& input, const MoveJournal* journal, bool* stuck = nullptr);

/// Adds to a folder's snapshot each file its move journal names, where the
/// move takes it from and where it takes it (in the leftovers folder only
/// where that is a folder and no link), with its content as the journal
/// names it (its digest read where the journal gives one of its size).
void ReadMovedFiles(const QString& folder, RecoveryInput& input);

/// The move journal the folder holds, where it can be read whole, else its
/// copy in the leftovers folder it names (read by ReadMovedFiles).
bool ReadMoveJournal(const RecoveryInput& input, MoveJournal& journal);

/// The open's result once a move it found was carried through and the
/// recovery decided again: the recovery's, where it found anything, else
/// the move's.
CutOffSaveResult AfterMove(const CutOffSaveResult& moved, const CutOffSaveResult& recovered);

/// The moves a choice's plan makes, in its order (each sync a group's end),
/// with the contents `input` gives (the files it moves out go into `into`
/// under their LeftoverName, a number added where two share one).
MoveJournal ChoiceMoves(const SetChoicePlan& plan, bool putBack, const QString& into,
                        const RecoveryInput& input);

/// A leftovers folder opened as a set's folder: each file its record of the
/// roles names that still holds its content there, under the name it had in
/// the set's folder (the journal's and the record's texts read), and that
/// name's file in the folder (`leafOf`). False where the folder keeps no
/// record that can be read, or none of those files.
bool ReadLeftoversFolder(const QString& folder, RecoveryInput& roles, QMap<QString, QString>& leafOf);

/// A choice's moves by the names the files had in the set's folder, made
/// in the leftovers folder the files lie in (`leafOf` their names there).
MoveJournal InLeftoversFolder(const MoveJournal& roles, const QMap<QString, QString>& leafOf);

/// The moves of an interrupted save's leftovers into `into`.
MoveJournal LeftoverMoves(const QStringList& leaving, const QString& into, const RecoveryInput& input);

/// The name of a new leftovers folder: "Interrupted save <time>" (the time
/// given), with " (2)", " (3)" ... where an entry of the folder (any kind,
/// `taken`) has that name: the folder of one save is never another's or a
/// user's.
QString NewLeftoversFolderName(const QString& time, const std::function<bool(const QString&)>& taken);

} // namespace qmb
