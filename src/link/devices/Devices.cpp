// The device module: the serial ports and sockets of link/DeviceInterfaces.h
// over Qt's serial-port and network classes. It links Qt only, none of the
// program's libraries, so the program's state exists once.
#include "link/DeviceInterfaces.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

namespace qmb {

namespace {

// A serial port over QSerialPort. Errors from optional settings are cleared, so that they do not
// linger in the port's error state.
class QtSerialPortDevice final : public ISerialPortDevice {
public:
    // Only a failure to open the port gives false. The settings follow the opening, and a setting
    // the device refuses does not undo it.
    bool open(const QString& path, const SerialSettings& s, int handshaking) override
    {
        port_.setPortName(path);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        port_.setBaudRate(s.baud);
        // The enum values equal the bit counts, so 7 becomes Data7 and 8 becomes Data8; the number
        // must be one that QSerialPort knows, 5 to 8.
        port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
        switch (s.parity) {
        case 'e': port_.setParity(QSerialPort::EvenParity); break;
        case 'o': port_.setParity(QSerialPort::OddParity); break;
        case 'm': port_.setParity(QSerialPort::MarkParity); break;
        case 's': port_.setParity(QSerialPort::SpaceParity); break;
        default: port_.setParity(QSerialPort::NoParity); break;
        }
        // Two stop bits need exactly 2; any other number gives one.
        port_.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        // A pseudo-terminal refuses modem-control settings; the link works without them.
        port_.setFlowControl(handshaking == 2 ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        // Zero means an unlimited read buffer in Qt, so bytes are not held back while the program
        // is slow to read.
        port_.setReadBufferSize(0);
        // Input that was waiting from before the opening is dropped, and the error state is reset
        // after the settings above.
        port_.clear(QSerialPort::Input);
        port_.clearError();
        return true;
    }
    bool isOpen() const override { return port_.isOpen(); }
    void close() override
    {
        if (port_.isOpen())
            port_.close();
    }
    // Zero and negative rates are turned away before they reach the port.
    bool setBaudRate(int baud) override { return baud > 0 && port_.setBaudRate(baud); }
    qint64 bytesAvailable() override { return port_.bytesAvailable(); }
    QByteArray readAll() override { return port_.readAll(); }
    // The result is the number of bytes Qt accepted, or -1 on an error; it does not say that they
    // have left the line.
    qint64 write(const QByteArray& data) override
    {
        const qint64 n = port_.write(data);
        port_.flush();
        return n;
    }
    // Drops unread input and unsent output alike, whereas purgeInput leaves the output to go out.
    void purge() override
    {
        port_.clear(QSerialPort::AllDirections);
        port_.clearError();
    }
    void purgeInput() override
    {
        port_.clear(QSerialPort::Input);
        port_.clearError();
    }
    void setReadyReadHandler(std::function<void()> handler) override
    {
        // The old connection goes first, so at most one handler is attached and no byte event is
        // handled twice. An empty handler just detaches; disconnecting an unset connection does
        // nothing.
        QObject::disconnect(readyRead_);
        if (handler)
            readyRead_ = QObject::connect(&port_, &QSerialPort::readyRead, &port_, std::move(handler));
    }
    bool setDataTerminalReady(bool on) override
    {
        // The result is taken before clearError, so the caller still learns of a refusal while the
        // port keeps no error from it.
        const bool ok = port_.setDataTerminalReady(on);
        port_.clearError();
        return ok;
    }

private:
    QSerialPort port_;
    QMetaObject::Connection readyRead_;
};

/// The socket layer's number for a Qt socket error.
int SocketErrorNumber(QAbstractSocket::SocketError error)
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
    // Any other error is shifted by 10100: Qt's UnknownSocketError, which is -1, gives 10099.
    default: return 10000 + static_cast<int>(error) + 100;
    }
}

// The switch has no default, so a compiler that checks enum switches can point out a state left
// out. A value outside the enum counts as closed.
int SocketStateNumber(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState: return SocketState::Closed;
    case QAbstractSocket::HostLookupState: return SocketState::Resolving;
    case QAbstractSocket::ConnectingState: return SocketState::Connecting;
    case QAbstractSocket::ConnectedState: return SocketState::Connected;
    case QAbstractSocket::BoundState: return SocketState::Bound;
    case QAbstractSocket::ListeningState: return SocketState::Listening;
    case QAbstractSocket::ClosingState: return SocketState::Closing;
    }
    return SocketState::Closed;
}

// Empty text stands for "no IPv4 address": an IPv6 address gives it, and so does the null address
// of an unconnected socket.
QString IPv4Text(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol ? address.toString() : QString();
}

/// What both kinds of socket do alike, over the Qt socket S.
template <class Interface, class S>
class QtSocket : public Interface {
public:
    ~QtSocket() override
    {
        // Every signal is cut before the abort. The derived class's members are already gone by
        // now, and a handler could otherwise run during the teardown.
        QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
        socket_.abort();
    }
    void connectToHost(const QString& host, quint16 port) override { socket_.connectToHost(host, port); }
    int state() const override { return SocketStateNumber(socket_.state()); }
    void close() override { socket_.close(); }
    void abort() override { socket_.abort(); }
    qint64 write(const QByteArray& bytes) override
    {
        // As with the serial port, the count is what Qt took into its buffer, or -1; flush then
        // passes on what the system accepts at once.
        const qint64 n = socket_.write(bytes);
        socket_.flush();
        return n;
    }
    void setErrorHandler(std::function<void(int, const QString&)> handler) override
    {
        // Setting a handler replaces the one before, and an empty one only removes it.
        QObject::disconnect(error_);
        if (handler)
            error_ = QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &socket_,
                                      [this, handler = std::move(handler)](QAbstractSocket::SocketError e) {
                                          // A temporary error means that the operation may succeed
                                          // later, so it is not passed on as a failure of the
                                          // link.
                                          if (e != QAbstractSocket::TemporaryError)
                                              handler(SocketErrorNumber(e), socket_.errorString());
                                      });
    }

protected:
    S socket_;
    QMetaObject::Connection error_;
};

// The TCP side adds buffered reading and a data event to what QtSocket shares with UDP.
class QtStreamSocket final : public QtSocket<IStreamSocket, QTcpSocket> {
public:
    qint64 bytesAvailable() const override { return socket_.bytesAvailable(); }
    QByteArray readAll() override { return socket_.readAll(); }
    void setReadyReadHandler(std::function<void()> handler) override
    {
        QObject::disconnect(readyRead_);
        if (handler)
            readyRead_ = QObject::connect(&socket_, &QIODevice::readyRead, &socket_, std::move(handler));
    }
    QString localIPv4Address() const override { return IPv4Text(socket_.localAddress()); }

private:
    QMetaObject::Connection readyRead_;
};

// The UDP side keeps whole datagrams, and connectToHost fixes the peer they are compared with.
class QtDatagramSocket final : public QtSocket<IDatagramSocket, QUdpSocket> {
public:
    // Port 0 lets the system choose a free local port.
    bool bindAnyIPv4() override { return socket_.bind(QHostAddress(QHostAddress::AnyIPv4), 0); }
    // Gives the first waiting datagram that came from the connected peer. Datagrams from other
    // senders are taken off the queue and dropped on the way. Empty bytes mean that none was
    // found, and an empty datagram from the peer looks the same.
    QByteArray takePeerDatagram() override
    {
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket_.receiveDatagram();
            if (!d.isValid())
                break;
            // The tolerant comparison treats an IPv4 address and its IPv6-mapped form as equal;
            // the port must match as well.
            if (d.senderAddress().isEqual(socket_.peerAddress(), QHostAddress::TolerantConversion) &&
                d.senderPort() == socket_.peerPort())
                return d.data();
        }
        return {};
    }
};

// The choice follows the order in which Qt lists the interfaces, skipping those that are down or
// loopback. An interface with only IPv6 addresses is passed over, and empty text means none was
// found.
QString FirstLocalIPv4Address()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries())
            if (const QString ip = IPv4Text(e.ip()); !ip.isEmpty())
                return ip;
    }
    return {};
}

// The entries are matched to the DeviceTable fields by position, so their order must follow that
// struct. Each factory call makes a new object, and the unique_ptr hands its ownership to the
// caller.
const DeviceTable kTable{
    kDeviceModuleVersion,
    [] () -> std::unique_ptr<ISerialPortDevice> { return std::make_unique<QtSerialPortDevice>(); },
    [] () -> std::unique_ptr<IStreamSocket> { return std::make_unique<QtStreamSocket>(); },
    [] () -> std::unique_ptr<IDatagramSocket> { return std::make_unique<QtDatagramSocket>(); },
    FirstLocalIPv4Address,
};

} // namespace

} // namespace qmb

// C linkage keeps the name unmangled, so it can be looked up by that name. The caller has to cast
// the pointer back to DeviceTable; it points to static data and must not be freed.
extern "C" const void* qmb_device_table()
{
    return &qmb::kTable;
}
