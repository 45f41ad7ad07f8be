// Asks one time server as the Time Server window's connection test does and
// prints what the report would say of it, and, where the server gave no
// answer, why (refused, timed out, or what the system said):
//
//     time-probe ntp|daytime HOST PORT [--timeout MS]
//
// Exits 0 when the server gave a time, 1 when it did not, 2 on bad usage.
#include "editors/features/TimeServerProbe.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace
{

int usage()
{
    std::fputs("usage: time-probe ntp|daytime HOST PORT [--timeout MS]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int timeoutMs = qmb::kTimeRequestMs;
    const auto t = args.indexOf(QStringLiteral("--timeout"));
    if (t >= 0) {
        bool ok = false;
        timeoutMs = t + 1 < args.size() ? args.at(t + 1).toInt(&ok) : 0;
        if (!ok || timeoutMs <= 0)
            return usage();
        args.remove(t, 2);
    }
    if (args.size() != 3)
        return usage();
    const QString protocol = args.at(0);
    if (protocol != QLatin1String("ntp") && protocol != QLatin1String("daytime"))
        return usage();
    bool portOk = false;
    const int port = args.at(2).toInt(&portOk);
    if (!portOk || port <= 0 || port > 65535)
        return usage();

    const int kind = protocol == QLatin1String("ntp") ? 3 : 2;
    qmb::TimeServerProbe probe(timeoutMs);
    qmb::TimeServerRecord server;
    server.address = args.at(1);
    server.port = port;
    server.valid = true;
    server.reply = kind == 3 ? probe.PerformNTPRequest(server.address, port, server.error)
                             : probe.PerformNISTRequest(server.address, port, server.error);
    QString text = qmb::TimeServerSection(server, kind);
    // The report says only that the connection failed; the probe says why.
    if (server.reply.isEmpty() && !probe.lastFailure().isEmpty())
        text += QStringLiteral("\r\nCause: ") + probe.lastFailure();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
    const QString time = kind == 3 ? server.reply : qmb::ExtractNISTTimeString(server.reply);
    return time.isEmpty() ? 1 : 0;
}
