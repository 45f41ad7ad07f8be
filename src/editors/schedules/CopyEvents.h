#pragma once
// Copying the events of one schedule that fall in a window of time of day
// into another schedule, under the event limits.
#include "editors/schedules/EventRecord.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qmb
{

/// Result of a copy: every event of the window copied, or the limit that
/// stopped an addition.
enum CopyResult : int { kCopyComplete = 0, kCopySystemFull = 1, kCopyScheduleFull = 2 };

/// Copies source's events from start to stop (both included) into target;
/// an event at a minute the target already uses replaces it and needs no room.
int CopyEvents(int source, int target, int startHour, int startMinute, int stopHour, int stopMinute,
               const EventLimits& limits);

/// Where the window puts the focus after a refused copy.
enum class CopyFocus { From, StartHour, StopHour, To };
struct CopyRefusal {
    QString text;
    CopyFocus focus;
};
/// The checks before a copy, in their order; nothing when the copy may run.
/// source is -1 when none is chosen; lastHour/lastMinute the source's last event.
std::optional<CopyRefusal> CheckCopyRequest(int source, int target, const QString& startHour,
                                            const QString& startMinute, const QString& stopHour,
                                            const QString& stopMinute, int lastHour, int lastMinute);

/// The message after a copy: text, title and whether it is the information icon.
struct CopyReport {
    QString text;
    QString title;
    bool information = false;
};
CopyReport CopyResultReport(int result, int source, int target, const EventLimits& limits);

/// The list text of schedule index s: "3" or, with a name on an enhanced configuration, "3 - Bells".
QString ScheduleItemText(int s, const QStringList& names, bool enhanced);
/// The schedule names by number (index 1..16), "" for none.
QStringList ScheduleNames();

/// First and last event time of a schedule; false when it has none.
bool ScheduleEventSpan(int eventNo, int& firstHour, int& firstMinute, int& lastHour, int& lastMinute);

} // namespace qmb
