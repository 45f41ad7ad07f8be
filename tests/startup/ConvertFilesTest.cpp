// Conversion of a configuration to a newer CPU format.
#include "CardSetFixture.h"

#include "startup/ConvertFiles.h"
#include "startup/NewDefaults.h"

namespace qmb::test
{
namespace
{

// Plants a legacy configuration whose rows have a predictable converted form, so the tests can
// compare tables, or a dump of the whole database, before and after ConvertFileData. The rows of
// makeLegacy and the targets of mapping belong together: changing either shifts the expected
// strings in the tests.
class ConvertFilesTest : public CardSetFixture
{
  protected:
    /// A legacy (4.01) configuration with two station cards and programmed time groups.
    void makeLegacy()
    {
        Ctx().config.CurFileVersion = kVer4_01;
        DefaultNewFile(letters({{1, "A"}, {2, "A"}}), 4, kVer4_01);
        // The spaces around the name serve the trim check: it must reach audio group 20 as
        // "Halls".
        run(QStringLiteral("UPDATE TIMEGROUPS SET GroupName=' Halls ' WHERE GroupNum=3"));
        run(QStringLiteral("UPDATE TIMEGROUPS SET GroupName='Office' WHERE GroupNum=2"));
        run(QStringLiteral("UPDATE AUDIOGROUPS SET GroupName='Gym' WHERE GroupNum=12"));
        // Stations are bits per board and byte. Group 2 gets bit 1, which audio group 12 lacks in
        // its 240, so a merge can be told from a replacement.
        run(QStringLiteral("UPDATE EVENTDIST SET Byte1=15 WHERE GroupNum=3 AND Board=0"));
        run(QStringLiteral("UPDATE EVENTDIST SET Byte2=1 WHERE GroupNum=3 AND Board=1"));
        run(QStringLiteral("UPDATE EVENTDIST SET Byte1=1 WHERE GroupNum=2 AND Board=0"));
        run(QStringLiteral("UPDATE GROUPS SET Byte1=240 WHERE GroupNum=12 AND Board=0"));
        // EGroups1 holds time groups as bits: 5 is 1 + 4, groups 1 and 3, and 64 is group 7.
        run(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EGroups1) VALUES (0, 8, 0, 1, 5)"));
        run(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EGroups1) VALUES (0, 9, 0, 1, 64)"));
        run(QStringLiteral("UPDATE DEFTONES SET Tone=5 WHERE ListNo=3"));
        // Input type 11 means time group 1, so 13 is group 3; 22 is no time group and is merely
        // renumbered.
        run(QStringLiteral("UPDATE INPUTS SET Type=13 WHERE InputNo=1"));
        run(QStringLiteral("UPDATE INPUTS SET Type=22 WHERE InputNo=2"));
        run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=32, Byte3=11 WHERE InputCardsId=1"));
        run(QStringLiteral("UPDATE INPUTCARDS SET Byte1=32, Byte3=27 WHERE InputCardsId=2"));
        // GroupVal is a bit mask: 8 names one time group and 3 names two, so the two relays
        // convert differently.
        run(QStringLiteral("UPDATE RELAYS SET State=3, GroupVal=8, OnSeconds=5 WHERE RelayNo=2"));
        run(QStringLiteral("UPDATE RELAYS SET State=3, GroupVal=3 WHERE RelayNo=3"));
        run(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=17 WHERE RelayNo IN (2, 3) AND ByteNum=20"));
        run(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=12, HDay=25 WHERE HolidayNo=1"));
        run(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=2, HDay=30 WHERE HolidayNo=2"));
        run(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=7, HDay=0 WHERE HolidayNo=3"));
        // Cleared last, so that a flag set later comes from the conversion and not from this
        // setup.
        Ctx().config.DataChanged = false;
    }

    /// Time group i onto audio group 10 + i, except 3 onto 20; group 12 (in use) merged.
    static GroupMapping mapping()
    {
        // After the overrides below, time groups 1 to 8 go to audio groups 11, 12, 20, 15, 16, 17,
        // 18 and 19, with no target used twice.
        GroupMapping m{};
        for (int i = 1; i <= kNumTimeGroups; ++i)
            m[std::size_t(i)] = {std::int16_t(10 + i), kMapUseTimeGroup};
        m[3].AudioGroup = 20;
        m[2].MapType = kMapMerged;
        m[4].AudioGroup = 15;
        m[5].AudioGroup = 16;
        m[6].AudioGroup = 17;
        m[7].AudioGroup = 18;
        m[8].AudioGroup = 19;
        m[1].AudioGroup = 11;
        return m;
    }
};

TEST_F(ConvertFilesTest, LegacyToEnhancedMovesTimeGroupsOntoAudioGroups)
{
    makeLegacy();
    // The first type and version are the target, the second pair is what the configuration has
    // now.
    ASSERT_TRUE(ConvertFileData(4, kVer5_0, 4, kVer4_01, mapping()));

    EXPECT_EQ(col(QStringLiteral("SELECT ifnull(GroupName, '-') FROM AUDIOGROUPS WHERE GroupNum IN (11, 12, 20) "
                                 "ORDER BY GroupNum")),
              "-,Gym,Halls")
        << "names follow 'Use Time Group Stations' only, trimmed";
    // count of a column skips NULL, so 0 means the names became NULL and not just blank.
    EXPECT_EQ(col(QStringLiteral("SELECT count(GroupName) FROM TIMEGROUPS")), "0");
    EXPECT_EQ(col(QStringLiteral("SELECT Board || ':' || Byte1 || '/' || Byte2 || '/' || Byte3 FROM GROUPS WHERE "
                                 "GroupNum=20 AND Board < 3 ORDER BY Board")),
              "0:15/0/0,1:0/1/0,2:0/0/0");
    // 240 already on audio group 12, combined with bit 1 from time group 2, gives 241.
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 FROM GROUPS WHERE GroupNum=12 AND Board=0")), "241") << "merged";
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 FROM GROUPS WHERE GroupNum=11 AND Board=0")), "255")
        << "time group 1 held every point";
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM EVENTDIST WHERE Byte1 + Byte2 + Byte3 <> 0")), "0");

    // Each byte covers eight audio groups. Time groups 1 and 3 become 11 (second byte, bit value
    // 4) and 20 (third byte, 8); time group 7 becomes 18 (third byte, 2).
    EXPECT_EQ(col(QStringLiteral("SELECT EGroups1 || '/' || EGroups2 || '/' || EGroups3 FROM EVENTS ORDER BY EHour")),
              "0/4/8,0/0/2");

    // Type 13 becomes 48 with the tone planted for list 3 (5) and audio group 20 in Byte2. Type 22
    // moves up by 12 to 34.
    EXPECT_EQ(col(QStringLiteral("SELECT Type || '/' || Byte1 || '/' || Byte2 || '/' || Byte3 || '/' || Byte4 FROM "
                                 "INPUTS WHERE InputNo IN (1, 2) ORDER BY InputNo")),
              "48/5/20/1/0,34/0/0/0/0");
    // On a card the function sits in Byte3 and its details in the ExtByte columns: 11 becomes 48
    // for audio group 11, and 27 becomes 39, again 12 higher.
    EXPECT_EQ(col(QStringLiteral("SELECT Byte1 || '/' || Byte3 || '/' || ExtByte1 || '/' || ExtByte2 || '/' || "
                                 "ExtByte3 FROM INPUTCARDS WHERE InputCardsId IN (1, 2) ORDER BY InputCardsId")),
              "32/48/0/11/1,32/39/0/0/0");

    EXPECT_EQ(col(QStringLiteral("SELECT State || '/' || GroupVal || '/' || OnSeconds FROM RELAYS WHERE RelayNo IN "
                                 "(2, 3) ORDER BY RelayNo")),
              "12/0/1,12/0/1");
    // The planted 17 in byte 20 must be gone: relay 2 now follows just the audio group its time
    // group was mapped to.
    EXPECT_EQ(
        col(QStringLiteral("SELECT ByteNum || '=' || ByteVal FROM FOLLOWGROUPS WHERE RelayNo=2 AND ByteVal <> 0")),
        "9=1");
    EXPECT_EQ(
        col(QStringLiteral("SELECT ByteNum || '=' || ByteVal FROM FOLLOWGROUPS WHERE RelayNo=3 AND ByteVal <> 0")),
        "20=17")
        << "a relay without a single time group keeps its follow groups";

    // December 25 is day 360 when February counts 29 days: 335 days up to the end of November,
    // plus 25. The two impossible dates yield no row, yet their list entries are cleared too.
    EXPECT_EQ(col(QStringLiteral("SELECT DateNum FROM SCHEDULEDATES WHERE IsHoliday <> 0")), "360");
    EXPECT_EQ(col(QStringLiteral("SELECT count(*) FROM HOLIDAYLIST WHERE HMonth <> 0 OR HDay <> 0")), "0");
}

// Covers an equal version, an older one, another system type and a mapping with a gap. One dump
// taken beforehand serves all four calls, so a write by any of them shows up at the end.
TEST_F(ConvertFilesTest, TargetsThatAreNotNewerChangeNothing)
{
    makeLegacy();
    const QString before = DumpDatabase(db);
    EXPECT_FALSE(ConvertFileData(4, kVer4_01, 4, kVer4_01, mapping()));
    EXPECT_FALSE(ConvertFileData(4, kVer4_0, 4, kVer4_01, mapping()));
    // The version is newer here, so it is the differing system type that causes the refusal.
    EXPECT_FALSE(ConvertFileData(3, kVer5_0, 4, kVer4_01, mapping()));
    GroupMapping incomplete = mapping();
    incomplete[6].AudioGroup = 0;
    EXPECT_FALSE(ConvertFileData(4, kVer5_0, 4, kVer4_01, incomplete));
    EXPECT_TRUE(DumpDatabase(db) == before);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

// Between these two versions no time groups move, so an empty mapping is accepted, although a
// legacy conversion refuses one with a single target missing. The planted holiday must stay in its
// list.
TEST_F(ConvertFilesTest, EnhancedToNetworkTimeTouchesOnlyTheTimeServer)
{
    DefaultNewFile(letters({{1, "A"}}), 4, kVer5_0);
    run(QStringLiteral("UPDATE EVENTS SET EGroups1=5"));
    run(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=12, HDay=25 WHERE HolidayNo=1"));
    const QString before = DumpDatabase(db);
    ASSERT_TRUE(ConvertFileData(4, kVer5_08, 4, kVer5_0, GroupMapping{}));
    // Collects the heading of each table section that differs. Sections are paired by position,
    // which relies on both dumps listing the same tables in the same order.
    const QStringList changed = [&] {
        QStringList out;
        const QStringList a = before.split(QStringLiteral("== ")), b = DumpDatabase(db).split(QStringLiteral("== "));
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                out << a[i].section('\n', 0, 0);
        return out;
    }();
    for (const QString& table : changed)
        EXPECT_TRUE(table.startsWith(QStringLiteral("TIMESERVER")) || table.startsWith(QStringLiteral("MISC")))
            << table.toStdString();
}

// Forces an error in the middle of the conversion and expects the earlier steps to be undone, the
// changed flag to stay clear and exactly one report naming the step that failed.
TEST_F(ConvertFilesTest, AFailureHalfwayLeavesTheWorkingDatabaseExactlyAsItWas)
{
    makeLegacy();
    // The relay step comes after names, stations, events and inputs were already rewritten.
    run(QStringLiteral("CREATE TRIGGER relays_locked BEFORE UPDATE ON RELAYS BEGIN "
                       "SELECT RAISE(ABORT, 'relays are locked'); END"));
    Ctx().config.DataChanged = false;
    // Taken after the trigger is created, so the setup itself cannot count as a difference.
    const QString before = DumpDatabase(db);
    guard.allowErrors();

    EXPECT_FALSE(ConvertFileData(4, kVer5_08, 4, kVer4_01, mapping()));

    EXPECT_TRUE(DumpDatabase(db) == before);
    EXPECT_FALSE(Ctx().config.DataChanged);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].module.toStdString(), "modConvertFiles");
    EXPECT_EQ(guard.errors()[0].procedure.toStdString(), "ConvertGroupRelays");
    // The connection is usable afterwards and outside any transaction.
    run(QStringLiteral("DROP TRIGGER relays_locked"));
    // The same conversion succeeds now, which needs the legacy rows to have come back whole and no
    // transaction left open.
    EXPECT_TRUE(ConvertFileData(4, kVer5_08, 4, kVer4_01, mapping()));
}

// The mapping is complete here, so the failure comes from the missing rows and not from the check
// of the targets.
TEST_F(ConvertFilesTest, AnEmptyTimeGroupTableFailsAndRollsBack)
{
    makeLegacy();
    run(QStringLiteral("DELETE FROM TIMEGROUPS"));
    const QString before = DumpDatabase(db);
    EXPECT_FALSE(ConvertFileData(4, kVer5_0, 4, kVer4_01, mapping()));
    EXPECT_TRUE(DumpDatabase(db) == before);
}

TEST(FreeGroupRun, SuggestsTheFirstRunOfEightFreeAudioGroups)
{
    // Starts 11, 21, 31 and so on are tried first: with 15 in use the answer is 21, not 16. With
    // 15, 25 up to 65 in use each of those is blocked, and 16 to 23 is the first other run. The
    // last case leaves gaps of seven and five groups at the end, hence 0; groups 1 to 10 are free
    // there but are not offered.
    struct Case {
        std::vector<int> used;
        int expected;
    } cases[] = {
        {{}, 11}, {{1}, 11}, {{15}, 21}, {{15, 25, 35, 45, 55, 65}, 16}, {{11, 19, 27, 35, 43, 51, 59, 67}, 0},
    };
    for (const auto& c : cases) {
        std::vector<bool> inUse(72, false);
        // Group numbers start at 1, the vector at 0.
        for (int g : c.used)
            inUse[std::size_t(g - 1)] = true;
        EXPECT_EQ(FindFreeGroupRun(inUse, 72), c.expected) << c.used.size();
    }
}

} // namespace
} // namespace qmb::test
