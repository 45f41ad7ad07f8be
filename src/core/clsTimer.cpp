/*
 * Provides a stopwatch over QElapsedTimer, and waits that alternate event processing with short
 * sleeps so the waiting thread still handles its events.
 */
#include "core/clsTimer.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace qmb {

void clsTimer::StartTimer()
{
    clock_.start();
    stopped_ = -1;
}

void clsTimer::StopTimer()
{
    if (clock_.isValid())
        stopped_ = clock_.elapsed();
}

std::int64_t clsTimer::Elapsed() const
{
    if (!clock_.isValid())
        return 0;
    // Zero is a valid stop mark, so only a negative one means the watch is running.
    return stopped_ >= 0 ? stopped_ : clock_.elapsed();
}

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void WaitWithEvents(std::int64_t ms)
{
    QElapsedTimer clock;
    clock.start();
    WaitWithEvents(clock, ms);
}

void WaitWithEvents(const QElapsedTimer& since, std::int64_t ms)
{
    const std::int64_t until = ms * 1000000;
    // The remainder is read afresh each round, so time spent handling events counts toward the
    // wait.
    for (std::int64_t left = until - since.nsecsElapsed(); left > 0; left = until - since.nsecsElapsed()) {
        DoEvents();
        // A millisecond at a time, and no longer than what is left.
        QThread::usleep(std::uint64_t(std::clamp<std::int64_t>(left / 1000, 1, 1000)));
    }
}

} // namespace qmb
