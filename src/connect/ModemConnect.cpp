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

void status(const QString& text)
{
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetStatusMsg(text);
}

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

bool ModemConnectSequence(const QString& number, const PasswordPrompt& prompt)
{
    bool result = false;
    LinkState& l = Ctx().link;
    Attempt(kWhere, [&] {
        busy(true);
        status(QStringLiteral("Initializing..."));
        clsComm& port = SerialLink();
        const int comport = port.GetComport();
        port.Destroy();
        l.ModemInitialized = false;
        if (!port.Init(comport, l.CommSettings, 2)) {
            status(QStringLiteral("Ready"));
            busy(false);
            connectionError(QStringLiteral("Unable to initialize port."));
            return;
        }
        if (!modWinCom::ConnectModem(Ctx().mainWindow, number, l.CommBaudRate))
            return;
        bool answered = false;
        for (int attempt = 1; attempt <= kModemWakeTries && !answered; ++attempt) {
            status(AuthenticatingText(attempt));
            answered = modQMBCommands::SendBlankCommand();
            if (!answered)
                milliseconds(SessTimings().wakePauseMs);
        }
        // Ends whatever login the controller still had open.
        modQMBCommands::ExitCommandMode();
        status(QStringLiteral("Ready"));
        if (!answered) {
            busy(false);
            connectionError(QStringLiteral("Unable to establish a connection."));
            return;
        }
        result = LogInOverSerial(QStringLiteral("Connected to system via modem"), prompt);
    });
    if (!result) {
        Attempt(kWhere, [&] {
            if (l.ModemInitialized) {
                busy(true);
                status(QStringLiteral("Releasing Modem..."));
                SerialLink().ReleaseModem();
            }
        });
        Attempt(kWhere, [&] { SerialLink().Destroy(); });
    }
    busy(false);
    status(QStringLiteral("Ready"));
    return result;
}

} // namespace qmb
