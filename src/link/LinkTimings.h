#pragma once
// Every wait of the controller link takes its limit from one table, so tests
// can shrink them all at once and the real values sit in one place.
#include <cstdint>

namespace qmb {

struct LinkTimings {
    int charWaitMs = 2000;        ///< one byte of a line, the prompt, ACK/NAK, EOT's ACK
    int echoLimitMs = 2000;       ///< serial: how long unrelated lines are skipped before the echo
    int passMs = 10;              ///< longest pause of one wait pass for window input
    int serialPollMs = 100;       ///< the serial poll that fills the receive queue
    int tcpConnectPolls = 50;     ///< socket connect: number of polls ...
    int tcpConnectPollMs = 100;   ///< ... and their interval
    int heartbeatMs = 18000;      ///< a lone CR after this much command silence
    int nakRetryMs = 1000;        ///< receiver: NAK repeat while no SOH comes
    int blockStallMs = 2000;      ///< receiver: an incomplete packet is refused after this
    int idlePeriodMs = 1000;      ///< receiver: one idle period without a good block
    /// receiver: a lone EOT answered with NAK counts by itself after this
    /// long with nothing behind it (a sender that repeats it ends the file
    /// sooner); also the quiet that ends a damaged packet. Two serial polls,
    /// so a packet whose start byte was lost shows the bytes behind it first
    int eotSettleMs = 200;
    int modemPauseMs = 1000;      ///< pause after each modem set-up command and DTR step
    int modemShortPauseMs = 500;  ///< pause after "AT" and after dialling
    int modemOkWaitMs = 3000;     ///< set-up: wait for "OK"
    int modemResultMs = 45000;    ///< dialling: wait for the call result
    int modemHangupPauseMs = 100; ///< after "ATH"
    int loadFromRomPauseMs = 2000; ///< pause after "0702" before the check
    int portProbePauseMs = 300;   ///< port search: pause after the lone CR before the blank command
    int modemCommandPauseMs = 500; ///< modem set-up: pause after a command before its answer is read

    /// The pauses and poll intervals multiplied by factor (at least 1 ms
    /// each), for tests and the probe: every limit that an answer ends
    /// (a character, the echo, a connect, a packet, the modem's answers)
    /// stays whole, since the answer ends it as soon as it comes, and a
    /// loaded machine's stall must never pass for the peer's silence. A
    /// test that judges a silence shortens that limit itself.
    LinkTimings scaled(double factor) const;
    /// The limits that an answer ends multiplied by factor as well, for a
    /// test that judges a silence and would otherwise wait it out whole.
    LinkTimings answerWaitsScaled(double factor) const;
};

/// The timings in force (the specified values until changed).
LinkTimings& Timings();

/// Pauses up to ms milliseconds or until an event arrives, letting events run.
void LinkIdle(int ms);

/// Waits ms milliseconds while events keep running (the program's millisecond wait).
void LinkWait(std::int64_t ms);

} // namespace qmb
