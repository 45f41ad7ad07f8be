#pragma once
// The timed event of a schedule (table EVENTS), the one-event-per-minute key
// rule, the group bit set, the event limits and the hh:mm time text, with
// what the schedule editors decide from the open configuration.
#include "core/Version.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace qmb
{

inline constexpr int kMaxEventGroups = 72;
inline constexpr int kGroupBytes = 9;
/// EventNo of the rows an archive load stages before it replaces a schedule.
inline constexpr int kStagingEventNo = 100;

/// One EVENTS row.
struct EventRecord {
    int hour = 0;
    int minute = 0;
    std::int32_t event = 0;
    std::int32_t duration = 0;
    std::array<std::uint8_t, kGroupBytes> groups{};
    int relays = 0; ///< the relay (from 0) of a relay event, else the priority (or 0)
    int msgNum = 0;
    bool operator==(const EventRecord&) const = default;
};

/// How many events the configuration allows.
struct EventLimits {
    int total = 256;
    int perSchedule = 211;
};
EventLimits GetEventLimits(int sysType, Single version);

/// What the schedule windows take from the open configuration when they open.
struct ScheduleCaps {
    int sysType = 0;
    Single version = 0.0f;
    bool enhanced = false;
    bool namesAllowed = false;
    bool relayEvents = false;
    bool priorities = false;
    bool voice = false;
    bool vciPhrases = false;
    bool raFiles = false;
    bool extScheds = false;
    bool ostrel = false;
    int numGroups = 8;
    int numSchedules = 8;
    EventLimits limits;
};
ScheduleCaps CapsFor(int sysType, Single version, bool ostrelInUse);
/// The open configuration's answers (Ctx().config).
ScheduleCaps CurrentScheduleCaps();

/// "07:05".
QString TimeText(int hour, int minute);
/// Hour from characters 1-2 and minute from 4-5; false when the text is too short.
bool ParseTimeText(const QString& text, int& hour, int& minute);

/// Group selection as texts indexed 0..72 ("X" = selected, index 0 unused).
using GroupMarks = std::array<QString, kMaxEventGroups + 1>;
std::array<std::uint8_t, kGroupBytes> GroupBytesFromMarks(const GroupMarks& marks, int numGroups);
GroupMarks MarksFromGroupBytes(const std::array<std::uint8_t, kGroupBytes>& bytes, int numGroups);
bool GroupBitSet(const std::array<std::uint8_t, kGroupBytes>& bytes, int group);

/// The leading number of a text as the tool reads typed numbers: leading
/// spaces skipped, reading stops at the first character that cannot go on
/// a number, rounded half to even; 0 when there is none.
std::int32_t LeadingValue(const QString& text);

} // namespace qmb
