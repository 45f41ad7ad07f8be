#pragma once
// Time servers on 127.0.0.1 at free ports whose answers a test scripts: an
// NTP server that hands each request to the test, and a daytime server that
// sends its chunks to every connection. Both answer from the test's own
// event loop, which the probe runs while it waits.
#include "editors/features/TimeServerProbe.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <cstdint>
#include <functional>
#include <vector>

namespace qmb::test
{

/// A UDP port on 127.0.0.1 that nothing uses for the moment (0 when none
/// could be had): another program may take it before it is bound again, so
/// whoever binds it must be ready to try another.
inline quint16 FreeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

/// An NTP packet of size bytes: first byte, then the transmit seconds at 40..43.
inline QByteArray NtpPacket(int firstByte, std::uint32_t seconds, int size = 48)
{
    QByteArray p(48, '\0');
    p[0] = char(firstByte);
    for (int i = 0; i < 4; ++i)
        p[40 + i] = char((seconds >> (8 * (3 - i))) & 0xFF);
    p.resize(size);
    return p;
}

class ScriptedNtpServer
{
  public:
    using Answer = std::function<void(ScriptedNtpServer&, const QNetworkDatagram& request)>;
    explicit ScriptedNtpServer(Answer answer = {}) : answer_(std::move(answer))
    {
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                requests.push_back(d);
                if (answer_)
                    answer_(*this, d);
            }
        });
    }
    quint16 port() const { return socket.localPort(); }
    void reply(const QNetworkDatagram& to, const QByteArray& data)
    {
        socket.writeDatagram(data, to.senderAddress(), to.senderPort());
    }

    QUdpSocket socket;
    std::vector<QNetworkDatagram> requests;

  private:
    Answer answer_;
};

class ScriptedDaytimeServer
{
  public:
    /// Each connection gets the chunks, gapMs apart; closeAfter hangs up after the last.
    explicit ScriptedDaytimeServer(std::vector<QByteArray> chunks, int gapMs = 50, bool closeAfter = true)
        : chunks_(std::move(chunks)), gapMs_(gapMs), closeAfter_(closeAfter)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                send(s, 0);
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    int connections = 0;

  private:
    void send(QTcpSocket* s, std::size_t i)
    {
        if (i >= chunks_.size()) {
            if (closeAfter_)
                s->disconnectFromHost();
            return;
        }
        s->write(chunks_[i]);
        s->flush();
        QTimer::singleShot(gapMs_, s, [this, s, i] { send(s, i + 1); });
    }
    std::vector<QByteArray> chunks_;
    int gapMs_;
    bool closeAfter_;
};

/// Answers every request alike and notes what was asked ("ntp HOST:PORT");
/// during runs, when set, while the request waits.
class FakeProbe : public ITimeProbe
{
  public:
    QString PerformNTPRequest(const QString& host, int port, QString& error) override
    {
        return answer(QStringLiteral("ntp %1:%2").arg(host).arg(port), error);
    }
    QString PerformNISTRequest(const QString& host, int port, QString& error) override
    {
        return answer(QStringLiteral("daytime %1:%2").arg(host).arg(port), error);
    }
    QString reply_;
    QString error_;
    QStringList asked;
    std::function<void()> during;

  private:
    QString answer(const QString& request, QString& error)
    {
        asked.push_back(request);
        if (during)
            during();
        error = error_;
        return reply_;
    }
};

} // namespace qmb::test
