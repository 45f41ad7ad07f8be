#pragma once
// What the Schedules window loads and stores: the schedule record (name and
// weekday defaults in SCHEDULEDAYS) and the event rows of one schedule,
// written by the one-event-per-minute key rule. Every step throws DbError
// on a database failure; callers run them through Attempt or StoreEdits.
#include "editors/schedules/EventRecord.h"

#include <QString>

#include <array>
#include <vector>

namespace qmb
{

/// The weekday boxes in window order: Sunday .. Saturday, then Holiday.
inline constexpr int kScheduleDays = 8;
/// The SCHEDULEDAYS field of each box, in the same order.
const std::array<const char*, kScheduleDays>& ScheduleDayFields();

/// The name and weekday boxes of one schedule.
struct ScheduleMain {
    bool found = false; ///< the schedule has its SCHEDULEDAYS row
    QString name;
    std::array<bool, kScheduleDays> days{};
};

/// Reads schedule index + 1; the name only where names are allowed.
ScheduleMain LoadScheduleMain(int index, const ScheduleCaps& caps);

/// Writes the boxes of schedule index + 1 and answers the name as stored
/// (runs of spaces made one and trimmed; empty stores Null). The weekday
/// fields are written only without extended schedules, each as the
/// schedule's own bit or 0.
QString StoreScheduleMain(int index, const QString& typedName, const std::array<bool, kScheduleDays>& days,
                          const ScheduleCaps& caps);

/// "3 - Bells" on an enhanced configuration with a name, else "Schedule 3".
QString ScheduleTabCaption(int index, const QString& name, bool enhanced);

/// The events of one schedule (EventNo) in time order.
std::vector<EventRecord> ReadScheduleEvents(int eventNo);

/// Writes an event at its minute: the row of that minute is rewritten in
/// place, or a new row is added when the minute is free.
void WriteEventRow(int eventNo, const EventRecord& rec);

/// Removes the events of one minute; answers how many rows went.
int DeleteEventAt(int eventNo, int hour, int minute);

/// An event moved to another minute: the old minute's event is removed and
/// the new one written in one transaction, so a failed write leaves the old
/// event in place. Throws after rolling back.
void MoveEvent(int eventNo, int oldHour, int oldMinute, const EventRecord& rec);

/// The values the event dialog hands back, as the window keeps them.
struct EventInput {
    QString time;
    std::int32_t event = 0;
    std::int32_t duration = 0;
    std::int32_t phrase = 0;
    int relay = 0;
    int priority = 4;
    int msgNum = 0;
    GroupMarks groups;
};

/// The record an add or edit stores for the dialog's values.
EventRecord RecordFromInput(const EventInput& in, const ScheduleCaps& caps);

/// The dialog's values of a stored record (as the grid shows it).
EventInput InputFromRecord(const EventRecord& rec, const ScheduleCaps& caps);

/// Whether Add may open the dialog: the refusal's text and title, or an
/// empty text when the limits leave room.
struct AddRefusal {
    QString text;
    QString title;
};
AddRefusal CheckAddLimits(int totalEvents, int scheduleEvents, const EventLimits& limits);

/// The Add and Copy buttons and the events frame's caption.
struct EventButtons {
    bool addEnabled = false;
    bool copyEnabled = false;
    QString caption;
};
EventButtons ComputeEventButtons(int totalEvents, int scheduleEvents, const EventLimits& limits);

} // namespace qmb
