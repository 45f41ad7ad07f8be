#pragma once
// Plain sockets on 127.0.0.1 for the tests' own servers: a listening
// socket on a free port, accepting with a time limit, and sending whole.
#include <QByteArray>

namespace qmb::test
{

/// Sends every byte (no SIGPIPE when the other end has gone); false when
/// the connection failed first.
bool SendAll(int fd, const QByteArray& data);
/// A socket listening on a free port of 127.0.0.1 (its number in port); -1 when that failed.
int ListenLocal(int& port);
/// The next connection to a listening socket, or -1 when none came within ms.
int AcceptWithin(int fd, int ms);

} // namespace qmb::test
