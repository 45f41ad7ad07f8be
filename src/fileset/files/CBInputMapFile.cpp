/*
 * Converts the call-button input map between CBINPUTMAPS rows and a version byte followed by 360
 * three-byte records, 1081 bytes in all. The folder functions add file access around the byte
 * functions, which the registered handlers call directly, so both routes share one layout. A
 * failing station is reported and the loop goes on.
 */
#include "fileset/files/CBInputMapFile.h"

#include "core/ErrorReport.h"
#include "fileset/Binary.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/AuxFileSupport.h"
#include "startup/DefaultRows.h"

#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{
constexpr int kStations = 360;
}

bool ReadCBInputMapFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetCBInputMaps"};
    Work work;
    ByteReader r(data);
    r.byte(); // version byte: one layout only
    const Db db = ConfigDb();
    for (int s = 1; s <= kStations; ++s) {
        // Read outside the Attempt, so a failed insert does not shift later stations. Separate
        // declarators also fix the order of the three reads.
        const int packed = r.byte(), b2 = r.byte(), b3 = r.byte();
        Attempt(where, [&] {
            db.run(QStringLiteral("INSERT INTO CBINPUTMAPS (StationID, Byte1High, Byte1Low, Byte2, Byte3) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {s, packed >> 4, packed & 0x0F, b2, b3});
        });
    }
    work.commit(where);
    return true;
}

bool GetCBInputMaps(const QString& folder)
{
    QByteArray data;
    if (!ReadSetFile(folder, kCBInputMapFileName, data, {kReadModule, "GetCBInputMaps"}))
        return false;
    return ReadCBInputMapFile(data);
}

bool WriteCBInputMapFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutCBInputMaps"};
    // Not committed here: the function only queries, so the rollback at scope end loses nothing.
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kCBInputMapFileNo, sysType, version));
    bool ok = true;
    ValueTable rows;
    if (!Attempt(where, [&] {
            rows = ConfigDb().table(
                QStringLiteral("SELECT Byte1High, Byte1Low, Byte2, Byte3 FROM CBINPUTMAPS ORDER BY StationID"));
        }))
        ok = false;
    // Rows are matched by position, not by StationID, so the table needs one row per station
    // without gaps. After a failed query every record is reported and zero-filled.
    for (int i = 0; i < kStations; ++i) {
        const bool have = i < int(rows.rowCount());
        // &= does not short-circuit, so later records are still written after a failure.
        ok &= PutField(w, 3, 0, where, [&] {
            if (!have)
                throw std::runtime_error("No current record");
            const size_t row = size_t(i);
            // Build the record first so a bad value never leaves half a record.
            ByteWriter rec;
            // High 3 and low 10 give 48 | 10 = 58, which the reader splits back into 3 and 10. Low
            // must stay within 0 to 15 to keep clear of the high half.
            rec.byte(Number(rows.value(row, 0), "Byte1High") * 16 | Number(rows.value(row, 1), "Byte1Low"));
            rec.byte(Number(rows.value(row, 2), "Byte2"));
            rec.byte(Number(rows.value(row, 3), "Byte3"));
            w.bytes(rec.data());
        });
    }
    out = w.take();
    return ok;
}

bool PutCBInputMaps(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteCBInputMapFile(bytes, sysType, version);
    // The twin is written even when a record failed; the false result tells the caller not to rely
    // on it.
    return WriteTwin(folder, kCBInputMapFileName, bytes, {kWriteModule, "PutCBInputMaps"}) && ok;
}

void RegisterCBInputMapFiles()
{
    FileHandler h;
    h.fileNo = kCBInputMapFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadCBInputMapFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext& c) { return WriteCBInputMapFile(out, c.sysType, c.version); };
    h.defaults = [](const FileReadContext&) { DefaultCBInputMaps(); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
