/*
 * Brings up a link to the controller over a modem, either dialling the number itself or taking
 * over a call the user dialled by hand. ModemConnectSequence covers its road in one call and
 * cleans up the modem and port when it fails. The manual road is split: PrepareManualModem opens
 * the port, DialManually sends the dial command over it and, once the call is up, hands over to
 * ConnectManualModemToQMB. Both roads wake the controller, end any login still open, and finish in
 * LogInOverSerial, whose answer becomes the result.
 */
#include "connect/ModemConnect.h"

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

const Where kWhere{"frmDialModem", "ConnectModemToQMB"};

void busy(bool on)
{
    if (LinkHooks().busy)
        LinkHooks().busy(on);
}

void connectionError(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Connection Error"));
}

} // namespace

QString AuthenticatingText(int attempt)
{
    return QStringLiteral("Authenticating") + QString(2 * attempt, QLatin1Char('.'));
}

bool RefuseDialString(const QString& number)
{
    for (const QChar ch : number) {
        // A CR within the number would end the dial command at the modem before the remaining
        // digits.
        if (ch.unicode() < 0x20) {
            MsgBox(QStringLiteral("The number holds a control character and cannot be dialed."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Invalid Number"));
            return true;
        }
    }
    return false;
}

bool ModemConnectSequence(const QString& number, const PasswordPrompt& prompt)
{
    bool result = false;
    LinkState& l = Ctx().link;
    // Refused before the port is touched, so a bad number neither closes an open port nor runs the
    // cleanup further down.
    if (RefuseDialString(number))
        return false;
    Attempt(kWhere, [&] {
        busy(true);
        ShowStatus(QStringLiteral("Initializing..."));
        clsComm& port = SerialLink();
        // The port number is read before Destroy, so reopening does not depend on what Destroy
        // leaves in the object.
        const int comport = port.GetComport();
        port.Destroy();
        // The cleanup below tests this flag. Left over from an earlier call, it would ask for a
        // modem release even when Init has just failed.
        l.ModemInitialized = false;
        if (!port.Init(comport, l.CommSettings, 2)) {
            ShowStatus(QStringLiteral("Ready"));
            busy(false);
            connectionError(QStringLiteral("Unable to initialize port."));
            return;
        }
        // This return leaves only the lambda; result is still false, so the cleanup below runs.
        if (!modWinCom::ConnectModem(Ctx().mainWindow, number, l.CommBaudRate))
            return;
        bool answered = false;
        // The loop ends at the first answer. The pause follows each unanswered try, the last one
        // included, so a silent controller costs five pauses on top of the five commands.
        for (int attempt = 1; attempt <= kModemWakeTries && !answered; ++attempt) {
            ShowStatus(AuthenticatingText(attempt));
            answered = modQMBCommands::SendBlankCommand();
            if (!answered)
                milliseconds(SessTimings().wakePauseMs);
        }
        // Ends whatever login the controller still had open.
        modQMBCommands::ExitCommandMode();
        ShowStatus(QStringLiteral("Ready"));
        if (!answered) {
            busy(false);
            connectionError(QStringLiteral("Unable to establish a connection."));
            return;
        }
        result = LogInOverSerial(QStringLiteral("Connected to system via modem"), prompt);
    });
    // The modem is released before the port closes because it is reached through that port.
    // Closing has an Attempt of its own, apart from the release, and does not depend on
    // ModemInitialized.
    if (!result) {
        Attempt(kWhere, [&] {
            if (l.ModemInitialized) {
                busy(true);
                ShowStatus(QStringLiteral("Releasing Modem..."));
                SerialLink().ReleaseModem();
            }
        });
        Attempt(kWhere, [&] { SerialLink().Destroy(); });
    }
    busy(false);
    ShowStatus(QStringLiteral("Ready"));
    return result;
}

bool PrepareManualModem()
{
    bool ready = false;
    Attempt({"frmMaine", "mnuModemManual_Click"}, [&] {
        clsComm& port = SerialLink();
        const int comport = port.GetComport();
        port.Destroy();
        busy(true);
        ShowStatus(QStringLiteral("Initializing..."));
        // ModemSetup needs the open port, so the && skips it when Init fails; either failure leads
        // to the Destroy below.
        ready = port.Init(comport, Ctx().link.CommSettings, 2) && port.ModemSetup();
        if (!ready)
            port.Destroy();
    });
    return ready;
}

bool DialManually(int baudRate, const PasswordPrompt& prompt)
{
    bool result = false;
    Attempt({"frmManConnect", "cmdConnect_Click"}, [&] {
        busy(true);
        ShowStatus(QStringLiteral("Connecting..."));
        // Emptied before dialling, so that older modem output is not read as the result of this
        // call.
        ReceiveQueue().ClearArray();
        modWinCom::PutString(QStringLiteral("ATX1D\r"));
        // 0 means the call is up and the login can start. -3 and -4 have their own notices; other
        // codes share the general one.
        switch (SerialLink().ModemConnected(baudRate)) {
        case 0:
            result = ConnectManualModemToQMB(prompt);
            break;
        case -3:
            connectionError(QStringLiteral("No dial tone."));
            break;
        case -4:
            connectionError(QStringLiteral("Number dialed busy."));
            break;
        default:
            connectionError(QStringLiteral("Modem connection failed."));
            break;
        }
    });
    return result;
}

bool ConnectManualModemToQMB(const PasswordPrompt& prompt)
{
    bool result = false;
    Attempt({"frmManConnect", "ConnectManualModemToQMB"}, [&] {
        busy(true);
        // An earlier login has to be ended before the new one is tried; without an answer to the
        // wake-up the login is not attempted at all.
        if (!WakeAndLogout(kModemWakeTries)) {
            busy(false);
            ShowStatus(QStringLiteral("Ready"));
            connectionError(QStringLiteral("Unable to establish a connection."));
            return;
        }
        ShowStatus(QStringLiteral("Ready"));
        result = LogInOverSerial(QStringLiteral("Connected manually via modem"), prompt);
    });
    // Reached after success and failure alike. The port and modem are left as they are, even when
    // result is false.
    busy(false);
    ShowStatus(QStringLiteral("Ready"));
    return result;
}

} // namespace qmb
