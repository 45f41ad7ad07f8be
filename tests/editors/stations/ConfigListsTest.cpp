/*
 * Checks the pure-data side of a station configuration window: which tabs it offers, which screen
 * a card letter opens, which buttons a station card gets and what its drop-down lists hold.
 * Expected values depend on the system type, the file format version and the active catalogue, so
 * each test fixes these before it calls a builder. Some lists are built from inputs gathered by
 * CurrentListInputs after a configuration is opened, others from a ConfigListInputs filled by
 * hand. Builders return plain values, which are compared by caption, number and size without a
 * window being shown.
 */
#include "StationFixture.h"

#include "editors/stations/ConfigLists.h"
#include "editors/stations/ConfigWindowState.h"

namespace qmb::test
{
namespace
{

// Keeps only the display text, in list order, and drops the number each item carries. Where that
// number matters, the tests compare whole ListItem values instead.
QStringList texts(const ChoiceList& l)
{
    QStringList out;
    for (const ListItem& i : l)
        out << i.text;
    return out;
}

// TEST_F takes the suite name from the class, so these tests report as ConfigShell while their
// set-up comes from StationFixture.
class ConfigShell : public StationFixture
{
};

TEST_F(ConfigShell, TabsOfATypeFourCardSet)
{
    // Both formats must give the same plan for this card set.
    for (Single version : {kVer4_01, kVer5_08}) {
        const TabPlan plan = BuildTabPlan(typicalSet(), 4, version);
        // Tab indexes start at 0 but captions at 1, so tabs[4] reads "5: PX-..." and tabs[14]
        // reads "Card 15".
        EXPECT_TRUE(plan.tabs[0].caption.startsWith(QStringLiteral("1: PX-"))) << plan.tabs[0].caption.toStdString();
        EXPECT_TRUE(plan.tabs[4].caption.startsWith(QStringLiteral("5: PX-")));
        EXPECT_EQ(plan.tabs[5].caption, QStringLiteral("Card 6"));
        EXPECT_EQ(plan.tabs[14].caption, QStringLiteral("Card 15"));
        // Card tabs stay enabled even when their caption is only "Card n", such as tabs[5]. Module
        // tabs differ: "Module 3" is expected to be disabled.
        for (int t = 0; t < 15; ++t)
            EXPECT_TRUE(plan.tabs[std::size_t(t)].enabled) << t;
        EXPECT_TRUE(plan.tabs[15].caption.isEmpty()) << "slot 16 never shows";
        for (int t = 16; t < 20; ++t)
            EXPECT_TRUE(plan.tabs[std::size_t(t)].caption.isEmpty()) << "LCD tab " << t;
        // Module tabs start at index 20 and restart their numbering, so tabs[20] is module 1 and
        // tabs[22] is module 3.
        EXPECT_TRUE(plan.tabs[20].caption.startsWith(QStringLiteral("1: PX-")));
        EXPECT_TRUE(plan.tabs[20].enabled);
        EXPECT_TRUE(plan.tabs[21].enabled);
        EXPECT_EQ(plan.tabs[22].caption, QStringLiteral("Module 3"));
        EXPECT_FALSE(plan.tabs[22].enabled);
        EXPECT_FALSE(plan.tabs[23].enabled);
        EXPECT_TRUE(plan.graphicsIOPresent);
    }
}

TEST_F(ConfigShell, EachCardGetsItsScreen)
{
    const struct {
        const char* letter;
        ConfigScreenKind kind;
    } cases[] = {{"A", ConfigScreenKind::Station},   {"K", ConfigScreenKind::Station},
                 {"M", ConfigScreenKind::Station},   {"I", ConfigScreenKind::GeneralIO},
                 {"E", ConfigScreenKind::Undefined}, {"H", ConfigScreenKind::Undefined}, // not on type 4
                 {"D", ConfigScreenKind::Rom},       {"C", ConfigScreenKind::Clock},
                 {"-", ConfigScreenKind::Undefined}, {"Z", ConfigScreenKind::Undefined}};
    // ScreenForLetter takes only the letter, so its answer also depends on the current catalogue.
    // This loop has to run before useCatalogue(1) below, which turns E from Undefined into
    // Graphics and H into Link.
    for (const auto& c : cases)
        EXPECT_EQ(ScreenForLetter(QString::fromLatin1(c.letter)), c.kind) << c.letter;
    EXPECT_EQ(ScreenText(ConfigScreenKind::Undefined), QStringLiteral("Card not defined."));
    EXPECT_FALSE(ScreenShowsCardDesc(ConfigScreenKind::Undefined));
    useCatalogue(1); // the catalogue that has graphics and link cards
    EXPECT_EQ(ScreenForLetter(QStringLiteral("E")), ConfigScreenKind::Graphics);
    EXPECT_EQ(ScreenForLetter(QStringLiteral("H")), ConfigScreenKind::Link);
}

TEST_F(ConfigShell, StationButtonsOfferedPerCardAndFormat)
{
    ConfigWindowState s;
    s.Load(4, kVer5_08);
    // Set after Load so that the graphics buttons expected on card A do not depend on what Load
    // finds.
    s.GraphicsPresent = true;
    s.GraphicsIOPresent = true;
    StationCardLayout a = StationLayoutFor(QStringLiteral("A"), 1, s, 4, kVer5_08);
    EXPECT_EQ(a.frameCaption, QStringLiteral("Card 1"));
    EXPECT_EQ(a.points, 24);
    EXPECT_TRUE(a.talkback && a.phrase && a.callerId);
    EXPECT_TRUE(a.graphicsOutput && a.graphicsRelay && a.audioGroup);
    EXPECT_FALSE(a.stationPhone);
    EXPECT_FALSE(a.fault);
    const StationCardLayout m = StationLayoutFor(QStringLiteral("M"), 5, s, 4, kVer5_08);
    EXPECT_TRUE(m.fault);
    const StationCardLayout k = StationLayoutFor(QStringLiteral("K"), 3, s, 4, kVer5_08);
    EXPECT_FALSE(k.talkback);
    EXPECT_FALSE(k.phrase);
    EXPECT_FALSE(k.graphicsInput);

    // Time groups come and go with the system type and the CPU format.
    const struct {
        int type;
        Single version;
        bool timeGroup;
    } formats[] = {{4, kVer4_01, true}, {4, kVer5_0, false},  {4, kVer5_08, false}, {2, kVer5_08, true},
                   {3, kVer4_01, true}, {5, kVer5_08, false}, {6, kVer5_08, false}};
    // The same state, loaded for type 4, serves all rows; only the type and version arguments
    // change. Type 4 has a time group at kVer4_01 but not at kVer5_0, while type 2 still has one
    // at kVer5_08.
    for (const auto& f : formats)
        EXPECT_EQ(StationLayoutFor(QStringLiteral("A"), 1, s, f.type, f.version).timeGroup, f.timeGroup)
            << "type " << f.type << " at " << f.version;
    // The phone button needs a phone card.
    useCatalogue(1); // the catalogue that has phone cards
    // A fresh state loaded for type 1, since the one above was loaded for type 4.
    ConfigWindowState s1;
    s1.Load(1, kVer2_1);
    const StationCardLayout f = StationLayoutFor(QStringLiteral("F"), 2, s1, 1, kVer2_1);
    EXPECT_TRUE(f.stationPhone);
    EXPECT_FALSE(f.audioGroup);
    EXPECT_FALSE(f.callerId) << "not enhanced";
}

TEST_F(ConfigShell, ListsForTypeFour)
{
    openConfig(kVer5_08);
    // Both names must be in the database before the lists are built, because l is a snapshot. They
    // come back below as "3 - Gym" and "24 - Fire".
    db.exec(QStringLiteral("UPDATE AUDIOGROUPS SET GroupName='Gym' WHERE GroupNum=3"));
    db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='Fire' WHERE PhraseID=24"));
    ConfigWindowState s;
    s.Load(4, kVer5_08);
    const ConfigLists l = BuildConfigLists(CurrentListInputs(s.NumAdmins, s.IsEnhanced));
    EXPECT_EQ(texts(l.accessLevels).size(), 7);
    EXPECT_EQ(l.accessLevels[4], (ListItem{QStringLiteral("4 - Overhead Ring"), 4}));
    EXPECT_EQ(texts(l.admins), QStringList({QStringLiteral("Admin 1"), QStringLiteral("Admin 2"),
                                            QStringLiteral("Admin 3"), QStringLiteral("Admin 4")}));
    EXPECT_EQ(l.inputKinds.size(), 9u);
    // Item 0 is All Call and groups 1 to 72 follow, so an item's index equals its group number.
    EXPECT_EQ(l.audioGroups.size(), 73u);
    EXPECT_EQ(l.audioGroups[0].text, QStringLiteral("All Call"));
    EXPECT_EQ(l.audioGroups[3].text, QStringLiteral("3 - Gym"));
    EXPECT_EQ(l.voiceChip.size(), 1u + 104u) << "None and phrases 24 to 127";
    // Type 4 takes its phrases from the voice chip in every CPU format.
    for (Single version : {kVer4_01, kVer5_0}) {
        // CurrentListInputs is called again after each change of version. The list l was built
        // earlier and is unaffected, so the checks after the loop still describe kVer5_08.
        Ctx().config.CurFileVersion = version;
        const ConfigLists other = BuildConfigLists(CurrentListInputs(s.NumAdmins, s.IsEnhanced));
        EXPECT_EQ(other.voiceChip.size(), 1u + 104u) << version;
        EXPECT_EQ(other.voiceChipLabel, QStringLiteral("Voice Chip Phrase:")) << version;
    }
    Ctx().config.CurFileVersion = kVer5_08;
    // Item 0 is None, so phrase p sits at index p - 23: phrase 24 at 1 and phrase 127 at 104.
    EXPECT_EQ(l.voiceChip[1], (ListItem{QStringLiteral("24 - Fire"), 24}));
    EXPECT_EQ(l.romAdmins.back(), (ListItem{QStringLiteral("All Admins"), 15}));
    EXPECT_EQ(l.numPlays.size(), 99u);
    EXPECT_EQ(l.numPlays.back(), (ListItem{QStringLiteral("Cancel All Phrases"), 97}));
    EXPECT_EQ(l.clocks[0].text, QStringLiteral("1 - Quorel Sync 12"));
    EXPECT_EQ(l.clocks.size(), 24u);
    EXPECT_EQ(l.voiceChipLabel, QStringLiteral("Voice Chip Phrase:"));
    EXPECT_EQ(l.graphicsOutputCaption, QStringLiteral("LED &Output"));
    EXPECT_EQ(l.graphicsInputCaption, QStringLiteral("PX-116 &Input"));
    EXPECT_EQ(l.graphicsRelayCaption, QStringLiteral("PX-116 &Relay"));
    EXPECT_EQ(l.monitorRelayLabel, QStringLiteral("PX-116 Relay:"));
    // Tones without a name on this format are left out; each item keeps its
    // tone number. The phrases follow.
    QStringList tones;
    // Tones and phrases share this list, and the limit of 12 keeps just the tones. Items that
    // carry no number are skipped before the value is read. Numbers 3, 4 and 8 are absent from the
    // expected string, so position in the list can't stand in for the tone number.
    for (const ListItem& i : l.gio1Action)
        if (i.data && *i.data <= 12)
            tones << QStringLiteral("%1:%2").arg(*i.data).arg(i.text);
    EXPECT_EQ(tones.join(QLatin1Char('|')).toStdString(),
              "1:01 - 683 Hz|2:02 - 512 Hz|5:05 - High/Low|6:06 - Warble|7:07 - Single Chime High|9:09 - Dual Chime|"
              "10:10 - Aux Source 1|11:11 - Aux Source 2|12:12 - Aux Source 3");
    // ASSERT ends the test here if the list is empty, as back() needs at least one element.
    ASSERT_FALSE(l.gio1Action.empty());
    // Unlike an unnamed tone, a phrase without a name keeps its place, with nothing after the
    // dash.
    EXPECT_EQ(l.gio1Action.back(), (ListItem{QStringLiteral("127 - "), 127}));
}

TEST_F(ConfigShell, ListsFollowTypeAndCardSet)
{
    // Filled by hand, so the type, enhanced flag and group names can be combined freely without
    // opening a configuration.
    ConfigListInputs in;
    in.sysType = 5;
    in.version = kVer5_08;
    in.numAdmins = SysNumAdminsUsed(5);
    in.enhanced = false;
    in.stationsExist = false;
    // Index 0 is All Call, which leaves room for groups 1 to 72. The type 5 list below still stops
    // at 25 items: All Call and 24 groups.
    in.groupNames = QStringList(73, QString());
    in.groupNames[1] = QStringLiteral("Hall");
    const ConfigLists l = BuildConfigLists(in);
    // Compared with the seven levels of the type 4 list, 1 and 4 are gone. The rest keep their
    // numbers, so an index no longer equals its level: "2 - Normal / Emergency" is at index 1.
    EXPECT_EQ(texts(l.accessLevels),
              QStringList({QStringLiteral("0 - Normal Only"), QStringLiteral("2 - Normal / Emergency"),
                           QStringLiteral("3 - Urgent / Emergency"), QStringLiteral("5 - Emergency Only"),
                           QStringLiteral("6 - Ignore")}));
    EXPECT_EQ(l.admins.size(), 2u);
    EXPECT_EQ(l.audioGroups.size(), 25u);
    EXPECT_EQ(l.audioGroups[1].text, QStringLiteral("1")) << "names only on enhanced configurations";
    EXPECT_EQ(l.romAdmins.size(), 2u) << "no All Admins";
    QStringList kinds;
    for (const ListItem& i : l.inputKinds)
        kinds << QString::number(LeadingNumber(i.text));
    // Only the first four kinds are compared; 4 following 2 shows that 3 was dropped without
    // renumbering.
    EXPECT_EQ(kinds.mid(0, 4), QStringList({"0", "1", "2", "4"}))
        << "no station card: kinds 3, 5, 6 and 7 are left out";
    EXPECT_EQ(ClockSystemName(1, 1), QStringLiteral("STR Sync 12"));
    EXPECT_EQ(ClockSystemName(25, 4), QString());
    // The stored text is replaced by the current name, so "1 - Old" becomes "1 - Hall". This call
    // takes no enhanced flag, which is why the name appears here but not in the list above.
    EXPECT_EQ(AudioGroupItemText(QStringLiteral("1 - Old"), in.groupNames, 1), QStringLiteral("1 - Hall"));
    EXPECT_EQ(AudioGroupItemText(QStringLiteral("All Call"), in.groupNames, 0), QStringLiteral("All Call"));
}

} // namespace
} // namespace qmb::test
