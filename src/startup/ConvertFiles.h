#pragma once
// Conversion of the open configuration to a newer CPU format of its system
// type: time groups become audio groups, the fixed holiday list becomes
// calendar holidays, force-schedule inputs are renumbered for sixteen
// schedules, and the time-server settings follow the new format. One
// database transaction: either everything is committed or the working
// database is left exactly as it was.
#include "core/Version.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qmb
{

inline constexpr int kNumTimeGroups = 8;

/// What becomes of an audio group's members when a time group is mapped onto it.
enum GroupMapType : std::int32_t {
    kMapUseTimeGroup = 0,  ///< "Use Time Group Stations": replaced, and the name too
    kMapUseAudioGroup = 1, ///< "Use Audio Group Stations": kept
    kMapMerged = 2,        ///< "Use Merged Group Stations": union of both
};

/// The audio group that takes over one time group.
struct GroupMapEntry {
    std::int16_t AudioGroup = 0; ///< 1 to 72; 0 = none chosen
    std::int32_t MapType = kMapUseTimeGroup;
};

/// Entries 1 to 8 are time groups 1 to 8; entry 0 is unused.
using GroupMapping = std::array<GroupMapEntry, kNumTimeGroups + 1>;

/// Converts the working database from (curType, curVersion) to (newType,
/// newVersion). True when converted and committed; False when nothing changed.
bool ConvertFileData(int newType, Single newVersion, int curType, Single curVersion, const GroupMapping& mapping);

// The steps; each runs only inside ConvertFileData's transaction and answers
// whether its work went through.
bool ConvertGroupNames(const GroupMapping& mapping);
bool ConvertGroupStations(const GroupMapping& mapping);
bool ConvertGroupEvents(const GroupMapping& mapping);
bool ConvertGroupInputs(const GroupMapping& mapping);
bool ConvertGroupRelays(const GroupMapping& mapping);
bool ConvertHolidays();
bool ConvertForceSchedInputs();

/// Which audio groups 1 to numGroups have a member station (index group - 1).
std::vector<bool> AudioGroupsInUse(int numGroups);

/// The first audio group s of a run s .. s + 7 of free groups for the
/// mapping window to suggest: first from 11 in steps of 10, then from 11 in
/// steps of 1; 0 when there is no such run.
int FindFreeGroupRun(const std::vector<bool>& inUse, int numGroups);

} // namespace qmb
