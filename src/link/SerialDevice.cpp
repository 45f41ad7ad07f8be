/*
 * Supplies the serial port behind ISerialPortDevice, using QSerialPort, along with the parser for
 * line settings and the lookup from port number to device path. A caller parses the settings text,
 * resolves the path and passes both to open, which must succeed before data can flow. Path
 * overrides live in a map shared by the whole process, so they affect later lookups but not a port
 * already open.
 */
#include "link/SerialDevice.h"

#include "core/Paths.h"

#include <QMap>
#include <QSerialPort>
#include <QSettings>
#include <QStringList>

namespace qmb {

bool SerialSettings::parse(const QString& text, SerialSettings& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly four fields are needed: "9600,n,8,1" gives baud 9600, parity n, 8 data bits and 1
    // stop bit, while "9600,n,8" is refused.
    if (parts.size() != 4)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    SerialSettings s;
    s.baud = parts[0].trimmed().toInt(&ok1);
    const QString p = parts[1].trimmed().toLower();
    s.dataBits = parts[2].trimmed().toInt(&ok2);
    s.stopBits = parts[3].trimmed().toInt(&ok3);
    // The length test is needed because contains looks for substrings, so an empty field or "ne"
    // would otherwise pass as a parity.
    if (!ok1 || !ok2 || !ok3 || p.size() != 1 || !QStringLiteral("neoms").contains(p))
        return false;
    s.parity = p[0].toLatin1();
    // Written only after all fields were read, so a refused text leaves the caller's settings
    // untouched.
    out = s;
    return true;
}

namespace {

QMap<int, QString>& overrides()
{
    static QMap<int, QString> m;
    return m;
}

class QtSerialPortDevice final : public ISerialPortDevice {
public:
    bool open(const QString& path, const SerialSettings& s, int handshaking) override
    {
        port_.setPortName(path);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        port_.setBaudRate(s.baud);
        port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
        switch (s.parity) {
        case 'e': port_.setParity(QSerialPort::EvenParity); break;
        case 'o': port_.setParity(QSerialPort::OddParity); break;
        case 'm': port_.setParity(QSerialPort::MarkParity); break;
        case 's': port_.setParity(QSerialPort::SpaceParity); break;
        default: port_.setParity(QSerialPort::NoParity); break;
        }
        // Any stop bit count other than 2 is set as one stop bit.
        port_.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        // A pseudo-terminal refuses modem-control settings; the link works without them.
        port_.setFlowControl(handshaking == 2 ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        // In Qt a size of 0 means an unlimited read buffer, so unread bytes are not held back by a
        // cap.
        port_.setReadBufferSize(0);
        // Drops input that arrived before the line settings were in place. The error state is then
        // cleared so that a refused setting does not linger on a port that did open.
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
    bool setBaudRate(int baud) override { return baud > 0 && port_.setBaudRate(baud); }
    qint64 bytesAvailable() override { return port_.bytesAvailable(); }
    QByteArray readAll() override { return port_.readAll(); }
    qint64 write(const QByteArray& data) override
    {
        const qint64 n = port_.write(data);
        // Pushes the bytes towards the driver at once instead of waiting for the event loop. The
        // returned count is what write accepted, or -1 on an error, not what has left the wire.
        port_.flush();
        return n;
    }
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
        // The old connection goes first, so replacing a handler never leaves two being called for
        // the same bytes. An empty handler just disconnects.
        QObject::disconnect(readyRead_);
        if (handler)
            readyRead_ = QObject::connect(&port_, &QSerialPort::readyRead, &port_, std::move(handler));
    }
    bool setDataTerminalReady(bool on) override
    {
        const bool ok = port_.setDataTerminalReady(on);
        // Clears the error a refusal leaves behind, while the result still tells the caller
        // whether the line was set.
        port_.clearError();
        return ok;
    }

private:
    QSerialPort port_;
    QMetaObject::Connection readyRead_;
};

} // namespace

std::unique_ptr<ISerialPortDevice> MakeQtSerialPortDevice()
{
    return std::make_unique<QtSerialPortDevice>();
}

QString ComPortDevicePath(int port)
{
    const auto it = overrides().constFind(port);
    if (it != overrides().constEnd())
        return it.value();
    const QString configured = OpenSettings()->value(QStringLiteral("Settings/ComPort%1").arg(port)).toString();
    if (!configured.isEmpty())
        return configured;
    // Port numbers start at 1 and the device names at 0, so port 1 becomes /dev/ttyS0 and port 3
    // becomes /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void OverrideComPortPath(int port, const QString& path)
{
    if (path.isEmpty())
        overrides().remove(port);
    else
        overrides().insert(port, path);
}

} // namespace qmb
