#pragma once
// The modem command tables of the system database (MODEM2400, MODEM9600: one
// row per modem model with the AT command bodies that prepare it to serve at
// the controller's end) and the console run that sends such command strings
// to the modem on the serial port.
#include <QList>
#include <QString>
#include <QStringList>

namespace qmb
{

struct ModemCommandRow {
    qint64 id = 0; ///< ModemID
    QString modem;
    QString command;
};

/// The table for a line speed: MODEM2400 at 2400 baud and below, else MODEM9600.
/// Only these two names ever reach a statement.
QString ModemTableFor(int baudRate);

/// Rows with a ModemID above 0, ordered by Modem.
QList<ModemCommandRow> ModemCommandRows(const QString& table);
/// Appends a row; answers its new ModemID, 0 when nothing was stored.
qint64 AddModemCommand(const QString& table, const QString& modem, const QString& command);
/// Rewrites the row; false when it no longer exists.
bool UpdateModemCommand(const QString& table, qint64 id, const QString& modem, const QString& command);
/// Deletes the row; false when it no longer exists.
bool DeleteModemCommand(const QString& table, qint64 id);

/// The help message on what a row's command string has to set up.
QString ModemCommandHelp(int baudRate);
/// The question before a row is deleted.
QString DeleteModemCommandQuestion(const QString& modem);

/// Outcome of the edit dialog's checks.
struct ModemCommandCheck {
    bool ok = false;
    QString message;
    QString title;
    bool commandField = false; ///< the refused field is the command (else the description)
    QString modem;             ///< trimmed, inner runs of blanks made single
    QString command;           ///< trimmed
};
ModemCommandCheck CheckModemCommand(const QString& modem, const QString& command);

/// True when the text holds a byte below 0x20 (such a text is never sent to a modem).
bool HoldsControlByte(const QString& text);

/// Splits off the first blank-separated command of text: the command is
/// answered and text keeps the rest, both trimmed.
QString TakeFirstModemCommand(QString& text);

/// What a console run left behind.
struct ConsoleRun {
    bool allSent = true;     ///< false when the user cancelled at an ERROR
    bool noneSkipped = true; ///< false when the user skipped a failing command
    bool refused = false;    ///< a command held a control byte; nothing was sent
};

/// Sends each blank-separated command of text as "AT" + command + CR, reads
/// the modem's answer after a short pause and asks Retry (Yes), skip (No) or
/// stop (Cancel) when it holds "ERROR" in any letter case. No answer counts
/// as accepted.
ConsoleRun RunModemCommands(const QString& text);

} // namespace qmb
