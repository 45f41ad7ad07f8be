// The FTP client against a real FTP server: Debian's pyftpdlib, started by
// the test on a free port of 127.0.0.1 (scripts/deps.sh installs it). The
// scripted server of the other FTP tests keeps the fault cases.
#include "core/Paths.h"
#include "link/clsFTP.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace qmb;
using qmb::test::FileBytes;
using qmb::test::PutFile;
using qmb::test::ScratchFolder;

namespace
{

const QString kPassword = QStringLiteral("tessaly-5");

/// Bytes no text conversion would leave alone: every byte value, bare CR,
/// bare LF, CR LF and a Ctrl-Z.
QByteArray BinaryBytes(int size)
{
    QByteArray b;
    for (int i = 0; b.size() < size; ++i) {
        b.append(char(i & 0xFF));
        if (i % 37 == 0)
            b.append("\r\n\n\r\x1a");
    }
    b.truncate(size);
    return b;
}

/// pyftpdlib serving a folder to user "root" on a free port of 127.0.0.1;
/// it ends when the test closes its input, or is killed.
class PyFtpd
{
  public:
    explicit PyFtpd(const QString& root, const QString& errorFile)
    {
        process_.setStandardErrorFile(errorFile);
        process_.start(QStringLiteral(PYFTPD_PYTHON),
                       {QStringLiteral(PYFTPD_SCRIPT), root, QStringLiteral("root"), kPassword});
        // Far beyond what python and pyftpdlib take to start on a loaded machine.
        if (!process_.waitForStarted(60000))
            return;
        QByteArray line;
        while (!line.endsWith('\n') && process_.waitForReadyRead(60000))
            line += process_.readLine();
        if (line.startsWith("PORT "))
            port_ = line.mid(5).trimmed().toInt();
    }
    ~PyFtpd()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    int port() const { return port_; }

  private:
    QProcess process_;
    int port_ = 0;
};

class FtpRealServer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(QStringLiteral(PYFTPD_PYTHON)).isExecutable())
            << "no Debian python3 at " PYFTPD_PYTHON "; scripts/deps.sh installs it with python3-pyftpdlib";
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        QDir(root.path()).mkpath(QStringLiteral("mnt/audio"));
        server = std::make_unique<PyFtpd>(root.path(), data.filePath(QStringLiteral("pyftpd.err")));
        ASSERT_GT(server->port(), 0) << "pyftpdlib did not start (scripts/deps.sh installs python3-pyftpdlib): "
                                     << FileBytes(data.filePath(QStringLiteral("pyftpd.err"))).toStdString();
        auto s = OpenSettings();
        s->beginGroup(QStringLiteral("Settings"));
        s->setValue(QStringLiteral("FTPPort"), server->port());
        log = data.filePath(QStringLiteral("FileTransfer.log"));
    }
    QString rootFile(const QString& rel) const { return root.path() + QLatin1Char('/') + rel; }
    std::string logText() const { return FileBytes(log).toStdString(); }

    ScratchFolder data{"QMB_DATA_DIR"};
    QTemporaryDir root;
    std::unique_ptr<PyFtpd> server;
    QString log;
};

TEST_F(FtpRealServer, PutsAndGetsBinaryFilesByteExactPassiveAndActive)
{
    const QByteArray bytes = BinaryBytes(70000);
    const QByteArray audio = BinaryBytes(5000).toBase64();
    PutFile(data.filePath(QStringLiteral("up.bin")), bytes);
    PutFile(rootFile(QStringLiteral("mnt/audio/130.ra")), audio);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "passive" : "active");
        const QString remote = QStringLiteral("m%1.bin").arg(mode);
        const QString back = data.filePath(QStringLiteral("back%1.bin").arg(mode));
        const QString audioBack = data.filePath(QStringLiteral("130-%1.ra").arg(mode));
        clsFTP ftp;
        ftp.SetLogFile(log);
        ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), kPassword, mode)) << logText();
        EXPECT_EQ(ftp.Passive(), mode == 0);
        ASSERT_TRUE(ftp.PutFile(data.filePath(QStringLiteral("up.bin")), remote, IFtpClient::kBinary)) << logText();
        EXPECT_EQ(FileBytes(rootFile(QStringLiteral("tmp/") + remote)), bytes);
        ASSERT_TRUE(ftp.GetFile(remote, back, IFtpClient::kBinary)) << logText();
        EXPECT_EQ(FileBytes(back), bytes);
        ASSERT_TRUE(ftp.GetAudioFile(QStringLiteral("130.ra"), audioBack, IFtpClient::kBinary)) << logText();
        EXPECT_EQ(FileBytes(audioBack), audio);
        ftp.Disconnect();
        // Each Connect's log starts afresh.
        const QString text = QString::fromLatin1(FileBytes(log));
        EXPECT_TRUE(text.contains(QStringLiteral("> PASS ****"))) << text.toStdString();
        EXPECT_FALSE(text.contains(kPassword));
        EXPECT_TRUE(text.contains(mode == 0 ? QStringLiteral("> PASV") : QStringLiteral("> PORT ")))
            << text.toStdString();
    }
}

TEST_F(FtpRealServer, AWrongPasswordFailsTheConnect)
{
    clsFTP ftp;
    ftp.SetLogFile(log);
    EXPECT_FALSE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("not-it"), 0));
    EXPECT_FALSE(ftp.PutFile(log, QStringLiteral("x"), IFtpClient::kBinary)) << "no transfer without a login";
    ftp.Disconnect();
    const QString text = QString::fromLatin1(FileBytes(log));
    EXPECT_TRUE(text.contains(QStringLiteral("< 530"))) << text.toStdString();
    EXPECT_FALSE(QFile::exists(rootFile(QStringLiteral("tmp/x"))));
}

TEST_F(FtpRealServer, AMissingRemoteFileFailsAndLeavesNoLocalCopy)
{
    const QString back = data.filePath(QStringLiteral("missing.bin"));
    PutFile(back, "an older copy");
    clsFTP ftp;
    ftp.SetLogFile(log);
    ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), kPassword, 0)) << logText();
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("missing.bin"), back, IFtpClient::kBinary));
    EXPECT_FALSE(QFile::exists(back));
    EXPECT_FALSE(ftp.GetAudioFile(QStringLiteral("999.ra"), back, IFtpClient::kBinary));
    EXPECT_FALSE(QFile::exists(back));
    // The login still serves the next transfer.
    PutFile(rootFile(QStringLiteral("tmp/there.bin")), "here");
    EXPECT_TRUE(ftp.GetFile(QStringLiteral("there.bin"), back, IFtpClient::kBinary)) << logText();
    EXPECT_EQ(FileBytes(back), QByteArray("here"));
    ftp.Disconnect();
    EXPECT_TRUE(QString::fromLatin1(FileBytes(log)).contains(QStringLiteral("< 550"))) << logText();
}

/// One round as a plain client makes it against the same server, each step
/// waiting for its answer: log in, one passive get of tmp/NAME, log out. Its
/// time is what the server and the machine need for a round at the moment;
/// -1 when a step failed.
qint64 PlainRoundMs(int port, const QString& name, const QByteArray& expected)
{
    const int waitMs = 60000; // only a server that never answers meets it
    QElapsedTimer clock;
    clock.start();
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!control.waitForConnected(waitMs))
        return -1;
    const auto reply = [&]() -> QByteArray { // the last line of the next reply
        for (;;) {
            while (!control.canReadLine())
                if (!control.waitForReadyRead(waitMs))
                    return {};
            const QByteArray line = control.readLine();
            if (line.size() >= 4 && line[3] == ' ')
                return line;
        }
    };
    const auto command = [&](const QByteArray& text) {
        control.write(text + "\r\n");
        return reply();
    };
    if (!reply().startsWith("220") || !command("USER root").startsWith("331") ||
        !command("PASS " + kPassword.toLatin1()).startsWith("230") || !command("TYPE I").startsWith("200"))
        return -1;
    const QByteArray pasv = command("PASV"); // 227 ... (h1,h2,h3,h4,p1,p2)
    const qsizetype open = pasv.indexOf('('), close = pasv.indexOf(')');
    const QList<QByteArray> numbers = pasv.mid(open + 1, close - open - 1).split(',');
    if (!pasv.startsWith("227") || open < 0 || close < open || numbers.size() != 6)
        return -1;
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, quint16(numbers[4].toInt() * 256 + numbers[5].toInt()));
    if (!data.waitForConnected(waitMs) || !command("RETR tmp/" + name.toLatin1()).startsWith("1"))
        return -1;
    QByteArray got;
    while (got.size() < expected.size() && data.waitForReadyRead(waitMs))
        got += data.readAll();
    if (got != expected || !reply().startsWith("226") || !command("QUIT").startsWith("221"))
        return -1;
    return clock.elapsed();
}

TEST_F(FtpRealServer, SmallTransfersTakeNoWholeSecond)
{
    // Each round as a transfer command makes it: log in, one get, log out.
    // A round of the library's own loop could sleep a whole second when the
    // answer to PASV came at once (about one passive round in six); none may
    // now. Each round is set beside a plain client's round just before it,
    // against the same server: a loaded machine slows both alike, while the
    // sleep adds its seconds to the client's rounds alone.
    const QByteArray small = BinaryBytes(3000);
    PutFile(rootFile(QStringLiteral("tmp/small.bin")), small);
    const int rounds = 40;
    std::vector<qint64> ms, plainMs;
    for (int i = 0; i < rounds; ++i) {
        plainMs.push_back(PlainRoundMs(server->port(), QStringLiteral("small.bin"), small));
        ASSERT_GE(plainMs.back(), 0) << "the plain client's round " << i << " failed";
        const QString back = data.filePath(QStringLiteral("small%1.bin").arg(i));
        QElapsedTimer clock;
        clock.start();
        clsFTP ftp;
        ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), kPassword, i % 4 == 3 ? 1 : 0));
        ASSERT_TRUE(ftp.GetFile(QStringLiteral("small.bin"), back, IFtpClient::kBinary));
        ftp.Disconnect();
        ms.push_back(clock.elapsed());
        EXPECT_EQ(FileBytes(back), small);
    }
    const auto figures = [](const std::vector<qint64>& v) {
        QString text;
        for (qint64 m : v)
            text += QString::number(m) + QLatin1Char(' ');
        return text;
    };
    const qint64 total = std::accumulate(ms.begin(), ms.end(), qint64(0));
    const qint64 plainTotal = std::accumulate(plainMs.begin(), plainMs.end(), qint64(0));
    std::printf("client's rounds (ms): %s\nplain rounds (ms): %s\ntotal %lld ms, plain %lld ms\n",
                qPrintable(figures(ms)), qPrintable(figures(plainMs)), static_cast<long long>(total),
                static_cast<long long>(plainTotal));
    // The client does more than the plain round (it asks for the folder and
    // the size, and steps the transfer in short sleeps): about three times
    // its time on a quiet machine, well within five on a loaded one. A round
    // half a second over five times the plain round beside it has slept: a
    // whole-second sleep puts it there, a loaded machine, which slows both
    // alike, hardly ever. One such round may be a stall of the machine; two
    // are not.
    int slow = 0;
    for (int i = 0; i < rounds; ++i)
        slow += ms[size_t(i)] > 5 * plainMs[size_t(i)] + 500;
    EXPECT_LE(slow, 1) << slow << " of the client's rounds took half a second over five plain ones";
}

} // namespace
