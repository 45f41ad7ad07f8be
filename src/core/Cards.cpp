/*
 * Builds the card list for one system type from two constant tables and answers look-ups on it by
 * letter, type or header code. InitSystemCards walks cardOrder_, has BuildCard merge a common row
 * with the system type's variant row, and stores what passes in cardList_. The look-ups then scan
 * that list through cards(), findLetter or findType, so a build has to come first. Bodies run
 * inside Attempt, and an answer set beforehand is what the caller gets when nothing matches or the
 * body throws. The slot-change text at the end takes its card names from the shared catalogue.
 */
#include "core/Cards.h"

#include "core/ErrorReport.h"

#include <QStringList>

#include <stdexcept>

namespace qmb {

namespace {

// Passed to Attempt with a method name, so that a failure can be traced to its place.
constexpr const char* kModule = "clsCards";

// Values a card has in every system type that knows it.
struct CardBase {
    // Goes to Attempt as the method name, so a failed build is reported under the card's own
    // builder although BuildCard does the work for all of them.
    const char* builder;
    const char* letter;
    // Takes the CardSlotKind values: 1 for cards with a feat code, 2 for the LCD card, 3 for the
    // two module cards, 0 for the none card.
    int style;
    // Header codes per slot kind, where -1 means the card cannot sit there. The none card has a
    // code in all three, because any position can be empty.
    std::int16_t feat, lcd, mod;
    // lastTB is the highest talkback point and can be lower than stations: the 12 Point 25 Volt
    // card has 13 stations but talkback only on 1 to 12.
    std::int16_t stations, lastTB, relays;
    bool hasGroups, graphics, phone, primary, talkback, oneWay, superWiring;
    const char* desc; // nullptr: given per system type
};

// Part number and, where they differ, texts of a card on one system type.
struct CardVariant {
    // BuildCard takes the first row whose sysType matches, so a system type should appear once per
    // card. A card without a row for a type does not exist there.
    int sysType;
    const char* partID;
    const char* desc;  // nullptr: the common text
    // When null, ShortDesc stays empty. Only the two talkback cards of type 6 set it.
    const char* shortDesc;
};

// clang-format off
const CardBase kBase[16] = {
    // builder                  letter style feat lcd mod  stn tb rly groups graph phone prim  tb    1way  super desc
    {"GetNoneCardInfo",         "-",  0,  5,  1,  2,   0, 0, 0, false, false, false, false, false, false, false, ""},
    {"GetStationCardInfo",      "A",  1,  0, -1, -1,  24, 24, 0, true,  false, false, true,  true,  false, false, nullptr},
    {"GetSuper12CardInfo",      "01", 1,  1, -1, -1,  12, 12, 0, true,  false, false, true,  true,  true,  true,  "Supervised Station Card"},
    {"GetVolOverrideCardInfo",  "J",  1,  7, -1, -1,  24, 0, 0,  true,  false, false, false, false, false, false, "Volume Override Card"},
    {"GetOneWayCardInfo",       "K",  1,  8, -1, -1,  24, 0, 0,  true,  false, false, false, false, false, false, "One Way Paging Card"},
    {"GetPhoneCardInfo",        "F",  1,  2, -1, -1,  24, 24, 0, false, false, true,  false, true,  false, false, "Phone Card"},
    {"GetPhoneSpkrCardInfo",    "G",  1,  3, -1, -1,  24, 24, 0, true,  false, true,  false, true,  false, false, "Phone - Speaker Card"},
    {"Get12Pt25VCardInfo",      "N",  1, 10, -1, -1,  13, 12, 0, true,  false, false, false, true,  false, false, "12 Point 25 Volt Station Card"},
    {"Get24Pt25VCardInfo",      "O",  1, 11, -1, -1,  24, 24, 0, true,  false, false, false, true,  false, false, "24 Point 25 Volt Station Card"},
    {"GetGraphicsCardInfo",     "E",  1,  1, -1, -1,   0, 0, 0,  false, true,  false, false, false, false, false, "Graphics Card"},
    {"GetGraphIOCardInfo",      "I",  1,  4, -1, -1,   0, 0, 8,  false, true,  false, false, false, false, false, nullptr},
    {"GetSuper24CardInfo",      "M",  1,  9, -1, -1,  24, 24, 0, true,  false, false, false, true,  false, true,  "Supervised Station Card"},
    {"GetLinkCardInfo",         "H",  1,  6, -1, -1,   0, 0, 0,  false, false, false, false, false, false, false, "Link Card"},
    {"GetLCDCardInfo",          "B",  2, -1,  0, -1,   0, 0, 0,  false, false, false, false, false, false, false, "LCD Card"},
    {"GetROMCardInfo",          "D",  3, -1, -1,  1,   0, 0, 0,  false, false, false, false, false, false, false, nullptr},
    {"GetClockCardInfo",        "C",  3, -1, -1,  0,   0, 0, 0,  false, false, false, false, false, false, false, "Clock Card"},
};

// Which system types know each card type (the none card: every type).
const std::vector<CardVariant> kVariants[16] = {
    {},
    {{1, "PX-101", "Station Card", nullptr}, {3, "PX-102", "Talkback Station Card", nullptr},
     {4, "PX-103", "Talkback Station Card", nullptr}, {6, "PX-103", "45 Ohm Talkback Card", "45 Ohm"}},
    {{5, "PX-104", nullptr, nullptr}},
    {{1, "PX-105", nullptr, nullptr}},
    {{1, "PX-106", nullptr, nullptr}, {3, "PX-107", nullptr, nullptr}, {4, "PX-108", nullptr, nullptr}},
    {{1, "PX-109", nullptr, nullptr}},
    {{1, "PX-110", nullptr, nullptr}},
    {{3, "PX-111", nullptr, nullptr}, {4, "PX-112", nullptr, nullptr}},
    {{4, "PX-113", nullptr, nullptr}, {6, "PX-113", "25 Volt Talkback Card", "25 Volt"}},
    {{1, "PX-114", nullptr, nullptr}},
    {{1, "PX-115", "Graphics I/O Card", nullptr}, {3, "PX-116", "Universal Relay Interface Card", nullptr},
     {4, "PX-116", "Universal Relay Interface Card", nullptr}},
    {{3, "PX-117", nullptr, nullptr}, {4, "PX-118", nullptr, nullptr}},
    {{1, "PX-119", nullptr, nullptr}},
    {{1, "PX-120", nullptr, nullptr}},
    {{1, "PX-121", "ROM Card", nullptr}, {3, "PX-122", "Display Driver Card", nullptr},
     {4, "PX-122", "Display Driver Card", nullptr}},
    {{1, "PX-123", nullptr, nullptr}, {3, "PX-124", nullptr, nullptr}, {4, "PX-124", nullptr, nullptr},
     {6, "PX-124", nullptr, nullptr}},
};
// clang-format on

// One builder: a fresh card with the common values, then the system type's
// part number and texts, or no card when the system type lacks the type.
bool BuildCard(int type, std::int16_t sysType, std::optional<clsCardInfo>& card)
{
    // The type is used directly as an index into both tables, so rows must stay in CardTypeCode
    // order and the caller must have checked the range 0 to 15, as GetCardInfo does.
    const CardBase& b = kBase[type];
    return Attempt({kModule, b.builder}, [&] {
        // Built in a local and assigned to the caller's card only when complete, so a failure
        // midway does not leave a half-filled card behind.
        clsCardInfo c;
        c.SetCardType(type);
        c.SetCardStyle(b.style);
        c.SetCardLetter(QString::fromLatin1(b.letter));
        c.SetFeatIndex(b.feat);
        c.SetLCDIndex(b.lcd);
        c.SetModIndex(b.mod);
        c.SetHasGroups(b.hasGroups);
        c.SetIsGraphicsCard(b.graphics);
        c.SetIsPhoneCard(b.phone);
        c.SetIsPrimaryCard(b.primary);
        c.SetIsTalkbackCard(b.talkback);
        c.SetOneWayFlag(b.oneWay);
        c.SetSuperWiring(b.superWiring);
        c.SetNumRelays(b.relays);
        c.SetNumStations(b.stations);
        c.SetLastTBPoint(b.lastTB);
        // A null text here must be supplied by each variant row, as the station, graphics I/O and
        // ROM rows do; otherwise the card would end up without a description.
        if (b.desc)
            c.SetCardDesc(QString::fromLatin1(b.desc));

        if (type == kCardNone) {
            // The empty slot exists on every system type; type 5 names it
            // with two characters and codes every position 0.
            c.SetCardPartID(QString());
            // The empty description matters: CardSlotChangesText shows a card without one as
            // "Empty".
            c.SetCardDesc(QString());
            // InitSystemCards expects two-character letters for type 5 and would reject the common
            // "-", leaving the catalogue without a none card.
            if (sysType == 5) {
                c.SetCardLetter(QStringLiteral("00"));
                c.SetFeatIndex(0);
                c.SetLCDIndex(0);
                c.SetModIndex(0);
            }
            card = c;
            return;
        }
        // For the station card on type 4 the rows for 1 and 3 are skipped and PX-103 is taken; on
        // type 5 no row matches and the loop falls through to the reset.
        for (const CardVariant& v : kVariants[type]) {
            if (v.sysType != sysType)
                continue;
            c.SetCardPartID(QString::fromLatin1(v.partID));
            // A variant text replaces the common one: the 24 point card reads "25 Volt Talkback
            // Card" on type 6 and keeps its common text on type 4.
            if (v.desc)
                c.SetCardDesc(QString::fromLatin1(v.desc));
            if (v.shortDesc)
                c.SetShortDesc(QString::fromLatin1(v.shortDesc));
            card = c;
            return;
        }
        // A card the system type lacks is not a failure: the result is still true, and the empty
        // optional tells the caller.
        card.reset();
    });
}

} // namespace

// Points count from 1, so 0 and negative points are refused. For letter N, point 12 is a talkback
// point and point 13 is not.
bool clsCardInfo::IsTalkbackPoint(std::int16_t point) const
{
    return isTalkbackCard_ && lastTBPoint_ > 0 && point >= 1 && point <= lastTBPoint_;
}

std::int16_t clsCardInfo::IndexFor(int slotKind) const
{
    switch (slotKind) {
    case kCardLcd:
        return lcdIndex_;
    case kCardModule:
        return modIndex_;
    // kCardSlot, kCardNowhere and unknown values all land here and get the card slot code.
    default:
        return featIndex_;
    }
}

// The order is set once here. ClearAllCards leaves it alone, so InitSystemCards can be run again
// for another system type.
clsCards::clsCards()
{
    ClearAllCards();
    SetCardOrder();
}

clsCards::~clsCards()
{
    ClearAllCards();
}

void clsCards::SetCardOrder()
{
    // InitSystemCards skips negative entries, so -1 marks an unused place in the order.
    cardOrder_.fill(-1);
    for (int i = 0; i < 16; ++i)
        cardOrder_[i] = i;
}

// Also resets the letter size and the none card's index, since both describe the list being
// dropped.
void clsCards::ClearAllCards()
{
    letterSize_ = 1;
    noneCardIndex_ = -1;
    cardList_.clear();
}

// The reference points at the live list and holds only until the next InitSystemCards clears it.
const std::vector<clsCardInfo>& clsCards::cards() const
{
    // A catalogue that was never built cannot answer: the caller reports it.
    if (cardList_.empty())
        throw std::runtime_error("Subscript out of range: the card catalogue holds no cards");
    return cardList_;
}

// The pointer leads into cardList_ and dies with the next build, which is why the public look-ups
// copy what they need before returning. Null means no match; an empty catalogue throws instead.
const clsCardInfo* clsCards::findLetter(const QString& letter) const
{
    for (const clsCardInfo& c : cards())
        if (c.CardLetter() == letter)
            return &c;
    return nullptr;
}

const clsCardInfo* clsCards::findType(std::int32_t type) const
{
    for (const clsCardInfo& c : cards())
        if (c.CardType() == type)
            return &c;
    return nullptr;
}

// Reads cardList_ directly rather than through cards(), so a position outside the list, or an
// empty list, gives an empty optional without an exception.
std::optional<clsCardInfo> clsCards::CopyCardInfo(std::int16_t position) const
{
    std::optional<clsCardInfo> out;
    Attempt({kModule, "CopyCardInfo"}, [&] {
        if (position >= 0 && std::size_t(position) < cardList_.size())
            out = cardList_[std::size_t(position)];
    });
    return out;
}

bool clsCards::GetAllCards(std::vector<clsCardInfo>& cards) const
{
    const bool ok = Attempt({kModule, "GetAllCards"}, [&] {
        // The parameter hides the member function of the same name, hence this->.
        const auto& list = this->cards();
        cards.clear();
        cards.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto c = CopyCardInfo(std::int16_t(i));
            if (!c)
                throw std::runtime_error("Object variable not set: a catalogue entry is empty");
            cards.push_back(*c);
        }
    });
    // The list is all or nothing: a failure midway must not hand back the entries copied so far,
    // nor what the caller passed in.
    if (!ok)
        cards.clear();
    return ok;
}

std::optional<clsCardInfo> clsCards::GetInfoFromLetter(const QString& letter) const
{
    std::optional<clsCardInfo> out;
    Attempt({kModule, "GetInfoFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = *c;
    });
    return out;
}

std::optional<clsCardInfo> clsCards::GetInfoFromType(std::int32_t type) const
{
    std::optional<clsCardInfo> out;
    Attempt({kModule, "GetInfoFromType"}, [&] {
        if (const auto* c = findType(type))
            out = *c;
    });
    return out;
}

QString clsCards::GetDescFromLetter(const QString& letter) const
{
    QString out;
    Attempt({kModule, "GetDescFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->CardDesc();
    });
    return out;
}

QString clsCards::GetDescFromType(std::int32_t type) const
{
    QString out;
    Attempt({kModule, "GetDescFromType"}, [&] {
        if (const auto* c = findType(type))
            out = c->CardDesc();
    });
    return out;
}

// A card that has the letter but does not fit the slot kind answers -1, not the none card's code.
// On type 4, letter A gives 0 for a card slot and -1 for a module position, while an unknown
// letter gives 5 and 2.
std::int16_t clsCards::GetIndexFromLetter(const QString& letter, std::int32_t slotKind) const
{
    std::int16_t out = 0;
    // Two steps: a catalogue that lost its none card still answers for the
    // letters it holds.
    Attempt({kModule, "GetIndexFromLetter"}, [&] {
        const auto& list = cards();
        if (noneCardIndex_ < 0 || std::size_t(noneCardIndex_) >= list.size())
            throw std::runtime_error("Subscript out of range: the catalogue has no none card");
        // Sets the default first; the second step overwrites it only when the letter is found.
        out = list[std::size_t(noneCardIndex_)].IndexFor(slotKind);
    });
    Attempt({kModule, "GetIndexFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->IndexFor(slotKind);
    });
    return out;
}

// Codes are unique only within a slot kind. On type 1, code 1 is E in a card slot, "-" in an LCD
// position and D in a module position.
QString clsCards::GetLetterFromIndex(std::int16_t code, std::int32_t slotKind) const
{
    QString out;
    Attempt({kModule, "GetLetterFromIndex"}, [&] {
        for (const clsCardInfo& c : cards()) {
            const std::int16_t idx = c.IndexFor(slotKind);
            // Without the check for 0 or more, a code of -1 would match the first card that cannot
            // sit in this slot kind.
            if (idx >= 0 && idx == code) {
                out = c.CardLetter();
                return;
            }
        }
    });
    return out;
}

QString clsCards::GetLetterFromType(std::int32_t type) const
{
    QString out;
    Attempt({kModule, "GetLetterFromType"}, [&] {
        if (const auto* c = findType(type))
            out = c->CardLetter();
    });
    return out;
}

std::int16_t clsCards::GetNumRelaysFromLetter(const QString& letter) const
{
    std::int16_t out = 0;
    Attempt({kModule, "GetNumRelaysFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->NumRelays();
    });
    return out;
}

std::int16_t clsCards::GetNumStnsFromLetter(const QString& letter) const
{
    std::int16_t out = 0;
    Attempt({kModule, "GetNumStnsFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->NumStations();
    });
    return out;
}

QString clsCards::GetPartIDFromLetter(const QString& letter) const
{
    QString out;
    Attempt({kModule, "GetPartIDFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->CardPartID();
    });
    return out;
}

QString clsCards::GetPartIDFromType(std::int32_t type) const
{
    QString out;
    Attempt({kModule, "GetPartIDFromType"}, [&] {
        if (const auto* c = findType(type))
            out = c->CardPartID();
    });
    return out;
}

// Only the station card and the 12 point supervised card are primary, and no system type knows
// both, so the first hit is the only one: "01" on type 5, A on types 1, 3, 4 and 6, and "" where
// neither exists.
QString clsCards::GetPrimaryCardLetter() const
{
    QString out;
    Attempt({kModule, "GetPrimaryCardLetter"}, [&] {
        for (const clsCardInfo& c : cards()) {
            if (c.IsPrimaryCard()) {
                out = c.CardLetter();
                return;
            }
        }
    });
    return out;
}

QString clsCards::GetShortDescFromLetter(const QString& letter) const
{
    QString out;
    Attempt({kModule, "GetShortDescFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->ShortDesc();
    });
    return out;
}

// An unknown letter and the none card's own letter both give kCardNone, so the result cannot tell
// them apart.
std::int32_t clsCards::GetTypeFromLetter(const QString& letter) const
{
    std::int32_t out = kCardNone;
    Attempt({kModule, "GetTypeFromLetter"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->CardType();
    });
    return out;
}

// The graphics I/O card counts too, so types 3 and 4 answer true without knowing the plain
// graphics card.
bool clsCards::GraphicsCardsAllowed() const
{
    bool out = false;
    Attempt({kModule, "GraphicsCardsAllowed"}, [&] {
        for (const clsCardInfo& c : cards()) {
            if (c.IsGraphicsCard()) {
                out = true;
                return;
            }
        }
    });
    return out;
}

// The flag look-ups by letter share one shape.
#define QMB_LETTER_FLAG(Name, Getter)                                                                             \
    bool clsCards::Name(const QString& letter) const                                                              \
    {                                                                                                             \
        bool out = false;                                                                                         \
        Attempt({kModule, #Name}, [&] {                                                                           \
            if (const auto* c = findLetter(letter))                                                               \
                out = c->Getter;                                                                                  \
        });                                                                                                       \
        return out;                                                                                               \
    }

// The second argument is pasted after c->, so it may be a whole expression: IsStationCard tests
// the station count, making N true with 13 and E false with 0. An unknown letter or a failure
// gives false.
QMB_LETTER_FLAG(HasGroups, HasGroups())
QMB_LETTER_FLAG(HasOneWayFlag, OneWayFlag())
QMB_LETTER_FLAG(IsGraphicsCard, IsGraphicsCard())
QMB_LETTER_FLAG(IsPhoneCard, IsPhoneCard())
QMB_LETTER_FLAG(IsStationCard, NumStations() > 0)
QMB_LETTER_FLAG(IsSuperWiringCard, SuperWiring())
QMB_LETTER_FLAG(IsTalkbackCard, IsTalkbackCard())
#undef QMB_LETTER_FLAG

bool clsCards::IsTalkbackPoint(const QString& letter, std::int16_t point) const
{
    bool out = false;
    Attempt({kModule, "IsTalkbackPoint"}, [&] {
        if (const auto* c = findLetter(letter))
            out = c->IsTalkbackPoint(point);
    });
    return out;
}

bool clsCards::GetCardInfo(std::int32_t type, std::int16_t sysType, std::optional<clsCardInfo>& card)
{
    // The lambda cannot return the result, so a failed build is passed out through this flag.
    bool answer = true;
    Attempt({kModule, "GetCardInfo"}, [&] {
        // A type outside the table builds nothing and leaves card as it was.
        if (type < 0 || type > 15)
            return;
        if (!BuildCard(type, sysType, card))
            answer = false;
    });
    return answer;
}

bool clsCards::InitSystemCards(std::int16_t sysType)
{
    bool answer = true;
    const bool ran = Attempt({kModule, "InitSystemCards"}, [&] {
        // Must come before the letter size is set, because clearing puts it back to 1.
        ClearAllCards();
        letterSize_ = sysType == 5 ? 2 : 1;
        // Keeps step with cardList_.size(): it rises only after a card is stored, so it is the
        // position the next card will take.
        std::int16_t counter = 0;
        for (std::int32_t t : cardOrder_) {
            if (t < 0)
                continue;
            // Fresh on each pass, so a card left over from the previous type cannot be stored
            // again.
            std::optional<clsCardInfo> card;
            if (!GetCardInfo(t, sysType, card)) {
                answer = false;
                // One bad card spoils the answer but not the build; the remaining types are still
                // tried.
                continue;
            }
            if (t == kCardNone) {
                // The none card must exist on every system type, so here a missing card is an
                // error, whereas below it is normal.
                if (!card || card->CardType() != kCardNone || card->CardLetter().size() != letterSize_) {
                    answer = false;
                    continue;
                }
                // Taken before the push, when counter is still the index the none card is about to
                // get.
                noneCardIndex_ = counter;
            } else {
                if (!card || card->CardType() == kCardNone)
                    continue; // the system type lacks this card
                // All letters in one catalogue must have the same length, as LetterSize gives a
                // single figure for the set.
                if (card->CardLetter().size() != letterSize_) {
                    answer = false;
                    continue;
                }
            }
            cardList_.push_back(*card);
            ++counter;
        }
    });
    // answer covers single cards that failed, ran covers an exception that ended the loop early;
    // both must hold.
    return answer && ran;
}

clsCards& CardCatalog()
{
    // Created on the first call and empty until InitSystemCards runs on it; until then look-ups
    // that go through cards() fail and return their defaults.
    static clsCards catalog;
    return catalog;
}

QString CardSlotChangesText(const std::vector<CardSlotChange>& changes)
{
    if (changes.empty())
        return QString();
    const clsCards& cards = CardCatalog();
    auto name = [&](const QString& letter) {
        const QString desc = cards.GetDescFromLetter(letter);
        // Both the none card and a letter the catalogue does not know have no description, so both
        // read "Empty".
        return desc.isEmpty() ? QStringLiteral("Empty") : desc;
    };
    QStringList lines;
    for (const CardSlotChange& c : changes) {
        if (c.settingsCleared)
            lines << QStringLiteral("Slot %1: the settings made for a %2 were cleared; the set holds %3 there.")
                         .arg(c.slot)
                         .arg(name(c.before), c.after.isEmpty() ? QStringLiteral("no card") : name(c.after));
        else
            lines << QStringLiteral("Slot %1: %2 became %3.").arg(c.slot).arg(name(c.before), name(c.after));
    }
    return QStringLiteral("Opening the set brought it into line with its card set, which changed these slots:\n\n") +
           lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nSave the configuration to keep these changes.");
}

} // namespace qmb
