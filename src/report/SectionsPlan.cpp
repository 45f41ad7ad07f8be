// The special code lists and the dialling plan.
#include "report/Report.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Stations.h"
#include "core/Utility.h"

#include "report/ReportRows.h"

#include <QSqlRecord>

namespace qmb
{

namespace
{

// Builds printed report sections from configuration database rows, writing through the
// ReportWriter held by the ReportRun. PrintSpecialLists stands alone, while PrintDialPlan runs
// five section printers in a fixed order. Those printers gather their data first and return before
// the page header when they have nothing to list, so an empty section leaves no trace. The
// schedule, relay and group printers hand a CodeLayout and a row callback to CodeSection, which
// owns the common frame. Sections that do print open with PrintHeader and finish with sectionEnd,
// and that pairing must survive any new early return.
constexpr const char* kModule = "frmPrint";

using report::Rows;
using report::TextOf;

/// A name, full stops up to column 30, and the dialled code.
void DottedLine(ReportWriter& w, const QString& name, const QString& code)
{
    w.text(name);
    // Pads to 30 characters, so a 10-character name gets 20 dots. The test keeps the repeat count
    // positive; a name of 30 or more characters runs straight into its code.
    if (name.size() < 30)
        w.text(QString(30 - name.size(), QLatin1Char('.')));
    w.text(code).endLine();
}

} // namespace

void PrintSpecialLists(ReportRun& r)
{
    const Where where{kModule, "PrintSpecialLists"};
    if (!r.sel.special.on())
        return;
    ReportWriter& w = r.w;
    r.PrintHeader();
    // Both lists share one page header and one sectionEnd, so the section is closed after the loop
    // rather than inside it.
    for (int list = 1; list <= 2; ++list) {
        std::vector<QSqlRecord> rows;
        Attempt(where, [&] {
            rows = Rows(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE List=? ORDER BY SPid"), {list});
        });
        // Fixed at 18 entries to match the six lines of three printed below. Further rows are
        // ignored, and slots without a row stay empty but still get their number.
        std::array<QString, 18> entry;
        for (std::size_t i = 0; i < entry.size(); ++i)
            Attempt(where, [&] {
                // Checked before indexing because a list may hold fewer than 18 rows. The throw
                // skips the assignment for this slot, and each slot has its own Attempt.
                if (i >= rows.size())
                    throw std::runtime_error("No current record");
                entry[i] = TextOf(rows[i].value(0));
            });
        w.text(list == 1 ? QStringLiteral("Special Arch Number List A") : QStringLiteral("Special Arch Number List B"))
            .endLine();
        w.emptyLine();
        // Numbers below 10 get a leading space so the colons line up with those of two-digit
        // numbers.
        auto label = [](int k) {
            return (k < 10 ? QStringLiteral(" ") : QString()) + QString::number(k) + QStringLiteral(": ");
        };
        for (int line = 1; line <= 6; ++line) {
            w.text(label(line)).text(entry[std::size_t(line - 1)]);
            w.col(12).text(label(line + 6)).text(entry[std::size_t(line + 5)]);
            w.col(23).text(label(line + 12)).text(entry[std::size_t(line + 11)]);
            w.endLine();
        }
        w.emptyLines(3);
    }
    w.sectionEnd();
}

void PrintDialPlan(ReportRun& r)
{
    if (!r.sel.dialPlan.on())
        return;
    // The order of this list is the printing order. Each part gets its own Attempt and decides for
    // itself whether it has anything to print.
    for (auto part : {PrintStationPlan, PrintSchedCodes, PrintRelayCodes, PrintGroupCodes, PrintVoiceChipPhrases})
        Attempt({kModule, "PrintDialPlan"}, [&] { part(r); });
}

// Loads admin stations and ordinary stations before printing, because the header and the spacing
// between the two blocks depend on which of them have rows.
void PrintStationPlan(ReportRun& r)
{
    const Where where{kModule, "PrintStationPlan"};
    ReportWriter& w = r.w;
    std::vector<QSqlRecord> admins, stations;
    const int numAdmins = SysNumAdminsUsed(r.ctx.sysType);
    // With one admin station or none the query is skipped and the admin block stays out. Otherwise
    // the count is an exclusive limit: a count of 4 selects StationNo values below 4.
    if (numAdmins > 1)
        Attempt(where, [&] {
            admins = Rows(QStringLiteral("SELECT CallerID, archno FROM ADMIN WHERE CallerID IS NOT NULL AND "
                                         "StationNo < ? ORDER BY CallerID"),
                          {numAdmins});
        });
    Attempt(where, [&] {
        stations = Rows(QStringLiteral("SELECT DArchID, CallerID, Arch FROM DEFINEDARCH WHERE CallerID IS NOT NULL "
                                       "AND Arch IS NOT NULL ORDER BY CallerID"));
    });
    if (admins.empty() && stations.empty())
        return;
    r.PrintHeader();
    if (!admins.empty()) {
        w.col(11).text(QStringLiteral("Admin Stations")).endLine();
        w.emptyLine();
        for (const QSqlRecord& a : admins)
            DottedLine(w, TextOf(a.value(0)), TextOf(a.value(1)));
        // Exactly one block closes the section: the admin block does so when no stations follow,
        // otherwise it leaves a gap and the station block closes it.
        if (!stations.empty())
            w.emptyLines(3);
        else
            w.sectionEnd();
    }
    if (!stations.empty()) {
        w.col(14).text(QStringLiteral("Stations")).endLine();
        w.emptyLine();
        for (const QSqlRecord& s : stations)
            Attempt(where, [&] {
                // The stored number is narrowed to 16 bits, then split into a slot and a port by
                // the two helpers.
                const auto id = std::int16_t(s.value(0).toInt());
                const int slot = GetBoardNum(id);
                const int point = GetBoardPort(id);
                // Must come before the slotLetters lookup, which turns the 1-based slot into a
                // 0-based index. The return leaves the lambda, so only this station is skipped.
                if (slot < 1 || slot > kNumSlots)
                    return;
                const int count = CardCatalog().GetNumStnsFromLetter(r.ctx.slotLetters[std::size_t(slot - 1)]);
                // A station is listed only if its port lies within the station count of the card
                // now in that slot; a port of 9 on a card with 8 stations is left out.
                if (point <= count)
                    DottedLine(w, TextOf(s.value(1)), TextOf(s.value(2)));
            });
        w.sectionEnd();
    }
}

namespace
{

/// The frame of the schedule, relay and group code sections.
struct CodeLayout {
    int titleColumn;
    QString title;
    std::array<std::pair<int, QString>, 3> heading;
    int dashes;
    QStringList closing;
};

// Writes title, headings and rule, calls rows for the body, then adds the closing lines and ends
// the section. The callback must end its own lines, since nothing here does so after it returns.
// Callers check for an empty body beforehand, because the header is printed unconditionally.
void CodeSection(ReportRun& r, const CodeLayout& layout, const std::function<void()>& rows)
{
    ReportWriter& w = r.w;
    r.PrintHeader();
    w.col(layout.titleColumn).text(layout.title).endLine();
    w.emptyLine();
    for (const auto& [column, text] : layout.heading)
        w.col(column).text(text);
    w.endLine();
    w.text(QString(layout.dashes, QLatin1Char('-'))).endLine();
    rows();
    w.emptyLines(2);
    for (const QString& line : layout.closing)
        w.text(line).endLine();
    w.sectionEnd();
}

} // namespace

// Works in two passes over the same name-sorted rows: the first flags schedules that have events,
// the second prints the flagged ones. This lets the function return without a header when none
// qualifies.
void PrintSchedCodes(ReportRun& r)
{
    const Where where{kModule, "PrintSchedCodes"};
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral(
            "SELECT ScheduleNo, SchedName FROM SCHEDULEDAYS WHERE SchedName IS NOT NULL ORDER BY SchedName"));
    });
    if (rows.empty())
        return;
    // Indexed directly by schedule number, so 17 elements cover 1 to 16 and element 0 is unused.
    std::array<bool, 17> flagged{};
    bool any = false;
    const int count = SysNumSchedules(r.ctx.sysType, r.ctx.version);
    for (const QSqlRecord& row : rows)
        Attempt(where, [&] {
            const int n = row.value(0).toInt();
            // The limit of 16 protects the flagged array even if the system's schedule count is
            // larger.
            if (n < 1 || n > count || n > 16)
                return;
            // EventNo is one less than ScheduleNo, so schedule 3 is looked up as EventNo 2. A null
            // result means no event row exists, and the schedule stays unflagged.
            if (!ConfigDb().scalar(QStringLiteral("SELECT 1 FROM EVENTS WHERE EventNo=? LIMIT 1"), {n - 1}).isNull()) {
                flagged[std::size_t(n)] = true;
                any = true;
            }
        });
    if (!any)
        return;
    CodeLayout layout{14,
                      QStringLiteral("Schedules"),
                      {{{4, QStringLiteral("Schedule")}, {23, QStringLiteral("On")}, {31, QStringLiteral("Off")}}},
                      35,
                      {QStringLiteral("Enable Automatic Time Schedule     #50*"),
                       QStringLiteral("Disable Automatic Time Schedule    #50#")}};
    CodeSection(r, layout, [&] {
        for (const QSqlRecord& row : rows) {
            const int n = row.value(0).toInt();
            // The range test repeats here because rows still contains the numbers rejected in the
            // first pass, and they must not index flagged.
            if (n < 1 || n > 16 || !flagged[std::size_t(n)])
                continue;
            const QString digits = QString::number(n);
            r.w.text(TextOf(row.value(1)));
            // The number is appended without padding: schedule 3 gives #53* for on and #53# for
            // off, and schedule 12 gives #512* and #512#.
            r.w.col(22).text(QStringLiteral("#5") + digits + QLatin1Char('*'));
            r.w.col(31).text(QStringLiteral("#5") + digits + QLatin1Char('#')).endLine();
        }
    });
}

// The relay limit is applied in the SQL, so unlike the schedules no second filter is needed and a
// non-empty result is enough to print the section.
void PrintRelayCodes(ReportRun& r)
{
    const Where where{kModule, "PrintRelayCodes"};
    if (!SysHasRelayCommands(r.ctx.sysType, r.ctx.version))
        return;
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral("SELECT RelayNo, RelayName FROM RELAYS WHERE RelayName IS NOT NULL AND RelayNo <= ? "
                                   "ORDER BY RelayName"),
                    {SysNumRelays(r.ctx.sysType)});
    });
    if (rows.empty())
        return;
    CodeLayout layout{14,
                      QStringLiteral("Relays"),
                      {{{4, QStringLiteral("Relay")}, {23, QStringLiteral("On")}, {31, QStringLiteral("Off")}}},
                      34,
                      {QStringLiteral("Enable Automatic Relay Operation     #40*"),
                       QStringLiteral("Disable Automatic Relay Operation    #40#")}};
    CodeSection(r, layout, [&] {
        for (const QSqlRecord& row : rows) {
            const QString digits = QString::number(row.value(0).toInt());
            r.w.text(TextOf(row.value(1)));
            // Relay 3 gives #43* for on and #43# for off.
            r.w.col(22).text(QStringLiteral("#4") + digits + QLatin1Char('*'));
            r.w.col(31).text(QStringLiteral("#4") + digits + QLatin1Char('#')).endLine();
        }
    });
}

void PrintGroupCodes(ReportRun& r)
{
    const Where where{kModule, "PrintGroupCodes"};
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral("SELECT GroupNum, GroupName FROM AUDIOGROUPS WHERE GroupName IS NOT NULL AND "
                                   "GroupNum <= ? ORDER BY GroupName"),
                    {SysNumAudioGroups(r.ctx.sysType)});
    });
    if (rows.empty())
        return;
    CodeLayout layout{12,
                      QStringLiteral("Audio Groups"),
                      {{{6, QStringLiteral("Name")}, {21, QStringLiteral("Group")}, {31, QStringLiteral("Code")}}},
                      34,
                      {QStringLiteral("(Note: Change # to #* for Emergency Page)")}};
    CodeSection(r, layout, [&] {
        for (const QSqlRecord& row : rows) {
            const int n = row.value(0).toInt();
            r.w.text(TextOf(row.value(1)));
            r.w.col(22).text(QString::number(n));
            // The dialled code is the group number plus 110, so group 1 prints #111 and group 8
            // prints #118.
            r.w.col(31).text(QLatin1Char('#') + QString::number(n + 110)).endLine();
        }
    });
}

// Prints the phrases that have a description, starting a page lazily when the first one turns up.
// The pass lambda shares its flags across both number ranges, so the second range continues an
// open page instead of starting its own.
void PrintVoiceChipPhrases(ReportRun& r)
{
    const Where where{kModule, "PrintVoiceChipPhrases"};
    const int type = r.ctx.sysType;
    const Single version = r.ctx.version;
    if (!SysHasVoice(type))
        return;
    // Covers indexes 0 to 227, the highest that pass reads. If the load throws, these empty
    // strings remain and nothing is printed; a vector assigned in their place must reach index 227
    // too.
    std::vector<QString> descs(228);
    Attempt(where, [&] { descs = AllPhraseDescs(type, version); });
    const bool vci = SysAllowsVCIPhrases(type, version);
    ReportWriter& w = r.w;
    bool pagePending = true;
    bool upperPending = true;
    bool started = false;
    auto pass = [&](int first, int last) {
        for (int p = first; p <= last; ++p) {
            if (descs[std::size_t(p)].isEmpty())
                continue;
            // A page starts at the first phrase printed and once more at the first one numbered 64
            // or above. With phrases 30, 70 and 130, pages start at 30 and 70, and 130 joins the
            // second. If the first phrase is already 64 or above, both flags clear together and
            // there is one page.
            if (pagePending || (upperPending && p >= 64)) {
                // Closes the previous page before a new header; on the first page there is nothing
                // to close.
                if (started)
                    w.sectionEnd();
                started = true;
                r.PrintHeader();
                if (vci)
                    w.col(7).text(QStringLiteral("Voice Chip Phrases"));
                else
                    w.col(12).text(QStringLiteral("Audio Phrases"));
                w.endLine();
                w.emptyLines(2);
                w.text(QStringLiteral("#31 + Phrase Number + Page Dial Code")).endLine();
                w.emptyLines(2);
                w.text(QStringLiteral("Phrase")).col(12).text(QStringLiteral("Description")).endLine();
                w.text(QString(31, QLatin1Char('-'))).endLine();
                pagePending = false;
                if (p >= 64)
                    upperPending = false;
            }
            w.col(2).text(LeadingZeroes(QString::number(p), 3)).col(12).text(descs[std::size_t(p)]).endLine();
        }
    };
    if (vci)
        pass(24, 127);
    if (SysHasVoiceRAFiles(type, version))
        pass(128, 227);
    // Closes the last page, and is skipped when no phrase had a description.
    if (started)
        w.sectionEnd();
}

} // namespace qmb
