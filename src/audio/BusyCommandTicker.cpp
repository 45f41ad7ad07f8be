/*
 * Lets a command run only when the shared busy flag is free, and counts the ticks that find it
 * taken.
 */
#include "audio/BusyCommandTicker.h"

#include "core/ErrorReport.h"
#include "core/State.h"

namespace qmb
{

bool& CommandBusyFlag()
{
    return Ctx().link.CommandBusy;
}

BusyCommandTicker::Outcome BusyCommandTicker::Tick(const std::function<bool()>& command, bool holdFlag)
{
    bool& busy = CommandBusyFlag();
    if (busy) {
        ++BusyRetries;
        return BusyRetries >= kMaxBusyTicks ? Outcome::GaveUp : Outcome::Again;
    }
    busy = holdFlag;
    // Stays false when the command throws, so that too ends as GaveUp.
    bool ok = false;
    Attempt({module_, "TimerCommand_Timer"}, [&] { ok = command(); });
    busy = false;
    return ok ? Outcome::Done : Outcome::GaveUp;
}

} // namespace qmb
