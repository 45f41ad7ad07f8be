#pragma once
// What the card-slot dialog decides, without the dialog: which positions a
// system type offers, the card limits, the slot letters of the chosen cards,
// and the sequence its OK runs on the working database.
#include "core/Cards.h"
#include "startup/DefaultRows.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace qmb
{

/// The positions a system type offers in the card-slot dialog.
struct CardSlotLayout {
    int numCardSlots = 0;      ///< card slots 1 to this number
    int numModuleSlots = 0;    ///< module positions 21 to 20 + this number
    bool fixedModules = false; ///< module cards are given by the system type, not chosen
    bool noLCDSlots = false;   ///< LCD positions 17 to 20 are not used
};
CardSlotLayout CardSlotLayoutFor(int sysType, Single version);

/// The card type chosen in each position, index slot - 1 (0 = "Empty" or no list).
using SlotTypeChoice = std::array<int, kNumSlots>;

/// Number of card slots 1 to numCardSlots whose chosen card has that type.
int GetNumCards(const SlotTypeChoice& types, int numCardSlots, int cardType);

/// The message that refuses the chosen card set ("Max of 4 ...s allowed."),
/// or "" when the limits are met.
QString CardLimitMessage(const SlotTypeChoice& types, int numCardSlots);

/// The slot letters of the chosen card types: the none card's letter in
/// every position the system type lacks, in slot 16 and wherever the chosen
/// type has no letter; fixed module cards where the system type fixes them.
SlotLetterTable SlotLettersFromChoice(const SlotTypeChoice& types, const CardSlotLayout& layout, int sysType);

/// The slot letters a new configuration starts with: the primary station
/// card in slots 1 and 2, the LCD card (or none) in 17 to 20, fixed module
/// cards where the type has them, no card elsewhere.
SlotLetterTable NewConfigurationSlotLetters(int sysType);

/// What the dialog hands to its OK.
struct CardSlotOkRequest {
    SlotTypeChoice types{};
    SlotLetterTable oldLetters; ///< SlotLetters as they stood when the dialog opened
    bool isNewSystem = false;
    bool isOpenFiles = false;  ///< finalize mode
    bool defaultArchs = false; ///< "Default Archs on New Cards" ticked
    bool useOstrel = false;    ///< "Use Ostrel Sign System" ticked
    bool oldUseOstrel = false;
};

/// The card type each position of the dialog shows for the slot letters: the
/// letter's card where the position offers cards of its kind, else 0
/// ("Empty"); positions the layout does not show stay 0.
SlotTypeChoice ChoiceFromLetters(const SlotLetterTable& letters, const CardSlotLayout& layout);

/// What the dialog's OK hands on when it is pressed with nothing changed,
/// for the open configuration (its slot letters, type and format).
CardSlotOkRequest UnchangedCardSlotRequest(bool isNewSystem, bool isOpenFiles);

/// The OK of the card-slot dialog after its limits were met: writes
/// SlotLetters, fills a new configuration or runs the consistency rules one
/// after another (each statement takes effect at once, no transaction), and
/// stores the card set. setBusy switches the busy pointer where the sequence
/// shows a message.
void RunCardSlotOk(const CardSlotOkRequest& request, const std::function<void(bool)>& setBusy = {});

/// The slots whose card, or the settings made for it, bringing an opened set
/// into line with its cards changes: setLetters as the set named them, kept
/// as they stay; settings of input and relay cards placed where the set
/// holds another card count too.
std::vector<CardSlotChange> OpenedSetCardChanges(const SlotLetterTable& setLetters, const SlotLetterTable& kept);

/// Default dialled codes for the stations of newly fitted station cards
/// (station identifier + 100, or order number + 100 on types that number
/// their stations). A card whose codes would clash keeps its codes; the
/// answer is then False.
bool DefaultNewArchs(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, int sysType,
                     int numCardSlots);

} // namespace qmb
