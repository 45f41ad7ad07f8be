/*
 * Reads and edits the two modem command tables and sends typed command strings to the modem on the
 * serial port. The table functions build their SQL through forTable and run it inside Attempt,
 * with the result declared outside and preset to its failure value. CheckModemCommand tests the
 * typed fields without touching the database. RunModemCommands is separate from the tables: it
 * cuts its input into commands with TakeFirstModemCommand, sends them one at a time and lets the
 * user decide after an ERROR reply.
 */
#include "connect/ModemCommands.h"

#include "link/LinkTimings.h"
#include "link/modWinCom.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmRemoteCommands";

/// The statement for one of the two tables; any other name selects nothing.
QString forTable(const QString& table, const char* sqlWithTable)
{
    // A table name cannot be bound to a ? placeholder, so it has to be pasted into the statement
    // text. Letting just these two names through keeps other text out of the SQL; the exception
    // comes before a statement is built.
    if (table != QLatin1String("MODEM2400") && table != QLatin1String("MODEM9600"))
        throw std::runtime_error("unknown modem command table");
    QString sql = QString::fromLatin1(sqlWithTable);
    sql.replace(QLatin1String("$T"), table);
    return sql;
}

} // namespace

QString ModemTableFor(int baudRate)
{
    return baudRate <= 2400 ? QStringLiteral("MODEM2400") : QStringLiteral("MODEM9600");
}

QList<ModemCommandRow> ModemCommandRows(const QString& table)
{
    QList<ModemCommandRow> rows;
    Attempt({kModule, "FillGrid"}, [&] {
        // ModemID as second sort key gives rows with the same Modem text a fixed order. The
        // forTable call sits inside the lambda, so its exception is raised within Attempt.
        SysDb().forEach(forTable(table, "SELECT ModemID, Modem, Command FROM $T ORDER BY Modem, ModemID"), {},
                        [&](const QSqlQuery& q) {
                            ModemCommandRow r{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
                            // toLongLong yields 0 for a NULL or non-numeric ModemID, so such rows
                            // are dropped here along with negative ones.
                            if (r.id > 0)
                                rows << r;
                        });
    });
    return rows;
}

qint64 AddModemCommand(const QString& table, const QString& modem, const QString& command)
{
    qint64 id = 0;
    Attempt({kModule, "cmdAdd_Click"}, [&] {
        const QSqlQuery q =
            SysDb().exec(forTable(table, "INSERT INTO $T (Modem, Command) VALUES (?, ?)"), {modem, command});
        // The id has to come from the query object that ran the INSERT; 0 remains the answer when
        // this line is not reached.
        id = q.lastInsertId().toLongLong();
    });
    return id;
}

bool UpdateModemCommand(const QString& table, qint64 id, const QString& modem, const QString& command)
{
    bool ok = false;
    Attempt({kModule, "cmdEdit_Click"}, [&] {
        // Success is read from the row count: an id that matches no row gives 0 and therefore
        // false.
        ok = SysDb().execCount(forTable(table, "UPDATE $T SET Modem = ?, Command = ? WHERE ModemID = ?"),
                               {modem, command, id}) > 0;
    });
    return ok;
}

bool DeleteModemCommand(const QString& table, qint64 id)
{
    bool ok = false;
    Attempt({kModule, "cmdDelete_Click"},
            [&] { ok = SysDb().execCount(forTable(table, "DELETE FROM $T WHERE ModemID = ?"), {id}) > 0; });
    return ok;
}

QString ModemCommandHelp(int baudRate)
{
    const QStringList lines{
        QStringLiteral("The following parameters must be set"),
        QStringLiteral("when defining a modem command string:"),
        QString(),
        QStringLiteral("Auto-answer on 1st ring"),
        QStringLiteral("Connect rate fixed at ") + QString::number(baudRate) + QStringLiteral(" Baud"),
        QStringLiteral("Fixed serial port baud rate"),
        QStringLiteral("Error Control disabled"),
        QStringLiteral("Compression disabled"),
        QStringLiteral("DTR override"),
        QStringLiteral("Suppress result codes"),
        QStringLiteral("Power-up profile 0"),
        QString(),
        QStringLiteral("The parameters must be saved to the modem's"),
        QStringLiteral("non-volatile memory before powering down"),
        QStringLiteral("and connecting to the ") + Ctx().build.ToolShortName + QStringLiteral(" system.")};
    // The lines are separated by a bare CR, with one more at the end; the two empty entries in the
    // list come out as blank lines.
    return lines.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

QString DeleteModemCommandQuestion(const QString& modem)
{
    return QStringLiteral("Delete '") + modem + QStringLiteral("' from the list of remote commands?");
}

ModemCommandCheck CheckModemCommand(const QString& modem, const QString& command)
{
    ModemCommandCheck c;
    // Inner blanks are reduced in the description alone. The command keeps its own, because blanks
    // separate the commands in such a string.
    c.modem = removeSpace(TrimSpaces(modem));
    c.command = TrimSpaces(command);
    // The description is tested first, so when both fields are empty the user hears about the
    // description and commandField stays false.
    if (c.modem.isEmpty()) {
        c.message = QStringLiteral("Modem description is required.");
        c.title = QStringLiteral("Modify Modem");
    } else if (c.command.isEmpty()) {
        c.message = QStringLiteral("Modem command is required.");
        c.title = QStringLiteral("Modify Command");
        c.commandField = true;
    } else {
        c.ok = true;
    }
    return c;
}

bool HoldsControlByte(const QString& text)
{
    // A blank is exactly 0x20 and passes; a tab (0x09) or CR (0x0D) makes the answer true.
    for (const QChar ch : text)
        if (ch.unicode() < 0x20)
            return true;
    return false;
}

QString TakeFirstModemCommand(QString& text)
{
    // With "E0  V1" the blank is found at 2: "E0" is returned and text becomes "V1". The next call
    // finds no blank, returns "V1" and empties text. Text must not start with a blank, or the
    // index is 0 and the returned command is empty.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        const QString command = text;
        text.clear();
        return command;
    }
    const QString command = TrimSpaces(text.left(blank));
    text = TrimSpaces(text.mid(blank));
    return command;
}

ConsoleRun RunModemCommands(const QString& input)
{
    ConsoleRun run;
    Attempt({kModule, "cmdEnter_Click"}, [&] {
        // Trimming is needed before the first split: a leading blank would yield an empty command,
        // which the loop takes as the end of the input.
        QString text = TrimSpaces(input);
        // The whole input is tested before the first send, so a bad character in the third command
        // also holds back the first two. A CR inside a command would end the AT line early and
        // turn the rest into a separate line.
        if (HoldsControlByte(text)) {
            run.refused = true;
            run.allSent = false;
            MsgBox(QStringLiteral("The command holds a control character and was not sent."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Modem Commands"));
            return;
        }
        for (;;) {
            // The text before the split is kept so that a retry can put the failed command back in
            // front.
            const QString kept = text;
            const QString command = TakeFirstModemCommand(text);
            if (command.isEmpty())
                break;
            // Cleared before sending, so that an ERROR left over from the previous command is not
            // taken for the answer to this one.
            ReceiveQueue().ClearArray();
            modWinCom::PutString(QStringLiteral("AT") + command + QLatin1Char('\r'));
            // The reply is fetched just once below, so the modem gets this time to answer first.
            milliseconds(Timings().modemCommandPauseMs);
            const QString reply = modWinCom::GetCompleteString();
            if (!reply.toUpper().contains(QLatin1String("ERROR")))
                continue;
            const MsgAnswer a = MsgBox(QStringLiteral("The '") + command +
                                           QStringLiteral("' command returned an ERROR.  Retry the command?"),
                                       MsgButtons::YesNoCancel, MsgIcon::Exclamation, QStringLiteral("Command Error"));
            if (a == MsgAnswer::Yes) {
                // Restoring the text makes the next round take the same command again; the number
                // of retries is limited only by the user's answers.
                text = kept;
            } else if (a == MsgAnswer::No) {
                // The failed command is already cut off from text, so the loop simply goes on with
                // the one after it.
                run.noneSkipped = false;
            } else {
                run.allSent = false;
                break;
            }
        }
    });
    return run;
}

} // namespace qmb
