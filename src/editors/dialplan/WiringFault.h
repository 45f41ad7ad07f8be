#pragma once
// Switches wiring-fault detection over a run of the listed stations of
// supervised-wiring cards.
#include "editors/dialplan/StationPicks.h"

#include <vector>

namespace qmb
{

/// The stations the wiring window lists: those of supervised-wiring cards.
std::vector<StationPick> WiringPickList(int sysType);

enum class WiringOutcome { BadRange, Done, Errors };

/// Writes DetectFault for list positions from to to. Every station is
/// tried; Errors when any statement failed. Marks the configuration changed
/// after a run.
WiringOutcome SetWiringVals(const std::vector<StationPick>& list, int from, int to, bool value);

} // namespace qmb
