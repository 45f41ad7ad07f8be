#pragma once
// What the serial transport needs of a port, so the same protocol code runs
// over a real port, a pseudo-terminal or an in-memory pipe in tests.
#include <QByteArray>
#include <QString>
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

/// One serial port. Header-only interface; implementations: the Qt serial
/// port below and test doubles.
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

/// The Qt serial port implementation.
std::unique_ptr<ISerialPortDevice> MakeQtSerialPortDevice();

/// Device path of a port number: an override set by OverrideComPortPath,
/// else the setting "Settings/ComPort<n>" when present, else /dev/ttyS<n-1>.
QString ComPortDevicePath(int port);
/// Maps a port number to a device path for this run only (an empty path
/// removes the mapping). Lets a pseudo-terminal stand in for a port.
void OverrideComPortPath(int port, const QString& path);

} // namespace qmb
