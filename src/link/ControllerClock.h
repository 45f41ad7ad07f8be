#pragma once
// The controller's clock as the clock window reads and sets it: the
// 13-character reply of the read-clock command and the set-clock command
// built from a checked date and time.
#include <QString>

namespace qmb
{

/// The texts of the six clock boxes.
struct ClockFields {
    QString month;  ///< two digits
    QString day;    ///< two digits
    QString year;   ///< four digits
    QString hour;   ///< two digits
    QString minute; ///< two digits
    QString second; ///< two digits
};

/// Splits a clock reply (its CR removed): one character that is not shown,
/// then MMDDYYhhmmss. A reply of any other length than 13, or with anything
/// but digits after its first character, is refused.
bool ParseClockReply(const QString& reply, ClockFields& fields);

/// The weekday of a date, 1 Sunday to 7 Saturday.
int WeekdayDigit(int year, int month, int day);

/// The set-clock command for the boxes' texts: "10", the weekday digit,
/// then month, day, year within its century, hour, minute and second with
/// two digits each. A date or time the checks refuse gives false with the
/// message and title to show, and no command.
bool BuildSetClockCommand(const ClockFields& fields, QString& command, QString& message, QString& title);

/// Reads the controller's clock after the link check; "" when either failed.
QString ReadControllerClock();

/// Sends a set-clock command after the link check and awaits its echo and
/// prompt; the receive queue is emptied afterwards. True when all worked.
bool SetControllerClock(const QString& command);

} // namespace qmb
