// The first sections of every report: the programmed hardware configuration
// and the link connection diagram.
#include "report/Report.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Utility.h"

#include <QSqlRecord>

namespace qmb
{

namespace
{

// Passed with a procedure name into each Where here, so that an error caught by Attempt can be
// reported under the module and procedure it came from.
constexpr const char* kModule = "frmPrint";

/// A text centred in a cell of width w (any odd blank on its right).
void cell(ReportWriter& w, int column, const QString& text, int width)
{
    // Longer text gets no leading blanks and runs past the cell, because the halved difference
    // would be negative. In a cell of 9, "Card 01" has 7 characters and gets (9 - 7) / 2 = 1 blank
    // in front.
    w.col(column);
    if (text.size() <= width)
        w.blanks((width - int(text.size())) / 2);
    w.text(text);
}

} // namespace

// Writes the identification lines, then a grid of the slots 1 to 24, then a legend of part numbers
// when the grid shows card IDs. Lookups run inside Attempt, so one that fails leaves its default
// text and the section still reaches its end.
void PrintConfig(ReportRun& r)
{
    const Where where{kModule, "PrintConfig"};
    ReportWriter& w = r.w;
    const ReportContext& c = r.ctx;
    r.PrintHeader();
    Attempt(where, [&] {
        if (!r.sel.currFilePath.isEmpty()) {
            w.text(QStringLiteral("Directory : ")).text(r.sel.currFilePath).endLine();
            w.emptyLine();
        }
    });
    Attempt(where, [&] {
        if (SysShowsSystemID(c.sysType, c.version))
            w.text(QStringLiteral("ID")).col(6).text(QStringLiteral(": ")).text(c.hdrSystemID).endLine();
    });
    w.text(QStringLiteral("Date")).col(6).text(QStringLiteral(": ")).text(c.hdrDate).endLine();
    w.text(QStringLiteral("Time")).col(6).text(QStringLiteral(": ")).text(c.hdrTime).endLine();
    w.text(QStringLiteral("Rev")).col(6).text(QStringLiteral(": ")).text(c.fileSetRevision).endLine();
    w.emptyLines(2);
    w.text(QStringLiteral("Programmed Hardware Configuration")).endLine();
    w.emptyLines(2);

    // The slot grid.
    const int width = c.sysType == 5 ? 10 : 9;
    // The catalogue's letter for an empty slot. If this lookup fails it stays empty, and content()
    // then relies on the missing part ID alone to recognise an empty slot.
    QString none;
    Attempt(where, [&] { none = CardCatalog().GetLetterFromType(kCardNone); });
    // The slot numbers form one range: 1 to 15 are station cards, 16 is not shown, 17 to 20 are
    // LCD positions and 21 to 24 are modules. With two changeable modules, slots 21 and 22 are
    // shown and 23 and 24 are not.
    auto shown = [&](int slot) {
        if (slot <= 15)
            return slot <= c.numStnCards;
        if (slot == 16)
            return false;
        if (slot <= 20)
            return !c.enhancedSys;
        return !c.fixedModules && slot - 20 <= c.numModules;
    };
    // Slot 3 becomes "Card 03", slot 17 "LCD 1" and slot 24 "Module 4". Slot 16 would become "LCD
    // 0", but shown() removes it before a label is asked for.
    auto label = [](int slot) {
        if (slot <= 15)
            return QStringLiteral("Card ") + LeadingZeroes(QString::number(slot), 2);
        if (slot <= 20)
            return QStringLiteral("LCD ") + QString::number(slot - 16);
        return QStringLiteral("Module ") + QString::number(slot - 20);
    };
    // The text stays "---" for an empty slot, for a letter without a part ID and for a failed
    // lookup. slotLetters counts from 0, hence slot - 1.
    auto content = [&](int slot) {
        QString text = QStringLiteral("---");
        Attempt(where, [&] {
            const QString letter = c.slotLetters[std::size_t(slot - 1)];
            if (letter == none && !none.isEmpty())
                return;
            const QString part = CardCatalog().GetPartIDFromLetter(letter);
            if (part.isEmpty())
                return;
            if (c.showCardID) {
                text = part;
            } else {
                // A card that is known but has no short description must still differ from an
                // empty slot, so it shows "Used".
                text = CardCatalog().GetShortDescFromLetter(letter);
                if (text.isEmpty())
                    text = QStringLiteral("Used");
            }
        });
        return text;
    };
    std::vector<int> row;
    for (int slot = 1; slot <= 24; ++slot) {
        row.push_back(slot);
        // A row closes after 8 slots and also at the last station card, at 16 and at 24, so that
        // different kinds of slot do not share a row. With 10 station cards the rows are 1 to 8, 9
        // to 10, 11 to 16 and 17 to 24; the third has nothing to show and is dropped.
        if (!(row.size() == 8 || slot == c.numStnCards || slot == 16 || slot == 24))
            continue;
        std::vector<int> cells;
        for (int s : row)
            if (shown(s))
                cells.push_back(s);
        row.clear();
        if (cells.empty())
            continue;
        // A row is three printed lines: labels, rules and contents. The column comes from the
        // position k among the shown cells, not from the slot number, so hidden slots leave no
        // gap. With width 9 the cells start at columns 1, 12, 23 and so on.
        for (int line = 0; line < 3; ++line) {
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const int column = 1 + int(k) * (width + 2);
                const QString text = line == 0   ? label(cells[k])
                                     : line == 1 ? QString(width, QLatin1Char('-'))
                                                 : content(cells[k]);
                cell(w, column, text, width);
            }
            w.endLine();
        }
        w.emptyLines(2);
    }
    w.emptyLines(2);

    if (c.showCardID)
        Attempt(where, [&] {
            std::vector<clsCardInfo> cards;
            if (!CardCatalog().GetAllCards(cards))
                return;
            for (const clsCardInfo& card : cards) {
                if (card.CardType() == kCardNone)
                    continue;
                // Fixed modules are not shown in the grid, so their part numbers are left out of
                // the legend too.
                if (card.CardStyle() == kCardModule && c.fixedModules)
                    continue;
                w.text(card.CardPartID()).text(QStringLiteral(" = ")).text(card.CardDesc()).endLine();
            }
        });
    w.sectionEnd();
}

// Reads the four link card settings, collects the boards behind each port and draws the diagram
// from them. The section writes no header, and it writes nothing at all when the four settings are
// 255.
void PrintLinks(ReportRun& r)
{
    const Where where{kModule, "PrintLinks"};
    ReportWriter& w = r.w;
    // The order is primary card, then secondary cards A, B and C. Values count from 0 and 255
    // means that the card is absent. A setting that cannot be read stays 0 and is therefore drawn
    // as board 01.
    std::array<int, 4> value{0, 0, 0, 0};
    QSqlQuery q;
    bool row = false;
    Attempt(where, [&] {
        q = ConfigDb().exec(
            QStringLiteral("SELECT Board1Links, Board2Links, Board3Links, Board4Links FROM LINKINFO ORDER BY rowid"));
        row = q.next();
        if (!row)
            throw std::runtime_error("LINKINFO holds no row");
    });
    // Each column has its own Attempt, so a Null in one does not lose the others. Without a row
    // the loop is skipped, since there is nothing to read from q.
    for (int i = 0; row && i < 4; ++i)
        Attempt(where, [&] {
            if (q.value(i).isNull())
                throw std::runtime_error("Invalid use of Null");
            value[std::size_t(i)] = q.value(i).toInt();
        });
    std::array<QString, 4> label, sw;
    bool any = false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (value[i] == 255) {
            label[i] = QStringLiteral("--");
        } else {
            any = true;
            // A setting of 4 is labelled "05", while the switch text is made from the stored 4.
            // For an absent card sw stays empty.
            label[i] = LeadingZeroes(QString::number(value[i] + 1), 2);
            sw[i] = QStringLiteral("SW2 = ") + Dec2HexChar(std::int16_t(value[i]));
        }
    }
    if (!any)
        return;

    // Gives the boards of one crosspoint as a bracketed list: stored numbers 4 and 6 become "(05
    // 07)". No match or a failed query gives an empty text, which leaves the end of the diagram
    // line blank.
    auto list = [&](int first, int second) {
        QString text;
        Attempt(where, [&] {
            QStringList boards;
            ConfigDb().forEach(
                QStringLiteral("SELECT BoardNo FROM LINKXPT WHERE FirstLevel=? AND SecondLevel=? ORDER BY BoardNo"),
                {first, second},
                [&](const QSqlQuery& q) { boards.append(LeadingZeroes(QString::number(q.value(0).toInt() + 1), 2)); });
            if (!boards.isEmpty())
                text = QLatin1Char('(') + boards.join(QLatin1Char(' ')) + QLatin1Char(')');
        });
        return text;
    };
    std::array<QString, 13> lists; // 1 to 12
    // Second level 255 selects the boards connected straight to a primary port. These lists are
    // drawn only for a port without a secondary card.
    for (int k = 0; k < 3; ++k)
        lists[std::size_t(1 + k)] = list(k, 255);
    // The second level holds the card in the high four bits and its port in the low four. For k =
    // 1 and j = 2 it is 16 + 2 = 18, stored in lists[9] and drawn beside B-P4.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            lists[std::size_t(4 + 3 * k + j)] = list(k, ShiftLeft(k, 4) | j);

    auto line = [&](const QString& text) { w.text(text).endLine(); };
    const QString box = QStringLiteral("|      |");
    line(QStringLiteral("Link Connection Diagram"));
    w.emptyLine();
    // Port P2.
    if (value[1] != 255) {
        w.text(QStringLiteral("  (") + label[0] + QLatin1Char(')'))
            .col(16)
            .text(QLatin1Char('(') + label[1] + QLatin1Char(')'));
        w.endLine();
        line(QStringLiteral("--------     --------"));
        line(QStringLiteral("|      |     | A-P2 |-- ") + lists[4]);
        line(QStringLiteral("| P-P2 |-----| A-P3 |-- ") + lists[5]);
        line(QStringLiteral("|      |     | A-P4 |-- ") + lists[6]);
        line(QStringLiteral("|      |     --------"));
        line(box);
    } else {
        // Both forms of this port take seven lines with P-P2 on the fourth, so the primary box
        // keeps its shape whether or not card A is present. Keep the heights equal when changing
        // one of them.
        line(QStringLiteral("  (") + label[0] + QLatin1Char(')'));
        line(QStringLiteral("--------"));
        line(box);
        line(QStringLiteral("| P-P2 |----- ") + lists[1]);
        for (int i = 0; i < 3; ++i)
            line(box);
    }
    // Port P3.
    if (value[2] != 255) {
        line(QStringLiteral("|      |       (") + label[2] + QLatin1Char(')'));
        line(QStringLiteral("|      |     --------"));
        line(QStringLiteral("|      |     | B-P2 |-- ") + lists[7]);
        line(QStringLiteral("| P-P3 |-----| B-P3 |-- ") + lists[8]);
        line(QStringLiteral("|      |     | B-P4 |-- ") + lists[9]);
        line(QStringLiteral("|      |     --------"));
        line(box);
    } else {
        // As for P2, three lines, the port line and three more match the seven lines of the form
        // with a secondary card.
        for (int i = 0; i < 3; ++i)
            line(box);
        line(QStringLiteral("| P-P3 |----- ") + lists[2]);
        for (int i = 0; i < 3; ++i)
            line(box);
    }
    // Port P4.
    if (value[3] != 255) {
        line(QStringLiteral("|      |       (") + label[3] + QLatin1Char(')'));
        line(QStringLiteral("|      |     --------"));
        line(QStringLiteral("|      |     | C-P2 |-- ") + lists[10]);
        line(QStringLiteral("| P-P4 |-----| C-P3 |-- ") + lists[11]);
        line(QStringLiteral("|      |     | C-P4 |-- ") + lists[12]);
        line(QStringLiteral("|      |     --------"));
    } else {
        // Three box lines keep P-P4 on the fourth line of its part, as in the form with card C.
        // The bottom edge of the primary box follows for both forms.
        for (int i = 0; i < 3; ++i)
            line(box);
        line(QStringLiteral("| P-P4 |----- ") + lists[3]);
        line(box);
    }
    line(QStringLiteral("--------"));
    w.emptyLines(2);
    line(QStringLiteral("Link Card Switch Settings"));
    w.emptyLine();
    line(QStringLiteral("  Primary Link Card"));
    w.emptyLine();
    // An absent card shows "--" and no switch setting, because its sw text was never filled.
    line(QStringLiteral("    P : ") + label[0] + QStringLiteral("  ") + sw[0]);
    w.emptyLine();
    line(QStringLiteral("  Secondary Link Cards"));
    w.emptyLine();
    line(QStringLiteral("    A : ") + label[1] + QStringLiteral("  ") + sw[1]);
    line(QStringLiteral("    B : ") + label[2] + QStringLiteral("  ") + sw[2]);
    line(QStringLiteral("    C : ") + label[3] + QStringLiteral("  ") + sw[3]);
    w.sectionEnd();
}

} // namespace qmb
