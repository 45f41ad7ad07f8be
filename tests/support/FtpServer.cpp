/*
 * Accepts FTP control connections on an acceptor thread, hands each to a worker thread and answers
 * its commands one by one against files below root_. A data connection is prepared by PASV or PORT
 * and used up by the next RETR or STOR. The mutex guards the settings, the command log, the
 * workers and the open control sockets, which the test's thread shares with the sessions. Waiting
 * loops watch stopping_, so stop() can end the acceptor first, then wake and join the sessions.
 */
#include "support/FtpServer.h"

#include "support/LoopbackSockets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace qmb::test
{

namespace
{
bool Reply(int fd, const char* text)
{
    return SendAll(fd, QByteArray(text) + "\r\n");
}

/// One line from the control connection ("" and false at its end).
bool ReadLine(int fd, QByteArray& line, const std::atomic<bool>& stopping)
{
    // One byte is taken at a time, so nothing beyond the line feed is consumed. The 100 ms poll
    // lets an idle session notice stopping_. Carriage returns are dropped, and a partial line at
    // the connection's end is not reported as a command.
    line.clear();
    char c = 0;
    while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r == 0)
            continue;
        if (r < 0 || ::recv(fd, &c, 1, 0) != 1)
            return false;
        if (c == '\n')
            return true;
        if (c != '\r')
            line.append(c);
    }
    return false;
}

} // namespace

FtpServer::FtpServer(const QString& root) : root_(root) {}

FtpServer::~FtpServer()
{
    stop();
}

int FtpServer::start(int wanted)
{
    listenFd_ = ListenLocal(port_, wanted);
    if (listenFd_ < 0)
        return 0;
    // Cleared before the thread starts: after an earlier stop() the flag is still set, and the
    // accept loop would end at once.
    stopping_ = false;
    acceptor_ = std::thread([this] { acceptLoop(); });
    return port_;
}

void FtpServer::stop()
{
    // The acceptor is joined before the workers are collected, so no session can be added after
    // the swap below. A second call finds nothing to join or close, which lets the destructor
    // follow an explicit stop().
    stopping_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Shutting the sockets down wakes sessions waiting for a command; closing them stays with
        // the session that owns each.
        for (int fd : openFds_)
            ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out so that they are joined without the mutex; a session needs it
        // to log a command and to remove its socket, and would otherwise deadlock with this call.
        workers.swap(workers_);
    }
    for (auto& t : workers)
        if (t.joinable())
            t.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    listenFd_ = -1;
}

void FtpServer::setConfig(const Config& c)
{
    std::lock_guard<std::mutex> lock(mutex_);
    config_ = c;
}

FtpServer::Config FtpServer::config() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return config_;
}

QStringList FtpServer::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

void FtpServer::clearCommands()
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.clear();
}

void FtpServer::acceptLoop()
{
    while (!stopping_) {
        // The wait is bounded so that the loop gets back to testing stopping_ even when no client
        // connects.
        const int fd = AcceptWithin(listenFd_, 100);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        openFds_.push_back(fd);
        workers_.emplace_back([this, fd] { session(fd); });
    }
}

QString FtpServer::local(const QByteArray& arg) const
{
    // A path without a leading slash is taken from the root, since the server keeps no current
    // folder. For example "tmp/../a" becomes "/tmp/../a", is cleaned to "/a" and is served as
    // root_ + "/a".
    QString path = QString::fromUtf8(arg);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    path = QDir::cleanPath(path);
    // Nothing above the root is served.
    if (path == QLatin1String("/..") || path.startsWith(QLatin1String("/../")))
        return QString();
    return root_ + path;
}

void FtpServer::session(int fd)
{
    ++sessions_;
    Reply(fd, "220 test FTP service ready");
    bool loggedIn = false;
    bool ascii = false;
    int pasvFd = -1;
    sockaddr_in active{};
    bool haveActive = false;
    QByteArray line;

    // Yields the data socket for one transfer, or -1. A passive listener takes precedence over an
    // address remembered from PORT, and either is used once, so the client must send PASV or PORT
    // again before the next transfer.
    auto openData = [&]() -> int {
        if (pasvFd >= 0) {
            const int d = AcceptWithin(pasvFd, 5000);
            ::close(pasvFd);
            pasvFd = -1;
            return d;
        }
        if (haveActive) {
            haveActive = false;
            const int d = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(d, reinterpret_cast<sockaddr*>(&active), sizeof active) != 0) {
                ::close(d);
                return -1;
            }
            return d;
        }
        return -1;
    };

    while (ReadLine(fd, line, stopping_)) {
        {
            // The lock ends with this block because config() below takes the same mutex, which is
            // not recursive.
            std::lock_guard<std::mutex> lock(mutex_);
            commands_.append(QString::fromLatin1(line));
        }
        // Each command works on its own copy of the settings: a setConfig() during a transfer
        // takes effect from the next command.
        const Config cfg = config();
        const int sp = line.indexOf(' ');
        const QByteArray verb = (sp < 0 ? line : line.left(sp)).toUpper();
        const QByteArray arg = sp < 0 ? QByteArray() : line.mid(sp + 1);
        if (verb == "USER") {
            Reply(fd, arg == "root" ? "331 Password required" : "530 Unknown user");
        } else if (verb == "PASS") {
            loggedIn = !cfg.refuseLogin && arg == cfg.password;
            Reply(fd, loggedIn ? "230 Logged in" : "530 Login incorrect");
        } else if (verb == "QUIT") {
            Reply(fd, "221 Goodbye");
            break;
        } else if (!loggedIn) {
            // Commands tested below this branch need a login; USER, PASS and QUIT are tested above
            // it.
            Reply(fd, "530 Please log in");
        } else if (verb == "PWD") {
            Reply(fd, "257 \"/\" is the current folder");
        } else if (verb == "CWD") {
            // Only tells whether the folder exists; later relative paths are still resolved from
            // the root.
            Reply(fd, QFileInfo(local(arg)).isDir() ? "250 OK" : "550 No such folder");
        } else if (verb == "TYPE") {
            ascii = arg.toUpper().startsWith('A');
            Reply(fd, "200 Type set");
        } else if (verb == "NOOP") {
            Reply(fd, "200 OK");
        } else if (verb == "PASV") {
            // A listener left from an earlier PASV that no transfer used is replaced.
            if (pasvFd >= 0)
                ::close(pasvFd);
            int p = 0;
            pasvFd = ListenLocal(p);
            // The port travels as two decimal bytes, high byte first: 50000 is sent as 195,80, as
            // 195 * 256 + 80 = 50000.
            const QByteArray text = QByteArray("227 Entering Passive Mode (127,0,0,1,") + QByteArray::number(p / 256) +
                                    ',' + QByteArray::number(p % 256) + ')';
            SendAll(fd, text + "\r\n");
        } else if (verb == "PORT") {
            const QList<QByteArray> parts = arg.split(',');
            if (parts.size() != 6) {
                Reply(fd, "501 Bad PORT");
                continue;
            }
            const QByteArray host = parts[0] + '.' + parts[1] + '.' + parts[2] + '.' + parts[3];
            active = {};
            active.sin_family = AF_INET;
            ::inet_pton(AF_INET, host.constData(), &active.sin_addr);
            // Reverses the same split: "127,0,0,1,195,80" gives port 50000, put into network byte
            // order. The connection is made only when a transfer starts.
            active.sin_port = htons(static_cast<uint16_t>(parts[4].toInt() * 256 + parts[5].toInt()));
            haveActive = true;
            Reply(fd, "200 PORT OK");
        } else if (verb == "SIZE") {
            QFileInfo fi(local(arg));
            // In ASCII type the line ends grow on the way, so the size on disk would not match the
            // bytes sent; the size is refused then.
            if (fi.isFile() && !ascii)
                SendAll(fd, "213 " + QByteArray::number(fi.size()) + "\r\n");
            else
                Reply(fd, "550 No size");
        } else if (verb == "RETR") {
            QFile f(local(arg));
            if (!f.open(QIODevice::ReadOnly)) {
                // Both kinds of prepared data connection are discarded, so that the next transfer
                // cannot pick up one meant for this file.
                if (pasvFd >= 0) {
                    ::close(pasvFd);
                    pasvFd = -1;
                }
                haveActive = false;
                Reply(fd, "550 No such file");
                continue;
            }
            // The conversion comes before the sending, so the drop and stall limits count the
            // bytes as sent: "a\nb" counts as 4 in ASCII type.
            QByteArray data = f.readAll();
            if (ascii)
                data.replace("\n", "\r\n");
            Reply(fd, "150 Opening data connection");
            const int d = openData();
            if (d < 0) {
                Reply(fd, "425 No data connection");
                continue;
            }
            bool dropped = false;
            bool stalled = false;
            qsizetype sent = 0;
            while (sent < data.size() && !stopping_) {
                qsizetype chunk = std::min<qsizetype>(1024, data.size() - sent);
                // The chunk is cut to end exactly at the limit. With a limit of 1500, 1024 bytes
                // go out, then 476, and the loop ends. A limit equal to the file's size also
                // counts as a drop, though all bytes were sent.
                if (cfg.dropAfterBytes >= 0 && sent + chunk >= cfg.dropAfterBytes) {
                    chunk = cfg.dropAfterBytes - sent;
                    dropped = true;
                }
                // Pauses once per transfer, with the data connection left open. With a limit of
                // 1500, 1024 and 476 bytes go out before the pause, and sending resumes at offset
                // 1500.
                if (!stalled && cfg.stallAfterBytes >= 0 && sent + chunk >= cfg.stallAfterBytes) {
                    chunk = cfg.stallAfterBytes - sent;
                    if (chunk > 0 && !SendAll(d, data.mid(sent, chunk)))
                        break;
                    sent += chunk;
                    stalled = true;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(cfg.stallMs);
                    // Sleeps in short steps so that stop() need not wait out the whole stall.
                    while (!stopping_ && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                if (chunk > 0 && !SendAll(d, data.mid(sent, chunk)))
                    break;
                sent += chunk;
                if (dropped)
                    break;
            }
            ::close(d);
            // A failed send or a stop part-way leaves sent short of the size and is reported as
            // aborted too.
            Reply(fd, dropped || sent < data.size() ? "426 Transfer aborted" : "226 Transfer complete");
        } else if (verb == "STOR") {
            Reply(fd, "150 Opening data connection");
            const int d = openData();
            if (d < 0) {
                Reply(fd, "425 No data connection");
                continue;
            }
            QByteArray data;
            char buf[4096];
            bool dropped = false;
            for (;;) {
                // The client marks the end of the file by closing the data connection; a receive
                // error ends the loop in the same way.
                const ssize_t n = ::recv(d, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                data.append(buf, n);
                if (cfg.dropAfterBytes >= 0 && data.size() >= cfg.dropAfterBytes) {
                    dropped = true;
                    break;
                }
            }
            ::close(d);
            // The file is opened only after this test, so a dropped upload leaves an existing file
            // as it was.
            if (dropped) {
                Reply(fd, "426 Transfer aborted");
                continue;
            }
            if (ascii)
                data.replace("\r\n", "\n");
            QFile f(local(arg));
            if (!f.open(QIODevice::WriteOnly)) {
                Reply(fd, "553 Cannot store");
                continue;
            }
            f.write(data);
            f.close();
            Reply(fd, "226 Transfer complete");
        } else {
            Reply(fd, "502 Not implemented");
        }
    }
    if (pasvFd >= 0)
        ::close(pasvFd);
    {
        // The descriptor leaves the list before it is closed; its number may be reused at once,
        // and stop() could otherwise shut down an unrelated socket.
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase(openFds_, fd);
    }
    ::close(fd);
}

} // namespace qmb::test
