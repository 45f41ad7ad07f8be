#pragma once
// Bringing the working database into line with the card set. The card-slot
// dialog's OK runs these after the slot letters changed (change mode: only
// slots whose letter changed, judged by the card that left) or as the last
// step of opening a file set (finalize mode: every slot trimmed to the card it
// now holds). Every statement takes effect at once, without a transaction;
// a failure is reported and the next statement runs.
//
// Arguments: newLetters are the slot letters after the dialog (SlotLetters),
// oldLetters the copy the dialog took when it opened, finalize the dialog's
// finalize flag. Board index b = card slot - 1.
#include "startup/DefaultRows.h"

#include <cstdint>

namespace qmb
{

// ---- Stations of the card slots ------------------------------------------------
/// Station rows, group memberships, graphics, link routes, call-button maps
/// and station-naming inputs of every slot whose station card left (change
/// mode) or of every slot (finalize mode).
void ResetStationBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize,
                        int sysType, Single version);
/// The 24 DEFINEDARCH rows of board b: fully reset (dialled code removed,
/// also from the special lists), or in finalize mode trimmed to the card.
void ResetArchs(int b, const QString& letter, bool finalize, int sysType, Single version);
/// Board b's points belong to audio group 1 only.
void ResetGroups(int b);
/// Board b's points belong to time group 1 only.
void ResetEventDist(int b);
/// Board b's points belong to no music group.
void ResetAuxGroups(int b);
/// No LED and no relay for the board's stations (all, or those beyond the card's count).
void ResetGraphics(int b, const QString& letter, bool resetAll);
/// No link route for board b.
void ResetStnLinks(int b);
/// No call-button input map for the board's stations, except the talkback
/// points of a talkback card where the system has such maps.
void ResetStnCBInputMaps(int b, const QString& letter, bool resetAll, int sysType);
/// Inputs of the I/O cards that name a station the card set no longer has.
void ResetStnInputs(const SlotLetterTable& newLetters);

// ---- Graphics, I/O, link and module cards ------------------------------------
/// LEDs and relays that name a slot without a graphics card.
void ResetGraphicsBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize);
/// Card rows, inputs and call-button maps of general I/O cards that left their slot.
void ResetGIOBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize);
/// Link-card assignments of slots that no longer hold a link card.
void ResetLinkBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize);
/// Every link setting back to none.
void ResetAllLinks();
/// Settings of the module positions whose card changed or cannot carry them.
void ResetModules(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize, int sysType,
                  Single version);
/// Undoes what an area-of-rescue input did to its station (its LED and its
/// station mark); does nothing for an input of another kind.
void ResetADAStation(std::int16_t inputCardsId);
/// Before a voice-phrase input that call buttons point at is changed: asks
/// once whether to clear those maps and clears them on Yes. False when the
/// user declined; changed tells whether any map was cleared.
bool ResetCBInputMaps(std::int16_t inputCardsId, std::int16_t cardSlot, std::int16_t input, int sysType, bool& changed);
/// Clears what the general I/O card rows without a slot still carry.
void ResetEmptyGIOSlots();

// ---- Storing the card set ---------------------------------------------------------
/// CARDDATA: each slot's letter, part number and station count; the
/// description goes when the card is replaced (change mode) or the slot is
/// empty. False when a failure occurred.
bool SetCardData(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize);
/// CARDSTATES: which card slots and module positions hold a card whose faults
/// the controller watches. False when the row could not be written.
bool SetCardStates(const SlotLetterTable& slotLetters, int sysType);
/// The fault-watch bytes SetCardStates writes: {Byte1 (slots 17-24),
/// Byte2 (9-16), Byte3 (1-8)}.
struct CardStateBytes {
    std::uint8_t high = 0, middle = 0, low = 0;
};
CardStateBytes CardStatesFor(const SlotLetterTable& slotLetters, int sysType);
/// Gives each newly fitted general I/O card the free card row with the lowest number.
void SetGIOSlots(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize);
/// Default port use of a newly fitted module card (change mode, enhanced systems).
void SetModules(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize, int sysType,
                Single version);
/// Stations of station cards without talkback take the "Ignore" access level.
void SetAccessLevels(const SlotLetterTable& newLetters);

} // namespace qmb
