#pragma once
// Checks that tell, from a few columns of the working database's rows, that
// a statement of a rule would change no row, so that it need not be
// prepared and run: a statement over a few columns is cheaper to prepare
// than the rule's own. Each check answers only what it can be sure of; where
// it cannot tell, the rule's statement runs as it always has.
#include <sqlite3.h>

#include <functional>
#include <initializer_list>
#include <optional>

namespace qmb
{

/// Whether a row meets a rule's condition: yes, no, or not known (the row
/// holds a value the check does not judge). A value that is no value (NULL)
/// meets no comparison: within ANDs and ORs alone it decides as false does.
using Meets = std::optional<bool>;

/// A column of the row a query reads, tested as the engine compares a whole
/// number stored under a number's affinity with one written in a statement;
/// not known for any other kind of value (NULL meets nothing).
Meets Compared(sqlite3_stmt* row, int column, const std::function<bool(sqlite3_int64)>& test);

/// "column <> value" for a whole number.
Meets Differs(sqlite3_stmt* row, int column, sqlite3_int64 value);

/// "column <> text" for a text compared byte for byte (a column of no
/// collation of its own): not known for a value other than a text.
Meets DiffersFromText(sqlite3_stmt* row, int column, const char* utf8);

/// Whether writing the whole number into the column would change what it
/// holds: no only where it holds that very number.
Meets WritingChanges(sqlite3_stmt* row, int column, sqlite3_int64 value);

/// Whether writing the text into the column would change what it holds: no
/// only where it holds that very text.
Meets WritingTextChanges(sqlite3_stmt* row, int column, const char* utf8);

/// Any of the conditions (an OR): met where one is; not known where none is
/// and one is not known.
Meets AnyOf(std::initializer_list<Meets> conditions);

/// Both conditions (an AND): not met where either is not.
Meets BothOf(const Meets& a, const Meets& b);

/// Reads every row of a query on the working database's engine, calling fn
/// for each until it answers false. False where the rows could not all be
/// read so (no engine of the program's own, the query refused) or fn
/// stopped the reading.
bool EachRow(const char* query, const std::function<bool(sqlite3_stmt*)>& fn);

/// Whether no row a query reads on the working database meets a rule's
/// condition (the query and the test together make the WHERE of the rule's
/// statement). False where a row meets it or may, or where the rows cannot
/// be read on the engine's interface (Qt's driver runs a SQLite of its own,
/// the query is refused): the rule's statement then runs and tells its own
/// errors.
bool NoRowMeets(const char* query, const std::function<Meets(sqlite3_stmt*)>& meets);

} // namespace qmb
