#pragma once
// Millisecond stopwatch and the waits that keep the user interface running.
#include <QElapsedTimer>
#include <cstdint>

namespace qmb {

/// Millisecond stopwatch. Runs on a 64-bit monotonic clock, so a long-running
/// program never sees the count wrap.
class clsTimer {
public:
    /// Records the present time as the start and clears the stop mark.
    void StartTimer();
    /// Freezes the count at the present time.
    void StopTimer();
    /// Milliseconds between the start and the stop mark, or the present time
    /// while the watch runs. 0 before StartTimer.
    std::int64_t Elapsed() const;

private:
    QElapsedTimer clock_;
    std::int64_t stopped_ = -1;
};

/// Lets queued user-interface and socket events run once.
void DoEvents();

/// Waits ms milliseconds while events keep running.
void WaitWithEvents(std::int64_t ms);
/// The same, until ms have passed on a running clock (at once when they have).
void WaitWithEvents(const QElapsedTimer& since, std::int64_t ms);

} // namespace qmb
