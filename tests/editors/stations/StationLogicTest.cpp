/*
 * Checks the rules behind the station editor without opening its windows: how codes are
 * normalised, how levels, admin choices and phone settings pack into bytes, and how group marks
 * map to bits. The plain tests call the packing functions directly, while the fixture tests write
 * to a working database and read the rows back. Saves go through SaveStation, which asks about
 * clashing codes through an interface; a scripted version answers here and records the questions.
 * Failure tests make a table refuse writes and then check that the old values are still there.
 */
#include "StationFixture.h"

#include "core/Messages.h"
#include "core/StoreEdits.h"
#include "editors/stations/ConfigLists.h"
#include "editors/stations/ConfigWindowState.h"
#include "editors/stations/StationGroups.h"
#include "editors/stations/StationPhone.h"
#include "editors/stations/StationRecord.h"

namespace qmb::test
{
namespace
{

/// Answers the clash questions from a script and records what was asked.
class ScriptedSaveUi : public IStationSaveUi
{
  public:
    // The answer to a clash with another station: true takes the new code and clears the others,
    // false keeps the old code.
    bool keep = false;
    QStringList asked;
    std::vector<QString> listed;
    // Returns nothing because the user has no choice here: a clash with an admin code always
    // refuses the new one.
    void AdminClash(int stn, const QString& code, const std::vector<ArchConflict>& list, int count) override
    {
        asked << QStringLiteral("admin %1 %2").arg(stn).arg(code);
        // Goes by count and not by the size of the list, since count says how many entries are to
        // be shown.
        for (int i = 0; i < count; ++i)
            listed.push_back(list[std::size_t(i)].Arch);
    }
    bool StationClash(int stn, const QString& code, const std::vector<ArchConflict>& list, int count) override
    {
        asked << QStringLiteral("station %1 %2").arg(stn).arg(code);
        for (int i = 0; i < count; ++i)
            listed.push_back(list[std::size_t(i)].Arch);
        return keep;
    }
};

TEST(StationCodes, TypedCodesTakeTheirStoredForm)
{
    // NormalCode drops leading zeros, turns an all-zero code into an empty one and raises letters
    // to capitals, but does not judge the result. AllowedCode does that: digits pass, A and B pass
    // only when enhanced, and an empty code is allowed.
    const struct {
        const char* typed;
        bool enhanced;
        const char* stored;
        bool allowed;
    } cases[] = {
        {"007", true, "7", true},  {"0", true, "", true},       {"000", false, "", true},
        {"1a", true, "1A", true},  {"1a", false, "1A", false},  {"12b", true, "12B", true},
        {"1C", true, "1C", false}, {"1 2", true, "1 2", false}, {"", true, "", true},
    };
    for (const auto& c : cases) {
        const QString code = NormalCode(QString::fromLatin1(c.typed));
        EXPECT_EQ(code, QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_EQ(AllowedCode(code, c.enhanced), c.allowed) << c.typed << " enhanced " << c.enhanced;
    }
}

TEST(StationLevels, StoredLevelsPickTheirListItems)
{
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};
    const std::vector<int> type5 = {0, 2, 3, 5, 6}; // no security, no overhead ring
    // The day level sits in the high four bits and the night level in the low four, so 0x35 is day
    // 3 and night 5.
    EXPECT_EQ(DayLevel(0x35), 3);
    EXPECT_EQ(NightLevel(0x35), 5);
    EXPECT_EQ(LevelListPosition(all, 3, -1), 3);
    // The answer is a position in the list offered, not a level: in type5, level 5 is the fourth
    // item and so gives 3. The last argument is the current position, used when neither the level
    // nor level 2 is offered.
    EXPECT_EQ(LevelListPosition(type5, 5, -1), 3);
    EXPECT_EQ(LevelListPosition(type5, 4, -1), 1) << "a level not offered falls back to level 2";
    EXPECT_EQ(LevelListPosition(all, 9, -1), 2) << "a nibble above 6";
    EXPECT_EQ(LevelListPosition({0, 1}, 7, 1), 1) << "neither found: the list stays";

    // With bit 7 of the vector byte clear no admin is chosen, which gives -1. With it set, a
    // stored number beyond the four stations falls back to 0, and 3 is taken as it is.
    EXPECT_EQ(AdminListPosition(0x00, 1, 4), -1);
    EXPECT_EQ(AdminListPosition(0x80, 5, 4), 0);
    EXPECT_EQ(AdminListPosition(0x80, 3, 4), 3);
}

// Screen values for a talkback point with its level, admin and phrase controls enabled. The
// remaining controls keep their defaults.
StationScreenValues talkback(int day, int night, int adminDay, int adminNight, int phrase)
{
    StationScreenValues s;
    s.accessEnabled = true;
    s.dayLevel = day;
    s.nightLevel = night;
    s.adminDayEnabled = true;
    s.adminDay = adminDay;
    s.adminNight = adminNight;
    s.phraseEnabled = true;
    s.phrase = phrase;
    return s;
}

TEST(StationFields, LevelsAdminsAndFlagsPackIntoTheirBytes)
{
    // The row starts with values unlike those on the screen, so bits that are kept can be told
    // from bits that are written.
    StationRow row;
    row.AccessDN = 0x22;
    row.VectoredDay1 = 0x4B;
    row.VectoredNight1 = 0x01;
    row.VectoredDay2 = 3;
    row.VectoredNight2 = 3;

    StationFields f = StationFieldsFor(row, talkback(3, 5, 1, 2, 0), 4);
    EXPECT_EQ(f.AccessDN, 0x35);
    EXPECT_EQ(f.VectoredDay1, 0xCA) << "bit 7 set, bit 0 cleared, bits 6 and 3-1 kept";
    EXPECT_EQ(f.VectoredNight1, 0x80);
    EXPECT_EQ(f.VectoredDay2, 1);
    EXPECT_EQ(f.VectoredNight2, 2);
    EXPECT_TRUE(f.voiceAnnounceAdmins.empty()) << "no phrase, no voice announce";

    // The screen names admin 2 for both day and night, yet 0 is stored, because the level decides
    // whether an admin applies at all.
    f = StationFieldsFor(row, talkback(4, 6, 2, 2, 30), 4);
    EXPECT_EQ(f.VectoredDay2, 0);
    EXPECT_EQ(f.VectoredNight2, 0);
    EXPECT_TRUE(f.voiceAnnounceAdmins.empty()) << "levels 4 and 6 call no admin station";

    f = StationFieldsFor(row, talkback(2, 2, 0, -1, 30), 4);
    EXPECT_EQ(f.voiceAnnounceAdmins, std::vector<int>{0}) << "no night admin chosen";

    f = StationFieldsFor(row, talkback(2, 2, 1, 1, 30), 4);
    EXPECT_EQ(f.voiceAnnounceAdmins, std::vector<int>{1}) << "the same admin station once";

    // With a single admin station the list is disabled and nothing is chosen. Day level 2 still
    // calls an admin, so station 0 is used; night level 6 adds none.
    StationScreenValues single = talkback(2, 6, -1, -1, 30);
    single.adminDayEnabled = false;
    f = StationFieldsFor(row, single, 1);
    EXPECT_EQ(f.voiceAnnounceAdmins, std::vector<int>{0}) << "with one admin station it is chosen by day";

    // An area-of-rescue station: its levels are fixed, and its admin is decided with level 2.
    StationRow rescue = row;
    // The normal rule would drop the admins at level 6, as in the 4 and 6 case above. With the
    // level lists disabled the stored 0x66 stays and the choices 1 and 2 are kept.
    rescue.AccessDN = 0x66;
    StationScreenValues fixed = talkback(6, 6, 1, 2, 0);
    fixed.accessEnabled = false;
    f = StationFieldsFor(rescue, fixed, 4);
    EXPECT_EQ(f.AccessDN, 0x66);
    EXPECT_EQ(f.VectoredDay2, 1);
    EXPECT_EQ(f.VectoredNight2, 2);

    // Nothing is enabled in these values, so the row's level and vector bytes pass through
    // unchanged. The phrase is the exception: 40 is not offered and 0 is stored.
    StationScreenValues other; // a point that is not a talkback point
    other.phrase = 40;
    f = StationFieldsFor(row, other, 4);
    EXPECT_EQ(f.AccessDN, 0x22);
    EXPECT_EQ(f.VectoredDay1, 0x4B);
    EXPECT_EQ(f.VectoredDay2, 3);
    EXPECT_EQ(f.VectoredNight1, 0x01);
    EXPECT_EQ(f.VoiceChipPhrase, 0);

    StationScreenValues text = talkback(2, 2, 0, 0, 0);
    text.callerIdEnabled = true;
    text.callerId = QStringLiteral("  Room   12  ");
    text.faultEnabled = text.faultChecked = true;
    // A tick counts only together with its enabled flag, so EB5 stays 0, while the fault flag has
    // both and is stored.
    text.oneWayChecked = true; // not offered
    f = StationFieldsFor(row, text, 4);
    EXPECT_EQ(f.CallerID, QStringLiteral("Room 12"));
    EXPECT_TRUE(f.DetectFault);
    EXPECT_EQ(f.EB5, 0);
}

class StationSave : public StationFixture
{
  protected:
    void SetUp() override { openConfig(); }
    // Rebuilds the screen from the stored row, so that what a test changes afterwards is the only
    // difference in code and levels. The station must exist, since the row is used without a
    // check.
    StationScreenValues shown(int id) const
    {
        const auto row = LoadStation(id);
        StationScreenValues s = talkback(DayLevel(row->AccessDN), NightLevel(row->AccessDN), 0, 0, 0);
        s.code = row->Arch;
        return s;
    }
    StationSaveResult save(int id, const StationScreenValues& s) { return SaveStation(id, s, true, 4, 4, ui); }
    ScriptedSaveUi ui;
};

TEST_F(StationSave, CodesAreStoredInTheirNormalForm)
{
    const struct {
        const char* typed;
        QVariant stored;
    } cases[] = {{"007", QStringLiteral("7")},
                 {"0", QVariant()},
                 {"1a", QStringLiteral("1A")},
                 {"1x", QStringLiteral("1A")}}; // a pasted invalid character leaves the code
    // The cases build on one another: "1x" is not an allowed code, so the row keeps the 1A stored
    // by the case before it.
    for (const auto& c : cases) {
        StationScreenValues s = shown(1);
        s.code = QString::fromLatin1(c.typed);
        const StationSaveResult r = save(1, s);
        EXPECT_TRUE(r.stored) << c.typed;
        // An empty string and a null both read as empty text, so null is compared on its own.
        EXPECT_EQ(field(1, "Arch").isNull(), c.stored.isNull()) << c.typed;
        EXPECT_EQ(field(1, "Arch").toString(), c.stored.toString()) << c.typed;
        EXPECT_TRUE(Ctx().config.DataChanged);
    }
    EXPECT_TRUE(ui.asked.isEmpty());
}

TEST_F(StationSave, PrefixClashesWithOtherStationsAreSettledByTheUser)
{
    // 1299 begins with 12, so typing 12 for station 1 clashes with station 2. The same code is put
    // in the special list to see that it is cleared along with the station.
    setField(2, "Arch", QStringLiteral("1299"));
    db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch='1299' WHERE SPid=1"));
    StationScreenValues s = shown(1);
    s.code = QStringLiteral("12");
    ui.keep = false;
    // The first save answers No, so neither station's code changes, yet the result still counts as
    // stored.
    StationSaveResult r = save(1, s);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.codeShown, QStringLiteral("101")) << "No puts the old code back";
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("101"));
    EXPECT_EQ(field(2, "Arch").toString(), QStringLiteral("1299"));

    ui.keep = true;
    r = save(1, s);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("12"));
    EXPECT_TRUE(field(2, "Arch").isNull()) << "Yes clears the other station";
    EXPECT_EQ(count(QStringLiteral("SPECIALLIST WHERE Arch='1299'")), 0);
    EXPECT_EQ(ui.asked, QStringList({QStringLiteral("station 1 12"), QStringLiteral("station 1 12")}));

    // The other way round: the new code begins with a stored one.
    ui.asked.clear();
    ui.listed.clear();
    // Station 1 holds 12 by now, and 1234 for station 3 begins with it. Yes therefore clears
    // station 1, the one with the shorter code.
    s = shown(3);
    s.code = QStringLiteral("1234");
    ui.keep = true;
    save(3, s);
    EXPECT_EQ(ui.listed, std::vector<QString>{QStringLiteral("12")});
    EXPECT_EQ(field(3, "Arch").toString(), QStringLiteral("1234"));
    EXPECT_TRUE(field(1, "Arch").isNull());
}

TEST_F(StationSave, AnAdminClashRefusesTheCodeButStoresTheOtherFields)
{
    StationScreenValues s = shown(1);
    s.code = QStringLiteral("9");
    // The night level stays at 2, so a day level of 5 gives 0x52. It has to reach the row even
    // though the code is refused.
    s.dayLevel = 5;
    const StationSaveResult r = save(1, s);
    // stored and failed are separate answers: a refused code is not stored, but no write went
    // wrong either.
    EXPECT_FALSE(r.stored);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.codeShown, QStringLiteral("101"));
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("101"));
    EXPECT_EQ(field(1, "AccessDN").toInt(), 0x52);
    EXPECT_EQ(ui.asked, QStringList{QStringLiteral("admin 1 9")});
}

TEST_F(StationSave, ChangingOnlyTheLevelsChecksNoCodes)
{
    setField(2, "Arch", QStringLiteral("1011")); // would clash with 101 if it were checked
    StationScreenValues s = shown(1);
    s.nightLevel = 6;
    EXPECT_TRUE(save(1, s).stored);
    EXPECT_TRUE(ui.asked.isEmpty());
    // Day level 2 and night level 6 pack to 0x26.
    EXPECT_EQ(field(1, "AccessDN").toInt(), 0x26);
}

TEST_F(StationSave, APhraseSwitchesTheCalledAdminToVoiceAnnounce)
{
    // Gives the rows different starting values, so a change to the wrong admin station shows up in
    // the list below.
    db.exec(QStringLiteral("UPDATE ADMIN SET aa_va=StationNo"));
    StationScreenValues s = shown(1);
    s.phrase = 30;
    s.adminDay = 2;
    s.adminNight = 3;
    save(1, s);
    EXPECT_EQ(ColumnText(db, QStringLiteral("SELECT aa_va FROM ADMIN ORDER BY StationNo")), QStringLiteral("0,1,1,0"));
}

TEST_F(StationSave, AFailedWriteAnswersFalseWithOneMessage)
{
    guard.allowErrors();
    // Makes writes to the station table fail, so the save reaches the database and is turned back
    // there. failed is then true, and DataChanged must stay false.
    failWrites("DEFINEDARCH");
    StationScreenValues s = shown(1);
    s.code = QStringLiteral("55");
    const StationSaveResult r = save(1, s);
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(Ctx().config.DataChanged);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error"));
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("101"));
}

TEST_F(StationSave, AMissingRowIsReportedNotStored)
{
    guard.allowErrors();
    db.exec(QStringLiteral("DELETE FROM DEFINEDARCH WHERE DArchID=1"));
    StationScreenValues s;
    s.code = QStringLiteral("55");
    // A missing row still answers stored, so the caller is not held on the station. The logged
    // error is the only sign, and no new row may appear.
    EXPECT_TRUE(save(1, s).stored);
    EXPECT_FALSE(guard.errors().empty());
    EXPECT_EQ(count(QStringLiteral("DEFINEDARCH WHERE Arch='55'")), 0);
}

TEST_F(StationSave, StoreEditsRollsBackTheWholeStore)
{
    guard.allowErrors();
    failWrites("ADMIN");
    const bool ok = StoreEdits({"test", "store"}, [&] {
        // This write succeeds by itself and is undone only because a later one to ADMIN fails
        // inside the same StoreEdits call.
        setField(1, "Arch", QStringLiteral("77"));
        EnableAdminVoiceAnnounce(0);
        db.exec(QStringLiteral("UPDATE ADMIN SET aa_va=2"));
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("101"));
    EXPECT_EQ(guard.messages.asked.size(), 1u);
}

TEST(StationPhoneBits, ColumnsPackIntoTheirBytes)
{
    PhoneColumn c;
    EXPECT_EQ(EncodeDialling(c), 0x60);
    // Box 0 switches dialling on and owns bit 7. While it is off, the other boxes and the level do
    // not reach the byte.
    c.boxes = {false, true, true, true, true, true, true};
    c.level = 3;
    EXPECT_EQ(EncodeDialling(c), 0x60) << "dialling off stores 0x60 whatever else is set";
    c.boxes[0] = true;
    EXPECT_EQ(EncodeDialling(c), 0xFF);
    c.boxes = {true, false, false, false, false, false, false};
    c.level = 0;
    EXPECT_EQ(EncodeDialling(c), 0x80);

    // Box 6 is bit 3 and the hunt number fills bits 2 and 1, so hunt 3 gives 0x08 + 0x06 = 0x0E.
    c.boxes[6] = true;
    c.hunt = 3;
    EXPECT_EQ(EncodeVector(0x00, c, true), 0x0E);
    EXPECT_EQ(EncodeVector(0xFF, c, true), 0xCF) << "day keeps bits 7, 6 and 0";
    EXPECT_EQ(EncodeVector(0xFF, c, false), 0x8F) << "night keeps bits 7 and 0";

    // The reverse direction: 0x60 has bit 7 clear and the bits of boxes 1 and 2 set, and 0x0A is
    // box 6 (0x08) plus hunt 1 (0x02).
    const PhoneColumn d = DecodePhoneColumn(0x60, 0x0A);
    EXPECT_FALSE(d.boxes[0]);
    EXPECT_TRUE(d.boxes[1]);
    EXPECT_TRUE(d.boxes[2]);
    EXPECT_EQ(d.level, 0);
    EXPECT_TRUE(d.boxes[6]);
    EXPECT_EQ(d.hunt, 1);
    // 0xB5 has bit 7 set, so encoding does not collapse it to 0x60 and the whole byte must survive
    // the round trip.
    EXPECT_EQ(EncodeDialling(DecodePhoneColumn(0xB5, 0)), 0xB5);
}

TEST(StationGroupBits, PointsMapToTheirBytesAndBits)
{
    // Points count from 1, eight to a byte. Point 24 is (24 - 1) / 8 = 2, the third byte, with
    // remainder 7, so the mask is 128.
    const struct {
        int point;
        const char* field;
        int mask;
    } cases[] = {{1, "Byte1", 1}, {8, "Byte1", 128}, {9, "Byte2", 1}, {17, "Byte3", 1}, {24, "Byte3", 128}};
    for (const auto& c : cases) {
        const GroupBit b = GroupBitFor(c.point);
        EXPECT_EQ(b.field, QString::fromLatin1(c.field)) << c.point;
        EXPECT_EQ(b.mask, c.mask) << c.point;
    }
}

class StationGroupRows : public StationFixture
{
  protected:
    void SetUp() override { openConfig(); }
};

TEST_F(StationGroupRows, WritingMarksChangesOnlyThePointsBit)
{
    // 0x5A has bit 7 clear and a mix of other bits. Point 24 owns bit 7 of Byte3, so marking gives
    // 0xDA and unmarking returns to 0x5A exactly.
    db.exec(QStringLiteral("UPDATE GROUPS SET Byte3=0x5A WHERE Board=0"));
    std::vector<bool> all(72, true);
    WriteGroupMarks(GroupKind::Audio, 0, 24, all);
    EXPECT_EQ(count(QStringLiteral("GROUPS WHERE Board=0 AND Byte3=0xDA")), 72);
    EXPECT_EQ(count(QStringLiteral("GROUPS WHERE Board=1 AND Byte3=0xDA")), 0);
    all[1] = false;
    WriteGroupMarks(GroupKind::Audio, 0, 24, all);
    const std::vector<bool> read = ReadGroupMarks(GroupKind::Audio, 0, 24, 72);
    EXPECT_TRUE(read[0]);
    EXPECT_FALSE(read[1]);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT Byte3 FROM GROUPS WHERE Board=0 ORDER BY GroupsId LIMIT 1 OFFSET 1")).toInt(),
        0x5A);
}

TEST_F(StationGroupRows, MissingGroupRowsAreReportedAndReadUnmarked)
{
    guard.allowErrors();
    // Five rows are left for eight groups. Reading still returns eight marks, with the missing
    // rows false, so the list keeps its length.
    db.exec(QStringLiteral("DELETE FROM EVENTDIST WHERE Board=0 AND GroupNum > 5"));
    db.exec(QStringLiteral("UPDATE EVENTDIST SET Byte1=255 WHERE Board=0"));
    const std::vector<bool> marks = ReadGroupMarks(GroupKind::Time, 0, 1, 8);
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_TRUE(marks[4]);
    EXPECT_FALSE(marks[5]);
    EXPECT_FALSE(guard.errors().empty());
    // Clearing point 1 takes bit 0 from 255 and leaves 254 in the five rows that exist; no rows
    // are added for the other three.
    WriteGroupMarks(GroupKind::Time, 0, 1, std::vector<bool>(8, false));
    EXPECT_EQ(count(QStringLiteral("EVENTDIST WHERE Board=0 AND Byte1=254")), 5);
}

} // namespace
} // namespace qmb::test
