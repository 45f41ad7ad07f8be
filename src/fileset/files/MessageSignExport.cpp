/*
 * Builds the message-sign listing from the configuration tables as CP1252 text and stores it as
 * the twin file. CreateOstrelFile removes the old twin and calls BuildOstrelExport, which runs the
 * section writers in a fixed order over one shared byte array. Most sections go through dataLines,
 * which holds the number of lines steady when rows are missing, and the board sections go through
 * perBoard as well, which picks the slots. Failures travel as a bool beside the text, so a listing
 * with gaps is still produced and the answer alone tells of them.
 */
#include "fileset/files/MessageSignExport.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "fileset/files/AuxFileSupport.h"

#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{

// Field formats of the export: fixed widths keep the last characters of a longer text.
QString lastChars(const QString& padded, int width)
{
    // A text shorter than width comes back whole, so the callers put their padding in front first.
    return padded.right(width);
}
QString dec(long long v)
{
    return QString::number(v);
}
QString dec2(long long v)
{
    // 7 becomes "007" and then "07"; 123 becomes "00123" and then "23", so higher digits are
    // dropped without an error.
    return lastChars(QStringLiteral("00") + QString::number(v), 2);
}
QString hexN(long long v, int width)
{
    // With width 2, 10 becomes "00A" and then "0A", while 300 (hex 12C) keeps only "2C".
    return lastChars(QString(width, QLatin1Char('0')) + QString::number(v, 16).toUpper(), width);
}
QString hex2(long long v)
{
    return hexN(v, 2);
}
QString hex4(long long v)
{
    return hexN(v, 4);
}
QString code4(const QString& code)
{
    // Right-aligns in four columns: "12" gets two leading blanks, and "12345" loses its first
    // character.
    return lastChars(QStringLiteral("    ") + code, 4);
}

void line(QByteArray& out, const QString& text)
{
    out += ToCp1252(text) + "\r\n";
}

// Writes count data lines from the rows of a query; a missing row or a
// value that cannot be formatted gives a bare ":" line, so the section keeps
// its number of lines, and fails the section.
template <class Format>
bool dataLines(QByteArray& out, int count, const QString& sql, const QVariantList& binds, const Where& where,
               Format&& format)
{
    bool ok = true;
    std::vector<QVariantList> rows;
    // A failed query leaves rows empty, so the loop below still runs and writes count bare lines.
    if (!Attempt(where, [&] { rows = RowValues(sql, binds); }))
        ok = false;
    for (int i = 0; i < count; ++i) {
        QString text;
        if (!Attempt(where, [&] {
                // Rows beyond count are never looked at and do not fail the section; only a
                // shortage does.
                if (i >= int(rows.size()))
                    throw std::runtime_error("No current record");
                text = format(rows[i]);
            })) {
            ok = false;
            text.clear();
        }
        line(out, QLatin1Char(':') + text);
    }
    return ok;
}

QString hex2of(const QVariantList& row, int k)
{
    // k counts the columns of the select from 0. A value that Number refuses throws, and dataLines
    // then writes the whole row as a bare line.
    return hex2(Number(row.at(k), "byte"));
}

bool stationBoard(const ExportSlotLetters& letters, int board)
{
    // at() throws for a board outside the slot array, so this is called inside Attempt.
    return CardCatalog().IsStationCard(letters.at(board));
}

// Runs section for each station card slot in the range. The slot number, counted from 0, is both
// the Board key of the query and the number in the header: station cards in slots 0 and 2 give
// BOARD00 and BOARD02, with nothing written for slot 1.
template <class Section>
bool perBoard(const ExportSlotLetters& letters, int sysType, const Where& where, Section&& section)
{
    bool ok = true;
    const int boards = std::min<int>(SysNumStnCardsUsed(sysType), kMaxStnCards);
    for (int b = 0; b < boards; ++b) {
        bool isStation = false;
        // When the card lookup fails, isStation stays false: the board gets no section, and the
        // failure shows only in the answer.
        if (!Attempt(where, [&] { isStation = stationBoard(letters, b); }))
            ok = false;
        if (isStation)
            ok &= section(b);
    }
    return ok;
}

} // namespace

bool WriteOstrelVersion(QByteArray& out)
{
    line(out, QStringLiteral("[FILEVERSIONNUMBER]"));
    line(out, QStringLiteral(":00"));
    return true;
}

bool WriteOstrelAdmin(QByteArray& out)
{
    line(out, QStringLiteral("[ADMINPHONES]"));
    // The code is padded to four columns and the caller ID follows without a separator, so the
    // fixed width is what splits them: "12" and "555" give ":  12555".
    return dataLines(out, 4, QStringLiteral("SELECT archno, CallerID FROM ADMIN ORDER BY StationNo"), {},
                     {kOstrelModule, "WriteOstrelAdmin"}, [](const QVariantList& r) {
                         // A Null code would convert to an empty string and pass as four blanks;
                         // the throw makes it a failed line instead.
                         if (r.at(0).isNull())
                             throw FieldRangeError("Invalid use of Null: archno");
                         return code4(r.at(0).toString()) + Text(r.at(1));
                     });
}

bool WriteOstrelSys(QByteArray& out)
{
    const Where where{kOstrelModule, "WriteOstrelSys"};
    line(out, QStringLiteral("[SYSTEM]"));
    bool ok = true;
    std::vector<QVariantList> rows;
    if (!Attempt(where, [&] {
            rows = RowValues(QStringLiteral("SELECT EmerTimeOut, EmerAdmin, EmerXferPG, EmerXFer2Paging, "
                                            "EmerXFer2PageTimeOut FROM MISC ORDER BY rowid LIMIT 1"));
        }))
        ok = false;
    // One row supplies five lines here, one per column, so dataLines with its one line per row
    // does not fit. The last column, the page timeout, gets four hex digits and the others two:
    // 300 is written as "012C".
    for (int k = 0; k < 5; ++k) {
        QString text;
        if (!Attempt(where, [&] {
                // Without a MISC row each of the five passes throws, which keeps five bare lines
                // in the section.
                if (rows.empty())
                    throw std::runtime_error("No current record");
                const long long v = Number(rows[0].at(k), "MISC");
                text = k == 4 ? hex4(v) : hex2(v);
            }))
            ok = false;
        line(out, QLatin1Char(':') + text);
    }
    return ok;
}

bool WriteOstrelEvents(QByteArray& out)
{
    const Where where{kOstrelModule, "WriteOstrelEvents"};
    line(out, QStringLiteral("[EVENTS]"));
    int count = 0;
    // The number of lines follows the table, so it has to be known before dataLines runs. If the
    // count fails, the section consists of its header alone.
    if (!Attempt(where, [&] { count = ConfigDb().scalar(QStringLiteral("SELECT count(*) FROM EVENTS")).toInt(); }))
        return false;
    return dataLines(out, count,
                     QStringLiteral("SELECT EventNo, EHour, EMin, MsgNum FROM EVENTS ORDER BY EventNo, EHour, EMin"),
                     {}, where, [](const QVariantList& r) {
                         // EventNo is written one higher than stored and without padding; the
                         // fields after it have fixed widths and can be split off from the right.
                         // Event 9 at 7:05 with message 18 gives ":10070512".
                         return dec(Number(r.at(0), "EventNo") + 1) + dec2(Number(r.at(1), "EHour")) +
                                dec2(Number(r.at(2), "EMin")) + hex2(Number(r.at(3), "MsgNum"));
                     });
}

bool WriteOstrelRelays(QByteArray& out)
{
    line(out, QStringLiteral("[RELAYS]"));
    // The relay number is not written; a line's position in the sorted list identifies the relay,
    // which is why a missing row must still take up a line.
    return dataLines(out, 8, QStringLiteral("SELECT MsgNum FROM RELAYS ORDER BY RelayNo"), {},
                     {kOstrelModule, "WriteOstrelRelays"}, [](const QVariantList& r) { return hex2of(r, 0); });
}

bool WriteOstrelTones(QByteArray& out)
{
    line(out, QStringLiteral("[TONES]"));
    return dataLines(out, 5, QStringLiteral("SELECT MsgNum FROM TONEMESSAGES ORDER BY ToneNum"), {},
                     {kOstrelModule, "WriteOstrelTones"}, [](const QVariantList& r) { return hex2of(r, 0); });
}

bool WriteOstrelStations(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType)
{
    const Where where{kOstrelModule, "WriteOstrelStations"};
    return perBoard(slotLetters, sysType, where, [&](int b) {
        line(out, QStringLiteral("[STATIONS-BOARD%1]").arg(dec2(b)));
        // Each station board gets 24 lines in DArchID order, however many rows it has, so a line's
        // position within the section carries its meaning.
        return dataLines(out, 24,
                         QStringLiteral("SELECT Arch, CallerID FROM DEFINEDARCH WHERE Board = ? ORDER BY DArchID"), {b},
                         where, [](const QVariantList& r) { return code4(Text(r.at(0))) + Text(r.at(1)); });
    });
}

bool WriteOstrelAudio(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType)
{
    const Where where{kOstrelModule, "WriteOstrelAudio"};
    return perBoard(slotLetters, sysType, where, [&](int b) {
        line(out, QStringLiteral("[AUDIOGROUPS-BOARD%1]").arg(dec2(b)));
        // Three bytes are joined as six hex digits: 1, 0 and 128 give ":010080". The 72 lines
        // follow GroupsId within the board.
        return dataLines(out, 72,
                         QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM GROUPS WHERE Board = ? ORDER BY GroupsId"),
                         {b}, where, [](const QVariantList& r) { return hex2of(r, 0) + hex2of(r, 1) + hex2of(r, 2); });
    });
}

bool WriteOstrelTime(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType)
{
    const Where where{kOstrelModule, "WriteOstrelTime"};
    return perBoard(slotLetters, sysType, where, [&](int b) {
        line(out, QStringLiteral("[TIMEGROUPS-BOARD%1]").arg(dec2(b)));
        // Same three-byte form as the audio groups, with eight lines per board.
        return dataLines(out, 8,
                         QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM EVENTDIST WHERE Board = ? ORDER BY EventDist"),
                         {b}, where, [](const QVariantList& r) { return hex2of(r, 0) + hex2of(r, 1) + hex2of(r, 2); });
    });
}

bool WriteOstrelGroupNames(QByteArray& out)
{
    const Where where{kOstrelModule, "WriteOstrelGroupNames"};
    line(out, QStringLiteral("[GROUPNAMES]"));
    const auto name = [](const QVariantList& r) { return Text(r.at(0)); };
    bool ok =
        dataLines(out, 8, QStringLiteral("SELECT SchedName FROM SCHEDULEDAYS ORDER BY ScheduleNo"), {}, where, name);
    ok &= dataLines(out, 8, QStringLiteral("SELECT GroupName FROM TIMEGROUPS ORDER BY GroupNum"), {}, where, name);
    ok &= dataLines(out, 72, QStringLiteral("SELECT GroupName FROM AUDIOGROUPS ORDER BY GroupNum"), {}, where, name);
    return ok;
}

bool WriteOstrelMessages(QByteArray& out)
{
    line(out, QStringLiteral("[TEXTMESSAGES]"));
    return dataLines(out, 99, QStringLiteral("SELECT MsgText FROM TEXTMESSAGES ORDER BY MsgNum"), {},
                     {kOstrelModule, "WriteOstrelMessages"}, [](const QVariantList& r) { return Text(r.at(0)); });
}

bool BuildOstrelExport(QByteArray& out, const ExportSlotLetters& slotLetters, int sysType)
{
    Work work;
    out.clear();
    // Every section is written whatever the earlier ones answered.
    bool ok = WriteOstrelVersion(out);
    // With &= the call on the right runs even when ok is already false; && would skip the section.
    ok &= WriteOstrelAdmin(out);
    ok &= WriteOstrelSys(out);
    ok &= WriteOstrelEvents(out);
    ok &= WriteOstrelRelays(out);
    ok &= WriteOstrelTones(out);
    ok &= WriteOstrelStations(out, slotLetters, sysType);
    ok &= WriteOstrelAudio(out, slotLetters, sysType);
    ok &= WriteOstrelTime(out, slotLetters, sysType);
    ok &= WriteOstrelGroupNames(out);
    ok &= WriteOstrelMessages(out);
    line(out, QStringLiteral("[END]"));
    return ok;
}

bool CreateOstrelFile(const QString& folder, const ExportSlotLetters& slotLetters, int sysType)
{
    const QString twin = InFolder(folder, kOstrelExportTwin);
    // Removing the old twin first means that a later failure cannot leave an earlier listing in
    // its place.
    if (!filekit::RemoveFile(twin))
        return false;
    QByteArray text;
    const bool ok = BuildOstrelExport(text, slotLetters, sysType);
    // The text is written even when ok is false, so the presence of the twin does not prove a
    // complete export; the caller has to check the answer.
    if (!WriteFileReplacing(twin, text)) {
        ReportError(75, QStringLiteral("Cannot write ") + twin, Ctx().ProgramName, QString::fromUtf8(kOstrelModule),
                    QStringLiteral("CreateOstrelFile"));
        return false;
    }
    return ok;
}

} // namespace qmb
