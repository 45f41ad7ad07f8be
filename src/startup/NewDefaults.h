#pragma once
// Filling a fresh copy of the template for a new configuration: the default
// rows for its card set, the settings of the template's fixed rows that
// depend on the system type and CPU format, and the phrase list of the
// default voice-chip image. Nothing here touches DataChanged, the menus or
// a window; every step reports its own failures and the next step runs.
#include "startup/DefaultRows.h"

namespace qmb
{

/// Fills the working database for a new configuration of the card set, system
/// type and CPU format. Called once, on a fresh template copy.
void DefaultNewFile(const SlotLetterTable& slotLetters, int sysType, Single version);

/// The schedule calendar of a new configuration starts in that year (the
/// template's own year is only a placeholder; the calendar file carries it).
void SetSchedStartDefaults(int year);
/// Port and clock settings of the module cards in DEFAUX (enhanced systems only).
void DefaultModules(const SlotLetterTable& slotLetters, int sysType, Single version);
/// The music sources a new configuration switches on (FILETYPE row 2, Byte3).
void SetActiveAuxDefaults(int sysType);
/// Hands-free timing of every admin station.
void SetHandsfreeDefaults(int sysType, Single version);
/// The settings of a system that is not enhanced.
void SetStandardDefaults(int sysType, Single version);
/// CPU input 1 as the microphone input on systems with fewer than six inputs.
void SetMicInputDefaults(int sysType, Single version);

} // namespace qmb
