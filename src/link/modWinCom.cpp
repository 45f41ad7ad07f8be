/*
 * Holds the receive queue and the two transports built with it, and forwards each byte or string
 * call to the transport that LinkType picks at that moment. The transports are made by
 * Instantiate, either called directly or on first use through SerialLink() or NetworkLink(). Both
 * are given the same queue, so ReceiveQueue() serves whichever of them is current. The modem
 * procedures go to the serial transport by name and report their progress on a status window.
 */
#include "link/modWinCom.h"

#include "link/Heartbeat.h"
#include "link/LinkTimings.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"

#include <QCoreApplication>
#include <memory>

namespace qmb {

namespace {

// Members are destroyed in reverse order, so the queue, declared first, outlives the transports
// made with it.
struct Globals {
    CircularByteArray queue;
    std::unique_ptr<clsComm> serial;
    std::unique_ptr<clsWinsock> network;
};

// Built on the first call, so it exists whenever other code first asks for the queue or a
// transport.
Globals& globals()
{
    static Globals g;
    return g;
}

// One missing transport rebuilds both and empties the queue, because Instantiate starts everything
// afresh. A use after Shutdown therefore creates the transports again.
void ensure()
{
    if (!globals().serial || !globals().network)
        modWinCom::Instantiate();
}

// With a null target the main window must already be set in the context, since it is dereferenced
// here.
IMainWindow& statusTarget(IMainWindow* t)
{
    return t ? *t : *Ctx().mainWindow;
}

} // namespace

CircularByteArray& ReceiveQueue()
{
    return globals().queue;
}

// The reference holds until the next Instantiate or Shutdown, which destroy the object behind it;
// fetch it anew for each use instead of keeping it.
clsComm& SerialLink()
{
    ensure();
    return *globals().serial;
}

clsWinsock& NetworkLink()
{
    ensure();
    return *globals().network;
}

namespace modWinCom {

void Instantiate()
{
    Attempt({"modWinCom", "Instantiate"}, [] {
        static bool cleanupRegistered = false;
        // Post routines run when the application object is destroyed, so one is registered only
        // while that object exists. A first call without it leaves the flag clear, and a later
        // call can still register.
        if (!cleanupRegistered && QCoreApplication::instance()) {
            qAddPostRoutine(&Shutdown);
            cleanupRegistered = true;
        }
        Globals& g = globals();
        // The old transports are destroyed before the queue is emptied and new ones are made, so
        // two of a kind never exist side by side.
        g.serial.reset();
        g.network.reset();
        g.queue.ClearArray();
        g.serial = std::make_unique<clsComm>(g.queue);
        g.network = std::make_unique<clsWinsock>(g.queue);
    });
}

void Shutdown()
{
    // The heartbeat is shut down while the transports still exist.
    ShutdownHeartbeat();
    globals().serial.reset();
    globals().network.reset();
}

LinkTransport& Current()
{
    // Read on every call, so a changed LinkType takes effect with the next forwarded operation.
    if (Ctx().link.LinkType == 3)
        return NetworkLink();
    return SerialLink();
}

void PutString(const QString& text)
{
    Current().PutString(text);
}

QString GetStringTillChar(std::uint8_t terminator)
{
    QString r;
    Attempt({"modWinCom", "GetStringTillChar"}, [&] { r = Current().GetStringTillChar(terminator); });
    return r;
}

QString GetStringTillCharTimed(std::uint8_t terminator, int limitMs)
{
    QString r;
    Attempt({"modWinCom", "GetStringTillCharTimed"},
            [&] { r = Current().GetStringTillCharTimed(terminator, limitMs); });
    return r;
}

bool GetString(const QString& expected)
{
    bool r = false;
    Attempt({"modWinCom", "GetString"}, [&] { r = Current().GetString(expected, Timings().echoLimitMs); });
    return r;
}

QString GetCompleteString()
{
    QString r;
    Attempt({"modWinCom", "GetCompleteString"}, [&] { r = Current().GetCompleteString(Timings().charWaitMs); });
    return r;
}

void putbyte(std::uint8_t b)
{
    Current().putbyte(b);
}

std::uint8_t GetByte()
{
    return Current().GetByte();
}

void LoadByteArray(int slot, std::uint8_t b)
{
    Current().LoadByteArray(slot, b);
}

void putbyteArray()
{
    Current().putbyteArray();
}

bool ConnectModem(IMainWindow* target, const QString& number, int baudRate)
{
    bool result = false;
    IMainWindow& status = statusTarget(target);
    Attempt({"modWinCom", "ConnectModem"}, [&] {
        status.SetStatusMsg(QStringLiteral("Initializing..."));
        if (!SerialLink().ModemSetup()) {
            status.SetStatusMsg(QStringLiteral("Ready"));
            MsgBox(QStringLiteral("Modem could not be initialized."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Modem Error"));
            // Leaves only the lambda; result is still false and becomes the return value.
            return;
        }
        // Set before dialing, and it stays set when the call itself fails.
        Ctx().link.ModemInitialized = true;
        status.SetStatusMsg(QStringLiteral("Dialing ") + number + QStringLiteral("..."));
        SerialLink().Dial(number);
        const int code = SerialLink().ModemConnected(baudRate);
        QString notice;
        switch (code) {
        case 0: result = true; break;
        case -3: notice = QStringLiteral("No dial tone."); break;
        case -4: notice = QStringLiteral("Number dialed busy."); break;
        default: notice = QStringLiteral("Modem connection failed."); break;
        }
        // Code 0 leaves the notice empty, so a made connection shows no message.
        if (!notice.isEmpty())
            MsgBox(notice, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Connection Error"));
        status.SetStatusMsg(QStringLiteral("Ready"));
    });
    return result;
}

bool TestConnection(IMainWindow* target, const QString& settings)
{
    bool result = false;
    IMainWindow& status = statusTarget(target);
    Attempt({"modWinCom", "TestConnection"}, [&] {
        ReceiveQueue().ClearArray();
        const int port = SerialLink().GetComport();
        status.SetStatusMsg(QStringLiteral("Initializing..."));
        if (SerialLink().Init(port, settings, 0)) {
            status.SetStatusMsg(QStringLiteral("Testing connection..."));
            // Emptied again after the port is opened, so that bytes which came in meanwhile are
            // not taken for the answer to AT.
            ReceiveQueue().ClearArray();
            PutString(QStringLiteral("AT\r"));
            if (GetString(QStringLiteral("OK"))) {
                result = true;
            } else if (SerialLink().ModemSetup()) {
                // A modem that did not answer OK gets a second chance through the full setup; the
                // port is given up only when both fail.
                result = true;
            } else {
                SerialLink().Destroy();
            }
        }
        status.SetStatusMsg(QStringLiteral("Ready"));
    });
    return result;
}

} // namespace modWinCom
} // namespace qmb
