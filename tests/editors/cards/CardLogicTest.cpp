/*
 * Checks the rules behind the card editors without opening a window: how input values become six
 * stored bytes and come back, what gets refused, and which other records change along with a card.
 * The codec tests call EncodeInput and DecodeInput directly, while the storing tests go through
 * CardLogic::save and then read the database again. Rows, station fields and the DataChanged flag
 * carry over from step to step inside a test, so the order of the steps matters. The failure tests
 * make writes to a named table fail and expect the rest of the same save to leave no trace.
 */
#include "CardsFixture.h"

#include "core/Stations.h"
#include "core/StoreEdits.h"
#include "editors/cards/GioInputs.h"
#include "editors/cards/ModuleCards.h"
#include "editors/stations/ConfigLists.h"

namespace qmb::test
{
namespace
{

// GoogleTest builds a new fixture object for each test, so the opened cards and the collected
// refusals do not carry over from one test to the next.
class CardLogic : public CardsFixture
{
  protected:
    void SetUp() override { openCards(); }
    /// Stores v as input `input` of the card in slot 4, collecting refusals.
    InputSaveResult save(const GioValues& v, int input = 1, int slot = 4)
    {
        // The callback only records why a save was refused; the outcome itself is the returned
        // InputSaveResult. Slot and input together pick the row: input 1 of slot 4 is row 1, while
        // input 4 of slot 6 is row 76.
        return SaveGioInput(slot, input, v, true, 4, [this](const InputRefusal& r) { refusals.push_back(r); });
    }
    // Not cleared between saves, so a count checked late in a test also proves that the earlier
    // saves refused nothing.
    std::vector<InputRefusal> refusals;
};

// Fields other than the kind keep their defaults. Where a field name ends in a digit, that digit
// is the kind it belongs to: arch3 is read for kind 3 and ignored for kind 5.
GioValues kind(int k)
{
    GioValues v;
    v.kind = k;
    return v;
}

// ---- The input codec -------------------------------------------------------------

TEST_F(CardLogic, InputsGoToBytesAndBack)
{
    // Rows hold a station number while the values hold its arch code, so the two stations need
    // known codes. 300 needs a ninth bit once stored as 299, and 256 is the last station that fits
    // one byte, as 255.
    setField(300, "Arch", QStringLiteral("9300"));
    setField(256, "Arch", QStringLiteral("9256"));
    struct Case {
        const char* name;
        GioValues v;
        InputRow bytes;
        bool enhanced = true;
    };
    std::vector<Case> cases;
    // Takes the values by copy, so the tests below can go on changing one object and add it again
    // as the next case.
    auto add = [&](const char* name, GioValues v, InputRow bytes, bool enhanced = true) {
        cases.push_back({name, std::move(v), bytes, enhanced});
    };
    // Kinds 0 to 7 sit in the top three bits of the first byte, so kind k starts at k * 32: 32 for
    // kind 1, 64 for kind 2, up to 224 for kind 7.
    add("not used", kind(0), {0, 0, 0, 0, 0, 0});
    GioValues b = kind(1);
    b.function = 48, b.action = 5, b.group1 = 3, b.priority1 = 4;
    add("force audio group", b, {32, 0, 48, 5, 3, 4});
    // The action, group and priority from the case before are still set here; the three zero bytes
    // show that the encoder drops them for function 12.
    b.function = 12;
    add("other functions carry no extended data", b, {32, 0, 12, 0, 0, 0});
    GioValues s = kind(2);
    // The first byte adds 16 for activate, the day admin times 4 and the night admin: 64 + 16 + 2
    // * 4 + 1 = 89. The ID is packed as two decimal digits per byte, right-aligned, so "7" gives 0
    // and 7 while "1234" gives 0x12 and 0x34.
    s.activate = true, s.adminDay2 = 2, s.adminNight2 = 1, s.inputId = QStringLiteral("7");
    add("security one digit", s, {64 + 16 + 8 + 1, 0, 7, 0, 0, 0});
    s.activate = false, s.adminDay2 = s.adminNight2 = 0, s.inputId = QStringLiteral("1234");
    add("security four digits", s, {64, 0x12, 0x34, 0, 0, 0});
    s.inputId.clear();
    add("security empty", s, {64, 0, 0, 0, 0, 0});
    GioValues d = kind(3);
    // Stations are stored zero-based over nine bits. Station 300 becomes 299 = 256 + 43, so the
    // low bit of the second byte is 1 and the third byte is 43. Above that bit lie the day admin
    // times 64 (192) and the night admin times 16.
    d.adminDay3 = 3, d.adminNight3 = 1, d.arch3 = QStringLiteral("9300");
    add("dss station 300", d, {96, 192 + 16 + 1, 43, 0, 0, 0});
    d.adminDay3 = d.adminNight3 = 0, d.arch3 = QStringLiteral("9256");
    add("dss station 256", d, {96, 0, 255, 0, 0, 0});
    GioValues p = kind(4);
    // The priority times 16 joins the kind in the first byte, and the audio group is stored
    // doubled: 5 becomes 10.
    p.priority4 = 1, p.audio4 = 5, p.admin4 = 2;
    add("page", p, {128 + 16, 10, 2, 0, 0, 0});
    GioValues m = kind(5);
    // The second byte is the source times 64 plus the priority times 2: 128 + 6. Its lowest bit
    // stays free for the station's ninth bit.
    m.source5 = 2, m.priority5 = 3, m.arch5 = QStringLiteral("105");
    add("music enhanced", m, {160, 128 + 6, 4, 0, 0, 0});
    GioValues c = kind(6);
    // The priority times 8 goes beside the kind, and the admin times 2 shares the second byte with
    // the station's ninth bit: 6 + 1 for station 300.
    c.priority6 = 1, c.admin6 = 3, c.arch6 = QStringLiteral("9300");
    add("call", c, {192 + 8, 6 + 1, 43, 0, 0, 0});
    GioValues v = kind(8);
    // Kind 8 does not fit the three kind bits, so it is stored as kind 0 with a low value of 1.
    // The interval is kept in seconds: 16:39 is 999 = 3 * 256 + 231, and the 3 shares its byte
    // with the priority times 32 (160).
    v.plays = 5, v.phrase = 30, v.group8 = 2, v.priority8 = 5, v.minutes = QStringLiteral("16"),
    v.seconds = QStringLiteral("39");
    add("voice 16:39", v, {1, 30, 2, 5, 160 + 3, 231});
    v.plays = 99, v.priority8 = 1, v.minutes = QStringLiteral("00"), v.seconds = QStringLiteral("01");
    add("voice continuous", v, {1, 30, 2, 99, 32, 1});

    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The round trip runs from values to bytes, to kind, to values and to bytes again.
        // Comparing bytes rather than values allows for fields that a row does not carry, such as
        // the action of function 12.
        const EncodedInput enc = EncodeInput(tc.v, tc.enhanced);
        ASSERT_FALSE(enc.refusal.has_value());
        EXPECT_EQ(enc.row, tc.bytes);
        const int k = InputKindOf(enc.row, 4);
        EXPECT_EQ(k, tc.v.kind);
        const GioValues back = DecodeInput(enc.row, k, tc.enhanced);
        // Every value the row carries shows again and stores the same bytes.
        EXPECT_EQ(EncodeInput(back, tc.enhanced).row, tc.bytes);
    }
    EXPECT_EQ(DecodeInput({64, 0, 7, 0, 0, 0}, 2, true).inputId, QStringLiteral("7"));
    EXPECT_EQ(DecodeInput({64, 0, 0, 0, 0, 0}, 2, true).inputId, QString());
    EXPECT_EQ(DecodeInput({96, 1, 43, 0, 0, 0}, 3, true).arch3, QStringLiteral("9300"));
}

TEST_F(CardLogic, EncodingRules)
{
    GioValues b = kind(1);
    b.function = 48;
    // The priority is stored with extended data only, which is why the function is 48 here.
    for (int p : {0, 1}) {
        b.priority1 = p;
        EXPECT_EQ(EncodeInput(b, true).row.e3, 1) << "priority below 2 is stored as 1";
    }

    // The same priority 5 that an enhanced system would store as 10 is left out when encoding, and
    // a stored 10 reads back as -1, meaning nothing selected.
    GioValues m = kind(5);
    m.arch5 = QStringLiteral("105"), m.priority5 = 5;
    EXPECT_EQ(EncodeInput(m, false).row.b2, 0) << "priority only on an enhanced system";
    EXPECT_EQ(DecodeInput({160, 10, 4, 0, 0, 0}, 5, false).priority5, -1);

    GioValues s = kind(2);
    s.inputId = QStringLiteral("1a");
    const EncodedInput bad = EncodeInput(s, true);
    // A refusal carries its text, its title and the name of the control to focus. The assertion
    // has to come first because the optional is dereferenced right after it.
    ASSERT_TRUE(bad.refusal.has_value());
    EXPECT_EQ(bad.refusal->text, QStringLiteral("Invalid Input ID.  Use digits only."));
    EXPECT_EQ(bad.refusal->focus, QStringLiteral("txtGIO2Id"));

    GioValues v = kind(8);
    v.plays = 3, v.phrase = 40;
    // The accepted range is 1 to 999 seconds. 16:40 is 1000 and falls just outside, 00:00 falls
    // below, and a one-digit "5" passes while an empty or non-numeric part is refused.
    for (auto [mm, ss, ok] : {std::tuple{"16", "40", false},
                              {"00", "00", false},
                              {"17", "00", false},
                              {"0", "5", true},
                              {"", "30", false},
                              {"1x", "00", false}}) {
        v.minutes = QString::fromLatin1(mm), v.seconds = QString::fromLatin1(ss);
        const EncodedInput e = EncodeInput(v, true);
        EXPECT_EQ(!e.refusal.has_value(), ok) << mm << ":" << ss;
        if (e.refusal) {
            EXPECT_EQ(e.refusal->title, QStringLiteral("Invalid Data"));
        }
    }
    v.minutes = QStringLiteral("00"), v.seconds = QStringLiteral("05");
    EXPECT_EQ(EncodeInput(v, true).row.e3, 5);

    // Cancelling plays store fixed values whatever the hidden controls hold.
    v.group8 = 7, v.priority8 = 4, v.minutes = QStringLiteral("99");
    // Plays 97 replaces the phrase by 24, while 96 keeps phrase 40. Both store group 0, priority 1
    // (32) and 30 seconds, so the invalid minutes "99" left in the values cause no refusal.
    v.plays = 97;
    EXPECT_EQ(EncodeInput(v, true).row, (InputRow{1, 24, 0, 97, 32, 30}));
    v.plays = 96;
    EXPECT_EQ(EncodeInput(v, true).row, (InputRow{1, 40, 0, 96, 32, 30}));
    // The stored phrase 40 is ignored on decoding with play code 97, but shown with 96, matching
    // what the encoder keeps for the two codes.
    const GioValues shown = DecodeInput({1, 40, 0, 97, 32, 30}, 8, true);
    EXPECT_FALSE(shown.phrase.has_value()) << "play code 97 shows only itself";
    EXPECT_EQ(shown.group8, -1);
    EXPECT_EQ(DecodeInput({1, 40, 0, 96, 32, 30}, 8, true).phrase, 40);

    // A stored interval above 999 shows as it is and is refused unchanged.
    const GioValues far = DecodeInput({1, 40, 0, 3, 32 + 3, 240}, 8, true);
    EXPECT_EQ(far.minutes + ":" + far.seconds, QStringLiteral("16:48"));
    EXPECT_TRUE(EncodeInput(far, true).refusal.has_value());
}

TEST_F(CardLogic, KindsByTypeAndCardSet)
{
    // A first byte below 32 leaves its low bits to tell voice from unused, and only 1 means voice.
    // With top bits of 7 the low bits do not matter, so 224 + 1 is still an ADA input.
    EXPECT_EQ(InputKindOf({1, 0, 0, 0, 0, 0}, 4), kInputVoice);
    EXPECT_EQ(InputKindOf({1, 0, 0, 0, 0, 0}, 3), kInputNone) << "no extended inputs";
    EXPECT_EQ(InputKindOf({3, 0, 0, 0, 0, 0}, 4), kInputNone);
    EXPECT_EQ(InputKindOf({224 + 1, 0, 0, 0, 0, 0}, 4), kInputADA);

    ConfigListInputs in;
    in.sysType = 4;
    in.version = kVer5_08;
    in.numAdmins = 4;
    // Builds the lists anew on each call, so a change to the captured inputs shows in the next
    // result. The numbers come from the item texts, since positions shift when kinds are left out.
    auto kinds = [&] {
        QList<int> k;
        for (const ListItem& i : BuildConfigLists(in).inputKinds)
            k << LeadingNumber(i.text);
        return k;
    };
    // Without stations the kinds 3, 5, 6 and 7 are not offered. They are the kinds whose values
    // name a station, and the next test shows them refused without one.
    EXPECT_EQ(kinds(), (QList<int>{0, 1, 2, 4, 8}));
    in.stationsExist = true;
    EXPECT_EQ(kinds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CardLogic, StationCodesAreRequiredAndMustNameAStation)
{
    // Covers the four kinds that point at a station. The focus name is built from the kind, so
    // kind 5 expects cboGIO5ArchNo.
    for (int k : {3, 5, 6, 7}) {
        GioValues v = kind(k);
        const EncodedInput none = EncodeInput(v, true);
        ASSERT_TRUE(none.refusal.has_value());
        EXPECT_EQ(none.refusal->text, QStringLiteral("Arch number is required."));
        EXPECT_EQ(none.refusal->title, QStringLiteral("Missing Information"));
        EXPECT_EQ(none.refusal->focus, QStringLiteral("cboGIO%1ArchNo").arg(k));
        // Filling all four codes lets one line serve whichever kind the loop is on.
        v.arch3 = v.arch5 = v.arch6 = v.arch7 = QStringLiteral("7777");
        EXPECT_TRUE(EncodeInput(v, true).refusal.has_value()) << "a code no station has is never station 1";
    }
    GioValues a = kind(7);
    // A failed lookup must not fall through to a station number: stored zero-based, station 1 is
    // 0, the same as an empty field. The checks below read station 1 to prove that it was not
    // marked.
    a.arch7 = QStringLiteral("7777");
    setRow(1, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(save(a), InputSaveResult::Refused);
    EXPECT_EQ(row(1), (InputRow{}));
    EXPECT_EQ(graphics(1, "Byte1").toInt(), 7) << "station 1 keeps its output";
    EXPECT_EQ(field(1, "VectoredDay1").toInt() & 64, 0);
}

// ---- Storing an input ---------------------------------------------------------------

TEST_F(CardLogic, CallButtonMapsAreAskedAbout)
{
    const InputRow voice{1, 30, 0, 98, 32, 30};
    setRow(5, voice);
    // The map names slot 4 and, zero-based, input 5. Both the row and this map must exist for the
    // question to come up.
    auto mapStation = [&] { db.exec(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=4, Byte2=4 WHERE StationID=7")); };
    auto mapped = [&] {
        return db.scalar(QStringLiteral("SELECT Byte1High FROM CBINPUTMAPS WHERE StationID=7")).toInt() == 4;
    };
    mapStation();
    GioValues basic = kind(1);
    basic.function = 3;

    // The answer No gives Declined, not Refused: nothing was wrong with the values, yet the row,
    // the map and DataChanged must all be as before.
    guard.messages.answers = {MsgAnswer::No};
    EXPECT_EQ(save(basic, 5), InputSaveResult::Declined);
    EXPECT_EQ(row(5), voice);
    EXPECT_TRUE(mapped());
    EXPECT_FALSE(Ctx().config.DataChanged);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Clear Mappings?"));

    // Staying a voice input with another number of plays asks nothing.
    GioValues keep = DecodeInput(voice, 8, true);
    keep.plays = 5;
    EXPECT_EQ(save(keep, 5), InputSaveResult::Stored);
    EXPECT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_TRUE(mapped());

    // The save just before changed the row and set the flag. Both are put back so that the Yes
    // round starts from the same voice input as the No round.
    setRow(5, voice);
    Ctx().config.DataChanged = false;
    guard.messages.answers = {MsgAnswer::Yes};
    EXPECT_EQ(save(basic, 5), InputSaveResult::Stored);
    EXPECT_EQ(row(5), (InputRow{32, 0, 3, 0, 0, 0}));
    EXPECT_FALSE(mapped());
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(CardLogic, AdaInputsMarkTheirStation)
{
    // Card 2 sits in slot 6; its input 4 is InputCardsId 76.
    const int id = 72 + 4;
    GioValues ada = kind(7);
    ada.arch7 = GetArchNum(10);
    ASSERT_FALSE(ada.arch7.isEmpty());
    // A known level other than the expected one, so that the later 85 can only come from the save.
    setField(10, "AccessDN", 0x22);
    setField(11, "AccessDN", 0x22);
    // Station 10 is stored as 9. Its output then points back at the input: 103 is slot 6 * 16 + 7,
    // and 3 is input 4 counted from zero. Bit 64 of VectoredDay1 is the mark.
    EXPECT_EQ(save(ada, 4, 6), InputSaveResult::Stored);
    EXPECT_EQ(row(id), (InputRow{224, 0, 9, 0, 0, 0}));
    EXPECT_EQ(graphics(10, "Byte1").toInt(), 103);
    EXPECT_EQ(graphics(10, "Byte2").toInt(), 3);
    EXPECT_EQ(field(10, "VectoredDay1").toInt() & 64, 64);

    // Moving it to station 11 releases station 10.
    ada.arch7 = GetArchNum(11);
    EXPECT_EQ(save(ada, 4, 6), InputSaveResult::Stored);
    EXPECT_EQ(row(id), (InputRow{224, 0, 10, 0, 0, 0}));
    EXPECT_EQ(graphics(10, "Byte1").toInt(), 7);
    EXPECT_EQ(graphics(10, "Byte2").toInt(), 0);
    EXPECT_EQ(field(10, "VectoredDay1").toInt() & 64, 0);
    EXPECT_EQ(graphics(11, "Byte1").toInt(), 103);
    EXPECT_EQ(graphics(11, "Byte2").toInt(), 3);
    EXPECT_EQ(field(11, "VectoredDay1").toInt() & 64, 64);
    EXPECT_EQ(field(11, "AccessDN").toInt(), 85) << "slot 1 holds a talkback card";
    EXPECT_EQ(field(10, "AccessDN").toInt(), 85) << "levels stay when the mark goes";

    // Saving it again for the same station writes nothing, not even over a hand-made output.
    setGraphics(11, 7, 0);
    EXPECT_EQ(save(ada, 4, 6), InputSaveResult::Stored);
    EXPECT_EQ(graphics(11, "Byte1").toInt(), 7);

    // Another card's ADA input may not name station 11.
    EXPECT_EQ(save(ada, 3, 4), InputSaveResult::Refused);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].title, QStringLiteral("Arch Number in Use"));
    EXPECT_EQ(refusals[0].text,
              QStringLiteral("The requested arch number is already in use.\r\nPlease enter a different arch number."));
    EXPECT_EQ(row(3), (InputRow{}));

    // A refused change of kind leaves the station as it was; leaving ADA resets it.
    setGraphics(11, 103, 3);
    EXPECT_EQ(save(kind(3), 4, 6), InputSaveResult::Refused);
    EXPECT_EQ(field(11, "VectoredDay1").toInt() & 64, 64);
    EXPECT_EQ(graphics(11, "Byte1").toInt(), 103);
    EXPECT_EQ(save(kind(0), 4, 6), InputSaveResult::Stored);
    EXPECT_EQ(field(11, "VectoredDay1").toInt() & 64, 0);
    EXPECT_EQ(graphics(11, "Byte1").toInt(), 7);
    EXPECT_EQ(row(id), (InputRow{}));
}

TEST_F(CardLogic, AFailedWriteUndoesTheCleanUps)
{
    // Tells the guard that this test provokes errors on purpose; the message they cause is checked
    // at the end.
    guard.allowErrors();
    GioValues ada = kind(7);
    ada.arch7 = GetArchNum(10);
    ASSERT_EQ(save(ada, 1), InputSaveResult::Stored);
    Ctx().config.DataChanged = false;
    // Leaving the ADA kind resets station 10 as well as writing the input row. With the row write
    // failing, the mark and the output 4 * 16 + 7 = 71 must come back, and DataChanged must stay
    // false.
    failWrites("INPUTCARDS");
    EXPECT_EQ(save(kind(1), 1), InputSaveResult::Failed);
    EXPECT_EQ(field(10, "VectoredDay1").toInt() & 64, 64) << "the station keeps its mark";
    EXPECT_EQ(graphics(10, "Byte1").toInt(), 4 * 16 + 7);
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
}

// ---- Monitor relay ------------------------------------------------------------------

TEST_F(CardLogic, MonitorRelayTakesTheRelayFromStations)
{
    db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=2 WHERE CardNo=3"));
    // Byte3 holds the slot times 16 plus the relay: 34 is slot 2, relay 2. 42 is the same with 8
    // added and still counts as relay 2, while 35 is relay 3 and is not touched.
    setGraphics(5, 7, 0, 34);
    setGraphics(6, 7, 0, 42);
    setGraphics(7, 7, 0, 35);
    EXPECT_EQ(StationsOnRelay(2, 2), (std::vector<int>{5, 6}));

    int asked = 0;
    // The comma expression counts the question and then gives the answer. 255 is how a card
    // without a monitor relay reads back.
    EXPECT_EQ(SaveMonitorRelay(2, true, 2, [&] { return ++asked, false; }), InputSaveResult::Declined);
    EXPECT_EQ(ReadMonitorRelay(2), 255);
    EXPECT_EQ(graphics(5, "Byte3").toInt(), 34);

    // Agreeing clears Byte3 on both matching stations in the same save that stores the relay.
    EXPECT_EQ(SaveMonitorRelay(2, true, 2, [&] { return ++asked, true; }), InputSaveResult::Stored);
    EXPECT_EQ(ReadMonitorRelay(2), 2);
    EXPECT_EQ(graphics(5, "Byte3").toInt(), 0);
    EXPECT_EQ(graphics(6, "Byte3").toInt(), 0);
    EXPECT_EQ(graphics(7, "Byte3").toInt(), 35);
    EXPECT_TRUE(Ctx().config.DataChanged);

    // Station 5 gets relay 2 again so that there is a conflict to overlook: with the box unticked
    // the count stays at 2 and the station keeps 34.
    setGraphics(5, 7, 0, 34);
    EXPECT_EQ(SaveMonitorRelay(2, false, 2, [&] { return ++asked, true; }), InputSaveResult::Stored);
    EXPECT_EQ(asked, 2) << "an unticked box looks at no station";
    EXPECT_EQ(ReadMonitorRelay(2), 255);
    EXPECT_EQ(graphics(5, "Byte3").toInt(), 34);
}

// ---- ROM and clock cards -------------------------------------------------------------

TEST_F(CardLogic, RomPortUse)
{
    // For the large display the port type is the admin data times 16 plus code 2: 15 gives 242 and
    // 2 gives 34.
    RomValues v;
    v.code = 2;
    v.adminData = 15;
    EXPECT_TRUE(SaveRomCard(1, v, true, true));
    EXPECT_EQ(module(1, "PortType").toInt(), 242);
    EXPECT_EQ(module(1, "Baud").toInt(), 2);
    v.adminData = 2;
    EXPECT_TRUE(SaveRomCard(1, v, true, true));
    EXPECT_EQ(module(1, "PortType").toInt(), 34);
    EXPECT_EQ(byte4(), 31) << "the large display leaves the print options";

    // The boxes become the bits 1, 2, 4, 8 and 16 in order. The third one, security, is ticked but
    // the last argument does not offer it, so 4 is missing from the sum.
    v = RomValues{1, 3, 0, PrintBoxes{true, false, true, true, true}};
    EXPECT_TRUE(SaveRomCard(1, v, true, false));
    EXPECT_EQ(module(1, "PortType").toInt(), 1);
    EXPECT_EQ(module(1, "Baud").toInt(), 3);
    EXPECT_EQ(byte4(), 16 + 8 + 1) << "security is not offered";

    // One module prints: the other's list lacks the entry and 2 still means 2.
    const QStringList other = PortUseItems(2, 4, true);
    EXPECT_EQ(other, (QStringList{QStringLiteral("0 - Not in use"), QStringLiteral("2 - Print to Large Display")}));
    EXPECT_EQ(LeadingNumber(other[1]), 2);
    EXPECT_EQ(PortUseItems(1, 4, true).size(), 3);
    EXPECT_EQ(PortUseItems(2, 4, false), QStringList{QStringLiteral("0 - Not in use")});

    // With code 0 the given baud 3 is ignored and 2 is stored. The options go from 25 to 15: the
    // first four are set, and 16 is cleared because the third argument is false.
    v = RomValues{0, 3, 0, PrintBoxes{}};
    EXPECT_TRUE(SaveRomCard(1, v, false, true));
    EXPECT_EQ(module(1, "PortType").toInt(), 0);
    EXPECT_EQ(module(1, "Baud").toInt(), 2);
    EXPECT_EQ(byte4(), 15) << "stopping to print sets every option";

    // Starting to print writes the module row and the options in FILETYPE. When the second fails
    // the first must not remain, or the card would print with options nobody chose.
    guard.allowErrors();
    failWrites("FILETYPE");
    v.code = 1;
    EXPECT_FALSE(SaveRomCard(1, v, true, true));
    EXPECT_EQ(module(1, "PortType").toInt(), 0) << "the row write is undone with the failed options";
}

TEST_F(CardLogic, DigitalInAgainstTheTimeServer)
{
    auto setServer = [&](const char* ip) {
        db.exec(QStringLiteral("UPDATE TIMESERVER SET ServerIP1=?, AutoCorrect=1, AutoHour=5, ServerPort1=37"),
                {QString::fromLatin1(ip)});
    };
    ClockValues v;
    // The clocks are list positions, so 23 is stored as type 24, and -1, nothing selected, as 0.
    // Direction 0 is Digital In, the one that conflicts with a time server.
    v.dir = 0, v.type = 1, v.clock1 = 23, v.clock2 = -1, v.code = 0;
    int questions = 0;
    // Makes a callback that counts how often it is asked and always gives the same choice.
    auto answer = [&](TimeServerChoice c) { return [&questions, c] { return ++questions, c; }; };

    setServer("0.0.0.0");
    ClockSaveResult r = SaveClockCard(2, v, true, true, 4, kVer5_08, answer(TimeServerChoice::Cancel));
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(questions, 0) << "no server, no question";
    EXPECT_EQ(module(2, "AClockType").toInt(), 24);
    EXPECT_EQ(module(2, "BClockType").toInt(), 0);
    EXPECT_EQ(module(2, "BCDDir").toInt(), 0);

    setServer("10.1.2.3");
    r = SaveClockCard(2, v, true, true, 4, kVer5_08, answer(TimeServerChoice::Cancel));
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(questions, 1);

    // The first save left direction 0 in the row. Setting 1 makes the result of KeepServer
    // visible: the save succeeds, reports direction 1 and the server stays active.
    db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=1 WHERE CardNo=2"));
    r = SaveClockCard(2, v, true, true, 4, kVer5_08, answer(TimeServerChoice::KeepServer));
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.dir, 1);
    EXPECT_EQ(module(2, "BCDDir").toInt(), 1);
    EXPECT_TRUE(TimeServerActive());

    // Choosing Digital In resets the whole time server row and not just its address, which is why
    // the check below reads ten columns. setServer had given other values to four of them.
    r = SaveClockCard(2, v, true, true, 4, kVer5_08, answer(TimeServerChoice::UseDigitalIn));
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(module(2, "BCDDir").toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("SELECT AutoCorrect || ',' || DSTCorrect || ',' || AutoHour || ',' || AutoMin || "
                                 "',' || OffsetHour || ',' || OffsetMin || ',' || ServerIP1 || ',' || ServerPort1 || "
                                 "',' || ServerIP2 || ',' || ServerPort2 FROM TIMESERVER")),
              "0,0,2,45,0,0,0.0.0.0,13,0.0.0.0,13");

    // Not enhanced: the direction is neither asked about nor stored.
    setServer("10.1.2.3");
    questions = 0;
    db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=1 WHERE CardNo=2"));
    // A Cancel here would prevent the save if the question were asked, so a stored result shows
    // that it was not.
    EXPECT_TRUE(SaveClockCard(2, v, false, true, 4, kVer5_08, answer(TimeServerChoice::Cancel)).stored);
    EXPECT_EQ(module(2, "BCDDir").toInt(), 1);
    EXPECT_FALSE(DigitalInConflicts(4, kVer5_08, -1));
    EXPECT_FALSE(DigitalInConflicts(6 + 1, kVer5_08, 0)) << "a type without a time server";

    // The other side of the rule.
    db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=0"));
    // Only cards 1 and 2 change to direction 1, and the returned 2 matches those two rows.
    EXPECT_EQ(DisableDigitalIn(4), 2);
    EXPECT_EQ(col(QStringLiteral("SELECT BCDDir FROM DEFAUX ORDER BY CardNo")), "1,1,0,0");
}

TEST_F(CardLogic, ClockCardPortAndFailures)
{
    guard.allowErrors();
    ClockValues v;
    v.dir = 1, v.type = 0, v.clock1 = 0, v.clock2 = 1, v.code = 1, v.baud = 0;
    // The second and fourth boxes give 2 + 8 = 10. Dropping back to code 0 later sets all five,
    // 31, and replaces baud 0 by 2.
    v.boxes = PrintBoxes{false, true, false, true, false};
    ASSERT_TRUE(SaveClockCard(2, v, true, true, 4, kVer5_08, [] { return TimeServerChoice::Cancel; }).stored);
    EXPECT_EQ(module(2, "PortType").toInt(), 1);
    EXPECT_EQ(module(2, "Baud").toInt(), 0);
    EXPECT_EQ(byte4(), 10);
    v.code = 0;
    ASSERT_TRUE(SaveClockCard(2, v, true, true, 4, kVer5_08, [] { return TimeServerChoice::Cancel; }).stored);
    EXPECT_EQ(module(2, "Baud").toInt(), 2);
    EXPECT_EQ(byte4(), 31);

    // A time server that cannot be switched off stores nothing.
    db.exec(QStringLiteral("UPDATE TIMESERVER SET ServerIP2='10.0.0.9'"));
    failWrites("TIMESERVER");
    v.dir = 0;
    Ctx().config.DataChanged = false;
    EXPECT_FALSE(SaveClockCard(2, v, true, true, 4, kVer5_08, [] { return TimeServerChoice::UseDigitalIn; }).stored);
    EXPECT_EQ(module(2, "BCDDir").toInt(), 1);
    EXPECT_FALSE(Ctx().config.DataChanged);
    db.exec(QStringLiteral("DROP TRIGGER fail_TIMESERVER"));
    db.exec(QStringLiteral("DELETE FROM TIMESERVER"));
    EXPECT_FALSE(TimeServerActive()) << "no row, no server";
    EXPECT_TRUE(SaveClockCard(2, v, true, true, 4, kVer5_08, [] { return TimeServerChoice::Cancel; }).stored);
    EXPECT_EQ(module(2, "BCDDir").toInt(), 0);
}

TEST(ClockNames, TheTwentyFourSystems)
{
    // Row n - 1 belongs to clock number n; the first column is the long caption and the second the
    // short name.
    const char* const golden[24][2] = {
        {"Quorel Sync-Wired 12-hour", "Quorel Sync 12"},
        {"Simplex Sync - Wired or Electronic Clocks (24 - Hour Correction)", "STR Sync 24"},
        {"Generator start", "GEN Start"},
        {"Simplex 59th Minute 3 Wire Impulse Hourly Correction or 2 Wire Impulse.", "STR IMP 59"},
        {"Utility Impulse", "Utility IMP"},
        {"European Reverse Polarity Impulse", "EURO REV POL IMP"},
        {"Honeywell, Faraday (1300 Series), Cincinnati (D Synchronous)", "Honeywell Faraday"},
        {"National Time (Hourly)", "NATL Time Hourly"},
        {"National Time (12 - Hour Correction)", "NATL Time 12 HR"},
        {"Stromberg (Synchronous, 56th Minute Reference Electronic)", "Stromberg Synch"},
        {"Simplex (Dual Motor, 45th Minute Reference)", "STR Dual MTR 45"},
        {"Simplex (Dual Motor, 59th Minute Reference)", "STR Dual MTR 59"},
        {"Cincinnati D6 (Impulse, 12 - Hour Correction)", "Cincinnati D6"},
        {"Cincinnati D3 (Impulse, 59th Minute Reference)", "Cincinnati D3"},
        {"Stromberg (Impulse, 58th Minute Reference)", "Stromberg IMP"},
        {"Standard Electric Time (FMT - Dual Motor), Couch (C452014 Thru C452019, C452133 Thru C452145)", "S.E.T. FMT"},
        {"Standard Electric Time (AR2 - Impulse, 59th Minute Reference)", "S.E.T. AR2"},
        {"Standard Electric Time (AR3A - Impulse, 60th Minute Reference)", "S.E.T. AR3A"},
        {"Dukane 24A Series Sync - Wired Clocks (24 Hour Correction)", "Dukane 24A"},
        {"Dukane 240 Series Sync - Wired Clocks (24 - Hour Correction)", "Dukane 240 24"},
        {"Dukane 240 Series Sync - Wired Clocks (12 - Hour Correction)", "Dukane 240 12"},
        {"Standard Electric GR Series Sync - Wired Clocks (12 Hour Correction)", "S.E.T. GR"},
        {"Digital Clock (12 Hour Correction)", "STR Digital 12"},
        {"Digital Clock (24 Hour Correction)", "STR Digital 24"}};
    for (int n = 1; n <= 24; ++n) {
        EXPECT_EQ(GetClockCaption(n, 4), QString::fromLatin1(golden[n - 1][0])) << n;
        EXPECT_EQ(GetClockAbb(n, 4), QString::fromLatin1(golden[n - 1][1])) << n;
    }
    EXPECT_EQ(GetClockCaption(16, 4).size(), 93);
    // The second argument selects the wording: clock 1 has other texts for 1 than the table
    // expects for 4.
    EXPECT_EQ(GetClockAbb(1, 1), QStringLiteral("STR Sync 12"));
    EXPECT_EQ(GetClockCaption(1, 1),
              QStringLiteral("Simplex Sync - Wired or Electronic Clocks (12 - Hour Correction)"));
    // Numbers just outside 1 to 24 and negative ones give empty texts, so a stored 0 for no clock
    // can be passed in directly.
    for (int n : {0, 25, -1}) {
        EXPECT_EQ(GetClockCaption(n, 4), QString());
        EXPECT_EQ(GetClockAbb(n, 4), QString());
    }
}

} // namespace
} // namespace qmb::test
