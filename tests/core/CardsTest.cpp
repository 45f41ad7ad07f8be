/*
 * Checks the card catalogue that InitSystemCards builds for a system type, and the look-ups by
 * letter, card type and slot code that read it. kCatalogs lists the cards expected for a system
 * type and kCodes the slot codes of a card; the first test walks both, and later tests pin texts,
 * edges and failures. A catalogue has to be built before it is asked, and building again replaces
 * what it held. Each test has a clsCards of its own, while CardCatalog() is one object shared by
 * the program.
 */
#include "core/Cards.h"
#include "support/Fakes.h"

#include <array>
#include <gtest/gtest.h>
#include <map>

using namespace qmb;

namespace {

// What one system type should build. The cards are compared by index, so their order counts as
// well as their content.
struct CatalogCase {
    int sysType;
    // Characters in a card letter: two for type 5, whose letters read "00" and "01", and one for
    // the other types listed.
    int letterSize;
    std::vector<std::pair<int, const char*>> cards; // type, letter, in card order
};

// Types 0, 2 and 9 hold the none card alone, so building them still succeeds and gives a list of
// one.
const std::vector<CatalogCase> kCatalogs = {
    {1, 1, {{0, "-"}, {1, "A"}, {3, "J"}, {4, "K"}, {5, "F"}, {6, "G"}, {9, "E"}, {10, "I"}, {12, "H"}, {13, "B"},
            {14, "D"}, {15, "C"}}},
    {3, 1, {{0, "-"}, {1, "A"}, {4, "K"}, {7, "N"}, {10, "I"}, {11, "M"}, {14, "D"}, {15, "C"}}},
    {4, 1, {{0, "-"}, {1, "A"}, {4, "K"}, {7, "N"}, {8, "O"}, {10, "I"}, {11, "M"}, {14, "D"}, {15, "C"}}},
    {5, 2, {{0, "00"}, {2, "01"}}},
    {6, 1, {{0, "-"}, {1, "A"}, {8, "O"}, {15, "C"}}},
    {0, 1, {{0, "-"}}},
    {2, 1, {{0, "-"}}},
    {9, 1, {{0, "-"}}},
};

// Codes in a card-slot, LCD and module line of the header, by card type.
const std::map<int, std::array<int, 3>> kCodes = {
    {0, {5, 1, 2}},    {1, {0, -1, -1}},  {2, {1, -1, -1}},  {3, {7, -1, -1}},  {4, {8, -1, -1}},  {5, {2, -1, -1}},
    {6, {3, -1, -1}},  {7, {10, -1, -1}}, {8, {11, -1, -1}}, {9, {1, -1, -1}},  {10, {4, -1, -1}}, {11, {9, -1, -1}},
    {12, {6, -1, -1}}, {13, {-1, 0, -1}}, {14, {-1, -1, 1}}, {15, {-1, -1, 0}},
};

// The guard is declared first, so it is set up before the catalogue and outlives it.
class CardsTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    clsCards cards;
};

} // namespace

TEST_F(CardsTest, EverySystemTypeBuildsItsCardsInCardOrder)
{
    for (const CatalogCase& c : kCatalogs) {
        SCOPED_TRACE(c.sysType);
        // The same object is rebuilt for each type in turn; cards left from the previous type
        // would break the size check below.
        ASSERT_TRUE(cards.InitSystemCards(std::int16_t(c.sysType)));
        EXPECT_EQ(cards.LetterSize(), c.letterSize);
        std::vector<clsCardInfo> all;
        ASSERT_TRUE(cards.GetAllCards(all));
        // Has to stop the test on a mismatch, because the loop indexes c.cards with positions from
        // all.
        ASSERT_EQ(all.size(), c.cards.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto [type, letter] = c.cards[i];
            EXPECT_EQ(all[i].CardType(), type) << i;
            EXPECT_EQ(all[i].CardLetter(), QString::fromLatin1(letter)) << i;
            // Letter to type and back has to return where it started, which needs letters to be
            // unique within a catalogue.
            EXPECT_EQ(cards.GetTypeFromLetter(QString::fromLatin1(letter)), type);
            EXPECT_EQ(cards.GetLetterFromType(type), QString::fromLatin1(letter));
            if (c.sysType == 5) {
                // Type 5 differs in its none card, whose code is 0 for all three slot kinds
                // instead of 5, 1 and 2. Its other card uses the common codes.
                const std::array<int, 3> expected = type == 0 ? std::array<int, 3>{0, 0, 0} : kCodes.at(type);
                for (int kind = 1; kind <= 3; ++kind)
                    EXPECT_EQ(all[i].IndexFor(kind), expected[kind - 1]) << "type " << type << " kind " << kind;
            } else {
                // Slot kinds count from 1 and the array from 0. Card type 10, for example, has
                // code 4 in a card slot, kind 1, and -1, meaning no code, for kinds 2 and 3.
                for (int kind = 1; kind <= 3; ++kind)
                    EXPECT_EQ(all[i].IndexFor(kind), kCodes.at(type)[kind - 1])
                        << "type " << type << " kind " << kind;
            }
            // A card that is not the none card has a part number; the none card has none.
            EXPECT_EQ(all[i].CardPartID().isEmpty(), type == 0);
            // The style agrees with the kind of slot that has a code for the card: type 13 has one
            // for kind 2 alone, types 14 and 15 for kind 3, the remaining real cards for kind 1.
            EXPECT_EQ(all[i].CardStyle(), type == 0 ? 0 : type == 13 ? 2 : type >= 14 ? 3 : 1);
        }
    }
}

TEST_F(CardsTest, TypeFourCardsCarryTheirTextsAndCounts)
{
    ASSERT_TRUE(cards.InitSystemCards(4));
    EXPECT_EQ(cards.GetPartIDFromLetter("A"), "PX-103");
    EXPECT_EQ(cards.GetDescFromLetter("A"), "Talkback Station Card");
    EXPECT_EQ(cards.GetPartIDFromType(10), "PX-116");
    EXPECT_EQ(cards.GetDescFromType(10), "Universal Relay Interface Card");
    EXPECT_EQ(cards.GetNumRelaysFromLetter("I"), 8);
    EXPECT_EQ(cards.GetDescFromLetter("O"), "24 Point 25 Volt Station Card");
    // An empty text here comes from a card that exists; type 6 gives the same letter a short
    // description.
    EXPECT_EQ(cards.GetShortDescFromLetter("O"), "");
    EXPECT_EQ(cards.GetDescFromLetter("D"), "Display Driver Card");
    EXPECT_EQ(cards.GetPartIDFromLetter("M"), "PX-118");
    EXPECT_TRUE(cards.GraphicsCardsAllowed());
    EXPECT_EQ(cards.GetPrimaryCardLetter(), "A");
    EXPECT_EQ(cards.GetPartIDFromType(9), ""); // the graphics card: type 1 only
    EXPECT_TRUE(cards.IsSuperWiringCard("M"));
    EXPECT_TRUE(cards.HasGroups("K"));
    EXPECT_FALSE(cards.HasGroups("I"));
}

// Letters A and O are also in type 4's catalogue with other texts, so a description depends on the
// system type as well as the letter.
TEST_F(CardsTest, TypeSixNamesItsTalkbackCardsByImpedanceAndVoltage)
{
    ASSERT_TRUE(cards.InitSystemCards(6));
    EXPECT_EQ(cards.GetDescFromLetter("A"), "45 Ohm Talkback Card");
    EXPECT_EQ(cards.GetShortDescFromLetter("A"), "45 Ohm");
    EXPECT_EQ(cards.GetDescFromLetter("O"), "25 Volt Talkback Card");
    EXPECT_EQ(cards.GetShortDescFromLetter("O"), "25 Volt");
    EXPECT_EQ(cards.GetPartIDFromLetter("C"), "PX-124");
}

TEST_F(CardsTest, TypeFiveKnowsOnlyTheSupervisedTwelvePointCard)
{
    ASSERT_TRUE(cards.InitSystemCards(5));
    const auto card = cards.GetInfoFromLetter("01");
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->CardPartID(), "PX-104");
    EXPECT_EQ(card->NumStations(), 12);
    EXPECT_TRUE(card->OneWayFlag());
    EXPECT_TRUE(card->SuperWiring());
    // Points count from 1, so 12 is the last of this card's 12 stations and 13 lies past it.
    EXPECT_TRUE(cards.IsTalkbackPoint("01", 12));
    EXPECT_FALSE(cards.IsTalkbackPoint("01", 13));
    // Both characters have to match: "1" is not padded to "01".
    EXPECT_FALSE(cards.GetInfoFromLetter("1").has_value());
    EXPECT_EQ(cards.GetLetterFromIndex(1, 1), "01");
    // An unknown letter takes the none card's code, which is 0 for the three kinds on this system
    // type.
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_EQ(cards.GetIndexFromLetter("L", kind), 0);
}

// Matching respects case and an empty letter finds nothing. GetTypeFromLetter answers 0 both for
// "-" and for an unknown letter; GetInfoFromLetter tells them apart by returning no value.
TEST_F(CardsTest, LetterSearchesAreExact)
{
    ASSERT_TRUE(cards.InitSystemCards(4));
    EXPECT_FALSE(cards.GetInfoFromLetter("a").has_value());
    EXPECT_FALSE(cards.GetInfoFromLetter("").has_value());
    EXPECT_EQ(cards.GetTypeFromLetter("-"), 0);
    EXPECT_EQ(cards.GetTypeFromLetter("L"), 0);
    EXPECT_EQ(cards.GetDescFromLetter("L"), "");
    EXPECT_EQ(cards.GetNumStnsFromLetter("L"), 0);
    EXPECT_FALSE(cards.IsStationCard("L"));
    EXPECT_FALSE(cards.GetInfoFromType(2).has_value());
}

TEST_F(CardsTest, UnknownLettersTakeTheNoneCardsCodeAndAnySlotKindIsACardSlot)
{
    ASSERT_TRUE(cards.InitSystemCards(4));
    EXPECT_EQ(cards.GetIndexFromLetter("L", 1), 5);
    EXPECT_EQ(cards.GetIndexFromLetter("L", 2), 1);
    EXPECT_EQ(cards.GetIndexFromLetter("L", 3), 2);
    // Kinds other than 2 and 3 are handled as a card slot, even 99 and -1, so K keeps its code 8
    // in both directions.
    for (int kind : {0, 1, 4, 99, -1}) {
        EXPECT_EQ(cards.GetIndexFromLetter("K", kind), 8) << kind;
        EXPECT_EQ(cards.GetLetterFromIndex(8, kind), "K") << kind;
    }
    // -1 marks a card without a code for a slot kind. Searching for it must find nothing, or kind
    // 2 would return A, whose LCD code is -1.
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(cards.GetLetterFromIndex(-1, kind), "") << kind;
}

// LCD code 0 belongs to card type 13, which type 3 lacks, so it finds no letter, while code 1
// still finds the none card.
TEST_F(CardsTest, TypeThreeHasNoLcdCard)
{
    ASSERT_TRUE(cards.InitSystemCards(3));
    EXPECT_EQ(cards.GetLetterFromIndex(0, 2), "");
    EXPECT_EQ(cards.GetLetterFromIndex(1, 2), "-");
}

// N has 13 stations but ends its talkback points at 12, whereas A uses all 24. K is a station card
// with no talkback point at 1, so being a station card is not enough.
TEST_F(CardsTest, TalkbackPointsEndBeforeTheLastStationOfTheTwelvePointCard)
{
    ASSERT_TRUE(cards.InitSystemCards(4));
    EXPECT_TRUE(cards.IsStationCard("N"));
    EXPECT_EQ(cards.GetNumStnsFromLetter("N"), 13);
    EXPECT_TRUE(cards.IsTalkbackPoint("N", 12));
    EXPECT_FALSE(cards.IsTalkbackPoint("N", 13));
    EXPECT_FALSE(cards.IsTalkbackPoint("A", 0));
    EXPECT_TRUE(cards.IsTalkbackPoint("A", 24));
    EXPECT_FALSE(cards.IsTalkbackPoint("A", 25));
    EXPECT_FALSE(cards.IsTalkbackPoint("K", 1));
    EXPECT_TRUE(cards.IsStationCard("K"));
}

TEST_F(CardsTest, TypesWithoutCardsHaveNoGraphicsAndNoPrimaryCard)
{
    for (int type : {0, 2}) {
        ASSERT_TRUE(cards.InitSystemCards(std::int16_t(type)));
        EXPECT_FALSE(cards.GraphicsCardsAllowed());
        EXPECT_EQ(cards.GetPrimaryCardLetter(), "");
        // The none card is still in the list and keeps its code 5.
        EXPECT_EQ(cards.GetIndexFromLetter("-", 1), 5);
    }
}

TEST_F(CardsTest, RebuildingReplacesTheListAndLetterSize)
{
    ASSERT_TRUE(cards.InitSystemCards(5));
    ASSERT_TRUE(cards.InitSystemCards(1));
    EXPECT_EQ(cards.LetterSize(), 1);
    // Card code 1 means "01" in type 5 and "E" in type 1, so this answer also shows which
    // catalogue is in place.
    EXPECT_EQ(cards.GetLetterFromIndex(1, 1), "E");
    EXPECT_EQ(cards.GetTypeFromLetter("01"), 0);
}

TEST_F(CardsTest, HandedOutCardsAreCopies)
{
    ASSERT_TRUE(cards.InitSystemCards(4));
    auto card = cards.GetInfoFromLetter("A");
    ASSERT_TRUE(card);
    // Changes the returned card only; asking the catalogue again has to give the built values, 24
    // stations and not 1.
    card->SetCardDesc("changed");
    card->SetNumStations(1);
    EXPECT_EQ(cards.GetDescFromLetter("A"), "Talkback Station Card");
    EXPECT_EQ(cards.GetNumStnsFromLetter("A"), 24);
}

TEST_F(CardsTest, AnUnbuiltCatalogueAnswersNotFoundAndReportsEachCall)
{
    // The calls below are meant to report errors, so the guard is told to accept them.
    guard.allowErrors();
    EXPECT_EQ(cards.LetterSize(), 1);
    EXPECT_EQ(cards.GetDescFromLetter("A"), "");
    EXPECT_EQ(cards.GetIndexFromLetter("A", 1), 0);
    // Starts with three entries to show that a failing call also empties the caller's list.
    std::vector<clsCardInfo> all(3);
    EXPECT_FALSE(cards.GetAllCards(all));
    EXPECT_TRUE(all.empty());
    // The code look-up fails at both of its steps.
    ASSERT_EQ(guard.errors().size(), 4u);
    // Reports come in call order: one for the description, two for the code look-up at positions 1
    // and 2, then one for GetAllCards. LetterSize answers its default of 1 without a report, or
    // the total would be five.
    EXPECT_EQ(guard.errors()[0].module, "clsCards");
    EXPECT_EQ(guard.errors()[0].procedure, "GetDescFromLetter");
    EXPECT_EQ(guard.errors()[1].procedure, "GetIndexFromLetter");
    EXPECT_EQ(guard.errors()[3].procedure, "GetAllCards");
}

// The three slot codes start at -1 rather than 0, because 0 is a real code, as for card type 1 in
// a card slot.
TEST_F(CardsTest, ANewCardInfoHoldsTheInitialValues)
{
    const clsCardInfo c;
    EXPECT_EQ(c.CardType(), 0);
    EXPECT_EQ(c.FeatIndex(), -1);
    EXPECT_EQ(c.LCDIndex(), -1);
    EXPECT_EQ(c.ModIndex(), -1);
    EXPECT_FALSE(c.IsTalkbackPoint(1));
}

TEST_F(CardsTest, TheProgramWideCatalogueKeepsWhatWasLastBuilt)
{
    // One part of the program builds the catalogue for the open system type;
    // every other part reads that catalogue.
    ASSERT_TRUE(CardCatalog().InitSystemCards(5));
    EXPECT_EQ(CardCatalog().LetterSize(), 2);
    EXPECT_EQ(CardCatalog().GetPartIDFromLetter("01"), "PX-104");
    ASSERT_TRUE(CardCatalog().InitSystemCards(4));
    EXPECT_EQ(CardCatalog().LetterSize(), 1);
    EXPECT_EQ(CardCatalog().GetPartIDFromType(10), "PX-116");
    EXPECT_EQ(CardCatalog().GetTypeFromLetter("01"), 0);
    // A catalogue of its own leaves the program's alone.
    ASSERT_TRUE(cards.InitSystemCards(5));
    // Type 5 would have made this 2 if the two catalogues shared their state.
    EXPECT_EQ(CardCatalog().LetterSize(), 1);
}
