/*
 * Supplies today's date to the calendar code, from a replaceable function or else from the system
 * clock.
 */
#include "editors/calendar/CalendarClock.h"

namespace qmb
{

namespace
{
std::function<QDate()>& clockFn()
{
    static std::function<QDate()> fn;
    return fn;
}
} // namespace

QDate CalendarToday()
{
    return clockFn() ? clockFn()() : QDate::currentDate();
}

void SetCalendarClock(std::function<QDate()> clock)
{
    // An empty function brings back the system date.
    clockFn() = std::move(clock);
}

} // namespace qmb
