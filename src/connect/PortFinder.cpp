/*
 * Tries the numbered serial ports one after another until a modem or the controller answers, and
 * builds the list of those ports for a chooser. Both searches work on the one shared serial link
 * and its receive queue: they close whatever was open, then open, question and close each port in
 * turn, so a link in use does not survive a search. The port that answered, or -1, goes to
 * Wizard().WizardComport, and the returned text tells the same outcome.
 */
#include "connect/PortFinder.h"

#include "link/LinkTimings.h"
#include "link/SerialDevice.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"
#include "link/modWizards.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/clsTimer.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace qmb
{

namespace
{

// The callback may be empty, as it is by default in both searches, and calling an empty
// std::function would throw.
void tell(const SearchProgress& progress, int percent)
{
    if (progress)
        progress(percent);
}

} // namespace

QString ModemFoundText(int port)
{
    return QStringLiteral("Modem found on Com") + QString::number(port) + QLatin1Char(':');
}

QString ModemNotFoundText()
{
    return QStringLiteral("Modem not found.");
}

QString SystemFoundText(int port)
{
    return Ctx().build.ToolShortName + QStringLiteral(" System found on Com") + QString::number(port) +
           QLatin1Char(':');
}

QString SystemNotFoundText()
{
    return QStringLiteral("Can't communcate with system on any port");
}

QString AutoFindModem(const SearchProgress& progress)
{
    const Where where{"frmCommResults", "AutoFindModem"};
    int found = -1;
    Attempt(where, [&] {
        tell(progress, 0);
        SerialLink().Destroy();
        for (int port = 1; port <= kLastComport; ++port) {
            // Port 16 gives 96, so 100 is left to mark the end of the search.
            tell(progress, port * 6);
            // Input left from the port before must not pass for this port's answer.
            ReceiveQueue().ClearArray();
            if (SerialLink().Init(port, Ctx().link.CommSettings, 2)) {
                modWinCom::PutString(QStringLiteral("ATV1Q0\r"));
                if (modWinCom::GetString(QStringLiteral("OK"))) {
                    found = port;
                    // Leaves with the port still open; the Destroy after the loop closes it.
                    break;
                }
            }
            ReceiveQueue().ClearArray();
            SerialLink().Destroy();
            // Looked at only after a port has failed, so a probe under way runs to its end first.
            if (Wizard().WizardDone)
                break;
        }
    });
    Attempt(where, [&] { SerialLink().Destroy(); });
    tell(progress, 100);
    Wizard().WizardComport = found;
    return found > 0 ? ModemFoundText(found) : ModemNotFoundText();
}

QString AutoFindComm(const SearchProgress& progress)
{
    const Where where{"frmCommResults", "AutoFindComm"};
    int found = -1;
    Attempt(where, [&] {
        tell(progress, 0);
        SerialLink().Destroy();
        for (int port = 1; port <= kLastComport; ++port) {
            tell(progress, port * 6);
            bool answered = false;
            if (SerialLink().Init(port, Ctx().link.CommSettings, 2)) {
                ReceiveQueue().ClearArray();
                // A bare carriage return goes out ahead, with a pause after it; only the result of
                // the blank command decides whether the port counts.
                SerialLink().PutString(QStringLiteral("\r"));
                milliseconds(Timings().portProbePauseMs);
                DoEvents();
                answered = modQMBCommands::SendBlankCommand();
            }
            ReceiveQueue().ClearArray();
            SerialLink().Destroy();
            // The port is already closed here, so an answer and a failure share the same clean-up.
            if (answered)
                found = port;
            if (answered || Wizard().WizardDone)
                break;
        }
    });
    Attempt(where, [&] { SerialLink().Destroy(); });
    tell(progress, 100);
    Wizard().WizardComport = found;
    return found > 0 ? SystemFoundText(found) : SystemNotFoundText();
}

std::vector<ComPortChoice> ComPortChoices(const QStringList& systemPorts)
{
    std::vector<ComPortChoice> choices;
    for (int port = 1; port <= kLastComport; ++port) {
        ComPortChoice c;
        c.port = port;
        c.device = ComPortDevicePath(port);
        // Port numbers start at 1 and ttyS numbers at 0: port 4 is /dev/ttyS3 by default and must
        // be in the system's list, while port 3 set to /dev/ttyUSB0 also counts when that file
        // exists.
        const bool byDefault = c.device == QStringLiteral("/dev/ttyS%1").arg(port - 1);
        c.present = systemPorts.contains(c.device) || (!byDefault && QFileInfo::exists(c.device));
        choices.push_back(c);
    }
    return choices;
}

std::vector<ComPortChoice> ComPortChoices()
{
    QStringList systemPorts;
    // The full device path is taken, not the short port name, because it is compared with
    // ComPortDevicePath's result.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        systemPorts << info.systemLocation();
    return ComPortChoices(systemPorts);
}

QString ComPortChoiceText(const ComPortChoice& choice)
{
    QString text = QStringLiteral("%1  %2").arg(choice.port).arg(choice.device);
    if (choice.present)
        text += QStringLiteral(" (present)");
    return text;
}

} // namespace qmb
