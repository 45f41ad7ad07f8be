#pragma once
// The serial transport: a direct cable to the controller or a dial-up modem.
// Bytes reach the receive queue as the port reports them, and through the
// 100 ms poll, which catches anything a port did not report.
#include "link/LinkTransport.h"
#include "link/SerialDevice.h"

#include <QTimer>
#include <functional>
#include <memory>

namespace qmb {

class clsComm final : public LinkTransport {
public:
    using DeviceFactory = std::function<std::unique_ptr<ISerialPortDevice>()>;

    explicit clsComm(CircularByteArray& queue);
    ~clsComm() override;

    /// Replaces the way ports are made (tests hand in an in-memory pipe).
    /// A null factory restores the Qt serial port.
    void SetDeviceFactory(DeviceFactory factory);

    int GetComport() const { return configuredPort_; }
    void SetComport(int port) { configuredPort_ = port; }

    /// Opens the port (port < 1 opens 1) with settings such as "9600,n,8,1" and
    /// handshaking 2 (RTS/CTS) or 0. An open port stays as it is: True.
    bool Init(int port, const QString& settings, int handshaking);
    void Destroy() override;
    bool isOpen() const override;
    int GetState() const override { return isOpen() ? 7 : 0; }
    void Purge() override;

    void PutString(const QString& text) override;
    void putbyte(std::uint8_t b) override;
    void putbyteArray() override;
    /// Skips lines that lack expected until limitMs have passed.
    bool GetString(const QString& expected, int limitMs) override;

    /// Resets and sets up the modem; True when it answered "OK".
    bool ModemSetup();
    /// Sends the tone dial command; always True.
    bool Dial(const QString& number);
    /// Waits for the call result: 0 connected, -1 no carrier or none, -3 no dial tone, -4 busy.
    int ModemConnected(int baudRate);
    QString GetConnectSpeed() const { return connectSpeed_; }
    /// Brings a modem that may be on line back to command state.
    bool ModemAttention();
    /// Regains the modem's attention and hangs up.
    bool ReleaseModem();

    /// The poll that moves what the port received into the queue; bytes that
    /// find the queue full are dropped.
    void tmr100msHack_Timer();
    /// Switches the poll on or off (on only for serial links).
    void SetPolling(bool on);
    bool IsPolling() const { return poll_.isActive(); }

    /// Port event: line errors are written to the error log; the link goes on.
    static void MSCom_OnComm(int event);

    /// The line settings in force ("9600,n,8,1"), after any speed change.
    QString CurrentSettings() const { return settingsText_; }
    int OpenPort() const { return openPort_; }

private:
    int GetConnectStr(int limitMs, int baudRate);
    bool writeBytes(const QByteArray& bytes, bool purgeFirst);

    DeviceFactory factory_;
    std::unique_ptr<ISerialPortDevice> device_;
    int configuredPort_ = 1;
    int openPort_ = 1;
    int handshaking_ = 0;
    QString settingsText_;
    QString connectSpeed_;
    QTimer poll_;
};

} // namespace qmb
