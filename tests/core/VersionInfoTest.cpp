/*
 * Checks how the type and version of a file set decide its revision text, whether it can be read
 * or sent, and which tone, input and access-level names apply. The fixture calls InitSysOptions
 * before each test, and tests about another build call it again with a type number. SetToneNames
 * and SetInputNames write into tables in Ctx().config, which the tests read back through tones()
 * and inputs(). Filled reduces such a table to the codes that have a name, and Range and Join
 * build the expected list.
 */
#include "core/Capabilities.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

using namespace qmb;

namespace {

// Codes whose name is not empty.
template <size_t N>
std::vector<int> Filled(const std::array<QString, N>& names)
{
    std::vector<int> codes;
    // The array index is the code itself, so the result comes out ascending. Comparisons with it
    // depend on that order.
    for (size_t i = 0; i < N; ++i)
        if (!names[i].isEmpty()) codes.push_back(int(i));
    return codes;
}

// Both ends are included: Range(1, 12) gives twelve codes. With from above to, the list is empty.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i) r.push_back(i);
    return r;
}

// Appends the parts as given, without sorting or dropping duplicates, so callers must list them in
// ascending order to match Filled. A braced part such as {19} is one code, not nineteen entries.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class VersionInfoTest : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp runs and destroyed after the test body, so it
    // surrounds every change a test makes to the context.
    test::ContextGuard guard;
    void SetUp() override { InitSysOptions(); }
    const auto& tones() { return Ctx().config.ToneNames; }
    const auto& inputs() { return Ctx().config.InputNames; }
};

TEST_F(VersionInfoTest, RevisionTextFollowsTypeAndBand)
{
    // For type 4 the text names the start of a band, not the exact version: 4.99 still reads
    // (4.01) and 5.07 reads (5.00). Version 0 falls into the lowest band, and the unlisted type 9
    // reads like type 1.
    struct {
        int type;
        Single version;
        const char* text;
    } cases[] = {
        {3, 2.0f, "(3.15)"},
        {4, kVer4_0, "(4.01)"},
        {4, VersionFromText("(4.99)"), "(4.01)"},
        {4, VersionFromText("(5.00)"), "(5.00)"},
        {4, VersionFromText("(5.07)"), "(5.00)"},
        {4, VersionFromText("(5.08)"), "(5.08)"},
        {4, 0.0f, "(4.01)"},
        {6, 1.0f, "(1.05)"},
        {5, 1.0f, "(1.00)"},
        {1, 1.0f, "(1.00)"},
        {9, 1.0f, "(1.00)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetFileRevStr(c.type, c.version), c.text) << c.type << " " << c.version;
}

TEST_F(VersionInfoTest, FirstFileVersionOfEachType)
{
    EXPECT_EQ(GetFirstFileVers(1, false, false), 1.0f);
    EXPECT_EQ(GetFirstFileVers(3, true, true), 2.0f);
    EXPECT_EQ(GetFirstFileVers(4, false, false), kVer4_0);
    EXPECT_EQ(GetFirstFileVers(4, true, false), kVer5_0);
    // The two flags matter for type 4, and the second outweighs the first: with both set the
    // result is kVer5_08, not kVer5_0. Types 0 and 2 give 0 whatever the flags.
    EXPECT_EQ(GetFirstFileVers(4, false, true), kVer5_08);
    EXPECT_EQ(GetFirstFileVers(4, true, true), kVer5_08);
    EXPECT_EQ(GetFirstFileVers(5, false, false), 1.0f);
    EXPECT_EQ(GetFirstFileVers(6, false, false), 1.0f);
    EXPECT_EQ(GetFirstFileVers(0, true, true), 0.0f);
    EXPECT_EQ(GetFirstFileVers(2, true, true), 0.0f);
    // The version written for a fresh type-4 set falls in the band its text names.
    EXPECT_EQ(SetFileRevStr(4, GetFirstFileVers(4, true, true)), "(5.08)");
}

TEST_F(VersionInfoTest, WhichFileSetsThisBuildOpens)
{
    // Type 3 has an upper limit in this build, between the values of (3.15) and (3.20). After
    // InitSysOptions(3), as the next test shows, even 3.5 opens.
    EXPECT_TRUE(ProperVersionForRead(3, VersionFromText("(3.15)")));
    EXPECT_FALSE(ProperVersionForRead(3, VersionFromText("(3.20)")));
    EXPECT_TRUE(ProperVersionForRead(1, 0.5f));
    EXPECT_TRUE(ProperVersionForRead(1, 9.0f));
    EXPECT_TRUE(ProperVersionForRead(4, VersionFromText("(4.01)")));
    EXPECT_TRUE(ProperVersionForRead(4, VersionFromText("(5.08)")));
    EXPECT_FALSE(ProperVersionForRead(5, 1.0f));
    EXPECT_FALSE(ProperVersionForRead(6, 1.0f));
    EXPECT_FALSE(ProperVersionForRead(2, 1.0f));
    EXPECT_FALSE(ProperVersionForRead(0, 5.0f));
}

TEST_F(VersionInfoTest, OtherBuildsOpenTheirOwnTypes)
{
    // Replaces the options SetUp made, so the same calls are now judged for a type-3 build. That
    // build also opens type 1, which the type-6 build below refuses.
    InitSysOptions(3);
    EXPECT_TRUE(ProperVersionForRead(3, 3.5f));
    EXPECT_TRUE(ProperVersionForRead(1, 1.0f));
    EXPECT_FALSE(ProperVersionForRead(4, 5.0f));
    InitSysOptions(6);
    EXPECT_TRUE(ProperVersionForRead(6, 1.0f));
    EXPECT_FALSE(ProperVersionForRead(1, 1.0f));
}

TEST_F(VersionInfoTest, SendNeedsTheSameTypeAndCpuBand)
{
    const Single v4_01 = VersionFromText("(4.01)");
    const Single v5_00 = VersionFromText("(5.00)");
    const Single v5_08 = VersionFromText("(5.08)");
    // ft and fv describe the file set, ct and cv the controller. Versions need not be equal, only
    // in the same band: 5.00 goes to 5.07 but not to 5.08. A version below the lowest band, such
    // as 3.9, fails even against itself.
    struct {
        int ft;
        Single fv;
        int ct;
        Single cv;
        bool ok;
    } cases[] = {
        {4, v5_00, 4, v5_08, false},
        {4, v5_08, 4, v5_08, true},
        {4, v5_00, 4, VersionFromText("5.07"), true},
        {4, v4_01, 4, 4.5f, true},
        {4, 3.9f, 4, 3.9f, false},
        {4, 3.9f, 4, 4.5f, false},
        {4, v4_01, 4, 3.9f, false},
        {3, 2.0f, 3, 2.0f, false}, // the controller's type matches, but not this build's
        {4, v5_08, 3, v5_08, false},
        {4, v5_08, 0, v5_08, false},
        {0, v5_08, 4, v5_08, false},
        {4, v5_08, 1, v5_08, false}, // enhanced set, non-enhanced controller
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProperVersionForSend(c.ft, c.fv, c.ct, c.cv), c.ok)
            << c.ft << "@" << c.fv << " -> " << c.ct << "@" << c.cv;
}

TEST_F(VersionInfoTest, HelpFileFollowsTheManualFields)
{
    EXPECT_TRUE(ToolHasHelpFile());
    InitSysOptions(5);
    EXPECT_FALSE(ToolHasHelpFile());
    // Going back to a type with a help file shows that the refusal for type 5 does not linger.
    InitSysOptions(3);
    EXPECT_TRUE(ToolHasHelpFile());
}

TEST_F(VersionInfoTest, AccessLevelNames)
{
    const QStringList four = GetSysAccessLevels(4);
    EXPECT_EQ(four, (QStringList{"0 - Normal Only", "1 - Security", "2 - Normal / Emergency",
                                 "3 - Urgent / Emergency", "4 - Overhead Ring", "5 - Emergency Only", "6 - Ignore"}));

    // Nine old entries, more than the seven levels, show that the call replaces the list instead
    // of appending to it or overwriting only its start.
    QStringList five{"left", "over", "from", "a", "longer", "table", "of", "names", "here"};
    GetSysAccessLevels(5, five);
    ASSERT_EQ(five.size(), 7);
    // A level the type lacks keeps an empty entry, so the index still equals the level number.
    // Type 5 lacks 1 and 4; type 6 below lacks 1 but has 4.
    EXPECT_TRUE(five[1].isEmpty());
    EXPECT_TRUE(five[4].isEmpty());
    EXPECT_EQ(five[6], "6 - Ignore");

    const QStringList six = GetSysAccessLevels(6);
    EXPECT_TRUE(six[1].isEmpty());
    EXPECT_EQ(six[4], "4 - Overhead Ring");
}

TEST_F(VersionInfoTest, ToneNamesByType)
{
    SetToneNames(1, 1.0f);
    EXPECT_EQ(Filled(tones()), Range(1, 12));
    EXPECT_EQ(tones()[1], "01 - 600 Hz");
    EXPECT_EQ(tones()[8], "08 - Single Chime Low");

    // Codes 3, 4 and 8 were named by the type-1 call above, so their absence here also shows that
    // old names are cleared.
    SetToneNames(4, kVer5_08);
    EXPECT_EQ(Filled(tones()), (std::vector<int>{1, 2, 5, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(tones()[1], "01 - 683 Hz");
    EXPECT_EQ(tones()[2], "02 - 512 Hz");
    EXPECT_EQ(tones()[12], "12 - Aux Source 3");

    SetToneNames(5, 1.0f); // one music source
    EXPECT_EQ(Filled(tones()), (std::vector<int>{1, 2, 5, 6, 7, 9, 10}));

    SetToneNames(6, 1.0f); // two music sources
    EXPECT_EQ(Filled(tones()), (std::vector<int>{1, 2, 5, 6, 7, 9, 10, 11}));
}

TEST_F(VersionInfoTest, InputNamesByTypeAndBand)
{
    // Type 4 below 5.0: time groups, schedules 20..27, music groups.
    SetInputNames(4, VersionFromText("(4.01)"));
    EXPECT_EQ(Filled(inputs()), Range(0, 31));
    // Time group n lies at code 10 + n, so 11 is group 1 and 18 is group 8. Schedule n lies at 19
    // + n, from 20 to 27.
    EXPECT_EQ(inputs()[11], "11 - Force Audio to Time Group 1");
    EXPECT_EQ(inputs()[18], "18 - Force Audio to Time Group 8");
    EXPECT_EQ(inputs()[20], "20 - Force Schedule 1");
    EXPECT_EQ(inputs()[27], "27 - Force Schedule 8");
    EXPECT_EQ(inputs()[28], "28 - Aux Sources Off");
    EXPECT_EQ(inputs()[31], "31 - Music Group 3");

    // From 5.0: no time groups, the force-audio-group input and 16 schedules at 32.
    SetInputNames(4, VersionFromText("(5.00)"));
    // Codes 11 to 18 and 20 to 27 are now empty. Schedule n has moved to 31 + n, so 32 is schedule
    // 1 and 47 is schedule 16.
    EXPECT_EQ(Filled(inputs()), Join({Range(0, 10), {19}, Range(28, 48)}));
    EXPECT_EQ(inputs()[32], "32 - Force Schedule 1");
    EXPECT_EQ(inputs()[47], "47 - Force Schedule 16");
    EXPECT_EQ(inputs()[48], "48 - Force Audio Group");

    // Without a version a type-4 configuration takes the extended form.
    SetInputNames(4, 0.0f);
    // Version 0 is numerically below 5.0 yet gets the later table, unlike SetFileRevStr, which
    // puts it in the (4.01) band.
    EXPECT_EQ(Filled(inputs()), Join({Range(0, 10), {19}, Range(28, 48)}));

    // Type 1: phone music instead of the music sources.
    SetInputNames(1, 1.0f);
    EXPECT_EQ(Filled(inputs()), Join({Range(0, 28)}));
    EXPECT_EQ(inputs()[28], "28 - Phone Music Off");

    // Type 5: no microphone or crisis input, one music source, 8 extended
    // schedules, and the clear-admin input.
    SetInputNames(5, 1.0f);
    EXPECT_EQ(Filled(inputs()), Join({Range(0, 4), Range(6, 8), {10, 19, 28, 29}, Range(32, 39), {48, 49}}));
    EXPECT_EQ(inputs()[49], "49 - Clear Admin Call Queue");

    // Every call starts from an empty table.
    SetInputNames(4, VersionFromText("(4.01)"));
    // The type-5 call just before named both 48 and 32, so a leftover would show here.
    EXPECT_TRUE(inputs()[48].isEmpty());
    EXPECT_TRUE(inputs()[32].isEmpty());
}

} // namespace
