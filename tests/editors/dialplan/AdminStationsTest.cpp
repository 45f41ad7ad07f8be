/*
 * Checks loading and saving of one admin station's settings against a test database. Most tests
 * load the values, change a few, save them with a scripted user interface and then compare the
 * result, the tables and the changed flag. A refusal must leave the dumped tables as they were,
 * whereas a declined station clash still stores everything but the code. The functions that
 * compute the file type bytes are tested on plain numbers first and then through complete saves.
 */
#include "editors/dialplan/AdminStations.h"
#include "editors/dialplan/DialplanFixture.h"

using namespace qmb;
using namespace qmb::test;

namespace
{

/// Answers the clash questions and records them.
class AdminUi : public IAdminSaveUi
{
  public:
    // The default declines, so a test that wants the stations' codes taken has to set this before
    // it saves.
    bool answer = false;
    int adminClashes = 0;
    int stationClashes = 0;
    int conflicts = 0;
    // An admin clash is only reported and leaves no choice, so there is nothing to return.
    void AdminClash(int, const QString&, const std::vector<ArchConflict>&, int) override { ++adminClashes; }
    // The return value decides whether the clashing stations give up their codes.
    bool StationClash(int, const QString&, const std::vector<ArchConflict>&, int count) override
    {
        ++stationClashes;
        conflicts = count;
        return answer;
    }
};

class AdminSave : public DialplanFixture
{
  protected:
    void SetUp() override { openConfig(); }
    AdminCaps caps() const { return AdminCapsFor(Ctx().config.CurSystemType, Ctx().config.CurFileVersion); }
    AdminValues shown(int n) const { return LoadAdmin(n, caps()); }
    // Always uses the capabilities of the open configuration; tests that alter them call SaveAdmin
    // directly.
    AdminSaveResult save(int n, const AdminValues& v)
    {
        return SaveAdmin(n, v, caps(), Ctx().config.CurSystemType, ui);
    }
    // Dumps the four tables together, so that a stray write to one of them shows up when two
    // snapshots are compared.
    QString state() const { return dump("ADMIN") + dump("FILETYPE") + dump("DEFINEDARCH") + dump("SPECIALLIST"); }
    AdminUi ui;
};

} // namespace

TEST_F(AdminSave, CodesAreStoredUpperCaseWithoutLeadingZeros)
{
    AdminValues v = shown(0);
    v.archNo = QStringLiteral("0042");
    AdminSaveResult r = save(0, v);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.codeShown, QStringLiteral("42"));
    EXPECT_EQ(admin(0, "archno").toString(), QStringLiteral("42"));
    EXPECT_TRUE(Ctx().config.DataChanged);

    // The same code typed again is no change of code: no dialling-plan check.
    db.exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch='4200' WHERE DArchID=1"));
    // "0042" becomes "42", which equals the stored code. The station code 4200 begins with 42 and
    // would clash if the check ran, so a clash count of zero proves that it was skipped.
    v.archNo = QStringLiteral("0042");
    v.accessIndex = 2;
    r = save(0, v);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(ui.stationClashes, 0);
    // Priority is stored as the index plus one: index 2 gives 3.
    EXPECT_EQ(admin(0, "Priority").toInt(), 3);

    v.archNo = QStringLiteral("a1b");
    EXPECT_TRUE(save(0, v).stored);
    EXPECT_EQ(admin(0, "archno").toString(), QStringLiteral("A1B"));
}

// The cases cover codes that are empty or all zeros, characters outside the permitted set, and a
// valid code with both answer modes off.
TEST_F(AdminSave, RefusalsStoreNothing)
{
    struct Case {
        const char* code;
        bool autoAnswer;
        bool voiceAnnounce;
        AdminRefusal refusal;
    };
    const Case cases[] = {
        {"000", true, true, AdminRefusal::Undefined},   {"", false, true, AdminRefusal::Undefined},
        {"1C", true, true, AdminRefusal::InvalidChars}, {"1 2", true, true, AdminRefusal::InvalidChars},
        {"55", false, false, AdminRefusal::BothOff},
    };
    const QString before = state();
    for (const Case& c : cases) {
        AdminValues v = shown(1);
        v.archNo = QLatin1String(c.code);
        v.autoAnswer = c.autoAnswer;
        v.voiceAnnounce = c.voiceAnnounce;
        // A second changed field, so that a partial save would show up in the tables even though
        // the code was refused.
        v.accessIndex = 2;
        const AdminSaveResult r = save(1, v);
        EXPECT_FALSE(r.stored) << c.code;
        EXPECT_EQ(r.refusal, c.refusal) << c.code;
        EXPECT_EQ(state(), before) << c.code;
    }
    EXPECT_FALSE(Ctx().config.DataChanged);
}

namespace
{
class AdminSaveType1 : public AdminSave
{
  protected:
    void SetUp() override { openType1(); }
};
} // namespace

TEST_F(AdminSaveType1, LettersAreRefusedOnNonEnhancedSystems)
{
    // The same kind of code is accepted on the other system type, where "a1b" is stored as "A1B".
    AdminValues v = shown(0);
    v.archNo = QStringLiteral("1A");
    EXPECT_EQ(save(0, v).refusal, AdminRefusal::InvalidChars);
    v.archNo = QStringLiteral("77");
    EXPECT_TRUE(save(0, v).stored);
    EXPECT_TRUE(admin(0, "CallerID").isNull());
}

// Unlike a declined station clash, an admin clash also drops the other edits, here the access
// index.
TEST_F(AdminSave, AnAdminClashBringsTheOldCodeBackAndStoresNothing)
{
    const QString before = state();
    AdminValues v = shown(0);
    v.archNo = QStringLiteral("9");
    v.accessIndex = 2;
    const AdminSaveResult r = save(0, v);
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.refusal, AdminRefusal::AdminClash);
    EXPECT_EQ(r.codeShown, QStringLiteral("90"));
    EXPECT_EQ(ui.adminClashes, 1);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(AdminSave, AStationClashAnsweredYesTakesTheirCodes)
{
    setSpecial(1, QStringLiteral("101"));
    // This list entry holds the admin's own old code and must follow it to the new one, whereas
    // entry 1 holds a station code that is taken away.
    setSpecial(20, QStringLiteral("90"));
    AdminValues v = shown(0);
    v.archNo = QStringLiteral("10");
    ui.answer = true;
    const AdminSaveResult r = save(0, v);
    EXPECT_TRUE(r.stored);
    EXPECT_TRUE(r.stationClash);
    EXPECT_GT(ui.conflicts, 0);
    EXPECT_EQ(admin(0, "archno").toString(), QStringLiteral("10"));
    // The pattern matches 10 itself and every longer code that begins with it, because a code must
    // not be the beginning of another.
    EXPECT_EQ(count(QStringLiteral("DEFINEDARCH WHERE Arch LIKE '10%'")), 0);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE SPid=1")).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE SPid=20")).toString(), QStringLiteral("10"));
}

// Answering no rejects only the code: the save still counts as stored, and the access index goes
// in as priority 2.
TEST_F(AdminSave, AStationClashAnsweredNoStoresTheRestWithTheOldCode)
{
    const QString codesBefore = codes();
    AdminValues v = shown(0);
    v.archNo = QStringLiteral("10");
    v.accessIndex = 1;
    const AdminSaveResult r = save(0, v);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.codeShown, QStringLiteral("90"));
    EXPECT_EQ(admin(0, "archno").toString(), QStringLiteral("90"));
    EXPECT_EQ(admin(0, "Priority").toInt(), 2);
    EXPECT_EQ(codes(), codesBefore);
}

TEST_F(AdminSave, AFailedWriteAnswersFalseAndKeepsTheEdits)
{
    guard.allowErrors();
    // Only this table refuses the write, so an unchanged ADMIN table shows that the two are stored
    // together or not at all.
    failWrites("FILETYPE");
    const QString before = dump("ADMIN");
    AdminValues v = shown(0);
    v.archNo = QStringLiteral("55");
    v.accessIndex = 2;
    const AdminSaveResult r = save(0, v);
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.refusal, AdminRefusal::Failed);
    // The typed code is handed back, not the old one, so the user's edit is not lost.
    EXPECT_EQ(r.codeShown, QStringLiteral("55"));
    EXPECT_EQ(dump("ADMIN"), before);
    EXPECT_FALSE(Ctx().config.DataChanged);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error"));
}

TEST(AdminBits, FileTypeBytes)
{
    // Hunt groups, two bits per admin station.
    EXPECT_EQ(HuntGroupByte(255, 2, 2, 4, false, 1), 223);
    // The second argument is the station and the last its group: group 3 for station 3 goes into
    // bits 6 and 7, and 3 * 64 = 192.
    EXPECT_EQ(HuntGroupByte(0, 3, 2, 4, false, 3), 192);
    // Group 0 clears just the pair of station 0: 255 - 3 = 252.
    EXPECT_EQ(HuntGroupByte(0xFF, 0, 2, 4, false, 0), 252);
    EXPECT_EQ(HuntGroupByte(0, 1, 1, 2, true, 0), 5);
    // Here the old byte is not carried over. Four pairs of 01 make 85, as two pairs make 5 in the
    // line above.
    EXPECT_EQ(HuntGroupByte(77, 1, 1, 4, true, 0), 85);
    EXPECT_EQ(HuntGroupByte(5, 0, 1, 2, false, 0), 0);
    EXPECT_EQ(HuntGroupByte(99, 0, 0, 2, true, 2), 0);
    // Open loop: unticking keeps the other low bits and clears bits 4 to 7.
    EXPECT_EQ(OpenLoopByte(243, 0, false, false), 2);
    // Ticking sets the station's own bit and keeps the high bits: 240 + 1 = 241.
    EXPECT_EQ(OpenLoopByte(240, 0, true, false), 241);
    EXPECT_EQ(OpenLoopByte(0, 3, true, false), 8);
    EXPECT_EQ(OpenLoopByte(255, 2, true, true), 0);
}

TEST_F(AdminSave, StoresWriteTheFileTypeBits)
{
    // Type 4: enhanced, hunt style 2.
    setFileType(3, "Byte1", 255);
    setFileType(2, "Byte2", 77);
    AdminValues v = shown(2);
    // Station 2 uses bits 4 and 5, and both are set in 255.
    EXPECT_EQ(v.huntGroup, 3);
    v.huntGroup = 1;
    v.accessIndex = 1;
    ASSERT_TRUE(save(2, v).stored);
    // Group 1 replaces the 3 in bits 4 and 5: 255 - 48 + 16 = 223.
    EXPECT_EQ(fileType(3, "Byte1"), 223);
    EXPECT_EQ(fileType(2, "Byte2"), 0);
}

TEST_F(AdminSaveType1, OpenLoopBitsPerAdminStation)
{
    setFileType(2, "Byte2", 243);
    AdminValues v = shown(0);
    EXPECT_TRUE(v.openLoop);
    v.openLoop = false;
    v.accessIndex = 1;
    ASSERT_TRUE(save(0, v).stored);
    // 243 has bits 0, 1 and 4 to 7 set. Unticking clears bit 0 and the high four, which leaves 2.
    EXPECT_EQ(fileType(2, "Byte2"), 2);
    setFileType(2, "Byte2", 240);
    // Loaded again because the values are a copy and do not follow the change to the table.
    v = shown(0);
    v.openLoop = true;
    v.accessIndex = 0;
    ASSERT_TRUE(save(0, v).stored);
    EXPECT_EQ(fileType(2, "Byte2"), 241);
}

TEST_F(AdminSave, LoadShowsStoredValuesOrTheDefaults)
{
    setAdmin(1, "cf_index", 7);
    // Read as index plus one this would be index 3, but the load shows 0.
    setAdmin(1, "Priority", 4);
    setAdmin(1, "aa_va", 3);
    setAdmin(1, "HfSilencePeriod", 150);
    setAdmin(1, "HfAudioDelay", 60);
    AdminCaps c = caps();
    c.HasUtilCmds = true; // the hands-free settings of the two-admin types
    const AdminValues v = LoadAdmin(1, c);
    EXPECT_EQ(v.secondaryIndex, 1);
    EXPECT_EQ(v.accessIndex, 0);
    // Loading can show both modes off, although saving that combination is refused.
    EXPECT_FALSE(v.autoAnswer);
    EXPECT_FALSE(v.voiceAnnounce);
    EXPECT_EQ(v.hfSilence, 24);
    EXPECT_EQ(v.hfDelay, 8);
}

// A value that is too large, empty or blank leaves the stored 700 in place and shows it again,
// without a refusal. Leading zeros are dropped from a valid one.
TEST_F(AdminSave, HandsFreeSensitivityFallsBackToTheStoredValue)
{
    AdminCaps c = caps();
    c.HasUtilCmds = true;
    setAdmin(0, "HfDirCtl", 700);
    AdminValues v = LoadAdmin(0, c);
    v.accessIndex = 1;
    for (const char* bad : {"40000", "", "   "}) {
        v.hfDirCtl = QLatin1String(bad);
        const AdminSaveResult r = SaveAdmin(0, v, c, 4, ui);
        EXPECT_EQ(r.hfShown, QStringLiteral("700")) << bad;
        EXPECT_EQ(admin(0, "HfDirCtl").toInt(), 700) << bad;
    }
    v.hfDirCtl = QStringLiteral("00600");
    const AdminSaveResult r = SaveAdmin(0, v, c, 4, ui);
    EXPECT_EQ(r.hfShown, QStringLiteral("600"));
    EXPECT_EQ(admin(0, "HfDirCtl").toInt(), 600);
}
