#pragma once
// The network transport: a TCP client to the controller. Received bytes go
// into the receive queue from the socket's data event.
#include "link/LinkTransport.h"

#include <QTcpSocket>

namespace qmb {

class clsWinsock final : public LinkTransport {
public:
    static constexpr int kStateClosed = 0;
    static constexpr int kStateResolving = 4;
    static constexpr int kStateConnecting = 6;
    static constexpr int kStateConnected = 7;
    static constexpr int kDefaultPort = 10005;

    explicit clsWinsock(CircularByteArray& queue);
    ~clsWinsock() override;

    /// Remote host and port of the last connect that reached the connected state.
    QString IPAddress;
    int Port = 0;

    /// Connects (protocol 0 = TCP) and polls for the connected state; False
    /// after the polls run out, with the socket closed; at once when the
    /// connection is refused.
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

    QTcpSocket& socket() { return socket_; }

private:
    void CloseWinsock();
    /// Lets events run for up to ms, ending as soon as the connect attempt
    /// is no longer under way.
    void waitWhileConnecting(int ms);
    void send(const QByteArray& bytes);

    QTcpSocket socket_;
    QString connectedTo_;
};

/// The error number the socket layer reports for a Qt socket error.
int WinsockErrorNumber(QAbstractSocket::SocketError error);

} // namespace qmb
