#pragma once
// What Open and Save call of the recovery besides RecoverCutOffSave (in
// FileSet.h): the move of an interrupted save's leftovers before a save.
#include <QString>

namespace qmb {

/// Moves the leftovers of an interrupted save, whole, into a new visible
/// folder inside the set's folder, named for the save's own time (a name no
/// entry has), as a journaled move that the next open undoes where it was
/// cut off, and tells the user once; deletes nothing. True when there were
/// none or all moved.
bool MoveSaveLeftovers(const QString& folder, bool* moved = nullptr);

} // namespace qmb
