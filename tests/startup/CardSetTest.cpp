// The card-set rules: what the card-slot dialog's OK does to the working
// database in its three modes, and the stored card set.
#include "CardSetFixture.h"

#include "core/Capabilities.h"

#include "startup/CardConsistency.h"
#include "startup/CardSlotSetup.h"
#include "startup/NewDefaults.h"

namespace qmb::test
{
namespace
{

// Runs the card-slot OK step against a scratch configuration and compares the rows it leaves
// behind with expected text. A test first calls makeNew so that the stored letters and tables
// agree, then plants odd values with direct SQL, then either goes through applyCards or calls one
// rule function itself. The open configuration in Ctx() is shared state: its SlotLetters are the
// "old" card set of the next applyCards, and its DataChanged flag shows whether a step altered
// anything. Slots count from 1 while Board counts from 0, so slot 3 is board 2 and holds stations
// 49 to 72.
class CardSetTest : public CardSetFixture
{
  protected:
    // The request carries card types while the expectations are written in letters, so each of the
    // kNumSlots letters is looked up in the catalogue. Index 0 of both tables is slot 1.
    static SlotTypeChoice typesOf(const SlotLetterTable& letters)
    {
        SlotTypeChoice t{};
        for (int i = 0; i < kNumSlots; ++i)
            t[std::size_t(i)] = CardCatalog().GetTypeFromLetter(letters[std::size_t(i)]);
        return t;
    }

    /// A new configuration of the card set, as the dialog's OK makes it.
    void makeNew(const SlotLetterTable& cards)
    {
        CardSlotOkRequest r;
        r.types = typesOf(cards);
        r.oldLetters = NewConfigurationSlotLetters(4);
        r.isNewSystem = true;
        RunCardSlotOk(r);
        // The OK step must have stored the new letters itself, because applyCards later reads them
        // back as the old card set. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(Ctx().config.SlotLetters, cards);
        // Creating the configuration may set the flag, so it is cleared here; a later check of
        // DataChanged then speaks for the step under test alone.
        Ctx().config.DataChanged = false;
    }

    /// The dialog's OK on the open configuration with a new card set.
    void applyCards(const SlotLetterTable& cards, bool finalize, bool defaultArchs = false)
    {
        CardSlotOkRequest r;
        r.types = typesOf(cards);
        // Taken from the open configuration at the moment of the call, so consecutive applyCards
        // calls compare each card set with the one before it.
        r.oldLetters = Ctx().config.SlotLetters;
        // This flag separates the two modes: false compares old and new cards and acts on the
        // differences, true trims each slot to its card even when both sets are equal.
        r.isOpenFiles = finalize;
        r.defaultArchs = defaultArchs;
        RunCardSlotOk(r);
    }

    /// Programs every station of a board: codes, settings, groups, graphics,
    /// link route and call-button maps.
    void programBoard(int b)
    {
        for (int p = 1; p <= 24; ++p) {
            // Station ids run on across boards and start at 1: board 1, point 1 gives 1 * 24 + 1 =
            // 25. Its code is then 600 + 25 = 625, so a surviving code tells which station it came
            // from.
            const int id = b * 24 + p;
            run(QStringLiteral("UPDATE DEFINEDARCH SET Arch=?, AccessDN=51, SLDataDay=5, VectoredDay1=255, "
                               "VectoredNight1=255, VectoredDay2=9, CallerID='x', VoiceChipPhrase=30, EB5=1, EB6=2 "
                               "WHERE DArchID=?"),
                {QString::number(600 + id), id});
            // GRAPHICS rows count from 0, hence id - 1. The high four bits of Byte1 and Byte3 hold
            // a slot: (5 << 4) | 2 is 82, which names slot 5.
            run(QStringLiteral("UPDATE GRAPHICS SET Byte1=?, Byte2=3, Byte3=?  WHERE GraphicsNo=?"),
                {(5 << 4) | 2, (5 << 4) | 1, id - 1});
            run(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=5, Byte2=6, Byte1Low=5, Byte3=7 WHERE StationID=?"),
                {id});
        }
        // Moves points out of group 1 into group 5, so that a reset, which puts all 24 points back
        // in group 1, can be told from an untouched board.
        run(QStringLiteral("UPDATE GROUPS SET Byte1=15, Byte2=1, Byte3=0 WHERE Board=? AND GroupNum=5"), {b});
        run(QStringLiteral("UPDATE GROUPS SET Byte1=0 WHERE Board=? AND GroupNum=1"), {b});
        run(QStringLiteral("UPDATE LINKXPT SET FirstLevel=0, SecondLevel=3 WHERE BoardNo=?"), {b});
    }

    QString boardDump(int b) const
    {
        const QString board = QString::number(b);
        // GRAPHICS is keyed from 0 and CBINPUTMAPS from 1, so the same 24 stations need ranges one
        // apart. For board 1 these are 24 to 47 and 25 to 48; the "+1" is left for SQLite to add.
        const QString first = QString::number(b * 24), last = QString::number(b * 24 + 23);
        return dumpWhere(QStringLiteral("DEFINEDARCH"), QStringLiteral("Board=") + board) +
               dumpWhere(QStringLiteral("GROUPS"), QStringLiteral("Board=") + board) +
               dumpWhere(QStringLiteral("GRAPHICS"),
                         QStringLiteral("GraphicsNo BETWEEN ") + first + QStringLiteral(" AND ") + last) +
               dumpWhere(QStringLiteral("LINKXPT"), QStringLiteral("BoardNo=") + board) +
               dumpWhere(QStringLiteral("CBINPUTMAPS"), QStringLiteral("StationID BETWEEN ") + first +
                                                            QStringLiteral("+1 AND ") + last + QStringLiteral("+1"));
    }
};

TEST_F(CardSetTest, CardStateBytesMarkWatchedCardSlotsAndModules)
{
    // Each byte covers eight slots with the lowest slot in bit 0: low is slots 1 to 8, middle 9 to
    // 16, high 17 to 24. Cards in slots 1, 2, 3 and 5 give 1 + 2 + 4 + 16 = 23, and slot 21 gives
    // 16 in the high byte.
    struct Case {
        SlotLetterTable letters;
        int high, middle, low;
        const char* what;
    } cases[] = {
        {letters({{1, "A"}, {2, "A"}, {3, "A"}, {5, "I"}, {21, "D"}}), 16, 0, 23, "station cards, URI card, ROM card"},
        {letters({{9, "K"}, {15, "M"}}), 0, 1 + 64, 0, "slots 9 and 15"},
        {letters({{17, "A"}, {20, "A"}, {16, "A"}}), 0, 0, 0, "LCD positions and slot 16 never count"},
        {letters({{22, "C"}, {23, "C"}, {24, "D"}}), 32, 0, 0, "modules above the type's two never count"},
        {letters({{1, ""}}), 0, 0, 0, "an empty letter does not count"},
    };
    for (const auto& c : cases) {
        const CardStateBytes b = CardStatesFor(c.letters, 4);
        EXPECT_EQ(b.high, c.high) << c.what;
        EXPECT_EQ(b.middle, c.middle) << c.what;
        EXPECT_EQ(b.low, c.low) << c.what;
    }
}

TEST_F(CardSetTest, SetCardStatesWritesTheSingleRowAndFailsWithoutOne)
{
    const auto l = letters({{1, "A"}, {2, "A"}, {3, "A"}, {5, "I"}, {21, "D"}});
    ASSERT_TRUE(SetCardStates(l, 4));
    // The columns after the leading 1 are high, middle and low, in that order.
    EXPECT_EQ(DumpTable(db, QStringLiteral("CARDSTATES")).toStdString(), "1|16|0|23");
    // Writing the state bytes does not count as an edit by the user, so the flag stays as makeNew
    // or the fixture left it.
    EXPECT_FALSE(Ctx().config.DataChanged);

    // The function updates the existing row and does not insert one, so an empty table must come
    // back as failure.
    run(QStringLiteral("DELETE FROM CARDSTATES"));
    EXPECT_FALSE(SetCardStates(l, 4));
}

TEST_F(CardSetTest, ChangeModeResetsOnlyTheSlotsWhoseStationCardLeft)
{
    makeNew(letters({{1, "A"}, {2, "A"}, {3, "A"}}));
    for (int b = 0; b < 4; ++b)
        programBoard(b);
    // 625 is the code of station 25 in slot 2, which loses its card; 601 belongs to station 1 in
    // slot 1, which keeps its card. Using both shows below that the lists are emptied whatever
    // station an entry names.
    run(QStringLiteral("UPDATE SPECIALLIST SET Arch='625' WHERE rowid=(SELECT min(rowid) FROM SPECIALLIST)"));
    run(QStringLiteral("UPDATE SPECIALLIST SET Arch='601' WHERE rowid=(SELECT max(rowid) FROM SPECIALLIST)"));
    run(QStringLiteral("UPDATE CARDDATA SET Description='hall' WHERE Board IN (0, 1, 2)"));
    // Both dumps are taken after programming and before OK, so they hold the programmed values
    // that slots 1 and 4 must keep.
    const QString slot1 = boardDump(0);
    const QString slot4 = boardDump(3);

    // Slot 2 emptied, slot 3 replaced by a one-way card, slot 4 fitted.
    applyCards(letters({{1, "A"}, {3, "K"}, {4, "A"}}), false);

    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(boardDump(0), slot1) << "an unchanged slot is left alone";
    EXPECT_EQ(boardDump(3), slot4) << "a slot that held no station card is left alone";
    for (int b : {1, 2}) {
        const QVariantList board{b};
        // DISTINCT returns one value only when all 24 stations of the board agree, so a single
        // station left unreset would show up as a second entry.
        EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT Arch FROM DEFINEDARCH WHERE Board=?"), board), "<null>");
        EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT SLDataDay || '/' || VectoredDay1 || '/' || VectoredNight1 || "
                                     "'/' || VectoredDay2 || '/' || VoiceChipPhrase || '/' || EB5 || '/' || "
                                     "ifnull(CallerID, 'null') FROM DEFINEDARCH WHERE Board=?"),
                      board),
                  "224/128/128/0/0/0/null");
        // Lists just the groups that have members. One entry with three full bytes means all 24
        // points are in group 1 and that the members put in group 5 are gone.
        EXPECT_EQ(col(QStringLiteral("SELECT GroupNum || ':' || Byte1 || Byte2 || Byte3 FROM GROUPS WHERE Board=? "
                                     "AND (Byte1 <> 0 OR Byte2 <> 0 OR Byte3 <> 0)"),
                      board),
                  "1:255255255");
        // GraphicsNo / 24 is an integer division in SQLite, so rows 24 to 47 give board 1. The map
        // query below subtracts 1 first because StationID starts at 1.
        EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT Byte1 || '/' || Byte2 || '/' || Byte3 FROM GRAPHICS WHERE "
                                     "GraphicsNo / 24 = ?"),
                      board),
                  "7/0/0");
        EXPECT_EQ(col(QStringLiteral("SELECT FirstLevel || '/' || SecondLevel FROM LINKXPT WHERE BoardNo=?"), board),
                  "255/255");
        EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT Byte1High + Byte1Low + Byte2 + Byte3 FROM CBINPUTMAPS WHERE "
                                     "(StationID - 1) / 24 = ?"),
                      board),
                  "0");
    }
    EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT AccessDN FROM DEFINEDARCH WHERE Board=1")), "34");
    EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT AccessDN FROM DEFINEDARCH WHERE Board=2")), "102")
        << "stations of a card without talkback take the Ignore level";
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM SPECIALLIST WHERE Arch IS NOT NULL")), "0")
        << "this build has no phone card, so OK always empties the special lists";
    // The description stays with the unchanged card in slot 1 and is dropped where the card left
    // or was replaced, so the "hall" text of slots 2 and 3 must not reappear.
    EXPECT_EQ(col(QStringLiteral("SELECT CardID || '|' || PartID || '|' || NumStns || '|' || Description FROM "
                                 "CARDDATA WHERE Board < 4 ORDER BY Board")),
              "A|PX-103|24|hall,-||0|,K|PX-108|24|,A|PX-103|24|");
    // Slots 1, 3 and 4 are now fitted: 1 + 4 + 8 = 13.
    EXPECT_EQ(DumpTable(db, QStringLiteral("CARDSTATES")).toStdString(), "1|0|0|13");
}

class CardSetTimeGroups : public CardSetTest, public ::testing::WithParamInterface<Single>
{
};

TEST_P(CardSetTimeGroups, OfASlotWithoutGroupsAreResetOnlyWhereTheFormatHasThemOrACardLeft)
{
    // Returns the non-empty groups of a board as group:byte/byte/byte, so an empty string means
    // that no group has a member.
    auto timeGroups = [&](int board) {
        return col(QStringLiteral("SELECT GroupNum || ':' || Byte1 || '/' || Byte2 || '/' || Byte3 FROM EVENTDIST "
                                  "WHERE Board=? AND (Byte1 <> 0 OR Byte2 <> 0 OR Byte3 <> 0) ORDER BY GroupNum"),
                   {board});
    };
    const Single version = GetParam();
    const bool hasTimeGroups = SysHasTimeGroups(4, version);
    // The format must be set before makeNew, because the rules for time groups depend on the file
    // version of the open configuration.
    Ctx().config.CurFileVersion = version;
    makeNew(letters({{1, "A"}, {2, "A"}}));
    // As sets hold them: slot 5 empty with time group 1 full and group 3
    // partly, slot 6 empty with no time group.
    run(QStringLiteral("UPDATE EVENTDIST SET Byte1=255, Byte2=255, Byte3=255 WHERE Board=4 AND GroupNum=1"));
    run(QStringLiteral("UPDATE EVENTDIST SET Byte1=9 WHERE Board=4 AND GroupNum=3"));
    run(QStringLiteral("UPDATE EVENTDIST SET Byte1=0, Byte2=0, Byte3=0 WHERE Board=5"));

    // Opening: a format without time groups keeps the bytes as the set holds them.
    applyCards(Ctx().config.SlotLetters, true);
    // With time groups, the partly filled group 3 is cleared and group 1 stays full. Without them,
    // both entries survive, including the 9 in group 3.
    EXPECT_EQ(timeGroups(4), hasTimeGroups ? "1:255/255/255" : "1:255/255/255,3:9/0/0");
    // Slot 6 started with no members at all. The reset fills group 1 where the format has time
    // groups, and otherwise the row stays empty.
    EXPECT_EQ(timeGroups(5), hasTimeGroups ? "1:255/255/255" : "");

    // A station card taken out: its slot's points are in time group 1 only, in every format.
    run(QStringLiteral("UPDATE EVENTDIST SET Byte1=5 WHERE Board=1 AND GroupNum=2"));
    applyCards(letters({{1, "A"}}), false);
    EXPECT_EQ(timeGroups(1), "1:255/255/255");
}

INSTANTIATE_TEST_SUITE_P(Formats, CardSetTimeGroups, ::testing::Values(kVer4_01, kVer5_0, kVer5_08),
                         [](const ::testing::TestParamInfo<Single>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and needs them to be unique, so each version is mapped to a plain
                             // word by comparing from the oldest upwards.
                             return info.param < kVer5_0 ? std::string("v401")
                                                         : info.param < kVer5_08 ? std::string("v500")
                                                                                 : std::string("v508");
                         });

TEST_F(CardSetTest, ChangeModeWithoutChangesLeavesEverythingAsItWas)
{
    makeNew(letters({{1, "A"}, {2, "K"}, {5, "I"}}));
    programBoard(0);
    // OK empties the special lists whatever the cards are. Clearing them before the snapshot keeps
    // that step from making a difference here.
    run(QStringLiteral("UPDATE SPECIALLIST SET Arch=NULL"));
    const QString before = DumpDatabase(db);
    applyCards(Ctx().config.SlotLetters, false);
    EXPECT_FALSE(Ctx().config.DataChanged);
    // Compared as a bool so that a failure does not print two dumps of the whole database.
    EXPECT_TRUE(DumpDatabase(db) == before) << "no table may change";
}

TEST_F(CardSetTest, DefaultArchsGiveNewStationCardsCodesUnlessOneClashes)
{
    makeNew(letters({{1, "A"}}));
    applyCards(letters({{1, "A"}, {3, "N"}}), false, true);
    EXPECT_TRUE(guard.messages.asked.empty());
    // The default code is 100 plus the station id, so slot 3 starts at 100 + 49 = 149. This card
    // has 13 stations, so points 14 to 24 get no code.
    EXPECT_EQ(col(QStringLiteral("SELECT ifnull(Arch, '-') FROM DEFINEDARCH WHERE Board=2 ORDER BY DArchID")),
              "149,150,151,152,153,154,155,156,157,158,159,160,161,-,-,-,-,-,-,-,-,-,-,-");

    // A stored code that a new card's code would clash with keeps all of that card's codes away.
    run(QStringLiteral("UPDATE DEFINEDARCH SET Arch='17' WHERE DArchID=1"));
    applyCards(letters({{1, "A"}, {3, "N"}, {4, "A"}}), false, true);
    EXPECT_EQ(col(QStringLiteral("SELECT count(Arch) FROM DEFINEDARCH WHERE Board=3")), "0");
    // The first applyCards asked nothing, so this one message belongs to the clash, and it comes
    // once for the card and not once for each code.
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text.toStdString(),
              "Arch numbers on some new cards could not be defaulted due to conflicts.");
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Unable To Default");
}

TEST_F(CardSetTest, FinalizeTrimsEverySlotToTheCardItHolds)
{
    makeNew(letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}}));
    for (int b = 0; b < 5; ++b)
        programBoard(b);
    // What a file set may bring along: LEDs on no card, an input naming a station
    // beyond the 12-point card, a module port that a clock card cannot have.
    run(QStringLiteral("UPDATE GRAPHICS SET Byte1=5, Byte2=1, Byte3=9 WHERE GraphicsNo=0"));
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=224, Byte2=0, Byte3=40 WHERE InputCardsId=1"));
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=224, Byte2=0, Byte3=30 WHERE InputCardsId=2"));
    // Takes the card row away from the URI card in slot 4, so that finalizing has to assign one
    // again.
    run(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=0 WHERE CardSlot=4"));
    run(QStringLiteral("UPDATE DEFAUX SET PortType=2 WHERE CardNo=1"));
    run(QStringLiteral("UPDATE CARDDATA SET Description='kept' WHERE Board=1"));
    const SlotLetterTable opened = letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {21, "C"}});
    // The letters are set directly, as if read from a file, so the clock card in slot 21 has not
    // been through OK. Old and new sets are then equal, and whatever changes below comes from
    // trimming alone.
    Ctx().config.SlotLetters = opened;
    Ctx().config.DataChanged = false;

    applyCards(opened, true);

    EXPECT_TRUE(Ctx().config.DataChanged);
    // Slot 2, the 12-point 25 V card: 12 talkback points, point 13 without talkback, 14 to 24 beyond the card.
    EXPECT_EQ(col(QStringLiteral("SELECT ifnull(Arch,'-') || ':' || AccessDN || ':' || VectoredDay1 || ':' || "
                                 "VectoredNight1 || ':' || SLDataDay FROM DEFINEDARCH WHERE DArchID IN (25, 37, 38) "
                                 "ORDER BY DArchID")),
              "625:51:193:129:224,637:34:192:128:224,-:34:128:128:224");
    // Rows 37 to 47 are stations 38 to 48, which are points 14 to 24 of slot 2. That makes 11 rows
    // set back to the unused value 7.
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM GRAPHICS WHERE GraphicsNo BETWEEN 37 AND 47 AND Byte1 = 7")),
              "11");
    EXPECT_EQ(col(QStringLiteral("SELECT StationID FROM CBINPUTMAPS WHERE StationID BETWEEN 25 AND 48 AND "
                                 "Byte1High <> 0")),
              "25,26,27,28,29,30,31,32,33,34,35,36")
        << "only the talkback points of a talkback card keep their maps";
    // Slot 3, the one-way card: every station trimmed without talkback, the Ignore level, no maps.
    EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT AccessDN || ':' || VectoredDay1 FROM DEFINEDARCH WHERE Board=2")),
              "102:192");
    // Trimming takes away talkback settings but not station numbers: the one-way card has 24
    // stations, so all 24 codes remain.
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM DEFINEDARCH WHERE Board=2 AND Arch IS NOT NULL")), "24");
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM CBINPUTMAPS WHERE StationID BETWEEN 49 AND 72 AND "
                                 "Byte1High <> 0")),
              "0");
    // Slot 4 holds the URI card: no stations; slot 5 is empty.
    for (int b : {3, 4}) {
        EXPECT_EQ(col(QStringLiteral("SELECT count(Arch) FROM DEFINEDARCH WHERE Board=?"), {b}), "0");
        EXPECT_EQ(col(QStringLiteral("SELECT FirstLevel FROM LINKXPT WHERE BoardNo=?"), {b}), "255");
    }
    // The LED and relay that named no slot are gone; the URI card got its card row back.
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 || '/' || Byte2 || '/' || Byte3 FROM GRAPHICS WHERE GraphicsNo=0")),
              "7/0/0");
    EXPECT_EQ(col(QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE CardSlot=4")), "1");
    // The input naming station 41 (point 17 of slot 2) is beyond the card; station 31 is a station.
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 FROM INPUTCARDS WHERE InputCardsId IN (1, 2) ORDER BY 1")), "0,224");
    EXPECT_EQ(col(QStringLiteral("SELECT PortType FROM DEFAUX WHERE CardNo=1")), "0");
    EXPECT_EQ(col(QStringLiteral("SELECT Description FROM CARDDATA WHERE Board=1")), "kept");
}

TEST_F(CardSetTest, GraphicsIOCardTakenOutReleasesItsRowInputsAndMaps)
{
    makeNew(letters({{1, "A"}, {5, "I"}, {6, "I"}}));
    // Card rows are handed out in slot order, so slot 5 gets card 1 and slot 6 gets card 2. Each
    // card owns 72 inputs, which puts card 2 at 72 + 1 = 73 to 144.
    ASSERT_EQ(col(QStringLiteral("SELECT CardNo || '@' || CardSlot FROM INPUTCARDINFO WHERE CardSlot <> 0")),
              "1@5,2@6");
    // Card 2 (inputs 73 to 144): an area-of-rescue input on station 3, a plain input, call maps on slot 6.
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=224, Byte2=0, Byte3=2 WHERE InputCardsId=80"));
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=1, Byte2=4, Byte3=5, ExtByte1=6 WHERE InputCardsId=90"));
    // 98 is 6 * 16 + 2 and 97 is 6 * 16 + 1, so both values name slot 6 in their high four bits.
    run(QStringLiteral("UPDATE GRAPHICS SET Byte1=98, Byte2=4, Byte3=97 WHERE GraphicsNo=2"));
    // Sets the 64 bit on top of 128, for the station that input 80 names: Byte3 counts from 0, so
    // 2 is station 3. Releasing the input must take that bit off again.
    run(QStringLiteral("UPDATE DEFINEDARCH SET VectoredDay1=192 WHERE DArchID=3"));
    run(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=3 WHERE CardNo=2"));
    run(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=6, Byte2=9, Byte1Low=5, Byte3=1 WHERE StationID=4"));

    applyCards(letters({{1, "A"}, {5, "I"}}), false);

    // A released card row is kept with slot 0 and relay 255 and is not deleted; card 1 keeps its
    // number and slot.
    EXPECT_EQ(col(QStringLiteral("SELECT CardNo || '@' || CardSlot || '/' || Relay FROM INPUTCARDINFO ORDER BY "
                                 "CardNo LIMIT 2")),
              "1@5/255,2@0/255");
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM INPUTCARDS WHERE InputCardsId BETWEEN 73 AND 144 AND "
                                 "(Byte1 + Byte2 + Byte3 + ExtByte1) <> 0")),
              "0");
    EXPECT_EQ(col(QStringLiteral("SELECT VectoredDay1 FROM DEFINEDARCH WHERE DArchID=3")), "128");
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 || '/' || Byte2 || '/' || Byte3 FROM GRAPHICS WHERE GraphicsNo=2")),
              "7/0/0")
        << "the LED and the relay on slot 6 both go";
    // The two halves of a map are judged apart: the high half named slot 6 and is cleared, the low
    // half names slot 5, which still holds its card.
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1High || '/' || Byte2 || '/' || Byte1Low || '/' || Byte3 FROM "
                                 "CBINPUTMAPS WHERE StationID=4")),
              "0/0/5/1");
}

TEST_F(CardSetTest, ModulePositionFittedWithARomCardGetsItsDefaultPort)
{
    makeNew(letters({{1, "A"}}));
    applyCards(letters({{1, "A"}, {21, "D"}, {22, "D"}}), false);
    // Slots 21 and 22 are DEFAUX cards 1 and 2. The default port depends on the position, so the
    // same ROM card gives two different values.
    EXPECT_EQ(col(QStringLiteral("SELECT PortType FROM DEFAUX ORDER BY CardNo")), "1,242,0,0");
    applyCards(letters({{1, "A"}}), false);
    // Removing the card resets the whole port row, not just PortType, to these idle values.
    EXPECT_EQ(col(QStringLiteral("SELECT PortType || '/' || Baud || '/' || BCDDir || '/' || BCDType FROM DEFAUX "
                                 "WHERE CardNo IN (1, 2) ORDER BY CardNo")),
              "0/2/1/3,0/2/1/3");
}

TEST_F(CardSetTest, CallButtonMapsOfAnInputAreClearedOnlyAfterYes)
{
    makeNew(letters({{1, "A"}, {4, "I"}}));
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=1 WHERE InputCardsId=7"));
    // Inputs are stored from 0, so input 7 is 6. The value here is 128 + 6 = 134, so the match has
    // to ignore the top bit.
    for (int id : {2, 3, 9})
        run(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=4, Byte2=134 WHERE StationID=?"), {id});
    run(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1Low=4, Byte3=6 WHERE StationID=5"));
    run(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1Low=4, Byte3=7 WHERE StationID=6")); // input 8: not this one
    const QString before = DumpTable(db, QStringLiteral("CBINPUTMAPS"));

    guard.messages.answers = {MsgAnswer::No};
    // Starts as true so that the check after No proves the function writes false and does not just
    // leave the variable alone.
    bool changed = true;
    EXPECT_FALSE(ResetCBInputMaps(7, 4, 7, 4, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(DumpTable(db, QStringLiteral("CBINPUTMAPS")), before);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Clear Mappings?");
    EXPECT_TRUE(guard.messages.asked[0].text.startsWith(
        QStringLiteral("Call buttons are mapped to this input (Card: 4 Input: 7) and will be cleared")));

    guard.messages.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(ResetCBInputMaps(7, 4, 7, 4, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(guard.messages.asked.size(), 2u) << "one question per call";
    // Stations 2, 3 and 9 matched through the high half and station 5 through the low half.
    // Station 6 remains because its stored 7 means input 8.
    EXPECT_EQ(col(QStringLiteral("SELECT StationID FROM CBINPUTMAPS WHERE Byte1High <> 0 OR Byte1Low <> 0")), "6");
}

TEST_F(CardSetTest, FinalizeDropsLinkSettingsNamingASlotWithoutALinkCard)
{
    makeNew(letters({{1, "A"}}));
    run(QStringLiteral("UPDATE LINKINFO SET Board1Links=6, Board2Links=9, NoAnalogPaths=24"));
    run(QStringLiteral("UPDATE LINKXPT SET FirstLevel=0, SecondLevel=1 WHERE BoardNo=0"));
    const auto l = letters({{1, "A"}});
    // The same letters are passed as old and new, so the last argument is the sole difference
    // between this call and the next.
    ResetLinkBoards(l, l, false);
    EXPECT_FALSE(Ctx().config.DataChanged) << "change mode without a link card in the catalogue never looks";

    ResetLinkBoards(l, l, true);
    EXPECT_TRUE(Ctx().config.DataChanged);
    // Finalizing puts all four link fields at 255 and the path count at 0, including the values 6,
    // 9 and 24 planted above.
    EXPECT_EQ(DumpTable(db, QStringLiteral("LINKINFO")).toStdString(), "255|255|255|255|0");
    EXPECT_EQ(col(QStringLiteral("SELECT DISTINCT FirstLevel FROM LINKXPT")), "255");
}

TEST_F(CardSetTest, StationInputsFollowTheStationsTheCardSetHas)
{
    // Slot 15 covers stations 14 * 24 + 1 = 337 to 360, the end of the numbering, which makes 361
    // the first number with no station.
    makeNew(letters({{1, "A"}, {15, "A"}}));
    // Kind 7 with Byte2 bit 0 and Byte3 103: station 360 (slot 15, point 24); kind 6 naming station 361.
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=224, Byte2=1, Byte3=103 WHERE InputCardsId=1"));
    // The kind is the top three bits of Byte1: 192 / 32 = 6 and 224 / 32 = 7. The station is 256 +
    // 104 + 1 = 361.
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=192, Byte2=1, Byte3=104, ExtByte1=3 WHERE InputCardsId=2"));
    // 96 / 32 = 3 is a kind that names no station, so this input must come through both calls
    // unchanged.
    run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=96, Byte2=0, Byte3=5 WHERE InputCardsId=3"));
    ResetStnInputs(letters({{1, "A"}, {15, "A"}}));
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 FROM INPUTCARDS WHERE InputCardsId <= 3 ORDER BY InputCardsId")),
              "224,0,96");
    // Slot 15 now has a 13-point card, so point 24 no longer exists and input 1, which was valid a
    // moment ago, is cleared.
    ResetStnInputs(letters({{1, "A"}, {15, "N"}}));
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 FROM INPUTCARDS WHERE InputCardsId <= 3 ORDER BY InputCardsId")),
              "0,0,96");
}

} // namespace
} // namespace qmb::test
