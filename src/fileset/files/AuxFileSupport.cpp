/*
 * Finds, reads and replaces single files in a set's folder, converts values between table columns
 * and file fields, and brackets database work in a transaction. Reading goes through ReadSetFile,
 * which resolves the letter case of the name before loading the bytes; writing goes through
 * WriteTwin, which clears the old twin before putting the new one in place. Number and
 * WriteNameField throw FieldRangeError on bad values, so their callers need an Attempt or PutField
 * around them.
 */
#include "fileset/files/AuxFileSupport.h"
#include "fileset/files/TableBytes.h"

#include "core/Cp1252.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/SetFileIO.h"

#include <QSqlQuery>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qmb::filekit
{

QString InFolder(const QString& folder, const QString& name)
{
    // An empty folder gets no separator: "/" before the name would point at the root instead of
    // the current directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        return folder + QLatin1Char('/') + name;
    return folder + name;
}

QString PathInFolder(const QString& folderIn, const QString& name)
{
    const QString exact = InFolder(folderIn, name);
    // Cutting the name off keeps the separator: "set" and "a.usr" give "set/a.usr", then "set/",
    // ready for another spelling.
    const QString folder = exact.left(exact.size() - name.size());
    if (QFileInfo::exists(exact))
        return exact;
    // Sets made on other systems may spell a name in another letter case.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + e;
    return exact;
}

namespace
{
QString resolved(const QString& path)
{
    const QFileInfo fi(path);
    QString folder = path.left(path.size() - fi.fileName().size());
    return PathInFolder(folder, fi.fileName());
}
} // namespace

bool IsFile(const QString& path)
{
    return QFileInfo(resolved(path)).isFile();
}

bool RemoveFile(const QString& path)
{
    // exists() follows links, so a dangling link looks missing; the second test still sends it to
    // removal.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QFile::remove(path);
    return !QFileInfo::exists(path);
}

bool ReadWholeFile(const QString& path, QByteArray& out)
{
    return qmb::ReadWholeFile(resolved(path), out);
}

bool WriteFileReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, is cancelled so that the old file is not replaced.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

long long Number(const QVariant& v, const char* field)
{
    // Tested before converting, so that a Null cannot pass as 0.
    if (v.isNull())
        throw FieldRangeError(std::string("Invalid use of Null: ") + field);
    bool ok = false;
    const long long n = v.toLongLong(&ok);
    if (!ok)
        throw FieldRangeError(std::string("Type mismatch: ") + field);
    return n;
}

QString ReadNameField(ByteReader& r, int width)
{
    const int start = r.pos();
    // With width 15 at position 10 of a 20-byte file, 10 bytes are read and the seek goes to 25,
    // where the next field belongs.
    const int inFile = std::max(0, std::min(width, r.size() - start));
    const QByteArray bytes = r.bytes(inFile);
    r.seek(start + width);
    return TrimSpaces(FromCp1252(bytes));
}

void WriteNameField(ByteWriter& w, const QString& text, int width)
{
    // Written before the length check, so the field has its full width even when the throw
    // follows.
    w.name(text, width);
    if (text.size() > width)
        throw FieldRangeError("Name longer than " + std::to_string(width) + " characters");
}

QVariantList ColumnValues(const QString& sql, const QVariantList& binds)
{
    // On the engine's interface, through the statement kept for the text.
    QVariantList out;
    for (QVariantList& row : ConfigDb().rows(sql, binds))
        out << std::move(row.first());
    return out;
}

std::vector<QVariantList> RowValues(const QString& sql, const QVariantList& binds)
{
    return files::FetchRows(sql, binds);
}

Work::Work()
{
    // Inside a caller's transaction (the open or save of a whole set) this
    // one is a savepoint within it.
    const Db db = ConfigDb();
    // If begin fails, owns_ stays false and the destructor attempts no rollback.
    owns_ = db.isOpen() && Attempt({"AuxFiles", "Work"}, [&] { db.begin(); });
}

Work::~Work()
{
    // Leaving the scope without commit, by return or exception, undoes the work.
    if (owns_ && !done_)
        ConfigDb().rollback();
}

bool Work::commit(const Where& where)
{
    if (!owns_ || done_)
        return true;
    done_ = true;
    return Attempt(where, [] { ConfigDb().commit(); });
}

bool ReadSetFile(const QString& folder, const QString& finalName, QByteArray& out, const Where& where)
{
    const QString path = PathInFolder(folder, finalName);
    if (!QFileInfo(path).isFile())
        return false;
    if (!ReadWholeFile(path, out)) {
        ReportError(75, QStringLiteral("Cannot read ") + path, Ctx().ProgramName, QString::fromUtf8(where.module),
                    QString::fromUtf8(where.procedure));
        return false;
    }
    return true;
}

bool WriteTwin(const QString& folder, const QString& finalName, const QByteArray& bytes, const Where& where)
{
    const QString twin = InFolder(folder, TwinName(finalName));
    // Removed first, so a failed write cannot leave an outdated twin behind.
    if (!RemoveFile(twin))
        return false;
    if (!WriteFileReplacing(twin, bytes)) {
        ReportError(75, QStringLiteral("Cannot write ") + twin, Ctx().ProgramName, QString::fromUtf8(where.module),
                    QString::fromUtf8(where.procedure));
        return false;
    }
    return true;
}

QString TwinName(const QString& finalName)
{
    // Only the last dot counts: "a.b.usr" becomes "a.b.tmp".
    const int dot = finalName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return finalName + QStringLiteral(".tmp");
    return finalName.left(dot) + QStringLiteral(".tmp");
}

} // namespace qmb::filekit
