/*
 * Converts between the controller's clock digits and the texts of date and time fields, and
 * carries both over the link. Reading checks the link, fetches the reply and passes it on only if
 * ParseClockReply accepts it. Setting takes two calls: BuildSetClockCommand checks the fields and
 * makes the command, then SetControllerClock sends it.
 */
#include "link/ControllerClock.h"

#include "link/ControllerCommands.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/Utility.h"

#include <QDate>

namespace qmb
{

namespace
{

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

bool ParseClockReply(const QString& reply, ClockFields& fields)
{
    if (reply.size() != 13)
        return false;
    const QString digits = reply.mid(1);
    if (!AllDigits(digits))
        return false;
    // Filled only after both checks, so a refused reply leaves the caller's fields as they were.
    fields.month = digits.mid(0, 2);
    fields.day = digits.mid(2, 2);
    fields.year = ExpandTwoDigitYear(digits.mid(4, 2));
    fields.hour = digits.mid(6, 2);
    fields.minute = digits.mid(8, 2);
    fields.second = digits.mid(10, 2);
    return true;
}

// Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7. An invalid date has dayOfWeek() 0 and would
// pass as Sunday, so check the date first.
int WeekdayDigit(int year, int month, int day)
{
    // QDate counts Monday 1 to Sunday 7; the controller Sunday 1 to Saturday 7.
    return QDate(year, month, day).dayOfWeek() % 7 + 1;
}

bool BuildSetClockCommand(const ClockFields& f, QString& command, QString& message, QString& title)
{
    command.clear();
    if (!CheckDate(f.month, f.day, f.year)) {
        message = QStringLiteral("The date is invalid.");
        title = QStringLiteral("Invalid Date");
        return false;
    }
    if (!CheckTime(f.hour, f.minute, f.second)) {
        message = QStringLiteral("The time is invalid.");
        title = QStringLiteral("Invalid Time");
        return false;
    }
    const int month = f.month.trimmed().toInt();
    const int day = f.day.trimmed().toInt();
    const int year = f.year.trimmed().toInt();
    // Tuesday 5 March 2024, 14:07:09 becomes "10" + "3" + "030524" + "140709".
    command = Cmd::SetDateTimeCommand + QString::number(WeekdayDigit(year, month, day)) + TwoDigits(month) +
              TwoDigits(day) + TwoDigits(year % 100) + TwoDigits(f.hour.trimmed().toInt()) +
              TwoDigits(f.minute.trimmed().toInt()) + TwoDigits(f.second.trimmed().toInt());
    message.clear();
    title.clear();
    return true;
}

QString ReadControllerClock()
{
    QString reply;
    if (QMBIsStillThere())
        reply = modQMBCommands::GetDateTimeString();
    ClockFields unused;
    // A failed link check leaves the reply empty, which the length test turns down as well.
    return ParseClockReply(reply, unused) ? reply : QString();
}

bool SetControllerClock(const QString& command)
{
    bool ok = false;
    Attempt({"frmDate", "cmdUpdate_Click"}, [&] {
        ok = QMBIsStillThere() && modQMBCommands::ProcessQMBCommand(command) && modQMBCommands::ValidPrompt();
    });
    // Runs after a failure too, so no leftover bytes are taken for the next command's answer.
    ReceiveQueue().ClearArray();
    return ok;
}

} // namespace qmb
