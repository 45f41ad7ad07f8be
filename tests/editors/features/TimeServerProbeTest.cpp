#include "TimeServers.h"

#include "core/clsTimer.h"
#include "editors/features/TimeServerProbe.h"
#include "support/RefusingPort.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <iostream>

#include <pwd.h>
#include <unistd.h>

namespace qmb::test
{
namespace
{

const QString kLocal = QStringLiteral("127.0.0.1");
constexpr std::uint32_t kSeconds = 3758096384u; // past 2^31: the date lies beyond 2036 minus 68 years
const QString kSecondsText = QStringLiteral("02/02/2019 11:39:44");
const QString kDaytime31 = QStringLiteral("\n61000 99-02-28 12:34:56 00 0 0");

TEST(NtpProbe, SendsOneClientRequestAndReadsTheTransmitTime)
{
    ScriptedNtpServer server(
        [](ScriptedNtpServer& s, const QNetworkDatagram& d) { s.reply(d, NtpPacket(0x24, kSeconds)); });
    TimeServerProbe probe(2000);
    QString error = QStringLiteral("stale");
    EXPECT_EQ(probe.PerformNTPRequest(kLocal, server.port(), error), kSecondsText);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(server.requests.size(), 1u);
    const QByteArray request = server.requests[0].data();
    ASSERT_EQ(request.size(), 48);
    EXPECT_EQ(std::uint8_t(request[0]), 0x23);
    EXPECT_EQ(request.mid(1), QByteArray(47, '\0'));
    EXPECT_NE(server.requests[0].senderPort(), 0);
    EXPECT_NE(server.requests[0].senderPort(), server.port());
}

TEST(NtpProbe, RefusedAnswers)
{
    struct Case {
        QByteArray answer;
        const char* error;
    };
    const Case cases[] = {
        {NtpPacket(0x24, kSeconds, 47), "Invalid server response : (47 bytes received, 48 bytes expected)"},
        {NtpPacket(0x23, kSeconds), "Response does not indicate NTP Server Mode"},
        {NtpPacket(0x25, kSeconds), "Response does not indicate NTP Server Mode"},
    };
    for (const Case& c : cases) {
        ScriptedNtpServer server([&](ScriptedNtpServer& s, const QNetworkDatagram& d) { s.reply(d, c.answer); });
        // A time-out of a minute: only the datagram can end the wait sooner.
        const int timeoutMs = 60000;
        TimeServerProbe probe(timeoutMs);
        clsTimer watch;
        watch.StartTimer();
        TimeServerRecord r;
        r.address = kLocal;
        r.valid = true;
        r.reply = probe.PerformNTPRequest(kLocal, server.port(), r.error);
        EXPECT_LT(watch.Elapsed(), timeoutMs / 2) << c.error; // one datagram ends the wait
        EXPECT_TRUE(r.reply.isEmpty()) << c.error;
        EXPECT_EQ(r.error, QString::fromLatin1(c.error));
        EXPECT_EQ(TimeServerSection(r, 3),
                  QStringLiteral("Connection to the entered server FAILED\r\n") + QString::fromLatin1(c.error));
    }
}

// A stranger answers the probe's request first, with another time: the
// answer is still the server's. The probe's socket is connected to the
// server, so the system drops a datagram from any other address or port
// before the probe could read it; a probe that took whatever came first on
// a socket open to anyone would answer the stranger's time.
TEST(NtpProbe, AStrangersDatagramIsNeverTheAnswer)
{
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    qint64 strangerSent = -1;
    ScriptedNtpServer server([&](ScriptedNtpServer& s, const QNetworkDatagram& d) {
        // Both are sent before the probe reads, the stranger's first.
        strangerSent = stranger.writeDatagram(NtpPacket(0x24, 1000), d.senderAddress(), d.senderPort());
        s.reply(d, NtpPacket(0x24, kSeconds));
    });
    // A time-out of a minute: only the server's datagram can end the wait sooner.
    TimeServerProbe probe(60000);
    QString error;
    EXPECT_EQ(probe.PerformNTPRequest(kLocal, server.port(), error), kSecondsText);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(strangerSent, 48); // the stranger did answer
}

TEST(NtpProbe, SilenceEndsAfterTheTimeOut)
{
    ScriptedNtpServer server;
    const int timeoutMs = 300;
    TimeServerProbe probe(timeoutMs);
    clsTimer watch;
    watch.StartTimer();
    QString error;
    EXPECT_TRUE(probe.PerformNTPRequest(kLocal, server.port(), error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_GE(watch.Elapsed(), timeoutMs - 10);
    // Ends with its time-out, not a multiple of it (by far more than a loaded machine adds).
    EXPECT_LT(watch.Elapsed(), 20 * timeoutMs);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(DaytimeProbe, KeepsTheFirstChunk)
{
    // The second chunk follows half a minute later, so that no stall of a
    // loaded machine brings both in one read, and within the probe's
    // time-out, so that a probe that read on to the end would get it. One
    // that keeps the first chunk ends as soon as that is in, long before.
    ScriptedDaytimeServer server({kDaytime31.toLatin1() + " UTC(NIST) *\n", "later data"}, 30000);
    TimeServerProbe probe(120000);
    QString error;
    EXPECT_EQ(probe.PerformNISTRequest(kLocal, server.port(), error), kDaytime31 + QStringLiteral(" UTC(NIST) *\n"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(server.connections, 1);
}

TEST(DaytimeProbe, RefusedOrSilentServersGiveNothing)
{
    const int timeoutMs = 400;
    TimeServerProbe probe(timeoutMs);
    QString error;
    clsTimer watch;
    watch.StartTimer();
    const RefusingPort refusing;
    EXPECT_TRUE(probe.PerformNISTRequest(kLocal, refusing.port(), error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_LT(watch.Elapsed(), 20 * timeoutMs);

    ScriptedDaytimeServer silent({}, 50, false);
    watch.StartTimer();
    EXPECT_TRUE(probe.PerformNISTRequest(kLocal, silent.port(), error).isEmpty());
    EXPECT_GE(watch.Elapsed(), timeoutMs - 10);
    EXPECT_LT(watch.Elapsed(), 20 * timeoutMs); // the time-out and the bounded close
    EXPECT_EQ(silent.connections, 1);
}

TEST(DaytimeReply, Layout)
{
    const QDate today(2026, 12, 13);
    struct Case {
        QString reply;
        const char* time;
    };
    const Case cases[] = {
        {kDaytime31, "02/28/2099 12:34:56"},
        {kDaytime31.chopped(1), ""},
        {QStringLiteral("\n61017 26-12-13 21:30:05 00 0 0 123.4 UTC(NIST) * \n"), "12/13/2026 21:30:05"},
        {QStringLiteral("\n61000 26-02-30 12:34:56 00 0 0"), ""},
        {QStringLiteral("\n61000 26-13-01 12:34:56 00 0 0"), ""},
        {QStringLiteral("\n61000 26-02-28 25:34:56 00 0 0"), ""},
        {QStringLiteral("\n61000 26/02/28 12:34:56 00 0 0"), ""},
        {QStringLiteral("\n61000 26-02-28 12:34:56 00 0 x"), ""},
        {QStringLiteral("\n61000 26-02-28 12:34:56 0  0 0"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractNISTTimeString(c.reply, today), QString::fromLatin1(c.time)) << c.reply.toStdString();
    EXPECT_EQ(NtpTimeText(0), QStringLiteral("01/01/1900 00:00:00"));
}

TEST(TimeServerTest, AddressRules)
{
    for (const char* bad : {"127.0.0.1", "0.1.2.3", "224.0.0.1", "10.0.0.255", "1.2.3.4.5", "time.example.org"}) {
        const TimeServerRecords r = CollectTimeServers({QString::fromLatin1(bad), QString()}, {"13", "13"}, 2);
        EXPECT_FALSE(r[0].valid) << bad;
        EXPECT_TRUE(r[0].address.isEmpty()) << bad;
        EXPECT_FALSE(r[1].valid);
        EXPECT_EQ(r[1].address, QStringLiteral("0.0.0.0"));
    }
    for (const char* bad : {"65536", "", "1a", "123456"})
        EXPECT_FALSE(CollectTimeServers({"10.1.2.3", ""}, {QString::fromLatin1(bad), ""}, 2)[0].valid) << bad;
    TimeServerRecords r = CollectTimeServers({" 010.001.002.003 ", "10.1.2.4"}, {"0013", "65535"}, 2);
    EXPECT_TRUE(r[0].valid && r[1].valid);
    EXPECT_EQ(r[0].address, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(r[0].port, 13);
    EXPECT_EQ(r[1].port, 65535);
    r = CollectTimeServers({"10.1.2.3", ""}, {"x", ""}, 3);
    EXPECT_TRUE(r[0].valid);
    EXPECT_EQ(r[0].port, 123);
}

TEST(TimeServerTest, TheSameServerIsAskedOnce)
{
    FakeProbe probe;
    probe.reply_ = kSecondsText;
    TimeServerRecords r = CollectTimeServers({"10.1.2.3", "010.1.2.3"}, {"13", "13"}, 3);
    AskTimeServers(r, 3, probe);
    EXPECT_EQ(probe.asked, QStringList{QStringLiteral("ntp 10.1.2.3:123")});
    EXPECT_EQ(r[1].reply, kSecondsText);
    r = CollectTimeServers({"10.1.2.3", "10.1.2.3"}, {"13", "37"}, 2);
    AskTimeServers(r, 2, probe);
    EXPECT_EQ(probe.asked.mid(1), (QStringList{"daytime 10.1.2.3:13", "daytime 10.1.2.3:37"}));
    r = CollectTimeServers({"", "127.0.0.1"}, {"13", "13"}, 2);
    AskTimeServers(r, 2, probe);
    EXPECT_EQ(probe.asked.size(), 3);
}

TEST(TimeServerTest, ReportText)
{
    const QString rule = QString(50, QLatin1Char('-'));
    const QString reply = QStringLiteral("\n61017 26-12-13 21:30:05 00 0 0 123.4 UTC(NIST) * \n");
    TimeServerRecords r = CollectTimeServers({"10.1.2.3", ""}, {"13", ""}, 2);
    r[0].reply = reply;
    EXPECT_EQ(TimeServerReport(r, 2), QStringLiteral("Primary Time Server :\r\n") + rule +
                                          QStringLiteral("\r\nUTC Time Returned : 12/13/2026 21:30:05\r\n\r\nRaw "
                                                         "Data:\r\n") +
                                          reply + QStringLiteral("\r\n\r\n\r\nAlternate Time Server :\r\n") + rule +
                                          QStringLiteral("\r\nNo settings have been entered for this time "
                                                         "server\r\n\r\n\r\n"));

    r = CollectTimeServers({"127.0.0.1", "10.1.2.3"}, {"", ""}, 3);
    r[1].error = QStringLiteral("Response does not indicate NTP Server Mode");
    EXPECT_EQ(TimeServerReport(r, 3),
              QStringLiteral("Primary Time Server :\r\n") + rule +
                  QStringLiteral("\r\nThe settings that were entered are invalid\r\n\r\n\r\nAlternate Time Server "
                                 ":\r\n") +
                  rule +
                  QStringLiteral("\r\nConnection to the entered server FAILED\r\nResponse does not indicate NTP "
                                 "Server Mode\r\n\r\n\r\n"));

    TimeServerRecord bad;
    bad.address = QStringLiteral("10.1.2.3");
    bad.valid = true;
    bad.reply = QStringLiteral("hello");
    EXPECT_EQ(TimeServerSection(bad, 2),
              QStringLiteral("The time server entered is not of the correct format.\r\n\r\nRaw Data:\r\nhello"));
    bad.reply = kSecondsText;
    EXPECT_EQ(TimeServerSection(bad, 3), QStringLiteral("UTC Time Returned : ") + kSecondsText);
}

/// Runs the time-probe tool while this process keeps serving; answers its output.
QString RunTool(const QStringList& args, int& exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    p.start(QStringLiteral(TIME_PROBE_TOOL), args);
    if (!p.waitForStarted(10000))
        return QStringLiteral("not started");
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(2000);
        return QStringLiteral("hung");
    }
    exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAll());
}

TEST(TimeProbeTool, AsksLocalServers)
{
    ScriptedNtpServer ntp(
        [](ScriptedNtpServer& s, const QNetworkDatagram& d) { s.reply(d, NtpPacket(0x24, kSeconds)); });
    int code = -1;
    EXPECT_EQ(RunTool({"ntp", kLocal, QString::number(ntp.port())}, code),
              QStringLiteral("UTC Time Returned : ") + kSecondsText + QStringLiteral("\n"));
    EXPECT_EQ(code, 0);

    ScriptedDaytimeServer daytime({QByteArray("\n61017 26-12-13 21:30:05 00 0 0 123.4 UTC(NIST) *\n")});
    code = -1;
    const QString out = RunTool({"daytime", kLocal, QString::number(daytime.port())}, code);
    EXPECT_TRUE(out.startsWith(QStringLiteral("UTC Time Returned : 12/13/2026 21:30:05\n\nRaw Data:\n")))
        << out.toStdString();
    EXPECT_EQ(code, 0);

    // A server that gives no time: the report's words, then why.
    code = -1;
    const RefusingPort refusing;
    EXPECT_EQ(RunTool({"daytime", kLocal, QString::number(refusing.port()), "--timeout", "500"}, code),
              QStringLiteral("Connection to the entered server FAILED\nCause: refused: the server's computer took no "
                             "connection on that port\n"));
    EXPECT_EQ(code, 1);
    code = -1;
    ScriptedNtpServer silent;
    EXPECT_EQ(RunTool({"ntp", kLocal, QString::number(silent.port()), "--timeout", "300"}, code),
              QStringLiteral("Connection to the entered server FAILED\nCause: timed out: no answer came within 300 ms\n"));
    EXPECT_EQ(code, 1);
    code = -1;
    RunTool({"sntp", kLocal, "123"}, code);
    EXPECT_EQ(code, 2);
}

/// The tests' own chronyd: chrony's files unpacked into the build folder
/// (scripts/unpack-chrony.sh), never the package installed, which would make it
/// the machine's time service. Else one the machine has.
QString FindChronyd()
{
    const QString unpacked = QStringLiteral(UNPACKED_CHRONYD);
    if (QFileInfo(unpacked).isExecutable())
        return unpacked;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("chronyd"));
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(
        QStringLiteral("chronyd"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")});
}

TEST(NtpProbe, AsksChrony)
{
    const QString chronyd = FindChronyd();
    if (chronyd.isEmpty())
        GTEST_SKIP() << "chronyd is neither unpacked in the build folder (scripts/unpack-chrony.sh) nor installed";
    std::cout << "chronyd: " << chronyd.toStdString() << std::endl;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // chronyd stays the user it is started as (by default it would become
    // its package's own user, which a machine without the package lacks),
    // and as another user than root it checks for no root rights (-U).
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    QStringList args{QStringLiteral("-x"), QStringLiteral("-d"),
                     QStringLiteral("-f"), dir.filePath(QStringLiteral("chrony.conf")),
                     QStringLiteral("-u"), QString::fromLocal8Bit(user->pw_name)};
    if (::geteuid() != 0)
        args << QStringLiteral("-U");

    // The port is free when chosen but may be taken before chronyd binds it:
    // chronyd then stops at once, and another port is tried.
    QString reply, error, output;
    QDateTime now;
    for (int attempt = 0; attempt < 20 && reply.isEmpty(); ++attempt) {
        const quint16 port = FreeUdpPort();
        ASSERT_NE(port, 0);
        {
            QFile f(dir.filePath(QStringLiteral("chrony.conf")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A server of this machine's clock, on 127.0.0.1 only; it never
            // sets the clock (-x), and every file it would keep (its command
            // socket, pid, drift and dump files) lies in this folder, never in
            // the system's (/run/chrony, /var/lib/chrony): a chronyd of the
            // machine keeps its own.
            const QString own = dir.path() + QLatin1Char('/');
            f.write(QStringLiteral("port %1\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 10\n"
                                   "cmdport 0\nbindcmdaddress %2chronyd.sock\npidfile %2chronyd.pid\n"
                                   "driftfile %2chrony.drift\ndumpdir %2\nntsdumpdir %2\n")
                        .arg(port)
                        .arg(own)
                        .toLocal8Bit());
        }
        QProcess chrony;
        chrony.setProcessChannelMode(QProcess::MergedChannels);
        chrony.start(chronyd, args);
        ASSERT_TRUE(chrony.waitForStarted(30000));
        clsTimer watch;
        watch.StartTimer();
        TimeServerProbe probe(500);
        while (reply.isEmpty() && watch.Elapsed() < 60000 && chrony.state() == QProcess::Running)
            reply = probe.PerformNTPRequest(kLocal, port, error);
        now = QDateTime::currentDateTimeUtc();
        if (chrony.state() == QProcess::Running) {
            chrony.terminate();
            if (!chrony.waitForFinished(30000)) {
                chrony.kill();
                chrony.waitForFinished(30000);
            }
        }
        output = QString::fromLocal8Bit(chrony.readAll());
        if (reply.isEmpty() && !output.contains(QStringLiteral("Could not open NTP socket")))
            break;
    }
    ASSERT_FALSE(reply.isEmpty()) << error.toStdString() << "\n" << output.toStdString();
    EXPECT_TRUE(error.isEmpty());
    QDateTime told = QDateTime::fromString(reply, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    told.setTimeZone(QTimeZone::utc());
    ASSERT_TRUE(told.isValid()) << reply.toStdString();
    EXPECT_LE(std::abs(told.secsTo(now)), 5) << reply.toStdString();
}

} // namespace
} // namespace qmb::test
