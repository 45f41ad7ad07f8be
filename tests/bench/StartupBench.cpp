#include "bench/StartupBench.h"

#include "bench/Median.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <vector>

namespace qmb::bench
{

namespace
{

/// How long the splash stays up before the main window is made.
constexpr double kSplashMs = 2500.0;

double nowMs()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) / 1000.0;
}

/// Milliseconds from starting the program to its "shown" line, or nothing.
std::optional<double> timeToShown(const QString& program, QTextStream& out)
{
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QMB_REPORT_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QMB_DATA_DIR"), scratch.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.path() + QStringLiteral("/share"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double started = nowMs();
    p.start(program, {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        out << "startup: " << program << " did not end" << Qt::endl;
        return std::nullopt;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("shown "))
            return line.mid(6).toDouble() - started;
    }
    out << "startup: " << program << " did not report its window" << Qt::endl;
    return std::nullopt;
}

} // namespace

int RunStartupBench(QTextStream& out, int runs)
{
    std::vector<double> mine, bare;
    for (int i = 0; i < runs; ++i) {
        const auto b = timeToShown(QStringLiteral(QMB_BARE_WINDOW), out);
        const auto m = timeToShown(QStringLiteral(QMB_PROGRAM), out);
        if (!b || !m)
            return 1;
        bare.push_back(*b);
        mine.push_back(*m - kSplashMs);
    }
    const double m = Median(mine);
    const double b = Median(bare);
    out << QStringLiteral("startup: %1 ms beyond splash, bare %2 ms, ratio %3")
               .arg(m, 0, 'f', 0)
               .arg(b, 0, 'f', 0)
               .arg(b > 0 ? m / b : 0.0, 0, 'f', 2)
        << Qt::endl;
    return 0;
}

} // namespace qmb::bench
