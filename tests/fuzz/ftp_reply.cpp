// The FTP client's reading of a server's replies: the client logs in, fetches
// a file, puts one and fetches one from the audio folder against a server on
// 127.0.0.1 that answers every command with the input's next reply, whatever
// the command was. The client must end each step (no hang), leave no file
// behind from a fetch that failed, keep no other bytes than a fetch that
// succeeded was sent, and never write the password into its log.
//
// Input: [options] then the replies, separated by NUL bytes, each sent as it
// stands (line ends included). options bit 0: active mode, else passive.
// A reply to a transfer command that starts with '1' opens the data
// connection; a fetch is then sent the next reply as the file's bytes, and
// the reply after that ends the transfer. A reply to PASV that starts with
// '2' is replaced by the server's own passive address; any other has its
// digits after the code masked, so that the client connects to no address
// but the server's.
#include "FuzzSupport.h"

#include "link/IFtpClient.h"
#include "link/clsFTP.h"
#include "startup/Settings.h"
#include "support/LoopbackSockets.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

using namespace qmb;
using namespace qmb::fuzz;
using qmb::test::AcceptWithin;
using qmb::test::ListenLocal;
using qmb::test::SendAll;

namespace
{

const QString kPassword = QStringLiteral("Qz7#kP2w");
/// How long the server waits for a command before it takes the client to
/// be waiting for more of a reply, and hangs up.
constexpr int kIdleMs = 50;
/// How long the server waits for a data connection to come.
constexpr int kDataMs = 500;

/// The replies of one input, served to the client over as many control
/// connections as it opens.
class ScriptedServer
{
  public:
    ScriptedServer(int listenFd, QList<QByteArray> replies) : listen_(listenFd), replies_(std::move(replies))
    {
        if (::pipe(wake_) != 0)
            Finding(QStringLiteral("cannot make a pipe"));
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedServer()
    {
        stop();
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    /// Ends the session in progress; what a fetch of each remote path was
    /// sent whole (the last one).
    std::map<QByteArray, QByteArray> stop()
    {
        if (thread_.joinable()) {
            const char wake = 0;
            if (::write(wake_[1], &wake, 1) != 1)
                Finding(QStringLiteral("cannot wake the server"));
            thread_.join();
        }
        return sent_;
    }

  private:
    void run()
    {
        while (waitFor(listen_, kIdleMs) != Woken::Stopped) {
            const int fd = AcceptWithin(listen_, 0);
            if (fd < 0)
                continue;
            // Each reply goes out at once: held back for the acknowledgement
            // of the one before, it would come after the server has hung up.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            session(fd);
            ::close(fd);
            closeData();
        }
    }

    enum class Woken { Ready, TimedOut, Stopped };

    /// Waits for fd to be readable, or for stop().
    Woken waitFor(int fd, int ms) const
    {
        pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, ms);
        if (p[1].revents != 0)
            return Woken::Stopped;
        return r > 0 ? Woken::Ready : Woken::TimedOut;
    }

    bool next(QByteArray& reply)
    {
        if (next_ >= replies_.size())
            return false;
        reply = replies_[next_++];
        return true;
    }

    /// One command line, or false when none came in time or the client hung up.
    bool readCommand(int fd, QByteArray& line) const
    {
        line.clear();
        for (;;) {
            if (waitFor(fd, kIdleMs) != Woken::Ready)
                return false;
            char c = 0;
            if (::recv(fd, &c, 1, 0) != 1)
                return false;
            if (c == '\n')
                return true;
            if (c != '\r')
                line.append(c);
        }
    }

    void session(int fd)
    {
        QByteArray reply;
        if (!next(reply) || !SendAll(fd, reply))
            return;
        QByteArray line;
        while (readCommand(fd, line)) {
            const int sp = line.indexOf(' ');
            const QByteArray verb = (sp < 0 ? line : line.left(sp)).toUpper();
            const QByteArray arg = sp < 0 ? QByteArray() : line.mid(sp + 1);
            if (!next(reply))
                return;
            if (verb == "PASV") {
                passive(fd, reply);
                continue;
            }
            if (verb == "PORT")
                active(arg);
            if (!SendAll(fd, reply))
                return;
            if (verb == "RETR" || verb == "STOR" || verb == "LIST" || verb == "NLST") {
                if (!reply.startsWith('1')) {
                    closeData();
                    continue;
                }
                if (!transfer(verb == "RETR", arg) || !next(reply) || !SendAll(fd, reply))
                    return;
            }
        }
    }

    void passive(int fd, const QByteArray& reply)
    {
        closeData();
        if (!reply.startsWith('2')) {
            QByteArray masked = reply;
            for (qsizetype i = 3; i < masked.size(); ++i)
                if (masked[i] >= '0' && masked[i] <= '9')
                    masked[i] = 'x';
            SendAll(fd, masked);
            return;
        }
        int port = 0;
        pasv_ = ListenLocal(port);
        if (pasv_ < 0)
            return;
        SendAll(fd, "227 Entering Passive Mode (127,0,0,1," + QByteArray::number(port / 256) + ',' +
                        QByteArray::number(port % 256) + ")\r\n");
    }

    /// Notes the client's own data address when it is on 127.0.0.1.
    void active(const QByteArray& arg)
    {
        const QList<QByteArray> parts = arg.split(',');
        activePort_ = 0;
        if (parts.size() != 6 || parts[0] != "127" || parts[1] != "0" || parts[2] != "0" || parts[3] != "1")
            return;
        const int port = parts[4].toInt() * 256 + parts[5].toInt();
        if (port > 0 && port < 65536)
            activePort_ = port;
    }

    int openData()
    {
        if (pasv_ >= 0) {
            const int d = AcceptWithin(pasv_, kDataMs);
            closeData();
            return d;
        }
        if (activePort_ == 0)
            return -1;
        const int d = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(std::uint16_t(activePort_));
        activePort_ = 0;
        if (d >= 0 && ::connect(d, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return d;
        if (d >= 0)
            ::close(d);
        return -1;
    }

    void closeData()
    {
        if (pasv_ >= 0)
            ::close(pasv_);
        pasv_ = -1;
        activePort_ = 0;
    }

    /// A fetch sends the next reply as the file; a put is read to its end.
    bool transfer(bool fetch, const QByteArray& path)
    {
        QByteArray data;
        if (fetch && !next(data))
            return false;
        const int d = openData();
        if (d < 0)
            return true;
        if (fetch) {
            if (SendAll(d, data))
                sent_[path] = data;
        } else {
            char buf[4096];
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDataMs);
            while (std::chrono::steady_clock::now() < until) {
                pollfd p{d, POLLIN, 0};
                if (::poll(&p, 1, kIdleMs) <= 0 || ::recv(d, buf, sizeof buf, 0) <= 0)
                    break;
            }
        }
        ::close(d);
        return true;
    }

    const int listen_;
    const QList<QByteArray> replies_;
    qsizetype next_ = 0;
    int pasv_ = -1;
    int activePort_ = 0;
    std::map<QByteArray, QByteArray> sent_;
    int wake_[2] = {-1, -1}; ///< a byte in this pipe stops the server
    std::thread thread_;
};

/// The server's listening socket, made once and its port stored as the
/// controller's FTP port.
int Listener()
{
    static int fd = -1;
    if (fd >= 0)
        return fd;
    int port = 0;
    fd = ListenLocal(port);
    if (fd < 0)
        Finding(QStringLiteral("cannot listen on 127.0.0.1"));
    SaveSetting(QStringLiteral("FTPPort"), QString::number(port));
    return fd;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A fetch that failed left no file; one that succeeded holds what was sent
/// (or its start).
void CheckFetch(bool ok, const QString& local, const std::map<QByteArray, QByteArray>& sent, const QByteArray& remote)
{
    if (!ok) {
        if (QFile::exists(local))
            Finding(QStringLiteral("a failed fetch left %1 behind").arg(local));
        return;
    }
    // A size the server gave (213, or "(n bytes)" with 150) shorter than
    // what it sends ends the fetch there.
    const auto it = sent.find(remote);
    if (it != sent.end() && !it->second.startsWith(FileBytes(local)))
        Finding(QStringLiteral("a fetch of %1 kept other bytes than it was sent").arg(QString::fromLatin1(remote)));
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    const auto script = [](char options, const QByteArrayList& replies) {
        return QByteArray(1, options) + replies.join('\0');
    };
    const QByteArray login[] = {"220 ready\r\n", "331 Password required\r\n", "230 Logged in\r\n",
                                "257 \"/\" is the current folder\r\n"};
    const QList<QByteArray> session(std::begin(login), std::end(login));
    // Connect (the folder), then a fetch (its type set first), a put and an
    // audio fetch, each after the data address (PASV or PORT) and the
    // fetches after their size.
    const auto steps = [](const QByteArray& address) {
        const QList<QByteArray> fetch = {"213 5\r\n", "150 Opening data connection\r\n", "hello",
                                         "226 Transfer complete\r\n"};
        return QList<QByteArray>{address, "200 Type set\r\n"} + fetch +
               QList<QByteArray>{address, "150 Opening data connection\r\n", "226 Transfer complete\r\n", address} +
               fetch + QList<QByteArray>{"221 Goodbye\r\n"};
    };
    WriteSeed(folder, QStringLiteral("passive"), script(0, session + steps("227 passive\r\n")));
    WriteSeed(folder, QStringLiteral("active"), script(1, session + steps("200 PORT OK\r\n")));
    WriteSeed(folder, QStringLiteral("refused"), script(0, {"220 ready\r\n", "331 Password required\r\n",
                                                            "530 Login incorrect\r\n"}));
    WriteSeed(folder, QStringLiteral("multiline"),
              script(0, {"220-welcome\r\n220-to the\r\n220 controller\r\n", "331-Password\r\n331 required\r\n",
                         "230 Logged in\r\n", "257 \"/\"\r\n", "227 passive\r\n", "200 Type set\r\n",
                         "550-No such\r\n550 file\r\n"}));
    // A fetch cut short: the size promised is more than is sent.
    QList<QByteArray> cut = session + steps("227 passive\r\n");
    cut[session.size() + 2] = "213 500\r\n";
    cut[session.size() + 5] = "426 Transfer aborted\r\n";
    WriteSeed(folder, QStringLiteral("cut"), script(0, cut));
    // A reply without its line end, and one that is not FTP.
    WriteSeed(folder, QStringLiteral("unended"), script(0, {"220 ready"}));
    WriteSeed(folder, QStringLiteral("garbage"), script(0, {"\xff\xfe\x01 not an FTP server\r\n"}));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    if (size < 1)
        return 0;
    const QByteArray input = Bytes(data, size);
    const bool activeMode = (data[0] & 1) != 0;
    const QString folder = FreshFolder();
    const QString log = QDir(folder).filePath(QStringLiteral("FileTransfer.log"));
    const QString got = QDir(folder).filePath(QStringLiteral("got"));
    const QString audio = QDir(folder).filePath(QStringLiteral("audio"));
    const QString up = QDir(folder).filePath(QStringLiteral("up"));
    {
        QFile f(up);
        if (!f.open(QIODevice::WriteOnly) || f.write("put bytes\n") != 10)
            Finding(QStringLiteral("cannot write ") + up);
    }
    std::map<QByteArray, QByteArray> sent;
    bool fetchedOk = false;
    bool audioOk = false;
    {
        ScriptedServer server(Listener(), input.mid(1).split('\0'));
        {
            clsFTP ftp;
            ftp.SetLogFile(log);
            if (ftp.Connect(QStringLiteral("127.0.0.1"), kPassword, activeMode ? 1 : 0)) {
                fetchedOk = ftp.GetFile(QStringLiteral("a.bin"), got, IFtpClient::kBinary);
                ftp.PutFile(up, QStringLiteral("b.bin"), IFtpClient::kBinary);
                audioOk = ftp.GetAudioFile(QStringLiteral("130.ra"), audio, IFtpClient::kBinary);
            }
            ftp.Disconnect();
        }
        sent = server.stop();
    }
    Note(QStringLiteral("fetched %1, audio %2").arg(fetchedOk).arg(audioOk));
    CheckFetch(fetchedOk, got, sent, "/tmp/a.bin");
    CheckFetch(audioOk, audio, sent, "/mnt/audio/130.ra");
    if (!input.contains(kPassword.toLatin1()) && FileBytes(log).contains(kPassword.toLatin1()))
        Finding(QStringLiteral("the password reached the transfer log"));
    RemoveFolder(folder);
    return 0;
}
