/*
 * Moves bytes between a serial device and the shared receive queue, and runs the modem dialogue on
 * top of that. Outgoing data passes through writeBytes; incoming data is moved by
 * tmr100msHack_Timer, called by the poll timer or by the device's ready handler. Neither of these
 * moves anything until SetPolling has switched the poll on, so that has to happen before waiting
 * for a reply. The waiting methods take whole lines from the queue and idle between looks. A
 * dial-up call runs through Init, ModemSetup, Dial and ModemConnected, and ends with ReleaseModem.
 */
#include "link/clsComm.h"

#include "link/LinkTimings.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/clsTimer.h"

#include <stdexcept>

namespace qmb {

namespace {
constexpr Where kInit{"clsComm", "Init"};
} // namespace

clsComm::clsComm(CircularByteArray& queue) : LinkTransport(queue)
{
    poll_.setInterval(Timings().serialPollMs);
    // Only connects the timer; SetPolling starts it.
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { tmr100msHack_Timer(); });
}

clsComm::~clsComm()
{
    // Stopped before the port closes. The ready handler also tests whether the poll is active, so
    // this silences both ways into tmr100msHack_Timer.
    poll_.stop();
    if (device_)
        device_->close();
}

void clsComm::SetDeviceFactory(DeviceFactory factory)
{
    // Used at the next Init that makes a device; a port already open keeps its own.
    factory_ = std::move(factory);
}

bool clsComm::Init(int port, const QString& settings, int handshaking)
{
    // The arguments aren't compared with the open port, so a different port or speed takes effect
    // only after Destroy.
    if (device_ && device_->isOpen())
        return true;
    bool ok = false;
    Attempt(kInit, [&] {
        if (port < 1)
            port = 1;
        SerialSettings s;
        if (!SerialSettings::parse(settings, s))
            return;
        device_ = factory_ ? factory_() : MakeQtSerialPortDevice();
        if (!device_ || !device_->open(ComPortDevicePath(port), s, handshaking)) {
            // Dropping the device after a failed open makes isOpen false and lets the next Init
            // start afresh.
            device_.reset();
            return;
        }
        device_->purgeInput();
        // While the poll runs, bytes also reach the queue as they arrive, so a
        // reply costs no poll tick; the poll stays for ports that do not report.
        device_->setReadyReadHandler([this] {
            if (poll_.isActive())
                tmr100msHack_Timer();
        });
        // Recorded only once the port is open, so a failed Init leaves the earlier port and
        // settings in place. The flag is set last, so leaving at any earlier step reports failure.
        openPort_ = port;
        handshaking_ = handshaking;
        settingsText_ = settings;
        ok = true;
    });
    return ok;
}

void clsComm::Destroy()
{
    Attempt({"clsComm", "Destroy"}, [&] {
        if (device_) {
            device_->close();
            // The poll may go on ticking after this; tmr100msHack_Timer returns at once when there
            // is no device.
            device_.reset();
        }
    });
}

bool clsComm::isOpen() const
{
    return device_ && device_->isOpen();
}

void clsComm::Purge()
{
    // Drops only what the device still holds. Bytes already moved to the receive queue stay there.
    if (device_ && device_->isOpen())
        device_->purgeInput();
}

void clsComm::MSCom_OnComm(int event)
{
    const char* text = nullptr;
    switch (event) {
    case 1001: text = "A Break was received"; break;
    case 1004: text = "Framing Error"; break;
    case 1006: text = "Data Lost"; break;
    case 1008: text = "Recieve Buffer Overflow"; break;
    case 1009: text = "Parity Error"; break;
    case 1010: text = "Transmit Buffer Full"; break;
    case 1011: text = "Unexpected error retrieving DCB"; break;
    // Any other event code is ignored, so the report below always has a text.
    default: return;
    }
    ReportError(0, QString::fromLatin1(text), Ctx().ProgramName, QStringLiteral("frmMaine"),
                QStringLiteral("MSCom_OnComm"));
}

bool clsComm::writeBytes(const QByteArray& bytes, bool purgeFirst)
{
    if (!device_ || !device_->isOpen())
        return false;
    // Only what came in is thrown away: bytes written earlier may still sit in
    // the driver (an ACK on a slow line), and the controller must get them.
    if (purgeFirst)
        device_->purgeInput();
    // An empty array counts as sent without a call to the device; otherwise a partial write gives
    // false.
    return bytes.isEmpty() || device_->write(bytes) == bytes.size();
}

void clsComm::PutString(const QString& text)
{
    Attempt({"clsComm", "PutString"}, [&] {
        QByteArray bytes;
        // The whole text is converted before anything is written, so one unsuitable character
        // means that nothing is sent, not a truncated command.
        if (!TextToBytes(text, bytes))
            throw std::runtime_error("text with a character the controller cannot take");
        writeBytes(bytes, true);
    });
}

void clsComm::putbyte(std::uint8_t b)
{
    Attempt({"clsComm", "putbyte"}, [&] { writeBytes(QByteArray(1, static_cast<char>(b)), true); });
}

void clsComm::putbyteArray()
{
    Attempt({"clsComm", "putbyteArray"}, [&] {
        // Sends the full kPacketSize bytes of the packet buffer. Unlike PutString and putbyte it
        // doesn't purge, so input that has already arrived survives the write.
        writeBytes(QByteArray(reinterpret_cast<const char*>(packet_.data()), kPacketSize), false);
    });
}

bool clsComm::GetString(const QString& expected, int limitMs)
{
    clsTimer t;
    t.StartTimer();
    std::int64_t last = 0;
    for (;;) {
        // A line without the expected text is used up here and can't be read again. The match is
        // by part, so "OK" is also found inside a longer line.
        const QString line = GetStringTillChar(13);
        if (!line.isEmpty() && line.contains(expected))
            return true;
        // Compares the time taken after the previous pause, so the queue gets one more look once
        // the limit has passed. With a limit of 100, a reading of 101 still allows a last read
        // before false is returned.
        if (last > limitMs) {
            t.StopTimer();
            return false;
        }
        LinkIdle(Timings().passMs);
        last = t.Elapsed();
    }
}

void clsComm::tmr100msHack_Timer()
{
    Attempt({"frmMaine", "tmr100msHack_Timer"}, [&] {
        if (!device_ || !device_->isOpen() || device_->bytesAvailable() < 1)
            return;
        // Empties the device even if the queue can't hold everything. When it is full the older
        // bytes stay and the newly arrived ones are lost.
        const QByteArray bytes = device_->readAll();
        for (const char c : bytes) {
            if (!queue_.FullArray())
                queue_.Enq(static_cast<std::uint8_t>(c));
        }
    });
}

void clsComm::SetPolling(bool on)
{
    if (on) {
        // Read again at each start, so timings changed since construction take effect.
        poll_.setInterval(Timings().serialPollMs);
        poll_.start();
    } else {
        poll_.stop();
    }
}

bool clsComm::ModemSetup()
{
    // Removes old lines, so that an "OK" from before the setup can't pass for the modem's answer.
    queue_.ClearArray();
    PutString(QStringLiteral("AT&F\r"));
    LinkWait(Timings().modemPauseMs);
    // E1 turns on echo, V1 selects results in words and Q0 lets them be sent. Without the last
    // two, the search for "OK" below would find nothing.
    PutString(QStringLiteral("ATE1V1Q0\r"));
    LinkWait(Timings().modemPauseMs);
    PutString(QStringLiteral("AT\r"));
    LinkWait(Timings().modemShortPauseMs);
    return GetString(QStringLiteral("OK"), Timings().modemOkWaitMs);
}

bool clsComm::Dial(const QString& number)
{
    // Clears the replies to the setup commands, which leaves GetConnectStr only lines that come
    // after dialling.
    queue_.ClearArray();
    PutString(QStringLiteral("ATDT") + number + QLatin1Char('\r'));
    LinkWait(Timings().modemShortPauseMs);
    return true;
}

int clsComm::ModemConnected(int baudRate)
{
    const int r = GetConnectStr(Timings().modemResultMs, baudRate);
    // GetConnectStr gives 1 or 2 for a connection, and both become 0 here. Negative codes pass
    // unchanged, so busy stays -4.
    return r >= 0 ? 0 : r;
}

int clsComm::GetConnectStr(int limitMs, int baudRate)
{
    int result = -1;
    clsTimer t;
    t.StartTimer();
    for (;;) {
        DoEvents();
        const QString line = GetStringTillChar(13);
        if (line.contains(QLatin1String("NO CARRIER")))
            return -1;
        // Must come after the "NO CARRIER" test, because that text contains this word too. It
        // returns at once, without reading a speed.
        if (line.contains(QLatin1String("CARRIER")))
            return 1;
        const auto at = line.indexOf(QLatin1String("CONNECT"));
        if (at >= 0) {
            result = 2;
            // The speed is the number after the word and its blank; its leading digits only.
            QString digits;
            // The offset 8 is the 7 letters of "CONNECT" plus the blank. "CONNECT 9600/ARQ" gives
            // 9600, as the slash ends the digits; a bare "CONNECT" gives no digits and speed 0.
            for (qsizetype i = at + 8; i < line.size() && line[i].isDigit(); ++i)
                digits += line[i];
            const int speed = digits.isEmpty() ? 0 : digits.toInt();
            connectSpeed_ = QString::number(speed);
            // Speed 0 means that none was reported, so the port is left alone. The settings text
            // changes only if the port took the new speed: "19200,n,8,1" with a reported 9600
            // becomes "9600,n,8,1".
            if (speed != baudRate && speed > 0 && device_ && device_->setBaudRate(speed)) {
                const auto comma = settingsText_.indexOf(QLatin1Char(','));
                settingsText_ = connectSpeed_ + (comma >= 0 ? settingsText_.mid(comma) : QString());
            }
            const QString prog = Ctx().ProgramName;
            // These four entries use the error log to record the details of a good connection;
            // "Not An Error" marks them as such.
            ReportError(0, QStringLiteral("Connect Speed = ") + connectSpeed_, prog, QStringLiteral("Not An Error"),
                        QStringLiteral("GetConnectStr"));
            ReportError(0, QStringLiteral("Connect Settings = ") + settingsText_, prog,
                        QStringLiteral("Not An Error"), QStringLiteral("GetConnectStr"));
            ReportError(0, QStringLiteral("Connect Comport = ") + QString::number(openPort_), prog,
                        QStringLiteral("Not An Error"), QStringLiteral("GetConnectStr"));
            ReportError(0, QStringLiteral("Connect Handshaking = ") + QString::number(handshaking_), prog,
                        QStringLiteral("Not An Error"), QStringLiteral("GetConnectStr"));
            return result;
        }
        if (line.contains(QLatin1String("BUSY")))
            return -4;
        if (line.contains(QLatin1String("NO DIAL TONE")) || line.contains(QLatin1String("NO DIALTONE")))
            return -3;
        DoEvents();
        // Each stop mark reads the time since the start; the count is not restarted.
        t.StopTimer();
        const std::int64_t e = t.Elapsed();
        LinkIdle(Timings().passMs);
        // The result is still -1 here, since the "CONNECT" branch returns by itself. A timeout
        // therefore looks the same to the caller as no carrier.
        if (e >= limitMs)
            return result;
    }
}

bool clsComm::ModemAttention()
{
    queue_.ClearArray();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Dropping DTR and raising it again makes many modems leave the call or return to command
        // state, before any text is tried.
        if (device_)
            device_->setDataTerminalReady(false);
        LinkWait(Timings().modemPauseMs);
        if (device_)
            device_->setDataTerminalReady(true);
        LinkWait(Timings().modemPauseMs);
        // Tried in this order in up to three rounds. "+++" is the escape from on-line state and
        // takes no CR. The last command turns word results back on, for a modem that answers in
        // digits or not at all.
        for (const char* cmd : {"AT\r", "+++", "ATV1Q0\r"}) {
            if (device_)
                device_->purgeInput();
            PutString(QString::fromLatin1(cmd));
            // The queue isn't cleared between commands, so a late "OK" to one can still be found
            // while waiting for the next; it proves the modem's attention just as well.
            if (GetString(QStringLiteral("OK"), Timings().charWaitMs))
                return true;
        }
    }
    return false;
}

bool clsComm::ReleaseModem()
{
    bool ok = false;
    Attempt({"clsComm", "ReleaseModem"}, [&] {
        // Command state has to come first: on line, the modem would pass the hang-up command to
        // the far end as data.
        if (ModemAttention()) {
            if (device_)
                device_->purgeInput();
            PutString(QStringLiteral("ATH\r"));
            LinkWait(Timings().modemHangupPauseMs);
            // The reply to the hang-up command isn't read. True means that the modem answered
            // beforehand and was then told to hang up.
            ok = true;
        } else {
            MsgBox(QStringLiteral("Modem does not respond."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Modem Error"));
        }
    });
    return ok;
}

} // namespace qmb
