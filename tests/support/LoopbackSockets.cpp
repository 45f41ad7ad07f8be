/*
 * Opens, accepts on and writes to blocking IPv4 loopback sockets; the caller owns and closes the
 * descriptors that ListenLocal and AcceptWithin return.
 */
#include "support/LoopbackSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qmb::test
{

bool SendAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // send may take only part: if 4 of 10 bytes go, done is 4 and the next call offers 6.
        const ssize_t n = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int ListenLocal(int& port, int wanted)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(wanted));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        // close may change errno, so the cause of the failed bind or listen is kept across it.
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    // With wanted 0 the kernel picks the port, so it is read back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

int AcceptWithin(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return -1;
    return ::accept(fd, nullptr, nullptr);
}

} // namespace qmb::test
