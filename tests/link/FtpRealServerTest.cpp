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
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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

TEST_F(FtpRealServer, TwentySmallTransfersTakeNoWholeSecond)
{
    // Each round as a transfer command makes it: log in, one get, log out.
    // A round of the library's own loop could sleep a whole second when the
    // answer to PASV came at once; none may now.
    const QByteArray small = BinaryBytes(3000);
    PutFile(rootFile(QStringLiteral("tmp/small.bin")), small);
    std::vector<qint64> ms;
    for (int i = 0; i < 20; ++i) {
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
    QString figures;
    for (qint64 m : ms)
        figures += QString::number(m) + QLatin1Char(' ');
    std::vector<qint64> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("twenty small transfers (ms): %s\nmedian %lld ms, slowest %lld ms\n", qPrintable(figures),
                static_cast<long long>(sorted[sorted.size() / 2]), static_cast<long long>(sorted.back()));
    // The sleep would cost every transfer its second; a loaded machine
    // delays only some of them.
    const auto slow = std::count_if(ms.begin(), ms.end(), [](qint64 m) { return m >= 900; });
    EXPECT_LE(slow, 5) << slow << " of 20 transfers took 900 ms or more";
}

} // namespace
