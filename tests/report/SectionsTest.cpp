// The report's sections as tables of stored rows turned into lines.
#include "ReportFixture.h"

#include "core/EventCodes.h"

#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// Seeds rows in a scratch database, runs one section writer of the report over them and compares
// the produced text with the expected lines, blanks and form feeds included. A test stores rows
// with run(), places card letters with fit(), ticks choices in sel and then calls the writer
// through write(), which returns the text as a string. The writers look at the database when they
// run, so rows added between two writes change the second one. Changing the system type has to
// come first, because useType() clears the slot letters and builds ctx anew.
class SectionsTest : public ReportTest
{
};

TEST_F(SectionsTest, HardwareConfigurationGridAndLegend)
{
    // One card goes into each row of the grid: slot 1 into the first row, slot 9 into the second
    // and slot 21 into Module 1. So each row is checked with one filled cell and the rest as
    // "---".
    fit(1, S("A"));
    fit(9, S("I"));
    fit(21, S("C"));
    sel.currFilePath = S("/cfg/");
    const QStringList lines = write(PrintConfig).split(S("\r\n"));
    const QStringList top = {S("12345678  12/13/26  18:05:09  (5.08)"),
                             S(""),
                             S(""),
                             S("Directory : /cfg/"),
                             S(""),
                             S("ID   : 12345678"),
                             S("Date : 12/13/26"),
                             S("Time : 18:05:09"),
                             S("Rev  : (5.08)"),
                             S(""),
                             S(""),
                             S("Programmed Hardware Configuration"),
                             S(""),
                             S("")};
    // An assertion that ends the test here, because the checks below index up to g + 12 and would
    // run past the end of a shorter output.
    ASSERT_GE(lines.size(), top.size() + 15);
    EXPECT_TRUE(SameText(Lines(top), Lines(lines.mid(0, top.size()))));
    const qsizetype g = top.size();
    // The grid rows start five lines apart, at g, g + 5 and g + 10. Within a row the titles come
    // first, the rule is one line below and the card names are two below, which is where g + 2, g
    // + 7 and g + 12 come from.
    EXPECT_EQ(lines[g], S(" Card 01    Card 02    Card 03    Card 04    Card 05    Card 06    Card 07    Card 08"));
    EXPECT_EQ(lines[g + 1], S("---------") + Rep("  ---------", 7));
    EXPECT_EQ(lines[g + 2], S(" PX-103    ") + Rep("   ---     ", 6) + S("   ---"));
    EXPECT_EQ(lines[g + 5], S(" Card 09    Card 10    Card 11    Card 12    Card 13    Card 14    Card 15"));
    EXPECT_EQ(lines[g + 7], S(" PX-116    ") + Rep("   ---     ", 5) + S("   ---"));
    // An enhanced system shows no LCD positions; type 4 has two module positions.
    EXPECT_EQ(lines[g + 10], S("Module 1   Module 2"));
    EXPECT_EQ(lines[g + 11], S("---------  ---------"));
    EXPECT_EQ(lines[g + 12], S(" PX-124       ---"));
    EXPECT_EQ(lines.mid(g + 13, 4), QStringList({S(""), S(""), S(""), S("")}));
    EXPECT_TRUE(lines.contains(S("PX-103 = Talkback Station Card")));
    EXPECT_TRUE(lines.contains(S("PX-124 = Clock Card")));
    // Empty slots hold the letter "-", which has no card name. A legend that did not skip them
    // would print a bare " = ".
    EXPECT_FALSE(lines.contains(S(" = ")));
    // The section ends in a form feed and CR LF. Splitting at CR LF therefore leaves the form feed
    // as the last but one piece and an empty string as the last, a pattern the other tests rely on
    // as well.
    EXPECT_EQ(lines[lines.size() - 2], S("\f"));
    EXPECT_EQ(lines.back(), S(""));
}

TEST_F(SectionsTest, HardwareConfigurationOfANewLegacyConfiguration)
{
    useType(4, kVer4_01);
    // Set after useType(), which puts "(5.08)" into the configuration for whatever version it is
    // given and rebuilds the context from it. Set earlier, this value would be overwritten.
    ctx.fileSetRevision = S("(4.01)");
    const QStringList lines = write(PrintConfig).split(S("\r\n"));
    // No system ID before 5.0 and no directory for a configuration never saved.
    EXPECT_EQ(lines[0], S("12/13/26  18:05:09  (4.01)"));
    // With 5.08 the directory line stands at index 3, the ID at 5 and the date at 6. Without the
    // directory, its blank line and the ID, the date moves up to index 3.
    EXPECT_EQ(lines[3], S("Date : 12/13/26"));
}

TEST_F(SectionsTest, LinkDiagramWithThePrimaryCardAndSecondaryCardA)
{
    EXPECT_EQ(write(PrintLinks), QString()); // every link card absent: nothing at all
    // Link card positions are stored from zero and printed from one, while the switch setting
    // shows the stored value as a hexadecimal digit: 10 becomes card 11 with SW2 = A, and 0
    // becomes card 01 with SW2 = 0. Cards B and C are left as they were and print as "--".
    run(S("UPDATE LINKINFO SET Board1Links=10, Board2Links=0"));
    // FirstLevel picks the port of the primary card and SecondLevel the port of the secondary card
    // behind it, with 255 for a board wired straight to the primary. Boards 2 and 3 with (0,1)
    // appear as 03 04 at A-P3 behind P-P2, board 11 with (1,255) as 12 at P-P3 and board 6 with
    // (2,255) as 07 at P-P4. Board 4 carries 33 as its second level and appears nowhere in the
    // expected diagram.
    run(S("INSERT INTO LINKXPT (BoardNo, FirstLevel, SecondLevel) VALUES (2,0,1),(3,0,1),(11,1,255),(6,2,255),(4,2,"
          "33)"));
    // Ports with no boards still end in "-- " with a trailing blank. The comparison is exact, so
    // that blank has to stay.
    const QStringList expected = {S("Link Connection Diagram"),
                                  S(""),
                                  S("  (11)         (01)"),
                                  S("--------     --------"),
                                  S("|      |     | A-P2 |-- "),
                                  S("| P-P2 |-----| A-P3 |-- (03 04)"),
                                  S("|      |     | A-P4 |-- "),
                                  S("|      |     --------"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("| P-P3 |----- (12)"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("|      |"),
                                  S("| P-P4 |----- (07)"),
                                  S("|      |"),
                                  S("--------"),
                                  S(""),
                                  S(""),
                                  S("Link Card Switch Settings"),
                                  S(""),
                                  S("  Primary Link Card"),
                                  S(""),
                                  S("    P : 11  SW2 = A"),
                                  S(""),
                                  S("  Secondary Link Cards"),
                                  S(""),
                                  S("    A : 01  SW2 = 0"),
                                  S("    B : --  "),
                                  S("    C : --  "),
                                  S("\f")};
    EXPECT_TRUE(SameText(Lines(expected), write(PrintLinks)));
}

TEST_F(SectionsTest, TimeSchedulesWithEveryKindOfEvent)
{
    run(S("UPDATE SCHEDULEDAYS SET SchedName='Morning', DMon=1, DTue=1, DWed=1, DThu=1, DFri=1 WHERE ScheduleNo=3"));
    run(S("INSERT INTO VOICECHIP (PhraseID, PhraseDesc, PhraseDur) VALUES (30, 'Bell', 4)"));
    // The column order here fixes the meaning of the rows below. EventNo counts schedules from
    // zero, so 2 belongs to schedule 3 and 4 to schedule 5.
    const char* insert = "INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration, ERelays, EGroups1, EGroups5) "
                         "VALUES (?,?,?,?,?,?,?,?)";
    // Each row covers another way to fill the columns. Duration 255 reads "Cont" for a tone but
    // "On" for relay event 130, whose relay 1 prints as 2. EGroups1 is a bit mask, so 5 marks
    // groups 1 and 3 and 255 marks all eight, while 16 in EGroups5 gives the "+" in the ninth
    // place. Event 30 has duration 0 and takes the 4 stored with its phrase, whereas event 0 with
    // duration 0 reads "Off". Phrase 20 has no stored description, so its text stops after the
    // dash.
    const QVariantList rows[] = {{2, 7, 5, 5, 255, 0, 5, 0},  {2, 8, 0, 130, 255, 1, 0, 0},
                                 {2, 9, 0, 20, 3, 10, 0, 16}, {2, 10, 0, 30, 0, 0, 255, 0},
                                 {2, 11, 0, 0, 0, 0, 0, 0},   {4, 0, 0, 1, 3, 0, 0, 0}};
    for (const QVariantList& row : rows)
        run(S(insert), row);
    // Schedule 4 is listed but not selected and must leave no trace, so the header for schedule 5
    // has to follow directly after the end of schedule 3.
    sel.schedules = {{S("3 - Morning"), 3, true}, {S("4"), 4, false}, {S("5"), 5, true}};
    const QString tone5 = ctx.toneNames[5];
    // With an empty tone name the Action column would be expected blank, and the first event could
    // pass without any name having been looked up.
    ASSERT_FALSE(tone5.isEmpty());
    const QString header = S("12345678  12/13/26  18:05:09  (5.08)\r\n\r\n\r\n");
    // An empty text in Cols() is not idle: it pads the line up to its column. In the first event
    // the priority ends at column 72, and the empty entry at 78 adds five blanks, matching the
    // trailing blanks of the written line.
    const QStringList first = {S("Time Schedule 3:  Morning"),
                               S(""),
                               S("- Mon Tue Wed Thu Fri - - "),
                               S(""),
                               Cols({{1, S("Event")},
                                     {8, S("Time")},
                                     {25, S("Action")},
                                     {40, S("Duration")},
                                     {52, S("Audio Groups")},
                                     {70, S("Prty")},
                                     {77, S("Rly")}}),
                               Rep("-", 79),
                               Cols({{3, S("1")},
                                     {8, S("07:05")},
                                     {16, tone5},
                                     {42, S("Cont")},
                                     {50, S("1 - 3 - - - - - -")},
                                     {72, S("4")},
                                     {78, S("")}}),
                               Cols({{3, S("2")},
                                     {8, S("08:00")},
                                     {16, S("130 - Card 3 Relay")},
                                     {42, S("On")},
                                     {50, S("- - - - - - - - -")},
                                     {72, S("")},
                                     {78, S("2")}}),
                               Cols({{3, S("3")},
                                     {8, S("09:00")},
                                     {16, S("20 - ")},
                                     {42, S("3")},
                                     {50, S("- - - - - - - - +")},
                                     {72, S("2")},
                                     {78, S("")}}),
                               Cols({{3, S("4")},
                                     {8, S("10:00")},
                                     {16, S("30 - Bell")},
                                     {42, S("4")},
                                     {50, S("1 2 3 4 5 6 7 8 -")},
                                     {72, S("4")},
                                     {78, S("")}}),
                               Cols({{3, S("5")},
                                     {8, S("11:00")},
                                     {16, S("")},
                                     {42, S("Off")},
                                     {50, S("- - - - - - - - -")},
                                     {72, S("4")},
                                     {78, S("")}}),
                               S("\f")};
    const QString out = write(PrintSchedules);
    // The text is cut to two headers and one schedule before comparing, so this covers schedule 3
    // and the page header that opens schedule 5. The body of schedule 5 is left to the checks
    // below.
    EXPECT_TRUE(SameText(header + Lines(first) + header, out.left(header.size() * 2 + Lines(first).size())));
    // The last schedule has no section end after it.
    EXPECT_TRUE(out.endsWith(S("\r\n")));
    EXPECT_FALSE(out.endsWith(S("\f\r\n")));
    EXPECT_EQ(out.count(QLatin1Char('\f')), 1);
    // A schedule without a name has no colon after its number, and one without days set shows a
    // dash for each of its eight places.
    EXPECT_TRUE(out.contains(S("Time Schedule 5\r\n\r\n- - - - - - - - \r\n")));

    sel.schedules[0].selected = sel.schedules[2].selected = false;
    EXPECT_EQ(write(PrintSchedules), QString()); // nothing selected: not even a header
}

TEST_F(SectionsTest, StationMainPartOfATalkbackCard)
{
    fit(1, S("A"));
    // AccessDN holds the day level in its upper four bits and the night level in the lower four:
    // 65 is 0x41, so day 4 and night 1, and 34 is 0x22, so 2 and 2. The 128 in the first vectored
    // byte is the routing bit. Point 1 has it set by night with 0 in the second byte and shows
    // admin 1; point 2 has it clear and leaves both admin columns blank. The NULL number reads
    // "---", the NULL caller ID stays blank.
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch, CallerID, AccessDN, VectoredDay1, VectoredDay2, "
          "VectoredNight1, VectoredNight2, VoiceChipPhrase) VALUES (1, 0, 1, '101', 'Lobby', 65, 128, 2, 128, 0, 30), "
          "(2, 0, 2, NULL, NULL, 34, 0, 0, 0, 0, 0)"));
    const QStringList expected = {S("Station Card 1, Part A"), S(""),
                                  Cols({{28, S("Access")}, {36, S("Access")}, {44, S("Admin")}, {51, S("Admin")}}),
                                  Cols({{1, S("Pnt")},
                                        {5, S("Arch")},
                                        {14, S("Caller ID")},
                                        {29, S("Day")},
                                        {36, S("Night")},
                                        {45, S("Day")},
                                        {51, S("Night")},
                                        {58, S("Phrase")}}),
                                  Rep("-", 63),
                                  // Access level 4 by day: no admin although the routing bit is set.
                                  Cols({{1, S("1")},
                                        {5, S("101")},
                                        {11, S("Lobby")},
                                        {30, S("4")},
                                        {38, S("1")},
                                        {46, S("-")},
                                        {53, S("1")},
                                        {60, S("30")}}),
                                  Cols({{1, S("2")},
                                        {5, S("---")},
                                        {11, S("")},
                                        {30, S("2")},
                                        {38, S("2")},
                                        {46, S("")},
                                        {53, S("")},
                                        {60, S("0")}}),
                                  S("\f")};
    // Boards are passed from zero, so 0 is printed as card 1. The "A" is the letter of the card,
    // not that of the part; the two only happen to agree here, as the audio group test shows by
    // passing "A" and getting Part B.
    const QString out = write([](ReportRun& r) { PrintStationMain(r, 0, S("A")); });
    EXPECT_TRUE(SameText(header() + Lines(expected), out));
}

TEST_F(SectionsTest, StationMainTimeGroupsOnALegacyConfiguration)
{
    // Has to come before fit(), since it resets the slot letters to "-".
    useType(4, kVer4_01);
    fit(1, S("A"));
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch) VALUES (9, 0, 9, '109')"));
    // Membership is one bit per station, eight stations to a byte. Station 9 is the first one in
    // the second byte, so bit 0 of Byte2 puts it into groups 1 and 3 while Byte1 stays 0.
    for (int g = 1; g <= 8; ++g)
        run(S("INSERT INTO EVENTDIST (Board, GroupNum, Byte1, Byte2) VALUES (0, ?, 0, ?)"),
            {g, g == 1 || g == 3 ? 1 : 0});
    const QString out = write([](ReportRun& r) { PrintStationMain(r, 0, S("A")); });
    EXPECT_TRUE(out.contains(S("Time Groups"))) << Visible(out);
    EXPECT_TRUE(out.contains(S("1 - 3 - - - - -"))) << Visible(out);
}

TEST_F(SectionsTest, AudioGroupBlocksFollowTheLineWidth)
{
    struct Case {
        int groups;
        bool enhanced;
        int per, blocks, width;
    };
    // The blocks are the groups divided by the groups per block: 72 / 18 = 4 and 24 / 12 = 2. On
    // an enhanced system the groups start in column 31 and take three columns each, less the last
    // blank, so 18 of them give 30 + 18 * 3 - 1 = 83 and 12 give 30 + 12 * 3 - 1 = 65.
    for (const Case c : {Case{72, true, 18, 4, 83}, Case{72, false, 24, 3, 84}, Case{24, true, 12, 2, 65},
                         Case{24, false, 24, 1, 84}}) {
        const GroupBlocks b = AudioGroupBlocks(c.groups, c.enhanced);
        // The inputs are added to the message because the checks share one loop and a failure
        // would not tell which case it came from.
        EXPECT_EQ(b.perBlock, c.per) << c.groups << c.enhanced;
        EXPECT_EQ(b.blocks, c.blocks) << c.groups << c.enhanced;
        EXPECT_EQ(b.width, c.width) << c.groups << c.enhanced;
    }
}

TEST_F(SectionsTest, AudioGroupPagesMarkEachMembership)
{
    fit(1, S("A"));
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch, CallerID) VALUES (1, 0, 1, '101', 'Lobby')"));
    // Station 1 is bit 0 of Byte1, so the value 1 makes it a member of groups 5 and 20 and 0 keeps
    // it out of the others. The two groups fall on different pages of 18, which shows that the
    // later pages do not start again from group 1.
    for (int g = 1; g <= 72; ++g)
        run(S("INSERT INTO GROUPS (Board, GroupNum, Byte1) VALUES (0, ?, ?)"), {g, g == 5 || g == 20 ? 1 : 0});
    const QString out = write([](ReportRun& r) { PrintAudioGroups(r, 0, S("A")); });
    EXPECT_EQ(out.count(QLatin1Char('\f')), 4);
    EXPECT_EQ(out.count(S("Station Card 1, Part B")), 4);
    for (const char* range :
         {"Audio Groups 1 - 18", "Audio Groups 19 - 36", "Audio Groups 37 - 54", "Audio Groups 55 - 72"})
        EXPECT_TRUE(out.contains(Cols({{1, S("Point")}, {8, S("Arch")}, {17, S("Caller ID")}, {31, S(range)}})));
    EXPECT_TRUE(out.contains(S("\r\n") + Rep("-", 83) + S("\r\n")));
    // A member group prints its two-digit number and the others print "--". Group 5 is fifth on
    // the first page, leaving 13 dashes after it; group 20 is second on the page from 19 to 36,
    // leaving 16.
    EXPECT_TRUE(
        out.contains(Cols({{1, S("1")}, {8, S("101")}, {14, S("Lobby")}, {31, S("-- -- -- -- 05") + Rep(" --", 13)}})));
    EXPECT_TRUE(out.contains(Cols({{1, S("1")}, {8, S("101")}, {14, S("Lobby")}, {31, S("-- 20") + Rep(" --", 16)}})));
}

TEST_F(SectionsTest, MusicGroupsMarkEachSource)
{
    fit(1, S("A"));
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch) VALUES (2, 0, 2, '102')"));
    // Source 2 has bit 1 set, which is station 2, and so gets the "Y". Source 1 has only the bit
    // of station 1, and source 3 has no row; both show "-". Source 2 is stored first, so the
    // columns must follow the source number and not the order of the rows.
    run(S("INSERT INTO AUXSOURCES (AuxSource, Board, Byte1) VALUES (2, 0, 2), (1, 0, 1)"));
    const QStringList expected = {
        S("Station Card 1, Part C"),
        S(""),
        S("Music Groups"),
        S(""),
        Cols({{1, S("Point")},
              {8, S("Arch")},
              {19, S("Caller ID")},
              {35, S("Aux 1")},
              {44, S("Aux 2")},
              {53, S("Aux 3")}}),
        Rep("-", 57),
        Cols({{1, S("2")}, {8, S("102")}, {16, S("")}, {37, S("-")}, {46, S("Y")}, {55, S("-")}}),
        S("\f")};
    const QString out = write([](ReportRun& r) { PrintMusicGroups(r, 0, S("A"), S("C")); });
    EXPECT_TRUE(SameText(header() + Lines(expected), out));
}

TEST_F(SectionsTest, CardPartsTakeTheirLettersInOrder)
{
    fit(1, S("A"));
    fit(9, S("I"));
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch) VALUES (1, 0, 1, '101')"));
    refresh();
    // Load() builds the selection from the context, so the slots have to be fitted before it and
    // the tick on the first card set after it. That first card is the station card in slot 1.
    sel.Load(ctx, {}, {}, false);
    sel.cards[0].checked = true;
    guard.allowErrors(); // points without graphics rows keep the previous point's bytes
    QString out = write(PrintBoards);
    // No music groups without aux rows: the graphics part is C.
    EXPECT_TRUE(out.contains(S("Station Card 1, Part C\r\n\r\nPX-116 Card Assignments"))) << Visible(out.left(400));
    // Stored after Load() and without repeating it: the same selection now gives a music part,
    // which takes C and pushes the graphics part to D. The part letters therefore depend on what
    // is stored at the time of writing.
    run(S("INSERT INTO AUXSOURCES (AuxSource, Board, Byte1) VALUES (1, 0, 1)"));
    out = write(PrintBoards);
    EXPECT_TRUE(out.contains(S("Station Card 1, Part C\r\n\r\nMusic Groups")));
    EXPECT_TRUE(out.contains(S("Station Card 1, Part D\r\n\r\nPX-116 Card Assignments")));
    sel.cards[0].checked = false;
    EXPECT_EQ(write(PrintBoards), QString());
}

TEST_F(SectionsTest, StationGraphicsWithInputColumns)
{
    guard.allowErrors(); // points without graphics rows keep the previous point's bytes
    fit(1, S("A"));
    fit(9, S("I"));
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch) VALUES (1, 0, 1, '101'), (2, 0, 2, '102')"));
    // GraphicsNo counts points from zero. Byte1 57 is 3 * 16 + 2 * 4 + 1: LED card 3, ring 2,
    // connect 1. Byte2 0 is LED 1, counted from zero. Byte3 95 is 5 * 16 + 8 + 7: relay card 5,
    // the flag that prints "Yes", and relay 7 + 1 = 8.
    run(S("INSERT INTO GRAPHICS (GraphicsNo, Byte1, Byte2, Byte3) VALUES (0, 57, 0, 95)"));
    // Byte1High and Byte2 are the day side: card 7 as stored and input 4 printed as 05. On the
    // night side Byte1Low is 0, which means no card, so both columns read "--" and the 9 in Byte3
    // is not shown.
    run(S("INSERT INTO CBINPUTMAPS (StationID, Byte1High, Byte2, Byte1Low, Byte3) VALUES (1, 7, 4, 0, 9)"));
    // The page header is cut off by its length, so the indexes below count from the section title.
    const QStringList lines = write([](ReportRun& r) { PrintStationGraphics(r, 0, S("A"), S("C"), true); })
                                  .mid(header().size())
                                  .split(S("\r\n"));
    const QStringList expected = {
        S("Station Card 1, Part C"),
        S(""),
        S("PX-116 Card Assignments"),
        S(""),
        Cols({{13, S("LED Assignment")}, {35, S("Relay Assignment")}, {60, S("Input Assignment")}}),
        Cols({{1, S("Point")},
              {8, S("Card")},
              {14, S("LED")},
              {19, S("Ring")},
              {25, S("Connect")},
              {35, S("Card")},
              {41, S("Relay")},
              {49, S("#")},
              {54, S("DCard")},
              {61, S("DInput")},
              {69, S("NCard")},
              {76, S("NInput")}}),
        Rep("-", 81),
        Cols({{1, S("1")},
              {8, S("3")},
              {14, S("1")},
              {20, S("2")},
              {28, S("1")},
              {36, S("5")},
              {43, S("8")},
              {48, S("Yes")},
              {56, S("07")},
              {63, S("05")},
              {71, S("--")},
              {78, S("--")}})};
    // The expected lines end with point 1. After them come the 23 other points of a 24-point card,
    // the form feed and the empty piece behind the last CR LF, 25 in total. Points without an
    // order number are listed too.
    ASSERT_EQ(lines.size(), expected.size() + 25);
    EXPECT_TRUE(SameText(Lines(expected), Lines(lines.mid(0, expected.size()))));
    EXPECT_TRUE(lines[expected.size()].startsWith(S("2      3")));     // the previous point's bytes
    EXPECT_TRUE(lines[expected.size() + 1].startsWith(S("---    3"))); // no order number: "---"
    EXPECT_EQ(lines[lines.size() - 2], S("\f"));
}

TEST_F(SectionsTest, StationPhonePermissions)
{
    // The night byte 255 has each of its bits set, while the day byte 96 has only two, so the day
    // and night halves of the cells differ and a swap would show. VectoredDay1 and VectoredNight1
    // differ for the same reason, as in the closing "3 0".
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, SLDataDay, SLDataNight, VectoredDay1, VectoredNight1) "
          "VALUES (1, 0, 1, 96, 255, 14, 0)"));
    // No card is fitted here; the writer goes by the letter "F" it is handed. The "B" is the part
    // letter that appears in the title.
    const QStringList lines =
        write([](ReportRun& r) { PrintStationPhone(r, 0, S("F"), S("B")); }).mid(header().size()).split(S("\r\n"));
    // Eleven pieces leave room for a single point line, so this section lists the defined station
    // and not the whole card. The check also guards the fixed indexes below.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], S("Station Card 1, Part B"));
    EXPECT_EQ(lines[2], S("Station Phone Data"));
    EXPECT_EQ(lines[6], Cols({{1, S("Point")},
                              {8, S("D N")},
                              {15, S("D N")},
                              {22, S("D N")},
                              {29, S("D N")},
                              {36, S("D N")},
                              {44, S("D N")},
                              {52, S("D N")},
                              {60, S("D N")},
                              {66, S("D N")}}));
    EXPECT_EQ(lines[7], Rep("-", 69));
    EXPECT_EQ(lines[8], Cols({{1, S("1")},
                              {8, S("N Y")},
                              {15, S("- Y")},
                              {22, S("- Y")},
                              {29, S("- Y")},
                              {36, S("- Y")},
                              {44, S("- Y")},
                              {52, S("- D")},
                              {60, S("Y N")},
                              {66, S("3 0")}}));
    EXPECT_EQ(lines[9], S("\f"));
}

TEST_F(SectionsTest, GraphicsCardOutputsAndRelays)
{
    fit(9, S("I"));
    run(S("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 14) "
          "INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn) SELECT i, 0, i FROM n"));
    // Byte1 144 is card 9 in the upper four bits and Byte2 4 is LED 5. Points 5 and 7 share that
    // LED, but only the first is expected in the output. Point 8 has 128, which is card 8, and
    // must not appear under card 9.
    run(S("INSERT INTO GRAPHICS (GraphicsNo, Byte1, Byte2, Byte3) VALUES (4, 144, 4, 0), (6, 144, 4, 0), "
          "(7, 128, 6, 0)"));
    // Byte3 144 + 2 is card 9, relay 3, for 13 points. Point 4 also has the flag 8 set, which must
    // not change its relay number. Byte1 0 keeps these rows out of the LED list, although points 5
    // and 7 now have two rows each.
    for (int no = 0; no < 13; ++no)
        run(S("INSERT INTO GRAPHICS (GraphicsNo, Byte1, Byte2, Byte3) VALUES (?, 0, 0, ?)"),
            {no, no == 3 ? 144 + 8 + 2 : 144 + 2});
    const QString head = header() + S("PX-116 Card Location 9\r\n\r\n");
    EXPECT_TRUE(SameText(head + Lines({S("LED Assignment"), S(""), S("Led: 5    Point: 005"), S("\f")}),
                         write([](ReportRun& r) { PrintGraphicsOutput(r, 8, S("I")); })));
    const QString numbers = S("001 002 003 004 005 006 007 008 009 010 011 012");
    // A line takes twelve points. The thirteenth wraps and is indented by 20 blanks, the length of
    // "Relay: 3  Point(s): ", so that it stands below the first.
    EXPECT_TRUE(SameText(head + Lines({S("Relay Assignment"), S(""), S("Relay: 3  Point(s): ") + numbers,
                                       QString(20, QLatin1Char(' ')) + S("013"), S(""), S("\f")}),
                         write([](ReportRun& r) { PrintGraphicsRelay(r, 8, S("I")); })));
    // A card that no station uses writes nothing.
    EXPECT_EQ(write([](ReportRun& r) { PrintGraphicsOutput(r, 9, S("I")); }), QString());
    EXPECT_EQ(write([](ReportRun& r) { PrintGraphicsRelay(r, 9, S("I")); }), QString());
}

TEST_F(SectionsTest, GraphicsInputKinds)
{
    fit(9, S("I"));
    // Points are numbered through the cards at 24 to a card: 53 is 2 * 24 + 5, which prints as
    // "Card 3:05". The inputs below refer to it from zero, as 52.
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch) VALUES (53, 2, 53, '153')"));
    run(S("INSERT INTO VOICECHIP (PhraseID, PhraseDesc, PhraseDur) VALUES (30, 'Bell', 4)"));
    run(S("INSERT INTO INPUTCARDINFO (CardNo, CardSlot, Relay) VALUES (2, 9, 2)"));
    // The upper three bits of Byte1 choose the function, and bit 0 adds 8: 0x56 gives 2, 0xD0
    // gives 6 and 0x01 gives 8. In the second voice chip row 0xA3 holds priority 5 in its upper
    // three bits, and its remaining 3 is the high part of the interval: 3 * 256 + 255 = 1023
    // seconds, printed as 17:03. The first voice chip row has 97 plays, which reads as cancelling
    // the phrases and drops the other lines.
    const QVariantList inputs[] = {{0x00, 0, 0, 0, 0, 0},       {0x20, 0, 48, 5, 0, 5},   {0x56, 0x00, 0x42, 0, 0, 0},
                                   {0x88, 0, 0, 0, 0, 0},       {0xD0, 6, 52, 0, 0, 0},   {0x01, 30, 0, 97, 0, 0},
                                   {0x01, 30, 0, 2, 0xA3, 255}, {0xA0, 0x44, 0, 0, 0, 0}, {0xE0, 0, 52, 0, 0, 0},
                                   {0x60, 0x60, 52, 0, 0, 0},   {0x20, 0, 60, 0, 0, 0}};
    // Row 73 is the first input of the card stored as CardNo 2, so it comes out as Input 1 and the
    // ids count up from there.
    int id = 73;
    for (const QVariantList& in : inputs) {
        QVariantList binds{id++};
        binds.append(in);
        run(S("INSERT INTO INPUTCARDS (InputCardsId, Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3) VALUES "
              "(?,?,?,?,?,?,?)"),
            binds);
    }
    // Puts the label in column 12 and the colon in the given column, 24 for a basic input and 29
    // for a voice chip phrase.
    auto at = [](const char* label, int colon, const QString& value) {
        return Cols({{12, S(label)}, {colon, S(": ") + value}});
    };
    const QStringList expected = {
        S("PX-116 Card Location 9"), S(""), S("Input Assignment"), S(""),
        S("Monitor Button Presses : Yes,   Relay :  3 "), S(""), S("Input 1  : 0 - Input Not Used"), S(""),
        S("Input 2  : 1 - Basic Input"), S(""), at("Input Value", 24, ctx.inputNames[48]),
        at("Action", 24, ctx.toneNames[5]), at("Group", 24, S("All Call")),
        at("Priority", 24, S("5 - Emergency / Override Priority")), S(""), S("Input 3  : 2 - Security Input"), S(""),
        S("           Admin Day   : 2"), S("           Admin Night : 3"), S("           Activate Security Relay : Yes"),
        S("           Input ID : 42"), S(""), S("Input 4  : 4 - Page Input"), S(""),
        S("           Originate   : Station"), S("           Admin       : "), S("           Priority    : 0 - Normal"),
        S("           Audio Group : 0 - All Call"), S(""), S("Input 5  : 6 - Call ( Station -> Admin )"), S(""),
        S("           Admin Called  : 4"), S("           Call Priority : 1  - Emergency"),
        S("           Arch Number   : 153  (Card 3:05)"), S(""), S("Input 6  : 8 - Control Voice Chip Phrase"), S(""),
        at("Num Plays", 29, S("Cancel All Phrases")), S(""), S("Input 7  : 8 - Control Voice Chip Phrase"), S(""),
        at("Phrase", 29, S("30 - Bell")), at("Priority", 29, S("5 - Emergency / Override Priority")),
        at("Num Plays", 29, S("2")), at("Group", 29, S("All Call")), at("Interval (MM:SS)", 29, S("17:03")), S(""),
        S("Input 8  : 5 - Background Music Control"), S(""), S("           Source      : 2"),
        S("           Priority    : 2 - Standard Page Priority"), S("           Arch Number : ----"), S(""),
        S("Input 9  : 7 - ADA Clear"), S(""), S("           Arch Number : 153  (Card 3:05)"), S(""),
        S("Input 10 : 3 - Direct Station Selection"), S(""), S("           Admin Day   : 2"),
        S("           Admin Night : 3"), S("           Arch Number : 153  (Card 3:05)"), S(""),
        // A function index beyond the table reads as "not used", with no further lines.
        S("Input 11 : 1 - Basic Input"), S(""), at("Input Value", 24, ctx.inputNames[0]), S(""), S("\f")};
    // An empty name would make the expected "Input Value" line blank and let a failed lookup pass.
    ASSERT_FALSE(ctx.inputNames[48].isEmpty());
    EXPECT_TRUE(SameText(header() + Lines(expected), write([](ReportRun& r) { PrintGraphicsInputs(r, 8); })));
}

TEST_F(SectionsTest, DialingPlanSections)
{
    fit(1, S("A"));
    run(S("UPDATE ADMIN SET CallerID='Office', archno='10' WHERE StationNo=0"));
    // Only Lobby may be listed. Gym sits on board 1, whose slot has no card fitted, and Nobody has
    // no number.
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch, CallerID) VALUES (1, 0, 1, '101', 'Lobby'), "
          "(25, 1, 25, '125', 'Gym'), (2, 0, 2, NULL, 'Nobody')"));
    run(S("UPDATE SCHEDULEDAYS SET SchedName='Morning' WHERE ScheduleNo=3"));
    run(S("UPDATE SCHEDULEDAYS SET SchedName='late' WHERE ScheduleNo=12"));
    run(S("UPDATE SCHEDULEDAYS SET SchedName='Empty' WHERE ScheduleNo=5"));
    // Events count schedules from zero, so these two belong to schedules 3 and 12. Schedule 5 has
    // a name but no event and is left out of the list.
    run(S("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (2, 1, 0, 1), (11, 1, 0, 1)"));
    run(S("UPDATE RELAYS SET RelayName='Door' WHERE RelayNo=7"));
    run(S("INSERT INTO AUDIOGROUPS (GroupNum, GroupName) VALUES (5, 'Office')"));
    // Phrase 40 has no description and is skipped. Phrases 30 and 70 are expected on separate
    // pages, each with the full heading.
    run(S("INSERT INTO VOICECHIP (PhraseID, PhraseDesc) VALUES (30, 'Bell'), (70, 'Fire'), (40, NULL)"));
    const QString h = header();
    const QStringList phrasePage = {Cols({{7, S("Voice Chip Phrases")}}),
                                    S(""),
                                    S(""),
                                    S("#31 + Phrase Number + Page Dial Code"),
                                    S(""),
                                    S(""),
                                    Cols({{1, S("Phrase")}, {12, S("Description")}}),
                                    Rep("-", 31)};
    // Each page starts with the header h and ends in a form feed; admin stations and stations
    // share the first. Names are filled with dots to 30 columns, so 24 dots follow "Office" and 25
    // follow "Lobby". The schedules are sorted by name without regard to case, as "late" before
    // "Morning" shows, and their codes are #5 followed by the number: #512* and #53*.
    const QString expected =
        h +
        Lines({Cols({{11, S("Admin Stations")}}), S(""), S("Office") + Rep(".", 24) + S("10"), S(""), S(""), S(""),
               Cols({{14, S("Stations")}}), S(""), S("Lobby") + Rep(".", 25) + S("101"), S("\f")}) +
        h +
        Lines({Cols({{14, S("Schedules")}}), S(""), Cols({{4, S("Schedule")}, {23, S("On")}, {31, S("Off")}}),
               Rep("-", 35), Cols({{1, S("late")}, {22, S("#512*")}, {31, S("#512#")}}),
               Cols({{1, S("Morning")}, {22, S("#53*")}, {31, S("#53#")}}), S(""), S(""),
               S("Enable Automatic Time Schedule     #50*"), S("Disable Automatic Time Schedule    #50#"), S("\f")}) +
        h +
        Lines({Cols({{14, S("Relays")}}), S(""), Cols({{4, S("Relay")}, {23, S("On")}, {31, S("Off")}}), Rep("-", 34),
               Cols({{1, S("Door")}, {22, S("#47*")}, {31, S("#47#")}}), S(""), S(""),
               S("Enable Automatic Relay Operation     #40*"), S("Disable Automatic Relay Operation    #40#"),
               S("\f")}) +
        h +
        Lines({Cols({{12, S("Audio Groups")}}), S(""), Cols({{6, S("Name")}, {21, S("Group")}, {31, S("Code")}}),
               Rep("-", 34), Cols({{1, S("Office")}, {22, S("5")}, {31, S("#115")}}), S(""), S(""),
               S("(Note: Change # to #* for Emergency Page)"), S("\f")}) +
        h + Lines(phrasePage) + Lines({Cols({{2, S("030")}, {12, S("Bell")}}), S("\f")}) + h + Lines(phrasePage) +
        Lines({Cols({{2, S("070")}, {12, S("Fire")}}), S("\f")});
    sel.dialPlan = {S("Dialing Plan"), true, true, true};
    EXPECT_TRUE(SameText(expected, write(PrintDialPlan)));
    sel.dialPlan.checked = false;
    EXPECT_EQ(write(PrintDialPlan), QString());
}

TEST_F(SectionsTest, RelayCodesNeedRelayCommands)
{
    useType(4, kVer4_01);
    // The same row gives a relay page in the dialing plan under 5.08, so it is the older version
    // that suppresses the output here.
    run(S("UPDATE RELAYS SET RelayName='Door' WHERE RelayNo=7"));
    EXPECT_EQ(write(PrintRelayCodes), QString());
}

TEST_F(SectionsTest, SpecialListsOnOnePage)
{
    guard.allowErrors(); // list B is one entry short
    // Entry 2 is stored as NULL and keeps its place as " 2: " with nothing behind it. List A is
    // bound as numbers and list B as text, and both have to print alike.
    for (int k = 1; k <= 18; ++k)
        run(S("INSERT INTO SPECIALLIST (List, Arch) VALUES (1, ?)"), {k == 2 ? QVariant() : QVariant(200 + k)});
    for (int k = 1; k <= 17; ++k)
        run(S("INSERT INTO SPECIALLIST (List, Arch) VALUES (2, ?)"), {QString::number(3000 + k)});
    sel.special = {S("Special Lists"), false, true, true}; // hidden, as on an enhanced system, but ticked
    const QString out = write(PrintSpecialLists);
    // The 18 entries run down three columns of six, so the first line holds 1, 7 and 13 and the
    // sixth holds 6, 12 and 18.
    const QStringList a = {S("Special Arch Number List A"),
                           S(""),
                           Cols({{1, S(" 1: 201")}, {12, S(" 7: 207")}, {23, S("13: 213")}}),
                           Cols({{1, S(" 2: ")}, {12, S(" 8: 208")}, {23, S("14: 214")}}),
                           Cols({{1, S(" 3: 203")}, {12, S(" 9: 209")}, {23, S("15: 215")}}),
                           Cols({{1, S(" 4: 204")}, {12, S("10: 210")}, {23, S("16: 216")}}),
                           Cols({{1, S(" 5: 205")}, {12, S("11: 211")}, {23, S("17: 217")}}),
                           Cols({{1, S(" 6: 206")}, {12, S("12: 212")}, {23, S("18: 218")}}),
                           S(""),
                           S(""),
                           S("")};
    // The second title follows directly on the first list, with no form feed or new page header in
    // between.
    EXPECT_TRUE(out.startsWith(header() + Lines(a) + S("Special Arch Number List B\r\n"))) << Visible(out);
    EXPECT_TRUE(out.contains(Cols({{1, S(" 6: 3006")}, {12, S("12: 3012")}, {23, S("18: ")}}) + S("\r\n")));
    EXPECT_TRUE(out.endsWith(S("\r\n\r\n\r\n\f\r\n")));
    // Switching off enabled is enough to suppress the lists even though they are still ticked.
    sel.special.enabled = false;
    EXPECT_EQ(write(PrintSpecialLists), QString());
}

} // namespace
} // namespace qmb::test
