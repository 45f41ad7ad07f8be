#include "link/LinkTimings.h"

#include "core/clsTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qmb {

LinkTimings LinkTimings::scaled(double factor) const
{
    LinkTimings t = *this;
    auto s = [factor](int& v) { v = std::max(1, static_cast<int>(std::lround(v * factor))); };
    for (int* v : {&t.charWaitMs, &t.echoLimitMs, &t.passMs, &t.serialPollMs, &t.tcpConnectPollMs, &t.heartbeatMs,
                   &t.nakRetryMs, &t.blockStallMs, &t.idlePeriodMs, &t.eotSettleMs, &t.modemPauseMs,
                   &t.modemShortPauseMs, &t.modemOkWaitMs, &t.modemResultMs, &t.modemHangupPauseMs,
                   &t.loadFromRomPauseMs, &t.portProbePauseMs, &t.modemCommandPauseMs})
        s(*v);
    return t;
}

LinkTimings& Timings()
{
    static LinkTimings t;
    return t;
}

void LinkIdle(int ms)
{
    if (ms <= 0)
        ms = 1;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    // The timer only guarantees a wake-up; any socket, port or window event
    // ends the pause earlier, so a byte is seen as soon as it arrives.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void LinkWait(std::int64_t ms)
{
    clsTimer t;
    t.StartTimer();
    while (t.Elapsed() < ms) {
        DoEvents();
        LinkIdle(static_cast<int>(std::min<std::int64_t>(Timings().passMs, ms - t.Elapsed()) + 0));
    }
}

} // namespace qmb
