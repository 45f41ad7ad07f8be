#pragma once
// Asking internet time servers for the time: one request over NTP (UDP) or
// the daytime protocol (TCP), each bounded by a time-out that lets the
// event loop run, and the report of a test of the two servers typed into
// the Time Server window.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

namespace qmb
{

inline constexpr int kNtpPort = 123;
inline constexpr int kNtpPacketSize = 48;
inline constexpr int kTimeRequestMs = 5000;
inline constexpr int kSocketCloseMs = 1000;

/// Asks one server. Both answer "" when nothing usable came; error tells
/// what went wrong beyond silence ("" when nothing did).
class ITimeProbe
{
  public:
    virtual ~ITimeProbe() = default;
    /// The server's transmit time, "mm/dd/yyyy hh:mm:ss" in UTC.
    virtual QString PerformNTPRequest(const QString& host, int port, QString& error) = 0;
    /// The first text the daytime server sent, as it came.
    virtual QString PerformNISTRequest(const QString& host, int port, QString& error) = 0;
};

/// The real requests, through QtNetwork on this thread. Each waits at most
/// timeoutMs for the answer, polling every 10 ms while events run, and at
/// most closeWaitMs for its socket to close (then it is aborted).
class TimeServerProbe : public ITimeProbe
{
  public:
    explicit TimeServerProbe(int timeoutMs = kTimeRequestMs, int closeWaitMs = kSocketCloseMs);
    /// Sends one client request from any free local port and takes the
    /// first datagram that comes from the server's own address and port;
    /// datagrams from anywhere else are ignored.
    QString PerformNTPRequest(const QString& host, int port, QString& error) override;
    /// Connects and keeps the first chunk the server sends.
    QString PerformNISTRequest(const QString& host, int port, QString& error) override;
    /// Why the last request gave no answer at all: the server refused it,
    /// nothing came before the time-out, or what the system said ("" when an
    /// answer came). The report leaves it out; the probe tool tells it.
    QString lastFailure() const { return failure_; }

  private:
    int timeoutMs_;
    int closeWaitMs_;
    QString failure_;
};

/// The 48-byte client request: version 4, mode 3, everything else zero.
QByteArray BuildNTPRequest();
/// A server's answer read as the report shows it: the transmit time, or ""
/// with error set (too short, not in server mode).
QString NtpAnswerTime(const QByteArray& packet, QString& error);
/// Seconds since 1900-01-01 00:00:00 UTC as "mm/dd/yyyy hh:mm:ss".
QString NtpTimeText(std::uint32_t seconds);
/// "mm/dd/yyyy hh:mm:ss" from a daytime reply in the layout of the NIST
/// service ("\nJJJJJ YY-MM-DD hh:mm:ss TT L H ..."), the century taken from
/// today; "" when the reply does not fit the layout or holds no valid date.
QString ExtractNISTTimeString(const QString& reply, const QDate& today = QDate::currentDate());

/// One server of a connection test.
struct TimeServerRecord {
    QString address; ///< "0.0.0.0" for an empty box, "" when the settings are invalid
    int port = 0;
    bool valid = false;
    QString reply;
    QString error;
};
using TimeServerRecords = std::array<TimeServerRecord, 2>;

/// The servers as typed (primary, alternate): an address must pass the
/// address rules and a port must be digits below 65536; kind 3 asks port
/// 123 whatever the port boxes hold.
TimeServerRecords CollectTimeServers(const std::array<QString, 2>& ip, const std::array<QString, 2>& port, int kind);
/// Asks each valid server (over NTP for kind 3, else daytime); an
/// alternate equal to the primary is not asked again.
void AskTimeServers(TimeServerRecords& servers, int kind, ITimeProbe& probe);
/// What the report says of one server (lines separated by CR LF, no
/// heading and no trailing break).
QString TimeServerSection(const TimeServerRecord& server, int kind);
/// The report of the test, lines ending in CR LF.
QString TimeServerReport(const TimeServerRecords& servers, int kind);

} // namespace qmb
