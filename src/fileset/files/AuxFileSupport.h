#pragma once
// Small shared pieces of the names, music-group, voice, input-map, card-data,
// announcement-list and message-sign files: finding a set's file whatever
// its letter case, replacing a twin safely, the version byte of these files,
// and converting table values to file fields.
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Version.h"
#include "fileset/Binary.h"
#include "fileset/files/TableBytes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace qmb::filekit
{

/// Module names under which readers and writers report their failures (the
/// same as the other files' readers and writers).
using files::kReadModule;
using files::kWriteModule;
inline constexpr const char* kOstrelModule = "modOstrel";

/// folder + name, with a separator between them when the folder lacks one.
QString InFolder(const QString& folder, const QString& name);

/// Path of a file of the folder: the existing file whose name matches
/// without regard to letter case (exact match preferred), else folder + name.
QString PathInFolder(const QString& folder, const QString& name);

/// True when a plain file exists at the path, looked up case-insensitively
/// within its folder.
bool IsFile(const QString& path);

/// Deletes the file when it exists; true when no file of that path remains.
bool RemoveFile(const QString& path);

/// The whole file at the path (looked up case-insensitively); false when it
/// cannot be read.
bool ReadWholeFile(const QString& path, QByteArray& out);

/// Writes the bytes as the file at the path through a twin in the same
/// folder renamed over it, so the old file survives any failure. False when
/// the file could not be written or put in place.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes);

/// A whole number from a table field; a Null is a failure (FieldRangeError).
long long Number(const QVariant& v, const char* field);

/// A text field: Null gives "".
inline QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

/// A name as stored: Null when empty.
inline QVariant NullIfEmpty(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

/// A 15-byte name field at the reader's position. Bytes inside the file are
/// taken as they are (a NUL too); bytes past the end of a short file count as
/// absent, so a field that lies wholly past the end reads as empty.
QString ReadNameField(ByteReader& r, int width = kNameWidth);

/// A 15-byte name field: the text, space-padded. A text longer than the
/// field is written cut to the field and then reported as a failure
/// (FieldRangeError), after the field was written.
void WriteNameField(ByteWriter& w, const QString& text, int width = kNameWidth);

/// The values of a query's first column, in the query's order.
QVariantList ColumnValues(const QString& sql, const QVariantList& binds = {});

/// Every row of a query, each as its columns' values.
std::vector<QVariantList> RowValues(const QString& sql, const QVariantList& binds = {});

/// A unit of work on the working database: one transaction, unless the
/// caller already runs one (then its statements join the caller's).
/// commit() reports a failed commit under the given place and answers false.
class Work
{
  public:
    Work();
    ~Work();
    bool commit(const Where& where);
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

  private:
    bool owns_ = false;
    bool done_ = false;
};

/// Reads a set's final file for a reader. False when it does not exist; a
/// file that exists but cannot be read is reported under the given place.
bool ReadSetFile(const QString& folder, const QString& finalName, QByteArray& out, const Where& where);

/// Writes a writer's twin: removes an old twin (false, nothing written, when
/// that fails), then writes the bytes; a failed write is reported under the
/// given place and answers false.
bool WriteTwin(const QString& folder, const QString& finalName, const QByteArray& bytes, const Where& where);

/// Writes one field of a record through a step that may fail: a failure is
/// reported under the given place, the rest of the field is filled with the
/// fill byte so the records after it keep their offsets, and the answer is false.
template <class F> bool PutField(ByteWriter& w, int width, std::uint8_t fill, const Where& where, F&& step)
{
    const int before = w.size();
    if (Attempt(where, std::forward<F>(step)))
        return true;
    const int written = w.size() - before;
    if (written < width)
        w.fill(width - written, fill);
    return false;
}

/// Twin name of a final name: the final name's stem with ".tmp", or the name
/// with ".tmp" appended when it has no extension (the announcement lists).
QString TwinName(const QString& finalName);

} // namespace qmb::filekit
