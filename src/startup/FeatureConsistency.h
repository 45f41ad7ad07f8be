#pragma once
// Removing settings that a configuration's system type, CPU format or card
// set cannot carry: run after a file set was read, while a new configuration
// is filled, and after the card set changed. Each statement that changes rows
// marks the configuration changed (DataChanged) unless said otherwise; every
// failure is reported and the next statement runs.
#include "startup/DefaultRows.h"

#include <QString>

namespace qmb
{

/// The feature password that the enhanced controller family always uses.
inline const QString kDefaultFeaturePassword = QStringLiteral("7629");

/// Fixed feature values of the enhanced family (FILETYPE row 2, MISC).
void ResetMiscEnhanced(int sysType, Single version);
/// Relays in a state the configuration cannot use become manual relays.
void ResetRelays(const SlotLetterTable& slotLetters, int sysType, Single version);
/// Timed events and default tones of relays that the fitted cards lack.
void ResetRelayEvents(const SlotLetterTable& slotLetters, int sysType, Single version);
/// The call-record print options back to the system's default.
void ResetSMDR(int sysType, Single version);
/// Both special code lists lose every code.
void ResetSpecialLists();
/// Features that need phone cards, when none is fitted.
void ResetSysFeatures(const SlotLetterTable& slotLetters);
/// Time-clock dialling back to its defaults where the type has no time-clock
/// call; never touches DataChanged.
void ResetTimeClock(int sysType, Single version);
/// Tones 3, 4 and 8 and relay events leave the places an enhanced
/// configuration cannot have them.
void ResetToneData();
/// Music groups, sources and events beyond the system's music sources.
void ResetUnavailableAuxSources(int sysType, Single version);
/// CPU inputs beyond the system's count and input functions it lacks, on the
/// CPU and on the general I/O cards.
void ResetUnavailableInputs(int sysType, Single version);
/// Voice-chip phrases wherever a controller with voice but without them
/// would find one. False when a step failed.
bool ResetVCIPhraseUsage(int sysType, Single version);

} // namespace qmb
