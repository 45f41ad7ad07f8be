#pragma once
// A station's LED output in the GRAPHICS table.
#include <optional>

namespace qmb
{

/// The LED output of a station: card slot (0 = none), LED 0 to 71, rates 0 to 3.
struct LedOutput {
    int slot = 0;
    int led = 0;
    int ring = 1;
    int connect = 3;
};

/// Byte1 of an output: slot * 16 + ring * 4 + connect.
constexpr int LedByte1(const LedOutput& o)
{
    return o.slot * 16 + o.ring * 4 + o.connect;
}

/// Reads the LED output of a station (identifier 1 to 360).
LedOutput ReadLedOutput(int stationId);

/// The first other station, in station order, holding the LED of the card; 0 when none.
int OutputUsed(int slot, int led, int stationId);

/// Writes the station's LED output (none when `out` has slot 0), first
/// clearing `holder`'s output when it is not 0. Answers False, with nothing
/// written, when a write fails.
bool StoreLedOutput(int stationId, const LedOutput& out, int holder);

} // namespace qmb

namespace qmb
{

/// Byte3 of a relay: slot * 16, plus 8 for "[#] Activates", plus the relay 0 to 7; 0 for no card.
constexpr int RelayByte3(int slot, int relay, bool activate)
{
    return slot >= 1 && slot <= 15 ? slot * 16 + (activate ? 8 : 0) + relay : 0;
}

/// True when the graphics I/O card in `slot` uses `relay` as its monitor relay.
bool IsMonitorRelay(int slot, int relay);

/// Gives a station without an LED output the highest LED of the card that no
/// other station holds. Throws on a failed statement.
void AssignGIOOutput(int stationId, int slot);

/// Writes the station's relay byte, first taking the relay from the card's
/// monitor use when `clearMonitor` is set, and gives the station an LED of the
/// card when it has none. Answers False, with nothing written, when a write fails.
bool StoreRelay(int stationId, int slot, int relay, bool activate, bool clearMonitor);

} // namespace qmb
