// A relay, an input, an audio group's members and a group name edited on a
// new configuration travel with the file set: saved, closed, opened again
// as File > Open does, the same values come back unchanged.
#include "GroupFixture.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "editors/groups/GroupMembers.h"
#include "editors/groups/InputRecords.h"
#include "editors/groups/RelayRecords.h"
#include "support/FileSetRoundTrip.h"

#include <optional>
#include <set>

namespace qmb::test
{
namespace
{

using GroupFileSet = FileSetRoundTrip<GroupFixture>;

// Runs once for each format listed at the bottom of the file. Four kinds of record are written
// before the set is saved, then read back after reopening, with timeGroups choosing which inputs,
// tones and members take part.
TEST_P(GroupFileSet, EditsComeBackFromTheSet)
{
    const Single version = GetParam();
    newConfig(version);
    ASSERT_EQ(Ctx().config.SlotLetters, typicalSet());

    RelayEdit relay;
    relay.mode = 1;
    // 0x81 sets the lowest and the highest bit of the byte, so a loss at either end of the day
    // bits would show.
    relay.days = 0x81;
    // The four times all differ, so a pair that came back swapped would not compare equal.
    relay.times = {{{QStringLiteral("08"), QStringLiteral("00"), QStringLiteral("00")},
                    {QStringLiteral("17"), QStringLiteral("30"), QStringLiteral("15")},
                    {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("05")},
                    {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("09")}}};
    ASSERT_EQ(CheckRelay(relay), RelayCheck::Ok);
    const RelayRow row = EncodeRelay(relay, true, false);
    WriteRelay(2, row);

    // Function 48 with its action, group and priority exists from 5.0; the
    // older format forces audio to a time group instead (function 11), and
    // what each time group then plays is set apart.
    const bool timeGroups = SysHasTimeGroups(4, version);
    // The array counts from 0, so index 1 is input number 2. The other five rows are written back
    // as they were read.
    std::array<InputRow, 6> inputs = ReadInputs();
    inputs[1] = timeGroups ? EncodeInput(1, 6, false, {11}) : EncodeInput(1, 6, true, {48, 5, 3, 4});
    WriteInputs(inputs);
    // Read in both formats. Without time groups nothing is written here, and the later comparison
    // then checks that the tones a new configuration starts with survive the trip.
    std::array<int, 8> forced = ReadForcedTones();
    if (timeGroups) {
        forced[2] = 9;
        forced[5] = 30;
        WriteForcedTones(forced);
    }

    const auto stations = ListGroupStations(SysNumStnCardsUsed(4), Ctx().config.SlotLetters);
    // Member ids run on from card to card, 24 to a card: 1 and 3 lie on the first card, while 27
    // and 30 used below are points 3 and 6 of the second.
    WriteMembers(MemberKind::Audio, 4, stations, {1, 3});
    // The returned text is the name as tidied for storing: outer blanks go and inner runs shrink
    // to one.
    ASSERT_EQ(WriteGroupName(MemberKind::Audio, 4, QStringLiteral("  North   Wing ")), QStringLiteral("North Wing"));
    WriteMembers(MemberKind::Music, 2, stations, {2, 4, 30});
    ASSERT_EQ(WriteGroupName(MemberKind::Music, 2, QStringLiteral("Lobby")), QStringLiteral("Lobby"));
    if (timeGroups) {
        WriteMembers(MemberKind::Time, 3, stations, {5, 27});
        ASSERT_EQ(WriteGroupName(MemberKind::Time, 3, QStringLiteral("Gym")), QStringLiteral("Gym"));
    }

    // A fatal failure inside the helper would only leave the helper, so it is caught here before
    // anything is read from a set that was not reopened.
    ASSERT_NO_FATAL_FAILURE(saveCloseReopen());
    const std::optional<RelayRow> back = ReadRelay(2);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->state, row.state);
    EXPECT_EQ(back->schedDays, row.schedDays);
    EXPECT_EQ(back->on, row.on);
    EXPECT_EQ(back->off, row.off);
    EXPECT_EQ(back->onSeconds, row.onSeconds);
    EXPECT_EQ(back->offSeconds, row.offSeconds);
    const InputRow in = ReadInputs()[1];
    // The row folds into one number: 48, 5, 3, 4 gives 48000 + 500 + 30 + 4 = 48534, and function
    // 11 with zero bytes gives 11000.
    EXPECT_EQ(in.type * 1000 + in.byte1 * 100 + in.byte2 * 10 + in.byte3, timeGroups ? 11000 : 48534);
    EXPECT_EQ(ReadForcedTones(), forced);
    // Listed anew from the slot letters of the reopened configuration, so the members are read
    // through the cards that came back with the set.
    const auto again = ListGroupStations(SysNumStnCardsUsed(4), Ctx().config.SlotLetters);
    std::set<int> onFirst;
    for (int id : ReadMembers(MemberKind::Audio, 4, again))
        if (id <= 24)
            onFirst.insert(id);
    EXPECT_EQ(onFirst, (std::set<int>{1, 3}));
    EXPECT_EQ(ReadGroupName(MemberKind::Audio, 4), QStringLiteral("North Wing"));
    EXPECT_EQ(ReadMembers(MemberKind::Music, 2, again), (std::set<int>{2, 4, 30}));
    EXPECT_EQ(ReadGroupName(MemberKind::Music, 2), QStringLiteral("Lobby"));
    if (timeGroups) {
        EXPECT_EQ(ReadMembers(MemberKind::Time, 3, again), (std::set<int>{5, 27}));
        EXPECT_EQ(ReadGroupName(MemberKind::Time, 3), QStringLiteral("Gym"));
    }
    expectNoQuestionsAndClose();
}

INSTANTIATE_TEST_SUITE_P(ToolFormats, GroupFileSet, ::testing::Values(kVer4_01, kVer5_08), ToolFormatName);

} // namespace
} // namespace qmb::test
