#pragma once
// What the program asks of serial ports and sockets, in Qt Core types only.
// The implementations live in the device module (src/link/devices), loaded
// at the first use of a port or socket (link/DeviceModule.h): linked, the Qt
// network and serial-port libraries and the dozen libraries they need in
// turn would be loaded with every start of the program, though most runs
// never open a link. Everything here runs on the thread that made it, in
// its event loop.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace qmb {

/// Line settings as the program writes them: "9600,n,8,1".
struct SerialSettings {
    int baud = 9600;
    char parity = 'n'; ///< n, e, o, m, s
    int dataBits = 8;
    int stopBits = 1;
    /// Reads a settings text; false when it cannot be read.
    static bool parse(const QString& text, SerialSettings& out);
};

/// One serial port. Implementations: the Qt serial port of the device
/// module, and test doubles.
class ISerialPortDevice {
public:
    virtual ~ISerialPortDevice() = default;
    /// Opens the device at path; handshaking 2 asks for RTS/CTS, 0 for none.
    virtual bool open(const QString& path, const SerialSettings& settings, int handshaking) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    /// Changes the speed of the open port without closing it (closing would
    /// drop DTR and hang up a modem).
    virtual bool setBaudRate(int baud) = 0;
    virtual qint64 bytesAvailable() = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 write(const QByteArray& data) = 0;
    /// Discards what the driver holds in its input and output buffers.
    virtual void purge() = 0;
    /// Discards the driver's input buffer only.
    virtual void purgeInput() = 0;
    /// Called whenever new bytes can be read (a port without such a signal
    /// never calls it; the reader then relies on polling).
    virtual void setReadyReadHandler(std::function<void()> handler) { (void)handler; }
    /// Modem-control lines; a pseudo-terminal refuses them, which is harmless.
    virtual bool setDataTerminalReady(bool on) = 0;
};

/// Socket states, numbered as the socket layer of the controller's own
/// tools numbers them.
namespace SocketState {
inline constexpr int Closed = 0;
inline constexpr int Bound = 1;
inline constexpr int Listening = 2;
inline constexpr int Resolving = 4;
inline constexpr int Connecting = 6;
inline constexpr int Connected = 7;
inline constexpr int Closing = 8;
} // namespace SocketState

/// What a stream and a datagram socket have in common.
class ISocket {
public:
    virtual ~ISocket() = default;
    /// Starts connecting (a datagram socket: fixes its one peer); the state
    /// tells when it is done.
    virtual void connectToHost(const QString& host, quint16 port) = 0;
    /// One of SocketState.
    virtual int state() const = 0;
    /// Closes gracefully: data not yet sent goes first, and the state passes
    /// through Closing.
    virtual void close() = 0;
    /// Closes at once, dropping what was not sent.
    virtual void abort() = 0;
    /// Sends the bytes (a datagram socket: as one datagram to the peer);
    /// the count taken, -1 on failure.
    virtual qint64 write(const QByteArray& bytes) = 0;
    /// Called with the error number of the socket layer (10061 refused,
    /// 10053 closed by the host, ...) and the system's text for each fault;
    /// a temporary condition (a datagram that would block) is no fault.
    virtual void setErrorHandler(std::function<void(int number, const QString& text)> handler) = 0;
};

/// A TCP client.
class IStreamSocket : public ISocket {
public:
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    /// Called whenever received bytes can be read.
    virtual void setReadyReadHandler(std::function<void()> handler) = 0;
    /// The local end's IPv4 address as text; "" when not connected over IPv4.
    virtual QString localIPv4Address() const = 0;
};

/// A UDP socket with one peer.
class IDatagramSocket : public ISocket {
public:
    /// Binds to any free local port on every IPv4 interface.
    virtual bool bindAnyIPv4() = 0;
    /// The next waiting datagram that came from the peer's own address and
    /// port; datagrams from anywhere else are read and dropped. Empty when
    /// none waits.
    virtual QByteArray takePeerDatagram() = 0;
};

/// What the device module hands the program: one factory for each device
/// and the host's address. version is kDeviceModuleVersion of the headers
/// the module was built with; the loader refuses any other.
struct DeviceTable {
    int version = 0;
    std::unique_ptr<ISerialPortDevice> (*makeSerialPort)() = nullptr;
    std::unique_ptr<IStreamSocket> (*makeStreamSocket)() = nullptr;
    std::unique_ptr<IDatagramSocket> (*makeDatagramSocket)() = nullptr;
    /// The IPv4 address of the first interface that is up and not a loopback; "" when none has one.
    QString (*localIPv4Address)() = nullptr;
};

/// Changes with any change of the classes or the table above.
inline constexpr int kDeviceModuleVersion = 1;

} // namespace qmb

/// The module's one entry, resolved by name: its DeviceTable, valid as long
/// as the module is loaded.
extern "C" const void* qmb_device_table();
