#pragma once
// What Open and Save call of the recovery besides RecoverCutOffSave (in
// FileSet.h): the move of an interrupted save's leftovers before a save.
#include <QString>
#include <QStringList>

namespace qmb {

/// Moves the leftovers of an interrupted save, whole, into a new visible
/// folder inside the set's folder, named for the save's own time (a name no
/// entry has), as a journaled move that the next open undoes where it was
/// cut off, and tells the user once; deletes nothing. True when there were
/// none or all moved.
bool MoveSaveLeftovers(const QString& folder, bool* moved = nullptr);

/// The files of that move (its copy in the leftovers folder, its journal),
/// which last until the save's set is in place: its commit removes them.
/// Empty where the folder holds no journal of a move of leftovers that can be read.
QStringList LeftoversMoveFiles(const QString& folder);

} // namespace qmb
