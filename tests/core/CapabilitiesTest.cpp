/*
 * Runs the capability queries against one table of expected answers, then pins a few version edges
 * and the texts that InitSysOptions stores. Cases() gives the columns as pairs of type and
 * version, the macros wrap queries of two signatures into one Query type that answers in text, and
 * a nested loop compares answers by column position. The order of Cases() and the order of answers
 * in the rows therefore have to change together. The InitSysOptions tests write to the shared
 * context, and hold a ContextGuard while they do.
 */
#include "core/Capabilities.h"
#include "core/Paths.h"
#include "core/State.h"
#include "support/Fakes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

// The columns every row of the table below answers for: each system type,
// the three type-4 bands with their edges (versions read from text the way
// file sets and controllers deliver them), type 4 without a version, and a
// type outside the family.
struct Case {
    // Appears in failure messages next to the query's name, so a wrong cell can be found without
    // counting columns.
    const char* label;
    int type;
    Single version;
};
const std::vector<Case>& Cases()
{
    // Built on the first call and shared by later ones. A case added here needs one more answer in
    // every row, 14 at present, at the same position. Versions come both with parentheses,
    // "(2.00)", and without, "2.1", so both spellings pass through VersionFromText.
    static const std::vector<Case> cases = {
        {"0", 0, 0.0f},
        {"1", 1, 1.0f},
        {"2", 2, 1.0f},
        {"3@2.0", 3, VersionFromText("(2.00)")},
        {"3@2.1", 3, VersionFromText("2.1")},
        {"4@4.01", 4, VersionFromText("(4.01)")},
        {"4@4.99", 4, VersionFromText("(4.99)")},
        {"4@5.0", 4, VersionFromText("(5.00)")},
        {"4@5.07", 4, VersionFromText("(5.07)")},
        {"4@5.08", 4, VersionFromText("(5.08)")},
        {"4@0", 4, 0.0f},
        {"5", 5, 1.0f},
        {"6", 6, 1.0f},
        {"9", 9, 1.0f},
    };
    return cases;
}

using Query = std::function<QString(int, Single)>;

// One query with its answers as text. Booleans, numbers and file names all end up as QString,
// which lets a single loop compare every row.
struct Row {
    const char* name;
    Query query;
    QStringList expected; // one answer per case
};

// Gives the same letters that Flags() reads from a pattern, so a boolean answer compares directly
// with its column.
QString YN(bool b) { return b ? QStringLiteral("y") : QStringLiteral("n"); }

// Boolean rows are written as one letter per case; '|' and spaces only group
// the columns for the reader: 0 1 2 3@2.0 3@2.1 | 4@4.01 4@4.99 4@5.0 4@5.07 4@5.08 4@0 | 5 6 | 9
QStringList Flags(const char* pattern)
{
    // Characters other than y and n are skipped, so "n n | y" yields three answers. A mistyped
    // letter shortens the list instead of counting as a no, and the size check in the table test
    // then reports the row.
    QStringList out;
    for (const char* p = pattern; *p; ++p)
        if (*p == 'y' || *p == 'n') out << QString(QChar::fromLatin1(*p));
    return out;
}

// A macro because #f turns the query's own name into the row's label. TV_ forms hand on type and
// version, T_ forms take the version and drop it, so both fit Query.
#define TV_BOOL(f, pattern) Row{#f, [](int t, Single v) { return YN(f(t, v)); }, Flags(pattern)}
#define T_BOOL(f, pattern) Row{#f, [](int t, Single) { return YN(f(t)); }, Flags(pattern)}
// The answers contain commas, hence the variadic parameter. Numbers are compared as text:
// SysMaxSchedules(4, 5.0) has to give "16".
#define TV_VAL(f, ...) Row{#f, [](int t, Single v) { return QString::number(f(t, v)); }, QStringList{__VA_ARGS__}}
#define T_VAL(f, ...) Row{#f, [](int t, Single) { return QString::number(f(t)); }, QStringList{__VA_ARGS__}}

// Joins the four module numbers into one cell of the table; type 6 reads "15,0,0,0".
QString ModulesText(int t)
{
    const auto l = SysFixedModulesList(t);
    return QStringLiteral("%1,%2,%3,%4").arg(l[0]).arg(l[1]).arg(l[2]).arg(l[3]);
}

// F and Z shorten the answers that fill 13 of the 14 columns in the voice file and fixed module
// rows, leaving the one differing type easy to spot.
const QString F = QStringLiteral("FemaleVoiceR0200.vci");
const QString Z = QStringLiteral("0,0,0,0");

// Type 4 without a version follows neither band as a whole: it has 16 schedules like 5.00, yet no
// clear-schedule command, like 4.01. Replacing it by the lowest or the highest version would break
// some of these rows.
TEST(CapabilitiesTest, EveryQueryAnswersTheTableForEveryTypeAndBand)
{
    //                                       0 1 2 3 3  | 4.01 4.99 5.0 5.07 5.08 4@0 | 5 6 | 9
    const std::vector<Row> rows = {
        TV_BOOL(SysEnhanced,               "n n y y y | y y y y y y | y y | y"),
        TV_BOOL(SysAllowsCPUBasedDST,      "n n n y y | y y y y y y | y y | y"),
        TV_BOOL(SysAllowsDST1987,          "n n n y y | y y y y n y | n n | n"),
        TV_BOOL(SysAllowsDST2007,          "n n n y y | y y y y y y | y y | y"),
        TV_BOOL(SysAllowsVCIPhrases,       "n n n n n | y y y y y y | n y | n"),
        T_VAL(SysBaudRate, "9600", "2400", "9600", "9600", "9600", "9600", "9600", "9600", "9600", "9600", "9600",
              "9600", "9600", "9600"),
        Row{"SysDefVoiceFileName", [](int t, Single) { return SysDefVoiceFileName(t); },
            {F, F, F, F, F, F, F, F, F, F, F, "K4410-Phrases.vci", F, F}},
        Row{"SysFixedModulesList", [](int t, Single) { return ModulesText(t); },
            {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, "15,0,0,0", Z}},
        T_BOOL(SysHasAdminEmergRing,       "n n n n n | n n n n n n | y n | n"),
        T_BOOL(SysHasAdminHookswitch,      "n n n y y | y y y y y y | y n | n"),
        TV_BOOL(SysHasAdminUtilCmds,       "n n n n n | n n n n n n | y n | n"),
        T_BOOL(SysHasAudioFileCache,       "n n n n n | n n n n n n | y n | n"),
        T_BOOL(SysHasAuxCommands,          "n n y y y | y y y y y y | y y | y"),
        TV_BOOL(SysHasAuxSeparate,         "n n n n y | y y y y y y | y y | y"),
        T_BOOL(SysHasCBInputMaps,          "n n n n n | y y y y y y | y y | n"),
        TV_BOOL(SysHasClearAdminInput,     "n n n n n | n n n n n n | y n | n"),
        TV_BOOL(SysHasClearSchedCommand,   "n n n n n | n n y y y n | y y | n"),
        T_BOOL(SysHasClockRelay,           "n n n n n | n n n n n n | y n | n"),
        TV_BOOL(SysHasCrisisInput,         "y y y y y | y y y y y y | n y | y"),
        TV_BOOL(SysHasDisableTones,        "n n n n n | n n y y y n | y y | n"),
        T_BOOL(SysHasEventPriority,        "n n n n n | y y y y y y | y y | n"),
        T_BOOL(SysHasExtInputs,            "n n n n n | y y y y y y | y y | n"),
        T_BOOL(SysHasExtMessages,          "n n n n n | n n n n n n | y n | n"),
        TV_BOOL(SysHasExtScheds,           "n n n n n | n n y y y y | y y | n"),
        T_BOOL(SysHasFixedModules,         "n n n n n | n n n n n n | n y | n"),
        TV_BOOL(SysHasFollowGroups,        "n n n n n | n n y y y n | y y | n"),
        TV_BOOL(SysHasMicInput,            "y y y y y | y y y y y y | n y | y"),
        TV_BOOL(SysHasOstrel,              "n n n n n | n n n n n n | n n | n"),
        TV_BOOL(SysHasRelayCommands,       "n n n n n | n n y y y n | y y | n"),
        T_BOOL(SysHasSaveE2Command,        "n n y y y | y y y y y y | y y | y"),
        TV_BOOL(SysHasSchedGrouping,       "n n n n n | n n y y y n | n y | n"),
        T_BOOL(SysHasSecurity,             "y y y y y | y y y y y y | n n | y"),
        TV_BOOL(SysHasTimeGroups,          "y y y y y | y y n n n n | n n | y"),
        T_BOOL(SysHasVoice,                "n n n n n | y y y y y y | y y | n"),
        TV_BOOL(SysHasVoiceRAFiles,        "n n n n n | n n n n n n | y n | n"),
        TV_BOOL(SysHasVoiceVolumes,        "n n n n n | n n y y y n | n y | n"),
        T_VAL(SysHuntGroupStyle, "2", "2", "2", "2", "2", "2", "2", "2", "2", "2", "2", "0", "1", "2"),
        TV_VAL(SysMaxSchedules, "8", "8", "8", "8", "8", "8", "8", "16", "16", "16", "16", "16", "16", "8"),
        TV_BOOL(SysNeedsAllStndFiles,      "y y y y y | y y y y y y | n n | y"),
        T_VAL(SysNetworkPort, "10005", "0", "10005", "10005", "10005", "10005", "10005", "10005", "10005", "10005",
              "10005", "10005", "10005", "10005"),
        T_VAL(SysNumAdminsUsed, "4", "4", "4", "4", "4", "4", "4", "4", "4", "4", "4", "2", "2", "4"),
        T_VAL(SysNumAudioGroups, "72", "72", "72", "72", "72", "72", "72", "72", "72", "72", "72", "24", "24", "72"),
        T_VAL(SysNumAuxDefaultOn, "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "2", "1"),
        T_VAL(SysNumAuxUsed, "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "1", "2", "3"),
        T_VAL(SysNumInputs, "6", "6", "6", "6", "6", "6", "6", "6", "6", "6", "6", "6", "3", "6"),
        T_VAL(SysNumModulesUsed, "0", "4", "0", "2", "2", "2", "2", "2", "2", "2", "2", "0", "1", "0"),
        T_VAL(SysNumRelays, "8", "8", "8", "8", "8", "8", "8", "8", "8", "8", "8", "4", "4", "8"),
        TV_VAL(SysNumSchedules, "8", "8", "8", "8", "8", "8", "8", "16", "16", "16", "16", "8", "8", "8"),
        T_VAL(SysNumStnCardsUsed, "15", "15", "15", "15", "15", "15", "15", "15", "15", "15", "15", "6", "2", "15"),
        T_BOOL(SysShowsCardID,             "y y y y y | y y y y y y | y n | y"),
        T_BOOL(SysShowsGraphicsID,         "n n y y y | y y y y y y | y n | y"),
        TV_BOOL(SysShowsSystemID,          "n y n n n | n n y y y n | y n | n"),
        Row{"SysTagToUse", [](int t, Single v) { return SysTagToUse(t, v); },
            {"7629", "7629", "7629", "7629", "7629", "TYSystem", "TYSystem", "TYSystemExt", "TYSystemExt",
             "TYSystemExt", "TYSystem", "4410System", "QuorelORV", "7629"}},
        TV_BOOL(SysTimeServerAllowed,      "n n n y y | y y y y y y | y y | n"),
        TV_VAL(SysTimeServerType, "0", "1", "0", "2", "2", "2", "2", "2", "2", "3", "2", "3", "3", "0"),
        T_BOOL(SysUsesExtPasswords,        "n n n n n | n n n n n n | y n | n"),
        TV_BOOL(SysUsesExtVoiceFile,       "n n n n n | n n y y y n | y y | n"),
        T_BOOL(SysUsesFTPTransfers,        "n n n n n | n n n n n n | y n | n"),
        T_BOOL(SysUsesNetworkOnly,         "n n n n n | n n n n n n | y y | n"),
        T_BOOL(SysUsesStnOrder,            "n n n n n | n n n n n n | y n | n"),
    };

    for (const Row& row : rows) {
        // Comes before the inner loop because that loop indexes expected by case number, and a
        // short row would be read past its end. A failure here leaves the test, so later rows go
        // unchecked until the row is mended.
        ASSERT_EQ(row.expected.size(), qsizetype(Cases().size())) << row.name;
        for (size_t i = 0; i < Cases().size(); ++i) {
            const Case& c = Cases()[i];
            // EXPECT rather than ASSERT, so one run lists all wrong cells of the table.
            EXPECT_EQ(row.query(c.type, c.version), row.expected[int(i)])
                << row.name << " for type " << c.label;
        }
    }
}

// Covers versions lying on a band's edge, where the way the text becomes a number decides the
// answer.
TEST(CapabilitiesTest, VersionsReadFromTextFallInTheirOwnBand)
{
    // 5.08 as a double is above 5.08f: a double comparison would drop
    // "(5.08)" into the middle band.
    EXPECT_EQ(SysTimeServerType(4, VersionFromText("(5.08)")), 3);
    // The same version without parentheses has to land in the same band.
    EXPECT_EQ(SysTimeServerType(4, VersionFromText("5.08")), 3);
    // The edge for type 3 is 2.1, and it belongs to the upper band: 2.10 has the separate aux
    // setting, 2.09 just below it does not.
    EXPECT_TRUE(SysHasAuxSeparate(3, VersionFromText("(2.10)")));
    EXPECT_FALSE(SysHasAuxSeparate(3, VersionFromText("(2.09)")));
    // A negative version gives the same two answers as version 0 in the table: no time groups and
    // 16 schedules.
    EXPECT_TRUE(SysHasTimeGroups(4, -1.0f) == false && SysMaxSchedules(4, -1.0f) == 16);
}

// Without an argument InitSysOptions picks the type 4 identity and writes it to Ctx().build.
TEST(CapabilitiesTest, InitSysOptionsFillsThisBuildsIdentity)
{
    test::ContextGuard guard;
    InitSysOptions();
    const BuildIdentity& b = Ctx().build;
    EXPECT_EQ(b.ToolShortName, "Tessaly");
    EXPECT_EQ(b.ToolKind, "Programmmer");
    EXPECT_EQ(b.ToolTitle, "Tessaly LX System Programmer");
    EXPECT_EQ(b.ToolVersion, "5.08");
    EXPECT_EQ(b.ToolSysType, 4);
    // These three are checked for being present, not for their wording.
    EXPECT_FALSE(b.ToolManualLink.isEmpty());
    EXPECT_FALSE(b.ToolReleaseDate.isEmpty());
    EXPECT_FALSE(b.ToolCopyright.isEmpty());
    // Fields that this identity leaves blank; other types fill some of them, as the next test
    // shows.
    EXPECT_TRUE(b.ToolPDFName.isEmpty() && b.ToolHlpName.isEmpty() && b.ToolChmName.isEmpty()
                && b.ToolLongName.isEmpty());
}

// Calls InitSysOptions for several types in turn on one context, so a field left over from the
// previous type would show.
TEST(CapabilitiesTest, InitSysOptionsForOtherBuildsTakesTheirRow)
{
    test::ContextGuard guard;
    InitSysOptions(1);
    EXPECT_EQ(Ctx().build.ToolTitle, "Quorel QMB PC Programming Tool");
    // The folder and the file name are joined with no separator between them, so InstallFolder()
    // has to supply it.
    EXPECT_EQ(Ctx().build.ToolHlpName, InstallFolder() + "QMBManual.hlp");
    EXPECT_EQ(Ctx().build.ToolLongName, "QMB Communications System");
    EXPECT_TRUE(Ctx().build.ToolManualLink.isEmpty());
    EXPECT_EQ(Ctx().build.ToolSysType, 1);

    InitSysOptions(3);
    EXPECT_EQ(Ctx().build.ToolPDFName, InstallFolder() + "THInstallationManual.pdf");
    EXPECT_TRUE(Ctx().build.ToolHlpName.isEmpty()); // nothing left over from the earlier row

    InitSysOptions(5);
    EXPECT_EQ(Ctx().build.ToolKind, "System Programmmer");
    EXPECT_EQ(Ctx().build.ToolVersion, "1.06");

    InitSysOptions(6);
    EXPECT_EQ(Ctx().build.ToolTitle, "Quorel ORV Programmer");
    EXPECT_EQ(Ctx().build.ToolVersion, "1.07");
}

} // namespace
