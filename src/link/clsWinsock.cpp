#include "link/clsWinsock.h"

#include "link/DeviceModule.h"
#include "link/LinkTimings.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/clsTimer.h"

#include <algorithm>
#include <stdexcept>

namespace qmb {

clsWinsock::clsWinsock(CircularByteArray& queue) : LinkTransport(queue) {}

clsWinsock::~clsWinsock() = default;

int clsWinsock::GetState() const
{
    return socket_ ? socket_->state() : kStateClosed;
}

QString clsWinsock::LocalIPv4Address() const
{
    return socket_ ? socket_->localIPv4Address() : QString();
}

void clsWinsock::CloseWinsock()
{
    if (GetState() == kStateClosed)
        return;
    socket_->close();
    // A close with unsent data lingers in the closing state; the link needs a
    // closed socket before it connects again, so give up on the rest.
    clsTimer t;
    t.StartTimer();
    while (GetState() != kStateClosed) {
        DoEvents();
        if (t.Elapsed() > Timings().charWaitMs)
            socket_->abort();
    }
}

void clsWinsock::waitWhileConnecting(int ms)
{
    const auto connecting = [this] {
        const int state = GetState();
        return state == SocketState::Resolving || state == SocketState::Connecting;
    };
    clsTimer t;
    t.StartTimer();
    while (connecting() && t.Elapsed() < ms) {
        DoEvents();
        LinkIdle(static_cast<int>(std::min<std::int64_t>(Timings().passMs, ms - t.Elapsed())));
    }
}

bool clsWinsock::Init(int protocol, const QString& host, int port)
{
    bool ok = false;
    Attempt({"clsWinsock", "Init"}, [&] {
        CloseWinsock();
        if (protocol != 0)
            throw std::runtime_error("only TCP is supported");
        if (port < 1 || port > 65535)
            return;
        if (!socket_) {
            socket_ = MakeStreamSocket();
            socket_->setReadyReadHandler([this] { Winsock1_DataArrival(); });
            socket_->setErrorHandler([this](int number, const QString& text) { Winsock1_Error(number, text); });
        }
        socket_->connectToHost(host, static_cast<quint16>(port));
        for (int i = 0; i < Timings().tcpConnectPolls; ++i) {
            waitWhileConnecting(Timings().tcpConnectPollMs);
            if (GetState() == kStateConnected) {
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
        socket_->abort();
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

void clsWinsock::send(const QByteArray& bytes)
{
    if (bytes.isEmpty() || GetState() != kStateConnected)
        return;
    socket_->write(bytes);
}

void clsWinsock::PutString(const QString& text)
{
    Attempt({"clsWinsock", "PutString"}, [&] {
        QByteArray bytes;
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
    Attempt({"clsWinsock", "putbyteArray"},
            [&] { send(QByteArray(reinterpret_cast<const char*>(packet_.data()), kPacketSize)); });
}

bool clsWinsock::GetString(const QString& expected, int)
{
    const QString line = GetStringTillChar(13);
    return !line.isEmpty() && line.contains(expected);
}

void clsWinsock::Winsock1_DataArrival()
{
    const QByteArray bytes = socket_->readAll();
    for (const char c : bytes)
        queue_.Enq(static_cast<std::uint8_t>(c));
}

void clsWinsock::Winsock1_Error(int number, const QString& description)
{
    if (number == 10053 || number == 10065)
        return;
    ReportError(number, description, Ctx().ProgramName, QStringLiteral("frmMaine"), QStringLiteral("Winsock1_Error"));
}

} // namespace qmb
