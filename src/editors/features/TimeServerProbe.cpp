/*
 * Tests two time servers in three steps: CollectTimeServers turns the typed texts into records,
 * AskTimeServers fills the reply and error of the valid ones through an ITimeProbe, and
 * TimeServerReport words the result. TimeServerProbe does the network part with a socket that
 * lives for one call and reports through signals, so WaitUntil must keep events running while it
 * waits. Other code of the program can therefore run in the middle of a request. The functions
 * that build and read packets and replies touch no socket.
 */
#include "editors/features/TimeServerProbe.h"

#include "core/Utility.h"
#include "core/clsTimer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUdpSocket>

#include <functional>

namespace qmb
{

namespace
{

const QString kNoServer = QStringLiteral("0.0.0.0");
const QString kLineBreak = QStringLiteral("\r\n");

/// Lets events run, 10 ms at a time, until done answers true or ms have passed.
void WaitUntil(const clsTimer& watch, int ms, const std::function<bool()>& done)
{
    // done is asked before the clock, so a result that is already there counts even when the time
    // is used up. Nothing is returned, so callers look at their own state afterwards.
    while (!done() && watch.Elapsed() < ms) {
        WaitOrInput(10);
        DoEvents();
    }
}

/// Closes the socket and waits a bounded time for it to report closed;
/// a socket that does not close by then is aborted.
void CloseSocket(QAbstractSocket& socket, int ms)
{
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return;
    socket.disconnectFromHost();
    clsTimer watch;
    watch.StartTimer();
    WaitUntil(watch, ms, [&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
}

/// Why a request that got no answer failed.
QString FailureOf(QAbstractSocket::SocketError error, const QString& said, int timeoutMs)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("refused: the server's computer took no connection on that port");
    // Callers start with UnknownSocketError, so a request during which no error was signalled
    // reads as a time-out.
    case QAbstractSocket::UnknownSocketError:
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("timed out: no answer came within %1 ms").arg(timeoutMs);
    default:
        return said;
    }
}

bool IsDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TimeServerProbe::TimeServerProbe(int timeoutMs, int closeWaitMs) : timeoutMs_(timeoutMs), closeWaitMs_(closeWaitMs) {}

QString TimeServerProbe::PerformNTPRequest(const QString& host, int port, QString& error)
{
    error.clear();
    failure_.clear();
    QUdpSocket socket;
    // Port 0 lets the system pick a free port. A failed bind is told through error, and failure_
    // stays empty.
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        error = QStringLiteral("Unable to bind to local port");
        return {};
    }
    bool failed = false;
    auto cause = QAbstractSocket::UnknownSocketError;
    QString said;
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::TemporaryError) {
            failed = true;
            cause = e;
            said = socket.errorString();
        }
    });
    clsTimer watch;
    watch.StartTimer();
    socket.connectToHost(host, quint16(port));
    // The same watch runs on into the wait for the answer, so both share timeoutMs_: 1200 ms spent
    // here leave 3800 of 5000 for the reply.
    WaitUntil(watch, timeoutMs_, [&] { return failed || socket.state() == QAbstractSocket::ConnectedState; });
    QByteArray answer;
    if (socket.state() == QAbstractSocket::ConnectedState && socket.write(BuildNTPRequest()) == kNtpPacketSize) {
        // The socket is connected to the server: the system hands it the
        // server's datagrams only, so the first one is the answer.
        auto take = [&] {
            // An empty datagram is read and passed over, because an empty answer stands for
            // silence further down.
            while (answer.isEmpty() && socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                if (!d.isValid())
                    break;
                answer = d.data();
            }
            return !answer.isEmpty() || failed;
        };
        WaitUntil(watch, timeoutMs_, take);
    }
    CloseSocket(socket, closeWaitMs_);
    if (answer.isEmpty())
        failure_ = FailureOf(cause, said, timeoutMs_);
    return NtpAnswerTime(answer, error);
}

QString TimeServerProbe::PerformNISTRequest(const QString& host, int port, QString& error)
{
    error.clear();
    failure_.clear();
    QTcpSocket socket;
    QByteArray first;
    bool failed = false;
    auto cause = QAbstractSocket::UnknownSocketError;
    QString said;
    // The reply is the first chunk; later data of the connection is read and dropped.
    QObject::connect(&socket, &QIODevice::readyRead, &socket, [&] {
        const QByteArray data = socket.readAll();
        if (first.isEmpty())
            first = data;
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::TemporaryError) {
            failed = true;
            cause = e;
            said = socket.errorString();
        }
    });
    clsTimer watch;
    watch.StartTimer();
    socket.connectToHost(host, quint16(port));
    // A server that closes the connection after its reply also raises an error and sets failed.
    // That does no harm, since the cause is used only while first is still empty.
    WaitUntil(watch, timeoutMs_, [&] { return !first.isEmpty() || failed; });
    if (first.isEmpty() && socket.bytesAvailable() > 0)
        first = socket.readAll();
    CloseSocket(socket, closeWaitMs_);
    if (first.isEmpty())
        failure_ = FailureOf(cause, said, timeoutMs_);
    return QString::fromLatin1(first);
}

QByteArray BuildNTPRequest()
{
    QByteArray packet(kNtpPacketSize, '\0');
    // 4 << 3 is 32, and with the 3 the byte becomes 35 (0x23): the mode sits in the low three
    // bits, the version in the three above them.
    packet[0] = char((4 << 3) | 3); // version 4, client
    return packet;
}

QString NtpAnswerTime(const QByteArray& packet, QString& error)
{
    const auto n = packet.size();
    // Silence leaves error as it was; only an answer that came but cannot be used sets it.
    if (n == 0)
        return {};
    if (n < kNtpPacketSize) {
        error = QStringLiteral("Invalid server response : (%1 bytes received, %2 bytes expected)")
                    .arg(n)
                    .arg(kNtpPacketSize);
        return {};
    }
    // The low three bits are the mode: 0x24 gives 4 and passes, while a request echoed back as
    // 0x23 gives 3 and is refused.
    if ((std::uint8_t(packet[0]) & 0x07) != 4) {
        error = QStringLiteral("Response does not indicate NTP Server Mode");
        return {};
    }
    // Bytes 40 to 43 hold the whole seconds, high byte first: 00 01 51 80 gives 86400, shown as
    // 01/02/1900 00:00:00. The cast to unsigned keeps a byte above 127 from spreading its sign
    // over the higher bits.
    std::uint32_t seconds = 0;
    for (int i = 40; i < 44; ++i)
        seconds = (seconds << 8) | std::uint8_t(packet[i]);
    return NtpTimeText(seconds);
}

QString NtpTimeText(std::uint32_t seconds)
{
    const QDateTime era(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
    return era.addSecs(qint64(seconds)).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

QString ExtractNISTTimeString(const QString& reply, const QDate& today)
{
    // Positions 8 to 31 (counted from 1): "YY-MM-DD hh:mm:ss TT L H".
    static const QString layout = QStringLiteral("##-##-## ##:##:## ## # #");
    // The layout is 24 long, so at least 31 characters are needed; this test keeps reply.at below
    // within the text.
    if (reply.size() < 7 + layout.size())
        return {};
    for (int i = 0; i < layout.size(); ++i) {
        const QChar want = layout.at(i);
        const QChar got = reply.at(7 + i);
        if (want == QLatin1Char('#') ? !IsDigit(got) : got != want)
            return {};
    }
    // With today in 2025, a reply of "\n60000 24-05-06 07:08:09 50 0 0" gives the century "20",
    // the year "2024" and the result "05/06/2024 07:08:09".
    const QString century = today.toString(QStringLiteral("yyyy")).left(2);
    const QString year = century + reply.mid(7, 2);
    const QDate date(year.toInt(), reply.mid(10, 2).toInt(), reply.mid(13, 2).toInt());
    const QTime time = QTime::fromString(reply.mid(16, 8), QStringLiteral("HH:mm:ss"));
    // The layout test checks digits only, so month 13 or hour 25 gets this far.
    if (!date.isValid() || !time.isValid())
        return {};
    return reply.mid(10, 2) + QLatin1Char('/') + reply.mid(13, 2) + QLatin1Char('/') + year + QLatin1Char(' ') +
           reply.mid(16, 8);
}

TimeServerRecords CollectTimeServers(const std::array<QString, 2>& ip, const std::array<QString, 2>& port, int kind)
{
    TimeServerRecords servers;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        TimeServerRecord& r = servers[i];
        const QString address = ip[i].trimmed();
        const QString portText = kind == 3 ? QString::number(kNtpPort) : port[i].trimmed();
        // An empty address settles the record whatever its port box holds; kNoServer lets the
        // report tell an empty box from a bad one.
        if (address.isEmpty()) {
            r.address = kNoServer;
            continue;
        }
        // The length test must come before toInt, which answers 0 for a number too large for int
        // and would let it pass as below 65536. "70000" has five digits and is stopped by the last
        // test.
        if (ValidIP(address) && !portText.isEmpty() && portText.size() <= 5 && AllDigits(portText) &&
            portText.toInt() < 65536) {
            r.valid = true;
            r.address = FixIP(address);
            r.port = portText.toInt();
        }
    }
    return servers;
}

void AskTimeServers(TimeServerRecords& servers, int kind, ITimeProbe& probe)
{
    for (std::size_t i = 0; i < servers.size(); ++i) {
        TimeServerRecord& r = servers[i];
        if (!r.valid)
            continue;
        // This relies on the primary being asked first, so that its reply and error are there to
        // copy.
        if (i == 1 && r.address == servers[0].address && r.port == servers[0].port) {
            r.reply = servers[0].reply;
            r.error = servers[0].error;
            continue;
        }
        r.reply = kind == 3 ? probe.PerformNTPRequest(r.address, r.port, r.error)
                            : probe.PerformNISTRequest(r.address, r.port, r.error);
    }
}

QString TimeServerSection(const TimeServerRecord& r, int kind)
{
    QString text;
    // Tested before valid, because the record of an empty box is not valid either.
    if (r.address == kNoServer) {
        text = QStringLiteral("No settings have been entered for this time server");
    } else if (!r.valid) {
        text = QStringLiteral("The settings that were entered are invalid");
    } else {
        if (r.reply.isEmpty()) {
            text = QStringLiteral("Connection to the entered server FAILED");
        } else {
            const QString time = kind == 3 ? r.reply : ExtractNISTTimeString(r.reply);
            text = time.isEmpty() ? QStringLiteral("The time server entered is not of the correct format.")
                                  : QStringLiteral("UTC Time Returned : ") + time;
            // The raw reply is added even when no time could be read from it, so the user can see
            // what the server sent.
            if (kind != 3)
                text += kLineBreak + kLineBreak + QStringLiteral("Raw Data:") + kLineBreak + r.reply;
        }
        if (!r.error.isEmpty())
            text += kLineBreak + r.error;
    }
    return text;
}

QString TimeServerReport(const TimeServerRecords& servers, int kind)
{
    QString text;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        text += (i == 0 ? QStringLiteral("Primary Time Server :") : QStringLiteral("Alternate Time Server :")) +
                kLineBreak + QString(50, QLatin1Char('-')) + kLineBreak + TimeServerSection(servers[i], kind) +
                kLineBreak + kLineBreak + kLineBreak;
    }
    return text;
}

} // namespace qmb
