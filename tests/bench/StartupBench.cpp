#include "bench/StartupBench.h"

#include "bench/Median.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <unistd.h>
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
/// Its data and settings folders are in the folder given (a user's later
/// starts), or fresh ones (a first start).
std::optional<double> timeToShown(const QString& program, QTextStream& out, const QString& kept = QString())
{
    QTemporaryDir scratch;
    const QString folder = kept.isEmpty() ? scratch.path() : kept;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QMB_REPORT_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QMB_DATA_DIR"), folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/share"));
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
    // A program just built starts slower while its file is still being
    // written to the disk: everything written goes to the disk first, so that
    // neither program is timed from pages being written.
    ::sync();
    // First starts (fresh folders each run) and later starts (the folders of
    // a program started before: the system database is compacted, not copied).
    QTemporaryDir kept;
    if (!timeToShown(QStringLiteral(QMB_PROGRAM), out, kept.path()))
        return 1;
    std::vector<double> mine, later, bare;
    for (int i = 0; i < runs; ++i) {
        const auto b = timeToShown(QStringLiteral(QMB_BARE_WINDOW), out);
        const auto m = timeToShown(QStringLiteral(QMB_PROGRAM), out);
        const auto l = timeToShown(QStringLiteral(QMB_PROGRAM), out, kept.path());
        if (!b || !m || !l)
            return 1;
        bare.push_back(*b);
        mine.push_back(*m - kSplashMs);
        later.push_back(*l - kSplashMs);
    }
    const double b = Median(bare);
    const auto line = [&](const char* what, const std::vector<double>& times) {
        const double m = Median(times);
        out << QStringLiteral("%1: %2 ms beyond splash, bare %3 ms, ratio %4")
                   .arg(QLatin1String(what))
                   .arg(m, 0, 'f', 0)
                   .arg(b, 0, 'f', 0)
                   .arg(b > 0 ? m / b : 0.0, 0, 'f', 2)
            << Qt::endl;
    };
    line("startup", mine);
    line("startup, later starts", later);
    return 0;
}

} // namespace qmb::bench
