#pragma once
// Programming and listing the stations' LED outputs on the graphics cards
// (the GRAPHICS table: Byte1 = card slot * 16 + ring rate * 4 + connect rate,
// Byte2 = the LED 0 to 71, Byte3 = the relay).
#include <QStringList>

#include <vector>

namespace qmb
{

/// Byte1 of an LED output given automatically: slow flash on ring, on when connected.
constexpr int AutoLedByte1(int slot)
{
    return slot * 16 + 7;
}

/// The slots 1 to the system's station-card count that hold a graphics card.
std::vector<int> GraphicsCardSlots(int sysType);

/// The caption of the graphics card list: "Graphics Card:", or the graphics
/// I/O card's part number and " Card:" where the system shows it.
QString GraphicsCardCaption(int sysType);

/// Clears the LED outputs of the stations (identifiers). Answers False, with
/// nothing written, when a write fails.
bool ClearLedOutputs(const std::vector<int>& stationIds);

/// Gives the stations, in order, the LEDs of the card in `slot` from
/// `firstLed` on, taking each LED from any station that held it, until the
/// stations or the card's 72 LEDs run out. `programmed` receives how many
/// stations got an LED. Answers False, with nothing written, when a write fails.
bool AssignLedOutputs(const std::vector<int>& stationIds, int slot, int firstLed, int& programmed);

/// One line per station of the station cards without an LED output
/// ("012      Card: 03   Point: 5", "---" for a station without a number).
QStringList UnassignedLedLines(int sysType);

} // namespace qmb
