/*
 * Checks, runs and reports a copy of events from one schedule to another. The pieces fit together
 * as CheckCopyRequest, given the last event time that ScheduleEventSpan finds, then CopyEvents,
 * then CopyResultReport on the code it returned. CopyEvents does not repeat the checks, so its
 * caller has to make them first. Schedule indexes count from 0 here and are raised by one only for
 * display.
 */
#include "editors/schedules/CopyEvents.h"

#include "core/Database.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "editors/schedules/ScheduleStore.h"

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmCopyEvents";
}

int CopyEvents(int source, int target, int startHour, int startMinute, int stopHour, int stopMinute,
               const EventLimits& limits)
{
    const Where where{kModule, "CopyEvents"};
    int result = kCopyComplete;
    // Times are compared as minutes since midnight, so 07:05 becomes 425 and one integer
    // comparison covers hour and minute.
    const int start = startHour * 60 + startMinute;
    const int stop = stopHour * 60 + stopMinute;
    // Both counts are read once and then kept up to date by hand in the loop, so a new path that
    // adds a row must raise both.
    int total = GetNumEvents();
    int inTarget = GetNumSchedEvents(std::int16_t(target));
    std::vector<EventRecord> rows;
    Attempt(where, [&] { rows = ReadScheduleEvents(source); });
    const Db db = ConfigDb();
    for (const EventRecord& r : rows) {
        const int t = r.hour * 60 + r.minute;
        // Leaving the loop at the first event past stop relies on the rows arriving in ascending
        // time order; unsorted rows would be cut off early.
        if (t < start)
            continue;
        if (t > stop)
            break;
        Attempt(where, [&] {
            const bool used = db.scalar(QStringLiteral("SELECT count(*) FROM EVENTS WHERE EventNo=? AND EHour=? "
                                                       "AND EMin=?"),
                                        {target, r.hour, r.minute})
                                  .toInt() > 0;
            // A minute already in use is tested before the limits, because replacing a row does
            // not change either count and must work even when the system is full.
            if (used) {
                WriteEventRow(target, r);
            } else if (total >= limits.total) {
                // The loop goes on after a limit is met, so later events can still replace
                // existing ones. From then on neither counter moves, which keeps the result from
                // switching to the other limit.
                result = kCopySystemFull;
            } else if (inTarget < limits.perSchedule) {
                ++total;
                ++inTarget;
                WriteEventRow(target, r);
            } else {
                result = kCopyScheduleFull;
            }
        });
    }
    return result;
}

std::optional<CopyRefusal> CheckCopyRequest(int source, int target, const QString& startHour,
                                            const QString& startMinute, const QString& stopHour,
                                            const QString& stopMinute, int lastHour, int lastMinute)
{
    if (source < 0)
        return CopyRefusal{QStringLiteral("A valid schedule to copy from must be selected"), CopyFocus::From};
    if (!CheckTime(startHour, startMinute, QStringLiteral("00")))
        return CopyRefusal{QStringLiteral("Start Time is invalid"), CopyFocus::StartHour};
    if (!CheckTime(stopHour, stopMinute, QStringLiteral("00")))
        return CopyRefusal{QStringLiteral("Stop Time is invalid"), CopyFocus::StopHour};
    if (source == target)
        return CopyRefusal{QStringLiteral("Cannot copy events to the same schedule."), CopyFocus::To};
    // The texts are converted only after both CheckTime calls have accepted them, so these checks
    // must stay below those.
    const int start = startHour.trimmed().toInt() * 60 + startMinute.trimmed().toInt();
    const int stop = stopHour.trimmed().toInt() * 60 + stopMinute.trimmed().toInt();
    // Equal times pass and select a window of a single minute.
    if (start > stop)
        return CopyRefusal{QStringLiteral("Start Time must come before Stop Time."), CopyFocus::StopHour};
    // A start equal to the last event is accepted, since that event is still inside the window:
    // with a last event at 14:30, 870 passes and 871 is refused.
    if (start > lastHour * 60 + lastMinute)
        return CopyRefusal{QStringLiteral("Invalid start time.  No events exist after this time."),
                           CopyFocus::StartHour};
    return std::nullopt;
}

CopyReport CopyResultReport(int result, int source, int target, const EventLimits& limits)
{
    switch (result) {
    case kCopySystemFull:
        return {QStringLiteral("Copy Incomplete.  Max of %1 events allowed in system").arg(limits.total),
                QStringLiteral("Incomplete Copy"), false};
    case kCopyScheduleFull:
        return {QStringLiteral("Copy Incomplete.  Max of %1 events allowed in each schedule").arg(limits.perSchedule),
                QStringLiteral("Incomplete Copy"), false};
    // Any code other than the two limits is reported as a complete copy, so a new result code
    // needs its own case.
    default:
        return {QStringLiteral("All selected events were successfully copied from Schedule %1 to Schedule %2.")
                    .arg(source + 1)
                    .arg(target + 1),
                QStringLiteral("Copy Complete"), true};
    }
}

QString ScheduleItemText(int s, const QStringList& names, bool enhanced)
{
    const QString number = QString::number(s + 1);
    // Names are stored by schedule number, so index s reads entry s + 1. With 17 entries, s = 15
    // reads the last one and s = 16 falls back to the bare number.
    const QString name = (s + 1 < names.size()) ? names.at(s + 1) : QString();
    if (enhanced && !name.isEmpty())
        return number + QStringLiteral(" - ") + name;
    return number;
}

QStringList ScheduleNames()
{
    QStringList names(17);
    FillSchedNames(names);
    return names;
}

bool ScheduleEventSpan(int eventNo, int& firstHour, int& firstMinute, int& lastHour, int& lastMinute)
{
    const std::vector<EventRecord> rows = ReadScheduleEvents(eventNo);
    // An empty schedule returns before the four outputs are written, so they keep the caller's
    // values.
    if (rows.empty())
        return false;
    firstHour = rows.front().hour;
    firstMinute = rows.front().minute;
    lastHour = rows.back().hour;
    lastMinute = rows.back().minute;
    return true;
}

} // namespace qmb
