// Removing settings that a configuration's type, format or card set cannot
// carry; each rule as a table of cases, with the changed flag.
#include "startup/FeatureConsistency.h"
#include "NewConfigFixture.h"
#include "core/EventCodes.h"
#include "core/State.h"
#include "fileset/Binary.h"
#include "fileset/SystemFile.h"
#include "startup/NewDefaults.h"
#include "startup/VoiceChipImage.h"

using namespace qmb;
using qmb::test::ContextGuard;
using qmb::test::FileBytes;
using qmb::test::PutFile;

namespace
{

class FeatureConsistencyTest : public test::NewConfigFixture
{
  protected:
    void SetUp() override { Ctx().config.DataChanged = false; }
    bool changed() const { return Ctx().config.DataChanged; }
    void unchanged() { Ctx().config.DataChanged = false; }
};

} // namespace

TEST_F(FeatureConsistencyTest, MiscEnhancedForcesTheFamilysFixedValuesOnce)
{
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte1=9, Byte2=8, Byte4=0 WHERE FileNo=2"));
    db.exec(QStringLiteral("UPDATE MISC SET FeaturePassword='1234', SLRingThrough=1, SystemType=1, AdminHookswitch=0"));
    ResetMiscEnhanced(4, kVer5_08);
    EXPECT_TRUE(changed());
    EXPECT_EQ("0|0|1", col(QStringLiteral("SELECT Byte1||'|'||Byte2||'|'||Byte4 FROM FILETYPE WHERE FileNo=2")));
    const std::string hookswitch = SysHasAdminHookswitch(4) ? "0" : "1";
    EXPECT_EQ("7629|0|0|" + hookswitch,
              col(QStringLiteral(
                  "SELECT FeaturePassword||'|'||SLRingThrough||'|'||SystemType||'|'||AdminHookswitch FROM MISC")));

    unchanged();
    ResetMiscEnhanced(4, kVer5_08);
    EXPECT_FALSE(changed()) << "a configuration already in line stays unchanged";
}

TEST_F(FeatureConsistencyTest, RelaysInStatesTheFormatCannotUseBecomeManual)
{
    struct Case {
        Single version;
        const char* states; // states after the reset, relays 1..8 set to 1,2,3,4,6,7,10,12
        const char* follow; // any follow-group bit left
    };
    const Case cases[] = {
        {kVer4_01, "1,2,3,4,6,7,0,0", "0"}, // no clock relay, no follow groups
        {kVer5_0, "1,2,0,4,6,7,0,12", "5"}, // no time groups, no clock relay
        {kVer5_08, "1,2,0,4,6,7,0,12", "5"},
    };
    const SlotLetterTable set = letters({{1, "A"}, {4, "I"}});
    for (const Case& c : cases) {
        db.exec(QStringLiteral("DELETE FROM FOLLOWGROUPS"));
        DefaultFollowGroups();
        db.exec(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=5 WHERE RelayNo=8 AND ByteNum=1"));
        int state[] = {1, 2, 3, 4, 6, 7, 10, 12};
        for (int r = 0; r < 8; ++r)
            db.exec(QStringLiteral("UPDATE RELAYS SET State=?, GroupVal=3, SchedDays=5, SchedOnTimeHr=7, OnSeconds=60, "
                                   "OffSeconds=30 WHERE RelayNo=?"),
                    {state[r], r + 1});
        unchanged();
        ResetRelays(set, 4, c.version);
        EXPECT_TRUE(changed());
        EXPECT_EQ(c.states, col(QStringLiteral("SELECT State FROM RELAYS ORDER BY RelayNo"))) << c.version;
        EXPECT_EQ(c.follow, col(QStringLiteral("SELECT max(ByteVal) FROM FOLLOWGROUPS"))) << c.version;
        // A relay made manual loses its schedule and gets one-second cycles.
        EXPECT_EQ(0, count(QStringLiteral("RELAYS WHERE State=0 AND (GroupVal<>0 OR SchedDays<>0 OR SchedOnTimeHr<>0 "
                                          "OR OnSeconds<>1 OR OffSeconds<>1)")));
        EXPECT_EQ(0, count(QStringLiteral("RELAYS WHERE State<>0 AND OnSeconds<>60")));
    }
}

TEST_F(FeatureConsistencyTest, RelayEventsFollowTheRelaysOfEachSlot)
{
    // Slot 2 held the relay interface card (8 relays); now it holds nothing.
    db.exec(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, ERelays) VALUES "
                           "(0, 8, 0, 129, 0), (0, 9, 0, 129, 7), (0, 10, 0, 130, 1), (0, 11, 0, 2, 1)"));
    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=129, Duration=255 WHERE ListNo=1"));
    ResetRelayEvents(letters({{3, "I"}}), 4, kVer5_08);
    EXPECT_TRUE(changed());
    EXPECT_EQ("130,2", col(QStringLiteral("SELECT EEvent FROM EVENTS ORDER BY EHour")));
    EXPECT_EQ("2|3", col(QStringLiteral("SELECT Tone||'|'||Duration FROM DEFTONES WHERE ListNo=1")));

    unchanged();
    ResetRelayEvents(letters({{3, "I"}}), 4, kVer5_08);
    EXPECT_FALSE(changed());
}

TEST_F(FeatureConsistencyTest, SmdrAndSpecialListsAreCountedResets)
{
    struct Case {
        int sysType;
        const char* byte4;
    };
    for (const Case& c : {Case{4, "31"}, Case{1, "15"}}) {
        unchanged();
        ResetSMDR(c.sysType, 2.0f);
        EXPECT_EQ(c.byte4, col(QStringLiteral("SELECT Byte4 FROM FILETYPE WHERE FileNo=1")));
        EXPECT_EQ(c.sysType == 1, changed()) << c.sysType; // the template holds the enhanced value
    }

    DefaultSP();
    unchanged();
    ResetSpecialLists();
    EXPECT_FALSE(changed());
    db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch='101' WHERE SPid=3"));
    ResetSpecialLists();
    EXPECT_TRUE(changed());
    EXPECT_EQ(0, count(QStringLiteral("SPECIALLIST WHERE Arch IS NOT NULL")));
}

TEST_F(FeatureConsistencyTest, SysFeaturesWithoutPhoneCards)
{
    db.exec(QStringLiteral("UPDATE MISC SET FirstDigitStar=0, OffhookTimeout=10"));
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte1=2, Byte2=30, Byte3=40 WHERE FileNo=1"));
    ResetSysFeatures(letters({{1, "A"}}));
    EXPECT_TRUE(changed());
    EXPECT_EQ("1|16", col(QStringLiteral("SELECT FirstDigitStar||'|'||OffhookTimeout FROM MISC")));
    EXPECT_EQ("255|255|255", col(QStringLiteral("SELECT Byte1||'|'||Byte2||'|'||Byte3 FROM FILETYPE WHERE FileNo=1")));

    unchanged();
    ResetSysFeatures(letters({{1, "A"}}));
    EXPECT_FALSE(changed());
}

TEST_F(FeatureConsistencyTest, SysFeaturesWithAPhoneCardButNoPhoneSpeakerCard)
{
    useCatalogue(1); // type 1 has the phone card (F) and the phone-speaker card (G)
    db.exec(QStringLiteral("UPDATE MISC SET FirstDigitStar=0, OffhookTimeout=10"));
    ResetSysFeatures(letters({{1, "F"}}));
    EXPECT_EQ("1|10", col(QStringLiteral("SELECT FirstDigitStar||'|'||OffhookTimeout FROM MISC")));
    db.exec(QStringLiteral("UPDATE MISC SET FirstDigitStar=0"));
    ResetSysFeatures(letters({{1, "G"}}));
    EXPECT_EQ("0|10", col(QStringLiteral("SELECT FirstDigitStar||'|'||OffhookTimeout FROM MISC")));
}

TEST_F(FeatureConsistencyTest, TimeClockGoesBackToDefaultsWithoutMarkingAChange)
{
    struct Case {
        int sysType;
        Single version;
        bool reset;
    };
    for (const Case& c : {Case{4, kVer5_08, true}, Case{1, 2.0f, false}}) {
        db.exec(
            QStringLiteral("UPDATE TIMECLOCKDIALING SET Number='12345678901', TimeHr=5, Attempts=9, TrunkAccess='9'"));
        ResetTimeClock(c.sysType, c.version);
        EXPECT_EQ(
            c.reset ? "00000000000|23|3|00" : "12345678901|5|9|9",
            col(QStringLiteral("SELECT Number||'|'||TimeHr||'|'||Attempts||'|'||TrunkAccess FROM TIMECLOCKDIALING")))
            << c.sysType;
        EXPECT_FALSE(changed());
    }
}

TEST_F(FeatureConsistencyTest, ToneDataLeavesTheTonesOfTheOlderFamily)
{
    ResetToneData();
    EXPECT_FALSE(changed()) << "the template holds no such tone";

    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=3, Duration=1 WHERE ListNo=1"));
    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=140, Duration=9 WHERE ListNo=2"));
    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=9, Duration=2 WHERE ListNo=3"));
    db.exec(QStringLiteral(
        "INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (0, 1, 0, 4), (0, 2, 0, 8), (0, 3, 0, 5)"));
    db.exec(
        QStringLiteral("UPDATE PROGRAMTONERATES SET Type=8, OnTime=1, OffTime=1 WHERE ProgramToneRatesId IN (2, 5)"));
    ResetToneData();
    EXPECT_TRUE(changed());
    EXPECT_EQ("2|3,2|3,9|2",
              col(QStringLiteral("SELECT Tone||'|'||Duration FROM DEFTONES WHERE ListNo<=3 ORDER BY ListNo")));
    EXPECT_EQ("5", col(QStringLiteral("SELECT EEvent FROM EVENTS")));
    EXPECT_EQ("6/255/255,5/255/255,6/20/20,2/20/255,7/15/25,9/25/45",
              col(QStringLiteral(
                  "SELECT Type||'/'||OnTime||'/'||OffTime FROM PROGRAMTONERATES ORDER BY ProgramToneRatesId")));

    // A rate row of such a type outside 1..6 keeps its values but still counts as a change.
    db.exec(
        QStringLiteral("INSERT INTO PROGRAMTONERATES (ProgramToneRatesId, Type, OnTime, OffTime) VALUES (7, 4, 1, 2)"));
    unchanged();
    ResetToneData();
    EXPECT_TRUE(changed());
    EXPECT_EQ("4/1/2", col(QStringLiteral(
                           "SELECT Type||'/'||OnTime||'/'||OffTime FROM PROGRAMTONERATES WHERE ProgramToneRatesId=7")));
}

TEST_F(FeatureConsistencyTest, MusicSourcesBeyondTheSystemsCountAreRemoved)
{
    struct Case {
        int sysType;
        const char* names;  // music group names left
        const char* bytes;  // sum of AUXSOURCES bytes per source
        const char* byte3;  // FILETYPE row 2 Byte3
        const char* events; // event codes left
    };
    const Case cases[] = {
        {4, "a,b,c", "3,3,3", "255", "10,11,12"}, // three sources: nothing happens
        {6, "a,b,<null>", "3,3,0", "3", "10,11"},
        {5, "a,<null>,<null>", "3,0,0", "1", "10"},
    };
    for (const Case& c : cases) {
        test::ScratchDatabases fresh;
        db = ConfigDb();
        DefaultAuxGroups(4, kVer5_08);
        db.exec(QStringLiteral("UPDATE MUSICGROUPS SET GroupName=char(96 + GroupNum)"));
        db.exec(QStringLiteral("UPDATE AUXSOURCES SET Byte1=1, Byte2=1, Byte3=1 WHERE Board=0"));
        db.exec(QStringLiteral("UPDATE FILETYPE SET Byte3=255 WHERE FileNo=2"));
        db.exec(QStringLiteral(
            "INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (0, 1, 0, 10), (0, 2, 0, 11), (0, 3, 0, 12)"));
        unchanged();
        ResetUnavailableAuxSources(c.sysType, 1.0f);
        EXPECT_EQ(c.sysType != 4, changed()) << c.sysType;
        EXPECT_EQ(c.names, col(QStringLiteral("SELECT GroupName FROM MUSICGROUPS ORDER BY GroupNum"))) << c.sysType;
        EXPECT_EQ(c.bytes, col(QStringLiteral(
                               "SELECT sum(Byte1+Byte2+Byte3) FROM AUXSOURCES GROUP BY AuxSource ORDER BY AuxSource")))
            << c.sysType;
        EXPECT_EQ(c.byte3, col(QStringLiteral("SELECT Byte3 FROM FILETYPE WHERE FileNo=2"))) << c.sysType;
        EXPECT_EQ(c.events, col(QStringLiteral("SELECT EEvent FROM EVENTS ORDER BY EEvent"))) << c.sysType;
    }
}

TEST_F(FeatureConsistencyTest, InputsBeyondTheCountOrWithMissingFunctionsLoseTheirFunction)
{
    struct Case {
        int sysType;
        Single version;
        const char* types; // INPUTS Type 1..6 after the reset
        const char* cards; // Byte3 of the two programmed I/O card inputs
    };
    // Inputs set to: 1 Fire, 11 time group 1, 48 force audio group, 5 microphone, 2 Tornado, 1 Fire.
    const Case cases[] = {
        {4, kVer4_01, "1,11,255,5,2,1", "11,0"},   // time groups, no function 48
        {4, kVer5_08, "1,255,48,5,2,1", "0,48"},   // function 48, no time-group inputs
        {6, 1.0f, "1,255,48,255,255,255", "0,48"}, // three CPU inputs only
    };
    for (const Case& c : cases) {
        int types[] = {1, 11, 48, 5, 2, 1};
        for (int i = 0; i < 6; ++i)
            db.exec(QStringLiteral("UPDATE INPUTS SET Type=?, Byte1=24 WHERE InputNo=?"), {types[i], i + 1});
        db.exec(QStringLiteral("DELETE FROM INPUTCARDS"));
        db.exec(QStringLiteral(
            "INSERT INTO INPUTCARDS (InputCardsId, Byte1, Byte3, ExtByte1) VALUES (1, 32, 11, 5), (2, 32, 48, 5)"));
        ResetUnavailableInputs(c.sysType, c.version);
        EXPECT_EQ(c.types, col(QStringLiteral("SELECT Type FROM INPUTS ORDER BY InputNo")))
            << c.sysType << " " << c.version;
        EXPECT_EQ(c.cards, col(QStringLiteral("SELECT Byte3 FROM INPUTCARDS ORDER BY InputCardsId"))) << c.sysType;
        EXPECT_EQ(0, count(QStringLiteral("INPUTS WHERE Type=255 AND Byte1<>0")));
    }
    EXPECT_TRUE(changed());
}

TEST_F(FeatureConsistencyTest, VoicePhrasesAreClearedOnlyWhereVoiceLacksThem)
{
    auto plant = [&] {
        db.exec(QStringLiteral("DELETE FROM DEFINEDARCH"));
        db.exec(QStringLiteral("INSERT INTO DEFINEDARCH (DArchID, VoiceChipPhrase) VALUES (1, 24), (2, 128)"));
        db.exec(QStringLiteral("UPDATE ADMIN SET VoiceChipPhrase=127 WHERE StationNo=0"));
        db.exec(QStringLiteral("UPDATE MISC SET OneWayPhrase=50, HandsfreePhrase=255"));
        db.exec(QStringLiteral("UPDATE INPUTS SET Type=48, Byte1=30 WHERE InputNo=1"));
        db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=60, Duration=0 WHERE ListNo=1"));
        db.exec(QStringLiteral("DELETE FROM EVENTS"));
        db.exec(
            QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (0, 1, 0, 24), (0, 2, 0, 143)"));
        DefaultVoiceChip();
        db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='Fire', PhraseDur=3 WHERE PhraseID=24"));
    };
    plant();
    EXPECT_TRUE(ResetVCIPhraseUsage(4, kVer5_08)); // type 4 plays the phrases: nothing changes
    EXPECT_FALSE(changed());
    EXPECT_EQ("24,128", col(QStringLiteral("SELECT VoiceChipPhrase FROM DEFINEDARCH ORDER BY DArchID")));

    EXPECT_TRUE(ResetVCIPhraseUsage(5, 1.0f)); // voice without voice-chip phrases
    EXPECT_TRUE(changed());
    EXPECT_EQ("0,128", col(QStringLiteral("SELECT VoiceChipPhrase FROM DEFINEDARCH ORDER BY DArchID")));
    EXPECT_EQ("0", col(QStringLiteral("SELECT VoiceChipPhrase FROM ADMIN WHERE StationNo=0")));
    EXPECT_EQ("0|255", col(QStringLiteral("SELECT OneWayPhrase||'|'||HandsfreePhrase FROM MISC")));
    EXPECT_EQ("255|0", col(QStringLiteral("SELECT Type||'|'||Byte1 FROM INPUTS WHERE InputNo=1")));
    EXPECT_EQ("2|3", col(QStringLiteral("SELECT Tone||'|'||Duration FROM DEFTONES WHERE ListNo=1")));
    EXPECT_EQ("143", col(QStringLiteral("SELECT EEvent FROM EVENTS")));
    EXPECT_EQ(0, count(QStringLiteral("VOICECHIP WHERE PhraseDesc IS NOT NULL OR PhraseDur<>0")));
}

TEST_F(FeatureConsistencyTest, AFailedStatementIsReportedAndTheNextOneRuns)
{
    guard.allowErrors();
    db.exec(QStringLiteral("DROP TABLE EVENTS"));
    db.exec(QStringLiteral("UPDATE DEFINEDARCH SET VoiceChipPhrase=0")); // no rows yet; harmless
    db.exec(QStringLiteral("UPDATE MISC SET OneWayPhrase=50"));
    EXPECT_FALSE(ResetVCIPhraseUsage(5, 1.0f));
    EXPECT_EQ(1u, guard.errors().size());
    EXPECT_EQ("ResetVCIPhraseUsage", guard.errors().at(0).procedure.toStdString());
    EXPECT_EQ("0", col(QStringLiteral("SELECT OneWayPhrase FROM MISC")));
    EXPECT_EQ(0, count(QStringLiteral("VOICECHIP WHERE PhraseDur<>0")));
}

namespace
{

/// Values of every kind a field can hold, for the rules' checks: no value,
/// whole numbers each rule tests for, a real, texts and a blob.
QVariantList oddValues()
{
    return {QVariant(QMetaType(QMetaType::QString)), 0, 1, 3, 8, 13, 20, 24, 32, 48, 130, 255, 2.5, 20.0,
            QStringLiteral("x"), QStringLiteral("7629"), QStringLiteral("Mon"), QStringLiteral("00"),
            QByteArray("\0", 1)};
}

/// Every field the opening rules and the day and night times test, set to
/// one value (or, where the rules look for one row among others, some rows).
void setEveryTestedField(const Db& db, const QVariant& v)
{
    db.exec(QStringLiteral("UPDATE INPUTS SET Type=? WHERE InputNo % 2 = 1"), {v});
    db.exec(QStringLiteral("UPDATE INPUTS SET Byte2=?, Byte4=? WHERE InputNo > 3"), {v, v});
    db.exec(QStringLiteral("INSERT INTO INPUTCARDS (Byte1, Byte2, Byte3) VALUES (32, 1, ?), (?, 1, 20), (32, 1, 3)"),
            {v, v});
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte1=?, Byte4=? WHERE FileNo=2"), {v, v});
    db.exec(QStringLiteral("UPDATE MISC SET FeaturePassword=?, SystemType=?"), {v, v});
    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=? WHERE ListNo % 2 = 1"), {v});
    db.exec(QStringLiteral("UPDATE DEFTONES SET Duration=?, Tone=30 WHERE ListNo = 2"), {v});
    db.exec(QStringLiteral("UPDATE PROGRAMTONERATES SET Type=? WHERE ProgramToneRatesId % 2 = 0"), {v});
    db.exec(QStringLiteral("INSERT INTO EVENTS (EventNo, EEvent, EDuration) VALUES (1, ?, 5), (2, 30, ?), (3, 3, 1), "
                           "(4, 130, 2)"),
            {v, v});
    db.exec(QStringLiteral("UPDATE TIMESERVER SET ServerPort2=?, DSTCorrect=?"), {v, v});
    db.exec(QStringLiteral("UPDATE TIMECLOCKDIALING SET Number=?, Attempts=?"), {v, v});
    db.exec(QStringLiteral("UPDATE DAYNIGHTTIMES SET Day=? WHERE DayNightId IN (3, 12)"), {v});
    db.exec(QStringLiteral("UPDATE DAYNIGHTTIMES SET \"Desc\"=? WHERE DayNightId IN (5, 14)"), {v});
    db.exec(QStringLiteral("UPDATE DAYNIGHTTIMES SET \"Desc\"='SUN' WHERE DayNightId = 2"));
    // A later row of a name, and an earlier one.
    db.exec(QStringLiteral("INSERT INTO DAYNIGHTTIMES (DayNightId, Day, \"Desc\", Hour, Minute) "
                           "SELECT max(DayNightId) + 1, 1, 'sat', 1, 1 FROM DAYNIGHTTIMES"));
    db.exec(QStringLiteral("INSERT INTO DAYNIGHTTIMES (DayNightId, Day, \"Desc\", Hour, Minute) "
                           "SELECT min(DayNightId) - 1, 0, 'fRi', 2, 2 FROM DAYNIGHTTIMES"));
}

/// The rules an opening runs (and the day and night times it writes), with
/// every field as set; what they leave, what they report and whether they
/// mark the configuration changed.
std::string runTheRules(const Db& db, ContextGuard& guard, Single version)
{
    const std::size_t errorsBefore = guard.errors().size();
    Ctx().config.DataChanged = false;
    ResetUnavailableInputs(4, version);
    ResetTimeClock(4, version);
    ResetToneData();
    ResetMiscEnhanced(4, version);
    bool dstChanged = false;
    const bool dst = ModifyDSTForTimeServer(4, version, dstChanged);
    const bool durations = FixVChipDurations(4);
    QByteArray times(16, '\0');
    for (int i = 0; i < 16; ++i)
        times[i] = char(40 + i);
    ByteReader day(times);
    GetDayModeTiming(day);
    ByteReader night(times.right(8) + times.left(8));
    GetNightModeTiming(night);
    std::string out;
    for (const char* table : {"INPUTS", "INPUTCARDS", "FILETYPE", "MISC", "DEFTONES", "EVENTS", "PROGRAMTONERATES",
                              "TIMESERVER", "TIMECLOCKDIALING", "DAYNIGHTTIMES"})
        if (db.hasTable(QLatin1String(table)))
            out += test::DumpTable(db, QLatin1String(table)).toStdString() + "\n";
    out += "\nchanged " + std::to_string(Ctx().config.DataChanged) + " dst " + std::to_string(dst) +
           std::to_string(dstChanged) + " durations " + std::to_string(durations);
    for (std::size_t i = errorsBefore; i < guard.errors().size(); ++i)
        out += "\nerror " + guard.errors().at(i).procedure.toStdString() + ": " +
               guard.errors().at(i).description.toStdString();
    return out;
}

/// The working database as the template left it, opened again, its rows
/// read on the engine's own interface or (throughQt) through Qt's only.
void reopenAsNew(const QString& working, const QByteArray& fresh, bool throughQt)
{
    Db::close(kConfigDbConnection);
    PutFile(working, fresh);
    Db::TakeTheDriversEngineAsAnotherForTests(throughQt);
    QString why;
    ASSERT_TRUE(Db::open(kConfigDbConnection, working, true, &why)) << why.toStdString();
}

} // namespace

// The rules first read the few fields they test and run their statements
// only where a row may need them; the day and night times are written by
// key where the names can be told apart as the engine would. Where the
// rows cannot be read on the engine's own interface, every statement runs
// as written: both ways leave the same rows, report the same and mark the
// same change, whatever kind of value the fields hold.
TEST_F(FeatureConsistencyTest, TheRulesChecksLeaveWhatTheirStatementsWouldLeave)
{
    guard.allowErrors(); // what either way reports is compared
    const QVariantList values = oddValues();
    // The template's rows, as the working database starts.
    const QString working = dbs.path(QStringLiteral("QMBWorking"));
    const QByteArray fresh = FileBytes(working);
    for (const Single version : {kVer4_01, kVer5_08}) {
        std::vector<std::string> checked;
        std::vector<std::string> written;
        for (const bool throughQt : {false, true}) {
            ASSERT_NO_FATAL_FAILURE(reopenAsNew(working, fresh, throughQt));
            for (const QVariant& v : values) {
                // As in an opening, in one transaction; nothing of it is kept.
                db.begin();
                setEveryTestedField(db, v);
                (throughQt ? written : checked).push_back(runTheRules(db, guard, version));
                db.rollback();
            }
        }
        Db::TakeTheDriversEngineAsAnotherForTests(false);
        ASSERT_EQ(written.size(), checked.size());
        for (std::size_t i = 0; i < checked.size(); ++i)
            EXPECT_EQ(written[i], checked[i]) << values[qsizetype(i)].toString().toStdString() << " ("
                                              << values[qsizetype(i)].typeName() << ") " << double(version);
    }
}

TEST_F(FeatureConsistencyTest, ARuleWhoseTableIsGoneIsReportedAsBefore)
{
    guard.allowErrors();
    const QString working = dbs.path(QStringLiteral("QMBWorking"));
    const QByteArray fresh = FileBytes(working);
    for (const char* table : {"INPUTS", "INPUTCARDS", "MISC", "DEFTONES", "TIMESERVER", "DAYNIGHTTIMES"}) {
        std::string checked;
        std::string written;
        for (const bool throughQt : {false, true}) {
            ASSERT_NO_FATAL_FAILURE(reopenAsNew(working, fresh, throughQt));
            db.begin();
            setEveryTestedField(db, 255);
            db.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
            (throughQt ? written : checked) = runTheRules(db, guard, kVer5_08);
            db.rollback();
        }
        Db::TakeTheDriversEngineAsAnotherForTests(false);
        EXPECT_EQ(written, checked) << table;
    }
}
