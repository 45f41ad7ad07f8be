#pragma once
// The default rows of the card-dependent and list-like tables of the working
// database. A new configuration gets all of them; the file-set readers call
// a filler for each table that a set does not provide. Every filler appends
// (the three voice fillers empty their table first), reports its own
// failures and goes on, and leaves DataChanged alone.
#include "core/State.h"
#include "core/Version.h"

#include <QString>
#include <array>
#include <cstdint>

namespace qmb
{

/// Card letters of the 24 slots, index slot - 1.
using SlotLetterTable = std::array<QString, kNumSlots>;

/// CARDDATA: Board 0 to 23 with each slot's letter, part number and station count.
void DefaultCardData(const SlotLetterTable& slotLetters);
/// DEFINEDARCH: the 24 station rows of one board (0 to 14). With station
/// order numbers the counter runs on across the boards of one new configuration.
void DefaultDefinedArchs(std::uint8_t board, const SlotLetterTable& slotLetters, int sysType, std::int16_t& stnOrder);
/// GROUPS: audio groups 1 to 72 of one board, every point in group 1.
void DefaultGroups(std::uint8_t board);
/// EVENTDIST: time groups 1 to 8 of one board, every point in group 1 where time groups exist.
void DefaultEventDist(std::uint8_t board, int sysType, Single version);
/// MUSICGROUPS 1 to 3 and AUXSOURCES (3 sources x 15 boards), where music groups are separate.
void DefaultAuxGroups(int sysType, Single version);
/// CBINPUTMAPS: stations 1 to 360, no call input.
void DefaultCBInputMaps();
/// GRAPHICS: stations 0 to 359, no LED and no relay.
void DefaultGraphics();
/// SPECIALLIST: 18 empty places of list 1, then 18 of list 2.
void DefaultSP();
/// INPUTCARDS (360 unprogrammed inputs), then INPUTCARDINFO (cards 1 to 5, no slot, no relay).
void DefaultInputCards();
/// PAGEGROUPS: page groups 1 to 72 without a board.
void DefaultPageInfo();
/// LINKXPT: boards 0 to 14 routed straight to the CPU.
void DefaultLinkInfo();
/// AUDIOGROUPS 1 to 72, then TIMEGROUPS 1 to 8, without names.
void DefaultGroupNames();
/// TEXTMESSAGES 1 to 99, empty.
void DefaultTxtMsgs();
/// FOLLOWGROUPS: relays 1 to 8 x bytes 1 to 37, following nothing.
void DefaultFollowGroups();
/// SCHEDULEDATES and SCHEDULEGROUPS 1 to 366, appended in turn.
void DefaultSchedDateGroups();
/// VOICECHIP emptied, then phrases 24 to 127 without description or length.
void DefaultVoiceChip();
/// VOICEVOLUMES emptied, then phrases 0 to 127 at offset 0.
void DefaultVoiceVolumes();
/// RAFILES emptied, then announcements 128 to 227, not on the controller.
void DefaultRAFiles();

} // namespace qmb
