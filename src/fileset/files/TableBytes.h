#pragma once
// Small tools shared by the readers and writers of the board, schedule,
// relay, graphics, input, page and link files: turning table fields into
// bytes with the writers' failure rule, fetching ordered rows, and the one
// transaction each reader and writer works in.
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "fileset/Binary.h"

#include <QVariant>
#include <vector>

namespace qmb::files {

/// Module names under which the readers and the writers report.
inline constexpr const char* kReadModule = "ModReadFiles";
inline constexpr const char* kWriteModule = "ModOutput2Files";

/// Error numbers of the reports (the numbers the error log has always shown).
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrInvalidNull = 94;
inline constexpr long kErrNoCurrentRecord = 3021;

/// Reports one failure under module and procedure.
void ReportFailure(const Where& where, long number, const QString& text);

/// Writes table fields into a file's bytes. A field that is Null or does not
/// fit is reported and written as 0, so the rest of the file keeps its
/// layout, and the writer's answer becomes false: the save then fails and
/// the half-right file is never put in place.
class FieldWriter {
public:
    FieldWriter(ByteWriter& out, Where where) : out_(out), where_(where) {}

    /// One byte from a field.
    void byte(const QVariant& v, const char* field);
    /// One byte from a cell of rows read whole: as from its value.
    void byte(const ValueTable& rows, size_t row, int column, const char* field);
    /// A big-endian two-byte number from a field.
    void be16(const QVariant& v, const char* field);
    /// A value the writer computed itself (already checked).
    void raw(std::uint8_t b) { out_.fill(1, b); }
    void raw(const QByteArray& b) { out_.bytes(b); }
    void zeros(int n) { out_.fill(n, 0); }

    /// Reports a failure and makes the answer false.
    void fail(long number, const QString& text);
    bool ok() const { return ok_; }
    ByteWriter& out() { return out_; }

    /// The whole number in a field; false (reported) for Null or a non-number.
    bool number(const QVariant& v, const char* field, long long& value);

private:
    void whole(const QVariant& v, const char* field, long long max, int width);
    void whole(long long value, const char* field, long long max, int width);

    ByteWriter& out_;
    Where where_;
    bool ok_ = true;
};

/// Rows of a query on the working database, each as its column values.
std::vector<QVariantList> FetchRows(const QString& sql, const QVariantList& binds = {});

/// The one transaction of a reader or writer on the working database, or
/// the caller's when one is already running. A failed commit is reported.
class WorkTransaction {
public:
    explicit WorkTransaction(Where where);
    ~WorkTransaction();
    void commit();
    WorkTransaction(const WorkTransaction&) = delete;
    WorkTransaction& operator=(const WorkTransaction&) = delete;

private:
    Where where_;
    bool owns_ = false;
    bool done_ = false;
};

/// A value for a bound parameter that is Null when the text is empty.
QVariant TextOrNull(const QString& text);

} // namespace qmb::files
