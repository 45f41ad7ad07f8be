// The FTP client against the tests' own FTP server on 127.0.0.1.
#include "core/Paths.h"
#include "link/clsFTP.h"
#include "startup/Settings.h"
#include "support/FileBytes.h"
#include "support/FtpServer.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qmb;
using qmb::test::FileBytes;
using qmb::test::FtpServer;
using qmb::test::PutFile;
using qmb::test::ScratchFolder;

// Runs the FTP client against a small server inside the test process and checks three things: the
// files that arrive, the commands the server heard and the client's log. Most tests set how the
// server behaves, connect, transfer, disconnect and then read the log. The client takes its port
// from the FTPPort setting, so the fixture starts the server first and saves its port before a
// test connects. The last test stands outside the fixture, since it swaps the transfer library and
// needs no server.
class FtpClientTest : public ::testing::Test
{
  protected:
    // ASSERT_NE stops the set-up when the server gets no port; GoogleTest then skips the test
    // body, so no test connects to a stale port.
    void SetUp() override
    {
        // The client's remote paths begin with /tmp/ or /mnt/audio/, so both folders must stand
        // under the served root before a transfer names them.
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        QDir(root.path()).mkpath(QStringLiteral("mnt/audio"));
        ASSERT_NE(server.start(), 0);
        SaveSetting(QStringLiteral("FTPPort"), QString::number(server.port()));
        log = data.filePath(QStringLiteral("FileTransfer.log"));
    }
    // Turns a server path into the file on disk: the client's /tmp/a.bin is rootFile("tmp/a.bin").
    // Pass rel without a leading slash.
    QString rootFile(const QString& rel) const { return root.path() + QLatin1Char('/') + rel; }

    // The order of these members matters: server is built from root.path(), so root must come
    // before it, and on the way out the server goes before the folder it serves.
    ScratchFolder data{"QMB_DATA_DIR"};
    QTemporaryDir root;
    FtpServer server{root.path()};
    QString log;
};

TEST_F(FtpClientTest, PutsAndGetsInBothModesAndTypes)
{
    // The size is given because the second byte is a NUL, where a plain C string would end. The 13
    // bytes are the 12 written ones and the literal's closing NUL.
    const QByteArray binary("\x01\x00\r\n\xff binary", 13);
    const QByteArray text("line one\nline two\n");
    PutFile(rootFile(QStringLiteral("mnt/audio/130.ra")), binary);
    PutFile(data.filePath(QStringLiteral("up.bin")), binary);
    PutFile(data.filePath(QStringLiteral("up.txt")), text);

    // Mode 1 is active and makes the client send PORT; 0 and 2 are both passive and use PASV.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Empties the list from the previous mode, so that the counts at the end of the round hold
        // for this mode alone.
        server.clearCommands();
        clsFTP ftp;
        ftp.SetLogFile(log);
        // On a failure, what the server heard, and for a failed step (which
        // ends the test) also what the client wrote down.
        const auto heard = [&] { return "server: " + server.commands().join(QLatin1Char('|')).toStdString(); };
        // GoogleTest evaluates a streamed message only on failure, so this Disconnect does not run
        // in a passing test. Use it with ASSERT only: after an EXPECT the remaining steps would
        // find the session closed.
        const auto why = [&] {
            ftp.Disconnect();
            return heard() + "\nclient log:\n" + FileBytes(log).toStdString();
        };
        ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), mode)) << why();
        EXPECT_EQ(ftp.Passive(), mode != 1);
        ASSERT_TRUE(ftp.PutFile(data.filePath(QStringLiteral("up.bin")), QStringLiteral("a.bin"), IFtpClient::kBinary)) << why();
        ASSERT_TRUE(ftp.PutFile(data.filePath(QStringLiteral("up.txt")), QStringLiteral("a.txt"), IFtpClient::kAscii)) << why();
        EXPECT_EQ(FileBytes(rootFile(QStringLiteral("tmp/a.bin"))), binary) << heard();
        EXPECT_EQ(FileBytes(rootFile(QStringLiteral("tmp/a.txt"))), text) << heard();

        const QString back = data.filePath(QStringLiteral("back"));
        ASSERT_TRUE(ftp.GetFile(QStringLiteral("a.txt"), back, IFtpClient::kAscii)) << why();
        EXPECT_EQ(FileBytes(back), text) << heard();
        // The last argument makes the client look in /mnt/audio/ instead of /tmp/, as the RETR
        // line checked below shows.
        ASSERT_TRUE(ftp.GetFile(QStringLiteral("130.ra"), back, IFtpClient::kBinary, true)) << why();
        EXPECT_EQ(FileBytes(back), binary) << heard();
        EXPECT_FALSE(ftp.GetFile(QStringLiteral("130.ra"), back, IFtpClient::kBinary)) << heard(); // not in /tmp/
        // The get before the failed one had filled this file, so a failed get must also remove an
        // older copy.
        EXPECT_FALSE(QFile::exists(back));
        ftp.Disconnect();

        const QStringList cmds = server.commands();
        // One login has to serve all five transfers of the round.
        EXPECT_EQ(cmds.filter(QStringLiteral("USER")).size(), 1) << cmds.join(QLatin1Char('|')).toStdString();
        // Five data connections: two puts, two good gets and the failed get, which asks for its
        // connection before the server turns down the file.
        EXPECT_EQ(cmds.filter(mode == 1 ? QStringLiteral("PORT") : QStringLiteral("PASV")).size(), 5) << heard();
        EXPECT_TRUE(cmds.filter(mode == 1 ? QStringLiteral("PASV") : QStringLiteral("PORT")).isEmpty());
        EXPECT_TRUE(cmds.contains(QStringLiteral("STOR /tmp/a.bin")));
        EXPECT_TRUE(cmds.contains(QStringLiteral("RETR /mnt/audio/130.ra")));
        EXPECT_TRUE(cmds.contains(QStringLiteral("TYPE A")));
        EXPECT_TRUE(cmds.contains(QStringLiteral("TYPE I")));
    }
    // Clearing the commands does not reset this count, so it covers the whole loop: one session
    // for each of the three modes.
    EXPECT_EQ(server.sessions(), 3) << server.commands().join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpClientTest, TheLogHoldsEveryStepAndNoPassword)
{
    PutFile(data.filePath(QStringLiteral("up.bin")), "abc");
    server.setConfig({"s3cr3tpw", false, -1, -1, 0});
    {
        clsFTP ftp;
        ftp.SetLogFile(log);
        ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("s3cr3tpw"), 0));
        ASSERT_TRUE(ftp.PutFile(data.filePath(QStringLiteral("up.bin")), QStringLiteral("x"), 7));
        ASSERT_TRUE(ftp.PutFile(data.filePath(QStringLiteral("up.bin")), QStringLiteral("y"), 1));
        EXPECT_EQ(ftp.TypeChanges(), 1); // 7 counts as binary, the second put changes nothing
        // The missing local file must stop the put before the server is asked; the check for STOR
        // /tmp/z below proves that.
        EXPECT_FALSE(ftp.PutFile(data.filePath(QStringLiteral("none")), QStringLiteral("z"), 1));
        ftp.Disconnect();
    }
    const QString text = QString::fromLatin1(FileBytes(log));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n\r\n")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Local file does not exist : ") + data.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(text.contains(QStringLiteral("STOR /tmp/x")));
    EXPECT_TRUE(text.contains(QStringLiteral("PASS ****")));
    EXPECT_TRUE(text.contains(QStringLiteral("Disconnected from 127.0.0.1")));
    // This password occurs in no path, address or port, so a single hit anywhere in the log means
    // it leaked.
    EXPECT_FALSE(text.contains(QStringLiteral("s3cr3tpw")));
    EXPECT_FALSE(server.commands().contains(QStringLiteral("STOR /tmp/z")));

    // An empty log path keeps the old file and writes nothing more.
    clsFTP quiet;
    quiet.SetLogFile(QString());
    EXPECT_FALSE(quiet.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("wrong"), 0));
    EXPECT_EQ(QString::fromLatin1(FileBytes(log)), text);
}

TEST_F(FtpClientTest, OnlyThePasswordOfThePassLineIsMasked)
{
    // A one-digit password also stands in the address and the port numbers.
    PutFile(data.filePath(QStringLiteral("up.bin")), "abc");
    server.setConfig({"1", false, -1, -1, 0});
    {
        clsFTP ftp;
        ftp.SetLogFile(log);
        ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1"), 0));
        ASSERT_TRUE(ftp.PutFile(data.filePath(QStringLiteral("up.bin")), QStringLiteral("x1"), 1));
        ftp.Disconnect();
    }
    const QString text = QString::fromLatin1(FileBytes(log));
    EXPECT_TRUE(text.contains(QStringLiteral("> PASS ****"))) << text.toStdString();
    // A bare "1" cannot be searched for here, as the address and x1 contain it, so the check
    // includes the command word.
    EXPECT_FALSE(text.contains(QStringLiteral("PASS 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1:") + QString::number(server.port()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("STOR /tmp/x1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Disconnected from 127.0.0.1")));
    EXPECT_EQ(text.count(QStringLiteral("****")), 1) << text.toStdString();
}

TEST_F(FtpClientTest, ARefusedLoginFailsTheConnect)
{
    // The password matches, so the refusal comes from the second field alone.
    server.setConfig({"1234", true, -1, -1, 0});
    clsFTP ftp;
    ftp.SetLogFile(log);
    EXPECT_FALSE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), 0));
    ftp.Disconnect();
    const QString text = QString::fromLatin1(FileBytes(log));
    EXPECT_TRUE(text.contains(QStringLiteral("530"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1234")));
}

TEST_F(FtpClientTest, DroppedAndCancelledTransfersFailAndLeaveNoCopy)
{
    // Far larger than the 5000 and 3000 bytes at which the faults below set in, so both strike in
    // the middle of the transfer.
    PutFile(rootFile(QStringLiteral("tmp/big")), QByteArray(200000, 'x'));
    const QString back = data.filePath(QStringLiteral("big"));
    clsFTP ftp;
    ftp.SetLogFile(log);

    server.setConfig({"1234", false, 5000, -1, 0});
    ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), 0));
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("big"), back, 1));
    EXPECT_FALSE(QFile::exists(back));
    ftp.Disconnect();

    const int stallMs = 20000;
    server.setConfig({"1234", false, -1, 3000, stallMs});
    ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), 0));
    EXPECT_FALSE(ftp.Cancelled());
    // The timer belongs to this thread and fires only while events are processed, so GetFile has
    // to keep handling them during the stall or the cancel would come too late.
    QTimer::singleShot(300, [&] { ftp.CancelCommand(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ftp.GetFile(QStringLiteral("big"), back, 1));
    // The cancel comes after 300 ms and the stall lasts 20000 ms. The limit of 10000 leaves a slow
    // machine plenty of room, yet a get that sat out the stall would still fail it.
    EXPECT_LT(clock.elapsed(), stallMs / 2) << "the cancel ended the stalled transfer";
    EXPECT_TRUE(ftp.Cancelled());
    EXPECT_FALSE(QFile::exists(back));
    ftp.Disconnect();
    EXPECT_TRUE(QString::fromLatin1(FileBytes(log)).contains(QStringLiteral("Transfer cancelled")));

    // The next Connect clears the flag and transfers again.
    server.setConfig({"1234", false, -1, -1, 0});
    ASSERT_TRUE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), 0));
    EXPECT_FALSE(ftp.Cancelled());
    EXPECT_TRUE(ftp.GetFile(QStringLiteral("big"), back, 1));
    EXPECT_EQ(QFileInfo(back).size(), 200000);
}

TEST_F(FtpClientTest, NoServerMeansNoConnect)
{
    // Read before the stop, so the test does not depend on what a stopped server gives as its
    // port.
    const int port = server.port();
    server.stop();
    SaveSetting(QStringLiteral("FTPPort"), QString::number(port));
    clsFTP ftp;
    ftp.SetLogFile(log);
    EXPECT_FALSE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), 0));
    EXPECT_FALSE(ftp.PutFile(log, QStringLiteral("x"), 1));
}

TEST(FtpClientLibrary, AMissingLibraryIsNamedWithTheDebianPackageThatBringsIt)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("FileTransfer.log"));
    clsFTP::LoadLibraryInPlaceForTests(QStringLiteral("qmb-no-such-curl"));
    // The library choice is static and outlives this test, so the destructor puts the default back
    // however the test is left. An empty name selects the default.
    struct Restore {
        ~Restore() { clsFTP::LoadLibraryInPlaceForTests(QString()); }
    } restore;
    {
        clsFTP ftp;
        ftp.SetLogFile(log);
        EXPECT_FALSE(ftp.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), 0));
        EXPECT_FALSE(ftp.PutFile(log, QStringLiteral("x"), 1));
        const QString why = ftp.Problem();
        // The client builds the file name from the bare one: "lib" in front and ".so.4" behind.
        EXPECT_TRUE(why.contains(QStringLiteral("libqmb-no-such-curl.so.4"))) << why.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("Debian package libcurl4"))) << why.toStdString();
        EXPECT_EQ(clsFTP::LibraryProblem(), why);
        // The log (which link-probe prints) says it too, after the client's own words.
        const QString logged = QString::fromLatin1(FileBytes(log));
        EXPECT_TRUE(logged.contains(QStringLiteral("FTP Component has not been created\r\n\r\nThe FTP transfers need "
                                                   "the library libqmb-no-such-curl.so.4 (Debian package libcurl4)")))
            << logged.toStdString();
    }
    // With Debian's libcurl in place, nothing is wrong.
    clsFTP::LoadLibraryInPlaceForTests(QString());
    // A new client made after the default library is back, so its Problem() owes nothing to the
    // failed one above.
    clsFTP ftp;
    EXPECT_TRUE(clsFTP::LibraryProblem().isEmpty()) << clsFTP::LibraryProblem().toStdString();
    EXPECT_TRUE(ftp.Problem().isEmpty());
}
