/*
 * Checks the rules that turn facts about the open file and the controller link into menu and
 * button states. A test fills an inputs struct, hands it to a plan function and asks the returned
 * plan for visibility, enabled state, captions or buttons. Most inputs are written by hand; only
 * typeFour builds them from the shared context and scratch databases, which must be set up before
 * the inputs are gathered. Expected results stand in tables whose columns are a CPU format or an
 * open or closed file, or whose rows are one mix of link or card facts.
 */
#include "core/Capabilities.h"
#include "shell/MenuRules.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "core/Cards.h"

#include <gtest/gtest.h>

namespace qmb::test {
namespace {

// Returns the inputs by value, because the guard and the scratch databases end with this function
// and the plan is built after that. Only the version differs between calls, so differences between
// the three expected columns come from the format alone.
FileOpenInputs typeFour(Single version)
{
    ContextGuard guard;
    ScratchDatabases dbs;
    InitSysOptions();
    CardCatalog().InitSystemCards(4);
    // Type and version are set before CurrentFileOpenInputs is called, since it takes no type or
    // version argument of its own.
    Ctx().config.CurSystemType = 4;
    Ctx().config.CurFileVersion = version;
    FileOpenInputs in = CurrentFileOpenInputs(QString());
    // The card-set facts of a configuration with stations, groups and music sources.
    in.stationsExist = true;
    // The audio caption depends on this flag: without groups it loses its range, as
    // GroupsMenuFollowsTheCardSetAndTheType shows, and the "(1 - 72)" expected below would not
    // match.
    in.groupsFound = true;
    in.musicGroupsAvailable = true;
    return in;
}

TEST(MenuRulesTest, EffectiveMenusOfTheToolsOwnTypeByCpuFormat)
{
    // One row checks one property of one item. The expected values are text in all cases, so
    // captions and the "0" or "1" of a flag share the same three columns.
    struct Row {
        const char* item;
        const char* what; // "v" visible, "e" enabled, "c" caption
        const char* legacy;
        const char* enhanced;
        const char* ntp;
    };
    const Row rows[] = {
        {"mnuAdmin", "c", "Program &Admin Stations...", "Program &Admin Stations...", "Program &Admin Stations..."},
        {"mnuEmergency", "c", "&Emergency...", "&Emergency...", "&Emergency..."},
        {"mnuSpecialLists", "v", "0", "0", "0"},
        {"mnuSMDROptions", "v", "1", "1", "1"},
        {"mnuTimeClockSynch", "v", "0", "0", "0"},
        {"mnuTimeServer", "v", "1", "1", "1"},
        {"mnuSchedDates", "v", "0", "1", "1"},
        {"mnuAssignHolidays", "v", "1", "0", "0"},
        {"mnuVoiceVolumes", "v", "0", "1", "1"},
        {"mnuForceGroup", "v", "1", "0", "0"},
        {"mnuTimeGroups", "v", "1", "0", "0"},
        {"mnuSystemInfo", "v", "0", "1", "1"},
        {"mnuLoadVoiceChip", "v", "1", "1", "1"},
        {"mnuUnloadVoiceChip", "v", "1", "1", "1"},
        {"mnuFileBar2", "v", "1", "1", "1"},
        {"mnuLoadRAFiles", "v", "0", "0", "0"},
        {"mnuUnloadRAFiles", "v", "0", "0", "0"},
        {"mnuClearCache", "v", "0", "0", "0"},
        {"mnuAudioGroups", "c", "&Audio Groups (1 - 72)", "&Audio Groups (1 - 72)", "&Audio Groups (1 - 72)"},
        {"mnuMusicGroups", "c", "&Music Groups (1 - 3)", "&Music Groups (1 - 3)", "&Music Groups (1 - 3)"},
        {"mnuConvertFiles", "e", "1", "1", "0"},
        {"mnuOstrel", "v", "0", "0", "0"},
    };
    // The order must match the columns legacy, enhanced and ntp, because the loop index picks both
    // the version and the expected text.
    const Single versions[] = {kVer4_01, kVer5_0, VersionFromText(QStringLiteral("(5.08)"))};
    for (int col = 0; col < 3; ++col) {
        const MenuPlan plan = FileOpenPlan(typeFour(versions[col]));
        for (const Row& r : rows) {
            // For mnuSchedDates this gives "0" in column 0 and "1" in columns 1 and 2: hidden at
            // the first version, visible at the two later ones.
            const char* want = col == 0 ? r.legacy : col == 1 ? r.enhanced : r.ntp;
            const QString item = QString::fromLatin1(r.item);
            const std::string where = std::string(r.item) + " at " + std::to_string(versions[col]);
            if (*r.what == 'c') {
                EXPECT_EQ(plan.captionOf(item).toStdString(), want) << where;
            } else if (*r.what == 'v') {
                // False is passed as the second argument, so a row expecting "1" cannot pass by
                // getting that argument back.
                EXPECT_EQ(plan.isVisible(item, false), *want == '1') << where;
            } else {
                EXPECT_EQ(plan.isEnabled(item, false), *want == '1') << where;
            }
        }
    }
}

TEST(MenuRulesTest, FileStatesSetTheFileItemsAndButtons)
{
    FileClosedInputs closedIn;
    closedIn.ToolTitle = QStringLiteral("Tool");
    closedIn.ToolSysType = 4;
    const MenuPlan closed = FileClosedPlan(closedIn);
    FileOpenInputs openIn;
    openIn.ToolTitle = QStringLiteral("Tool");
    openIn.ToolSysType = 4;
    const MenuPlan open = FileOpenPlan(openIn);

    // Save is expected disabled in both states, for the menu item and the button alike; a freshly
    // opened file does not enable it, and the open plan sets updateSaveState besides.
    const struct {
        const char* item;
        bool whenClosed;
        bool whenOpen;
    } items[] = {
        {"mnuFileNew", true, false},     {"mnuFileOpen", true, false},    {"mnuMRUFile1", true, false},
        {"mnuMRUFile4", true, false},    {"mnuFileClose", false, true},   {"mnuFileSave", false, false},
        {"mnuFileSaveAs", false, true},  {"mnuFilePrint", false, true},   {"mnuConfigure", false, true},
        {"mnuProgramming", false, true}, {"mnuOptions", false, true},     {"mnuOstrel", false, false},
        {"mnuConvertFiles", false, false},
    };
    for (const auto& i : items) {
        // The second argument is the opposite of the expected state. For mnuFileNew, expected
        // enabled when closed, it is false, so an answer that only echoed the argument would fail.
        EXPECT_EQ(closed.isEnabled(QString::fromLatin1(i.item), !i.whenClosed), i.whenClosed) << i.item << " closed";
        EXPECT_EQ(open.isEnabled(QString::fromLatin1(i.item), !i.whenOpen), i.whenOpen) << i.item << " open";
    }
    const struct {
        const char* key;
        bool whenClosed;
        bool whenOpen;
    } buttons[] = {{"New", true, false}, {"Open", true, false}, {"Save", false, false}, {"Print", false, true}};
    for (const auto& b : buttons) {
        // Looking a button up with at throws when the key is absent, so both plans have to set all
        // four buttons, including those that end up disabled.
        EXPECT_EQ(closed.buttonsEnabled.at(QString::fromLatin1(b.key)), b.whenClosed) << b.key;
        EXPECT_EQ(open.buttonsEnabled.at(QString::fromLatin1(b.key)), b.whenOpen) << b.key;
    }
    EXPECT_EQ(*closed.windowCaption, QStringLiteral("Tool"));
    EXPECT_EQ(*open.windowCaption, QStringLiteral("Tool - New System"));
    // The same inputs with a folder change only the caption's tail: without one the title is
    // followed by "New System", with one by the folder path.
    openIn.CurrentFolder = QStringLiteral("/home/u/School/");
    EXPECT_EQ(*FileOpenPlan(openIn).windowCaption, QStringLiteral("Tool - /home/u/School/"));
    EXPECT_TRUE(open.updateSaveState);
    EXPECT_FALSE(closed.isVisible(QStringLiteral("mnuLoadVoiceChip")));
    EXPECT_TRUE(closed.isVisible(QStringLiteral("mnuConvertFiles")));
    // When no file is open, mnuConvertFiles is visible for type 4 but hidden for type 3. For type
    // 4 it is still disabled, as the table above expects.
    closedIn.ToolSysType = 3;
    EXPECT_FALSE(FileClosedPlan(closedIn).isVisible(QStringLiteral("mnuConvertFiles")));
}

TEST(MenuRulesTest, LinkStatesSetTheCommunicationItemsAndButtons)
{
    // The two link plans are checked as opposites: what connecting disables, the unconnected plan
    // enables, and the reverse. NotConnectedPlan takes no inputs, so its result does not depend on
    // the last link.
    LinkInputs cable;
    cable.LinkType = 1;
    cable.hasSaveE2Command = true;
    const MenuPlan connected = ConnectedPlan(cable);
    const MenuPlan notConnected = NotConnectedPlan();
    for (const char* item : {"mnuComSetup", "mnuDirectConnect", "mnuModemConnect", "mnuNetConnect"}) {
        EXPECT_FALSE(connected.isEnabled(QString::fromLatin1(item))) << item;
        EXPECT_TRUE(notConnected.isEnabled(QString::fromLatin1(item), false)) << item;
    }
    for (const char* item : {"mnuDisconnect", "mnuTransfer"}) {
        EXPECT_TRUE(connected.isEnabled(QString::fromLatin1(item), false)) << item;
        EXPECT_FALSE(notConnected.isEnabled(QString::fromLatin1(item))) << item;
    }
    for (const char* key : {"Direct", "Modem", "Network"}) {
        EXPECT_FALSE(connected.buttonsEnabled.at(QString::fromLatin1(key)));
        EXPECT_TRUE(notConnected.buttonsEnabled.at(QString::fromLatin1(key)));
    }
    EXPECT_TRUE(connected.buttonsEnabled.at(QStringLiteral("Disconnect")));
    EXPECT_FALSE(notConnected.buttonsEnabled.at(QStringLiteral("Disconnect")));
    // This build's controller: no FTP items, no ROM card items.
    EXPECT_FALSE(connected.isVisible(QStringLiteral("mnuFirmware")));
    EXPECT_FALSE(connected.isVisible(QStringLiteral("mnuManageAudioFiles")));
    EXPECT_FALSE(connected.isEnabled(QStringLiteral("mnuLoadRAFiles")));
    EXPECT_FALSE(connected.isVisible(QStringLiteral("mnuSaveROM")));
    EXPECT_FALSE(connected.isVisible(QStringLiteral("mnuLoadROM")));
    for (const char* item : {"mnuFirmware", "mnuManageAudioFiles", "mnuTransferRA"})
        EXPECT_FALSE(notConnected.isVisible(QString::fromLatin1(item))) << item;
}

TEST(MenuRulesTest, FtpAudioAndRomItemsFollowTheController)
{
    // The first four rows have the FTP flag set. Link type 1 shows none of the FTP items even with
    // all voice flags on; with type 3, firmware appears first, hasVoice adds audio file
    // management, and hasVoiceRAFiles adds the RA transfer. The last three rows have no save
    // command, which brings the ROM items into view: enabled with a card and lock 0, disabled with
    // lock 5 or with no card.
    const struct {
        int linkType;
        bool ftp, voice, ra, saveE2, rom;
        int lock;
        bool firmware, manage, transferRA;
        int romItems; // -1 hidden, 0 disabled, 1 enabled
        int send;     // -1 untouched, 0 disabled, 1 enabled
    } cases[] = {
        {1, true, true, true, true, false, 0, false, false, false, -1, -1},
        {3, true, false, false, true, false, 0, true, false, false, -1, -1},
        {3, true, true, false, true, false, 0, true, true, false, -1, -1},
        {3, true, true, true, true, false, 0, true, true, true, -1, -1},
        {3, false, true, true, false, true, 0, false, false, false, 1, 1},
        {3, false, true, true, false, true, 5, false, false, false, 0, 0},
        {1, false, false, false, false, false, 0, false, false, false, 0, -1},
    };
    // Counts from 0, so "row 4" in a failure message is the fifth case of the table.
    int row = 0;
    for (const auto& c : cases) {
        LinkInputs in;
        in.LinkType = c.linkType;
        in.usesFTPTransfers = c.ftp;
        in.hasVoice = c.voice;
        in.hasVoiceRAFiles = c.ra;
        in.hasSaveE2Command = c.saveE2;
        in.ROMCardFitted = c.rom;
        in.ROMLockMinutes = c.lock;
        const MenuPlan p = ConnectedPlan(in);
        EXPECT_EQ(p.isVisible(QStringLiteral("mnuFirmware")), c.firmware) << "row " << row;
        EXPECT_EQ(p.isVisible(QStringLiteral("mnuManageAudioFiles")), c.manage) << "row " << row;
        EXPECT_EQ(p.isVisible(QStringLiteral("mnuTransferRA")), c.transferRA) << "row " << row;
        // Loading RA files is enabled under the same condition that makes mnuTransferRA visible,
        // so one column serves both checks.
        EXPECT_EQ(p.isEnabled(QStringLiteral("mnuLoadRAFiles")), c.transferRA) << "row " << row;
        if (c.romItems < 0) {
            EXPECT_FALSE(p.isVisible(QStringLiteral("mnuSaveROM"))) << "row " << row;
        } else {
            EXPECT_TRUE(p.isVisible(QStringLiteral("mnuSaveROM"))) << "row " << row;
            EXPECT_EQ(p.isEnabled(QStringLiteral("mnuSaveROM")), c.romItems == 1) << "row " << row;
        }
        if (c.send < 0) {
            // The plan must hold no entry at all for mnuSend here, which differs from an entry
            // that disables it. In the table only the rows with a fitted ROM card give it an
            // entry.
            EXPECT_EQ(p.items.count(QStringLiteral("mnuSend")), 0u) << "row " << row;
        } else {
            EXPECT_EQ(p.isEnabled(QStringLiteral("mnuSend")), c.send == 1) << "row " << row;
        }
        ++row;
    }
}

TEST(MenuRulesTest, GroupsMenuFollowsTheCardSetAndTheType)
{
    // The audio range needs groups and a count above zero: 72 without groups, or 0 with them,
    // leaves the plain caption. The music range ignores the groups flag and follows numAuxUsed: 3
    // gives "(1 - 3)", while 1 gives no range.
    const struct {
        bool groups;
        int audio, aux;
        bool enabled;
        const char* audioCaption;
        const char* musicCaption;
    } cases[] = {
        {false, 72, 3, false, "&Audio Groups", "&Music Groups (1 - 3)"},
        {true, 72, 3, true, "&Audio Groups (1 - 72)", "&Music Groups (1 - 3)"},
        {true, 0, 1, true, "&Audio Groups", "&Music Groups"},
        {true, 24, 2, true, "&Audio Groups (1 - 24)", "&Music Groups (1 - 2)"},
    };
    for (const auto& c : cases) {
        FileOpenInputs in;
        in.groupsFound = c.groups;
        in.numAudioGroups = c.audio;
        in.numAuxUsed = c.aux;
        const MenuPlan p = GroupMenuPlan(in);
        EXPECT_EQ(p.isEnabled(QStringLiteral("mnuGroups")), c.enabled);
        EXPECT_EQ(p.captionOf(QStringLiteral("mnuAudioGroups")).toStdString(), c.audioCaption);
        EXPECT_EQ(p.captionOf(QStringLiteral("mnuMusicGroups")).toStdString(), c.musicCaption);
    }
}

TEST(MenuRulesTest, CardSetRulesKeepHiddenItemsStateAndTimeServerKinds)
{
    FileOpenInputs in;
    in.enhanced = true;
    in.phonesExist = true;
    in.superStationsExist = false;
    const MenuPlan p = FileOpenPlan(in);
    EXPECT_FALSE(p.isVisible(QStringLiteral("mnuSpecialLists")));
    // Hiding an item does not disable it: the plan keeps the two states apart, and a hidden
    // mnuSpecialLists still has to come out enabled.
    EXPECT_TRUE(p.isEnabled(QStringLiteral("mnuSpecialLists"), false));
    EXPECT_FALSE(p.isVisible(QStringLiteral("mnuWiringFault")));
    // Kind 1 shows only the clock synch item, kinds 2 and 3 only the time server item, and 0 and 4
    // neither, so the two are never visible together.
    for (int kind : {0, 1, 2, 3, 4}) {
        in.timeServerType = kind;
        const MenuPlan t = FileOpenPlan(in);
        EXPECT_EQ(t.isVisible(QStringLiteral("mnuTimeClockSynch")), kind == 1) << kind;
        EXPECT_EQ(t.isVisible(QStringLiteral("mnuTimeServer")), kind == 2 || kind == 3) << kind;
    }
    // The inputs are carried on from the loop, with the time server kind left at 4. A single admin
    // station makes the admin caption singular and names the overhead page in the emergency
    // caption.
    in.numAdminsUsed = 1;
    EXPECT_EQ(FileOpenPlan(in).captionOf(QStringLiteral("mnuEmergency")), QStringLiteral("&Emergency Overhead Page..."));
    EXPECT_EQ(FileOpenPlan(in).captionOf(QStringLiteral("mnuAdmin")), QStringLiteral("Program &Admin Station..."));
}

} // namespace
} // namespace qmb::test
