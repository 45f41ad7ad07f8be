/*
 * Supplies the content of the remote modem set-up window step by step and sends the two modem
 * commands its steps propose. RemoteSetupStep only describes a step and touches no port; the
 * command text it offers is the body that SendModemDefaults or SendModemSave puts between "AT" and
 * a carriage return. Neither sender opens the port, so the caller must have it open beforehand.
 */
#include "connect/RemoteModem.h"

#include "connect/ModemCommands.h"
#include "link/LinkTimings.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"

namespace qmb
{

RemoteStepView RemoteSetupStep(int step, bool stepFailed)
{
    RemoteStepView v;
    // Any other step falls to the default case and returns a view with empty texts and no buttons.
    v.valid = step >= 1 && step <= 5;
    switch (step) {
    case 1:
        v.lbl2 = QStringLiteral("Are you using a US Robotics 'Sportster' modem with DIP switches?");
        v.yesNo = true;
        break;
    case 2:
        v.lbl1 = QStringLiteral("Connect the remote modem to this Computer's serial port using a 'straight through' "
                                "serial cable and turn modem power ON.");
        v.lbl3 = QStringLiteral("Note:  Connection to a phone line is not required during remote modem setup.");
        v.okCancel = true;
        break;
    case 3:
        v.lbl1 = QStringLiteral("Restore the modem to factory defaults (recommended)?");
        v.commandLine = true;
        // Without the "AT", which the sender adds: "&F" goes out as "AT&F" and a carriage return.
        v.command = QStringLiteral("&F");
        v.yesNo = true;
        break;
    case 4:
        v.lbl1 = QStringLiteral("Save these settings in modem's memory (recommended)?");
        v.commandLine = true;
        v.command = QStringLiteral("&W");
        v.yesNo = true;
        break;
    case 5: {
        const QString name = Ctx().build.ToolShortName;
        // stepFailed matters at this step alone; both texts end the set-up with the Finish button.
        v.lbl1 = stepFailed
                     ? QStringLiteral("Some of the Setup steps were not completed successfully. Disconnect modem "
                                      "from this computer's serial port and install it with the ") +
                           name + QStringLiteral(" system. If communication fails, do Setup Remote Modem again.")
                     : QStringLiteral("Setup complete. Modem may be disconnected from this computer's serial port "
                                      "and installed with the ") +
                           name + QStringLiteral(" system.");
        v.finishOnly = true;
        break;
    }
    default:
        break;
    }
    return v;
}

// Compared with SportsterSwitchesAfter, only SW3 differs: DOWN here, UP there.
std::array<QString, 8> SportsterSwitchesBefore()
{
    const QString up = QStringLiteral("UP"), down = QStringLiteral("DOWN");
    return {down, up, down, up, up, up, up, down};
}

std::array<QString, 8> SportsterSwitchesAfter()
{
    const QString up = QStringLiteral("UP"), down = QStringLiteral("DOWN");
    return {down, up, up, up, up, up, up, down};
}

bool SendModemDefaults(const QString& body)
{
    bool ok = false;
    Attempt({"frmRemote", "cmdYes_Click"}, [&] {
        // This return leaves only the lambda; ok is still false, so the caller sees a refused body
        // and a missing answer alike.
        if (HoldsControlByte(body))
            return;
        // Emptied before sending, so that an earlier "OK" is not taken for the answer to this
        // command.
        ReceiveQueue().ClearArray();
        modWinCom::PutString(QStringLiteral("AT") + body + QLatin1Char('\r'));
        ok = modWinCom::GetString(QStringLiteral("OK"));
    });
    return ok;
}

// True means that the command went out, not that the modem accepted it, unlike SendModemDefaults,
// which waits for the "OK".
bool SendModemSave(const QString& body)
{
    bool sent = false;
    Attempt({"frmRemote", "cmdYes_Click"}, [&] {
        if (HoldsControlByte(body))
            return;
        ReceiveQueue().ClearArray();
        modWinCom::PutString(QStringLiteral("AT") + body + QLatin1Char('\r'));
        // Since no answer is awaited, this pause is what keeps the caller from going on at once.
        milliseconds(Timings().modemCommandPauseMs);
        sent = true;
    });
    return sent;
}

} // namespace qmb
