#include "core/clsTimer.h"

#include <QCoreApplication>
#include <QThread>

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
    return stopped_ >= 0 ? stopped_ : clock_.elapsed();
}

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void WaitWithEvents(std::int64_t ms)
{
    clsTimer t;
    t.StartTimer();
    while (t.Elapsed() < ms) {
        DoEvents();
        QThread::msleep(1);
    }
}

} // namespace qmb
