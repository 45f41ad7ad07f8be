/*
 * Decodes, encodes and stores the recorded-announcement lists, joining three files into the rows
 * of RAFILES. The lists are first turned into arrays indexed by announcement number, which the
 * database functions then combine: description, presence flag and size of one announcement share
 * an index. Loading a set adds new rows through ReadRAListFiles, while UpdateRAFilesInDB merges
 * arrays into rows that already exist. Only the descriptions are written back, either straight to
 * a path or as the set's twin.
 */
#include "fileset/files/RAListFiles.h"

#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/Binary.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/AuxFileSupport.h"
#include "startup/DefaultRows.h"

#include <QSqlQuery>
#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{

// 227 - 128 + 1 = 100 entries, so a description list has 100 * 16 = 1600 bytes. At most 15 of the
// 16 hold text, which leaves a zero byte at the end of an entry.
constexpr int kEntries = kLastRAPhrase - kFirstRAPhrase + 1;
constexpr int kDescEntry = 16;
constexpr int kDescChars = 15;
constexpr int kSmallEntry = 4;

template <class List, class V> void clearAll(List& list, const V& v)
{
    for (auto& e : list)
        e = v;
}

} // namespace

// One element more than the last number, 228 in all, so that an announcement number is used as
// index without an offset. Elements 0 to 127 stay unused.
RADescs NewRADescs()
{
    return RADescs(kLastRAPhrase + 1);
}
RASizes NewRASizes()
{
    return RASizes(kLastRAPhrase + 1, 0);
}
RAFlags NewRAFlags()
{
    return RAFlags(kLastRAPhrase + 1, false);
}

// Takes a long long so that a number from the database can be tested before it is narrowed to int.
bool IsRAPhrase(long long phrase)
{
    return phrase >= kFirstRAPhrase && phrase <= kLastRAPhrase;
}

void DecodeRAFileDescs(const QByteArray& data, RADescs& descs)
{
    ByteReader r(data);
    for (int n = kFirstRAPhrase; n <= kLastRAPhrase; ++n) {
        const QByteArray entry = r.bytes(kDescEntry);
        QByteArray text = entry.left(kDescChars);
        const int nul = int(text.indexOf('\0'));
        if (nul >= 0)
            text.truncate(nul);
        // The test comes after the entry has been read: a short array drops the text but does not
        // shift the entries that follow. The decoders below do the same.
        if (n < descs.size())
            descs[n] = TrimSpaces(FromCp1252(text));
    }
}

bool DecodeRAFileSizes(const QByteArray& data, RASizes& sizes)
{
    bool ok = true;
    ByteReader r(data);
    for (int n = kFirstRAPhrase; n <= kLastRAPhrase; ++n) {
        const std::uint32_t raw = r.le32();
        qint32 size = qint32(raw & 0x00FFFFFFu);
        // A raw value of 0x80001000 does not fit a qint32; it is reported, stored as 0x1000 =
        // 4096, and makes the answer false. The loop still decodes the rest.
        if (raw >= 0x80000000u) {
            // Sizes are below 2^31; a larger one keeps only its three lower bytes.
            ReportError(6, QStringLiteral("Overflow: announcement size of %1").arg(n), Ctx().ProgramName,
                        QString::fromUtf8(kReadModule), QStringLiteral("ReadRAFileSizes"));
            ok = false;
        } else {
            size = qint32(raw);
        }
        if (n < sizes.size())
            sizes[n] = size;
    }
    return ok;
}

void DecodeRAFilesUsed(const QByteArray& data, RAFlags& used)
{
    ByteReader r(data);
    for (int n = kFirstRAPhrase; n <= kLastRAPhrase; ++n) {
        // At most three characters count, up to a zero byte. In the slot of 129, "129" sets the
        // flag, while "130" or "12x" leaves it alone. Flags are only ever set here, so the caller
        // must pass an array that is already cleared.
        QByteArray entry = r.bytes(kSmallEntry).left(3);
        const int nul = int(entry.indexOf('\0'));
        if (nul >= 0)
            entry.truncate(nul);
        bool digits = true;
        for (char c : entry)
            if (c < '0' || c > '9')
                digits = false;
        // Entries count by position only: another number in this slot means absent.
        if (digits && !entry.isEmpty() && entry.toInt() == n && n < used.size())
            used[n] = true;
    }
}

QByteArray EncodeRAFileDescs(const RADescs& descs)
{
    QByteArray out;
    out.reserve(kEntries * kDescEntry);
    for (int n = kFirstRAPhrase; n <= kLastRAPhrase; ++n) {
        QByteArray entry(kDescEntry, '\0');
        if (n < descs.size()) {
            const QByteArray text = ToCp1252(descs.at(n).left(kDescChars));
            // CP1252 has one byte per character, so 15 characters overwrite at most 15 bytes.
            // Replacing as many bytes as are inserted keeps the entry at 16, and the rest stays
            // zero.
            entry.replace(0, text.size(), text);
        }
        out += entry;
    }
    return out;
}

namespace
{
// A file that is not there gives false without a report, one that cannot be read gives false with
// error 75. In both cases decode is not called, so the arrays keep the cleared state their readers
// gave them.
template <class Decode> bool readList(const QString& path, const char* procedure, Decode&& decode)
{
    if (!filekit::IsFile(path))
        return false;
    QByteArray data;
    if (!filekit::ReadWholeFile(path, data)) {
        ReportError(75, QStringLiteral("Cannot read ") + path, Ctx().ProgramName, QString::fromUtf8(kReadModule),
                    QString::fromUtf8(procedure));
        return false;
    }
    return decode(data);
}
} // namespace

bool ReadRAFileDescs(const QString& path, RADescs& descs)
{
    clearAll(descs, QString());
    return readList(path, "ReadRAFileDescs", [&](const QByteArray& d) {
        DecodeRAFileDescs(d, descs);
        return true;
    });
}

bool ReadRAFileSizes(const QString& path, RASizes& sizes)
{
    clearAll(sizes, 0);
    return readList(path, "ReadRAFileSizes", [&](const QByteArray& d) { return DecodeRAFileSizes(d, sizes); });
}

bool ReadRAFilesUsed(const QString& path, RAFlags& used)
{
    clearAll(used, false);
    return readList(path, "ReadRAFilesUsed", [&](const QByteArray& d) {
        DecodeRAFilesUsed(d, used);
        return true;
    });
}

bool WriteRAFileDescs(const QString& path, const RADescs& descs)
{
    // The list is replaced through a twin renamed over it, never deleted
    // first: a failed write leaves the old descriptions in place.
    if (!WriteFileReplacing(path, EncodeRAFileDescs(descs))) {
        ReportError(75, QStringLiteral("Cannot write ") + path, Ctx().ProgramName, QString::fromUtf8(kWriteModule),
                    QStringLiteral("WriteRAFileDescs"));
        return false;
    }
    return true;
}

// Each row is handled on its own: a bad one makes the answer false, but the others are still
// updated and committed. So changed can be true together with a false answer. Array elements
// beyond the end count as empty, absent or 0.
bool UpdateRAFilesInDB(const RAFlags& used, const RASizes& sizes, const RADescs& descs, bool& changed)
{
    const Where where{kReadModule, "UpdateRAFilesInDB"};
    changed = false;
    bool answer = true;
    Work work;
    std::vector<QVariantList> rows;
    if (!Attempt(where, [&] {
            rows =
                RowValues(QStringLiteral("SELECT FileID, FileDesc, FileUsed, FileSize FROM RAFILES ORDER BY FileID"));
        }))
        return false;
    if (rows.empty())
        return false;
    for (const QVariantList& row : rows) {
        const bool ok = Attempt(where, [&] {
            const long long id = Number(row.at(0), "FileID");
            if (!IsRAPhrase(id))
                throw std::runtime_error("Not an announcement: " + std::to_string(id));
            const int n = int(id);
            const QString desc = n < descs.size() ? descs.at(n) : QString();
            const bool flag = n < used.size() && used.at(n);
            const long long size = n < sizes.size() ? sizes.at(n) : 0;
            // Compare with what would be stored, so merging an unchanged list
            // never counts as a change (an absent announcement stores size 0).
            const long long storedSize = flag ? size : 0;
            // An absent announcement with a listed size of 4096 is compared, and stored, as 0. A
            // row whose size is NULL always counts as different and is rewritten.
            const bool same = Text(row.at(1)) == desc && AsBool(row.at(2)) == flag && !row.at(3).isNull() &&
                              row.at(3).toLongLong() == storedSize;
            if (same)
                return;
            ConfigDb().run(
                QStringLiteral("UPDATE RAFILES SET FileDesc = ?, FileUsed = ?, FileSize = ? WHERE FileID = ?"),
                {NullIfEmpty(desc), flag ? 1 : 0, storedSize, id});
            // Set after the UPDATE, so a statement that throws does not count as a change.
            changed = true;
        });
        if (!ok)
            answer = false;
    }
    if (!work.commit(where))
        answer = false;
    return answer;
}

bool ReadRAListFiles(const QByteArray& descsData, const QString& folder)
{
    const Where where{kReadModule, "GetQMB_RAFiles"};
    RADescs descs = NewRADescs();
    RAFlags used = NewRAFlags();
    RASizes sizes = NewRASizes();
    DecodeRAFileDescs(descsData, descs);
    // Presence and sizes are the controller's; a missing list means none present.
    ReadRAFilesUsed(PathInFolder(folder, kRAFileNamesName), used);
    ReadRAFileSizes(PathInFolder(folder, kRAFileSizesName), sizes);

    bool answer = true;
    Work work;
    // Adds a row for each announcement, present or not. A size listed for an absent one is stored
    // as 0, the same rule UpdateRAFilesInDB uses, so a later merge of the same lists finds nothing
    // to change.
    for (int n = kFirstRAPhrase; n <= kLastRAPhrase; ++n)
        if (!Attempt(where, [&] {
                ConfigDb().run(QStringLiteral("INSERT INTO RAFILES (FileID, FileDesc, FileUsed, FileSize) "
                                              "VALUES (?, ?, ?, ?)"),
                               {n, NullIfEmpty(descs.at(n)), used.at(n) ? 1 : 0, used.at(n) ? sizes.at(n) : 0});
            }))
            answer = false;
    if (!work.commit(where))
        answer = false;
    return answer;
}

bool GetQMB_RAFiles(const QString& folder)
{
    bool answer = true;
    QByteArray data;
    const QString path = PathInFolder(folder, kRAFileDescsName);
    // The description list is optional; an unreadable one gives no descriptions.
    if (filekit::IsFile(path) && !filekit::ReadWholeFile(path, data)) {
        ReportError(75, QStringLiteral("Cannot read ") + path, Ctx().ProgramName, QString::fromUtf8(kReadModule),
                    QStringLiteral("ReadRAFileDescs"));
        data.clear();
        answer = false;
    }
    // The call stands before answer so that the rows are added even when the descriptions could
    // not be read.
    return ReadRAListFiles(data, folder) && answer;
}

bool WriteRAListFile(QByteArray& out)
{
    const Where where{kWriteModule, "PutQMB_RAFiles"};
    RADescs descs = NewRADescs();
    bool ok = Attempt(where, [&] {
        ConfigDb().forEach(
            QStringLiteral("SELECT FileID, FileDesc FROM RAFILES WHERE FileDesc IS NOT NULL ORDER BY FileID"), {},
            [&](const QSqlQuery& q) {
                const long long id = q.value(0).toLongLong();
                // Guards the array index, which ends at 227. Numbers below 128 get through but
                // have no entry in the encoded list; rows with no description keep the empty text
                // from NewRADescs.
                if (id >= 0 && id <= kLastRAPhrase)
                    descs[int(id)] = q.value(1).toString();
            });
    });
    out = EncodeRAFileDescs(descs);
    return ok;
}

bool PutQMB_RAFiles(const QString& folder, int sysType, Single version)
{
    if (!FileIsUsed(kRAListFileNo, sysType, version))
        return true;
    // An earlier twin is removed before the new bytes are built; if that fails, nothing is
    // written.
    const QString twin = InFolder(folder, TwinName(kRAFileDescsName));
    if (!filekit::RemoveFile(twin))
        return false;
    QByteArray bytes;
    const bool ok = WriteRAListFile(bytes);
    return WriteTwin(folder, kRAFileDescsName, bytes, {kWriteModule, "WriteRAFileDescs"}) && ok;
}

void RegisterRAListFiles()
{
    FileHandler h;
    h.fileNo = kRAListFileNo;
    // The description list is optional: an empty or missing one reads alike.
    h.read = [](const QByteArray& data, const FileReadContext& c) { return ReadRAListFiles(data, c.folder); };
    h.write = [](QByteArray& out, const FileWriteContext&) { return WriteRAListFile(out); };
    h.defaults = [](const FileReadContext&) { DefaultRAFiles(); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
