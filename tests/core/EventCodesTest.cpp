/*
 * Checks the rules that give event codes, cards and module positions their meaning. The first
 * tests try codes at the edges of their ranges, and card letters in an array of 24 positions,
 * where the answers depend on the system type last given to InitSystemCards. The later ones write
 * rows into scratch databases, call a function and compare its answer or the table afterwards.
 * Where a look-up takes a type number, that number decides whether and where it looks.
 */
#include "core/Cards.h"
#include "core/Database.h"
#include "core/EventCodes.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <array>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

std::array<QString, 24> emptySlots()
{
    std::array<QString, 24> l;
    l.fill("-");
    return l;
}

class EventCodesDbTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    // Declared last, because members are built in the order of declaration and the scratch
    // databases have to exist before ConfigDb() is called.
    Db db = ConfigDb();
};

} // namespace

TEST(EventCodes, KindsOfCodes)
{
    // The codes stand at both sides of the edges: tones 1 to 12, voices 24 to 127, relays 128 to
    // 142. RA phrases span 128 to 227, so the relay codes tried here count as phrases too, while
    // 143 is an RA event and 142 and 227 are not.
    struct Case {
        int code;
        bool tone, voice, relay, ra, raPhrase;
    } cases[] = {
        {0, false, false, false, false, false},    {1, true, false, false, false, false},
        {12, true, false, false, false, false},    {13, false, false, false, false, false},
        {23, false, false, false, false, false},   {24, false, true, false, false, false},
        {127, false, true, false, false, false},   {128, false, false, true, false, true},
        {142, false, false, true, false, true},    {143, false, false, false, true, true},
        {227, false, false, false, false, true},   {228, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsToneItem(c.code), c.tone) << c.code;
        EXPECT_EQ(IsVoiceEvent(c.code), c.voice) << c.code;
        EXPECT_EQ(IsVoicePhrase(c.code), c.voice) << c.code;
        EXPECT_EQ(IsRelayEvent(c.code), c.relay) << c.code;
        EXPECT_EQ(IsRAEvent(c.code), c.ra) << c.code;
        EXPECT_EQ(IsRAPhrase(c.code), c.raPhrase) << c.code;
    }
}

TEST(EventCodes, RelayEventsAndCardSlots)
{
    // The odd start value shows that a refused call writes 0 and does not leave the variable
    // alone. The index is the code less 128: 142 gives 14, the highest one accepted.
    std::int32_t index = -7;
    EXPECT_TRUE(GetRelayEventCard(142, index));
    EXPECT_EQ(index, 14);
    EXPECT_FALSE(GetRelayEventCard(143, index));
    EXPECT_EQ(index, 0);
    std::int32_t code = -7;
    EXPECT_TRUE(GetRelayEventNum(2, code));
    EXPECT_EQ(code, 130);
    EXPECT_FALSE(GetRelayEventNum(15, code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(GetRelayEventNum(-1, code));
    // The slot counts from 0 and the text from 1, so slot 2 reads Card 3. A slot of -1 leaves the
    // card out.
    EXPECT_EQ(GetRelayEventString(130, 2), "130 - Card 3 Relay");
    EXPECT_EQ(GetRelayEventString(128, -1), "128 - ");
}

TEST(EventCodes, PriorityNames)
{
    EXPECT_EQ(GetPriorityString(1), "1 - Aux Source Priority");
    EXPECT_EQ(GetPriorityString(5), "5 - Emergency / Override Priority");
    EXPECT_EQ(GetPriorityString(0), "0");
    EXPECT_EQ(GetPriorityString(6), "6");
}

TEST(EventCodes, CardSetTests)
{
    test::ContextGuard guard;
    // The card tests take the system type from the catalogue and not from an argument, so it is
    // set before each group of checks.
    ASSERT_TRUE(CardCatalog().InitSystemCards(4));
    auto l = emptySlots();
    EXPECT_FALSE(StationsExist(l));
    l[20] = "C"; // a clock card in a module position
    l[3] = "I";  // the relay interface card
    EXPECT_TRUE(ClockCardsExist(l));
    EXPECT_TRUE(GraphicsIOExist(l));
    EXPECT_TRUE(GraphicsExist(l));
    EXPECT_FALSE(PhonesExist(l));
    EXPECT_FALSE(PhoneSpeakerExist(l));
    l[14] = "M";
    EXPECT_TRUE(StationsExist(l));
    EXPECT_TRUE(SuperStationsExist(l));

    auto moved = emptySlots();
    moved[5] = "C";  // a clock card letter in a card slot does not count
    moved[21] = "I"; // nor a relay card in a module position
    EXPECT_FALSE(ClockCardsExist(moved));
    EXPECT_FALSE(GraphicsIOExist(moved));
    // These three are given no cards and go by the system type: all are true for 4 and false for
    // 6.
    EXPECT_TRUE(ADAStnsAllowed());
    EXPECT_TRUE(RelayEventsAllowed());
    EXPECT_TRUE(WiringRelayAllowed());

    ASSERT_TRUE(CardCatalog().InitSystemCards(6));
    auto six = emptySlots();
    six[0] = "I";
    EXPECT_FALSE(ADAStnsAllowed());
    EXPECT_FALSE(RelayEventsAllowed());
    EXPECT_FALSE(GraphicsIOExist(six));
    EXPECT_FALSE(WiringRelayAllowed());

    ASSERT_TRUE(CardCatalog().InitSystemCards(1));
    auto one = emptySlots();
    one[1] = "G";
    EXPECT_TRUE(PhonesExist(one));
    EXPECT_TRUE(PhoneSpeakerExist(one));
    // The catalogue is shared state, so type 4 is put back rather than type 1 left behind.
    ASSERT_TRUE(CardCatalog().InitSystemCards(4));
}

TEST(EventCodes, TheUpgradeQuestion)
{
    test::ContextGuard guard;
    guard.messages.answers = {MsgAnswer::Yes, MsgAnswer::No};
    EXPECT_TRUE(ShowFileUpgradeMsg());
    EXPECT_FALSE(ShowFileUpgradeMsg());
    ASSERT_EQ(guard.messages.asked.size(), 2u);
    const MsgRequest& r = guard.messages.asked[0];
    EXPECT_EQ(r.title, "Old Files Detected");
    EXPECT_EQ(r.buttons, MsgButtons::YesNo);
    EXPECT_EQ(r.icon, MsgIcon::Information);
    EXPECT_TRUE(r.text.startsWith("The selected files were created with an older tool and will be upgraded to a new "
                                  "format.  Once the files are saved"));
    EXPECT_TRUE(r.text.contains("CPUs.\r\n\r\n(Note:  The 'Save As'"));
    EXPECT_TRUE(r.text.endsWith("current files.\r\n\r\nDo you want to continue to open the selected files?"));
}

TEST_F(EventCodesDbTest, CountsOfEvents)
{
    EXPECT_EQ(GetNumEvents(), 0);
    for (int i = 0; i < 5; ++i)
        db.exec("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (?, 8, ?, 1)", {i < 3 ? 2 : 4, i});
    EXPECT_EQ(GetNumEvents(), 5);
    EXPECT_EQ(GetNumSchedEvents(2), 3);
    EXPECT_EQ(GetNumSchedEvents(7), 0);
}

TEST_F(EventCodesDbTest, NameListsKeepTheCallersDefaults)
{
    // The group number is the index into the caller's list. Number 0 and number 9, beyond the five
    // entries, are passed over, and a NULL name leaves the default, so just entries 1 and 3
    // change.
    db.exec("INSERT INTO AUDIOGROUPS (GroupNum, GroupName) VALUES (0, 'zero'), (1, 'Hall'), (2, NULL), (3, 'Gym'), "
            "(9, 'beyond')");
    QStringList names{"d0", "d1", "d2", "d3", "d4"};
    FillGroupNamesAudio(names);
    EXPECT_EQ(names, QStringList({"d0", "Hall", "d2", "Gym", "d4"}));

    db.exec("INSERT INTO TIMEGROUPS (GroupNum, GroupName) VALUES (2, 'Bells')");
    QStringList times{"", "t1", "t2"};
    FillGroupNamesTime(times);
    EXPECT_EQ(times, QStringList({"", "t1", "Bells"}));

    db.exec("UPDATE SCHEDULEDAYS SET SchedName = CASE ScheduleNo WHEN 1 THEN 'Normal' WHEN 2 THEN '' ELSE NULL END");
    QStringList scheds{"", "s1", "s2", "s3"};
    FillSchedNames(scheds);
    EXPECT_EQ(scheds, QStringList({"", "Normal", "s2", "s3"}));
}

TEST_F(EventCodesDbTest, ModuleLookUps)
{
    db.exec("UPDATE DEFAUX SET BCDDir=1, PortType=0");
    EXPECT_FALSE(BCDInActive(4));
    db.exec("UPDATE DEFAUX SET BCDDir=0 WHERE CardNo=3");
    EXPECT_FALSE(BCDInActive(4)); // type 4 uses module positions 1 and 2 only
    db.exec("UPDATE DEFAUX SET BCDDir=0 WHERE CardNo=2");
    EXPECT_TRUE(BCDInActive(4));
    EXPECT_FALSE(BCDInActive(0));

    // The answer is the card's number, or 0 for none. Of cards 2 and 4 only 2 is in a position
    // that type 4 uses.
    db.exec("UPDATE DEFAUX SET PortType=1 WHERE CardNo IN (2, 4)");
    EXPECT_EQ(PrintSMDRUsed(4), 2);
    EXPECT_EQ(PrintSMDRUsed(0), 0);
    db.exec("DROP TABLE DEFAUX");
    EXPECT_EQ(PrintSMDRUsed(0), 0); // types without module positions do not read the table
}

TEST_F(EventCodesDbTest, GraphicsOutputInUse)
{
    // The upper half of Byte1 is matched with the first argument and Byte2 with the second: 0x32
    // and 5 answer to (3, 5). The lower half makes no difference here, as 0x30 fits too. The third
    // argument names a row to pass over, so with 2 the answer moves from row 2 to row 4.
    db.exec("INSERT INTO GRAPHICS (GraphicId, GraphicsNo, Byte1, Byte2, Byte3) VALUES "
            "(1, 0, 7, 0, 0), (2, 1, 0x32, 5, 0), (3, 2, 0x42, 5, 0), (4, 3, 0x30, 5, 0)");
    EXPECT_EQ(OutputUsed(3, 5, 0), 2);
    EXPECT_EQ(OutputUsed(3, 5, 2), 4);
    EXPECT_EQ(OutputUsed(4, 5, 0), 3);
    EXPECT_EQ(OutputUsed(3, 6, 0), 0);
}

TEST_F(EventCodesDbTest, MusicGroups)
{
    EXPECT_FALSE(MusicGroupsAvailable(4, 5.0f));
    db.exec("INSERT INTO AUXSOURCES (AuxSource, Board, Byte1, Byte2, Byte3) VALUES (1, 0, 0, 0, 0)");
    EXPECT_TRUE(MusicGroupsAvailable(4, 5.0f));
    EXPECT_FALSE(MusicGroupsAvailable(0, 5.0f));
}

TEST_F(EventCodesDbTest, DaylightSavingFollowsTheTimeServer)
{
    auto misc = [&] {
        return test::DumpTable(db, "MISC");
    };
    // Kind 3 (type 4 from 5.08): port 13, the controller's own rule.
    db.exec("UPDATE TIMESERVER SET ServerPort1=37, ServerPort2=13, DSTCorrect=1");
    // All zero, so the first call has something to write; the repeat with the same settings must
    // then report no change and leave MISC as it was.
    db.exec("UPDATE MISC SET DSTSPMonth=0, DSTSPDay=0, DSTSPHour=0, DSTFMonth=0, DSTFDay=0, DSTFHour=0");
    bool changed = false;
    // The result tells whether the work succeeded, and `changed` whether anything was altered, so
    // true with `changed` false is a normal outcome.
    EXPECT_TRUE(ModifyDSTForTimeServer(4, 5.08f, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(db.scalar("SELECT ServerPort1 FROM TIMESERVER").toInt(), 13);
    EXPECT_EQ(db.scalar("SELECT DSTCorrect FROM TIMESERVER").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT DSTSPMonth FROM MISC").toInt(), 255);
    EXPECT_EQ(db.scalar("SELECT DSTSPDay FROM MISC").toInt(), 1);
    const QString after = misc();
    EXPECT_TRUE(ModifyDSTForTimeServer(4, 5.08f, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(misc(), after);

    // Kind 2 (type 4 below 5.08): only with automatic updates on.
    db.exec("UPDATE MISC SET DSTSPMonth=3, DSTSPDay=8, DSTSPHour=2, DSTFMonth=11, DSTFDay=1, DSTFHour=2");
    db.exec("UPDATE TIMESERVER SET AutoCorrect=0");
    const QString manual = misc();
    EXPECT_TRUE(ModifyDSTForTimeServer(4, 5.0f, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(misc(), manual);
    db.exec("UPDATE TIMESERVER SET AutoCorrect=1");
    EXPECT_TRUE(AutoCorrectTimeServer());
    EXPECT_TRUE(ModifyDSTForTimeServer(4, 5.0f, changed));
    EXPECT_TRUE(changed);
    // Before the call the three columns add up to 3 + 11 + 2 = 16; a sum of 0 shows that the
    // stored rule has been cleared.
    EXPECT_EQ(db.scalar("SELECT DSTSPMonth + DSTFMonth + DSTFHour FROM MISC").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT DSTCorrect FROM TIMESERVER").toInt(), 1);

    // Kinds 0 and 1 change nothing.
    db.exec("UPDATE MISC SET DSTSPMonth=3");
    const QString before = misc();
    EXPECT_TRUE(ModifyDSTForTimeServer(1, 0.0f, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(misc(), before);
}

TEST_F(EventCodesDbTest, ADaylightSavingFailureIsReportedAndAnsweredNo)
{
    guard.allowErrors();
    db.exec("DROP TABLE TIMESERVER");
    // Starts as true to show that the failing call sets it to false.
    bool changed = true;
    EXPECT_FALSE(ModifyDSTForTimeServer(4, 5.08f, changed));
    EXPECT_FALSE(changed);
    ASSERT_FALSE(guard.errors().empty());
    EXPECT_EQ(guard.errors()[0].module, "modNetQMBUtility");
    EXPECT_EQ(guard.errors()[0].procedure, "ModifyDSTForTimeServer");
}
