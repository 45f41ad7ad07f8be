#pragma once
// The card catalogue: which controller cards a system type knows and what
// each card is (letter, type code, part number, texts, station and relay
// counts, talkback range, flags, and its codes in the configuration header).
// Card letters are what the rest of the program passes around; everything
// else is looked up here.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qmb {

/// Where a card sits; also the "slot kind" argument of the code look-ups.
enum CardSlotKind : int {
    kCardNowhere = 0,   ///< the none card
    kCardSlot = 1,      ///< card slots 1 to 15
    kCardLcd = 2,       ///< LCD positions 17 to 20
    kCardModule = 3,    ///< module positions 21 to 24
};

/// Card type codes.
enum CardTypeCode : int {
    kCardNone = 0,
    kCardStation = 1,
    kCardSuper12 = 2,
    kCardVolOverride = 3,
    kCardOneWay = 4,
    kCardPhone = 5,
    kCardPhoneSpkr = 6,
    kCard12Pt25V = 7,
    kCard24Pt25V = 8,
    kCardGraphics = 9,
    kCardGraphIO = 10,
    kCardSuper24 = 11,
    kCardLink = 12,
    kCardLCD = 13,
    kCardROM = 14,
    kCardClock = 15,
};

/// One card type as one system type knows it. A plain value: the setters
/// store without checking.
class clsCardInfo {
public:
    std::int32_t CardType() const { return cardType_; }
    void SetCardType(std::int32_t v) { cardType_ = v; }
    std::int32_t CardStyle() const { return cardStyle_; }
    void SetCardStyle(std::int32_t v) { cardStyle_ = v; }
    QString CardPartID() const { return cardPartID_; }
    void SetCardPartID(const QString& v) { cardPartID_ = v; }
    QString CardDesc() const { return cardDesc_; }
    void SetCardDesc(const QString& v) { cardDesc_ = v; }
    QString ShortDesc() const { return shortDesc_; }
    void SetShortDesc(const QString& v) { shortDesc_ = v; }
    QString CardLetter() const { return cardLetter_; }
    void SetCardLetter(const QString& v) { cardLetter_ = v; }
    std::int16_t FeatIndex() const { return featIndex_; }
    void SetFeatIndex(std::int16_t v) { featIndex_ = v; }
    std::int16_t LCDIndex() const { return lcdIndex_; }
    void SetLCDIndex(std::int16_t v) { lcdIndex_ = v; }
    std::int16_t ModIndex() const { return modIndex_; }
    void SetModIndex(std::int16_t v) { modIndex_ = v; }
    bool HasGroups() const { return hasGroups_; }
    void SetHasGroups(bool v) { hasGroups_ = v; }
    bool IsGraphicsCard() const { return isGraphicsCard_; }
    void SetIsGraphicsCard(bool v) { isGraphicsCard_ = v; }
    bool IsPhoneCard() const { return isPhoneCard_; }
    void SetIsPhoneCard(bool v) { isPhoneCard_ = v; }
    bool IsPrimaryCard() const { return isPrimaryCard_; }
    void SetIsPrimaryCard(bool v) { isPrimaryCard_ = v; }
    bool IsTalkbackCard() const { return isTalkbackCard_; }
    void SetIsTalkbackCard(bool v) { isTalkbackCard_ = v; }
    std::int16_t NumRelays() const { return numRelays_; }
    void SetNumRelays(std::int16_t v) { numRelays_ = v; }
    std::int16_t NumStations() const { return numStations_; }
    void SetNumStations(std::int16_t v) { numStations_ = v; }
    std::int16_t LastTBPoint() const { return lastTBPoint_; }
    void SetLastTBPoint(std::int16_t v) { lastTBPoint_ = v; }
    bool OneWayFlag() const { return oneWayFlag_; }
    void SetOneWayFlag(bool v) { oneWayFlag_ = v; }
    bool SuperWiring() const { return superWiring_; }
    void SetSuperWiring(bool v) { superWiring_ = v; }

    /// True for a talkback card's points 1 to LastTBPoint.
    bool IsTalkbackPoint(std::int16_t point) const;

    /// The card's code for a slot kind (LCD, module, anything else a card slot).
    std::int16_t IndexFor(int slotKind) const;

private:
    std::int32_t cardType_ = 0;
    std::int32_t cardStyle_ = 0;
    QString cardPartID_;
    QString cardDesc_;
    QString shortDesc_;
    QString cardLetter_;
    std::int16_t featIndex_ = -1;
    std::int16_t lcdIndex_ = -1;
    std::int16_t modIndex_ = -1;
    bool hasGroups_ = false;
    bool isGraphicsCard_ = false;
    bool isPhoneCard_ = false;
    bool isPrimaryCard_ = false;
    bool isTalkbackCard_ = false;
    std::int16_t numRelays_ = 0;
    std::int16_t numStations_ = 0;
    std::int16_t lastTBPoint_ = 0;
    bool oneWayFlag_ = false;
    bool superWiring_ = false;
};

/// The catalogue of one system type: the cards of the last build, in
/// ascending card type, the none card first. Searches are exact,
/// case-sensitive and stop at the first match; cards handed out are copies.
class clsCards {
public:
    clsCards();
    ~clsCards();

    /// Characters in one card letter: 2 after a build for type 5, else 1.
    int LetterSize() const { return letterSize_; }

    bool GetAllCards(std::vector<clsCardInfo>& cards) const;
    std::optional<clsCardInfo> GetInfoFromLetter(const QString& letter) const;
    std::optional<clsCardInfo> GetInfoFromType(std::int32_t type) const;
    QString GetDescFromLetter(const QString& letter) const;
    QString GetDescFromType(std::int32_t type) const;
    /// The card's code for the slot kind; the none card's code when no card has the letter.
    std::int16_t GetIndexFromLetter(const QString& letter, std::int32_t slotKind) const;
    /// The letter of the first card whose code for the slot kind is 0 or more and equals code.
    QString GetLetterFromIndex(std::int16_t code, std::int32_t slotKind) const;
    QString GetLetterFromType(std::int32_t type) const;
    std::int16_t GetNumRelaysFromLetter(const QString& letter) const;
    std::int16_t GetNumStnsFromLetter(const QString& letter) const;
    QString GetPartIDFromLetter(const QString& letter) const;
    /// "" means the system type of this catalogue does not know the card type.
    QString GetPartIDFromType(std::int32_t type) const;
    QString GetPrimaryCardLetter() const;
    QString GetShortDescFromLetter(const QString& letter) const;
    /// 0 (the none card's type) for a letter no card carries.
    std::int32_t GetTypeFromLetter(const QString& letter) const;
    bool GraphicsCardsAllowed() const;
    bool HasGroups(const QString& letter) const;
    bool HasOneWayFlag(const QString& letter) const;
    /// Builds the catalogue for a system type. False when anything went
    /// wrong; the cards that passed stay usable.
    bool InitSystemCards(std::int16_t sysType);
    bool IsGraphicsCard(const QString& letter) const;
    bool IsPhoneCard(const QString& letter) const;
    bool IsStationCard(const QString& letter) const;
    bool IsSuperWiringCard(const QString& letter) const;
    bool IsTalkbackCard(const QString& letter) const;
    bool IsTalkbackPoint(const QString& letter, std::int16_t point) const;

    /// The card builder: the card type as the system type knows it, or no
    /// card when the system type lacks it. False only on a failure.
    static bool GetCardInfo(std::int32_t type, std::int16_t sysType, std::optional<clsCardInfo>& card);

private:
    void SetCardOrder();
    void ClearAllCards();
    std::optional<clsCardInfo> CopyCardInfo(std::int16_t position) const;
    /// The stored card with the letter / type, or null; throws on an empty catalogue.
    const clsCardInfo* findLetter(const QString& letter) const;
    const clsCardInfo* findType(std::int32_t type) const;
    const std::vector<clsCardInfo>& cards() const;

    std::int32_t letterSize_ = 1;
    std::int16_t noneCardIndex_ = -1;
    std::vector<clsCardInfo> cardList_;
    std::array<std::int32_t, 16> cardOrder_{};
};

/// The program-wide catalogue, built by start-up for the tool's system type.
clsCards& CardCatalog();

/// One card slot that opening a set changed to bring the set into line
/// with its card set.
struct CardSlotChange {
    int slot = 0;
    QString before;           ///< the letter the set named (or held settings of)
    QString after;            ///< the letter it holds now
    bool settingsCleared = false; ///< the letter stayed; settings of a card not there were cleared
};
/// What the user is told of those changes ("" when there are none).
QString CardSlotChangesText(const std::vector<CardSlotChange>& changes);

} // namespace qmb
