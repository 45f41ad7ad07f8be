#pragma once
// A small FTP server on 127.0.0.1 for the tests of the FTP client: user
// "root", passive (PASV) and active (PORT) data connections, binary and ASCII
// types, RETR and STOR under a folder that stands for the controller's root.
// It can refuse the login, drop a transfer part-way or stall in the middle
// of one. Every session runs on a thread of its own, so the client under
// test may block while the server answers.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qmb::test
{

class FtpServer
{
  public:
    struct Config {
        QByteArray password = "1234";
        bool refuseLogin = false;
        long dropAfterBytes = -1;  ///< close the data connection after this many bytes
        long stallAfterBytes = -1; ///< pause the transfer after this many bytes ...
        int stallMs = 0;           ///< ... for this long
    };

    /// Serves the folder root ("/tmp/x" is root + "/tmp/x").
    explicit FtpServer(const QString& root);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    /// Listens on the wanted port of 127.0.0.1, or a free one; 0 when that
    /// failed (errno says why).
    int start(int wanted = 0);
    void stop();
    int port() const { return port_; }

    void setConfig(const Config& c);
    Config config() const;
    /// Every command line received, in order (the password as sent).
    QStringList commands() const;
    void clearCommands();
    int sessions() const { return sessions_; }

  private:
    void acceptLoop();
    void session(int fd);
    QString local(const QByteArray& arg) const;

    QString root_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> sessions_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    Config config_;
    QStringList commands_;
    std::vector<std::thread> workers_;
    std::vector<int> openFds_;
};

} // namespace qmb::test
