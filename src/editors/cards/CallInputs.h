#pragma once
// The call inputs of a station (CBINPUTMAPS): the voice phrase input of a
// general I/O card that the controller may play when a call starts from the
// station, one for the day and one for the night. Byte1High / Byte2 hold
// the day's card slot and input - 1, Byte1Low / Byte3 the night's.
#include <QString>

#include <vector>

namespace qmb
{

/// An input a station may name: a voice phrase input that does not play
/// only while the input is active.
struct CallInputOffer {
    int slot = 0;
    int input = 0; ///< 1 to 72
    QString text;  ///< "Card: 05  Input: 07 - ( Play Phrase 30 ... )"
};

/// The item text of an input; the slot stands at characters 7-8 and the
/// input at 18-19 (counting from 1).
QString CallInputText(int slot, int input, int plays, int phrase);

/// The inputs offered on this system, by slot, then input.
std::vector<CallInputOffer> OfferedCallInputs(int sysType);

/// The stored choice of a station; card 0 = none.
struct CallInputMap {
    bool exists = false; ///< the station has a row
    int dayCard = 0, dayInput = 0;
    int nightCard = 0, nightInput = 0;
};
CallInputMap ReadCallInputMap(int stationId);

/// Card slot and input read back from an item text as the user's choice:
/// numbers from character 7 and from character 18 (blanks passed over,
/// reading stops at the first other character); 0 when there is none.
struct CallInputPick {
    int card = 0;
    int input = 0;
};
CallInputPick ParseCallInputText(const QString& text);

/// Writes the station's row (card 0 with input 0 = none). False when the
/// station has no row (nothing written, no message) or a write failed.
bool StoreCallInputMap(int stationId, const CallInputPick& day, const CallInputPick& night);

} // namespace qmb
