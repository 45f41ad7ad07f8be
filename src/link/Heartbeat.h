#pragma once
// The keep-alive: after a stretch of command silence a lone CR tells the
// controller the tool is still there, so it does not drop the login.
#include <QTimer>

namespace qmb {

class clsHeartbeat {
public:
    clsHeartbeat();
    /// Enables the controller's login time-out ("42") and runs the timer only
    /// when the controller accepted it.
    void StartHeartbeat();
    /// Restarts the count when the heartbeat runs; nothing when it is off.
    void ResetHeartbeat();
    /// Stops the timer and clears HeartbeatEnabled (the link was dropped).
    void StopHeartbeat();
    /// Timer event: a lone CR, without waiting for an answer.
    void timerHeartbeat_Timer();
    bool IsRunning() const { return timerHeartbeat.isActive(); }
    /// Number of CRs sent by the timer (for the diagnostics and tests).
    int BeatsSent() const { return beats_; }

    QTimer timerHeartbeat;

private:
    int beats_ = 0;
};

/// Keeps the keep-alive quiet while it lives (a long wait for one answer, in
/// which a lone CR would reach the controller as a new command); afterwards
/// the count starts afresh when the keep-alive was running.
class HeartbeatHold {
public:
    HeartbeatHold();
    ~HeartbeatHold();
    HeartbeatHold(const HeartbeatHold&) = delete;
    HeartbeatHold& operator=(const HeartbeatHold&) = delete;

private:
    bool wasRunning_ = false;
};

/// The one keep-alive of the program.
clsHeartbeat& Heartbeat();
/// Destroys it (before the application object goes).
void ShutdownHeartbeat();

} // namespace qmb
