/*
 * Sends a lone CR each time its timer runs out, as long as HeartbeatEnabled in the shared link
 * state is set. StartHeartbeat sets that flag from the controller's answer, and both
 * ResetHeartbeat and the end of a HeartbeatHold consult it before they start the timer again.
 */
#include "link/Heartbeat.h"

#include "link/LinkTimings.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"
#include "core/State.h"

#include <memory>

namespace qmb {

namespace {
std::unique_ptr<clsHeartbeat>& instance()
{
    static std::unique_ptr<clsHeartbeat> h;
    return h;
}
} // namespace

clsHeartbeat& Heartbeat()
{
    if (!instance())
        instance() = std::make_unique<clsHeartbeat>();
    return *instance();
}

void ShutdownHeartbeat()
{
    instance().reset();
}

clsHeartbeat::clsHeartbeat()
{
    timerHeartbeat.setInterval(Timings().heartbeatMs);
    QObject::connect(&timerHeartbeat, &QTimer::timeout, &timerHeartbeat, [this] { timerHeartbeat_Timer(); });
}

void clsHeartbeat::StartHeartbeat()
{
    Attempt({"frmMaine", "StartHeartbeat"}, [&] {
        // Stopped first so that no beat falls into the exchange that follows.
        timerHeartbeat.stop();
        timerHeartbeat.setInterval(Timings().heartbeatMs);
        Ctx().link.HeartbeatEnabled = modQMBCommands::EnableCPUTimeout();
        if (Ctx().link.HeartbeatEnabled)
            timerHeartbeat.start();
    });
}

void clsHeartbeat::ResetHeartbeat()
{
    // A timer paused by a HeartbeatHold is inactive, so a reset during the hold cannot start it
    // early.
    if (!timerHeartbeat.isActive())
        return;
    timerHeartbeat.stop();
    if (Ctx().link.HeartbeatEnabled)
        timerHeartbeat.start();
}

void clsHeartbeat::StopHeartbeat()
{
    timerHeartbeat.stop();
    Ctx().link.HeartbeatEnabled = false;
}

HeartbeatHold::HeartbeatHold() : wasRunning_(Heartbeat().IsRunning())
{
    Heartbeat().timerHeartbeat.stop();
}

HeartbeatHold::~HeartbeatHold()
{
    // The flag is read again because StopHeartbeat may have run during the hold. A nested hold
    // found the timer stopped and leaves the restart to the outer one.
    if (wasRunning_ && Ctx().link.HeartbeatEnabled)
        Heartbeat().timerHeartbeat.start();
}

void clsHeartbeat::timerHeartbeat_Timer()
{
    Attempt({"frmMaine", "timerHeartbeat_Timer"}, [&] {
        if (!Ctx().link.HeartbeatEnabled)
            return;
        if (Ctx().link.LinkType == 3 && NetworkLink().GetState() != clsWinsock::kStateConnected)
            return;
        modWinCom::PutString(QStringLiteral("\r"));
        ++beats_;
    });
}

} // namespace qmb
