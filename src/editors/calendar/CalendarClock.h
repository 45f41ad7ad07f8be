#pragma once
// "Today" for the calendar and the date editors: the computer's clock, or
// a fixed date a test puts in its place.
#include <QDate>
#include <functional>

namespace qmb
{

/// Today's date by the current clock.
QDate CalendarToday();
/// Replaces the clock; an empty function brings back the computer's clock.
void SetCalendarClock(std::function<QDate()> clock);

} // namespace qmb
