// The card sections: which parts each ticked card gets, and the parts
// themselves (stations, groups, graphics, phones, graphics card outputs,
// relays and inputs).
#include "report/Report.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Stations.h"
#include "core/Utility.h"

#include "report/ReportRows.h"

#include <QSqlRecord>

namespace qmb
{

namespace
{

// Each Where here pairs this name with a procedure name, so a failed step is reported with the
// module and the procedure it happened in.
constexpr const char* kModule = "frmPrint";

using report::Rows;
using report::TextOf;

/// The number of a field, failing (reported by the caller's step) on Null.
int IntOf(const QVariant& v)
{
    // Null alone is refused. QVariant::toInt gives 0 for a value it cannot convert, so such a
    // value passes on as 0 and does not fail the step.
    if (v.isNull())
        throw std::runtime_error("Invalid use of Null");
    return v.toInt();
}

using report::Digits;
using report::Two;
using report::Three;

// The slot index counts from 0 and the printed card number from 1, so index 0 prints as "Station
// Card 1". The empty line leaves the writer at column 1 for the section's own heading.
void Title(ReportRun& r, int slotIndex, const QString& part)
{
    r.w.text(QStringLiteral("Station Card ") + Digits(slotIndex + 1) + QStringLiteral(", Part ") + part).endLine();
    r.w.emptyLine();
}

// Board is matched against the slot index as it stands, counting from 0. Callers run this inside
// Attempt, so after a failed query their list stays empty.
std::vector<QSqlRecord> CardStations(int slotIndex)
{
    return Rows(QStringLiteral("SELECT * FROM DEFINEDARCH WHERE Board=? ORDER BY DArchID"), {slotIndex});
}

/// Number, dialled code and caller ID of a station row.
struct StationTexts {
    QString number, arch, caller;
    int point = 0;
};

// Reads the point and the number in separate steps, so one bad value does not lose the other. A
// failed step leaves the default: an empty number, or point 0. Point 0 passes the callers' "point
// > numStns" test, so such a row is still printed.
StationTexts Station(const QSqlRecord& row, bool enhanced, const Where& where)
{
    StationTexts t;
    Attempt(where, [&] { t.point = GetBoardPort(std::int16_t(IntOf(row.value(QStringLiteral("DArchID"))))); });
    Attempt(where, [&] { t.number = Digits(IntOf(row.value(QStringLiteral("DArchStn")))); });
    const QVariant arch = row.value(QStringLiteral("Arch"));
    t.arch = arch.isNull() ? QStringLiteral("---") : arch.toString();
    if (enhanced)
        t.caller = TextOf(row.value(QStringLiteral("CallerID")));
    return t;
}

// Tells whether a point's bit is set in the row's three bytes. Unlike values read through IntOf, a
// Null byte is no error here: it counts as 0, so its points read as not set.
bool Bit(const QSqlRecord& row, int point)
{
    return PointInBits(row.value(QStringLiteral("Byte1")).toInt(), row.value(QStringLiteral("Byte2")).toInt(),
                       row.value(QStringLiteral("Byte3")).toInt(), point);
}

} // namespace

// Walks the card slots and lets the card's abilities choose the sections. Station cards always
// start with part A; each further section takes the next letter, so a card with audio groups,
// music groups, graphics and phones gets B, C, D and E. The letter moves on after the call even
// when the section found nothing to print.
void PrintBoards(ReportRun& r)
{
    const Where where{kModule, "PrintBoards"};
    const ReportContext& c = r.ctx;
    bool graphics = false;
    bool graphicsIO = false;
    // Both answers concern the whole set of slots, so they are fetched once before the loop. If
    // the first call fails, both stay false and no station card gets a graphics part.
    Attempt(where, [&] {
        graphics = GraphicsExist(c.slotLetters);
        graphicsIO = GraphicsIOExist(c.slotLetters);
    });
    for (int i = 0; i < c.numStnCards && i < kReportCardBoxes; ++i) {
        const ReportBox& box = r.sel.cards[std::size_t(i)];
        // A tick alone is not enough: a box that is hidden or disabled may still be checked, and
        // its card must stay out of the report.
        if (!box.visible || !box.enabled || !box.checked)
            continue;
        const QString letter = c.slotLetters[std::size_t(i)];
        std::optional<clsCardInfo> card;
        // The optional stays empty when the lookup fails, which skips this slot and lets the loop
        // go on with the next card.
        Attempt(where, [&] { card = CardCatalog().GetInfoFromLetter(letter); });
        if (!card)
            continue;
        // Cards without stations have none of the lettered parts. Both graphics types get the LED
        // and relay lists, and the type with inputs gets the input list as well; any other type
        // prints nothing.
        if (card->NumStations() < 1) {
            if (card->CardType() == kCardGraphics || card->CardType() == kCardGraphIO) {
                PrintGraphicsOutput(r, i, letter);
                PrintGraphicsRelay(r, i, letter);
            }
            if (card->CardType() == kCardGraphIO)
                PrintGraphicsInputs(r, i);
            continue;
        }
        PrintStationMain(r, i, letter);
        // PrintAudioGroups writes the letter B itself and takes no part argument. It therefore has
        // to stay the first section after the main one; anything put before it would make two
        // sections share a letter.
        char part = 'B';
        if (card->HasGroups()) {
            PrintAudioGroups(r, i, letter);
            ++part;
            bool music = false;
            // A failure leaves music false, so the part is left out and its letter goes to the
            // next section.
            Attempt(where, [&] { music = MusicGroupsAvailable(std::int16_t(c.sysType), c.version); });
            if (music) {
                PrintMusicGroups(r, i, letter, QString(QLatin1Char(part)));
                ++part;
            }
        }
        if (graphics) {
            PrintStationGraphics(r, i, letter, QString(QLatin1Char(part)), graphicsIO);
            ++part;
        }
        if (card->IsPhoneCard()) {
            PrintStationPhone(r, i, letter, QString(QLatin1Char(part)));
            ++part;
        }
    }
}

// Prints one line per station with a set of optional columns. The upper heading, the column
// heading and the station rows each work out their positions anew from column 11, adding the width
// of every column that is on: caller ID 17, access 16, admin 14, time groups 17, phrase 8, WFD 5.
// A changed width or order must be changed in all of these places and in the underline. With
// caller ID and access on, the next column starts at 11 + 17 + 16 = 44.
void PrintStationMain(ReportRun& r, int slotIndex, const QString& letter)
{
    const Where where{kModule, "PrintStationMain"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const clsCards& cat = CardCatalog();
    const bool callerOn = c.enhancedSys;
    const bool talkback = cat.IsTalkbackCard(letter);
    const bool accessOn = talkback;
    // Admin numbers are shown just where the system has more than one admin to choose from. As
    // this also needs a talkback card, adminOn implies accessOn, and the admin values below rely
    // on the access values having been read.
    const bool adminOn = talkback && SysNumAdminsUsed(c.sysType) > 1;
    const bool groupsOn = cat.HasGroups(letter) && SysHasTimeGroups(c.sysType, c.version);
    const bool phraseOn = talkback && SysHasVoice(c.sysType);
    const bool wfdOn = cat.IsSuperWiringCard(letter) && c.enhancedSys;
    const bool owOn = cat.HasOneWayFlag(letter) && c.enhancedSys;
    const int numStns = cat.GetNumStnsFromLetter(letter);

    r.PrintHeader();
    Title(r, slotIndex, QStringLiteral("A"));
    // Access and admin have two-line headings, with this word line above "Day" and "Night". With
    // caller ID on, the access words stand at columns 28 and 36 and the admin words at 44 and 51.
    if (accessOn || adminOn) {
        int col = 11 + (callerOn ? 17 : 0);
        if (accessOn) {
            w.col(col).text(QStringLiteral("Access")).col(col + 8).text(QStringLiteral("Access"));
            col += 16;
        }
        if (adminOn)
            w.col(col).text(QStringLiteral("Admin")).col(col + 7).text(QStringLiteral("Admin"));
        w.endLine();
    }
    w.text(QStringLiteral("Pnt")).col(5).text(QStringLiteral("Arch"));
    int col = 11;
    int underline = 8;
    if (callerOn) {
        w.col(col + 3).text(QStringLiteral("Caller ID"));
        col += 17;
        underline += 17;
    }
    if (accessOn) {
        w.col(col + 1).text(QStringLiteral("Day")).col(col + 8).text(QStringLiteral("Night"));
        col += 16;
        underline += 16;
    }
    if (adminOn) {
        w.col(col + 1).text(QStringLiteral("Day")).col(col + 7).text(QStringLiteral("Night"));
        col += 14;
        underline += 14;
    }
    if (groupsOn) {
        w.col(col + 2).text(QStringLiteral("Time Groups"));
        col += 17;
        underline += 17;
    }
    if (phraseOn) {
        w.col(col).text(QStringLiteral("Phrase"));
        col += 8;
        underline += 8;
    }
    if (wfdOn) {
        w.col(col).text(QStringLiteral("WFD"));
        col += 5;
        underline += 5;
    }
    if (owOn) {
        // This is the last column, so the position is not moved on; the underline alone still
        // grows.
        w.col(col).text(QStringLiteral("OW"));
        underline += 4;
    }
    w.endLine();
    w.text(QString(underline, QLatin1Char('-'))).endLine();

    // When the query fails the list stays empty, and the section still comes out with its heading
    // and its form feed.
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] { rows = CardStations(slotIndex); });
    for (const QSqlRecord& row : rows) {
        const StationTexts st = Station(row, callerOn, where);
        // The table can hold rows for points beyond what this type of card has; they are left out.
        if (st.point > numStns)
            continue;
        const bool tbPoint = cat.IsTalkbackPoint(letter, std::int16_t(st.point));
        // Phrase starts as "0", so a talkback point whose phrase cannot be read prints 0. The
        // other texts start empty and leave a blank column after a failed read.
        QString accDay, accNight, admDay, admNight, groups, phrase = QStringLiteral("0"), wfd, ow;
        if (accessOn) {
            if (tbPoint) {
                Attempt(where, [&] {
                    // One byte holds both levels, day in the high four bits and night in the low
                    // four: 70 (hex 46) gives day 4 and night 6.
                    const int a = IntOf(row.value(QStringLiteral("AccessDN")));
                    accDay = Digits((a & 240) >> 4);
                    accNight = Digits(a & 15);
                });
            } else {
                accDay = accNight = QStringLiteral("-");
            }
        }
        if (adminOn) {
            if (!tbPoint) {
                admDay = admNight = QStringLiteral("-");
            } else {
                // Bit 128 of the first field says whether an admin is set; without it the column
                // stays blank. Access level 4 or 6 shows "-" instead of an admin. Otherwise the
                // second field, counted from 0, is printed plus one. The access text is an input,
                // so accDay and accNight must be filled before these calls.
                auto admin = [&](const char* vec1, const char* vec2, const QString& access, QString& out) {
                    Attempt(where, [&] {
                        if ((row.value(QLatin1String(vec1)).toInt() & 128) == 0)
                            return;
                        if (access == QStringLiteral("4") || access == QStringLiteral("6"))
                            out = QStringLiteral("-");
                        else
                            out = Digits(IntOf(row.value(QLatin1String(vec2))) + 1);
                    });
                };
                admin("VectoredDay1", "VectoredDay2", accDay, admDay);
                admin("VectoredNight1", "VectoredNight2", accNight, admNight);
            }
        }
        if (groupsOn)
            Attempt(where, [&] {
                // The n-th row in EventDist order is taken as time group n, and a group without a
                // row counts as not set. A point in groups 1 and 3 prints "1 - 3 - - - - -", which
                // is 15 characters in a column of 17. After a failed query the column is blank.
                const auto dist =
                    Rows(QStringLiteral("SELECT * FROM EVENTDIST WHERE Board=? ORDER BY EventDist"), {slotIndex});
                for (int g = 1; g <= 8; ++g) {
                    const bool set = std::size_t(g - 1) < dist.size() && Bit(dist[std::size_t(g - 1)], st.point);
                    groups += set ? Digits(g) + QLatin1Char(' ') : QStringLiteral("- ");
                }
                groups = groups.trimmed();
            });
        if (phraseOn) {
            if (tbPoint)
                Attempt(where, [&] { phrase = Digits(IntOf(row.value(QStringLiteral("VoiceChipPhrase")))); });
            else
                phrase = QStringLiteral("-");
        }
        if (wfdOn)
            wfd = AsBool(row.value(QStringLiteral("DetectFault"))) ? QStringLiteral("Y") : QStringLiteral("N");
        if (owOn)
            ow = row.value(QStringLiteral("EB5")).toInt() > 0 ? QStringLiteral("Y") : QStringLiteral("N");

        // The first column shows the DArchStn number, not the point on the card; st.point serves
        // for the filter, the talkback test and the group bits.
        w.text(st.number).col(5).text(st.arch);
        // Runs through the same widths as the heading. The small offsets added to it centre short
        // values under their words. A text that runs past the next target makes col() start a new
        // line, so a very long caller ID splits the row.
        int c2 = 11;
        if (callerOn) {
            w.col(c2).text(st.caller);
            c2 += 17;
        }
        if (accessOn) {
            w.col(c2 + 2).text(accDay).col(c2 + 10).text(accNight);
            c2 += 16;
        }
        if (adminOn) {
            w.col(c2 + 2).text(admDay).col(c2 + 9).text(admNight);
            c2 += 14;
        }
        if (groupsOn) {
            w.col(c2).text(groups);
            c2 += 17;
        }
        if (phraseOn) {
            w.col(c2 + 2).text(phrase);
            c2 += 8;
        }
        if (wfdOn) {
            w.col(c2 + 1).text(wfd);
            c2 += 5;
        }
        if (owOn)
            w.col(c2 + 1).text(ow);
        w.endLine();
    }
    w.sectionEnd();
}

// Splits the groups into blocks until a line fits in 84 characters. A group takes three
// characters, and the width is the last column a full line uses. With caller ID, 32 groups in one
// block need 32 * 3 + 29 = 125, so they become two blocks of 16 with width 77. The test for more
// than one group per block ends the loop before the division can reach 0.
GroupBlocks AudioGroupBlocks(int groups, bool enhanced)
{
    GroupBlocks b;
    const int start = enhanced ? 30 : 13;
    b.blocks = 1;
    for (;;) {
        b.perBlock = groups / b.blocks;
        b.width = b.perBlock * 3 + start - 1;
        if (b.width > 84 && b.perBlock > 1)
            ++b.blocks;
        else
            break;
    }
    // The division drops a remainder, which needs a block of its own. With caller ID, 50 groups
    // settle at 3 blocks of 16, which cover 48, so a fourth is added for 49 and 50.
    if (b.blocks * b.perBlock < groups)
        ++b.blocks;
    return b;
}

// Prints a complete section for each block of groups, with header, title, station list and form
// feed. All of them carry the title of part B; the group range in the heading tells them apart.
void PrintAudioGroups(ReportRun& r, int slotIndex, const QString& letter)
{
    const Where where{kModule, "PrintAudioGroups"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const bool enhanced = c.enhancedSys;
    const int numStns = CardCatalog().GetNumStnsFromLetter(letter);
    const int groups = SysNumAudioGroups(c.sysType);
    // This return and the one after the queries come before the header, so a card with nothing to
    // show leaves no empty page.
    if (groups < 1 || numStns < 1)
        return;
    const GroupBlocks layout = AudioGroupBlocks(groups, enhanced);
    const int blocks = layout.blocks;
    const int per = layout.perBlock;
    const int width = layout.width;
    std::vector<QSqlRecord> stations, rows;
    // If the second query fails, the stations are already loaded but rows stays empty, and the
    // test below then drops the section.
    Attempt(where, [&] {
        stations = CardStations(slotIndex);
        rows = Rows(QStringLiteral("SELECT * FROM GROUPS WHERE Board=? ORDER BY GroupsId"), {slotIndex});
    });
    if (stations.empty() || rows.empty())
        return;
    for (int b = 1; b <= blocks; ++b) {
        // The last block may be short, so its end is cut to the number of groups: with 50 groups
        // in blocks of 16, block 4 runs from 49 to 50. The underline keeps the full block's width.
        const int first = (b - 1) * per + 1;
        const int last = std::min(b * per, groups);
        r.PrintHeader();
        Title(r, slotIndex, QStringLiteral("B"));
        const QString range = QStringLiteral("Audio Groups ") + Digits(first) + QStringLiteral(" - ") + Digits(last);
        w.text(QStringLiteral("Point")).col(8).text(QStringLiteral("Arch"));
        if (enhanced)
            w.col(17).text(QStringLiteral("Caller ID")).col(31).text(range);
        else
            w.col(40).text(range);
        w.endLine();
        w.text(QString(width, QLatin1Char('-'))).endLine();
        for (const QSqlRecord& row : stations) {
            const StationTexts st = Station(row, enhanced, where);
            if (st.point > numStns)
                continue;
            // Every group adds one mark, set or not, so that a given group stands in the same
            // column on all lines of the block. Trimming removes the last separator.
            QString marks;
            for (int g = first; g <= last; ++g) {
                // A card with fewer group rows than groups shows the missing ones as not set.
                const bool set = std::size_t(g - 1) < rows.size() && Bit(rows[std::size_t(g - 1)], st.point);
                marks += set ? Two(g) + QLatin1Char(' ') : QStringLiteral("-- ");
            }
            marks = marks.trimmed();
            w.text(st.number).col(8).text(st.arch);
            if (enhanced)
                w.col(14).text(st.caller).col(31).text(marks);
            else
                w.col(14).text(marks);
            w.endLine();
        }
        w.sectionEnd();
    }
}

// Prints a Y or "-" for each station and music source. Unlike the audio groups, the section is
// printed even when no source rows were found; all marks are then "-".
void PrintMusicGroups(ReportRun& r, int slotIndex, const QString& letter, const QString& part)
{
    const Where where{kModule, "PrintMusicGroups"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const bool enhanced = c.enhancedSys;
    const int numStns = CardCatalog().GetNumStnsFromLetter(letter);
    const int sources = SysNumAuxUsed(c.sysType);
    if (sources < 1 || numStns < 1)
        return;
    std::vector<QSqlRecord> stations, rows;
    Attempt(where, [&] { stations = CardStations(slotIndex); });
    if (stations.empty())
        return;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral("SELECT * FROM AUXSOURCES WHERE Board=? AND AuxSource<=? ORDER BY AuxSource"),
                    {slotIndex, sources});
    });
    r.PrintHeader();
    Title(r, slotIndex, part);
    w.text(QStringLiteral("Music Groups")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Point")).col(8).text(QStringLiteral("Arch"));
    int width = 11;
    if (enhanced) {
        w.col(19).text(QStringLiteral("Caller ID")).col(31);
        width = 30;
    }
    // Each heading takes 4 blanks and "Aux n", nine characters for a one-digit number, which is
    // what the underline grows by. Without caller ID the first one starts at column 12, right
    // after "Arch".
    for (int a = 1; a <= sources; ++a) {
        w.blanks(4).text(QStringLiteral("Aux ") + Digits(a));
        width += 9;
    }
    w.endLine();
    w.text(QString(width, QLatin1Char('-'))).endLine();
    for (const QSqlRecord& row : stations) {
        const StationTexts st = Station(row, enhanced, where);
        if (st.point > numStns)
            continue;
        // There is room for three sources. The print loop below writes "-" for any source beyond
        // the third, so a system with more keeps its column count without reading past the array.
        std::array<QString, 3> marks{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
        for (const QSqlRecord& src : rows) {
            // AuxSource counts from 1 and the marks from 0. A Null or zero source gives -1 and is
            // ignored by the range test.
            const int index = src.value(QStringLiteral("AuxSource")).toInt() - 1;
            if (index >= 0 && index <= 2)
                marks[std::size_t(index)] = Bit(src, st.point) ? QStringLiteral("Y") : QStringLiteral("-");
        }
        w.text(st.number).col(8).text(st.arch);
        if (enhanced)
            w.col(16).text(st.caller).col(31);
        else
            w.col(12);
        // The blanks put each mark under the "x" of its heading. With caller ID, "Aux 1" covers
        // columns 35 to 39 and its mark stands at 31 + 6 = 37. The mark itself takes one place, so
        // 8 more blanks lead to 46, under the second heading at 44 to 48.
        for (int a = 1; a <= sources; ++a)
            w.blanks(a == 1 ? 6 : 8).text(a <= 3 ? marks[std::size_t(a - 1)] : QStringLiteral("-"));
        w.endLine();
    }
    w.sectionEnd();
}

// Lists every point of the card from 1 to its station count, whether or not a station row exists.
// Each line joins three sources by the point's position in the system: the station order list, the
// GRAPHICS row for LED and relay, and the CBINPUTMAPS row for day and night inputs.
void PrintStationGraphics(ReportRun& r, int slotIndex, const QString& letter, const QString& part, bool graphicsIO)
{
    const Where where{kModule, "PrintStationGraphics"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const clsCards& cat = CardCatalog();
    const bool inputs = graphicsIO && SysHasCBInputMaps(c.sysType) && cat.IsTalkbackCard(letter);
    std::vector<std::int16_t> order;
    // Without a valid order list the section is still printed, with "---" in place of each station
    // number.
    const bool valid = GetDArchStnNumbers(order);
    r.PrintHeader();
    Title(r, slotIndex, part);
    QString heading = QStringLiteral("Graphics Card Assignments");
    if (SysShowsGraphicsID(c.sysType)) {
        const QString id = cat.GetPartIDFromType(kCardGraphIO);
        if (!id.isEmpty())
            heading = id + QStringLiteral(" Card Assignments");
    }
    w.text(heading).endLine();
    w.emptyLine();
    w.col(13).text(QStringLiteral("LED Assignment")).col(35).text(QStringLiteral("Relay Assignment"));
    if (inputs)
        w.col(60).text(QStringLiteral("Input Assignment"));
    w.endLine();
    w.text(QStringLiteral("Point")).col(8).text(QStringLiteral("Card")).col(14).text(QStringLiteral("LED"));
    w.col(19).text(QStringLiteral("Ring")).col(25).text(QStringLiteral("Connect")).col(35).text(QStringLiteral("Card"));
    w.col(41).text(QStringLiteral("Relay")).col(49).text(QStringLiteral("#"));
    if (inputs)
        w.col(54)
            .text(QStringLiteral("DCard"))
            .col(61)
            .text(QStringLiteral("DInput"))
            .col(69)
            .text(QStringLiteral("NCard"))
            .col(76)
            .text(QStringLiteral("NInput"));
    w.endLine();
    w.text(QString(inputs ? 81 : 50, QLatin1Char('-'))).endLine();

    const int numStns = cat.GetNumStnsFromLetter(letter);
    int b1 = 0, b2 = 0, b3 = 0; // a missing row keeps the previous point's bytes
    for (int p = 1; p <= numStns; ++p) {
        // Each slot takes 24 ids, however many stations its card has: slot index 2, point 5 gives
        // 53. CBINPUTMAPS is asked for 53 itself, while GraphicsNo and the order list count from 0
        // and use 52.
        const int id = slotIndex * 24 + p;
        const int number = valid && id >= 1 && std::size_t(id - 1) < order.size() ? order[std::size_t(id - 1)] : 0;
        Attempt(where, [&] {
            QSqlQuery q = ConfigDb().exec(
                QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM GRAPHICS WHERE GraphicsNo=? ORDER BY GraphicsNo"),
                {id - 1});
            if (!q.next())
                throw std::runtime_error("No current record");
            // The bytes are taken over one by one, and a Null ends the step. The bytes before it
            // are then this point's, while it and those after it still hold the previous point's.
            b1 = IntOf(q.value(0)) & 255;
            b2 = IntOf(q.value(1)) & 255;
            b3 = IntOf(q.value(2)) & 255;
        });
        QString ledCard = QStringLiteral("--"), led = QStringLiteral("--"), ring = QStringLiteral("-"),
                connect = QStringLiteral("-");
        // The high four bits of the first byte are the card location, and 0 means no LED is
        // assigned. Bits 2 and 3 hold the ring value and the lowest two the connect value: 54 (hex
        // 36) gives card 3, ring 1, connect 2. The LED in the second byte counts from 0.
        if ((b1 >> 4) != 0) {
            ledCard = Digits(b1 >> 4);
            led = Digits(b2 + 1);
            ring = Digits((b1 >> 2) & 3);
            connect = Digits(b1 & 3);
        }
        QString relayCard = QStringLiteral("--"), relay = QStringLiteral("-"), hash = QStringLiteral(" -");
        // The third byte is packed in a similar way: card location in the high four bits, the "#"
        // flag in bit 8 and the relay, from 0, in the lowest three. 45 (hex 2D) prints as card 2,
        // relay 6, "Yes".
        if ((b3 >> 4) != 0) {
            relayCard = Digits(b3 >> 4);
            relay = Digits((b3 & 7) + 1);
            hash = (b3 & 8) ? QStringLiteral("Yes") : QStringLiteral(" No");
        }
        QString dCard = QStringLiteral("--"), dInput = dCard, nCard = dCard, nInput = dCard;
        // Day and night are filled independently, each when its card number is above 0. The input
        // number sits in the low seven bits and counts from 0, so 130 prints as input 3. A point
        // without a row is a normal case here and keeps its dashes, while a missing GRAPHICS row
        // is reported.
        if (inputs && cat.IsTalkbackPoint(letter, std::int16_t(p)))
            Attempt(where, [&] {
                QSqlQuery q = ConfigDb().exec(
                    QStringLiteral("SELECT Byte1High, Byte2, Byte1Low, Byte3 FROM CBINPUTMAPS WHERE StationID=?"),
                    {id});
                if (!q.next())
                    return;
                if (q.value(0).toInt() > 0) {
                    dCard = Two(q.value(0).toInt());
                    dInput = Two((q.value(1).toInt() & 127) + 1);
                }
                if (q.value(2).toInt() > 0) {
                    nCard = Two(q.value(2).toInt());
                    nInput = Two((q.value(3).toInt() & 127) + 1);
                }
            });
        w.text(number > 0 ? Digits(number) : QStringLiteral("---"));
        w.col(8).text(ledCard).col(14).text(led).col(20).text(ring).col(28).text(connect);
        w.col(36).text(relayCard).col(43).text(relay).col(48).text(hash);
        if (inputs)
            w.col(56).text(dCard).col(63).text(dInput).col(71).text(nCard).col(78).text(nInput);
        w.endLine();
    }
    w.sectionEnd();
}

// Prints the phone settings of each station as nine pairs of day and night values under a heading
// of three lines. The station rows are not filtered by the card's point count.
void PrintStationPhone(ReportRun& r, int slotIndex, const QString&, const QString& part)
{
    const Where where{kModule, "PrintStationPhone"};
    ReportWriter& w = r.w;
    r.PrintHeader();
    Title(r, slotIndex, part);
    w.text(QStringLiteral("Station Phone Data")).endLine();
    w.emptyLine();
    const std::pair<int, const char*> line1[] = {{7, "Allow"},  {14, "Dial"},   {21, "Dial"}, {29, "Use"}, {36, "Use"},
                                                 {43, "Emerg"}, {51, "System"}, {60, "CO"},   {66, "Hunt"}};
    const std::pair<int, const char*> line2[] = {{7, "Dial"},   {14, "Admin"}, {20, "Station"},
                                                 {28, "ListA"}, {35, "ListB"}, {42, "Timeout"},
                                                 {51, "Level"}, {59, "Port"},  {65, "Group"}};
    for (const auto& [column, text] : line1)
        w.col(column).text(QLatin1String(text));
    w.endLine();
    for (const auto& [column, text] : line2)
        w.col(column).text(QLatin1String(text));
    w.endLine();
    w.text(QStringLiteral("Point"));
    // These positions are repeated in the columns array of the station loop; the two lists must
    // stay equal or the values leave their "D N" headings.
    for (int column : {8, 15, 22, 29, 36, 44, 52, 60, 66})
        w.col(column).text(QStringLiteral("D N"));
    w.endLine();
    w.text(QString(69, QLatin1Char('-'))).endLine();

    std::vector<QSqlRecord> rows;
    Attempt(where, [&] { rows = CardStations(slotIndex); });
    // A value that cannot be read keeps the previous station's.
    int number = 0, slDay = 0, slNight = 0, vecDay = 0, vecNight = 0;
    for (const QSqlRecord& row : rows) {
        Attempt(where, [&] { number = IntOf(row.value(QStringLiteral("DArchStn"))); });
        Attempt(where, [&] { slDay = IntOf(row.value(QStringLiteral("SLDataDay"))) & 255; });
        Attempt(where, [&] { slNight = IntOf(row.value(QStringLiteral("SLDataNight"))) & 255; });
        Attempt(where, [&] { vecDay = IntOf(row.value(QStringLiteral("VectoredDay1"))) & 255; });
        Attempt(where, [&] { vecNight = IntOf(row.value(QStringLiteral("VectoredNight1"))) & 255; });
        // Turns one day or night pair of bytes into nine characters. Bit 128 allows dialling; when
        // it is off, the next six show "-". Otherwise bits 64 down to 4 are yes/no flags and the
        // lowest two bits select level A to D. For sl = 210 the result is Y, Y, N, Y, N, N, C.
        auto chars = [](int sl, int vec) {
            std::array<QChar, 9> out;
            auto yn = [](bool b) { return b ? QLatin1Char('Y') : QLatin1Char('N'); };
            if ((sl & 128) == 0) {
                out[0] = QLatin1Char('N');
                for (int i = 1; i <= 6; ++i)
                    out[std::size_t(i)] = QLatin1Char('-');
            } else {
                out[0] = QLatin1Char('Y');
                out[1] = yn(sl & 64);
                out[2] = yn(sl & 32);
                out[3] = yn(sl & 16);
                out[4] = yn(sl & 8);
                out[5] = yn(sl & 4);
                out[6] = QLatin1Char(char('A' + (sl & 3)));
            }
            // The last two characters come from the other byte and are shown even when dialling is
            // off. Bit 8 is the port flag and bits 1 and 2 the hunt group from 0 to 3, so 12 gives
            // Y and 2.
            out[7] = yn(vec & 8);
            out[8] = QLatin1Char(char('0' + ((vec >> 1) & 3)));
            return out;
        };
        const auto day = chars(slDay, vecDay);
        const auto night = chars(slNight, vecNight);
        w.text(Digits(number));
        const int columns[9] = {8, 15, 22, 29, 36, 44, 52, 60, 66};
        for (std::size_t i = 0; i < 9; ++i)
            w.col(columns[i]).text(QString(day[i]) + QLatin1Char(' ') + night[i]);
        w.endLine();
    }
    w.sectionEnd();
}

namespace
{

// Prefers the part ID where the system shows it. A card without one falls back to its description,
// so the title is not left with an empty name.
QString GraphicsCardTitle(const ReportContext& c, const QString& letter)
{
    if (SysShowsGraphicsID(c.sysType)) {
        const QString id = CardCatalog().GetPartIDFromLetter(letter);
        if (!id.isEmpty())
            return id + QStringLiteral(" Card");
    }
    return CardCatalog().GetDescFromLetter(letter);
}

// The LED and relay lists call this when they have their first line to print. A card with no
// assignments therefore gets no page.
void GraphicsSectionStart(ReportRun& r, int slotIndex, const QString& letter, const QString& heading)
{
    r.PrintHeader();
    r.w.text(GraphicsCardTitle(r.ctx, letter) + QStringLiteral(" Location ") + Digits(slotIndex + 1)).endLine();
    r.w.emptyLine();
    r.w.text(heading).endLine();
    r.w.emptyLine();
}

/// The order number of a GRAPHICS row's station, 0 when it has none.
int OrderOf(const std::vector<std::int16_t>& order, const QSqlRecord& row)
{
    // GraphicsNo counts from 0 and serves directly as the index into the order list. The range
    // test also covers a row number beyond the end of the list.
    const int no = row.value(QStringLiteral("GraphicsNo")).toInt();
    return no >= 0 && std::size_t(no) < order.size() ? order[std::size_t(no)] : 0;
}

} // namespace

// Lists the card's LEDs in order, each with the one station that uses it. LEDs without a station
// are left out, and without a valid station order nothing is printed at all.
void PrintGraphicsOutput(ReportRun& r, int slotIndex, const QString& letter)
{
    const Where where{kModule, "PrintGraphicsOutput"};
    std::vector<std::int16_t> order;
    if (!GetDArchStnNumbers(order))
        return;
    const int slot = slotIndex + 1;
    bool started = false;
    // Each of the 72 LEDs has its own step, so a failed query costs that LED's line and the list
    // goes on.
    for (int led = 0; led <= 71; ++led)
        Attempt(where, [&] {
            for (const QSqlRecord& row :
                 Rows(QStringLiteral("SELECT * FROM GRAPHICS WHERE Byte2=? ORDER BY GraphicsNo"), {led})) {
                // Byte2 holds the LED without its card, so the query returns rows for every card.
                // The high four bits of Byte1, which count locations from 1, pick out this one.
                if ((row.value(QStringLiteral("Byte1")).toInt() >> 4) != slot)
                    continue;
                const int number = OrderOf(order, row);
                if (number <= 0)
                    continue;
                if (!started)
                    GraphicsSectionStart(r, slotIndex, letter, QStringLiteral("LED Assignment"));
                started = true;
                r.w.text(QStringLiteral("Led: ") + Digits(led + 1))
                    .col(11)
                    .text(QStringLiteral("Point: ") + Three(number));
                r.w.endLine();
                // Rows come in GraphicsNo order, so when several stations share an LED the first
                // one with a station number is printed.
                break;
            }
        });
    if (started)
        r.w.sectionEnd();
}

// Lists each relay of the card with all the points assigned to it, as a relay may serve several
// stations, where the LED list shows one per line.
void PrintGraphicsRelay(ReportRun& r, int slotIndex, const QString& letter)
{
    const Where where{kModule, "PrintGraphicsRelay"};
    std::vector<std::int16_t> order;
    if (!GetDArchStnNumbers(order))
        return;
    ReportWriter& w = r.w;
    // This is the card location in the high four bits of Byte3, the form PrintStationGraphics
    // unpacks. For slot index 2 the base is 48, and relay index 3 is looked up as 51 without the
    // "#" flag and as 59 with it.
    const int base = ShiftLeft(slotIndex + 1, 4);
    bool started = false;
    for (int relay = 0; relay <= 7; ++relay)
        Attempt(where, [&] {
            const auto rows =
                Rows(QStringLiteral("SELECT * FROM GRAPHICS WHERE (Byte3 = ?) OR (Byte3 = ?) ORDER BY GraphicsNo"),
                     {base + relay, base + 8 + relay});
            if (rows.empty())
                return;
            if (!started)
                GraphicsSectionStart(r, slotIndex, letter, QStringLiteral("Relay Assignment"));
            started = true;
            w.text(QStringLiteral("Relay: ") + Digits(relay + 1)).col(11).text(QStringLiteral("Point(s): "));
            QStringList pending;
            // Writes the collected numbers and ends the line. "Point(s): " ends at column 20, so
            // the first batch follows it directly, and later batches are indented to the same
            // column.
            auto flush = [&] {
                w.col(21).text(pending.join(QLatin1Char(' '))).endLine();
                pending.clear();
            };
            for (const QSqlRecord& row : rows) {
                const int number = OrderOf(order, row);
                if (number <= 0)
                    continue;
                pending.append(Three(number));
                if (pending.size() == 12)
                    flush();
            }
            if (!pending.isEmpty())
                flush();
            // After a flush this adds the empty line between relays. If no row had a station
            // number nothing was flushed, and it ends the "Relay:" line itself.
            w.crlf();
        });
    if (started)
        w.sectionEnd();
}

namespace
{

/// The station an input refers to: its dialled code with card and point, or "----".
QString GetArchString(int byte2, int byte3)
{
    QString text = QStringLiteral("----");
    Attempt({kModule, "GetArchString"}, [&] {
        // The id needs nine bits: byte3 gives the low eight, bit 0 of byte2 adds 256, and ids
        // count from 1. With byte2 = 1 and byte3 = 10 the id is 267. The other bits of byte2
        // belong to the caller's own fields.
        const auto id = std::int16_t(byte3 + 1 + ((byte2 & 1) ? 256 : 0));
        const QString arch = GetArchNum(id);
        if (!arch.isEmpty())
            text = arch + QStringLiteral("  (Card ") + Digits(GetBoardNum(id)) + QLatin1Char(':') +
                   Two(GetBoardPort(id)) + QLatin1Char(')');
    });
    return text;
}

/// A phrase number with its description, or the number alone.
QString PhraseText(int phrase)
{
    const QString desc = PhraseDesc(phrase);
    return desc.isEmpty() ? Digits(phrase) : Digits(phrase) + QStringLiteral(" - ") + desc;
}

// The six bytes of one INPUTCARDS row. The caller masks each to 0 to 255, so a shift such as b2 >>
// 6 needs no further mask to stay within 0 to 3.
struct InputBytes {
    int b1 = 0, b2 = 0, b3 = 0, x1 = 0, x2 = 0, x3 = 0;
};

// The label brings its own colon and padding; DetailAt places the colon by column instead.
void Detail(ReportWriter& w, const QString& label, const QString& value)
{
    w.col(12).text(label).text(value).endLine();
}

// The label starts at column 12 and must end before the colon's column, or col() would move the
// colon to a new line. For column 29 that leaves 17 characters, and "Interval (MM:SS)" takes 16.
void DetailAt(ReportWriter& w, const QString& label, int colonColumn, const QString& value)
{
    w.col(12).text(label).col(colonColumn).text(QStringLiteral(": ")).text(value).endLine();
}

// Continues the line on which the caller has written the input number, then prints the details for
// that kind of input. The kind indexes both tables unchecked, so it must lie between 0 and 8. The
// meaning of the bytes differs from kind to kind, and an unused input ends after its name and one
// empty line.
void PrintInputBlock(ReportRun& r, int kind, const InputBytes& in)
{
    ReportWriter& w = r.w;
    static const char* const kTexts[] = {" - Input Not Used",
                                         " - Basic Input",
                                         " - Security Input",
                                         " - Direct Station Selection",
                                         " - Page Input",
                                         " - Background Music Control",
                                         " - Call ( Station -> Admin )",
                                         " - ADA Clear",
                                         " - Control Voice Chip Phrase"};
    static const char* const kProcs[] = {"PrintGraphicsInputs", "PrintBasicInput", "PrintSecurityInput",
                                         "PrintDSSInput",       "PrintPageInput",  "PrintBGMInput",
                                         "PrintCallInput",      "PrintADAInput",   "PrintVoiceInput"};
    w.text(Digits(kind) + QLatin1String(kTexts[kind])).endLine();
    w.emptyLine();
    if (kind == 0)
        return;
    // A failure is reported under the name belonging to the kind. It drops the details not yet
    // printed, but the closing empty line still follows.
    Attempt({kModule, kProcs[kind]}, [&] {
        switch (kind) {
        case 1: {
            // A value above 49 is shown as entry 0, and so is an entry whose name is empty.
            const int index = in.b3 <= 49 ? in.b3 : 0;
            QString name = NameAt(r.ctx.inputNames, index);
            if (name.isEmpty())
                name = NameAt(r.ctx.inputNames, 0);
            // The function number is not stored separately: it is read from the digits at the
            // start of the name. A name without leading digits gives 0. Changing the numbers in
            // the input names therefore changes which input gets the action details below.
            int function = 0;
            int digits = 0;
            while (digits < name.size() && name[digits].isDigit())
                ++digits;
            function = name.left(digits).toInt();
            DetailAt(w, QStringLiteral("Input Value"), 24, name);
            if (function == 48) {
                QString action;
                // The same byte can name a tone or a phrase, so the tone test decides first. If
                // neither gives a name, the bare number is printed.
                if (IsToneItem(in.x1))
                    action = NameAt(r.ctx.toneNames, in.x1);
                else if (IsVoicePhrase(in.x1) || IsRAPhrase(in.x1))
                    action = PhraseText(in.x1);
                if (action.isEmpty())
                    action = Digits(in.x1);
                DetailAt(w, QStringLiteral("Action"), 24, action);
                DetailAt(w, QStringLiteral("Group"), 24, in.x2 == 0 ? QStringLiteral("All Call") : Digits(in.x2));
                DetailAt(w, QStringLiteral("Priority"), 24, GetPriorityString(std::int16_t(in.x3 & 7)));
            }
            break;
        }
        case 2: {
            // The top three bits of b1 are the kind and the rest are settings. 86 (hex 56) means
            // kind 2, with the security relay on, day admin 2 and night admin 3.
            Detail(w, QStringLiteral("Admin Day   : "), Digits(((in.b1 >> 2) & 3) + 1));
            Detail(w, QStringLiteral("Admin Night : "), Digits((in.b1 & 3) + 1));
            Detail(w, QStringLiteral("Activate Security Relay : "),
                   (in.b1 & 16) ? QStringLiteral("Yes") : QStringLiteral("No"));
            // The ID is stored as one digit in each four bits. Bytes of hex 01 and 27 give "0127",
            // printed without its leading zero.
            const QString id = Digits(in.b2 >> 4) + Digits(in.b2 & 15) + Digits(in.b3 >> 4) + Digits(in.b3 & 15);
            Detail(w, QStringLiteral("Input ID : "), RemoveLeadingZeros(id));
            break;
        }
        case 3:
            // The top four bits of b2 hold the two admins, each from 0: 144 (hex 90) gives day 3
            // and night 2. Its bit 0 belongs to the station id that GetArchString puts together.
            Detail(w, QStringLiteral("Admin Day   : "), Digits((in.b2 >> 6) + 1));
            Detail(w, QStringLiteral("Admin Night : "), Digits(((in.b2 >> 4) & 3) + 1));
            Detail(w, QStringLiteral("Arch Number : "), GetArchString(in.b2, in.b3));
            break;
        case 4: {
            // A page that starts from a station has no admin, so that value is left blank though
            // the label is still printed. The group sits above bit 0 of b2, so 10 means group 5,
            // and 0 means all groups.
            const bool station = (in.b1 & 8) != 0;
            const int group = in.b2 >> 1;
            Detail(w, QStringLiteral("Originate   : "), station ? QStringLiteral("Station") : QStringLiteral("Admin"));
            Detail(w, QStringLiteral("Admin       : "), station ? QString() : Digits(in.b3 + 1));
            Detail(w, QStringLiteral("Priority    : "),
                   (in.b1 & 16) ? QStringLiteral("1 - Emergency") : QStringLiteral("0 - Normal"));
            Detail(w, QStringLiteral("Audio Group : "), group == 0 ? QStringLiteral("0 - All Call") : Digits(group));
            break;
        }
        case 5:
            Detail(w, QStringLiteral("Source      : "), Digits((in.b2 >> 6) + 1));
            if (r.ctx.enhancedSys)
                Detail(w, QStringLiteral("Priority    : "), GetPriorityString(std::int16_t((in.b2 >> 1) & 7)));
            Detail(w, QStringLiteral("Arch Number : "), GetArchString(in.b2, in.b3));
            break;
        case 6:
            // Bit 4 of b1 leaves the admin blank. Otherwise b2 without its lowest bit is the admin
            // from 0: 7 gives admin 4, while its bit 0 adds 256 to the station id.
            Detail(w, QStringLiteral("Admin Called  : "), (in.b1 & 4) ? QString() : Digits(((in.b2 >> 1) & 127) + 1));
            // The priority field has two bits, and any value other than 0 prints as emergency.
            Detail(w, QStringLiteral("Call Priority : "),
                   ((in.b1 >> 3) & 3) == 0 ? QStringLiteral("0 - Normal") : QStringLiteral("1  - Emergency"));
            Detail(w, QStringLiteral("Arch Number   : "), GetArchString(in.b2, in.b3));
            break;
        case 7:
            Detail(w, QStringLiteral("Arch Number : "), GetArchString(in.b2, in.b3));
            break;
        case 8: {
            // Values 96 to 99 are commands or modes; the others are a plain count of plays. The
            // top bit of the byte is masked off.
            const int plays = in.x1 & 127;
            QString playsText;
            switch (plays) {
            case 96:
                playsText = QStringLiteral("Cancel Specified Phrase");
                break;
            case 97:
                playsText = QStringLiteral("Cancel All Phrases");
                break;
            case 98:
                playsText = QStringLiteral("Play while Input Active");
                break;
            case 99:
                playsText = QStringLiteral("Continuous");
                break;
            default:
                playsText = Digits(plays);
            }
            // Cancelling needs no priority, group or interval. Cancelling one phrase still names
            // it, while cancelling all of them leaves the phrase out too.
            const bool cancel = plays == 96 || plays == 97;
            if (plays != 97)
                DetailAt(w, QStringLiteral("Phrase"), 29, PhraseText(in.b2));
            if (!cancel)
                DetailAt(w, QStringLiteral("Priority"), 29, GetPriorityString(std::int16_t((in.x2 >> 5) & 7)));
            DetailAt(w, QStringLiteral("Num Plays"), 29, playsText);
            if (!cancel) {
                const int group = in.b3 & 127;
                DetailAt(w, QStringLiteral("Group"), 29, group == 0 ? QStringLiteral("All Call") : Digits(group));
                // The interval has ten bits, with the upper two in x2, whose top three bits are
                // the priority. x2 = 1 and x3 = 44 make 300 seconds, printed as 05:00; the largest
                // value, 1023, prints as 17:03.
                const int seconds = (in.x2 & 3) * 256 + in.x3;
                DetailAt(w, QStringLiteral("Interval (MM:SS)"), 29,
                         Two(seconds / 60) + QLatin1Char(':') + Two(seconds % 60));
            }
            break;
        }
        default:
            break;
        }
    });
    w.emptyLine();
}

} // namespace

// Finds which input card sits in this slot, prints its button monitoring setting, and then one
// block per input. The bytes live outside the row loop, and PrintInputBlock does the decoding.
void PrintGraphicsInputs(ReportRun& r, int slotIndex)
{
    const Where where{kModule, "PrintGraphicsInputs"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const int slot = slotIndex + 1;
    int cardNo = 0, relay = 0;
    Attempt(where, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral("SELECT CardNo, Relay FROM INPUTCARDINFO WHERE CardSlot=? ORDER BY CardNo"), {slot});
        if (!q.next())
            throw std::runtime_error("No current record");
        cardNo = IntOf(q.value(0));
        relay = IntOf(q.value(1));
    });
    r.PrintHeader();
    QString title;
    Attempt(where, [&] {
        const QString id = SysShowsGraphicsID(c.sysType) ? CardCatalog().GetPartIDFromType(kCardGraphIO) : QString();
        title = id.isEmpty() ? CardCatalog().GetDescFromType(kCardGraphIO) : id + QStringLiteral(" Card");
    });
    w.text(title + QStringLiteral(" Location ") + Digits(slot)).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Input Assignment")).endLine();
    w.emptyLine();
    // The value 255 stands for no monitoring relay. Other values count from 0 and are printed plus
    // one; number() adds a blank on both sides.
    if (relay == 255)
        w.text(QStringLiteral("Monitor Button Presses : No"));
    else
        w.text(QStringLiteral("Monitor Button Presses : Yes,   Relay : ")).number(qint64(relay + 1));
    w.endLine();
    w.emptyLine();

    std::vector<QSqlRecord> rows;
    // Each card owns 72 consecutive ids: card 1 has 1 to 72, card 2 has 73 to 144. If the card was
    // not found, cardNo is still 0 and the range is -71 to 0, which lies before the ids of card 1.
    const int first = (cardNo - 1) * 72 + 1;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral("SELECT * FROM INPUTCARDS WHERE (InputCardsId >= ?) AND (InputCardsId <= ?) "
                                   "ORDER BY InputCardsId"),
                    {first, first + 71});
    });
    InputBytes in; // a byte that cannot be read keeps the previous input's
    int number = 0;
    // The printed input number is the row's place in the result, not taken from its id, so the
    // numbering depends on the id order of the query.
    for (const QSqlRecord& row : rows) {
        ++number;
        // The pointers and the column names are matched by position and must keep the same order.
        // Each byte is read in its own step, so one Null does not stop the other five.
        int* fields[] = {&in.b1, &in.b2, &in.b3, &in.x1, &in.x2, &in.x3};
        const char* names[] = {"Byte1", "Byte2", "Byte3", "ExtByte1", "ExtByte2", "ExtByte3"};
        for (int i = 0; i < 6; ++i)
            Attempt(where, [&] { *fields[i] = IntOf(row.value(QLatin1String(names[i]))) & 255; });
        // The top three bits give kinds 0 to 7. Kind 8 does not fit there and is stored as kind 0
        // with the low five bits equal to 1: on a system with extended inputs and voice, 1 becomes
        // kind 8, while without voice it stays unused. 100 gives kind 3.
        int kind = in.b1 >> 5;
        if (kind == 0 && SysHasExtInputs(c.sysType) && (in.b1 & 31) == 1)
            kind = SysHasVoice(c.sysType) ? 8 : 0;
        w.text(QStringLiteral("Input ") + Digits(number)).col(10).text(QStringLiteral(":")).col(12);
        PrintInputBlock(r, kind, in);
    }
    w.sectionEnd();
}

} // namespace qmb
