#pragma once
// The rules of the small date and time boxes that the editors share: the
// field kinds with their allowed numbers, two-digit years, and the checks of
// a whole date or time typed into a group of boxes.
#include <QString>

#include <cstdint>

namespace qmb
{

/// The kinds of box a date/time group holds.
enum DateTimeField : std::int16_t {
    kFieldHour = 0,
    kFieldMinute = 1,
    kFieldSecond = 2,
    kFieldMonth = 3,
    kFieldDay = 4,
    kFieldYear = 5,
};

/// The first and the last year a year box accepts.
inline constexpr int kFirstFieldYear = 1998;
inline constexpr int kLastFieldYear = 2097;

/// The smallest and the largest number a box of that kind accepts; for a day
/// the length of the given month in the given year (31 for a month outside
/// 1 to 12 other than those with 30 days).
void FieldLimits(std::int16_t kind, std::int16_t month, std::int16_t year, int& lowest, int& highest);

/// The number of days of a month, February by the leap-year rule; months
/// other than 2, 4, 6, 9 and 11 have 31.
int FieldMonthLength(int month, int year);

/// A two-digit year as four digits: below 98 in the 2000s, else in the
/// 1900s (5 → "2005", 97 → "2097", 98 → "1998"). "" when the text is not a
/// number.
QString ExpandTwoDigitYear(const QString& twoDigits);

/// Month 1 to 12, year 1998 to 2097 and a day within that month; the texts
/// are trimmed of spaces first and none may be empty.
bool CheckDate(const QString& month, const QString& day, const QString& year);

/// Hour 0 to 23, minute and second 0 to 59; the texts are trimmed of spaces
/// first and none may be empty.
bool CheckTime(const QString& hour, const QString& minute, const QString& second);

} // namespace qmb
