/*
 * Moves the schedule, time group, audio group and relay names between qmb_name.usr and the
 * database as a bare run of fixed-width fields. Nothing in the file labels a field, so position
 * alone says whose name it is, and reader and writer must take the sections in the same order.
 * Schedule and relay names go into rows that already exist, while time and audio groups are added
 * as new rows. The version byte decides how many sections follow, and the helpers at the top keep
 * the stream in step when a single row fails.
 */
#include "fileset/files/NamesFile.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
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

// With 15-byte fields a version 0 file has 1 + (8 + 8 + 72) * 15 = 1321 bytes. The relay tail of
// version 1 makes it 1441, the second schedule block of version 2 makes it 1561.
constexpr int kTimeGroups = 8;
constexpr int kAudioGroups = 72;
constexpr int kNamedRelays = 8;

const std::runtime_error kNoRow("No current record");

// Stores one name per field into existing rows taken in key order; the
// row's key is not compared with the field's position.
void storeIntoRows(ByteReader& r, int count, const QVariantList& keys, const QString& updateSql, const Where& where)
{
    const Db db = ConfigDb();
    for (int i = 0; i < count; ++i) {
        // The field is read outside Attempt and before the row is looked for, so a missing row
        // still uses up its bytes and the next name starts at the right offset.
        const QString name = ReadNameField(r);
        Attempt(where, [&] {
            if (i >= keys.size())
                throw kNoRow;
            db.run(updateSql, {NullIfEmpty(name), keys.at(i)});
        });
    }
}

// The group number is the field's position counted from 1. A failed insert costs that one name;
// the loop goes on with the next field.
void addRows(ByteReader& r, int count, const QString& insertSql, const Where& where)
{
    const Db db = ConfigDb();
    for (int g = 1; g <= count; ++g) {
        const QString name = ReadNameField(r);
        Attempt(where, [&] { db.run(insertSql, {g, NullIfEmpty(name)}); });
    }
}

// Writes one field per row of the query, count fields in all; a missing row
// is written as spaces and fails the section.
bool putFields(ByteWriter& w, int count, const QString& sql, const QVariantList& binds, const Where& where)
{
    bool ok = true;
    QVariantList names;
    if (!Attempt(where, [&] { names = ColumnValues(sql, binds); }))
        ok = false;
    for (int i = 0; i < count; ++i) {
        // The size shows whether the failed attempt had already put out bytes; spaces are added
        // only if it had not. With 6 rows for 8 fields, fields 7 and 8 become spaces and the
        // section answers false.
        const int before = w.size();
        const bool fieldOk = Attempt(where, [&] {
            if (i >= names.size())
                throw kNoRow;
            WriteNameField(w, Text(names.at(i)));
        });
        if (!fieldOk) {
            ok = false;
            if (w.size() == before)
                w.fill(kNameWidth, ' ');
        }
    }
    return ok;
}

} // namespace

// Serves both schedule blocks. The bounds are inclusive, so 9 to 16 gives 16 - 9 + 1 = 8 fields.
// If the key query fails, the fields are still read past.
void GetSchedNames(ByteReader& r, int first, int last)
{
    const Where where{kReadModule, "GetSchedNames"};
    QVariantList keys;
    Attempt(where, [&] {
        keys = ColumnValues(QStringLiteral("SELECT ScheduleNo FROM SCHEDULEDAYS WHERE ScheduleNo BETWEEN ? AND ? "
                                           "ORDER BY ScheduleNo"),
                            {first, last});
    });
    storeIntoRows(r, last - first + 1, keys,
                  QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName = ? WHERE ScheduleNo = ?"), where);
}

void GetTimeGroupNames(ByteReader& r)
{
    addRows(r, kTimeGroups, QStringLiteral("INSERT INTO TIMEGROUPS (GroupNum, GroupName) VALUES (?, ?)"),
            {kReadModule, "GetTimeGroupNames"});
}

void GetAudioGroupNames(ByteReader& r)
{
    addRows(r, kAudioGroups, QStringLiteral("INSERT INTO AUDIOGROUPS (GroupNum, GroupName) VALUES (?, ?)"),
            {kReadModule, "GetAudioGroupNames"});
}

void GetRelayNames(ByteReader& r)
{
    const Where where{kReadModule, "GetRelayNames"};
    QVariantList keys;
    Attempt(where, [&] { keys = ColumnValues(QStringLiteral("SELECT RelayNo FROM RELAYS ORDER BY RelayNo")); });
    storeIntoRows(r, kNamedRelays, keys, QStringLiteral("UPDATE RELAYS SET RelayName = ? WHERE RelayNo = ?"), where);
}

bool ReadNamesFile(const QByteArray& data)
{
    Work work;
    ByteReader r(data);
    const int version = r.byte();
    GetSchedNames(r, 1, 8);
    GetTimeGroupNames(r);
    GetAudioGroupNames(r);
    // The version byte alone says which tails are present; it is not checked
    // against what the current type would write.
    if (version >= 1)
        GetRelayNames(r);
    if (version >= 2)
        GetSchedNames(r, 9, 16);
    work.commit({kReadModule, "GetQMB_Names"});
    return true;
}

bool GetQMB_Names(const QString& folder)
{
    QByteArray data;
    if (!ReadSetFile(folder, kNamesFileName, data, {kReadModule, "GetQMB_Names"}))
        return false;
    return ReadNamesFile(data);
}

bool PutSchedNames(ByteWriter& w, int first, int last)
{
    return putFields(
        w, last - first + 1,
        QStringLiteral("SELECT SchedName FROM SCHEDULEDAYS WHERE ScheduleNo BETWEEN ? AND ? ORDER BY ScheduleNo"),
        {first, last}, {kWriteModule, "PutSchedNames"});
}

bool PutTimeGroupNames(ByteWriter& w)
{
    return putFields(w, kTimeGroups, QStringLiteral("SELECT GroupName FROM TIMEGROUPS ORDER BY GroupNum"), {},
                     {kWriteModule, "PutTimeGroupNames"});
}

bool PutAudioGroupNames(ByteWriter& w)
{
    return putFields(w, kAudioGroups, QStringLiteral("SELECT GroupName FROM AUDIOGROUPS ORDER BY GroupNum"), {},
                     {kWriteModule, "PutAudioGroupNames"});
}

bool PutRelayNames(ByteWriter& w)
{
    return putFields(w, kNamedRelays, QStringLiteral("SELECT RelayName FROM RELAYS ORDER BY RelayNo"), {},
                     {kWriteModule, "PutRelayNames"});
}

// The Work needs no commit because the sections only read from the database. out receives whatever
// was written, even after a failed section, so only the answer tells a complete file from a
// partial one.
bool WriteNamesFile(QByteArray& out, int sysType, Single version)
{
    Work work;
    ByteWriter w;
    const int fileVersion = FileVersionByte(kNamesFileNo, sysType, version);
    w.byte(fileVersion);
    // After a failed section the rest is not written: the save stops anyway.
    bool ok = PutSchedNames(w, 1, 8);
    ok = ok && PutTimeGroupNames(w);
    ok = ok && PutAudioGroupNames(w);
    if (ok && fileVersion >= 1)
        ok = PutRelayNames(w);
    if (ok && fileVersion >= 2)
        ok = PutSchedNames(w, 9, 16);
    out = w.take();
    return ok;
}

bool PutQMB_Names(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteNamesFile(bytes, sysType, version);
    // WriteTwin stands first so that it runs whatever ok says.
    return WriteTwin(folder, kNamesFileName, bytes, {kWriteModule, "PutQMB_Names"}) && ok;
}

void RegisterNamesFiles()
{
    FileHandler h;
    h.fileNo = kNamesFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadNamesFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext& c) { return WriteNamesFile(out, c.sysType, c.version); };
    h.defaults = [](const FileReadContext&) { DefaultGroupNames(); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
