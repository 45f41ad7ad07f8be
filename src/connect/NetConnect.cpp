/*
 * Checks a typed address and port and brings up the controller link over the network.
 * CheckNetInputs produces the normalised values that NetConnectSequence expects, and
 * ConnectionName the text it displays. The sequence opens the socket, wakes the controller, and
 * repeats the login for as long as the user wants to try again. Only after the identity has been
 * read is the link marked Connected and the heartbeat started. The failure branches go through
 * dropLink, which clears that shared flag and closes the socket.
 */
#include "connect/NetConnect.h"

#include "connect/AddressBook.h"

#include "link/Heartbeat.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"

namespace qmb
{

namespace
{

constexpr Where kNetWhere{"frmConnect", "cmdConnect_Click"};

void netBusy(bool on)
{
    if (LinkHooks().busy)
        LinkHooks().busy(on);
}

/// Empties the queue and closes the socket after a failed attempt.
void dropLink()
{
    // The flag goes down before the socket is closed, so it does not claim a link while the socket
    // is being taken away.
    Ctx().link.Connected = false;
    ReceiveQueue().ClearArray();
    NetworkLink().Destroy();
}

} // namespace

NetInputCheck CheckNetInputs(const QString& ipText, const QString& portText)
{
    NetInputCheck c;
    const QString ip = ipText.trimmed();
    const QString port = portText.trimmed();
    // Preset for the port refusals that follow; it changes to IP for a bad address and to None
    // once both fields pass.
    c.field = NetInputCheck::Field::Port;
    if (port.isEmpty()) {
        c.message = QStringLiteral("You must enter a valid Port Number.");
        return c;
    }
    if (!AllDigits(port)) {
        c.message = QStringLiteral("The port you have entered is invalid.");
        return c;
    }
    QString digits = port;
    // Stops at one digit, so "0080" becomes "80" and "000" becomes "0" instead of an empty string.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // toLong returns 0 on overflow, which would slip under the limit below. Numbers of more than
    // six digits are therefore not converted but replaced by 1000000, which is refused; "70000" is
    // converted and refused by its own value.
    const long value = digits.size() > 6 ? 1000000 : digits.toLong();
    if (value > 65535) {
        c.message = QStringLiteral("Port must be less than 65,536.");
        return c;
    }
    // Stored before the address is tested, so the port values are already usable when just the
    // address is refused.
    c.port = static_cast<int>(value);
    c.portText = QString::number(value);
    if (!ValidIP(ip)) {
        c.field = NetInputCheck::Field::IP;
        c.message = QStringLiteral("You must enter a valid IP Address.");
        return c;
    }
    c.field = NetInputCheck::Field::None;
    c.ip = FixIP(ip);
    c.ok = true;
    return c;
}

QString NetFailureText()
{
    return QStringLiteral("This computer cannot currently communicate with the system.  Please check ") +
           QStringLiteral("all connections and routing, verify the IP address entered, and make sure that ") +
           QStringLiteral("another user is not logged in.");
}

QString ConnectionName(const QString& entryName, const QString& ip, const QString& portText)
{
    if (entryName == kManualName)
        return ip + QStringLiteral(" Port: ") + portText;
    return entryName;
}

bool NetConnectSequence(const QString& connectionName, const QString& ip, int port, const QString& password,
                        const PasswordPrompt& prompt)
{
    bool success = false;
    LinkState& l = Ctx().link;
    // Cleared at the start, so an earlier link's state does not show as connected while this
    // attempt runs.
    l.Connected = false;
    // Shared by the two failures before login: the socket did not open, or the controller did not
    // answer on it. The user gets the same message for both.
    auto failF1 = [&] {
        dropLink();
        netBusy(false);
        ShowStatus(QStringLiteral("Ready"));
        MsgBox(NetFailureText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Connection Error"));
    };
    Attempt(kNetWhere, [&] {
        ShowStatus(QStringLiteral("Connecting to ") + connectionName + QStringLiteral("..."));
        NetworkLink().SetConnectedTo(connectionName);
        if (!NetworkLink().Init(0, ip, port)) {
            failF1();
            return;
        }
        if (!WakeAndLogout(3)) {
            failF1();
            return;
        }
        for (bool again = true; again;) {
            // Cleared at the top of the round, so each continue below ends the loop unless the
            // re-enter question has set it to true again.
            again = false;
            netBusy(true);
            bool cancelled = false;
            QString worked;
            // A further round starts again from the same password argument. The string in worked
            // is what gets stored for the link after success.
            if (!Password2QMBWorked(password, cancelled, worked, prompt)) {
                // Cancelling closes the link without a further message; a refused password leaves
                // the socket open until the user declines another try.
                if (cancelled) {
                    dropLink();
                } else {
                    // Busy is switched off while the question is on screen; the next round
                    // switches it on again.
                    netBusy(false);
                    again =
                        MsgBox(QStringLiteral("The password you have entered was not accepted.\r\nRe-enter Password?"),
                               MsgButtons::YesNo, MsgIcon::Exclamation,
                               QStringLiteral("Password Not Accepted")) == MsgAnswer::Yes;
                    if (!again)
                        dropLink();
                }
                continue;
            }
            if (!modQMBCommands::GetCPUInfo(l.ConnectedSystemID, l.ConnectedVersionDesc, l.ConnectedVersionText,
                                            l.ConnectedVersion)) {
                // The login has succeeded by now, so the controller has to be told to leave
                // command mode while the socket is still open; dropLink closes it.
                modQMBCommands::ExitCommandMode();
                dropLink();
                netBusy(false);
                ShowStatus(QStringLiteral("Ready"));
                MsgBox(QStringLiteral("Unable to communicate properly with system."), MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("Communication Error"));
                continue;
            }
            l.recallUncommitted();
            SetUpFromConfig();
            // Set after the identity and configuration steps, and before the heartbeat starts, so
            // the keep-alive begins on a link already marked as up.
            l.Connected = true;
            NetworkLink().Password = worked;
            Heartbeat().StartHeartbeat();
            const QString name = NetworkLink().GetConnectedTo();
            netBusy(false);
            ShowStatus(QStringLiteral("Ready"));
            Ctx().mainWindow->SetConnectMsg(QStringLiteral("Connected To ") + name);
            ShowConnectMsg();
            success = true;
        }
    });
    // Covers the exits that did not reset the display themselves, such as a cancelled password
    // prompt.
    netBusy(false);
    ShowStatus(QStringLiteral("Ready"));
    return success;
}

} // namespace qmb
