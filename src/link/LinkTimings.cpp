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
    // Kept whole: charWaitMs, echoLimitMs, the connect's polls, nakRetryMs,
    // blockStallMs, idlePeriodMs, modemOkWaitMs, modemResultMs and
    // modemCommandPauseMs (the time a modem has to answer a set-up command).
    // The quiet that ends a lone EOT or a damaged packet is a silence the
    // exchange expects at the end of every file, and is scaled.
    for (int* v : {&t.passMs, &t.serialPollMs, &t.heartbeatMs, &t.eotSettleMs, &t.modemPauseMs,
                   &t.modemShortPauseMs, &t.modemHangupPauseMs, &t.loadFromRomPauseMs, &t.portProbePauseMs})
        s(*v);
    return t;
}

LinkTimings LinkTimings::answerWaitsScaled(double factor) const
{
    LinkTimings t = *this;
    for (int* v : {&t.charWaitMs, &t.echoLimitMs, &t.tcpConnectPollMs, &t.nakRetryMs, &t.blockStallMs,
                   &t.idlePeriodMs, &t.modemOkWaitMs, &t.modemResultMs, &t.modemCommandPauseMs})
        *v = std::max(1, static_cast<int>(std::lround(*v * factor)));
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
