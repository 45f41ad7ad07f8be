/*
 * Runs the TCP link on a QTcpSocket whose progress depends on events being processed, so the waits
 * here keep calling DoEvents. Init closes the old connection, starts a new one and polls the
 * socket state, which also decides whether send lets bytes out. Incoming bytes reach queue_
 * through the readyRead signal, apart from the calls that write. Destroy closes the socket and
 * forgets the address, port and password.
 */
#include "link/clsWinsock.h"

#include "link/LinkTimings.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/clsTimer.h"

#include <algorithm>
#include <stdexcept>

namespace qmb {

// Errors without a number of their own are shifted by 10100, so Qt's
// UnsupportedSocketOperationError (10) gives 10110.
int WinsockErrorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError: return 10053;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::NetworkError: return 10065;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::AddressInUseError: return 10048;
    default: return 10000 + static_cast<int>(error) + 100;
    }
}

// The socket is also the context object of both connections, so they end with it and the lambdas
// cannot run after it is gone.
clsWinsock::clsWinsock(CircularByteArray& queue) : LinkTransport(queue)
{
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { Winsock1_DataArrival(); });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError e) {
        Winsock1_Error(WinsockErrorNumber(e), socket_.errorString());
    });
}

clsWinsock::~clsWinsock()
{
    // The signals are cut before the abort, so that closing the socket cannot call back into an
    // object already being destroyed.
    QObject::disconnect(&socket_, nullptr, &socket_, nullptr);
    socket_.abort();
}

int clsWinsock::GetState() const
{
    switch (socket_.state()) {
    case QAbstractSocket::UnconnectedState: return kStateClosed;
    case QAbstractSocket::HostLookupState: return kStateResolving;
    case QAbstractSocket::ConnectingState: return kStateConnecting;
    case QAbstractSocket::ConnectedState: return kStateConnected;
    case QAbstractSocket::BoundState: return 1;
    case QAbstractSocket::ListeningState: return 2;
    case QAbstractSocket::ClosingState: return 8;
    }
    return kStateClosed;
}

void clsWinsock::CloseWinsock()
{
    if (GetState() == kStateClosed)
        return;
    socket_.close();
    // A close with unsent data lingers in the closing state; the link needs a
    // closed socket before it connects again, so give up on the rest.
    clsTimer t;
    // The limit is checked after events have run; abort() then drops unsent data and puts the
    // socket into the closed state, which ends the loop.
    t.StartTimer();
    while (GetState() != kStateClosed) {
        DoEvents();
        if (t.Elapsed() > Timings().charWaitMs)
            socket_.abort();
    }
}

// Name lookup and connecting both count as under way; success, refusal and failure all end the
// wait early.
void clsWinsock::waitWhileConnecting(int ms)
{
    const auto connecting = [this] {
        const int state = GetState();
        return state == kStateResolving || state == kStateConnecting;
    };
    clsTimer t;
    t.StartTimer();
    while (connecting() && t.Elapsed() < ms) {
        DoEvents();
        // The idle time is capped by what is left of ms: with 5 ms left and a longer passMs, it
        // idles for 5 ms.
        LinkIdle(static_cast<int>(std::min<std::int64_t>(Timings().passMs, ms - t.Elapsed())));
    }
}

// The old connection is closed before the arguments are checked, so a refused protocol or port
// also leaves the link closed. IPAddress and Port change only on success and otherwise keep their
// earlier values.
bool clsWinsock::Init(int protocol, const QString& host, int port)
{
    bool ok = false;
    Attempt({"clsWinsock", "Init"}, [&] {
        CloseWinsock();
        if (protocol != 0)
            throw std::runtime_error("only TCP is supported");
        if (port < 1 || port > 65535)
            return;
        socket_.connectToHost(host, static_cast<quint16>(port));
        // The longest wait is tcpConnectPolls times tcpConnectPollMs; three polls of 500 ms would
        // give up after about 1.5 seconds.
        for (int i = 0; i < Timings().tcpConnectPolls; ++i) {
            waitWhileConnecting(Timings().tcpConnectPollMs);
            if (GetState() == kStateConnected) {
                // Every write is an answer or command the controller waits
                // for: it leaves at once, not held back until the controller
                // acknowledges the write before it (a delayed acknowledgement
                // costs tens of milliseconds a file).
                socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
                IPAddress = host;
                Port = port;
                ok = true;
                return;
            }
            // A refused connection (or an unknown host) closes the socket:
            // no later poll can connect it.
            if (GetState() == kStateClosed)
                break;
        }
        CloseWinsock();
        // After the normal close, abort also resets whatever the failed attempt left in the
        // socket.
        socket_.abort();
    });
    return ok;
}

void clsWinsock::Destroy()
{
    Attempt({"clsWinsock", "Destroy"}, [&] {
        CloseWinsock();
        IPAddress.clear();
        Port = 0;
        Password.clear();
    });
}

// Bytes for a socket that is not connected are dropped without a report. The flush hands them to
// the system now instead of at the next pass of the event loop.
void clsWinsock::send(const QByteArray& bytes)
{
    if (bytes.isEmpty() || GetState() != kStateConnected)
        return;
    socket_.write(bytes);
    socket_.flush();
}

void clsWinsock::PutString(const QString& text)
{
    Attempt({"clsWinsock", "PutString"}, [&] {
        QByteArray bytes;
        // The whole text is converted before anything is sent, so one unsuitable character stops
        // all of it and no partial command goes out.
        if (!TextToBytes(text, bytes))
            throw std::runtime_error("text with a character the controller cannot take");
        send(bytes);
    });
}

void clsWinsock::putbyte(std::uint8_t b)
{
    Attempt({"clsWinsock", "putbyte"}, [&] { send(QByteArray(1, static_cast<char>(b))); });
}

void clsWinsock::putbyteArray()
{
    // The packet goes out at its full fixed size; QByteArray copies it, so packet_ can be refilled
    // afterwards.
    Attempt({"clsWinsock", "putbyteArray"},
            [&] { send(QByteArray(reinterpret_cast<const char*>(packet_.data()), kPacketSize)); });
}

bool clsWinsock::GetString(const QString& expected, int)
{
    const QString line = GetStringTillChar(13);
    // A substring is enough, so stray bytes in front of an echo do not spoil it. An expected text
    // that ends in CR matches only if the line still holds its CR.
    return !line.isEmpty() && line.contains(expected);
}

void clsWinsock::Winsock1_DataArrival()
{
    const QByteArray bytes = socket_.readAll();
    for (const char c : bytes)
        queue_.Enq(static_cast<std::uint8_t>(c));
}

void clsWinsock::Winsock1_Error(int number, const QString& description)
{
    // These are the numbers that WinsockErrorNumber gives for RemoteHostClosedError and
    // NetworkError; they end here without a report.
    if (number == 10053 || number == 10065)
        return;
    ReportError(number, description, Ctx().ProgramName, QStringLiteral("frmMaine"), QStringLiteral("Winsock1_Error"));
}

} // namespace qmb
