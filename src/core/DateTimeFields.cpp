/*
 * Holds the number rules behind the date and time boxes: limits per field, month lengths,
 * two-digit years and checks of a whole date or time. Both checks turn their texts into ints
 * through Number before comparing ranges. FieldLimits and CheckDate share FieldMonthLength, so a
 * day box and the final check agree.
 */
#include "core/DateTimeFields.h"

#include "core/Utility.h"

namespace qmb
{

namespace
{

/// The value of a trimmed text of digits only; false for anything else.
bool Number(const QString& text, int& value)
{
    const QString t = TrimSpaces(text);
    // Nine digits at most keep the value within a 32-bit int.
    if (t.isEmpty() || t.size() > 9 || !AllDigits(t))
        return false;
    value = t.toInt();
    return true;
}

} // namespace

int FieldMonthLength(int month, int year)
{
    switch (month) {
    case 2:
        return IsLeapYear(static_cast<std::int16_t>(year)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

void FieldLimits(std::int16_t kind, std::int16_t month, std::int16_t year, int& lowest, int& highest)
{
    switch (kind) {
    case kFieldHour:
        lowest = 0;
        highest = 23;
        break;
    case kFieldMinute:
    case kFieldSecond:
        lowest = 0;
        highest = 59;
        break;
    case kFieldMonth:
        lowest = 1;
        highest = 12;
        break;
    case kFieldDay:
        lowest = 1;
        highest = FieldMonthLength(month, year);
        break;
    case kFieldYear:
        lowest = kFirstFieldYear;
        highest = kLastFieldYear;
        break;
    default:
        lowest = 0;
        highest = 0;
        break;
    }
}

QString ExpandTwoDigitYear(const QString& twoDigits)
{
    int value = 0;
    if (!Number(twoDigits, value))
        return QString();
    const QString digits = LeadingZeroes(TrimSpaces(twoDigits), 2);
    return (value < 98 ? QStringLiteral("20") : QStringLiteral("19")) + digits;
}

bool CheckDate(const QString& month, const QString& day, const QString& year)
{
    int m = 0, d = 0, y = 0;
    if (!Number(month, m) || !Number(day, d) || !Number(year, y))
        return false;
    // The month must be settled before the day, as FieldMonthLength would give month 13 a length
    // of 31.
    if (m < 1 || m > 12 || y < kFirstFieldYear || y > kLastFieldYear)
        return false;
    return d >= 1 && d <= FieldMonthLength(m, y);
}

bool CheckTime(const QString& hour, const QString& minute, const QString& second)
{
    int h = 0, m = 0, s = 0;
    if (!Number(hour, h) || !Number(minute, m) || !Number(second, s))
        return false;
    // Number takes digits only, so no value is negative and the upper bounds are enough.
    return h <= 23 && m <= 59 && s <= 59;
}

} // namespace qmb
