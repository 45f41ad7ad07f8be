#pragma once
// The network transport: a TCP client to the controller. Received bytes go
// into the receive queue from the socket's data event. The socket comes
// from the device module at the first connect.
#include "link/DeviceInterfaces.h"
#include "link/LinkTransport.h"

#include <memory>

namespace qmb {

class clsWinsock final : public LinkTransport {
public:
    static constexpr int kStateClosed = SocketState::Closed;
    static constexpr int kStateConnected = SocketState::Connected;
    static constexpr int kDefaultPort = 10005;

    explicit clsWinsock(CircularByteArray& queue);
    ~clsWinsock() override;

    /// Remote host and port of the last connect that reached the connected state.
    QString IPAddress;
    int Port = 0;

    /// Connects (protocol 0 = TCP) and polls for the connected state; False
    /// after the polls run out, with the socket closed, at once when the
    /// connection is refused, and when the device module cannot be loaded
    /// (the reason is reported).
    bool Init(int protocol, const QString& host, int port);
    /// Closes the socket and forgets address, port and password.
    void Destroy() override;
    bool isOpen() const override { return GetState() == kStateConnected; }

    void PutString(const QString& text) override;
    void putbyte(std::uint8_t b) override;
    void putbyteArray() override;
    /// Reads exactly one line and judges it: no second chance on a socket.
    bool GetString(const QString& expected, int limitMs = 0) override;

    QString GetConnectedTo() const { return connectedTo_; }
    void SetConnectedTo(const QString& name) { connectedTo_ = name; }
    /// 0 closed, 4 resolving, 6 connecting, 7 connected, 8 closing.
    int GetState() const override;
    void Purge() override {}

    /// Socket data event: every received byte into the queue, in order.
    void Winsock1_DataArrival();
    /// Socket error event: logged, except a local abort and an unreachable host.
    void Winsock1_Error(int number, const QString& description);

    /// The local end's IPv4 address; "" when not connected over IPv4.
    QString LocalIPv4Address() const;

private:
    void CloseWinsock();
    /// Lets events run for up to ms, ending as soon as the connect attempt
    /// is no longer under way.
    void waitWhileConnecting(int ms);
    void send(const QByteArray& bytes);

    std::unique_ptr<IStreamSocket> socket_; ///< made at the first connect
    QString connectedTo_;
};

} // namespace qmb
