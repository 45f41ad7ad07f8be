#pragma once
// A TCP port on 127.0.0.1 that refuses every connection while alive: bound
// but never listening, and bound alone, so that no other program (a test
// running beside this one) can take it meanwhile. A port merely found free
// and let go could be.
#include <QHostAddress>
#include <QTcpSocket>

namespace qmb::test
{

class RefusingPort
{
  public:
    RefusingPort() { socket_.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    /// 0 when no port could be bound.
    quint16 port() const { return socket_.localPort(); }

  private:
    QTcpSocket socket_;
};

} // namespace qmb::test
