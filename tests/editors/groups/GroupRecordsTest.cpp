/*
 * Checks the record functions under the group and input editors without opening a window. Two
 * plain tests cover pure rules: how an input choice becomes a row and how a forced tone gets its
 * duration. The GroupRecords tests write to a newly opened configuration, then read back through
 * the matching functions or look at the tables directly. Members are kept as one bit per point,
 * three bytes to a card and group, and a write may touch only the points in the station list
 * handed to it.
 */
#include "GroupFixture.h"

#include "core/Cards.h"
#include "editors/groups/GroupMembers.h"
#include "editors/groups/InputRecords.h"

namespace qmb::test
{
namespace
{

TEST(InputRecords, EncodeTable)
{
    struct Case {
        const char* what;
        int index, numInputs;
        bool pages;
        InputChoice choice;
        InputRow want;
    };
    // Index counts from 0, so index 4 of 3 inputs lies beyond them and gives 255, as do a choice
    // of 0 and one of -1. Function 1 drops the three extra values, while 48 keeps them only when
    // pages is true; a priority of -1 is then raised to 1.
    const Case cases[] = {
        {"not used", 0, 6, true, {0, 5, 3, 4}, {255, 0, 0, 0}},
        {"beyond the inputs", 4, 3, true, {1, -1, -1, -1}, {255, 0, 0, 0}},
        {"fire", 1, 6, true, {1, 5, 3, 4}, {1, 0, 0, 0}},
        {"force audio group", 1, 6, true, {48, 5, 3, 4}, {48, 5, 3, 4}},
        {"priority clamped to 1", 2, 6, true, {48, 24, 0, -1}, {48, 24, 0, 1}},
        {"48 outside the pages", 2, 6, false, {48, 24, 7, 3}, {48, 0, 0, 0}},
        {"nothing selected", 3, 6, false, {-1, -1, -1, -1}, {255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InputRow r = EncodeInput(c.index, c.numInputs, c.pages, c.choice);
        EXPECT_EQ(r.type, c.want.type);
        EXPECT_EQ(r.byte1, c.want.byte1);
        EXPECT_EQ(r.byte2, c.want.byte2);
        EXPECT_EQ(r.byte3, c.want.byte3);
    }
}

TEST(ForcedAudio, DurationRule)
{
    // The pairs sit on the edges where the duration changes: 23 gives 3, 24 and 127 give 0, and
    // 128 gives 3 again.
    const std::pair<int, int> cases[] = {{0, 3},    {1, 3},  {2, 3},  {3, 1},  {4, 1},    {5, 3},
                                         {6, 3},    {7, 1},  {8, 1},  {9, 2},  {10, 255}, {11, 255},
                                         {12, 255}, {13, 3}, {23, 3}, {24, 0}, {127, 0},  {128, 3}};
    for (auto [tone, duration] : cases)
        EXPECT_EQ(ForcedDuration(tone), duration) << tone;
}

class GroupRecords : public GroupFixture
{
  protected:
    void SetUp() override { openConfig(); }
    // Needs the configuration opened by SetUp, because the list follows from its slot letters.
    std::vector<GroupStation> stations() const
    {
        return ListGroupStations(SysNumStnCardsUsed(4), Ctx().config.SlotLetters);
    }
};

TEST_F(GroupRecords, InputsAndForcedTonesStore)
{
    // The other rows stay all zero. A type of 0 does not come back as 0 but as 255, the value for
    // an unused input.
    std::array<InputRow, 6> rows{};
    rows[1] = {48, 5, 3, 4};
    WriteInputs(rows);
    EXPECT_EQ(intOf(QStringLiteral("SELECT Type*1000+Byte1*100+Byte2*10+Byte3 FROM INPUTS WHERE InputNo=2")), 48534);
    EXPECT_EQ(ReadInputs()[1].type, 48);
    EXPECT_EQ(ReadInputs()[0].type, 255);

    // Tones alone are passed in; the durations follow from the rule tested above, so 9 is stored
    // with 2 and 24 with 0.
    WriteForcedTones({9, 7, 10, 5, 24, 0, 1, 2});
    EXPECT_EQ(col(QStringLiteral("SELECT Tone || '/' || Duration FROM DEFTONES ORDER BY ListNo")),
              "9/2,7/1,10/255,5/3,24/0,0/3,1/3,2/3");
    EXPECT_EQ(ReadForcedTones()[4], 24);
}

TEST_F(GroupRecords, ListsOnlyTheCardsPoints)
{
    const auto list = stations();
    ASSERT_FALSE(list.empty());
    // Letter A is the card in the first slot, board 0. The list must hold exactly as many points
    // for it as the catalog gives, none numbered higher.
    const int n = CardCatalog().GetNumStnsFromLetter(QStringLiteral("A"));
    int onFirst = 0;
    for (const GroupStation& s : list)
        if (s.board == 0) {
            ++onFirst;
            EXPECT_LE(s.point, n);
        }
    EXPECT_EQ(onFirst, n);
    GroupStation s;
    s.stn = 7;
    s.arch = QStringLiteral("12");
    // Station numbers are padded on the left to three characters and codes to five; a blank code
    // shows as four underscores.
    EXPECT_EQ(StationText(s), QStringLiteral("  7"));
    EXPECT_EQ(CodeText(s), QStringLiteral("   12"));
    EXPECT_EQ(ViewText(s, 2), QStringLiteral(" Archnum   12"));
    s.arch = QStringLiteral("  ");
    EXPECT_EQ(ViewText(s, 2), QStringLiteral(" Archnum ____"));
    EXPECT_EQ(CallerText(s), QStringLiteral("____"));
}

TEST_F(GroupRecords, OnlyListedPointsAreRewritten)
{
    const auto list = stations();
    const int n = CardCatalog().GetNumStnsFromLetter(QStringLiteral("A"));
    // Bits of points the card does not list are kept.
    db.exec(QStringLiteral("UPDATE GROUPS SET Byte1=255, Byte2=255, Byte3=255 WHERE Board=0 AND GroupNum=4"));
    std::set<int> members{1, 3};
    WriteMembers(MemberKind::Audio, 4, list, members);
    const int b1 = intOf(QStringLiteral("SELECT Byte1 FROM GROUPS WHERE Board=0 AND GroupNum=4"));
    const int b3 = intOf(QStringLiteral("SELECT Byte3 FROM GROUPS WHERE Board=0 AND GroupNum=4"));
    // Stations 1 and 3 are bits 0 and 2, so 1 + 4 = 5. With eight points or fewer the higher bits
    // of the byte belong to unlisted points and are masked off before comparing.
    if (n <= 8) {
        EXPECT_EQ(b1 & ((1 << n) - 1), 5);
    } else {
        EXPECT_EQ(b1, 5);
    }
    if (n <= 16) {
        EXPECT_EQ(b3, 255) << "points 17-24 are not listed";
    }
    const std::set<int> back = ReadMembers(MemberKind::Audio, 4, list);
    std::set<int> onFirst;
    // Ids above 24 belong to other cards, and board 0 alone was prepared here.
    for (int id : back)
        if (id <= 24)
            onFirst.insert(id);
    EXPECT_EQ(onFirst, members);
    EXPECT_TRUE(ReadMembers(MemberKind::Audio, 5, list).empty());

    // The 12-point card in slot 2 keeps the bits of points 13 to 24.
    const int n12 = CardCatalog().GetNumStnsFromLetter(QStringLiteral("N"));
    ASSERT_LT(n12, 24);
    db.exec(QStringLiteral("UPDATE GROUPS SET Byte1=255, Byte2=255, Byte3=255 WHERE Board=1 AND GroupNum=6"));
    // Id 25 is point 1 of the second card. With 12 points listed, bits 1 to 11 are cleared and
    // bits 12 to 23 kept, leaving 0xFFF001.
    WriteMembers(MemberKind::Audio, 6, list, {25});
    const int bits =
        intOf(QStringLiteral("SELECT Byte1 + 256*Byte2 + 65536*Byte3 FROM GROUPS WHERE Board=1 AND GroupNum=6"));
    for (int p = 1; p <= 24; ++p)
        EXPECT_EQ((bits >> (p - 1)) & 1, p == 1 || p > n12 ? 1 : 0) << "point " << p;

    // Time and music members use the same bits in tables of their own: station 2 alone is stored
    // as 2, station 1 as 1.
    WriteMembers(MemberKind::Time, 2, list, {2});
    EXPECT_EQ(intOf(QStringLiteral("SELECT Byte1 FROM EVENTDIST WHERE Board=0 AND GroupNum=2")), 2);
    WriteMembers(MemberKind::Music, 3, list, {1});
    EXPECT_EQ(intOf(QStringLiteral("SELECT Byte1 FROM AUXSOURCES WHERE Board=0 AND AuxSource=3")), 1);
}

TEST_F(GroupRecords, NamesAndSettings)
{
    EXPECT_EQ(WriteGroupName(MemberKind::Audio, 3, QStringLiteral("  Gym   West ")), QStringLiteral("Gym West"));
    EXPECT_EQ(ReadGroupName(MemberKind::Audio, 3), QStringLiteral("Gym West"));
    WriteGroupName(MemberKind::Time, 2, QStringLiteral("   "));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT GroupName FROM TIMEGROUPS WHERE GroupNum=2")).isNull());
    EXPECT_EQ(GroupEntryText(3, QStringLiteral("Gym West")), QStringLiteral("3 - Gym West"));
    EXPECT_EQ(MusicAudioEntries(4, true).at(2), QStringLiteral("3 - Gym West"));
    EXPECT_EQ(MusicAudioEntries(4, false).at(2), QStringLiteral("3"));
    // View 3 and sort 2 are kept only when the second argument is true. Sort 5 is out of range
    // either way and falls back to 1.
    EXPECT_EQ(FitGroupView(3, false), 0);
    EXPECT_EQ(FitGroupView(3, true), 3);
    EXPECT_EQ(FitGroupSort(2, false), 1);
    EXPECT_EQ(FitGroupSort(5, true), 1);
    EXPECT_EQ(FitGroupSort(2, true), 2);
    // 5 is binary 101, so sources 1 and 3 are available and 2 is not. With the row deleted, all
    // three read as unavailable.
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte3=5 WHERE FileNo=2"));
    EXPECT_EQ(StoredAuxSourceAvail(), (std::array<bool, 3>{true, false, true}));
    db.exec(QStringLiteral("DELETE FROM FILETYPE WHERE FileNo=2"));
    EXPECT_EQ(StoredAuxSourceAvail(), (std::array<bool, 3>{}));
}

} // namespace
} // namespace qmb::test
