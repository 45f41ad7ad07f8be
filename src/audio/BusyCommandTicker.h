#pragma once
// The command rule of the audio windows: a command runs only while it can
// take the shared busy flag; a tick that finds the flag taken counts, and the
// 50th such tick gives up.
#include <functional>

namespace qmb
{

/// The busy flag the audio windows share (the link state's CommandBusy): set
/// while one of their controller command sequences runs.
bool& CommandBusyFlag();

class BusyCommandTicker
{
  public:
    enum class Outcome { Again, Done, GaveUp };
    static constexpr int kMaxBusyTicks = 50;

    /// module names the window in the error log when a command throws.
    explicit BusyCommandTicker(const char* module = "frmPhraseDescs") : module_(module) {}

    /// Takes the flag, runs the command, frees the flag: Done when it
    /// answered True, GaveUp when False; Again while another command holds
    /// the flag, GaveUp on its 50th tick. With holdFlag false the command
    /// runs with the flag free (it takes the flag itself) and the flag is
    /// freed after it all the same.
    Outcome Tick(const std::function<bool()>& command, bool holdFlag = true);
    void Reset() { BusyRetries = 0; }

    /// The busy ticks counted since the last Reset.
    int BusyRetries = 0;

  private:
    const char* module_;
};

} // namespace qmb
