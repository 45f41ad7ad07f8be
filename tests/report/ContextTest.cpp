// The page header and its sources, the order of the sections, and the
// choices of the print window as the selection object holds them.
#include "ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// Checks what the report takes from its surroundings before a section is written: the header
// values, the section order and the print window's choices. The tests change stored rows with
// run() and cards with fit(), then call refresh() where the context has to see the change, and
// only then load the selection or write the report. The class gives the context a constant clock,
// because a header without stored date and time falls back to it and is compared as literal text.
class ContextTest : public ReportTest
{
  protected:
    ContextTest()
    {
        // Minute and second have one digit, so the expected 18:05:09 also proves the zero padding.
        ctx.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)); };
    }
};

TEST_F(ContextTest, PageHeaderShowsTheSystemIdFromVersionFiveOn)
{
    EXPECT_EQ(header(), S("12345678  12/13/26  18:05:09  (5.08)\r\n\r\n\r\n"));
    // At 4.01 the id disappears together with the two blanks behind it. The revision text is a
    // field of its own, set separately from the version number.
    useType(4, kVer4_01);
    ctx.fileSetRevision = S("(4.01)");
    EXPECT_EQ(header(), S("12/13/26  18:05:09  (4.01)\r\n\r\n\r\n"));
}

TEST_F(ContextTest, HeaderValuesFromTheFolderHeaderFile)
{
    guard.allowErrors(); // reads past the end of a short file are reported
    struct Case {
        const char* name;
        const char* contents; // nullptr: no header file
        const char* id;
        const char* date;
        const char* time;
    };
    // The id loses its surrounding blanks and a fourth line is ignored. When lines run out, the
    // last one read is repeated, so "ONLY" fills all three values. An empty file gives empty
    // values, while a missing one gives eight zeros and the clock's time.
    const Case cases[] = {
        {"three lines and more", "  ABC12345  \r\n01/02/03\r\n04:05:06\r\nTYSystemExt\r\n", "ABC12345", "01/02/03",
         "04:05:06"},
        {"one line", "ONLY\r\n", "ONLY", "ONLY", "ONLY"},
        {"empty file", "", "", "", ""},
        {"no header file", nullptr, "00000000", "12/13/26", "18:05:09"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        if (c.contents) {
            // The file object ends with this block, which closes the file and puts its contents on
            // disk before SetHeaderInfo() reads them.
            QFile f(dir.filePath(S("QMB_FILE.DAT")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        SetHeaderInfo(ctx, dir.path() + QLatin1Char('/'));
        EXPECT_EQ(ctx.hdrSystemID, S(c.id)) << c.name;
        EXPECT_EQ(ctx.hdrDate, S(c.date)) << c.name;
        EXPECT_EQ(ctx.hdrTime, S(c.time)) << c.name;
    }
}

TEST_F(ContextTest, HeaderOfANewConfigurationTakesTheStoredSystemId)
{
    run(S("UPDATE MISC SET SystemID='87654321'"));
    // With an empty folder name the id comes from the MISC row, and date and time come from the
    // clock.
    SetHeaderInfo(ctx, QString());
    EXPECT_EQ(ctx.hdrSystemID, S("87654321"));
    EXPECT_EQ(ctx.hdrDate, S("12/13/26"));
    EXPECT_EQ(ctx.hdrTime, S("18:05:09"));

    guard.allowErrors();
    // A Null id falls back to eight zeros and is reported exactly once, under the name
    // SetHeaderInfo.
    run(S("UPDATE MISC SET SystemID=NULL"));
    SetHeaderInfo(ctx, QString());
    EXPECT_EQ(ctx.hdrSystemID, S("00000000"));
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].procedure, S("SetHeaderInfo"));
}

TEST_F(ContextTest, SectionsComeInTheirFixedOrder)
{
    fit(1, S("A"));
    run(S("UPDATE MISC SET SystemID='87654321'"));
    run(S("UPDATE LINKINFO SET Board1Links=4"));
    run(S("INSERT INTO DEFINEDARCH (DArchID, Board, DArchStn, Arch, CallerID) VALUES (1, 0, 1, '101', 'Lobby')"));
    for (int k = 0; k < 36; ++k)
        run(S("INSERT INTO SPECIALLIST (List, Arch) VALUES (?, NULL)"), {k < 18 ? 1 : 2});
    // EventNo counts from 0, so this event belongs to Time Schedule 1.
    run(S("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (0, 1, 0, 1)"));
    refresh();
    ctx.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(18, 5, 9)); };
    sel.Load(ctx, {}, {}, true);
    sel.All();
    // All() has ticked the system box too. Clearing it keeps the feature sections out of the
    // sequence, yet the ID and Date lines are still expected.
    sel.system.checked = false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(CreatePrintFile(buffer, ctx, sel));
    const QString out = FromCp1252(buffer.data());
    EXPECT_TRUE(
        out.startsWith(S("87654321  12/13/26  18:05:09  (5.08)\r\n\r\n\r\nID   : 87654321\r\nDate : 12/13/26\r\n")));
    qsizetype last = 0;
    for (const char* mark : {"Programmed Hardware Configuration", "Link Connection Diagram",
                             "Special Arch Number List A", "Stations", "Station Card 1, Part A", "Time Schedule 1"}) {
        // Each search starts at the previous hit, so a heading that comes too early is not found
        // and the -1 fails the comparison.
        const qsizetype at = out.indexOf(S(mark), last);
        EXPECT_GT(at, last) << mark;
        last = at;
    }
    // The link section follows the hardware page's section end directly: it has no header.
    EXPECT_TRUE(out.contains(S("\f\r\nLink Connection Diagram\r\n")));
}

TEST_F(ContextTest, WindowLoadFillsTheChoices)
{
    fit(1, S("A"));
    fit(2, S("I"));
    fit(3, S("H")); // no link card on this type: only the slot number
    run(S("UPDATE SCHEDULEDAYS SET SchedName='Morning' WHERE ScheduleNo=3"));
    run(S("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (2, 1, 0, 1), (9, 1, 0, 1)"));
    refresh();
    sel.Load(ctx, {S("Alpha"), S("Beta")}, S("Beta"), true);
    EXPECT_EQ(sel.printerIndex, 1);
    EXPECT_EQ(sel.cards[0].caption, S("1 - PX-103 - Talkback Station"));
    EXPECT_TRUE(sel.cards[0].enabled);
    EXPECT_EQ(sel.cards[1].caption, S("2 - PX-116 - Universal Relay Interface"));
    EXPECT_EQ(sel.cards[2].caption, S("3"));
    EXPECT_FALSE(sel.cards[2].enabled);
    EXPECT_EQ(sel.cards[3].caption, S("4"));
    EXPECT_FALSE(sel.cards[3].enabled);
    // Only schedules with events are listed. EventNo 2 becomes number 3 and takes its name from
    // ScheduleNo 3, which counts from 1; EventNo 9 becomes 10 and has no name.
    ASSERT_EQ(sel.schedules.size(), 2u);
    EXPECT_EQ(sel.schedules[0].text, S("3 - Morning"));
    EXPECT_EQ(sel.schedules[0].number, 3);
    EXPECT_EQ(sel.schedules[1].text, S("10"));
    // Enhanced: the special lists box is hidden but follows the menu item.
    EXPECT_FALSE(sel.special.visible);
    EXPECT_TRUE(sel.special.enabled);
    EXPECT_TRUE(sel.dialPlan.visible && sel.dialPlan.enabled);
    EXPECT_FALSE(sel.ostrel.enabled);
    // All() ticks what is enabled, not what is visible: the hidden special lists box is ticked,
    // the disabled slot 3 is not.
    sel.All();
    EXPECT_TRUE(sel.system.checked && sel.special.checked && sel.dialPlan.checked);
    EXPECT_FALSE(sel.ostrel.checked);
    EXPECT_TRUE(sel.cards[0].checked && sel.cards[1].checked);
    EXPECT_FALSE(sel.cards[2].checked);
    EXPECT_TRUE(sel.schedules[0].selected && sel.schedules[1].selected);
    sel.None();
    EXPECT_FALSE(sel.system.checked || sel.special.checked || sel.cards[0].checked || sel.schedules[1].selected);

    // A printer name that is not in the list selects the first entry.
    sel.Load(ctx, {S("Alpha"), S("Beta")}, S("Gone"), false);
    EXPECT_EQ(sel.printerIndex, 0);
    EXPECT_FALSE(sel.special.enabled);
    // With no printer, the one entry left: the PDF file.
    sel.Load(ctx, {}, S("Gone"), true);
    EXPECT_EQ(sel.printerIndex, 0);
    EXPECT_TRUE(sel.PdfChosen());
}

TEST_F(ContextTest, SlotsBeyondTheCardSlotsAreHidden)
{
    useType(5, kVer5_08);
    run(S("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent) VALUES (2, 1, 0, 1)"));
    run(S("UPDATE SCHEDULEDAYS SET SchedName='Morning' WHERE ScheduleNo=3"));
    useType(1, 0.0f);
    sel.Load(ctx, {}, {}, true);
    ASSERT_EQ(sel.schedules.size(), 1u);
    EXPECT_EQ(sel.schedules[0].text, S("3")); // not enhanced: no names
    EXPECT_TRUE(sel.special.visible);
    EXPECT_FALSE(sel.dialPlan.visible || sel.dialPlan.enabled);
    useType(5, kVer5_08);
    sel.Load(ctx, {}, {}, true);
    EXPECT_TRUE(sel.cards[5].visible);
    EXPECT_FALSE(sel.cards[6].visible || sel.cards[6].enabled);
    // Ticked by hand first, to show that All() clears a disabled slot instead of leaving it as it
    // was.
    sel.cards[6].checked = true;
    sel.All();
    EXPECT_FALSE(sel.cards[6].checked);
}

TEST_F(ContextTest, CopiesBetweenOneAndNinetyNine)
{
    // Empty text, zero and 100 all give one copy; a number that is too large is not cut down to
    // 99.
    const std::pair<const char*, int> cases[] = {{"", 1}, {"0", 1}, {"00", 1}, {"7", 7}, {"99", 99}, {"100", 1}};
    for (const auto& [text, copies] : cases) {
        sel.copiesText = S(text);
        EXPECT_EQ(sel.Copies(), copies) << text;
    }
}

} // namespace
} // namespace qmb::test
