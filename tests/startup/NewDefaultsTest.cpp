// Filling a fresh template for a new configuration: the rows each filler
// appends for a typical card set, and what depends on type and CPU format.
#include "startup/NewDefaults.h"
#include "NewConfigFixture.h"
#include "core/State.h"

using namespace qmb;

namespace
{

// typicalSet(): talkback station card, 12-point 25 V card (13 stations),
// one-way paging card, relay interface card, supervised station card;
// display driver cards in both module slots.
using NewDefaultsTest = test::NewConfigFixture;

struct Band {
    Single version;
    const char* text;
};
// The bands lie on both sides of a change in the fill: 4.01 is below 5.0 and still gets time group
// 1 filled, 5.00 and 5.08 do not.
const Band kType4Bands[] = {{kVer4_01, "4.01"}, {kVer5_0, "5.00"}, {kVer5_08, "5.08"}};

} // namespace

// Calls DefaultNewFile itself rather than the fixture's openNew, so that the fill really runs for
// each band and is not copied from a kept database.
TEST_F(NewDefaultsTest, Type4FillsEveryCardDependentTableWithItsDefaultRows)
{
    for (const Band& band : kType4Bands) {
        SCOPED_TRACE(band.text);
        // The fillers append rows, so a second band over the same database would add to the first
        // one's counts. The handle is taken again below so that the queries reach the new copy.
        test::ScratchDatabases fresh; // each band on its own template copy
        db = ConfigDb();
        // Cleared before the fill so that the last check of the pass can tell whether the fill set
        // it.
        Ctx().config.DataChanged = false;
        DefaultNewFile(typicalSet(), 4, band.version);

        struct Rows {
            const char* table;
            int rows;
        };
        // Many counts are 15 boards times a fixed size: 15 * 24 points = 360 in DEFINEDARCH, 15 *
        // 72 groups = 1080 in GROUPS and 15 * 8 = 120 in EVENTDIST. EVENTS is listed with 0
        // because a new configuration starts without events.
        const Rows expected[] = {
            {"DEFINEDARCH", 360},  {"GROUPS", 1080},       {"EVENTDIST", 120},      {"CARDDATA", 24},
            {"MUSICGROUPS", 3},    {"AUXSOURCES", 45},     {"GRAPHICS", 360},       {"SPECIALLIST", 36},
            {"INPUTCARDS", 360},   {"INPUTCARDINFO", 5},   {"PAGEGROUPS", 72},      {"LINKXPT", 15},
            {"AUDIOGROUPS", 72},   {"TIMEGROUPS", 8},      {"TEXTMESSAGES", 99},    {"CBINPUTMAPS", 360},
            {"FOLLOWGROUPS", 296}, {"SCHEDULEDATES", 366}, {"SCHEDULEGROUPS", 366}, {"RAFILES", 100},
            {"VOICECHIP", 104},    {"VOICEVOLUMES", 128},  {"EVENTS", 0},
        };
        for (const Rows& r : expected)
            EXPECT_EQ(r.rows, count(QString::fromLatin1(r.table))) << r.table;

        // Stations: codes by station identifier, access by the card's talkback flag.
        EXPECT_EQ(85, count(QStringLiteral("DEFINEDARCH WHERE Arch IS NOT NULL")));
        // A code is the point's number plus 100, so point 25, the first of slot 2, gets 125. The
        // 85 codes counted above are 24 in slot 1, 13 in slot 2, 24 in slot 3 and 24 in slot 5;
        // the relay card in slot 4 has no stations.
        EXPECT_EQ("101,124,125,137,149,172,197,220",
                  col(QStringLiteral(
                      "SELECT Arch FROM DEFINEDARCH WHERE DArchID IN (1,24,25,37,49,72,97,120) ORDER BY DArchID")));
        // Points 38 and 48 lie on the slot 2 card beyond its 13 stations, 73 is the first point of
        // the relay card and 360 the last point of an empty slot. Their rows exist, but without a
        // code.
        EXPECT_EQ("<null>,<null>,<null>,<null>",
                  col(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID IN (38,48,73,360) ORDER BY DArchID")));
        // Point 49 is the first of the one-way paging card in slot 3 and alone here gets 102;
        // points without a station get the same 34 as the talkback ones.
        EXPECT_EQ("34,34,34,102,34,34,34",
                  col(QStringLiteral(
                      "SELECT AccessDN FROM DEFINEDARCH WHERE DArchID IN (1,37,38,49,73,97,121) ORDER BY DArchID")));
        // On type 4 the station number equals the point number, even where no station is fitted.
        // The division drops the remainder: point 24 is on board 0 and point 25 on board 1.
        EXPECT_EQ(0, count(QStringLiteral("DEFINEDARCH WHERE DArchStn <> DArchID OR Board <> (DArchID - 1) / 24")));
        EXPECT_EQ(0, count(QStringLiteral(
                         "DEFINEDARCH WHERE SLDataDay<>224 OR SLDataNight<>224 OR VectoredDay1<>128 OR "
                         "VectoredNight1<>128 OR VectoredDay2<>0 OR DetectFault<>0 OR CallerID IS NOT NULL")));

        // Audio group 1 holds every point; time group 1 only where time groups exist.
        EXPECT_EQ(15, count(QStringLiteral("GROUPS WHERE Byte1=255 AND Byte2=255 AND Byte3=255 AND GroupNum=1")));
        EXPECT_EQ(0, count(QStringLiteral("GROUPS WHERE GroupNum<>1 AND (Byte1<>0 OR Byte2<>0 OR Byte3<>0)")));
        // The key runs on across the boards: board 0 group 1 is row 1, and board 14 group 72 is
        // row 14 * 72 + 72 = 1080.
        EXPECT_EQ(0, count(QStringLiteral("GROUPS WHERE GroupsId <> Board * 72 + GroupNum")));
        EXPECT_EQ(band.version < kVer5_0 ? 15 : 0, count(QStringLiteral("EVENTDIST WHERE Byte1=255 AND GroupNum=1")));
        EXPECT_EQ(0, count(QStringLiteral("EVENTDIST WHERE EventDist <> Board * 8 + GroupNum")));

        // Card data by slot.
        EXPECT_EQ(
            "A|PX-103|24,N|PX-112|13,K|PX-108|24,I|PX-116|0,-||0",
            col(QStringLiteral("SELECT CardID||'|'||PartID||'|'||NumStns FROM CARDDATA WHERE Board<=5 AND Board<>4 "
                               "ORDER BY Board")));
        // Boards count from 0, so slots 21 and 22 are boards 20 and 21. Board 22 is an empty slot
        // and shows the none card's letter with an empty part number.
        EXPECT_EQ("D|PX-122,D|PX-122,-|", col(QStringLiteral("SELECT CardID||'|'||PartID FROM CARDDATA WHERE Board "
                                                             "BETWEEN 20 AND 22 ORDER BY Board")));

        // Counters number the rows in the order they were appended.
        EXPECT_EQ(0, count(QStringLiteral("GRAPHICS WHERE GraphicId <> GraphicsNo + 1 OR Byte1<>7")));
        EXPECT_EQ("1-360", col(QStringLiteral("SELECT min(InputCardsId)||'-'||max(InputCardsId) FROM INPUTCARDS")));
        // Each list has 18 of the 36 rows. With the highest SPid of list 1 at 18, as checked next,
        // list 1 must have been appended completely before list 2.
        EXPECT_EQ("1|18,2|18",
                  col(QStringLiteral("SELECT List||'|'||count(*) FROM SPECIALLIST GROUP BY List ORDER BY min(SPid)")));
        EXPECT_EQ(18, db.scalar(QStringLiteral("SELECT max(SPid) FROM SPECIALLIST WHERE List=1")).toInt());
        EXPECT_EQ(0, count(QStringLiteral("INPUTCARDINFO WHERE CardSlot<>0 OR Relay<>255")));
        EXPECT_EQ(0, count(QStringLiteral("LINKXPT WHERE FirstLevel<>255 OR SecondLevel<>255")));

        // Fixed rows changed in place: enhanced type 4 with display drivers in both module slots.
        EXPECT_EQ("1,242,0,0", col(QStringLiteral("SELECT PortType FROM DEFAUX ORDER BY CardNo")));
        EXPECT_EQ("1", col(QStringLiteral("SELECT Byte3 FROM FILETYPE WHERE FileNo=2")));
        EXPECT_EQ("31", col(QStringLiteral("SELECT Byte4 FROM FILETYPE WHERE FileNo=1")));
        EXPECT_EQ("0|3", col(QStringLiteral("SELECT SLRingThrough||'|'||EmerXFer2Paging FROM MISC")));
        EXPECT_EQ(4, count(QStringLiteral("ADMIN WHERE HfDirCtl=600 AND HfSilencePeriod=24 AND HfAudioDelay=8")));
        EXPECT_EQ(6, count(QStringLiteral("INPUTS WHERE Type=255")));

        // No default voice image is installed: empty phrases, zero volumes.
        EXPECT_EQ(0, count(QStringLiteral("VOICECHIP WHERE PhraseDesc IS NOT NULL OR PhraseDur<>0 OR RealDur<>0")));
        // Phrases 24 to 127 are 127 - 24 + 1 = 104 rows, the count in the table above; the volumes
        // start at phrase 0 and so have 128.
        EXPECT_EQ("24-127", col(QStringLiteral("SELECT min(PhraseID)||'-'||max(PhraseID) FROM VOICECHIP")));
        EXPECT_EQ("0-127|0",
                  col(QStringLiteral("SELECT min(PhraseID)||'-'||max(PhraseID)||'|'||max(Offset) FROM VOICEVOLUMES")));

        // A new configuration is marked changed by the card-slot dialog, not here.
        EXPECT_FALSE(Ctx().config.DataChanged);
    }
}

TEST_F(NewDefaultsTest, ScheduleDatesAndGroupsAreAppendedInTurn)
{
    // Runs this one filler on the fixture's untouched database. The 366 rows leave room for the
    // extra day of a leap year.
    DefaultSchedDateGroups();
    EXPECT_EQ(366, count(QStringLiteral("SCHEDULEDATES WHERE GroupNum=0 AND IsHoliday=0")));
    EXPECT_EQ(366, count(QStringLiteral("SCHEDULEGROUPS WHERE Byte1=0 AND Byte2=0")));
    EXPECT_EQ("1-366", col(QStringLiteral("SELECT min(DateNum)||'-'||max(DateNum) FROM SCHEDULEDATES")));
}

TEST_F(NewDefaultsTest, ModuleDefaultsFollowTheCardsInSlots21And22)
{
    struct Case {
        const char* slot21;
        const char* slot22;
        const char* portTypes;
    };
    // The value depends on the slot as well as the letter. D gives 1 in the first DEFAUX row for
    // slot 21 but 242 in the second for slot 22, while C gives 1 for slot 21 and leaves the second
    // row at 0.
    const Case cases[] = {
        {"D", "D", "1,242,0,0"}, {"C", "-", "1,0,0,0"}, {"C", "C", "1,0,0,0"},
        {"-", "D", "0,242,0,0"}, {"Z", "Z", "0,0,0,0"}, // letters the catalogue lacks count as empty
    };
    // Joins five clock columns into one text per row, so a change to one of them shows up as a
    // different string.
    const QString clockSql =
        QStringLiteral("SELECT Baud||BCDDir||BCDType||AClockType||BClockType FROM DEFAUX ORDER BY CardNo");
    // The template holds what a module reset writes.
    EXPECT_EQ("21311,21311,21311,21311", col(clockSql));
    for (const Case& c : cases) {
        // The cases share one database, so the port types are zeroed first; otherwise a value from
        // the previous case could pass for one written by this case.
        db.exec(QStringLiteral("UPDATE DEFAUX SET PortType=0"));
        DefaultModules(letters({{21, c.slot21}, {22, c.slot22}}), 4, kVer5_08);
        EXPECT_EQ(c.portTypes, col(QStringLiteral("SELECT PortType FROM DEFAUX ORDER BY CardNo")))
            << c.slot21 << c.slot22;
    }
    // With module positions the clock settings stay as the template has them.
    EXPECT_EQ("21311,21311,21311,21311", col(clockSql));
}

TEST_F(NewDefaultsTest, TypeSettingsOfTheTemplateRowsDependOnTheSystemType)
{
    struct Case {
        int sysType;
        Single version;
        const char* adminAaVa;   // every admin row
        const char* misc;        // SLRingThrough|EmerXFer2Paging
        const char* fileType1B4; // FILETYPE row 1 Byte4
        const char* input1;      // INPUTS row 1 Type
        const char* auxOn;       // FILETYPE row 2 Byte3
    };
    const Case cases[] = {
        {1, 2.0f, "0", "1|255", "15", "255", "1"},   // not enhanced: the four standard statements
        {4, kVer5_08, "0", "0|3", "31", "255", "1"}, // template values kept
        {6, 1.0f, "0", "0|3", "31", "5", "3"},       // three CPU inputs: input 1 is the microphone
    };
    for (const Case& c : cases) {
        test::ScratchDatabases fresh;
        db = ConfigDb();
        // Set to 1 beforehand so that a statement clearing the column can be told from one that
        // leaves it alone.
        db.exec(QStringLiteral("UPDATE ADMIN SET aa_va=1"));
        SetActiveAuxDefaults(c.sysType);
        SetHandsfreeDefaults(c.sysType, c.version);
        SetStandardDefaults(c.sysType, c.version);
        SetMicInputDefaults(c.sysType, c.version);
        // Type 1 clears the column in the four admin rows; types 4 and 6 leave the 1 written
        // above.
        const std::string expectedAaVa = c.sysType == 1 ? "0,0,0,0" : "1,1,1,1";
        EXPECT_EQ(expectedAaVa, col(QStringLiteral("SELECT aa_va FROM ADMIN ORDER BY StationNo"))) << c.sysType;
        EXPECT_EQ(c.misc, col(QStringLiteral("SELECT SLRingThrough||'|'||EmerXFer2Paging FROM MISC"))) << c.sysType;
        EXPECT_EQ(c.fileType1B4, col(QStringLiteral("SELECT Byte4 FROM FILETYPE WHERE FileNo=1"))) << c.sysType;
        EXPECT_EQ(c.input1, col(QStringLiteral("SELECT Type FROM INPUTS WHERE InputNo=1"))) << c.sysType;
        EXPECT_EQ(c.auxOn, col(QStringLiteral("SELECT Byte3 FROM FILETYPE WHERE FileNo=2"))) << c.sysType;
    }
}

TEST_F(NewDefaultsTest, NonEnhancedTypeWithoutModuleSlotsLeavesDefauxAlone)
{
    // Type 1 is not enhanced: no module defaults, but every module row loses its clock format.
    db.exec(QStringLiteral("UPDATE DEFAUX SET BCDType=3"));
    // The same D in slot 21 gives port type 1 on type 4, as tested above; on type 1 the port types
    // must still be 0 after both calls. BCDType was set to 3 first so that its reset to 0 is
    // visible.
    DefaultModules(letters({{21, "D"}}), 1, 2.0f);
    SetStandardDefaults(1, 2.0f);
    EXPECT_EQ("0,0,0,0", col(QStringLiteral("SELECT PortType FROM DEFAUX ORDER BY CardNo")));
    EXPECT_EQ("0,0,0,0", col(QStringLiteral("SELECT BCDType FROM DEFAUX ORDER BY CardNo")));
}

TEST_F(NewDefaultsTest, StationOrderNumbersRunOnAcrossBoards)
{
    // The catalogue has to be switched before any letter is looked up, because both
    // GetLetterFromType and letters() read the current one.
    useCatalogue(5);
    const QString station = CardCatalog().GetLetterFromType(kCardSuper12); // 12 stations on type 5
    ASSERT_FALSE(station.isEmpty());
    SlotLetterTable t = letters({});
    t[0] = station;
    t[2] = station;
    // Carried from call to call: each board continues where the last fitted one stopped, so the
    // boards must be filled in ascending order. Two cards of 12 stations bring it to 24, and the
    // empty slot 2 adds nothing.
    std::int16_t order = 0;
    for (int board = 0; board < 3; ++board)
        DefaultDefinedArchs(std::uint8_t(board), t, 5, order);
    EXPECT_EQ(24, order);
    // Point 49 is the first of board 2 and gets number 13, straight after the 12 of board 0.
    // Points without a station, such as 13 on a fitted card and 25 in the empty slot, get 0.
    EXPECT_EQ("1,12,0,0,13,24,0",
              col(QStringLiteral(
                  "SELECT DArchStn FROM DEFINEDARCH WHERE DArchID IN (1,12,13,25,49,60,61) ORDER BY DArchID")));
    // The codes follow the running number here, not the point: point 49 gets 113, where type 4
    // gives it 149.
    EXPECT_EQ(
        "101,112,<null>,<null>,113,124,<null>",
        col(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID IN (1,12,13,25,49,60,61) ORDER BY DArchID")));
}

TEST_F(NewDefaultsTest, VoiceFillersEmptyTheirTablesFirst)
{
    // One row uses a phrase number the filler writes itself and the other, 200, lies outside its
    // range. A filler that merely overwrote its own rows would leave the second behind.
    db.exec(QStringLiteral(
        "INSERT INTO VOICECHIP (PhraseID, PhraseDesc, PhraseDur) VALUES (24, 'Fire', 5), (200, 'x', 1)"));
    db.exec(QStringLiteral("INSERT INTO VOICEVOLUMES (PhraseID, Offset) VALUES (3, 9)"));
    db.exec(QStringLiteral("INSERT INTO RAFILES (FileID, FileDesc, FileUsed, FileSize) VALUES (128, 'Bell', 1, 99)"));
    DefaultVoiceChip();
    DefaultVoiceVolumes();
    DefaultRAFiles();
    EXPECT_EQ(104, count(QStringLiteral(
                       "VOICECHIP WHERE PhraseDesc IS NULL AND PhraseDur=0 AND PhraseID BETWEEN 24 AND 127")));
    // Counting without a condition catches leftovers: phrase 200 would make it 105. The unfiltered
    // RAFILES count below does the same for file 128.
    EXPECT_EQ(104, count(QStringLiteral("VOICECHIP")));
    EXPECT_EQ(128, count(QStringLiteral("VOICEVOLUMES WHERE Offset=0")));
    EXPECT_EQ(100, count(QStringLiteral("RAFILES WHERE FileDesc IS NULL AND FileUsed=0 AND FileSize=0")));
    EXPECT_EQ(100, count(QStringLiteral("RAFILES")));
}

TEST_F(NewDefaultsTest, AFillerThatFailsReportsOnceAndTheNextOneRuns)
{
    guard.allowErrors();
    // With the table gone none of the 72 page group rows can be written, yet a single report is
    // expected rather than one for each row.
    db.exec(QStringLiteral("DROP TABLE PAGEGROUPS"));
    DefaultPageInfo();
    DefaultLinkInfo();
    ASSERT_EQ(1u, guard.errors().size());
    EXPECT_EQ("modDataChange", guard.errors()[0].module.toStdString());
    EXPECT_EQ("DefaultPageInfo", guard.errors()[0].procedure.toStdString());
    EXPECT_EQ(15, count(QStringLiteral("LINKXPT")));
}

TEST_F(NewDefaultsTest, ARefusedRowCostsOnlyThatRow)
{
    guard.allowErrors();
    // Makes the engine refuse exactly one of the 72 rows, so 71 must remain. The failure belongs
    // to that row and the filler has to go on with the next.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PAGEGROUPS WHEN NEW.PageGroup = 5 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DefaultPageInfo();
    ASSERT_EQ(1u, guard.errors().size());
    // Told in the engine's words, as Qt's driver words them, without the statement.
    EXPECT_TRUE(guard.errors()[0].description.contains(QStringLiteral("refused"))) << guard.errors()[0].description.toStdString();
    EXPECT_FALSE(guard.errors()[0].description.contains(QStringLiteral("INSERT"))) << guard.errors()[0].description.toStdString();
    // This is SQLite's extended result code: 19 for a constraint in the low byte plus 7 * 256 for
    // the trigger, together 1811.
    EXPECT_EQ(1811, guard.errors()[0].number); // the constraint refused by a trigger
    EXPECT_EQ(71, count(QStringLiteral("PAGEGROUPS")));
    EXPECT_EQ(0, count(QStringLiteral("PAGEGROUPS WHERE PageGroup=5")));
}

TEST_F(NewDefaultsTest, InTheWholeFillARefusedRowStillCostsOnlyThatRow)
{
    guard.allowErrors();
    // RAISE(ABORT) undoes the refused statement but keeps an open transaction alive, so the rows
    // already filled survive and the fill can still be committed.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PAGEGROUPS WHEN NEW.PageGroup = 5 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DefaultNewFile(typicalSet(), 4, kVer5_08);
    EXPECT_EQ(1u, guard.errors().size());
    EXPECT_EQ(71, count(QStringLiteral("PAGEGROUPS")));
    // The fillers after it ran, and the fill is committed.
    EXPECT_EQ(15, count(QStringLiteral("LINKXPT")));
    EXPECT_EQ(128, count(QStringLiteral("VOICEVOLUMES")));
    // A depth of 0 shows that the fill closed what it opened, even with an error on the way; a
    // transaction left open would hold back later commits.
    EXPECT_EQ(0, db.transactionDepth());
}

TEST_F(NewDefaultsTest, EveryFamilyTypeGetsACompleteConfigurationWithoutErrors)
{
    struct Case {
        int sysType;
        Single version;
        int musicRows; // AUXSOURCES rows: only where music groups are separate
        int timeGroup1;
    };
    // Type 1 gets no separate music rows. Types 1 and 3 get time group 1 filled once for each of
    // the 15 boards, while types 5 and 6 get none, like type 4 from format 5.0 on.
    const Case cases[] = {{1, 2.0f, 0, 15}, {3, 2.1f, 45, 15}, {5, 1.0f, 45, 0}, {6, 1.0f, 45, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sysType);
        // Must precede letters() and GetPrimaryCardLetter below, since both take their letters
        // from the current catalogue.
        useCatalogue(c.sysType);
        test::ScratchDatabases fresh;
        db = ConfigDb();
        SlotLetterTable t = letters({});
        t[0] = CardCatalog().GetPrimaryCardLetter();
        DefaultNewFile(t, c.sysType, c.version);
        EXPECT_EQ(360, count(QStringLiteral("DEFINEDARCH")));
        // Only slot 1 is fitted, so the number of station codes must equal that card's own station
        // count, whatever card the type has as its primary one.
        EXPECT_EQ(CardCatalog().GetNumStnsFromLetter(t[0]),
                  count(QStringLiteral("DEFINEDARCH WHERE Arch IS NOT NULL")));
        EXPECT_EQ(c.musicRows, count(QStringLiteral("AUXSOURCES")));
        EXPECT_EQ(c.timeGroup1, count(QStringLiteral("EVENTDIST WHERE GroupNum=1 AND Byte1=255")));
        EXPECT_EQ(104, count(QStringLiteral("VOICECHIP")));
    }
}
