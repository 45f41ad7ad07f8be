/*
 * Runs the controller's maintenance exchanges and turns the replies into rows, flags or message
 * texts for a caller to show. An exchange sends its command through ProcessQMBCommand and goes on
 * to the reply line or prompt only if that worked. Nearly all of them share one receive queue, so
 * unread bytes have to be cleared or they would be taken for the answer to a later command. The
 * password change also updates the login stored in the link object, but only after the controller
 * has accepted it. The remaining functions check input or derive display text without sending
 * anything.
 */
#include "link/SystemData.h"

#include "link/ControllerCommands.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/Utility.h"

#include <QNetworkInterface>

#include <algorithm>
#include <cmath>

namespace qmb
{

namespace
{

const QString kNoMessages = QStringLiteral("Unable to retrieve system messages");

// Tests each character itself because QString::toInt with base 16 would also take a sign,
// surrounding blanks or a "0x" prefix.
bool HexDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

} // namespace

MaintenanceTimings MaintenanceTimings::scaled(double factor) const
{
    MaintenanceTimings t = *this;
    // Works on the copy, so the original timings stay as they are. The floor of 1 keeps a tiny
    // factor from giving a zero pause: 2000 * 0.0001 rounds to 0 and becomes 1. A new pause field
    // is scaled only if it is added to this list.
    for (int* v : {&t.romCheckPauseMs, &t.romLockTickMs})
        *v = std::max(1, static_cast<int>(std::lround(*v * factor)));
    return t;
}

// Hands out a reference to one shared object, so a value assigned through it holds for every later
// pause in the program.
MaintenanceTimings& MaintTimings()
{
    static MaintenanceTimings t;
    return t;
}

int ConfigRowCount(int level, Single version)
{
    // The clamp matters to ConfigRows, which uses the result as its loop bound over an array of
    // kNumSlots codes. A negative card count gives no rows.
    if (SysEnhanced(level, version) && (SysNumModulesUsed(level) == 0 || SysHasFixedModules(level)))
        return std::clamp(SysNumStnCardsUsed(level), 0, kNumSlots);
    return kNumSlots;
}

QString ConfigCardText(const QString& code, int level)
{
    const auto info = CardCatalog().GetInfoFromLetter(code);
    // The part number is required even at levels that show only the description, so a card without
    // one is blank in both forms.
    if (!info || info->CardPartID().isEmpty())
        return QString();
    return SysShowsCardID(level) ? info->CardPartID() + QStringLiteral(" - ") + info->CardDesc() : info->CardDesc();
}

QStringList ConfigRows(const std::array<QString, kNumSlots>& codes, int level, Single version)
{
    QStringList rows;
    const int n = ConfigRowCount(level, version);
    // Blank texts are added too, which keeps row i matched to position i + 1.
    for (int i = 0; i < n; ++i)
        rows << ConfigCardText(codes[static_cast<std::size_t>(i)], level);
    return rows;
}

bool ReadControllerConfig(std::array<QString, kNumSlots>& codes)
{
    return modQMBCommands::GetConfig(codes, CardCatalog().LetterSize());
}

bool ParseMessageCount(const QString& line, int& count)
{
    QString t = line;
    if (t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    // Seven hexadecimal digits reach at most FFFFFFF, or 268435455, which fits an int; eight could
    // overflow. A line refused here leaves count untouched. "1A" followed by a CR passes and gives
    // 26.
    if (t.isEmpty() || t == QLatin1String("?") || t.size() > 7 || !HexDigits(t))
        return false;
    bool ok = false;
    count = t.toInt(&ok, 16);
    return ok;
}

QStringList ReadSystemMessages()
{
    QStringList list;
    // A return inside the lambda ends only the lambda, so the queue is still cleared below after a
    // failed read.
    Attempt({"frmMaine", "mnuSysMsg_Click"}, [&] {
        if (!modQMBCommands::ProcessQMBCommand(Cmd::MessageCountCommand)) {
            list << kNoMessages;
            return;
        }
        int count = 0;
        if (!ParseMessageCount(modWinCom::GetStringTillChar(13), count)) {
            list << kNoMessages;
            return;
        }
        list << QString::number(count) + QStringLiteral(" messages since last clear.");
        if (count <= 0)
            return;
        list << QString();
        // With a count of 500 only indexes 0 to 9 are requested, one command for each.
        const int n = std::min(count, 10);
        for (int i = 0; i < n; ++i) {
            QString text;
            if (modQMBCommands::ProcessQMBCommand(Cmd::GetMessageCommand + QString::number(i))) {
                const QString line = modWinCom::GetStringTillChar(13);
                // The line still ends with its CR, which is cut off here.
                if (!line.isEmpty())
                    text = line.left(line.size() - 1);
            }
            // Added even when the request failed or nothing came, so that later messages keep
            // their place in the list.
            list << text;
        }
    });
    ReceiveQueue().ClearArray();
    return list;
}

bool ClearSystemMessages()
{
    bool ok = false;
    Attempt({"frmSysMsg", "cmdClear_Click"}, [&] {
        // The order counts: the command goes out only if the controller answers, and the prompt is
        // awaited only after the command worked.
        ok = QMBIsStillThere() && modQMBCommands::ProcessQMBCommand(Cmd::ClearMessagesCommand) &&
             modQMBCommands::ValidPrompt();
    });
    // After a failure the queue keeps what arrived, unlike in RunCheckedCommand, which empties it
    // either way.
    if (ok)
        ReceiveQueue().ClearArray();
    return ok;
}

bool RunCheckedCommand(const QString& command)
{
    bool ok = false;
    Attempt({"frmSysMsgExt", "RunCheckedCommand"}, [&] {
        ok = QMBIsStillThere() && modQMBCommands::ProcessQMBCommand(command) && modQMBCommands::ValidPrompt();
    });
    ReceiveQueue().ClearArray();
    return ok;
}

bool HistoryTargetCommand(const QString& typed, QString& command, QString& ip)
{
    // Set before the checks, so the caller gets the trimmed text even when the result is false.
    // The command is emptied at once and can't keep an earlier target.
    ip = typed.trimmed();
    command.clear();
    if (!ValidIP(ip))
        return false;
    const QString digits = BuildIPSeq(ip);
    // A second check on the built sequence: the command has no separators, so the address must
    // fill exactly 12 digits.
    if (digits.size() != 12 || !AllDigits(digits))
        return false;
    command = Cmd::SendHistoryCommand + digits;
    return true;
}

bool CheckNewPassword(const QString& first, const QString& second, bool extended, QString& title, QString& message)
{
    title.clear();
    message.clear();
    if (first != second) {
        title = QStringLiteral("Invalid Password");
        message = QStringLiteral("Passwords don't match.  Please try again.");
    } else if (extended) {
        // Both limits are allowed: 5 and 8 characters pass, 4 and 9 don't. This rule is for
        // extended passwords only; the others are checked for digits instead.
        if (first.size() < 5 || first.size() > 8) {
            title = QStringLiteral("Invalid Password");
            message = QStringLiteral("The password must be between ") + QString::number(5) + QStringLiteral(" and ") +
                      QString::number(8) + QStringLiteral(" characters long.");
        }
    } else if (!AllDigits(first)) {
        title = QStringLiteral("Invalid Password");
        message = QStringLiteral("The password must contain only the numeric digits 0 to 9.");
    }
    return message.isEmpty();
}

QString WirePassword(const QString& password, bool extended)
{
    if (extended)
        return password;
    // "1234" is sent as "1234FFFF". The last argument also cuts longer text, so the field is
    // always 8 characters wide. The filler can't be mistaken for part of the password, because
    // CheckNewPassword lets only digits through in this mode.
    return password.leftJustified(8, QLatin1Char('F'), true);
}

bool ChangeSystemPassword(const QString& first, const QString& second, bool extended, QString& title, QString& message)
{
    if (!CheckNewPassword(first, second, extended, title, message))
        return false;
    Attempt({"frmChangePassword", "cmdAccept_Click"}, [&] {
        if (!first.isEmpty())
            RegisterSecret(first);
        if (!QMBIsStillThere()) {
            title = QStringLiteral("System Error");
            message = QStringLiteral("Communications lost.  Unable to change system password.");
            return;
        }
        if (!modQMBCommands::ProcessQMBCommand(Cmd::ChangePasswordCommand + WirePassword(first, extended))) {
            title = QStringLiteral("System Error");
            message = QStringLiteral("Unable to change system password.");
            return;
        }
        if (!modQMBCommands::ValidPrompt()) {
            title = QStringLiteral("System Error");
            message = QStringLiteral("Password not accepted.");
            return;
        }
    });
    ReceiveQueue().ClearArray();
    // The message doubles as the failure flag. CheckNewPassword left it empty, so any text here
    // was set by one of the failed steps above.
    if (!message.isEmpty())
        return false;
    // Reached only after the controller's prompt, so a refused change keeps the old login
    // password. Both entries are equal by now, so storing the second is the same as storing the
    // one sent.
    if (Ctx().link.LinkType == 3)
        NetworkLink().Password = second;
    else
        SerialLink().Password = second;
    return true;
}

void SendResetCommand(const QString& command)
{
    // The controller resets at once, so whether the echo came back says nothing.
    modQMBCommands::ProcessQMBCommand(command);
}

bool SaveToROM()
{
    return modQMBCommands::ProcessQMBCommand(Cmd::SaveToROMCommand) && modQMBCommands::ValidPrompt();
}

bool LoadFromROM()
{
    if (!modQMBCommands::ProcessQMBCommand(Cmd::LoadFromROMCommand))
        return false;
    milliseconds(MaintTimings().romCheckPauseMs);
    // The test is reversed: an answer means the controller is still running as before, so the load
    // counts as failed. Silence is the success case. The answer's bytes are then dropped from the
    // queue.
    if (modQMBCommands::SendBlankCommand()) {
        ReceiveQueue().ClearArray();
        return false;
    }
    return true;
}

int NextRomLockMinutes(int minutes)
{
    // Counts 8, 7, 6 and so on down to 0 and stays there, so an extra tick does no harm.
    return std::max(0, minutes - 1);
}

QString LocalIPv4Address()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        // With several adapters the first IPv4 address in Qt's listing order wins, whether or not
        // the controller is reached through that adapter.
        for (const QNetworkAddressEntry& e : nic.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toString();
    }
    // An unconnected socket has a null address, whose protocol isn't IPv4, so the result is then
    // empty.
    const QHostAddress local = NetworkLink().socket().localAddress();
    return local.protocol() == QAbstractSocket::IPv4Protocol ? local.toString() : QString();
}

} // namespace qmb
