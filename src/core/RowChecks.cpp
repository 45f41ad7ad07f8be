/*
 * Judges rows in three states, so that a doubtful value never passes for a plain no. The column
 * tests each yield a Meets, AnyOf and BothOf combine them, and NoRowMeets runs the result over a
 * query through EachRow. One row that meets the condition or is not known ends the reading with
 * false.
 */
#include "core/RowChecks.h"

#include "core/Database.h"

#include <cstring>

namespace qmb
{

Meets Compared(sqlite3_stmt* row, int column, const std::function<bool(sqlite3_int64)>& test)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return test(sqlite3_column_int64(row, column));
    default:
        return std::nullopt;
    }
}

Meets Differs(sqlite3_stmt* row, int column, sqlite3_int64 value)
{
    return Compared(row, column, [value](sqlite3_int64 v) { return v != value; });
}

namespace
{

/// Whether the column holds the text, byte for byte.
bool holdsText(sqlite3_stmt* row, int column, const char* utf8)
{
    // The text is fetched before its length, since sqlite3_column_bytes then counts the bytes of
    // that UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const std::size_t n = std::strlen(utf8);
    return text && std::size_t(sqlite3_column_bytes(row, column)) == n && std::memcmp(text, utf8, n) == 0;
}

} // namespace

Meets DiffersFromText(sqlite3_stmt* row, int column, const char* utf8)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_TEXT:
        return !holdsText(row, column, utf8);
    default:
        return std::nullopt;
    }
}

// Unlike Differs, this is always known: NULL or a real 5.0 counts as a change when 5 is to be
// written.
Meets WritingChanges(sqlite3_stmt* row, int column, sqlite3_int64 value)
{
    return sqlite3_column_type(row, column) != SQLITE_INTEGER || sqlite3_column_int64(row, column) != value;
}

Meets WritingTextChanges(sqlite3_stmt* row, int column, const char* utf8)
{
    return sqlite3_column_type(row, column) != SQLITE_TEXT || !holdsText(row, column, utf8);
}

// One yes outweighs unknowns, so the loop cannot answer unknown before its end; an empty list
// gives no.
Meets AnyOf(std::initializer_list<Meets> conditions)
{
    bool unknown = false;
    for (const Meets& m : conditions) {
        if (m && *m)
            return true;
        unknown = unknown || !m;
    }
    return unknown ? Meets() : Meets(false);
}

Meets BothOf(const Meets& a, const Meets& b)
{
    // One certain no settles it, even beside an unknown.
    if ((a && !*a) || (b && !*b))
        return false;
    return a && b ? Meets(true) : Meets();
}

bool EachRow(const char* query, const std::function<bool(sqlite3_stmt*)>& fn)
{
    sqlite3* engine = nullptr;
    try {
        engine = ConfigDb().engine();
    } catch (...) {
        // An exception from the database becomes false, as a missing engine does.
        return false;
    }
    if (!engine)
        return false;
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(engine, query, -1, &row, nullptr) != SQLITE_OK || !row) {
        sqlite3_finalize(row);
        return false;
    }
    bool going = true;
    int res = SQLITE_ROW;
    while (going && (res = sqlite3_step(row)) == SQLITE_ROW)
        going = fn(row);
    sqlite3_finalize(row);
    // SQLITE_DONE tells a full reading from a failed step; a query with no rows gives true.
    return going && res == SQLITE_DONE;
}

bool NoRowMeets(const char* query, const std::function<Meets(sqlite3_stmt*)>& meets)
{
    return EachRow(query, [&](sqlite3_stmt* row) {
        const Meets m = meets(row);
        // Unknown stops the reading just as yes does.
        return m && !*m;
    });
}

} // namespace qmb
