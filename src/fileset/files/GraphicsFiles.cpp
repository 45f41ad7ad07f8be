/*
 * Converts two fixed-length files, one for the GRAPHICS table and one for SPECIALLIST. Each is a
 * version byte followed by a fixed number of entries, so reading loops over constants and writing
 * pads what the table lacks. The Read and Write functions handle the version byte and the
 * transaction, and the Get and Put functions move the entries. Special-list codes are closed up at
 * the front of their list on writing, so gaps between them do not survive.
 */
#include "fileset/files/GraphicsFiles.h"

#include "fileset/FileRegistry.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"
#include "startup/DefaultRows.h"

namespace qmb {

using namespace files;

namespace {

constexpr int kGraphicsFileNo = 26;
constexpr int kSpecialListFileNo = 27;

} // namespace

void GetGraphics(ByteReader& in)
{
    const Where where{kReadModule, "GetGraphics"};
    const Db db = ConfigDb();
    for (int k = 0; k < kGraphicsEntries; ++k) {
        // The bytes are taken outside Attempt, so a failed insert costs one row and leaves the
        // following entries aligned. GraphicsNo runs from 0 to 359.
        const int b1 = in.byte(), b2 = in.byte(), b3 = in.byte();
        Attempt(where, [&] {
            db.run(QStringLiteral("INSERT INTO GRAPHICS (GraphicsNo, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?)"),
                   {k, b1, b2, b3});
        });
    }
}

bool ReadGraphicsFile(const QByteArray& data)
{
    ByteReader in(data);
    in.byte(); // version byte: one layout for every version
    WorkTransaction tx({kReadModule, "GetQMB_Graphics"});
    GetGraphics(in);
    tx.commit();
    return true;
}

bool PutGraphics(ByteWriter& out)
{
    const Where where{kWriteModule, "PutGraphics"};
    FieldWriter w(out, where);
    ValueTable rows;
    Attempt(where, [&] {
        rows = ConfigDb().table(
            QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM GRAPHICS ORDER BY GraphicsNo LIMIT ?"), {kGraphicsEntries});
    });
    // Entries go out by rank, not by GraphicsNo, which is not fetched; the numbers must have no
    // gaps for a row to return to its own number.
    for (int k = 0; k < kGraphicsEntries; ++k) {
        if (k >= int(rows.rowCount())) {
            w.fail(kErrNoCurrentRecord,
                   QStringLiteral("No current record (GRAPHICS has %1 rows)").arg(rows.rowCount()));
            // With 358 rows the loop stops at k = 358 and writes 3 * (360 - 358) = 6 zero bytes,
            // so the length after the version byte stays 1080.
            w.zeros(3 * (kGraphicsEntries - k));
            break;
        }
        w.byte(rows, size_t(k), 0, "Byte1");
        w.byte(rows, size_t(k), 1, "Byte2");
        w.byte(rows, size_t(k), 2, "Byte3");
    }
    return w.ok();
}

bool WriteGraphicsFile(QByteArray& out, int sysType, Single version)
{
    ByteWriter w;
    w.fill(1, std::uint8_t(FileVersionByte(kGraphicsFileNo, sysType, version)));
    WorkTransaction tx({kWriteModule, "PutQMB_Graphics"});
    const bool ok = PutGraphics(w);
    tx.commit();
    out = w.take();
    return ok;
}

void GetSP(ByteReader& in)
{
    const Where where{kReadModule, "GetSP"};
    const Db db = ConfigDb();
    for (int list = 1; list <= kSpecialLists; ++list) {
        for (int e = 0; e < kSpecialListEntries; ++e) {
            const int b0 = in.byte(), b1 = in.byte();
            const QString code = DecodeArchChunk(b0, b1);
            Attempt(where, [&] {
                // The position e is not stored. PutSP sorts by SPid, so the rows have to be
                // inserted in file order.
                db.run(QStringLiteral("INSERT INTO SPECIALLIST (List, Arch) VALUES (?, ?)"), {list, TextOrNull(code)});
            });
        }
    }
}

bool ReadSpecialListFile(const QByteArray& data)
{
    ByteReader in(data);
    in.byte(); // version byte: one layout for every version
    WorkTransaction tx({kReadModule, "GetQMB_SP"});
    GetSP(in);
    tx.commit();
    return true;
}

bool PutSP(ByteWriter& out)
{
    const Where where{kWriteModule, "PutSP"};
    bool ok = true;
    for (int list = 1; list <= kSpecialLists; ++list) {
        std::vector<QVariantList> rows;
        // Attempt stands left of && so that the second list is still fetched after the first one
        // failed. A failed list leaves rows empty and goes out as 36 bytes of FF.
        ok = Attempt(where, [&] {
            rows = FetchRows(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE List = ? AND Arch IS NOT NULL "
                                            "ORDER BY SPid LIMIT ?"),
                             {list, kSpecialListEntries});
        }) && ok;
        // Set codes first, in the list's stored order; empty entries after them.
        for (const QVariantList& row : rows)
            out.bytes(MakeArchChunk(row.value(0).toString().toUpper()));
        // Five codes take 10 bytes, and 2 * (18 - 5) = 26 bytes of FF follow, given that a packed
        // code has two bytes. The LIMIT keeps this count from going negative.
        out.fill(2 * (kSpecialListEntries - int(rows.size())), 0xFF);
    }
    return ok;
}

bool WriteSpecialListFile(QByteArray& out, int sysType, Single version)
{
    out.clear();
    if (!FileIsUsed(kSpecialListFileNo, sysType, version))
        return true;
    ByteWriter w;
    w.fill(1, std::uint8_t(FileVersionByte(kSpecialListFileNo, sysType, version)));
    WorkTransaction tx({kWriteModule, "PutQMB_SP"});
    const bool ok = PutSP(w);
    tx.commit();
    out = w.take();
    return ok;
}

void RegisterGraphicsFiles()
{
    FileHandler graphics;
    graphics.fileNo = kGraphicsFileNo;
    graphics.read = [](const QByteArray& data, const FileReadContext&) { return ReadGraphicsFile(data); };
    graphics.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteGraphicsFile(out, ctx.sysType, ctx.version);
    };
    RegisterFileHandler(std::move(graphics));

    FileHandler sp;
    sp.fileNo = kSpecialListFileNo;
    sp.read = [](const QByteArray& data, const FileReadContext&) { return ReadSpecialListFile(data); };
    sp.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteSpecialListFile(out, ctx.sysType, ctx.version);
    };
    sp.defaults = [](const FileReadContext&) { DefaultSP(); };
    RegisterFileHandler(std::move(sp));
}

} // namespace qmb
