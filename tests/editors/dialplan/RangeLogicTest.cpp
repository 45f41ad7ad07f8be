/*
 * Checks the rules behind the range dialogs without opening a window: copying station programming,
 * switching wiring-fault detection, listing stations without a code, and storing and checking
 * special-list codes. A test opens a configuration, loads the pick list for its type, prepares
 * rows and reads them back after the call. The copy and wiring functions take positions in a pick
 * list, not station ids, so pos() translates between the two. A station id is (slot - 1) * 24 +
 * point.
 */
#include "core/Stations.h"
#include "editors/dialplan/CopyStation.h"
#include "editors/dialplan/DialplanFixture.h"
#include "editors/dialplan/SpecialLists.h"
#include "editors/dialplan/UnassignedArchs.h"
#include "editors/dialplan/WiringFault.h"

using namespace qmb;
using namespace qmb::test;

namespace
{

class RangeFixture : public DialplanFixture
{
  protected:
    // Turns a station id into its position in picks, so load() must have run. ADD_FAILURE marks
    // the test as failed but lets it go on, since the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    int pos(int id) const
    {
        for (std::size_t i = 0; i < picks.size(); ++i)
            if (picks[i].DArchID == id)
                return int(i);
        ADD_FAILURE() << "station " << id << " not listed";
        return -1;
    }
    void load(int sysType) { picks = StationPickList(sysType); }
    // AccessDN, DetectFault and the two SLData fields get other values here than in setTarget, so
    // a copied field can be told from one left alone. The night value 0x93 has bits 7, 4, 1 and 0
    // set, which shows which bits a masked copy lets through.
    void setSource(int id) const
    {
        setField(id, "AccessDN", 7);
        setField(id, "VoiceChipPhrase", 30);
        setField(id, "VectoredDay1", 0xFF);
        setField(id, "VectoredDay2", 5);
        setField(id, "VectoredNight1", 0x93);
        setField(id, "VectoredNight2", 6);
        setField(id, "DetectFault", 1);
        setField(id, "EB5", 3);
        setField(id, "SLDataDay", 9);
        setField(id, "SLDataNight", 10);
    }
    void setTarget(int id, int day1, int night1) const
    {
        setField(id, "AccessDN", 2);
        setField(id, "VectoredDay1", day1);
        setField(id, "VectoredNight1", night1);
        setField(id, "DetectFault", 0);
        setField(id, "SLDataDay", 0);
        setField(id, "SLDataNight", 0);
    }
    int num(int id, const char* f) const { return field(id, f).toInt(); }
    // Joins the columns that a copy must leave alone. Without coalesce a single NULL would make
    // the whole joined text NULL and hide a change in the other columns.
    QString identity() const
    {
        return ColumnText(db, QStringLiteral("SELECT coalesce(Arch,'-') || '/' || coalesce(CallerID,'-') || '/' || "
                                             "DArchStn FROM DEFINEDARCH ORDER BY DArchID"));
    }
    int groupByte(const char* table, int board, int group, const char* byte) const
    {
        return db
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Board=? AND GroupNum=?")
                        .arg(QLatin1String(byte), QLatin1String(table)),
                    {board, group})
            .toInt();
    }
    // Board counts from 0, so board 0 is slot 1. Byte1 holds points 1 to 8, Byte2 points 9 to 16
    // and Byte3 points 17 to 24, lowest bit first; a set bit puts the station in the group.
    void setGroup(int board, int group, int b1, int b2, int b3) const
    {
        db.exec(QStringLiteral("UPDATE GROUPS SET Byte1=?, Byte2=?, Byte3=? WHERE Board=? AND GroupNum=?"),
                {b1, b2, b3, board, group});
    }
    std::vector<StationPick> picks;
};

} // namespace

TEST_F(RangeFixture, CopyWritesTheFieldTableAndKeepsTheAdaBit)
{
    openConfig();
    load(4);
    const QString ids = identity();
    setSource(1);
    setTarget(2, 0x40, 0x7E); // ADA station: keeps AccessDN and bit 6
    setTarget(3, 0x00, 0x00);
    setTarget(97, 0x00, 0x00); // slot 5, supervised card
    ASSERT_TRUE(CopyStationProgramming(picks, pos(1), pos(2), pos(3), false));
    EXPECT_EQ(num(2, "AccessDN"), 2);
    EXPECT_EQ(num(2, "VectoredDay1"), 0xFF);
    EXPECT_EQ(num(3, "AccessDN"), 7);
    // The day byte 0xFF is copied except for bit 6, which stays as the target had it. Station 2
    // had it set and ends with 0xFF; station 3 had it clear and ends with 0xBF.
    EXPECT_EQ(num(3, "VectoredDay1"), 0xBF);
    for (int id : {2, 3}) {
        EXPECT_EQ(num(id, "VoiceChipPhrase"), 30);
        EXPECT_EQ(num(id, "VectoredDay2"), 5);
        // The night byte has no such exception: station 2 goes from 0x7E to 0x93 and loses bit 6.
        EXPECT_EQ(num(id, "VectoredNight1"), 0x93);
        EXPECT_EQ(num(id, "VectoredNight2"), 6);
        EXPECT_EQ(num(id, "DetectFault"), 0); // talkback card: no supervised wiring
        EXPECT_EQ(num(id, "SLDataDay"), 0);
        EXPECT_EQ(num(id, "EB5"), 0);
    }
    EXPECT_TRUE(Ctx().config.DataChanged);

    // DetectFault only between supervised cards.
    ASSERT_TRUE(CopyStationProgramming(picks, pos(1), pos(97), pos(97), false));
    EXPECT_EQ(num(97, "DetectFault"), 0);
    setSource(98);
    ASSERT_TRUE(CopyStationProgramming(picks, pos(98), pos(97), pos(97), false));
    EXPECT_EQ(num(97, "DetectFault"), 1);
    EXPECT_EQ(identity(), ids);
}

TEST_F(RangeFixture, CopyBetweenPhoneAndStationCards)
{
    openType1(); // the only configuration opened in this test
    load(1);
    ASSERT_FALSE(picks.empty());
    // Slot 3 holds the phone card, so its first two points have ids 49 and 50.
    const int phone1 = 2 * 24 + 1, phone2 = 2 * 24 + 2, stn = 1;
    // Phone to station card: bits 7 and 0 only, phone data stays.
    setSource(phone1);
    setTarget(stn, 0x7E, 0x7E);
    ASSERT_TRUE(CopyStationProgramming(picks, pos(phone1), pos(stn), pos(stn), false));
    // The source gives 0xFF & 0x81 = 0x81 and the target keeps its own bit 6, which makes 0xC1;
    // bits 1 to 5 of the old 0x7E are cleared. At night 0x93 & 0x81 is also 0x81, but bit 6 is not
    // kept.
    EXPECT_EQ(num(stn, "VectoredDay1"), 0x40 | 0x81);
    EXPECT_EQ(num(stn, "VectoredNight1"), 0x81);
    EXPECT_EQ(num(stn, "SLDataDay"), 0);
    // Station card to phone: the phone keeps bits 1 to 6.
    setSource(stn);
    setTarget(phone2, 0x3C, 0x3C);
    ASSERT_TRUE(CopyStationProgramming(picks, pos(stn), pos(phone2), pos(phone2), false));
    // Day and night both end as 0xBD, because the source values 0xFF and 0x93 both have bits 7 and
    // 0 set and the other bits stay from 0x3C.
    EXPECT_EQ(num(phone2, "VectoredDay1"), 0x3C | 0x81);
    EXPECT_EQ(num(phone2, "VectoredNight1"), 0x3C | 0x81);
    EXPECT_EQ(num(phone2, "SLDataDay"), 0);
    // Phone to phone: phone data too.
    setSource(phone1);
    ASSERT_TRUE(CopyStationProgramming(picks, pos(phone1), pos(phone2), pos(phone2), false));
    EXPECT_EQ(num(phone2, "SLDataDay"), 9);
    EXPECT_EQ(num(phone2, "SLDataNight"), 10);
    // Between phones the night byte is copied whole, so the 0xBD left by the step before becomes
    // 0x93.
    EXPECT_EQ(num(phone2, "VectoredNight1"), 0x93);
}

TEST_F(RangeFixture, CopySkipsTheFromStationInsideTheRange)
{
    openConfig();
    load(4);
    EXPECT_EQ(CheckCopySelection(-1, 0, 0), CopyCheck::NoFrom);
    EXPECT_EQ(CheckCopySelection(3, 3, 3), CopyCheck::Itself);
    EXPECT_EQ(CheckCopySelection(3, 5, 4), CopyCheck::BadRange);
    // From may lie inside a longer range; it is refused when the range is From alone, as in 3, 3,
    // 3 above.
    EXPECT_EQ(CheckCopySelection(5, 3, 7), CopyCheck::Ok);
    setSource(picks[5].DArchID);
    setField(picks[5].DArchID, "VectoredDay1", 0x40);
    for (int p = 3; p <= 7; ++p)
        if (p != 5)
            setField(picks[std::size_t(p)].DArchID, "VoiceChipPhrase", 0);
    ASSERT_TRUE(CopyStationProgramming(picks, 5, 3, 7, false));
    for (int p : {3, 4, 6, 7})
        EXPECT_EQ(num(picks[std::size_t(p)].DArchID, "VoiceChipPhrase"), 30) << p;
    EXPECT_EQ(num(picks[5].DArchID, "VectoredDay1"), 0x40); // the source row is not edited
}

/// A card set and what a copy leaves in the target's call-button map.
struct CallButtonCase {
    const char* name;
    bool graphicsIoCard; ///< the typical set; else station cards only
    const char* copied;
};

class CallButtonMaps : public RangeFixture, public ::testing::WithParamInterface<CallButtonCase>
{
};

TEST_P(CallButtonMaps, AreCopiedOnlyWithAGraphicsIoCard)
{
    // With nullopt openConfig uses its typical card set; the other case replaces it with cards in
    // slots 1 and 5 only.
    openConfig(kVer5_08, GetParam().graphicsIoCard ? std::nullopt : std::optional(letters({{1, "A"}, {5, "M"}})));
    load(4);
    // Four different digits, so that 1234 in the target also shows that no two bytes were swapped.
    db.exec(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=1, Byte1Low=2, Byte2=3, Byte3=4 WHERE StationID=1"));
    ASSERT_TRUE(CopyStationProgramming(picks, pos(1), pos(2), pos(2), false));
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1High || Byte1Low || Byte2 || Byte3 FROM CBINPUTMAPS WHERE StationID=2")),
              GetParam().copied);
}

INSTANTIATE_TEST_SUITE_P(Sets, CallButtonMaps,
                         ::testing::Values(CallButtonCase{"WithAGraphicsIoCard", true, "1234"},
                                           CallButtonCase{"StationCardsOnly", false, "0000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RangeFixture, GroupBitsAreCopiedFromStartToStopUpToEachCardsCount)
{
    openConfig();
    load(4);
    // The source (slot 1, point 1) is in audio group 5 and not in group 6.
    for (int board : {0, 1, 2}) {
        // Group 5 starts empty and group 6 full, so a copy must set bits in the one and clear them
        // in the other. A bit outside the range shows at once in either group.
        setGroup(board, 5, 0, 0, 0);
        setGroup(board, 6, 255, 255, 255);
    }
    setGroup(0, 5, 1, 0, 0);
    setGroup(0, 6, 254, 255, 255);
    const QString before = dump("GROUPS");
    ASSERT_TRUE(CopyStationProgramming(picks, pos(1), pos(3), pos(3), false));
    EXPECT_EQ(dump("GROUPS"), before); // Groups menu disabled

    // Slot 1 point 3 to slot 3 point 2: slot 2 holds 13 stations.
    ASSERT_TRUE(CopyStationProgramming(picks, pos(1), pos(3), pos(2 * 24 + 2), true));
    // Byte1 starts as 1 for the source, and points 3 to 8 add 0xFC, which makes 0xFD. In group 6
    // the same points are cleared from 0xFE, leaving 0x02.
    EXPECT_EQ(groupByte("GROUPS", 0, 5, "Byte1"), 0xFD); // points 1, 3 to 8
    EXPECT_EQ(groupByte("GROUPS", 0, 5, "Byte3"), 0xFF);
    EXPECT_EQ(groupByte("GROUPS", 0, 6, "Byte1"), 0x02); // point 2 only stays
    EXPECT_EQ(groupByte("GROUPS", 1, 5, "Byte2"), 0x1F); // points 9 to 13
    EXPECT_EQ(groupByte("GROUPS", 1, 6, "Byte2"), 0xE0);
    EXPECT_EQ(groupByte("GROUPS", 1, 6, "Byte3"), 0xFF);
    EXPECT_EQ(groupByte("GROUPS", 2, 5, "Byte1"), 0x03); // stops at the STOP point
    EXPECT_EQ(groupByte("GROUPS", 2, 6, "Byte1"), 0xFC);
}

TEST_F(RangeFixture, WiringFaultOnlyOnListedSupervisedStations)
{
    openConfig();
    const auto list = WiringPickList(4);
    ASSERT_FALSE(list.empty());
    for (const StationPick& p : list)
        EXPECT_EQ(GetBoardNum(std::int16_t(p.DArchID)), 5);
    // A station with number 0 is left off the wiring list; this one is point 3 of slot 5, id 99.
    setField(4 * 24 + 3, "DArchStn", 0);
    const auto without = WiringPickList(4);
    EXPECT_EQ(without.size(), list.size() - 1);

    db.exec(QStringLiteral("UPDATE DEFINEDARCH SET DetectFault=0"));
    // Positions count within the shortened list, where 99 is skipped: 1 to 3 are ids 98, 100 and
    // 101, and three rows are set.
    EXPECT_EQ(SetWiringVals(without, 1, 3, true), WiringOutcome::Done);
    EXPECT_EQ(count(QStringLiteral("DEFINEDARCH WHERE DetectFault<>0")), 3);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(SetWiringVals(without, 3, 1, true), WiringOutcome::BadRange);
    EXPECT_EQ(SetWiringVals(without, 1, 1, false), WiringOutcome::Done);
    EXPECT_EQ(count(QStringLiteral("DEFINEDARCH WHERE DetectFault<>0")), 2);

    guard.allowErrors();
    failWrites("DEFINEDARCH");
    // A failed write does not end the loop: the three rows are each tried and each report an
    // error.
    EXPECT_EQ(SetWiringVals(without, 0, 2, true), WiringOutcome::Errors);
    EXPECT_EQ(guard.errors().size(), 3u);
}

TEST_F(RangeFixture, NoSupervisedCardListsNoStation)
{
    openConfig(kVer5_08, letters({{1, "A"}}));
    EXPECT_TRUE(WiringPickList(4).empty());
    // An empty list makes even the range 0 to 0 invalid, so no entry is looked up.
    EXPECT_EQ(SetWiringVals({}, 0, 0, true), WiringOutcome::BadRange);
}

TEST_F(RangeFixture, UnassignedLinesInStationNumberOrder)
{
    openConfig();
    // Gives a code to the rows without one, so that only the rows cleared below can be listed.
    db.exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch='1' || DArchID WHERE Arch IS NULL"));
    EXPECT_TRUE(UnassignedArchLines(4).isEmpty());
    setField(7, "Arch", QVariant(QMetaType(QMetaType::QString)));
    // The station numbers are set apart from the id order: ids 2, 7 and 25 get 120, 7 and 15, so
    // the lines must come in the order 7, 25, 2.
    setField(7, "DArchStn", 7);
    setField(2, "Arch", QVariant(QMetaType(QMetaType::QString)));
    setField(2, "DArchStn", 120);
    setField(25, "Arch", QVariant(QMetaType(QMetaType::QString)));
    setField(25, "DArchStn", 15);
    setField(24 + 20, "Arch", QVariant(QMetaType(QMetaType::QString)));    // beyond slot 2's 13 stations
    setField(3 * 24 + 1, "Arch", QVariant(QMetaType(QMetaType::QString))); // no station card
    const QStringList lines = UnassignedArchLines(4);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("007      Card: 01   Point: 7"));
    EXPECT_EQ(lines[1], QStringLiteral("015      Card: 02   Point: 1"));
    EXPECT_EQ(lines[2], QStringLiteral("120      Card: 01   Point: 2"));
}

TEST_F(RangeFixture, SpecialListsAreStoredInTheFirstRows)
{
    openConfig();
    setSpecial(5, QStringLiteral("999"));
    setSpecial(30, QStringLiteral("998"));
    // The first list is stored from row 1 and the second from row 19. Rows the new lists do not
    // fill are cleared, so the old codes in rows 5 and 30 disappear.
    ASSERT_TRUE(
        SaveSpecialLists({QStringList{QStringLiteral("10"), QStringLiteral("2")}, QStringList{QStringLiteral("7")}}));
    EXPECT_EQ(col(QStringLiteral("SELECT SPid || ':' || Arch FROM SPECIALLIST WHERE Arch IS NOT NULL ORDER BY SPid")),
              "1:10,2:2,19:7");
    const auto lists = LoadSpecialLists();
    EXPECT_EQ(lists[0], (QStringList{QStringLiteral("10"), QStringLiteral("2")}));
    EXPECT_EQ(lists[1], QStringList{QStringLiteral("7")});
    QStringList sorted{QStringLiteral("10"), QStringLiteral("20")};
    InsertSorted(sorted, QStringLiteral("2"));
    // The codes are sorted as text, not as numbers, so 2 goes between 10 and 20.
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("20")}));
}

TEST_F(RangeFixture, ACodeEntryIsTestedForDuplicatesBeforeExistence)
{
    openConfig();
    const QString stationCode = field(1, "Arch").toString();
    QString code;
    const QStringList list{stationCode, QStringLiteral("777")};
    EXPECT_EQ(CheckArchEntry(QStringLiteral("  "), list, QString(), 4, code), ArchEntry::Empty);
    // 777 is no existing code, yet the answer is Duplicate because the list is searched first; 778
    // gets past that test and is Unknown.
    EXPECT_EQ(CheckArchEntry(QStringLiteral("777"), list, QString(), 4, code), ArchEntry::Duplicate);
    EXPECT_EQ(CheckArchEntry(QStringLiteral("778"), list, QString(), 4, code), ArchEntry::Unknown);
    EXPECT_EQ(CheckArchEntry(stationCode, {}, QString(), 4, code), ArchEntry::Accepted);
    // The third argument is the code being edited, so entering it again unchanged is no duplicate.
    EXPECT_EQ(CheckArchEntry(stationCode, list, stationCode, 4, code), ArchEntry::Accepted);
    // Spaces around the entry are dropped. 93 is an admin's number, so it counts as an existing
    // code on type 4.
    EXPECT_EQ(CheckArchEntry(QStringLiteral(" 93 "), {}, QString(), 4, code), ArchEntry::Accepted);
    EXPECT_EQ(code, QStringLiteral("93"));
    EXPECT_EQ(CheckArchEntry(QStringLiteral("93"), {}, QString(), 5, code), ArchEntry::Unknown); // 2 admins
    setField(1, "Arch", QStringLiteral("1A"));
    // Letters match in either case, and the code handed back has the stored spelling.
    EXPECT_EQ(CheckArchEntry(QStringLiteral("1a"), {}, QString(), 4, code), ArchEntry::Accepted);
    EXPECT_EQ(code, QStringLiteral("1A"));
    // Pasted text reaches the test as it stands and is only ever a bound value.
    EXPECT_FALSE(ValidArch(QStringLiteral("1' OR '1'='1"), 4));
}
