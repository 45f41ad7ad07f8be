#pragma once
// Plain sockets on 127.0.0.1 for the tests' own servers: a listening
// socket on a free port, accepting with a time limit, and sending whole.
#include <QByteArray>

namespace qmb::test
{

/// Sends every byte (no SIGPIPE when the other end has gone); false when
/// the connection failed first.
bool SendAll(int fd, const QByteArray& data);
/// A socket listening on a port of 127.0.0.1, wanted or else a free one (its
/// number in port); -1 when that failed, errno saying why.
int ListenLocal(int& port, int wanted = 0);
/// The next connection to a listening socket, or -1 when none came within ms.
int AcceptWithin(int fd, int ms);

} // namespace qmb::test
