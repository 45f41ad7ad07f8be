#include "support/SimController.h"

#include "fileset/DatFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace qmb::test {

namespace {

constexpr char SOH = 1;
constexpr char EOT = 4;
constexpr char ACK = 6;
constexpr char NAK = 21;

QByteArray latin1(const QString& s)
{
    return s.toLatin1();
}

QString padF(const QString& s)
{
    QString r = s;
    while (r.size() < 8)
        r += QLatin1Char('F');
    return r;
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

// The recorded announcements: 128 to 227, entry k of each list for 128 + k.
constexpr int kFirstAnnouncement = 128;
constexpr int kLastAnnouncement = 227;
constexpr int kAnnouncementRate = 8000; ///< bytes (mu-law samples) a second

/// Seconds as the "60" answers give them: MMSS.
QString mmss(long seconds)
{
    seconds = std::clamp(seconds, 0L, 99L * 60 + 59);
    return QStringLiteral("%1%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

long secondsOf(qint64 bytes)
{
    return long((bytes + kAnnouncementRate - 1) / kAnnouncementRate);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// One 16-bit sample in G.711 mu-law.
char muLaw(int sample)
{
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    int v = std::min(std::abs(sample), kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (v & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (v >> (exponent + 3)) & 0x0F;
    return char(~(sign | (exponent << 4) | mantissa));
}

/// A tone of the controller's audio form.
QByteArray toneBytes(double hz, double seconds)
{
    const int n = int(seconds * kAnnouncementRate);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = muLaw(int(8000 * std::sin(2 * M_PI * hz * i / kAnnouncementRate)));
    return b;
}

} // namespace

/// The in-memory serial port: what the tool writes goes straight to the
/// controller, what the controller answers waits here for the poll.
class MemorySerialDevice final : public ISerialPortDevice {
public:
    MemorySerialDevice(SimController* sim, std::shared_ptr<QByteArray> rx) : sim_(sim), rx_(std::move(rx)) {}
    bool open(const QString&, const SerialSettings&, int) override
    {
        open_ = true;
        rx_->clear();
        if (sim_)
            sim_->sink_ = 3;
        return true;
    }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    bool setBaudRate(int baud) override { return baud > 0; }
    qint64 bytesAvailable() override { return open_ ? rx_->size() : 0; }
    QByteArray readAll() override
    {
        QByteArray r;
        r.swap(*rx_);
        return r;
    }
    qint64 write(const QByteArray& data) override
    {
        if (!open_ || !sim_)
            return -1;
        sim_->feed(data, 3);
        return data.size();
    }
    void purge() override { rx_->clear(); }
    void purgeInput() override { rx_->clear(); }
    bool setDataTerminalReady(bool) override { return true; }

private:
    QPointer<SimController> sim_;
    std::shared_ptr<QByteArray> rx_;
    bool open_ = false;
};

SimConfig SimConfig::scaled(double factor) const
{
    SimConfig c = *this;
    auto s = [factor](int& v) { v = std::max(1, static_cast<int>(v * factor)); };
    // The waits for the tool's answers (a NAK's repeat, a packet's rest, the
    // sender's NAK and ACK) and the silence that logs the tool out stay
    // whole: the tool's answer ends them, and a loaded machine's stall must
    // not pass for its silence. A test that judges a silence shortens it.
    for (int* v : {&c.rebootMs, &c.nakDelayMs, &c.modemScript.dialDelayMs})
        s(*v);
    return c;
}

SimController::SimController(SimConfig cfg, QObject* parent) : QObject(parent), config(std::move(cfg))
{
    clock_.start();
    outTimer_.setSingleShot(true);
    outTimer_.setTimerType(Qt::PreciseTimer);
    connect(&outTimer_, &QTimer::timeout, this, &SimController::pumpOut);
    inTimer_.setSingleShot(true);
    inTimer_.setTimerType(Qt::PreciseTimer);
    connect(&inTimer_, &QTimer::timeout, this, &SimController::pumpIn);
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { loggedIn_ = false; });
    nakTimer_.setSingleShot(true);
    connect(&nakTimer_, &QTimer::timeout, this, [this] {
        if (mode_ != Mode::Receiving || gotSoh_)
            return;
        if (naksSent_ >= config.nakRepeatMax) {
            backToCommand();
            return;
        }
        ++naksSent_;
        ++startNaksSent;
        out(QByteArray(1, NAK));
        nakTimer_.start(config.nakRepeatMs);
    });
    packetTimer_.setSingleShot(true);
    connect(&packetTimer_, &QTimer::timeout, this, [this] {
        if (mode_ != Mode::Receiving)
            return;
        packet_.clear();
        out(QByteArray(1, NAK));
    });
    giveUpTimer_.setSingleShot(true);
    connect(&giveUpTimer_, &QTimer::timeout, this, [this] { backToCommand(); });
    ackTimer_.setSingleShot(true);
    connect(&ackTimer_, &QTimer::timeout, this, [this] {
        if (mode_ != Mode::Sending)
            return;
        if (waitingStartNak_) {
            backToCommand();
            return;
        }
        if (++sendTries_ > config.senderMaxTries) {
            backToCommand();
            return;
        }
        if (eotPhase_)
            sendEot();
        else
            sendBlock();
    });
    memoryBuffer_ = std::make_shared<QByteArray>();
}

SimController::~SimController()
{
    outTimer_.stop();
    if (client_)
        client_->abort();
    delete ptyNotifier_;
    if (ptyMaster_ >= 0)
        ::close(ptyMaster_);
    if (ptySlave_ >= 0)
        ::close(ptySlave_);
}

// ---------------------------------------------------------------- transports

quint16 SimController::listenTcp(quint16 port, const QHostAddress& address)
{
    if (!server_) {
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, &SimController::onNewConnection);
    }
    if (!server_->isListening() && !server_->listen(address, port))
        return 0;
    return server_->serverPort();
}

QAbstractSocket::SocketError SimController::tcpListenError() const
{
    return server_ ? server_->serverError() : QAbstractSocket::UnknownSocketError;
}

quint16 SimController::tcpPort() const
{
    return server_ && server_->isListening() ? server_->serverPort() : 0;
}

void SimController::onNewConnection()
{
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        ++tcpConnections;
        // A client that ended just before this one came may still look
        // connected: its last bytes and its end wait behind the new
        // connection in the event loop. Take them first, so that a tool
        // connecting again at once is not refused as a second client.
        while (client_ && client_->state() == QAbstractSocket::ConnectedState && client_->waitForReadyRead(0)) {
        }
        if (refuseConnections || (client_ && client_->state() == QAbstractSocket::ConnectedState && !allowSecondClient)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        if (client_)
            client_->deleteLater();
        client_ = s;
        sink_ = kTcp;
        // Each answer leaves at once, as a controller's would; else a byte
        // written right after another waits for the tool's delayed ACK.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            if (s == client_)
                feed(s->readAll(), kTcp);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (s == client_ && transferActive())
                backToCommand();
            s->deleteLater();
        });
    }
}

void SimController::closeClient()
{
    if (client_) {
        client_->flush();
        client_->disconnectFromHost();
    }
}

void SimController::dropLink()
{
    refuseConnections = true;
    closeClient();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

bool SimController::clientConnected() const
{
    return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

QString SimController::openPty()
{
    if (ptyMaster_ >= 0) {
        char* name = ::ptsname(ptyMaster_);
        return name ? QString::fromLocal8Bit(name) : QString();
    }
    char name[256] = {};
    termios tio{};
    ::cfmakeraw(&tio);
    if (::openpty(&ptyMaster_, &ptySlave_, name, &tio, nullptr) != 0)
        return QString();
    ::fcntl(ptyMaster_, F_SETFL, ::fcntl(ptyMaster_, F_GETFL) | O_NONBLOCK);
    ptyNotifier_ = new QSocketNotifier(ptyMaster_, QSocketNotifier::Read);
    connect(ptyNotifier_, &QSocketNotifier::activated, this, [this] {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(ptyMaster_, buf, sizeof buf);
            if (n > 0) {
                feed(QByteArray(buf, static_cast<int>(n)), kPty);
                continue;
            }
            break;
        }
    });
    return QString::fromLocal8Bit(name);
}

std::unique_ptr<ISerialPortDevice> SimController::makeSerialDevice()
{
    return std::make_unique<MemorySerialDevice>(this, memoryBuffer_);
}

void SimController::writeSink(const QByteArray& bytes)
{
    if (lineDead)
        return;
    switch (sink_) {
    case kTcp:
        if (client_ && client_->state() == QAbstractSocket::ConnectedState) {
            client_->write(bytes);
            client_->flush();
        }
        break;
    case kPty: {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(ptyMaster_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
        break;
    }
    case kMemory: memoryBuffer_->append(bytes); break;
    default: break;
    }
}

// ---------------------------------------------------------------- output queue

namespace
{
constexpr qint64 kNsPerMs = 1000000;

/// Milliseconds until dueNs, rounded up so a timer never fires early.
int msUntil(qint64 dueNs, qint64 nowNs)
{
    return dueNs <= nowNs ? 0 : static_cast<int>((dueNs - nowNs + kNsPerMs - 1) / kNsPerMs);
}
} // namespace

qint64 SimController::byteNs() const
{
    // Start bit, 8 data bits and a stop bit.
    return config.lineRate > 0 ? 10 * 1000000000LL / config.lineRate : 0;
}

void SimController::out(const QByteArray& bytes0, int delayMs)
{
    QByteArray bytes = bytes0;
    if (nakOutToAck_ && transferActive() && bytes == QByteArray(1, NAK)) {
        bytes[0] = ACK;
        nakOutToAck_ = false;
    }
    if (!lineFaultOut(bytes, delayMs))
        queueOut(bytes, delayMs);
}

bool SimController::lineFaultArmed(bool fromController) const
{
    return lineFault.kind != LineFault::Kind::None &&
           (!lineFaultFired || (lineFaultFirings < lineFault.transfers && !firedThisTransfer_)) && transferActive() &&
           lineFault.fromController == fromController && (lineFault.fileNo < 0 || lineFault.fileNo == xferFile_);
}

void SimController::endLine()
{
    if (sink_ == kTcp)
        closeClient();
    else
        lineDead = true;
}

namespace
{
constexpr qint64 kPacketBytes = 132;

/// Offset of the checksum of the packet that holds the byte at offset at,
/// among a transfer's bytes that start with a packet.
qint64 checksumOffset(qint64 at)
{
    return at / kPacketBytes * kPacketBytes + kPacketBytes - 1;
}
} // namespace

bool SimController::lineFaultOut(const QByteArray& bytes, int delayMs)
{
    if (!transferActive())
        return false;
    const qint64 first = lineOut_;
    lineOut_ += bytes.size();
    if (!lineFaultArmed(true) || lineFault.at < first || lineFault.at >= lineOut_)
        return false;
    lineFaultFired = true;
    ++lineFaultFirings;
    firedThisTransfer_ = true;
    const qsizetype i = static_cast<qsizetype>(lineFault.at - first);
    QByteArray rest = bytes.mid(i);
    queueOut(bytes.left(i), delayMs);
    switch (lineFault.kind) {
    case LineFault::Kind::Drop: queueOut(rest.mid(1), 0); break;
    case LineFault::Kind::FlipBit:
        rest[0] = static_cast<char>(rest[0] ^ (1 << lineFault.bit));
        queueOut(rest, 0);
        break;
    case LineFault::Kind::FlipBitSumKept: {
        const char was = rest[0];
        rest[0] = static_cast<char>(was ^ (1 << lineFault.bit));
        const qsizetype sum = static_cast<qsizetype>(checksumOffset(lineFault.at) - lineFault.at);
        if (sum > 0 && sum < rest.size())
            rest[sum] = static_cast<char>(rest[sum] + (rest[0] - was));
        queueOut(rest, 0);
        break;
    }
    case LineFault::Kind::Stall: queueOut(rest, lineFault.stallMs); break;
    case LineFault::Kind::Close: outCall([this] { endLine(); }); break;
    case LineFault::Kind::PreviousNumber:
        rest[0] = static_cast<char>(rest[0] - 1);
        if (rest.size() > 1)
            rest[1] = static_cast<char>(rest[1] + 1);
        queueOut(rest, 0);
        break;
    case LineFault::Kind::NakReadAsAck:
        rest[0] = static_cast<char>(rest[0] ^ (1 << lineFault.bit));
        nakInToAck_ = true;
        queueOut(rest, 0);
        break;
    case LineFault::Kind::StrayEndOfFile: // not on the controller's side of the line
    case LineFault::Kind::None: break;
    }
    return true;
}

bool SimController::lineFaultIn(char& b)
{
    if (!transferActive())
        return false;
    if (holding_) {
        held_ += b;
        return true;
    }
    const qint64 at = lineIn_++;
    if (raiseNextIn_) {
        raiseNextIn_ = false;
        b = static_cast<char>(b + 1);
        return false;
    }
    if (nakInToAck_ && b == NAK) {
        nakInToAck_ = false;
        b = ACK;
        return false;
    }
    if (at == sumFixAt_) {
        b = static_cast<char>(b + sumFix_);
        sumFixAt_ = -1;
        return false;
    }
    if (!lineFaultArmed(false) || at != lineFault.at)
        return false;
    lineFaultFired = true;
    ++lineFaultFirings;
    firedThisTransfer_ = true;
    switch (lineFault.kind) {
    case LineFault::Kind::Drop: return true;
    case LineFault::Kind::FlipBit: b = static_cast<char>(b ^ (1 << lineFault.bit)); return false;
    case LineFault::Kind::FlipBitSumKept: {
        const char was = b;
        b = static_cast<char>(b ^ (1 << lineFault.bit));
        sumFixAt_ = checksumOffset(at);
        sumFix_ = b - was;
        return false;
    }
    case LineFault::Kind::Stall:
        holding_ = true;
        held_ = QByteArray(1, b);
        QTimer::singleShot(lineFault.stallMs, this, [this] {
            holding_ = false;
            const QByteArray late = std::exchange(held_, QByteArray());
            for (const char c : late)
                onByte(c);
        });
        return true;
    case LineFault::Kind::Close: endLine(); return true;
    case LineFault::Kind::PreviousNumber:
        b = static_cast<char>(b - 1);
        raiseNextIn_ = true;
        return false;
    case LineFault::Kind::NakReadAsAck:
        b = static_cast<char>(b ^ (1 << lineFault.bit));
        nakOutToAck_ = true;
        return false;
    case LineFault::Kind::StrayEndOfFile: queueOut(QByteArray(1, EOT), 0); return true;
    case LineFault::Kind::None: break;
    }
    return false;
}

void SimController::queueOut(const QByteArray& bytes, int delayMs)
{
    const qint64 due = std::max(nowNs(), lastDueNs_) + (qint64(delayMs) + config.latencyMs) * kNsPerMs;
    lastDueNs_ = due;
    outQueue_.push_back({due, bytes, {}});
    if (!outTimer_.isActive())
        outTimer_.start(0);
}

void SimController::outCall(std::function<void()> call, int delayMs)
{
    const qint64 due = std::max(nowNs(), lastDueNs_) + qint64(delayMs) * kNsPerMs;
    lastDueNs_ = due;
    outQueue_.push_back({due, {}, std::move(call)});
    if (!outTimer_.isActive())
        outTimer_.start(0);
}

void SimController::pumpOut()
{
    QByteArray burst;
    const qint64 perByte = byteNs();
    qint64 now = nowNs();
    qint64 wakeNs = -1;
    while (!outQueue_.empty() && outQueue_.front().dueNs <= now) {
        OutItem& item = outQueue_.front();
        if (item.call) {
            if (!burst.isEmpty()) {
                writeSink(burst);
                burst.clear();
            }
            auto call = std::move(item.call);
            outQueue_.pop_front();
            call();
            now = nowNs();
            continue;
        }
        if (perByte <= 0 || item.bytes.isEmpty()) {
            burst += item.bytes;
            outQueue_.pop_front();
            continue;
        }
        // A paced line: a byte leaves once the line has carried all of it.
        const qint64 start = std::max(txFreeNs_, item.dueNs);
        const qint64 carried = now >= start ? (now - start) / perByte : 0;
        const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(carried), item.bytes.size());
        if (n > 0) {
            burst += item.bytes.left(n);
            item.bytes.remove(0, n);
            txFreeNs_ = start + n * perByte;
        }
        if (!item.bytes.isEmpty()) {
            item.dueNs = std::max(txFreeNs_, item.dueNs);
            wakeNs = std::max(txFreeNs_, start) + perByte;
            break;
        }
        outQueue_.pop_front();
    }
    if (!burst.isEmpty())
        writeSink(burst);
    if (wakeNs < 0 && !outQueue_.empty())
        wakeNs = outQueue_.front().dueNs;
    if (wakeNs >= 0)
        outTimer_.start(msUntil(wakeNs, nowNs()));
}

// ---------------------------------------------------------------- input

void SimController::feed(const QByteArray& bytes, int source)
{
    if (lineDead)
        return;
    sink_ = source;
    const qint64 perByte = byteNs();
    if (perByte <= 0 && inQueue_.empty()) {
        for (const char b : bytes)
            dispatch(b, source);
        return;
    }
    // A paced line: each byte is acted on once the line has carried it.
    qint64 t = std::max(nowNs(), rxFreeNs_);
    for (const char b : bytes) {
        t += perByte;
        inQueue_.push_back({t, b, source});
    }
    rxFreeNs_ = t;
    if (!inTimer_.isActive())
        inTimer_.start(msUntil(inQueue_.front().dueNs, nowNs()));
}

void SimController::pumpIn()
{
    while (!inQueue_.empty() && inQueue_.front().dueNs <= nowNs()) {
        const InByte in = inQueue_.front();
        inQueue_.pop_front();
        dispatch(in.byte, in.source);
    }
    if (!inQueue_.empty())
        inTimer_.start(msUntil(inQueue_.front().dueNs, nowNs()));
}

void SimController::dispatch(char b, int source)
{
    if (config.modem && source != kTcp)
        modemByte(b);
    else
        onByte(b);
}

void SimController::restartIdle()
{
    if (timeoutEnabled_ && loggedIn_)
        idleTimer_.start(config.idleLogoutMs);
}

void SimController::onByte(char b)
{
    if (lineFaultIn(b))
        return;
    restartIdle();
    switch (mode_) {
    case Mode::Silent: return;
    case Mode::Receiving: receiveByte(b); return;
    case Mode::Sending: sendByte(b); return;
    case Mode::Command: break;
    }
    if (b == '\n') {
        ++lineFeedsSeen;
        return;
    }
    if (b != '\r') {
        lineBuf_ += b;
        return;
    }
    const QString line = QString::fromLatin1(lineBuf_);
    lineBuf_.clear();
    handleLine(line);
}

QByteArray SimController::prompt() const
{
    return loggedIn_ ? QByteArray("-") : QByteArray(">");
}

double SimController::revisionNumber() const
{
    QString r = config.revision;
    if (r.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        r = r.mid(1);
    r.remove(QLatin1Char('('));
    r.remove(QLatin1Char(')'));
    return r.toDouble();
}

void SimController::setFault(const QString& command, CommandFault fault)
{
    faults_[command] = fault;
}

void SimController::clearFaults()
{
    faults_.clear();
}

CommandFault SimController::takeFault(const QString& line)
{
    const auto it = faults_.find(line);
    if (it == faults_.end())
        return {};
    CommandFault f = it->second;
    if (!f.always)
        faults_.erase(it);
    return f;
}

void SimController::logOut()
{
    loggedIn_ = false;
    idleTimer_.stop();
}

void SimController::flood(int n, char byte)
{
    out(QByteArray(n, byte));
}

QStringList SimController::lines() const
{
    QStringList r;
    for (const auto& e : log)
        r << e.line;
    return r;
}

// ---------------------------------------------------------------- command engine

void SimController::answer(const QString& line, bool echo, const QList<QByteArray>& replyLines,
                           const QByteArray& promptBytes, int promptDelay, const CommandFault& fault,
                           std::function<void()> after, std::function<void()> before)
{
    if (fault.strayLineBefore)
        out("STRAY LINE\r");
    if (fault.answerQuestion) {
        if (!fault.dropEcho)
            out(latin1(line) + '\r', fault.echoDelayMs);
        out("?");
        return;
    }
    const QByteArray end = config.crLfLineEnds ? QByteArray("\r\n") : QByteArray("\r");
    if (echo && !fault.dropEcho)
        out(latin1(line) + end, fault.echoDelayMs);
    for (QByteArray l : replyLines) {
        if (fault.lineLengthDelta < 0)
            l.chop(1);
        else if (fault.lineLengthDelta > 0)
            l += 'X';
        out(l + end);
    }
    // What the command does before its prompt is done by the time the
    // prompt is due: a client that takes the prompt as the end (and looks at
    // the controller's files by FTP at once) finds it done.
    int delay = promptDelay + fault.promptDelayMs;
    if (before) {
        outCall(std::move(before), delay);
        delay = 0;
    }
    if (!promptBytes.isEmpty() && !fault.dropPrompt)
        out(fault.wrongPrompt.isEmpty() ? promptBytes : fault.wrongPrompt, delay);
    if (after)
        outCall(std::move(after));
    if (fault.closeSocketAfter)
        outCall([this] { closeClient(); });
}

void SimController::handleLine(const QString& line)
{
    log.push_back({line, clock_.elapsed(), loggedIn_});
    const CommandFault fault = takeFault(line);
    if (fault.lostOnTheWay)
        return;
    const QStringList profileLogins = config.systemType == 1   ? QStringList{QStringLiteral("20")}
                                      : config.systemType == 5 ? QStringList{QStringLiteral("59")}
                                                               : QStringList{QStringLiteral("55"), QStringLiteral("54")};
    // Every profile takes the login codes it is configured with (the
    // program's own), so that the program logs in to each with the password
    // given; a profile of another type takes its own code too.
    const QString code = line.left(2);
    const bool isLogin = line.size() >= 2 && (config.loginCodes.contains(code) ||
                                              (config.systemType != 4 && profileLogins.contains(code)));
    const bool looksLikeLogin = line.size() >= 2 && (profileLogins.contains(code) || config.loginCodes.contains(code));
    const QByteArray unknownTail = config.unknownWithCrAndPrompt ? QByteArray("?\r") + prompt() : QByteArray("?");
    auto unknown = [&] {
        CommandFault f = fault;
        if (!f.dropEcho)
            out(latin1(line) + '\r', f.echoDelayMs);
        out(unknownTail);
    };

    if (looksLikeLogin) {
        if (isLogin && padF(line.mid(2)) == padF(config.password)) {
            loggedIn_ = true;
            ++logins;
            restartIdle();
            answer(line, true, {}, prompt(), 0, fault);
            return;
        }
        switch (config.refusedLogin) {
        case RefusedLogin::Question: unknown(); break;
        case RefusedLogin::LoggedOutPrompt:
            loggedIn_ = false;
            answer(line, true, {}, prompt(), 0, fault);
            break;
        case RefusedLogin::NoEcho: break;
        }
        return;
    }
    if (line.isEmpty()) {
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("0201")) {
        loggedIn_ = false;
        idleTimer_.stop();
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (!loggedIn_) {
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }

    if (answerReplyLines(line, fault))
        return;
    const double rev = revisionNumber();
    const int type = config.systemType;
    if (line == QLatin1String("0202") || line == QLatin1String("0203")) {
        answer(line, true, {}, {}, 0, fault, [this, line] { reboot(line == QLatin1String("0203")); });
        return;
    }
    // A type-5 controller fetches its announcement descriptions from its own
    // /tmp folder (put there by FTP): "0451" runs no block transfer.
    if (type == 5 && line == QLatin1String("0451") && config.ftpRoot.isEmpty()) {
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if ((line.startsWith(QLatin1String("03")) || line.startsWith(QLatin1String("04"))) && line.size() == 4 &&
        allDigits(line)) {
        const int n = line.mid(2).toInt();
        const bool send = line.startsWith(QLatin1String("03"));
        if (type == 5 && !config.ftpRoot.isEmpty() &&
            (config.ftpFileNumbers.isEmpty() || config.ftpFileNumbers.contains(n))) {
            // The file goes by FTP: the controller's /tmp folder holds it.
            QDir(config.ftpRoot).mkpath(QStringLiteral("tmp"));
            QFile f(config.ftpRoot + QStringLiteral("/tmp/") + fileName(n));
            if (send && liveFiles.count(n) && f.open(QIODevice::WriteOnly))
                f.write(liveFiles[n]);
            else if (!send && f.open(QIODevice::ReadOnly))
                liveFiles[n] = f.readAll();
            answer(line, true, {}, prompt(), 0, fault);
            return;
        }
        if (send && config.missingFileAnswersQuestion && !liveFiles.count(n)) {
            unknown();
            return;
        }
        answer(line, true, {}, prompt(), 0, fault, [this, n, send] {
            if (send)
                startSending(n);
            else
                startReceiving(n);
        });
        // The transfer starts at once; the bytes the tool sends next are packets.
        mode_ = send ? Mode::Sending : Mode::Receiving;
        if (send) {
            waitingStartNak_ = true;
            sendData_.clear();
        } else {
            gotSoh_ = false;
            packet_.clear();
            received_.clear();
            expected_ = 1;
        }
        xferFile_ = n;
        lineOut_ = 0;
        lineIn_ = 0;
        raiseNextIn_ = false;
        nakOutToAck_ = false;
        nakInToAck_ = false;
        firedThisTransfer_ = false;
        sumFixAt_ = -1;
        return;
    }
    if (line == QLatin1String("05")) {
        QList<QByteArray> l;
        for (const QString& s : config.cardLines)
            l << latin1(s);
        answer(line, true, l, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("06")) {
        QString r = config.revision;
        if (fault.bareRevision && r.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
            r = r.mid(1);
        answer(line, true, {latin1(config.systemID), latin1(r + QLatin1Char(' ') + config.description)}, prompt(), 0,
               fault);
        return;
    }
    if (line == QLatin1String("0701") && type == 1) {
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("0702") && type == 1) {
        answer(line, true, {}, {}, 0, fault, [this] { reboot(false); });
        return;
    }
    if (line.startsWith(QLatin1String("10")) && line.size() == 15 && allDigits(line)) {
        config.clock = line.mid(2);
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("11")) {
        answer(line, true, {latin1(config.clock)}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("16")) {
        answer(line, true, {QByteArray::number(static_cast<int>(config.messages.size()), 16).toUpper()}, prompt(), 0,
               fault);
        return;
    }
    if (line.size() == 3 && line.startsWith(QLatin1String("16")) && line[2].isDigit() && type == 5) {
        formatTargets << line.mid(2);
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("17")) {
        config.messages.clear();
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line.size() == 3 && line.startsWith(QLatin1String("18")) && line[2].isDigit()) {
        const int i = line.mid(2).toInt();
        answer(line, true, {latin1(i < config.messages.size() ? config.messages[i] : QString())}, prompt(), 0, fault);
        return;
    }
    if (line.size() == 14 && line.startsWith(QLatin1String("18")) && allDigits(line) && type == 5) {
        historyTargets << line.mid(2);
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line.startsWith(QLatin1String("19")) && line.size() >= 7 && line.size() <= 10) {
        config.password = line.mid(2);
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("23")) {
        answer(line, true, {}, prompt(), config.commitDelayMs, fault, {}, [this] {
            committedFiles = liveFiles;
            // The descriptions taken become the announcements' list.
            if (config.keepsAnnouncements && !config.ftpRoot.isEmpty() && liveFiles.count(51)) {
                AnnouncementLists l = readLists();
                l.descs = liveFiles[51].leftJustified(l.descs.size(), '\0', true);
                writeLists(l);
            }
            if (!config.cardsFolder.isEmpty()) {
                const QStringList cards = cardLinesOfSet(config.cardsFolder);
                if (!cards.isEmpty())
                    config.cardLines = cards;
            }
        });
        return;
    }
    if (line == QLatin1String("24") && config.hasMusicCommands) {
        QByteArray s;
        for (int v : config.music)
            s += QByteArray::number(v);
        answer(line, true, {s}, prompt(), 0, fault);
        return;
    }
    if (line.size() == 5 && line.startsWith(QLatin1String("25")) && allDigits(line) && config.hasMusicCommands) {
        for (int i = 0; i < 3; ++i)
            config.music[static_cast<std::size_t>(i)] = line[2 + i].digitValue();
        musicHistory << config.music;
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("42")) {
        if (config.answer42WithQuestion) {
            unknown();
            return;
        }
        saw42 = true;
        timeoutEnabled_ = true;
        restartIdle();
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if ((line == QLatin1String("490") || line == QLatin1String("491")) && rev >= 5.0) {
        relaysAutomatic = line.endsWith(QLatin1Char('1'));
        relaysSet = true;
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (line == QLatin1String("58") && rev >= 5.0) {
        schedulesCleared = true;
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (type == 5 && config.keepsAnnouncements && !config.ftpRoot.isEmpty()) {
        const QString reply = announcementCommand(line);
        if (!reply.isNull()) {
            answer(line, true, reply.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{latin1(reply)}, prompt(), 0,
                   fault);
            return;
        }
    }
    if (type == 5 && line.startsWith(QLatin1String("610")) && line.size() == 6) {
        answer(line, true, {}, prompt(), 0, fault);
        return;
    }
    if (type == 5 && line.startsWith(QLatin1String("60"))) {
        const QString reply = config.audioReplies.isEmpty() ? config.audioReply : config.audioReplies.takeFirst();
        answer(line, true, {latin1(reply)}, prompt(), 0, fault);
        return;
    }
    if (type == 5 && line == QLatin1String("62")) {
        answer(line, true, {latin1(config.firmwareReply)}, prompt(), 0, fault);
        return;
    }
    unknown();
}

bool SimController::answerReplyLines(const QString& line, const CommandFault& fault)
{
    const auto it = replyLines.constFind(line);
    if (it == replyLines.constEnd())
        return false;
    QList<QByteArray> l;
    for (const QString& s : *it)
        l << latin1(s);
    answer(line, true, l, prompt(), 0, fault);
    return true;
}

void SimController::reboot(bool defaults)
{
    mode_ = Mode::Silent;
    loggedIn_ = false;
    timeoutEnabled_ = false;
    idleTimer_.stop();
    if (config.closeSocketOnReboot)
        closeClient();
    if (defaults) {
        liveFiles = defaultFiles;
        committedFiles = defaultFiles;
    }
    QTimer::singleShot(config.rebootMs, this, [this] {
        if (mode_ == Mode::Silent)
            mode_ = Mode::Command;
        lineBuf_.clear();
    });
}

void SimController::backToCommand()
{
    nakTimer_.stop();
    packetTimer_.stop();
    giveUpTimer_.stop();
    ackTimer_.stop();
    mode_ = Mode::Command;
    lineBuf_.clear();
    packet_.clear();
}

void SimController::giveUpTransfer()
{
    if (transferActive())
        backToCommand();
}

// ---------------------------------------------------------------- block receive ("04nn")

void SimController::startReceiving(int fileNo)
{
    xferFile_ = fileNo;
    naksSent_ = 0;
    // Without any packet the transfer ends by itself.
    giveUpTimer_.start(config.nakDelayMs + (config.nakRepeatMax + 2) * config.nakRepeatMs +
                       2 * config.packetTimeoutMs);
    if (blockFaults.ackBeforeNak) {
        blockFaults.ackBeforeNak = false;
        out(QByteArray(1, ACK), config.nakDelayMs);
        return;
    }
    if (blockFaults.neverStartNak)
        return;
    if (gotSoh_)
        return;
    nakTimer_.start(config.nakDelayMs);
}

void SimController::receiveByte(char b)
{
    if (packet_.isEmpty()) {
        if (b == SOH) {
            gotSoh_ = true;
            nakTimer_.stop();
            packet_ += b;
            packetTimer_.start(config.packetTimeoutMs);
        } else if (b == EOT) {
            ++eotsReceived;
            if (blockFaults.nakFirstEot) {
                blockFaults.nakFirstEot = false;
                if (blockFaults.firstEotNakReadAsAck) {
                    blockFaults.firstEotNakReadAsAck = false;
                    nakOutToAck_ = true;
                }
                out(QByteArray(1, NAK));
                return;
            }
            out(QByteArray(1, ACK));
            liveFiles[xferFile_] = received_;
            lastReceivedFile = received_;
            lastReceivedFileNo = xferFile_;
            backToCommand();
            if (xferFile_ == config.logoutAfterFile)
                logOut();
            if (config.promptAfterTransfer)
                out(prompt());
        } else {
            ++strayBytes;
        }
        return;
    }
    packet_ += b;
    if (packet_.size() == 132)
        judgePacket();
}

void SimController::judgePacket()
{
    packetTimer_.stop();
    giveUpTimer_.start(giveUpTimer_.interval());
    const auto* p = reinterpret_cast<const unsigned char*>(packet_.constData());
    const int n = p[1];
    const int c = p[2];
    unsigned sum = 0;
    for (int i = 3; i < 131; ++i)
        sum += p[i];
    const bool good = n + c == 255 && (sum % 256) == p[131];
    const QByteArray data = packet_.mid(3, 128);
    packet_.clear();
    if (blockFaults.nakFirstPackets > 0) {
        --blockFaults.nakFirstPackets;
        ++packetsRefused;
        out(QByteArray(1, NAK));
        return;
    }
    if (n == expected_ && good) {
        received_ += data;
        ++expected_;
        if (blockFaults.loseAck.remove(n))
            return;
        out(QByteArray(1, ACK));
    } else if (n == expected_ - 1 && good) {
        // A repeat is judged as any packet: a damaged one is no repeat.
        ++duplicateBlocks;
        out(QByteArray(1, ACK));
    } else {
        ++packetsRefused;
        out(QByteArray(1, NAK));
    }
}

// ---------------------------------------------------------------- block send ("03nn")

void SimController::startSending(int fileNo)
{
    xferFile_ = fileNo;
    sendData_ = liveFiles.count(fileNo) ? liveFiles[fileNo] : QByteArray();
    if (sendData_.size() > 255 * 128) {
        backToCommand();
        return;
    }
    sendBlocks_ = static_cast<int>((sendData_.size() + 127) / 128);
    sendBlock_ = 0;
    sendTries_ = 0;
    eotPhase_ = false;
    waitingStartNak_ = true;
    ackTimer_.start(config.senderNakWaitMs);
}

void SimController::sendByte(char b)
{
    if (waitingStartNak_) {
        if (b != NAK) {
            ++strayBytes;
            return;
        }
        ++naksReceived;
        waitingStartNak_ = false;
        sendTries_ = 0;
        if (sendBlocks_ == 0) {
            eotPhase_ = true;
            sendEot();
        } else {
            sendBlock_ = 1;
            sendBlock();
        }
        return;
    }
    if (b == NAK) {
        ++naksReceived;
        if (++sendTries_ > config.senderMaxTries) {
            backToCommand();
            return;
        }
        if (!eotPhase_)
            sendBlock();
        else if (config.repeatEndOnNak)
            sendEot();
        return;
    }
    if (b != ACK) {
        ++strayBytes;
        return;
    }
    sendTries_ = 0;
    if (eotPhase_) {
        backToCommand();
        if (config.promptAfterTransfer)
            out(prompt());
        return;
    }
    if (blockFaults.repeatAfterAck.remove(sendBlock_)) {
        sendBlock();
        return;
    }
    if (sendBlock_ == blockFaults.stopAfterBlock) {
        backToCommand();
        return;
    }
    if (sendBlock_ >= sendBlocks_) {
        eotPhase_ = true;
        sendEot();
        return;
    }
    ++sendBlock_;
    sendBlock();
}

void SimController::sendBlock()
{
    const int k = sendBlock_;
    QByteArray data = sendData_.mid((k - 1) * 128, 128);
    data.resize(128, '\0');
    unsigned sum = 0;
    for (const char ch : data)
        sum += static_cast<unsigned char>(ch);
    int n = k;
    if (blockFaults.wrongNumber.remove(k))
        n = k + 5;
    else if (blockFaults.numberPlusOne.remove(k))
        n = k + 1;
    int comp = 255 - n;
    if (blockFaults.corruptComplement.remove(k))
        comp = (comp + 1) & 0xFF;
    if (blockFaults.corruptChecksum.remove(k))
        sum += 1;
    QByteArray pkt;
    pkt += SOH;
    pkt += static_cast<char>(n & 0xFF);
    pkt += static_cast<char>(comp);
    pkt += data;
    pkt += static_cast<char>(sum % 256);
    blocksSent << n;
    out(pkt);
    ackTimer_.start(config.senderAckWaitMs);
}

void SimController::sendEot()
{
    ++eotsSent;
    out(QByteArray(1, EOT));
    ackTimer_.start(config.senderAckWaitMs);
}

// ---------------------------------------------------------------- Hayes modem

void SimController::modemResult(const QString& text)
{
    out("\r\n" + latin1(text) + "\r\n");
}

void SimController::modemByte(char b)
{
    if (modemOnline_) {
        // "+++" needs no guard time here; pluses are held back until it is clear
        // whether they are the escape.
        if (b == '+') {
            if (++pluses_ == 3) {
                pluses_ = 0;
                modemOnline_ = false;
                modemResult(QStringLiteral("OK"));
            }
            return;
        }
        for (; pluses_ > 0; --pluses_)
            onByte('+');
        onByte(b);
        return;
    }
    modemReceived += b;
    if (config.modemScript.silentSetup)
        return;
    out(QByteArray(1, b)); // echo (E1)
    if (b == '\n')
        return;
    if (b != '\r') {
        modemLine_ += b;
        // A bare "+++" in command state is answered too (the tool's attention sequence).
        if (modemLine_ == "+++") {
            modemLine_.clear();
            modemResult(QStringLiteral("OK"));
        }
        return;
    }
    const QByteArray raw = modemLine_;
    modemLine_.clear();
    const QString line = QString::fromLatin1(raw).trimmed().toUpper();
    // The dial string as it came, blanks and all (only the "AT" word is cased).
    const QByteArray head = raw.left(5).toUpper();
    if (head.startsWith("ATX1D"))
        dialStrings << QString::fromLatin1(raw.mid(5));
    else if (head.startsWith("ATDT"))
        dialStrings << QString::fromLatin1(raw.mid(4));
    modemCommand(line);
}

void SimController::modemCommand(const QString& line)
{
    if (line.isEmpty())
        return;
    modemCommands << line;
    QString number;
    if (line.startsWith(QLatin1String("ATDT")))
        number = line.mid(4);
    else if (line.startsWith(QLatin1String("ATX1D")))
        number = line.mid(5);
    if (!number.isNull()) {
        const QString outcome = config.modemScript.outcomes.value(number, config.modemScript.defaultOutcome);
        if (outcome.isEmpty())
            return;
        QTimer::singleShot(config.modemScript.dialDelayMs, this, [this, outcome] {
            modemResult(outcome);
            if (outcome.startsWith(QLatin1String("CONNECT")) || outcome.startsWith(QLatin1String("CARRIER")))
                modemOnline_ = true;
        });
        return;
    }
    if (line.startsWith(QLatin1String("ATH"))) {
        modemOnline_ = false;
        modemResult(QStringLiteral("OK"));
        return;
    }
    auto scripted = config.modemScript.errors.find(line);
    if (scripted != config.modemScript.errors.end() && scripted.value() != 0) {
        if (scripted.value() > 0)
            --scripted.value();
        modemResult(QStringLiteral("ERROR"));
        return;
    }
    if (line.startsWith(QLatin1String("AT")))
        modemResult(QStringLiteral("OK"));
    else
        modemResult(QStringLiteral("ERROR"));
}

// ---------------------------------------------------------------- recorded announcements

QString SimController::audioFolder() const
{
    return config.ftpRoot + QStringLiteral("/mnt/audio/");
}

SimController::AnnouncementLists SimController::readLists() const
{
    const int n = kLastAnnouncement - kFirstAnnouncement + 1;
    const QString folder = audioFolder();
    return {fileBytes(folder + QStringLiteral("racFileNames")).leftJustified(4 * n, '\0', true),
            fileBytes(folder + QStringLiteral("racFileSizes")).leftJustified(4 * n, '\0', true),
            fileBytes(folder + QStringLiteral("racFileDescs")).leftJustified(16 * n, '\0', true)};
}

void SimController::writeLists(const AnnouncementLists& l)
{
    const QString folder = audioFolder();
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("racFileNames"), l.names);
    writeBytes(folder + QStringLiteral("racFileSizes"), l.sizes);
    writeBytes(folder + QStringLiteral("racFileDescs"), l.descs);
    // The controller's file 51 is its description list.
    liveFiles[51] = l.descs;
    committedFiles[51] = l.descs;
}

long SimController::secondsLeft() const
{
    const AnnouncementLists l = readLists();
    long used = 0;
    for (int k = 0; k + 4 <= l.sizes.size(); k += 4) {
        if (l.names[k] == '\0')
            continue;
        quint32 size = 0;
        for (int i = 0; i < 4; ++i)
            size |= quint32(quint8(l.sizes[k + i])) << (8 * i);
        used += secondsOf(size);
    }
    return std::max(0L, long(config.announcementSeconds) - used);
}

QString SimController::announcementCommand(const QString& line)
{
    // "610NNN": the announcement goes; its slot of every list is cleared.
    if (line.startsWith(QLatin1String("610")) && line.size() == 6 && allDigits(line)) {
        const int phrase = line.mid(3).toInt();
        if (phrase < kFirstAnnouncement || phrase > kLastAnnouncement)
            return QStringLiteral("");
        const int k = phrase - kFirstAnnouncement;
        AnnouncementLists l = readLists();
        l.names.replace(4 * k, 4, QByteArray(4, '\0'));
        l.sizes.replace(4 * k, 4, QByteArray(4, '\0'));
        l.descs.replace(16 * k, 16, QByteArray(16, '\0'));
        writeLists(l);
        QFile::remove(audioFolder() + QStringLiteral("%1.ra").arg(phrase));
        return QStringLiteral("");
    }
    // "60" operation kind phrase size(8 hex) description: 0 asks whether the
    // announcement fits, 1 stores the one put into "tmp"; phrase 000 asks
    // for the time left.
    if (!line.startsWith(QLatin1String("60")) || line.size() < 15 || !allDigits(line.left(7)) ||
        line[3] != QLatin1Char('0'))
        return QString();
    const QChar op = line[2];
    const int phrase = line.mid(4, 3).toInt();
    bool sizeOk = false;
    const qint64 size = line.mid(7, 8).toLongLong(&sizeOk, 16);
    const QString failed = QStringLiteral("000100000000");
    if (!sizeOk || (op != QLatin1Char('0') && op != QLatin1Char('1')))
        return failed;
    if (phrase == 0)
        return QStringLiteral("00000000") + mmss(secondsLeft());
    if (phrase < kFirstAnnouncement || phrase > kLastAnnouncement)
        return failed;
    const int k = phrase - kFirstAnnouncement;
    AnnouncementLists l = readLists();
    quint32 oldSize = 0;
    if (l.names[4 * k] != '\0')
        for (int i = 0; i < 4; ++i)
            oldSize |= quint32(quint8(l.sizes[4 * k + i])) << (8 * i);
    const long left = secondsLeft() + secondsOf(oldSize);
    const long needed = secondsOf(size);
    if (needed > left)
        return QStringLiteral("00030000") + mmss(secondsLeft());
    if (op == QLatin1Char('0'))
        return QStringLiteral("0000") + mmss(needed) + mmss(secondsLeft());
    const QString put = config.ftpRoot + QStringLiteral("/tmp/%1.ra").arg(phrase);
    if (QFileInfo(put).size() != size || !QFileInfo(put).isFile())
        return failed;
    const QString kept = audioFolder() + QStringLiteral("%1.ra").arg(phrase);
    QDir().mkpath(audioFolder());
    QFile::remove(kept);
    if (!QFile::rename(put, kept))
        return failed;
    l.names.replace(4 * k, 4, QByteArray::number(phrase).leftJustified(4, '\0'));
    for (int i = 0; i < 4; ++i)
        l.sizes[4 * k + i] = char((quint64(size) >> (8 * i)) & 0xFF);
    l.descs.replace(16 * k, 16, line.mid(15).left(15).toLatin1().leftJustified(16, '\0', true));
    writeLists(l);
    return QStringLiteral("0000") + mmss(needed) + mmss(secondsLeft());
}

void SimController::seedAnnouncements()
{
    if (config.ftpRoot.isEmpty())
        return;
    QDir().mkpath(config.ftpRoot + QStringLiteral("/tmp"));
    QDir().mkpath(audioFolder());
    if (QFileInfo::exists(audioFolder() + QStringLiteral("racFileNames"))) {
        // The lists there stand; file 51 is the description list.
        liveFiles[51] = committedFiles[51] = readLists().descs;
        return;
    }
    AnnouncementLists l = readLists();
    const struct {
        int phrase;
        const char* desc;
        double hz;
        double seconds;
    } seeds[] = {{130, "Welcome", 440, 2.0}, {131, "Closing bell", 660, 1.5}};
    for (const auto& a : seeds) {
        const QByteArray audio = toneBytes(a.hz, a.seconds);
        writeBytes(audioFolder() + QStringLiteral("%1.ra").arg(a.phrase), audio);
        const int k = a.phrase - kFirstAnnouncement;
        l.names.replace(4 * k, 4, QByteArray::number(a.phrase).leftJustified(4, '\0'));
        for (int i = 0; i < 4; ++i)
            l.sizes[4 * k + i] = char((quint32(audio.size()) >> (8 * i)) & 0xFF);
        l.descs.replace(16 * k, 16, QByteArray(a.desc).leftJustified(16, '\0'));
    }
    writeLists(l);
}

// ---------------------------------------------------------------- file store

QString SimController::fileName(int n)
{
    static const char* fixed[] = {nullptr,      "qmb_admn.usr", nullptr,       nullptr,       nullptr,
                                  nullptr,      nullptr,        nullptr,       nullptr,       nullptr,
                                  nullptr,      nullptr,        nullptr,       nullptr,       nullptr,
                                  nullptr,      nullptr,        nullptr,       nullptr,       nullptr,
                                  nullptr,      nullptr,        nullptr,       nullptr,       nullptr,
                                  "qmb_rly.usr", "qmb_graf.usr", "qmb_sp.usr",  "qmb_inpt.usr", "qmb_lnk.usr",
                                  "qmb_page.usr", nullptr,      "qmb_name.usr", "ostradmn.usr", "ostrmsgs.usr",
                                  "ostrmaps.usr", "qmb_aux.usr", "qmb_vchp.usr", "qmb_inpx.usr", "cbinmaps.usr",
                                  "schedday.usr", nullptr,      nullptr,       nullptr,       nullptr,
                                  nullptr,      nullptr,        nullptr,       nullptr,       "qmb_vols.usr",
                                  "carddata.ini", "racFileDescs"};
    if (n >= 2 && n <= 16)
        return QStringLiteral("qmb_bd%1.usr").arg(n - 1, 2, 10, QLatin1Char('0'));
    if (n >= 17 && n <= 24)
        return QStringLiteral("qmb_ev_%1.usr").arg(QChar('a' + (n - 17)));
    if (n >= 41 && n <= 48)
        return QStringLiteral("qmb_ev_%1.usr").arg(QChar('i' + (n - 41)));
    if (n >= 0 && n <= 51 && fixed[n])
        return QString::fromLatin1(fixed[n]);
    return QString();
}

QList<int> SimController::usedFiles() const
{
    QList<int> r;
    for (int n = 1; n <= 30; ++n)
        r << n;
    r << 32;
    const int last = revisionNumber() >= 5.0 ? 49 : 39;
    for (int n = 36; n <= last; ++n)
        r << n;
    return r;
}

void SimController::generateFiles()
{
    const bool r5 = revisionNumber() >= 5.0;
    liveFiles.clear();
    for (int n : usedFiles()) {
        // The length and version byte of each file of a type-4 set.
        int version = 0;
        int length = 0;
        const bool events = (n >= 17 && n <= 24) || (n >= 41 && n <= 48);
        if (n == 1) {
            version = r5 ? 7 : 6;
            length = r5 ? 381 : 357;
        } else if (n >= 2 && n <= 16) {
            version = 1;
            length = 1009;
        } else if (events) {
            version = r5 ? 1 : 0;
            const int record = r5 ? 14 : 6;
            length = (r5 ? 18 : 10) + record * (n % 5);
        } else if (n == 25) {
            version = r5 ? 1 : 0;
            length = r5 ? 401 : 105;
        } else if (n == 32) {
            version = r5 ? 2 : 0;
            length = r5 ? 1561 : 1321;
        } else if (n == 37) {
            version = 1;
            length = 1769;
        } else {
            static const std::map<int, int> lengths{{26, 1081}, {27, 73},  {28, 1091}, {29, 36},  {30, 73},
                                                    {36, 181},  {38, 1081}, {39, 1081}, {40, 1468}, {49, 131}};
            const auto l = lengths.find(n);
            length = l == lengths.end() ? 300 : l->second;
        }
        QByteArray b(length, '\0');
        for (int i = 1; i < length; ++i)
            b[i] = static_cast<char>((n * 31 + i * 7 + (i >> 3)) & 0xFF);
        b[0] = static_cast<char>(version);
        if (n == 1) {
            // The passwords are digits, one a byte, 255 where none stands:
            // system 1234, no diagnostics password, feature 7629.
            const int at = 181;
            for (int i = 0; i < 20; ++i)
                b[at + i] = static_cast<char>(0xFF);
            const char system[] = {1, 2, 3, 4};
            const char feature[] = {7, 6, 2, 9};
            for (int i = 0; i < 4; ++i) {
                b[at + i] = system[i];
                b[at + 16 + i] = feature[i];
            }
        }
        if (events) {
            // Event hours below 24, then the end marker.
            const int record = r5 ? 14 : 6;
            for (int at = r5 ? 17 : 9, k = 0; at < length - 1; at += record, ++k)
                b[at] = static_cast<char>((k * 5 + n) % 24);
            b[length - 1] = static_cast<char>(0xFF);
        }
        liveFiles[n] = b;
    }
    committedFiles = liveFiles;
    defaultFiles = liveFiles;
}

int SimController::loadFiles(const QString& folder)
{
    int count = 0;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files);
    for (int n = 0; n <= 51; ++n) {
        const QString name = fileName(n);
        if (name.isEmpty())
            continue;
        for (const QString& e : entries) {
            if (e.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QFile f(dir.filePath(e));
            if (f.open(QIODevice::ReadOnly)) {
                liveFiles[n] = f.readAll();
                ++count;
            }
        }
    }
    committedFiles = liveFiles;
    defaultFiles = liveFiles;
    // The controller holds the cards the set was made for, and "05" says so.
    const QStringList cards = cardLinesOfSet(folder);
    if (!cards.isEmpty())
        config.cardLines = cards;
    return count;
}

QStringList SimController::cardLinesOfSet(const QString& folder)
{
    int type = 0;
    QString revision;
    Single version = 0;
    SlotLetterArray letters;
    if (!GetDATFileInfo(folder, type, revision, version) || type <= 0 || !GetConfigFromDatFile(folder, type, letters))
        return {};
    QStringList lines;
    for (std::size_t line = 0; line < 3; ++line) {
        QString text;
        for (std::size_t slot = line * 8; slot < line * 8 + 8; ++slot)
            text += letters[slot];
        lines << text;
    }
    return lines;
}

bool WriteAnnouncementLists(const QString& ftpRoot, const QList<std::pair<int, QByteArray>>& phrases)
{
    QByteArray names(400, '\0'), sizes(400, '\0'), descs(1600, '\0');
    for (const auto& [phrase, desc] : phrases) {
        const int k = phrase - 128;
        names.replace(4 * k, 3, QByteArray::number(phrase));
        sizes[4 * k] = char(0x40);
        sizes[4 * k + 1] = char(0x1F);
        descs.replace(16 * k, desc.size(), desc);
    }
    const QString audio = ftpRoot + QStringLiteral("/mnt/audio/");
    bool put = QDir().mkpath(audio) && QDir().mkpath(ftpRoot + QStringLiteral("/tmp"));
    for (const auto& [name, bytes] :
         {std::pair{"racFileNames", names}, std::pair{"racFileSizes", sizes}, std::pair{"racFileDescs", descs}}) {
        QFile f(audio + QLatin1String(name));
        put = put && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    return put;
}

} // namespace qmb::test
