#include "bench/StartupBench.h"

#include "bench/Median.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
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
    // A single round (a smoke run, whose figures are no median) takes its
    // first start for the start before the later one, in that order.
    const bool oneRound = runs == 1;
    QTemporaryDir kept;
    if (!oneRound && !timeToShown(QStringLiteral(QMB_PROGRAM), out, kept.path()))
        return 1;
    // Each round starts the bare window and both kinds of start once, in an
    // order of their own, so that what else the machine does meanwhile
    // falls on all three alike.
    enum Kind { Bare, First, Later };
    std::vector<double> times[3];
    std::vector<Kind> order{Bare, First, Later};
    std::mt19937 shuffler(20261215);
    for (int i = 0; i < runs; ++i) {
        if (!oneRound)
            std::shuffle(order.begin(), order.end(), shuffler);
        for (const Kind kind : order) {
            const auto ms = kind == Bare    ? timeToShown(QStringLiteral(QMB_BARE_WINDOW), out)
                            : kind == First ? timeToShown(QStringLiteral(QMB_PROGRAM), out,
                                                          oneRound ? kept.path() : QString())
                                            : timeToShown(QStringLiteral(QMB_PROGRAM), out, kept.path());
            if (!ms)
                return 1;
            times[kind].push_back(kind == Bare ? *ms : *ms - kSplashMs);
        }
    }
    const auto figure = [](const std::vector<double>& v) {
        return QStringLiteral("%1 ms (%2 to %3)")
            .arg(Median(v), 0, 'f', 1)
            .arg(Quantile(v, 0.25), 0, 'f', 1)
            .arg(Quantile(v, 0.75), 0, 'f', 1);
    };
    const auto line = [&](const char* what, const std::vector<double>& program) {
        // Each run against the bare window of its own round.
        std::vector<double> difference;
        for (std::size_t i = 0; i < program.size(); ++i)
            difference.push_back(program[i] - times[Bare][i]);
        out << QStringLiteral("%1: %2 beyond splash, bare %3, difference %4")
                   .arg(QLatin1String(what), figure(program), figure(times[Bare]), figure(difference))
            << Qt::endl;
    };
    line("startup", times[First]);
    line("startup, later starts", times[Later]);
    out << QStringLiteral("startup: medians (middle half of the runs) of %1 interleaved runs each").arg(runs)
        << Qt::endl;
    return 0;
}

} // namespace qmb::bench
