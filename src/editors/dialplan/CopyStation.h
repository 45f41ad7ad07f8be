#pragma once
// Copies one station's programming over a range of stations: selected
// fields of the station record by card kind, the call-button input map, and
// the station's membership bit in every time, audio and music group.
#include "editors/dialplan/StationPicks.h"

#include <vector>

namespace qmb
{

enum class CopyCheck { Ok, NoFrom, Itself, BadRange };

/// The selection check before a copy (positions are -1 when nothing is chosen).
CopyCheck CheckCopySelection(int fromPos, int startPos, int stopPos);

/// The position to preselect in the FROM list: that of the initial station, else 0.
int InitialFromPosition(const std::vector<StationPick>& list, int initialStation);

/// Copies list position fromPos over startPos to stopPos (the FROM position
/// skipped). groupsEnabled: the main window's Groups menu is enabled. True
/// when every step worked; rows written before a failure stay written. Marks
/// the configuration changed in any case.
bool CopyStationProgramming(const std::vector<StationPick>& list, int fromPos, int startPos, int stopPos,
                            bool groupsEnabled);

} // namespace qmb
