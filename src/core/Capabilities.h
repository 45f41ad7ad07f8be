#pragma once
// Build identity and the capability queries: everything the tool does
// differently for the family's controller types and CPU formats is decided
// here. The queries are pure: the same arguments always give the same answer.
//
// Arguments are the system type (0 = no configuration) and, where the rule
// depends on it, the CPU-format version as a single-precision number. Types
// outside 0..6 take the rule for "every other type".
#include "core/Version.h"

#include <QString>
#include <array>

namespace qmb {

/// The system type of this build.
inline constexpr int kToolSysType = 4;

/// Fills Ctx().build from the build table's row for buildSysType (this
/// build is type 4). Called once at start, after the program folder is known.
void InitSysOptions(int buildSysType = kToolSysType);

// --- Queries on type and version -------------------------------------------
bool SysEnhanced(int sysType, Single version);
bool SysAllowsCPUBasedDST(int sysType, Single version);
bool SysAllowsDST1987(int sysType, Single version);
bool SysAllowsDST2007(int sysType, Single version);
bool SysAllowsVCIPhrases(int sysType, Single version);
bool SysHasAdminUtilCmds(int sysType, Single version);
bool SysHasAuxSeparate(int sysType, Single version);
bool SysHasClearAdminInput(int sysType, Single version);
bool SysHasClearSchedCommand(int sysType, Single version);
bool SysHasCrisisInput(int sysType, Single version);
bool SysHasDisableTones(int sysType, Single version);
bool SysHasExtScheds(int sysType, Single version);
bool SysHasFollowGroups(int sysType, Single version);
bool SysHasMicInput(int sysType, Single version);
bool SysHasOstrel(int sysType, Single version);
bool SysHasRelayCommands(int sysType, Single version);
bool SysHasSchedGrouping(int sysType, Single version);
bool SysHasTimeGroups(int sysType, Single version);
bool SysHasVoiceRAFiles(int sysType, Single version);
bool SysHasVoiceVolumes(int sysType, Single version);
int SysMaxSchedules(int sysType, Single version);
bool SysNeedsAllStndFiles(int sysType, Single version);
int SysNumSchedules(int sysType, Single version);
bool SysShowsSystemID(int sysType, Single version);
QString SysTagToUse(int sysType, Single version);
bool SysTimeServerAllowed(int sysType, Single version);
int SysTimeServerType(int sysType, Single version);
bool SysUsesExtVoiceFile(int sysType, Single version);

// --- Queries on type alone ---------------------------------------------------
int SysBaudRate(int sysType);
QString SysDefVoiceFileName(int sysType);
/// Card type fixed in each module position, index 0..3 (0 none, 15 clock card).
std::array<long, 4> SysFixedModulesList(int sysType);
bool SysHasAdminEmergRing(int sysType);
bool SysHasAdminHookswitch(int sysType);
bool SysHasAudioFileCache(int sysType);
bool SysHasAuxCommands(int sysType);
bool SysHasCBInputMaps(int sysType);
bool SysHasClockRelay(int sysType);
bool SysHasEventPriority(int sysType);
bool SysHasExtInputs(int sysType);
bool SysHasExtMessages(int sysType);
bool SysHasFixedModules(int sysType);
bool SysHasSaveE2Command(int sysType);
bool SysHasSecurity(int sysType);
bool SysHasVoice(int sysType);
int SysHuntGroupStyle(int sysType);
int SysNetworkPort(int sysType);
int SysNumAdminsUsed(int sysType);
int SysNumAudioGroups(int sysType);
int SysNumAuxDefaultOn(int sysType);
int SysNumAuxUsed(int sysType);
int SysNumInputs(int sysType);
int SysNumModulesUsed(int sysType);
int SysNumRelays(int sysType);
int SysNumStnCardsUsed(int sysType);
bool SysShowsCardID(int sysType);
bool SysShowsGraphicsID(int sysType);
bool SysUsesExtPasswords(int sysType);
bool SysUsesFTPTransfers(int sysType);
bool SysUsesNetworkOnly(int sysType);
bool SysUsesStnOrder(int sysType);

// Upper bounds of the data model; the count queries never exceed them.
inline constexpr int kMaxAdmins = 4;
inline constexpr int kMaxAudioGroups = 72;
inline constexpr int kMaxAuxSources = 3;
inline constexpr int kMaxInputs = 6;
inline constexpr int kMaxModules = 4;
inline constexpr int kMaxRelays = 8;
inline constexpr int kMaxStnCards = 15;

} // namespace qmb
