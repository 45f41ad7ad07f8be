/*
 * Carries the system-wide settings of a set between the bytes of file number 1 and the rows of the
 * configuration database. A Get function takes its run of bytes and updates rows; the matching Put
 * function fills a buffer from those rows and appends it. The sections have no length or tag of
 * their own, so reading and writing must call them in the same order and keep to the same widths.
 * ReadSystemFile runs the readers in one transaction and, through heldEdits, queues their edits of
 * single-row tables to merge them at the end. BuildSystemFile chains the writers and stops at the
 * first that fails.
 */
#include "fileset/SystemFile.h"

#include "core/Capabilities.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/RowChecks.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/Binary.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/SetFileIO.h"

#include <QVariant>
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qmb {

namespace {

// One number serves the lookup of the set's file, the name it is written under and the handler's
// registration, so the three cannot drift apart.
constexpr int kSystemFileNo = 1;
// The module names that error reports carry for the reading side and the writing side.
const char* const kRead = "ModReadFiles";
const char* const kWrite = "ModOutput2Files";

// The order is that of the bytes in the file: the day at index d owns bytes 2d (hour) and 2d + 1
// (minute), so Wed at index 4 has bytes 8 and 9. The names are also matched against the Desc
// column.
const char* const kDays[8] = {"Holiday", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

using Bytes = std::vector<std::uint8_t>;

// Readers take their bytes through this before they touch the database, so a failed edit leaves
// the position in the file where the next section begins.
Bytes take(ByteReader& in, int n)
{
    Bytes b(std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        b[std::size_t(i)] = in.byte();
    return b;
}

// Appends the buffer at its full length. Writers call it after a failed query too, with the bytes
// not reached still at their preset value.
void put(ByteWriter& out, const Bytes& b)
{
    for (std::uint8_t v : b)
        out.byte(v);
}

// Ends the caller's work by an exception. Callers run inside Attempt or a try block, so a missing
// row fails one section or one edit and not the whole program.
[[noreturn]] void noRecord(const QString& table)
{
    throw std::runtime_error(("No current record in " + table).toStdString());
}

/// Edits of single-row tables held back while a whole file is read, so that
/// each table's row is written by one statement (see ReadSystemFile).
struct HeldEdit {
    // The section the edit is reported under if it has to be made alone. Only the pointer is kept,
    // which holds because the readers pass string literals.
    const char* procedure;
    QString table;
    // The column that decides which row is first. Edits are merged only when both table and order
    // agree, as otherwise they could mean different rows.
    QString order;
    // The text of the SET list, with one question mark for each entry of binds, in the same order.
    QString assignments;
    QVariantList binds;
};
// Null means that an edit is made at once. ReadSystemFile points it at its own list for the length
// of a reading; holds do not nest, since the end of one sets this back to null whatever was there
// before.
std::vector<HeldEdit>* heldEdits = nullptr;

/// Edits the single row of a table (the first in key order): the section
/// readers of single-row tables store into the row the table opens at.
void runFirstRowEdit(const QString& table, const QString& order, const QString& assignments, const QVariantList& binds)
{
    // The inner SELECT picks the one row, so that a table with several rows has only its first
    // changed. The three texts are put in by a single arg call, so a percent sign inside one of
    // them is not taken for a place marker.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 ORDER BY %3 LIMIT 1)")
                            .arg(table, assignments, order);
    // In an empty table the inner SELECT gives NULL, which equals no rowid, and the statement
    // succeeds with a count of 0. Without this test the lost values would go unnoticed.
    if (ConfigDb().execCount(sql, binds) == 0)
        noRecord(table);
}

// While a hold is on, this only queues. The caller's Attempt then succeeds even if the row is
// missing or the statement cannot run; such an error comes up later, in writeHeldEdits, under the
// procedure's name given here.
void updateFirstRow(const char* procedure, const QString& table, const QString& order, const QString& assignments,
                    const QVariantList& binds)
{
    if (heldEdits)
        heldEdits->push_back({procedure, table, order, assignments, binds});
    else
        runFirstRowEdit(table, order, assignments, binds);
}

// The sections that store into MISC all come through here with the same table and order, which is
// what lets writeHeldEdits put them into one statement.
void updateMisc(const char* procedure, const QString& assignments, const QVariantList& binds)
{
    updateFirstRow(procedure, QStringLiteral("MISC"), QStringLiteral("MiscID"), assignments, binds);
}

/// Writes the held edits: those of one table's row by one statement, in the
/// order they were made (a field set twice keeps the later value). Where
/// that statement fails (it then changed nothing), the table's edits are
/// made one by one, each reported under its own section as if never held.
void writeHeldEdits(const std::vector<HeldEdit>& edits)
{
    // Marks the edits that already went into an earlier table's group, so that none is made twice.
    std::vector<bool> taken(edits.size(), false);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (taken[i])
            continue;
        QString assignments;
        QVariantList binds;
        std::vector<std::size_t> same;
        // Collects from i onwards the edits of the same row, wherever they stand in the list: the
        // one for TIMECLOCKDIALING may lie between two for MISC.
        for (std::size_t k = i; k < edits.size(); ++k) {
            if (taken[k] || edits[k].table != edits[i].table || edits[k].order != edits[i].order)
                continue;
            taken[k] = true;
            same.push_back(k);
            if (!assignments.isEmpty())
                assignments += QStringLiteral(", ");
            // The question marks are matched to the binds by position alone, so text and binds
            // must grow in step. ModemBaud = ? followed by SystemType = ? becomes one list with
            // two marks and the two values in that order.
            assignments += edits[k].assignments;
            binds += edits[k].binds;
        }
        try {
            runFirstRowEdit(edits[i].table, edits[i].order, assignments, binds);
            // The group is done, so the single edits below are skipped. The catch is left empty on
            // purpose: the failure is reported by the edits made one by one, under the section
            // that caused it.
            continue;
        } catch (const std::exception&) {
        }
        // One bad section thus costs only its own fields; the others of the same table are still
        // stored.
        for (std::size_t k : same)
            Attempt({kRead, edits[k].procedure},
                    [&] { runFirstRowEdit(edits[k].table, edits[k].order, edits[k].assignments, edits[k].binds); });
    }
}

/// The rows of a query, walked as a query's rows are walked: read at once
/// on the engine's interface, through the statement the connection keeps
/// for the text, so that the next save does not prepare it again.
class Cursor
{
  public:
    // Holds no rows. It lets a writer declare the cursor outside an Attempt and fill it inside.
    Cursor() = default;
    // The query runs to its end here. An error is therefore thrown by the constructor, which must
    // stand inside an Attempt, and changes made to the table afterwards do not show in the rows.
    Cursor(const QString& sql, const QVariantList& binds = {}) : rows_(ConfigDb().rows(sql, binds)) {}
    // The cursor starts before the first row, so next() must be called once before value() gives
    // anything.
    bool next() { return ++at_ < qsizetype(rows_.size()); }
    /// A column of the current row; an invalid value off the rows.
    QVariant value(int column) const
    {
        // The range test also covers a cursor that was never moved or has run off the end. The
        // invalid QVariant it then gives reports isNull(), so callers treat it like a NULL column.
        return at_ >= 0 && at_ < qsizetype(rows_.size()) ? rows_[size_t(at_)].value(column) : QVariant();
    }

  private:
    std::vector<QVariantList> rows_;
    // Index of the current row; -1 stands before the first one.
    qsizetype at_ = -1;
};

/// The first row of a table in key order, positioned; throws when there is none.
Cursor firstRow(const QString& table, const QString& columns, const QString& order)
{
    // The columns are later read by their position in this list, counted from 0, so a caller that
    // reorders its column text must also reorder its value() calls.
    Cursor q(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1").arg(columns, table, order));
    if (!q.next())
        noRecord(table);
    // The cursor already stands on the row: callers read it without calling next(), which would
    // move them off it.
    return q;
}

// The read counterpart of updateMisc: both pick the row by MiscID, so a save reads the row that a
// reading stored into.
Cursor miscRow(const QString& columns)
{
    return firstRow(QStringLiteral("MISC"), columns, QStringLiteral("MiscID"));
}

// Brings a duration into one byte. Negative values become 0 and 0 to 255 stay as they are; a
// larger one, such as 300, becomes 254 on a type with voice and 98 on one without.
int clampDuration(long long d, int sysType)
{
    if (d < 0)
        return 0;
    if (d <= 255)
        return int(d);
    return SysHasVoice(sysType) ? 254 : 98;
}

// Joins the bytes from index from up to, but not including, to as decimal numbers. A byte above 9
// adds more than one digit: 1, 2, 255, 12 gives 1212 with skip255 set and 1225512 without, so the
// text can be longer than the run of bytes.
QString decimalDigits(const Bytes& b, std::size_t from, std::size_t to, bool skip255)
{
    QString s;
    for (std::size_t i = from; i < to; ++i)
        if (!(skip255 && b[i] == 255))
            s += QString::number(b[i]);
    return s;
}

// The inverse of a digit read by decimalDigits: the character 7 gives 7. Anything but an ASCII
// digit gives 0 and no error.
std::uint8_t digitValue(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? std::uint8_t(c.unicode() - '0') : 0;
}

// Turns a database flag into the byte 1 or 0, whatever form AsBool accepts as true.
int boolByte(const QVariant& v) { return AsBool(v) ? 1 : 0; }

/// Address bytes for the call-record sections; a malformed address throws.
std::array<std::uint8_t, 4> smdrAddress(const QVariant& v, const char* field)
{
    // Tested before the parsing so that a NULL is reported as such and not as a malformed address.
    if (v.isNull())
        throw FieldRangeError(std::string("Invalid use of Null (") + field + ")");
    std::array<std::uint8_t, 4> a{};
    if (ParseIPv4(v.toString(), a) != IPParse::Ok)
        throw FieldRangeError(std::string("Not an IPv4 address (") + field + ")");
    return a;
}

/// A text as NOCASE compares it: each ASCII capital as its small letter.
QByteArray noCase(const char* text, int bytes)
{
    QByteArray out(text, bytes);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

void dayOrNight(ByteReader& in, bool day, const char* proc)
{
    // Eight pairs of hour and minute in the order of kDays. They are taken before the database is
    // asked, so the night's bytes follow correctly even if the day's rows cannot be stored.
    const Bytes b = take(in, 16);
    const Db db = ConfigDb();
    // Each day's time goes to the first row (by DayNightId) of the day's
    // rows (Day <> 0) or the night's (Day = 0, a NULL neither) that the
    // day's name names, NOCASE. The rows are read once and each time is
    // written to its row by its key; where they hold what this cannot tell
    // apart as the engine would (a Day other than a whole number, a name
    // other than a text or one holding a NUL), each time finds its row in
    // its statement, as one text for the day's rows and the night's.
    std::vector<std::pair<sqlite3_int64, QByteArray>> named; ///< key, name as NOCASE compares it
    const bool listed =
        EachRow("SELECT DayNightId, Day, \"Desc\" FROM DAYNIGHTTIMES ORDER BY DayNightId", [&](sqlite3_stmt* row) {
            // The types are asked before any value is fetched, because SQLite leaves the type
            // undefined once a fetch has converted the column.
            const int dayType = sqlite3_column_type(row, 1);
            const int nameType = sqlite3_column_type(row, 2);
            if ((dayType != SQLITE_INTEGER && dayType != SQLITE_NULL) ||
                (nameType != SQLITE_TEXT && nameType != SQLITE_NULL) || sqlite3_column_type(row, 0) != SQLITE_INTEGER)
                return false;
            // Rows of the other half, and rows with a NULL in Day or Desc, are passed over without
            // giving up the list: no day could match them in the fallback statement either.
            if (dayType == SQLITE_NULL || nameType == SQLITE_NULL || (sqlite3_column_int64(row, 1) != 0) != day)
                return true;
            // The text is fetched before its length, so that the length counts the UTF-8 bytes of
            // this very text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            const int bytes = sqlite3_column_bytes(row, 2);
            if (!text || std::memchr(text, 0, std::size_t(bytes)))
                return false;
            named.emplace_back(sqlite3_column_int64(row, 0), noCase(text, bytes));
            return true;
        });
    // When a row was refused, named may be partly filled; it is then left unused and the statement
    // below does the whole work.
    if (listed) {
        const QString sql = QStringLiteral("UPDATE DAYNIGHTTIMES SET Hour = ?, Minute = ? WHERE DayNightId = ?");
        for (int d = 0; d < 8; ++d) {
            const QByteArray name = noCase(kDays[d], int(std::strlen(kDays[d])));
            // The list is in DayNightId order, so the first match is the row with the lowest key,
            // the same one that ORDER BY and LIMIT 1 choose in the fallback.
            const auto row = std::find_if(named.begin(), named.end(), [&](const auto& r) { return r.second == name; });
            // A day without a row is passed over without a report, just as the fallback statement
            // would change no row for it.
            if (row == named.end())
                continue;
            // One Attempt for each day, so that a time that cannot be stored does not hold back
            // the days after it.
            Attempt({kRead, proc}, [&] {
                db.run(sql, {b[std::size_t(2 * d)], b[std::size_t(2 * d + 1)], static_cast<long long>(row->first)});
            });
        }
        return;
    }
    // Day <> 0 gives 1 or 0 to compare with the bound flag, and NULL for a NULL Day, which matches
    // neither half.
    const QString sql = QStringLiteral("UPDATE DAYNIGHTTIMES SET Hour = ?, Minute = ? WHERE DayNightId = "
                                       "(SELECT DayNightId FROM DAYNIGHTTIMES WHERE (Day <> 0) = ? AND \"Desc\" = ? "
                                       "COLLATE NOCASE ORDER BY DayNightId LIMIT 1)");
    for (int d = 0; d < 8; ++d) {
        Attempt({kRead, proc}, [&] {
            db.run(sql, {b[std::size_t(2 * d)], b[std::size_t(2 * d + 1)], day ? 1 : 0, kDays[d]});
        });
    }
}

void getFileType(ByteReader& in, int row, int n, const char* proc)
{
    // The number of bytes differs from row to row, so the statement is built to fit. For n = 4 it
    // sets Byte1 to Byte4; for n = 1 it sets only Byte1 and leaves the other columns as they were.
    const Bytes b = take(in, n);
    Attempt({kRead, proc}, [&] {
        QStringList sets;
        QVariantList binds;
        for (int i = 0; i < n; ++i) {
            sets << QStringLiteral("Byte%1 = ?").arg(i + 1);
            binds << b[std::size_t(i)];
        }
        // The row number goes in last because its question mark stands in the WHERE clause, after
        // those of the SET list.
        binds << row;
        ConfigDb().exec(QStringLiteral("UPDATE FILETYPE SET %1 WHERE FileNo = ?").arg(sets.join(", ")), binds);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Admin stations

void GetAdmin(ByteReader& in, int versionByte, int curType, Single curVersion)
{
    // One record for each of the stations 0 to 3. A record is 5 bytes long in files below version
    // 2 and 5 + 15 + 8 = 28 bytes from version 2 on.
    for (int k = 0; k < 4; ++k) {
        const Bytes rec = take(in, 5);
        QString callerId;
        // In a file below version 2 these stay 0 and are stored so: the extra columns are
        // overwritten with 0, not left at their old values.
        Bytes extra(8, 0);
        if (versionByte >= 2) {
            // The caller ID and the extra bytes are consumed whenever the version has them, even
            // if the current type does not use the caller ID; otherwise the next station's record
            // would begin in the middle of this one.
            const QByteArray cid = in.bytes(15);
            extra = take(in, 8);
            if (SysEnhanced(curType, curVersion))
                callerId = TrimSpaces(FromCp1252(cid));
        }
        Attempt({kRead, "GetAdmin"}, [&] {
            // A priority of 0 in the file is stored as 1, and an empty caller ID as NULL.
            QVariantList binds{TextValue(DecodeArchChunk(rec[0], rec[1])), rec[2], rec[3] == 0 ? 1 : rec[3], rec[4],
                               callerId.isEmpty() ? QVariant() : QVariant(callerId)};
            for (std::uint8_t e : extra)
                binds << e;
            // The station number belongs to the WHERE clause, so it must follow the eight extra
            // bytes in the list of binds.
            binds << k;
            ConfigDb().exec(QStringLiteral("UPDATE ADMIN SET archno = ?, cf_index = ?, Priority = ?, aa_va = ?, "
                                           "CallerID = ?, VoiceChipPhrase = ?, EB2 = ?, EB3 = ?, EB4 = ?, EB5 = ?, "
                                           "EB6 = ?, EB7 = ?, EB8 = ? WHERE StationNo = ?"),
                            binds);
        });
    }
}

// Writes the four station records, 5 bytes each or 28 for an enhanced type. A record with a bad
// field is still written, with what was filled before the error, and the loop goes on so that
// faults of later stations are reported too. A missing row ends the section. Both give false.
bool PutAdmin(ByteWriter& out, int sysType, Single version)
{
    bool result = true;
    const bool enhanced = SysEnhanced(sysType, version);
    for (int k = 0; k < 4; ++k) {
        // Attempt gives false for a missing row and for a bad field alike; this flag, set from
        // inside the lambda, tells the two apart.
        bool found = true;
        // The caller ID starts as 15 spaces, so a shorter text is padded on the right and a NULL
        // is written as blanks.
        Bytes rec(5, 0), cid(15, ' '), extra(8, 0);
        const bool ok = Attempt({kWrite, "PutAdmin"}, [&] {
            Cursor q(
                QStringLiteral("SELECT archno, cf_index, Priority, aa_va, CallerID, VoiceChipPhrase, EB2, EB3, EB4, "
                               "EB5, EB6, EB7, EB8 FROM ADMIN WHERE StationNo = ? ORDER BY rowid LIMIT 1"),
                {k});
            if (!q.next()) {
                found = false;
                throw std::runtime_error("No ADMIN row for admin station " + std::to_string(k));
            }
            if (q.value(0).isNull())
                throw FieldRangeError("Invalid use of Null (archno)");
            // The text is put into capitals before it is packed into the two bytes that GetAdmin
            // unpacks with DecodeArchChunk.
            const QByteArray chunk = MakeArchChunk(q.value(0).toString().toUpper());
            rec[0] = std::uint8_t(chunk[0]);
            rec[1] = std::uint8_t(chunk[1]);
            rec[2] = ByteOf(q.value(1), "cf_index");
            rec[3] = ByteOf(q.value(2), "Priority");
            rec[4] = ByteOf(q.value(3), "aa_va");
            if (enhanced) {
                if (!q.value(4).isNull()) {
                    const QString text = TrimSpaces(q.value(4).toString());
                    // The length is tested before the copy below, which writes into the 15 bytes
                    // of cid without a test of its own.
                    if (text.size() > 15)
                        throw FieldRangeError("Caller ID longer than 15 characters");
                    // A character the controller cannot show fails the save rather than being changed.
                    if (!std::all_of(text.begin(), text.end(), InCp1252))
                        throw FieldRangeError("Caller ID character out of range");
                    const QByteArray bytes = ToCp1252(text);
                    for (int i = 0; i < bytes.size(); ++i)
                        cid[std::size_t(i)] = std::uint8_t(bytes.at(i));
                }
                // The names follow the SELECT list from column 5 on and are used only to name the
                // field in an error.
                static const char* const names[8] = {"VoiceChipPhrase", "EB2", "EB3", "EB4",
                                                     "EB5",             "EB6", "EB7", "EB8"};
                for (int i = 0; i < 8; ++i)
                    extra[std::size_t(i)] = ByteOf(q.value(5 + i), names[i]);
            }
        });
        // Stops before anything of this station is written; the records of the stations before it
        // are already in the output.
        if (!found)
            return false; // no further record is written
        if (!ok)
            result = false;
        put(out, rec);
        if (enhanced) {
            put(out, cid);
            put(out, extra);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Day and night times, holidays, daylight saving, passwords

void GetDayModeTiming(ByteReader& in) { dayOrNight(in, true, "GetDayModeTiming"); }
// The night's 16 bytes follow the day's directly, so the two readers must be called in that order.
void GetNightModeTiming(ByteReader& in) { dayOrNight(in, false, "GetNightModeTiming"); }

// Writes the first 16 rows in key order as pairs, without looking at Day or Desc. The reader
// places times by name, so the keys must run through the day's rows and then the night's, each in
// the order of kDays, for a time to come back to its own row.
bool PutDayNightModeTiming(ByteWriter& out)
{
    Bytes b(32, 0);
    const bool ok = Attempt({kWrite, "PutDayNightModeTiming"}, [&] {
        Cursor q(QStringLiteral("SELECT Hour, Minute FROM DAYNIGHTTIMES ORDER BY DayNightId LIMIT 16"));
        for (int i = 0; i < 16; ++i) {
            // With fewer than 16 rows the section fails, but its 32 bytes are still written, zero
            // from the first missing row on.
            if (!q.next())
                noRecord(QStringLiteral("DAYNIGHTTIMES"));
            b[std::size_t(2 * i)] = ByteOf(q.value(0), "Hour");
            b[std::size_t(2 * i + 1)] = ByteOf(q.value(1), "Minute");
        }
    });
    put(out, b);
    return ok;
}

// Stores the 15 pairs of month and day by HolidayNo. Pairs of 0 are stored as well, which clears
// holidays left from before.
void GetHolidayList(ByteReader& in)
{
    const Bytes b = take(in, 30);
    for (int n = 1; n <= 15; ++n)
        Attempt({kRead, "GetHolidayList"}, [&] {
            // HolidayNo counts from 1, so number 3 takes bytes 4 and 5.
            ConfigDb().exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth = ?, HDay = ? WHERE HolidayNo = ?"),
                            {b[std::size_t(2 * n - 2)], b[std::size_t(2 * n - 1)], n});
        });
}

// Writes the holidays in date order, closed up to the front, with zeros after them. Rows 12/25,
// 0/0 and 1/1 become 1, 1, 12, 25 and then zeros, so a holiday may come back under another
// HolidayNo.
bool PutHolidayList(ByteWriter& out)
{
    Bytes b(30, 0);
    const bool ok = Attempt({kWrite, "PutHolidayList"}, [&] {
        // A month that is 0 or NULL fails the condition and takes no place. The query may give
        // more than 15 rows; the loop stops at the 15 the section has room for.
        Cursor q(
            QStringLiteral("SELECT HMonth, HDay FROM HOLIDAYLIST WHERE HMonth <> 0 ORDER BY HMonth, HDay, HolidayNo"));
        for (int i = 0; i < 15 && q.next(); ++i) {
            b[std::size_t(2 * i)] = ByteOf(q.value(0), "HMonth");
            b[std::size_t(2 * i + 1)] = ByteOf(q.value(1), "HDay");
        }
    });
    put(out, b);
    return ok;
}

void GetAutoDayLightSaving(ByteReader& in)
{
    const Bytes b = take(in, 6);
    Attempt({kRead, "GetAutoDayLightSaving"}, [&] {
        // The six bytes go to the columns in this order, and PutAutoDayLightSaving selects them in
        // the same one; the two lists must be changed together.
        updateMisc("GetAutoDayLightSaving", QStringLiteral("DSTSPMonth = ?, DSTSPDay = ?, DSTSPHour = ?, DSTFMonth = ?, DSTFDay = ?, DSTFHour = ?"),
                   {b[0], b[1], b[2], b[3], b[4], b[5]});
    });
}

bool PutAutoDayLightSaving(ByteWriter& out)
{
    Bytes b(6, 0);
    const bool ok = Attempt({kWrite, "PutAutoDayLightSaving"}, [&] {
        Cursor q = miscRow(QStringLiteral("DSTSPMonth, DSTSPDay, DSTSPHour, DSTFMonth, DSTFDay, DSTFHour"));
        // Must keep the order of the SELECT list above, as one index serves the column, the name
        // in an error and the byte.
        static const char* const names[6] = {"DSTSPMonth", "DSTSPDay", "DSTSPHour", "DSTFMonth", "DSTFDay", "DSTFHour"};
        for (int i = 0; i < 6; ++i)
            b[std::size_t(i)] = ByteOf(q.value(i), names[i]);
    });
    put(out, b);
    return ok;
}

void GetPasswords(ByteReader& in)
{
    // Eight bytes of system password, eight of diagnostic password and four of feature password,
    // one digit to a byte, with 255 in unused places. So 1, 2, 3, 4 and four times 255 read as
    // 1234.
    const Bytes b = take(in, 20);
    // A byte above 9 reads as its number's digits; a password is kept to
    // the digits its bytes can hold, or it could not be saved again.
    const QString sys = decimalDigits(b, 0, 8, true).left(8);
    const QString diag = decimalDigits(b, 8, 16, true).left(8);
    const QString feature = decimalDigits(b, 16, 20, true).left(4);
    Attempt({kRead, "GetPasswords"}, [&] {
        updateMisc("GetPasswords", QStringLiteral("SystemPassword = ?, DiagPassword = ?, FeaturePassword = ?"), {TextValue(sys), TextValue(diag), TextValue(feature)});
    });
}

// Writes the three passwords at the offsets GetPasswords reads them from. A NULL or a password too
// long for its places fails the section.
bool PutPasswords(ByteWriter& out)
{
    // Preset to 255, the value the reader skips, so a short password needs no other end mark. An
    // empty one leaves all its places at 255.
    Bytes b(20, 255);
    const bool ok = Attempt({kWrite, "PutPasswords"}, [&] {
        Cursor q = miscRow(QStringLiteral("SystemPassword, DiagPassword, FeaturePassword"));
        static const char* const names[3] = {"SystemPassword", "DiagPassword", "FeaturePassword"};
        const int offset[3] = {0, 8, 16};
        const int width[3] = {8, 8, 4};
        for (int f = 0; f < 3; ++f) {
            const QVariant v = q.value(f);
            if (v.isNull())
                throw FieldRangeError(std::string("Invalid use of Null (") + names[f] + ")");
            const QString text = v.toString();
            // Without this test the surplus digits would run into the next password's places, or
            // for the last one past the end of the buffer.
            if (text.size() > width[f])
                throw FieldRangeError(std::string("Password too long (") + names[f] + ")");
            // FeaturePassword 42 sets bytes 16 and 17 to 4 and 2 and leaves 18 and 19 at 255.
            for (int i = 0; i < text.size(); ++i)
                b[std::size_t(offset[f] + i)] = digitValue(text.at(i));
        }
    });
    put(out, b);
    return ok;
}

// ---------------------------------------------------------------------------
// Time-clock dialling and miscellaneous settings

void GetTimeClockDialingData(ByteReader& in)
{
    // Two bytes of trunk digits, eleven of the number and five single settings make up the 18.
    const Bytes b = take(in, 18);
    const QString trunk = decimalDigits(b, 0, 2, false);
    const QString number = decimalDigits(b, 2, 13, false);
    Attempt({kRead, "GetTimeClockDialingData"}, [&] {
        updateFirstRow("GetTimeClockDialingData", QStringLiteral("TIMECLOCKDIALING"), QStringLiteral("rowid"),
                       QStringLiteral("Number = ?, TrunkAccess = ?, TimeHr = ?, TimeMin = ?, Attempts = ?, Format = ?, "
                                      "DayMask = ?"),
                       {TextValue(number), TextValue(trunk), b[13], b[14], b[15], b[16], b[17]});
    });
}

bool PutTimeClockDialingData(ByteWriter& out)
{
    Bytes b(18, 0);
    const bool ok = Attempt({kWrite, "PutTimeClockDialingData"}, [&] {
        Cursor q = firstRow(QStringLiteral("TIMECLOCKDIALING"),
                               QStringLiteral("TrunkAccess, Number, TimeHr, TimeMin, Attempts, Format, DayMask"),
                               QStringLiteral("rowid"));
        if (q.value(0).isNull())
            throw FieldRangeError("Invalid use of Null (TrunkAccess)");
        if (q.value(1).isNull())
            throw FieldRangeError("Invalid use of Null (Number)");
        // Brought to exactly two characters, so that both at() calls below have one to read: 9
        // becomes 009 and then 09, an empty text becomes 00, and a longer one keeps its last two.
        const QString trunk = (QStringLiteral("00") + q.value(0).toString()).right(2);
        b[0] = digitValue(trunk.at(0));
        b[1] = digitValue(trunk.at(1));
        const QString number = q.value(1).toString();
        // Bounded by the eleven places as well as by the text, so that a long number cannot run
        // into the time at byte 13.
        for (int k = 0; k < 11 && k < number.size(); ++k)
            b[std::size_t(k + 2)] = digitValue(number.at(k));
        static const char* const names[5] = {"TimeHr", "TimeMin", "Attempts", "Format", "DayMask"};
        // Columns 2 to 6 go to bytes 13 to 17.
        for (int i = 0; i < 5; ++i)
            b[std::size_t(13 + i)] = ByteOf(q.value(2 + i), names[i]);
    });
    put(out, b);
    return ok;
}

void GetMiscData(ByteReader& in)
{
    // Twelve settings in 13 bytes: the page time-out takes two, the high one first, so 1 and 44
    // mean 256 + 44 = 300. For the five flags any byte other than 0 counts as set and is stored as
    // 1.
    const Bytes b = take(in, 13);
    Attempt({kRead, "GetMiscData"}, [&] {
        updateMisc("GetMiscData", QStringLiteral("EmerTimeOut = ?, EmerAdmin = ?, EmerXferPG = ?, EmerXFer2Paging = ?, "
                                  "EmerXFer2PageTimeOut = ?, PrivacyTone = ?, PreAnnounceTone = ?, ConfTone = ?, "
                                  "SLRingThrough = ?, FirstDigitStar = ?, VoiceAnnounceInitDelay = ?, "
                                  "VoiceAnnounceInterDelay = ?"),
                   {b[0], b[1], b[2], b[3], b[4] * 256 + b[5], b[6] ? 1 : 0, b[7] ? 1 : 0, b[8] ? 1 : 0,
                    b[9] ? 1 : 0, b[10] ? 1 : 0, b[11], b[12]});
    });
}

bool PutMiscData(ByteWriter& out)
{
    Bytes b(13, 0);
    const bool ok = Attempt({kWrite, "PutMiscData"}, [&] {
        Cursor q = miscRow(QStringLiteral("EmerTimeOut, EmerAdmin, EmerXferPG, EmerXFer2Paging, EmerXFer2PageTimeOut, "
                                             "PrivacyTone, PreAnnounceTone, ConfTone, SLRingThrough, FirstDigitStar, "
                                             "VoiceAnnounceInitDelay, VoiceAnnounceInterDelay"));
        b[0] = ByteOf(q.value(0), "EmerTimeOut");
        b[1] = ByteOf(q.value(1), "EmerAdmin");
        b[2] = ByteOf(q.value(2), "EmerXferPG");
        b[3] = ByteOf(q.value(3), "EmerXFer2Paging");
        // Tested against the range of two bytes before it is split, since the casts below would
        // drop higher bits without a word. 300 is written as 1 and 44.
        const long long t = WholeNumber(q.value(4), "EmerXFer2PageTimeOut");
        if (t < 0 || t > 65535)
            throw FieldRangeError("Overflow (EmerXFer2PageTimeOut)");
        b[4] = std::uint8_t(t / 256);
        b[5] = std::uint8_t(t % 256);
        // Columns 5 to 9 go to bytes 6 to 10. From here on the byte index is one ahead of the
        // column index, because the time-out before took two bytes.
        for (int i = 0; i < 5; ++i)
            b[std::size_t(6 + i)] = std::uint8_t(boolByte(q.value(5 + i)));
        b[11] = ByteOf(q.value(10), "VoiceAnnounceInitDelay");
        b[12] = ByteOf(q.value(11), "VoiceAnnounceInterDelay");
    });
    put(out, b);
    return ok;
}

// ---------------------------------------------------------------------------
// Tone rates, default tones, module defaults, modem, CPU inputs, system ID

void GetProgrammableToneRate(ByteReader& in)
{
    const Bytes b = take(in, 18);
    // The keys in rising order. The section goes by position and not by key value, so the keys
    // need not be 1 to 6.
    std::vector<QVariant> ids;
    Attempt({kRead, "GetProgrammableToneRate"}, [&] {
        for (const QVariantList& row :
             ConfigDb().rows(QStringLiteral("SELECT ProgramToneRatesId FROM PROGRAMTONERATES ORDER BY ProgramToneRatesId")))
            ids.push_back(row.value(0));
    });
    for (int i = 0; i < 6; ++i)
        Attempt({kRead, "GetProgrammableToneRate"}, [&] {
            // With too few rows, or when the query above failed and left the list empty, each
            // entry without a row is reported by itself and the others are still stored.
            if (std::size_t(i) >= ids.size())
                noRecord(QStringLiteral("PROGRAMTONERATES"));
            ConfigDb().exec(QStringLiteral("UPDATE PROGRAMTONERATES SET Type = ?, OnTime = ?, OffTime = ? "
                                           "WHERE ProgramToneRatesId = ?"),
                            {b[std::size_t(3 * i)], b[std::size_t(3 * i + 1)], b[std::size_t(3 * i + 2)],
                             ids[std::size_t(i)]});
        });
}

// Writes the first six rows in key order as triples, the same pairing of place and row that the
// reader uses.
bool PutProgrammableToneRate(ByteWriter& out)
{
    Bytes b(18, 0);
    const bool ok = Attempt({kWrite, "PutProgrammableToneRate"}, [&] {
        Cursor q(
            QStringLiteral("SELECT Type, OnTime, OffTime FROM PROGRAMTONERATES ORDER BY ProgramToneRatesId LIMIT 6"));
        for (int i = 0; i < 6; ++i) {
            if (!q.next())
                noRecord(QStringLiteral("PROGRAMTONERATES"));
            b[std::size_t(3 * i)] = ByteOf(q.value(0), "Type");
            b[std::size_t(3 * i + 1)] = ByteOf(q.value(1), "OnTime");
            b[std::size_t(3 * i + 2)] = ByteOf(q.value(2), "OffTime");
        }
    });
    put(out, b);
    return ok;
}

// Eight pairs of tone and duration, stored by ListNo from 1 to 8; number 3 takes bytes 4 and 5.
void GetDefaultTone(ByteReader& in)
{
    const Bytes b = take(in, 16);
    for (int n = 1; n <= 8; ++n)
        Attempt({kRead, "GetDefaultTone"}, [&] {
            ConfigDb().exec(QStringLiteral("UPDATE DEFTONES SET Tone = ?, Duration = ? WHERE ListNo = ?"),
                            {b[std::size_t(2 * n - 2)], b[std::size_t(2 * n - 1)], n});
        });
}

// The type is needed only for the limit that clampDuration puts on long durations; the version is
// not used.
bool PutDefaultTone(ByteWriter& out, int sysType, Single /*version*/)
{
    Bytes b(16, 0);
    const bool ok = Attempt({kWrite, "PutDefaultTone"}, [&] {
        Cursor q(QStringLiteral("SELECT Tone, Duration FROM DEFTONES ORDER BY ListNo LIMIT 8"));
        for (int i = 0; i < 8; ++i) {
            if (!q.next())
                noRecord(QStringLiteral("DEFTONES"));
            b[std::size_t(2 * i)] = ByteOf(q.value(0), "Tone");
            long long d = WholeNumber(q.value(1), "Duration");
            // A number outside 32 bits fails the section, while one inside is fitted to a byte:
            // 3000000000 is an error, 300 becomes 254 or 98.
            if (d > 2147483647LL || d < -2147483648LL)
                throw FieldRangeError("Overflow (Duration)");
            b[std::size_t(2 * i + 1)] = std::uint8_t(clampDuration(d, sysType));
        }
    });
    put(out, b);
    return ok;
}

void GetDefaultAux(ByteReader& in)
{
    const Bytes b = take(in, 24);
    for (int n = 1; n <= 4; ++n)
        Attempt({kRead, "GetDefaultAux"}, [&] {
            // Six bytes for each card, so card 3 begins at byte 12.
            const std::size_t o = std::size_t(6 * (n - 1));
            ConfigDb().exec(QStringLiteral("UPDATE DEFAUX SET Baud = ?, BCDDir = ?, BCDType = ?, AClockType = ?, "
                                           "BClockType = ?, PortType = ? WHERE CardNo = ?"),
                            {b[o], b[o + 1], b[o + 2], b[o + 3], b[o + 4], b[o + 5], n});
        });
}

// Takes the cards in CardNo order, and the reader stores by CardNo 1 to 4; the two agree as long
// as the first four rows carry just these numbers.
bool PutDefaultAux(ByteWriter& out)
{
    Bytes b(24, 0);
    const bool ok = Attempt({kWrite, "PutDefaultAux"}, [&] {
        Cursor q(QStringLiteral(
            "SELECT Baud, BCDDir, BCDType, AClockType, BClockType, PortType FROM DEFAUX ORDER BY CardNo LIMIT 4"));
        static const char* const names[6] = {"Baud", "BCDDir", "BCDType", "AClockType", "BClockType", "PortType"};
        for (int i = 0; i < 4; ++i) {
            if (!q.next())
                noRecord(QStringLiteral("DEFAUX"));
            for (int f = 0; f < 6; ++f)
                b[std::size_t(6 * i + f)] = ByteOf(q.value(f), names[f]);
        }
    });
    put(out, b);
    return ok;
}

void GetModemPort(ByteReader& in)
{
    const std::uint8_t b = in.byte();
    Attempt({kRead, "GetModemPort"}, [&] { updateMisc("GetModemPort", QStringLiteral("ModemBaud = ?"), {b}); });
}

bool PutModemPort(ByteWriter& out)
{
    // Stays 0 if the row or its value fails. The byte is written all the same, so the section
    // keeps its width.
    std::uint8_t b = 0;
    const bool ok = Attempt({kWrite, "PutModemPort"}, [&] { b = ByteOf(miscRow(QStringLiteral("ModemBaud")).value(0), "ModemBaud"); });
    out.byte(b);
    return ok;
}

// Sets only the Type of the six inputs. Their four further bytes come much later in the file,
// through GetCPUInputsData, into the same rows.
void GetCPUInputs(ByteReader& in)
{
    const Bytes b = take(in, 6);
    for (int n = 1; n <= 6; ++n)
        Attempt({kRead, "GetCPUInputs"}, [&] {
            ConfigDb().exec(QStringLiteral("UPDATE INPUTS SET Type = ? WHERE InputNo = ?"), {b[std::size_t(n - 1)], n});
        });
}

bool PutCPUInputs(ByteWriter& out)
{
    Bytes b(6, 0);
    const bool ok = Attempt({kWrite, "PutCPUInputs"}, [&] {
        Cursor q(QStringLiteral("SELECT Type FROM INPUTS ORDER BY InputNo LIMIT 6"));
        for (int i = 0; i < 6; ++i) {
            if (!q.next())
                noRecord(QStringLiteral("INPUTS"));
            b[std::size_t(i)] = ByteOf(q.value(0), "Type");
        }
    });
    put(out, b);
    return ok;
}

void GetWhatsLeft(ByteReader& in)
{
    // The system ID is kept as eight bytes, each 48 below its character code, followed by one byte
    // of off-hook time-out.
    const Bytes id = take(in, 8);
    const std::uint8_t offhook = in.byte();
    QByteArray digits;
    // A byte 5 becomes 53, the character 5. The remainder keeps high bytes in range: 250 + 48 =
    // 298 becomes 42, an asterisk.
    for (std::uint8_t b : id)
        digits.append(char((b + 48) % 256));
    const QString text = FromCp1252(digits);
    Attempt({kRead, "GetWhatsLeft"}, [&] { updateMisc("GetWhatsLeft", QStringLiteral("SystemID = ?, OffhookTimeout = ?"), {text, offhook}); });
}

bool PutWhatsLeft(ByteWriter& out)
{
    Bytes b(9, 0);
    const bool ok = Attempt({kWrite, "PutWhatsLeft"}, [&] {
        Cursor q = miscRow(QStringLiteral("SystemID, OffhookTimeout"));
        if (q.value(0).isNull())
            throw FieldRangeError("Invalid use of Null (SystemID)");
        QString id = q.value(0).toString();
        // An ID of any other length is replaced by eight zeros and does not fail the save; the
        // loop below counts on eight characters.
        if (id.size() != 8)
            id = QStringLiteral("00000000");
        const QByteArray digits = ToCp1252(id);
        // Adding 208 and taking the remainder is the same as subtracting 48 without going below
        // zero: 53 gives 261 and so 5, and 42 gives 250, which undoes the reader's step.
        for (int i = 0; i < 8; ++i)
            b[std::size_t(i)] = std::uint8_t((std::uint8_t(digits.at(i)) + 208) % 256);
        b[8] = ByteOf(q.value(1), "OffhookTimeout");
    });
    put(out, b);
    return ok;
}

// ---------------------------------------------------------------------------
// Feature bytes, system type, hook switch

void GetFileType1(ByteReader& in) { getFileType(in, 1, 4, "GetFileType1"); }
void GetFileType2(ByteReader& in) { getFileType(in, 2, 4, "GetFileType2"); }
// The third row has a single byte, so the three readers together take 4 + 4 + 1 = 9 bytes.
void GetFileType3(ByteReader& in) { getFileType(in, 3, 1, "GetFileType3"); }

// Writes in one section the nine bytes that GetFileType1, GetFileType2 and GetFileType3 read. The
// rows are taken in FileNo order.
bool PutFileType(ByteWriter& out)
{
    Bytes b(9, 0);
    const bool ok = Attempt({kWrite, "PutFileType"}, [&] {
        Cursor q(QStringLiteral("SELECT Byte1, Byte2, Byte3, Byte4 FROM FILETYPE ORDER BY FileNo LIMIT 3"));
        static const char* const names[4] = {"Byte1", "Byte2", "Byte3", "Byte4"};
        for (int row = 0; row < 3; ++row) {
            if (!q.next())
                noRecord(QStringLiteral("FILETYPE"));
            // The rows begin at bytes 0, 4 and 8; the last has one byte only, and reading more
            // would run past the buffer.
            const int n = row < 2 ? 4 : 1;
            for (int i = 0; i < n; ++i)
                b[std::size_t(4 * row + i)] = ByteOf(q.value(i), names[i]);
        }
    });
    put(out, b);
    return ok;
}

// Only stores the byte. Which sections follow is decided by the type that ReadSystemFile was
// given, not by this value.
void GetSystemType(ByteReader& in)
{
    const std::uint8_t b = in.byte();
    Attempt({kRead, "GetSystemType"}, [&] { updateMisc("GetSystemType", QStringLiteral("SystemType = ?"), {b}); });
}

bool PutSystemType(ByteWriter& out)
{
    std::uint8_t b = 0;
    const bool ok = Attempt({kWrite, "PutSystemType"}, [&] { b = ByteOf(miscRow(QStringLiteral("SystemType")).value(0), "SystemType"); });
    out.byte(b);
    return ok;
}

void GetHookSwitch(ByteReader& in)
{
    const std::uint8_t b = in.byte();
    Attempt({kRead, "GetHookSwitch"}, [&] { updateMisc("GetHookSwitch", QStringLiteral("AdminHookswitch = ?"), {b}); });
}

bool PutHookSwitch(ByteWriter& out)
{
    std::uint8_t b = 0;
    const bool ok = Attempt({kWrite, "PutHookSwitch"},
                            [&] { b = ByteOf(miscRow(QStringLiteral("AdminHookswitch")).value(0), "AdminHookswitch"); });
    out.byte(b);
    return ok;
}

// ---------------------------------------------------------------------------
// Call records and alert phrases

void GetSMDR(ByteReader& in)
{
    // Two flags, two addresses of four bytes and the TTL. A flag counts as set only when its byte
    // is exactly 1, unlike those of GetMiscData, where any value but 0 will do.
    const Bytes b = take(in, 11);
    Attempt({kRead, "GetSMDR"}, [&] {
        updateFirstRow("GetSMDR", QStringLiteral("SMDR"), QStringLiteral("rowid"),
                       QStringLiteral("SendPriUDP = ?, SendMulticast = ?, PriUDPAddress = ?, MulticastAddress = ?, TTL = ?"),
                       {b[0] == 1 ? 1 : 0, b[1] == 1 ? 1 : 0, IPv4Text(b[2], b[3], b[4], b[5]),
                        IPv4Text(b[6], b[7], b[8], b[9]), b[10]});
    });
}

bool PutSMDR(ByteWriter& out)
{
    Bytes b(11, 0);
    bool ok = true;
    // Declared outside the Attempts because several of them read it: each address and the TTL is
    // tried by itself, so one bad field is reported and left at zero while the others are still
    // written.
    Cursor q;
    if (!Attempt({kWrite, "PutSMDR"}, [&] {
            q = firstRow(QStringLiteral("SMDR"), QStringLiteral("SendPriUDP, SendMulticast, PriUDPAddress, MulticastAddress, TTL"),
                         QStringLiteral("rowid"));
        })) {
        // Without a row the section is still written at its full width, as zeros, before the
        // failure is returned.
        put(out, b);
        return false;
    }
    b[0] = std::uint8_t(boolByte(q.value(0)));
    b[1] = std::uint8_t(boolByte(q.value(1)));
    // The compound assignment evaluates its right side even when ok is already false, so the later
    // fields are tried and reported as well.
    ok &= Attempt({kWrite, "PutSMDR"}, [&] {
        const auto a = smdrAddress(q.value(2), "PriUDPAddress");
        std::copy(a.begin(), a.end(), b.begin() + 2);
    });
    ok &= Attempt({kWrite, "PutSMDR"}, [&] {
        const auto a = smdrAddress(q.value(3), "MulticastAddress");
        std::copy(a.begin(), a.end(), b.begin() + 6);
    });
    ok &= Attempt({kWrite, "PutSMDR"}, [&] { b[10] = ByteOf(q.value(4), "TTL"); });
    put(out, b);
    return ok;
}

void GetAlertPhrases(ByteReader& in)
{
    const Bytes b = take(in, 2);
    Attempt({kRead, "GetAlertPhrases"}, [&] { updateMisc("GetAlertPhrases", QStringLiteral("OneWayPhrase = ?, HandsfreePhrase = ?"), {b[0], b[1]}); });
}

bool PutAlertPhrases(ByteWriter& out)
{
    Bytes b(2, 0);
    const bool ok = Attempt({kWrite, "PutAlertPhrases"}, [&] {
        Cursor q = miscRow(QStringLiteral("OneWayPhrase, HandsfreePhrase"));
        b[0] = ByteOf(q.value(0), "OneWayPhrase");
        b[1] = ByteOf(q.value(1), "HandsfreePhrase");
    });
    put(out, b);
    return ok;
}

// Stores into the same SMDR row as GetSMDR, so in a reading of the whole file both edits go into
// one statement.
void GetSecondarySMDR(ByteReader& in)
{
    const Bytes b = take(in, 5);
    Attempt({kRead, "GetSecondarySMDR"}, [&] {
        updateFirstRow("GetSecondarySMDR", QStringLiteral("SMDR"), QStringLiteral("rowid"), QStringLiteral("SendSecUDP = ?, SecUDPAddress = ?"),
                       {b[0] == 1 ? 1 : 0, IPv4Text(b[1], b[2], b[3], b[4])});
    });
}

bool PutSecondarySMDR(ByteWriter& out)
{
    Bytes b(5, 0);
    const bool ok = Attempt({kWrite, "PutSecondarySMDR"}, [&] {
        Cursor q = firstRow(QStringLiteral("SMDR"), QStringLiteral("SendSecUDP, SecUDPAddress"), QStringLiteral("rowid"));
        b[0] = std::uint8_t(boolByte(q.value(0)));
        // A malformed address throws before anything is copied, which leaves its four bytes at
        // zero while the flag is already set.
        const auto a = smdrAddress(q.value(1), "SecUDPAddress");
        std::copy(a.begin(), a.end(), b.begin() + 1);
    });
    put(out, b);
    return ok;
}

// ---------------------------------------------------------------------------
// Time server

void GetTimeServer(ByteReader& in)
{
    // Six single settings, then two servers of six bytes each: four of address and two of port,
    // the high one first. A port of 8080 is held as 31 and 144, since 31 * 256 + 144 = 8080.
    const Bytes b = take(in, 18);
    Attempt({kRead, "GetTimeServer"}, [&] {
        updateFirstRow("GetTimeServer", QStringLiteral("TIMESERVER"), QStringLiteral("rowid"),
                       QStringLiteral("AutoCorrect = ?, DSTCorrect = ?, AutoHour = ?, AutoMin = ?, OffsetHour = ?, "
                                      "OffsetMin = ?, ServerIP1 = ?, ServerPort1 = ?, ServerIP2 = ?, ServerPort2 = ?"),
                       {b[0], b[1], b[2], b[3], b[4], b[5], IPv4Text(b[6], b[7], b[8], b[9]), b[10] * 256 + b[11],
                        IPv4Text(b[12], b[13], b[14], b[15]), b[16] * 256 + b[17]});
    });
}

// Writes the 18 bytes even when parts fail. The settings, each address and each port are tried
// apart, so that one bad entry does not hide the next.
bool PutTimeServer(ByteWriter& out)
{
    Bytes b(18, 0);
    bool ok = true;
    Cursor q;
    if (!Attempt({kWrite, "PutTimeServer"}, [&] {
            q = firstRow(QStringLiteral("TIMESERVER"),
                         QStringLiteral("AutoCorrect, DSTCorrect, AutoHour, AutoMin, OffsetHour, OffsetMin, ServerIP1, "
                                        "ServerPort1, ServerIP2, ServerPort2"),
                         QStringLiteral("rowid"));
        })) {
        put(out, b);
        return false;
    }
    ok &= Attempt({kWrite, "PutTimeServer"}, [&] {
        static const char* const names[6] = {"AutoCorrect", "DSTCorrect", "AutoHour", "AutoMin", "OffsetHour", "OffsetMin"};
        for (int i = 0; i < 6; ++i)
            b[std::size_t(i)] = ByteOf(q.value(i), names[i]);
    });
    for (int s = 0; s < 2; ++s) {
        // Server 0 begins at byte 6 and server 1 at byte 12; their address and port stand in
        // columns 6 and 7, and 8 and 9.
        const int o = 6 + 6 * s;
        const QVariant ip = q.value(6 + 2 * s);
        std::array<std::uint8_t, 4> a{};
        // A NULL address is treated like one of the wrong shape: it fails the save without a
        // report of its own.
        const IPParse parsed = ip.isNull() ? IPParse::BadShape : ParseIPv4(ip.toString(), a);
        // Copied only after a full parse, so an address that was given up halfway leaves zeros and
        // not its first parts.
        if (parsed == IPParse::Ok)
            std::copy(a.begin(), a.end(), b.begin() + o);
        else {
            ok = false;
            // A part that is no number 0..255 is reported; a wrong shape only fails the save.
            if (parsed == IPParse::BadPart)
                ReportError(13, QStringLiteral("Not an IPv4 address: ") + ip.toString(), Ctx().ProgramName,
                            QString::fromLatin1(kWrite), QStringLiteral("IPToBytes"));
        }
        ok &= Attempt({kWrite, "PutTimeServer"}, [&] {
            const long long p = WholeNumber(q.value(7 + 2 * s), s == 0 ? "ServerPort1" : "ServerPort2");
            // Checked before the split into two bytes, which could not hold more than 65535.
            if (p < 0 || p > 65535)
                throw FieldRangeError("Overflow (ServerPort)");
            b[std::size_t(o + 4)] = std::uint8_t(p / 256);
            b[std::size_t(o + 5)] = std::uint8_t(p % 256);
        });
    }
    put(out, b);
    return ok;
}

// ---------------------------------------------------------------------------
// Card states, CPU input data, admin utility options, hands-free

void GetCardStates(ByteReader& in)
{
    const Bytes b = take(in, 4);
    Attempt({kRead, "GetCardStates"}, [&] {
        updateFirstRow("GetCardStates", QStringLiteral("CARDSTATES"), QStringLiteral("rowid"),
                       QStringLiteral("DetectFaults = ?, Byte1 = ?, Byte2 = ?, Byte3 = ?"), {b[0], b[1], b[2], b[3]});
    });
    // The byte has been stored as read; any value but 1 also marks the configuration as changed.
    // This looks at the file's byte alone and does not depend on whether the edit succeeded.
    if (b[0] != 1)
        Ctx().config.DataChanged = true;
}

bool PutCardStates(ByteWriter& out)
{
    Bytes b(4, 0);
    const bool ok = Attempt({kWrite, "PutCardStates"}, [&] {
        Cursor q = firstRow(QStringLiteral("CARDSTATES"), QStringLiteral("DetectFaults, Byte1, Byte2, Byte3"),
                               QStringLiteral("rowid"));
        static const char* const names[4] = {"DetectFaults", "Byte1", "Byte2", "Byte3"};
        for (int i = 0; i < 4; ++i)
            b[std::size_t(i)] = ByteOf(q.value(i), names[i]);
    });
    put(out, b);
    return ok;
}

void GetCPUInputsData(ByteReader& in)
{
    const Bytes b = take(in, 24);
    for (int i = 1; i <= 6; ++i)
        Attempt({kRead, "GetCPUInputsData"}, [&] {
            // Input i begins at byte 4 * (i - 1), so input 6 takes bytes 20 to 23.
            const std::size_t o = std::size_t(4 * (i - 1));
            ConfigDb().exec(QStringLiteral("UPDATE INPUTS SET Byte1 = ?, Byte2 = ?, Byte3 = ?, Byte4 = ? WHERE InputNo = ?"),
                            {b[o], b[o + 1], b[o + 2], b[o + 3], i});
        });
}

bool PutCPUInputsData(ByteWriter& out)
{
    Bytes b(24, 0);
    bool ok = true;
    // The rows are copied out first, so that each input can be tried by itself below: a bad value
    // in input 2 leaves the rest of its four bytes at zero, and inputs 3 to 6 are still written.
    std::vector<std::array<QVariant, 4>> rows;
    ok &= Attempt({kWrite, "PutCPUInputsData"}, [&] {
        for (const QVariantList& row : ConfigDb().rows(QStringLiteral("SELECT Byte1, Byte2, Byte3, Byte4 FROM INPUTS ORDER BY InputNo LIMIT 6")))
            rows.push_back({row.value(0), row.value(1), row.value(2), row.value(3)});
    });
    static const char* const names[4] = {"Byte1", "Byte2", "Byte3", "Byte4"};
    for (int i = 0; i < 6; ++i) {
        ok &= Attempt({kWrite, "PutCPUInputsData"}, [&] {
            // If the query failed, rows is empty and each of the six inputs is reported as
            // missing.
            if (std::size_t(i) >= rows.size())
                noRecord(QStringLiteral("INPUTS"));
            for (int f = 0; f < 4; ++f)
                b[std::size_t(4 * i + f)] = ByteOf(rows[std::size_t(i)][std::size_t(f)], names[f]);
        });
    }
    put(out, b);
    return ok;
}

void GetAdminUtilOptions(ByteReader& in)
{
    // Three flags, one byte each; any value above 0 is stored as 1, so a save writes back only 0
    // or 1.
    const Bytes b = take(in, 3);
    Attempt({kRead, "GetAdminUtilOptions"}, [&] {
        updateMisc("GetAdminUtilOptions", QStringLiteral("AllowNormAllCall = ?, AllowEmergAllCall = ?, AllowCrossPointReset = ?"),
                   {b[0] > 0 ? 1 : 0, b[1] > 0 ? 1 : 0, b[2] > 0 ? 1 : 0});
    });
}

bool PutAdminUtilOptions(ByteWriter& out)
{
    Bytes b(3, 0);
    const bool ok = Attempt({kWrite, "PutAdminUtilOptions"}, [&] {
        Cursor q = miscRow(QStringLiteral("AllowNormAllCall, AllowEmergAllCall, AllowCrossPointReset"));
        for (int i = 0; i < 3; ++i)
            b[std::size_t(i)] = std::uint8_t(boolByte(q.value(i)));
    });
    put(out, b);
    return ok;
}

void GetAdminHandsfree(ByteReader& in)
{
    // Three two-byte numbers for each station, the high byte first. They go to the ADMIN rows that
    // GetAdmin has filled, into other columns. ADMIN has a row for each station, so these edits
    // are made at once and not held.
    const Bytes b = take(in, 24);
    for (int s = 0; s < 4; ++s)
        Attempt({kRead, "GetAdminHandsfree"}, [&] {
            const std::size_t o = std::size_t(6 * s);
            ConfigDb().exec(
                QStringLiteral("UPDATE ADMIN SET HfDirCtl = ?, HfSilencePeriod = ?, HfAudioDelay = ? WHERE StationNo = ?"),
                {b[o] * 256 + b[o + 1], b[o + 2] * 256 + b[o + 3], b[o + 4] * 256 + b[o + 5], s});
        });
}

// Writes 6 bytes for each station. A number out of range is reported and its record still written,
// with zeros from that field on; a missing station ends the section with the records before it
// already written.
bool PutAdminHandsfree(ByteWriter& out)
{
    bool ok = true;
    for (int s = 0; s < 4; ++s) {
        Bytes b(6, 0);
        bool found = true;
        ok &= Attempt({kWrite, "PutAdminHandsfree"}, [&] {
            Cursor q(QStringLiteral("SELECT HfDirCtl, HfSilencePeriod, HfAudioDelay FROM ADMIN "
                                                         "WHERE StationNo = ? ORDER BY rowid LIMIT 1"),
                                          {s});
            if (!q.next()) {
                found = false;
                // A plain return counts as success for Attempt, so no error is reported; found
                // carries the news to the test below.
                return;
            }
            static const char* const names[3] = {"HfDirCtl", "HfSilencePeriod", "HfAudioDelay"};
            for (int f = 0; f < 3; ++f) {
                const long long v = WholeNumber(q.value(f), names[f]);
                if (v < 0 || v > 65535)
                    throw FieldRangeError(std::string("Overflow (") + names[f] + ")");
                b[std::size_t(2 * f)] = std::uint8_t(v / 256);
                b[std::size_t(2 * f + 1)] = std::uint8_t(v % 256);
            }
        });
        if (!found)
            return false; // no report: the missing station ends the section
        put(out, b);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The whole file

void ReadSystemFile(const QByteArray& data, int setType, Single setVersion, int curType, Single curVersion)
{
    ByteReader in(data);
    // Reads the version from the front of the data, which leaves the reader at the first section.
    // The set's type and version decide which sections the file holds; the current ones decide how
    // the values are taken over.
    const int ver = GetFileVersion(in);
    // Optional because beginning the transaction can fail. That is reported, and the reading goes
    // on without one.
    std::optional<Transaction> tx;
    Attempt({kRead, "GetQMB_Admin"}, [&] { tx.emplace(ConfigDb()); });
    // The sections' edits of single-row tables are written together once
    // the file is read (none of its sections reads them back).
    std::vector<HeldEdit> held;
    struct Hold {
        // Ties the queueing to a scope: if something throws out of a section, the destructor still
        // clears heldEdits, which would otherwise point at a list that is gone.
        explicit Hold(std::vector<HeldEdit>* to) { heldEdits = to; }
        ~Hold() { heldEdits = nullptr; }
    };
    // Declared after held, so that on leaving the function the pointer is cleared before the list
    // is destroyed.
    std::optional<Hold> holding(std::in_place, &held);

    // The order of the calls is the layout of the file. A section moved, added or left out here
    // shifts the bytes of those after it, and BuildSystemFile must change in the same way.
    GetAdmin(in, ver, curType, curVersion);
    GetDayModeTiming(in);
    GetNightModeTiming(in);
    GetHolidayList(in);
    GetAutoDayLightSaving(in);
    GetPasswords(in);
    GetTimeClockDialingData(in);
    GetMiscData(in);
    GetProgrammableToneRate(in);
    GetDefaultTone(in);
    GetDefaultAux(in);
    GetModemPort(in);
    GetCPUInputs(in);
    GetWhatsLeft(in);
    GetFileType1(in);
    GetFileType2(in);
    GetFileType3(in);

    if (ver >= 1) {
        GetSystemType(in);
        // From the hook switch on every gate nests in the one before: the
        // first that fails ends the reading.
        if (SysEnhanced(setType, setVersion) && ver >= 3) {
            GetHookSwitch(in);
            if (ver >= 4) {
                GetSMDR(in);
                GetAlertPhrases(in);
                if (ver >= 5) {
                    GetTimeServer(in);
                    if (ver >= 6) {
                        GetCardStates(in);
                        GetSecondarySMDR(in);
                        // A set with time groups has no CPU input data, and so the two sections
                        // nested below are not read for it either. A version 7 file without time
                        // groups ends after the CPU input data.
                        if (ver >= 7 && !SysHasTimeGroups(setType, setVersion)) {
                            GetCPUInputsData(in);
                            if (ver >= 8 && SysHasAdminUtilCmds(setType, setVersion)) {
                                GetAdminUtilOptions(in);
                                GetAdminHandsfree(in);
                            }
                        }
                    }
                }
            }
        }
    }

    // The hold ends before the list is walked, so no edit can be added to it meanwhile.
    holding.reset();
    // Must come before the commit below, or the edits of the single-row tables would fall outside
    // the transaction that holds the rest.
    writeHeldEdits(held);

    // The file is older than what the writer would now write for the current type.
    if (SysEnhanced(curType, curVersion)) {
        // An enhanced type expects version 7, or 6 with time groups, or 8 with the admin utility
        // commands; time groups are tested first and win. A version 7 file read for a type that
        // expects 8 marks the configuration as changed.
        int expected = 7;
        if (SysHasTimeGroups(curType, curVersion))
            expected = 6;
        else if (SysHasAdminUtilCmds(curType, curVersion))
            expected = 8;
        if (ver < expected)
            Ctx().config.DataChanged = true;
    }

    // Empty when the transaction could not be begun; there is then nothing to commit.
    if (tx)
        Attempt({kRead, "GetQMB_Admin"}, [&] { tx->commit(); });
}

// False means only that the folder holds no such file. A file that is there but cannot be read is
// reported and still gives true, so the result does not tell whether anything was stored.
bool GetQMB_Admin(const QString& folder, int setType, Single setVersion, int curType, Single curVersion)
{
    const QString path = FindSetFile(folder, UsrFileName(kSystemFileNo));
    if (path.isEmpty())
        return false;
    QByteArray data;
    if (!ReadWholeFile(path, data)) {
        ReportError(75, QStringLiteral("Cannot read ") + path, Ctx().ProgramName, QString::fromLatin1(kRead),
                    QStringLiteral("GetQMB_Admin"));
        return true;
    }
    ReadSystemFile(data, setType, setVersion, curType, curVersion);
    return true;
}

// Gives the file's bytes and whether all sections succeeded. The sections within it may write
// their bytes and fail, but the chain calls no section after the first failure.
bool BuildSystemFile(QByteArray& outBytes, int sysType, Single version)
{
    ByteWriter out;
    // Filled in by PutFileVersion and then used to decide on the last sections, so the version
    // must be written first.
    int vb = 0;
    bool ok = PutFileVersion(out, kSystemFileNo, sysType, version, vb);
    // Keeps the order in which ReadSystemFile takes the sections; PutDayNightModeTiming and
    // PutFileType stand for two and three of its readers.
    ok = ok && PutAdmin(out, sysType, version);
    ok = ok && PutDayNightModeTiming(out);
    ok = ok && PutHolidayList(out);
    ok = ok && PutAutoDayLightSaving(out);
    ok = ok && PutPasswords(out);
    ok = ok && PutTimeClockDialingData(out);
    ok = ok && PutMiscData(out);
    ok = ok && PutProgrammableToneRate(out);
    ok = ok && PutDefaultTone(out, sysType, version);
    ok = ok && PutDefaultAux(out);
    ok = ok && PutModemPort(out);
    ok = ok && PutCPUInputs(out);
    ok = ok && PutWhatsLeft(out);
    ok = ok && PutFileType(out);
    ok = ok && PutSystemType(out);
    if (SysEnhanced(sysType, version)) {
        ok = ok && PutHookSwitch(out);
        ok = ok && PutSMDR(out);
        ok = ok && PutAlertPhrases(out);
        ok = ok && PutTimeServer(out);
        ok = ok && PutCardStates(out);
        ok = ok && PutSecondarySMDR(out);
        if (vb >= 7 && !SysHasTimeGroups(sysType, version))
            ok = ok && PutCPUInputsData(out);
        if (vb >= 8 && SysHasAdminUtilCmds(sysType, version)) {
            ok = ok && PutAdminUtilOptions(out);
            ok = ok && PutAdminHandsfree(out);
        }
    }
    // Handed out after a failure too, then cut short at the failed section, so a caller has to
    // look at the result before using the bytes.
    outBytes = out.take();
    return ok;
}

// Builds the file and writes it to the folder under the name from TmpFileName; giving it its final
// name is not done here.
bool PutQMB_Admin(const QString& folder, int sysType, Single version)
{
    const QString path = WithSeparator(folder) + TmpFileName(kSystemFileNo);
    // A file left at that name is removed first. If that fails, nothing is built and the old file
    // stays.
    if (!RemoveFileIfPresent(path))
        return false;
    QByteArray bytes;
    const bool ok = BuildSystemFile(bytes, sysType, version);
    // The bytes are written even when the build failed. False can therefore leave an incomplete
    // file at this name, which must not be taken for the finished one.
    if (!WriteWholeFile(path, bytes)) {
        ReportError(75, QStringLiteral("Cannot write ") + path, Ctx().ProgramName, QString::fromLatin1(kWrite),
                    QStringLiteral("PutQMB_Admin"));
        return false;
    }
    return ok;
}

// Ties this file's number to its reading and writing, so that code working through the registry
// needs to know neither function.
void RegisterSystemFile()
{
    FileHandler h;
    h.fileNo = kSystemFileNo;
    h.read = [](const QByteArray& data, const FileReadContext& ctx) {
        ReadSystemFile(data, ctx.setSysType, ctx.setVersion, ctx.curSysType, ctx.curVersion);
        // True whatever happened inside: errors of single sections are reported where they arise
        // and do not count as a failed reading.
        return true;
    };
    // Passes on the result of the build, so here a failed section does show, unlike in the
    // reading.
    h.write = [](QByteArray& out, const FileWriteContext& ctx) { return BuildSystemFile(out, ctx.sysType, ctx.version); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
