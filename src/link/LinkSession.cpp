/*
 * Opens, checks and closes the controller link. DirectConnect2QMB opens the serial port, has
 * WakeAndLogout rouse the controller, then hands over to LogInOverSerial, which repeats
 * Password2QMBWorked until a password works or the user gives up. The login leaves its results in
 * Ctx().link, keeps the password on the serial transport and starts the heartbeat; QMBIsStillThere
 * later relies on that password to log in again. When closing, DisconnectLink has to run before
 * ClearLinkState, because it picks the transport to close from the LinkType that ClearLinkState
 * sets to 0.
 */
#include "link/LinkSession.h"

#include "link/Heartbeat.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"

#include <algorithm>
#include <cmath>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modWinCom";

bool userCancelled()
{
    return LinkHooks().cancelled && LinkHooks().cancelled();
}

void busy(bool on)
{
    if (LinkHooks().busy)
        LinkHooks().busy(on);
}

const QString kNoConnection = QStringLiteral("Unable to establish a connection.  Please check the comport setup.");

} // namespace

LinkWindowHooks& LinkHooks()
{
    static LinkWindowHooks h;
    return h;
}

SessionTimings SessionTimings::scaled(double factor) const
{
    SessionTimings t = *this;
    // The floor of 1 keeps a tiny factor from removing a pause: with 0.01 the 500 ms wake pause
    // becomes 5 ms, while with 0.0001 it rounds to 0 and is raised to 1 ms.
    for (int* v : {&t.wakePauseMs, &t.fileWakePauseMs, &t.commitPauseMs})
        *v = std::max(1, static_cast<int>(std::lround(*v * factor)));
    return t;
}

SessionTimings& SessTimings()
{
    static SessionTimings t;
    return t;
}

QString LostCommsText()
{
    return QStringLiteral("Lost communications with ") + Ctx().build.ToolShortName + QStringLiteral(" system.");
}

// Makes at most two login tries per call. A refused typed password leaves both the result and
// cancelled false, which is how LogInOverSerial knows to offer another round.
bool Password2QMBWorked(const QString& firstPassword, bool& cancelled, QString& worked, const PasswordPrompt& prompt)
{
    cancelled = false;
    worked.clear();
    bool ok = false;
    Attempt({kModule, "Password2QMBWorked"}, [&] {
        if (modQMBCommands::EnterCommandMode(firstPassword)) {
            worked = firstPassword;
            ok = true;
            return;
        }
        const PasswordPrompt& ask = prompt ? prompt : LinkHooks().prompt;
        QString typed;
        // The hourglass is off while the user types and returns only for the second login try, so
        // a cancelled prompt leaves the default pointer.
        busy(false);
        cancelled = !ask || !ask(typed);
        if (cancelled)
            return;
        busy(true);
        if (modQMBCommands::EnterCommandMode(typed)) {
            worked = typed;
            ok = true;
        }
    });
    return ok;
}

// The cancel hook is looked at before each try, so a cancel takes effect after the current try and
// its pause. With three attempts and no answer, the pauses alone add 3 x 500 ms to the time the
// blank commands take.
bool WakeAndLogout(int attempts)
{
    bool answered = false;
    for (int i = 0; i < attempts && !answered && !userCancelled(); ++i) {
        answered = modQMBCommands::SendBlankCommand();
        if (!answered)
            milliseconds(SessTimings().wakePauseMs);
    }
    // Logging out even after silence or a cancel means a controller still in command mode from
    // earlier does not stay there when the login begins.
    modQMBCommands::ExitCommandMode();
    return answered;
}

bool LogInOverSerial(const QString& connectMsg, const PasswordPrompt& prompt)
{
    bool result = false;
    for (bool again = true; again;) {
        again = false;
        busy(true);
        bool cancelled = false;
        QString worked;
        // The empty first password lets a controller that accepts one connect without a prompt.
        // Each new round tries it again before asking.
        if (Password2QMBWorked(QString(), cancelled, worked, prompt)) {
            LinkState& l = Ctx().link;
            if (modQMBCommands::GetCPUInfo(l.ConnectedSystemID, l.ConnectedVersionDesc, l.ConnectedVersionText,
                                           l.ConnectedVersion)) {
                l.recallUncommitted();
                SetUpFromConfig();
                result = true;
                l.Connected = true;
                // Kept for QMBIsStillThere, which logs in again with it without asking the user.
                SerialLink().Password = worked;
                Heartbeat().StartHeartbeat();
                busy(false);
                ShowStatus(QStringLiteral("Ready"));
                Ctx().mainWindow->SetConnectMsg(connectMsg);
                ShowConnectMsg();
            } else {
                // The password was accepted but the identity could not be read, so the login is
                // undone. No retry is offered here: again stays false and the caller gets false.
                modQMBCommands::ExitCommandMode();
                busy(false);
                ShowStatus(QStringLiteral("Ready"));
                MsgBox(QStringLiteral("Unable to communicate properly with system."), MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("Communication Error"));
            }
        } else if (!cancelled) {
            busy(false);
            // Only a refused password leads to this question. A cancelled prompt skips it and ends
            // the loop silently with result still false.
            again = MsgBox(QStringLiteral("The password you have entered was not accepted.\r\nRe-enter Password?"),
                           MsgButtons::YesNo, MsgIcon::Exclamation,
                           QStringLiteral("Password Not Accepted")) == MsgAnswer::Yes;
        }
    }
    return result;
}

bool DirectConnect2QMB()
{
    bool result = false;
    const Where where{kModule, "DirectConnect2QMB"};
    Attempt(where, [&] {
        busy(true);
        ShowStatus(QStringLiteral("Initializing..."));
        clsComm& port = SerialLink();
        // Read before Destroy, so the number passed to Init does not depend on what closing the
        // port leaves behind.
        const int comport = port.GetComport();
        port.Destroy();
        if (!port.Init(comport, Ctx().link.CommSettings, 2)) {
            busy(false);
            ShowStatus(QStringLiteral("Ready"));
            MsgBox(kNoConnection, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Connection Error"));
            return;
        }
        ShowStatus(QStringLiteral("Connecting Directly to System..."));
        if (!WakeAndLogout(3)) {
            busy(false);
            ShowStatus(QStringLiteral("Ready"));
            // A cancel also makes WakeAndLogout return false when nothing had answered, so it must
            // be told apart from a silent controller here.
            if (!userCancelled())
                MsgBox(kNoConnection, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Connection Error"));
            return;
        }
        if (userCancelled())
            return;
        result = LogInOverSerial(QStringLiteral("Directly Connected to System"));
    });
    // Only the login sets result, so a failed Init, a silent controller, a cancel and a failed
    // login all reach this one place that closes the port.
    if (!result)
        Attempt(where, [&] { SerialLink().Destroy(); });
    busy(false);
    ShowStatus(QStringLiteral("Ready"));
    return result;
}

bool QMBIsStillThere()
{
    bool ok = false;
    Attempt({kModule, "QMBIsStillThere"}, [&] {
        Heartbeat().ResetHeartbeat();
        LinkState& l = Ctx().link;
        // Type 3 is the network link, the only one reopened here. Host and port are copied first
        // because Init is called on the object that holds them.
        if (l.LinkType == 3 && NetworkLink().GetState() != clsWinsock::kStateConnected) {
            const QString host = NetworkLink().IPAddress;
            const int port = NetworkLink().Port;
            if (!NetworkLink().Init(0, host, port))
                return;
        }
        if (!modQMBCommands::ProcessQMBCommand(QString()))
            return;
        const QString prompt = modQMBCommands::GetPrompt();
        // Emptied once the prompt has been taken, so leftover bytes are not read as the answer to
        // the next command.
        ReceiveQueue().ClearArray();
        // A "-" means command mode is still on. A ">" means the controller has logged out, and the
        // password saved for the current link type is used to get back in. Any other prompt counts
        // as a lost link.
        if (prompt == QLatin1String("-")) {
            ok = true;
        } else if (prompt == QLatin1String(">")) {
            const QString password = l.LinkType == 3 ? NetworkLink().Password : SerialLink().Password;
            if (l.HeartbeatEnabled && modQMBCommands::EnterCommandMode(password)) {
                Heartbeat().StartHeartbeat();
                ok = true;
            }
        }
    });
    return ok;
}

void SetUpFromConfig()
{
    Attempt({kModule, "SetUpFromConfig"}, [&] {
        // Cleared first, so each early return below leaves the card marked as not fitted.
        Ctx().link.ROMCardFitted = false;
        const QString rom = CardCatalog().GetLetterFromType(14);
        // Without this check an empty letter would match any empty slot code and report a card
        // that is not there.
        if (rom.isEmpty())
            return;
        std::array<QString, kNumSlots> codes;
        if (!modQMBCommands::GetConfig(codes, CardCatalog().LetterSize()))
            return;
        Ctx().link.ROMCardFitted = std::find(codes.begin(), codes.end(), rom) != codes.end();
    });
}

void ShowConnectMsg()
{
    MsgBox(QStringLiteral("Connection to system was successful.\r\n\r\n"
                          "Notice: In order to avoid losing customer data, receive "
                          "and save files from the system before making changes."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("Connection Successful"));
}

bool UpdateAddress(const QString& name, const QString& ip, long port, const QString& password)
{
    bool ok = false;
    Attempt({kModule, "UpdateAddress"}, [&] {
        // An unknown name changes no row and gives false. If several entries share the name, all
        // of them are updated and the result is still true.
        ok = SysDb().execCount(QStringLiteral("UPDATE ADDRESS SET AIP = ?, APort = ?, APassword = ? WHERE AName = ?"),
                               {ip, static_cast<qlonglong>(port), password, name}) > 0;
    });
    return ok;
}

bool ReleaseModemAskingAgain()
{
    bool released = false;
    for (bool again = true; again;) {
        again = false;
        ShowStatus(QStringLiteral("Releasing Modem..."));
        released = SerialLink().ReleaseModem();
        if (!released) {
            ShowStatus(QStringLiteral("Ready"));
            again = MsgBox(QStringLiteral("Modem Release Unsuccessful. Do you want to try again?"), MsgButtons::YesNo,
                           MsgIcon::Exclamation, QStringLiteral("Modem Release")) == MsgAnswer::Yes;
        }
        ShowStatus(QStringLiteral("Ready"));
    }
    return released;
}

void DisconnectLink(const std::function<void()>& closeLinkWindows)
{
    const Where where{"frmMaine", "mnuDisconnect_Click"};
    ShowStatus(QStringLiteral("Disconnecting..."));
    Attempt(where, [&] { modQMBCommands::ExitCommandMode(); });
    if (closeLinkWindows)
        Attempt(where, closeLinkWindows);
    // Types 1 and 2 both use the serial port; type 2 also has a modem, which must be released
    // while the port is still open. The port is closed even if the release failed and the user
    // declined another try.
    const int type = Ctx().link.LinkType;
    Attempt(where, [&] {
        if (type == 1 || type == 2) {
            if (type == 2)
                ReleaseModemAskingAgain();
            SerialLink().Destroy();
        } else if (type == 3) {
            NetworkLink().Destroy();
        }
    });
}

// The heartbeat and the serial poll are stopped before the link data is cleared, so neither keeps
// running against a link that has been forgotten.
void ClearLinkState()
{
    Attempt({"frmMaine", "MenuNotConnected"}, [&] {
        Heartbeat().StopHeartbeat();
        SerialLink().SetPolling(false);
        Ctx().link.forgetController();
        Ctx().link.LinkType = 0;
        Ctx().mainWindow->SetConnectMsg(QString());
    });
}

} // namespace qmb
