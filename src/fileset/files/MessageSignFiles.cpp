/*
 * Converts the three message-sign files between their bytes and the configuration tables. Each
 * file has a reader and a writer over bytes; the Get and Put functions add the folder access, and
 * RegisterMessageSignFiles hands the byte functions to the file-set table. Readers pass failed
 * statements to Attempt, carry on and answer true, while writers collect failures in their answer
 * and fill gaps so that later fields keep their places. The admin and mapping readers only update
 * rows, so Ostrel, RELAYS, TONEMESSAGES and EVENTS must be filled before they run; the message
 * texts are inserted.
 */
#include "fileset/files/MessageSignFiles.h"

#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/Utility.h"
#include "fileset/Binary.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/SetFileIO.h"
#include "fileset/files/AuxFileSupport.h"
#include "startup/DefaultRows.h"

#include <stdexcept>

namespace qmb
{

using namespace filekit;

namespace
{

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kEnd = 255;
constexpr int kMessages = 99;
constexpr int kRelays = 8;
constexpr int kToneMessages = 5;

// Bytes up to a CR, an end byte (when asked) or the end of the file; the
// ending byte is consumed.
QString readText(ByteReader& r, bool endByteEnds)
{
    QByteArray bytes;
    // At the end of the data the loop does not run, so a truncated file gives empty texts for the
    // fields it lacks.
    while (r.pos() < r.size()) {
        const std::uint8_t b = r.byte();
        // Fields of the admin file end at a CR only, so there 255 is an ordinary character; in the
        // message file it ends the text.
        if (b == kCR || (endByteEnds && b == kEnd))
            break;
        bytes.append(char(b));
    }
    return FromCp1252(bytes);
}

// Message numbers of the first count rows of a query, as bytes.
bool putNumbers(ByteWriter& w, const QString& sql, int count, const Where& where)
{
    bool ok = true;
    QVariantList values;
    if (!Attempt(where, [&] { values = ColumnValues(sql); }))
        ok = false;
    // A missing row or a refused value still takes up one zero byte. The blocks have no
    // separators, so a skipped byte would move everything after it.
    for (int i = 0; i < count; ++i)
        ok &= PutField(w, 1, 0, where, [&] {
            if (i >= values.size())
                throw std::runtime_error("No current record");
            w.byte(Number(values.at(i), "MsgNum"));
        });
    return ok;
}

// Stores bytes as MsgNum of the first count rows (by key) of a table.
void storeNumbers(const QByteArray& values, const QString& keySql, const QString& updateSql, const Where& where)
{
    // Bytes and rows pair by position in key order, not by a number in the file. If the keys
    // cannot be read, the table stays as it is.
    QVariantList keys;
    if (!Attempt(where, [&] { keys = ColumnValues(keySql); }))
        return;
    // The loop follows the bytes: a byte without a row is reported, and rows beyond the last byte
    // keep their MsgNum.
    for (int i = 0; i < values.size(); ++i)
        Attempt(where, [&] {
            if (i >= keys.size())
                throw std::runtime_error("No current record");
            // The cast to an unsigned byte matters where char is signed: 200 would otherwise be
            // stored as -56.
            ConfigDb().run(updateSql, {int(std::uint8_t(values.at(i))), keys.at(i)});
        });
}

} // namespace

bool ReadOstrAdminFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetOstrAdmin"};
    ByteReader r(data);
    r.byte(); // version byte: one layout only
    // Any value other than 1 reads as off.
    const bool use = r.byte() == 1;
    // Separate declarators are evaluated from left to right, so a to d follow the file order; as
    // arguments of a single call their order would not be fixed.
    const std::uint8_t a = r.byte(), b = r.byte(), c = r.byte(), d = r.byte();
    const QString ip = QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
    const QString login = readText(r, false);
    const QString pass = readText(r, false);
    const QString dir = readText(r, false);
    Work work;
    Attempt(where, [&] {
        const int n = ConfigDb().execCount(
            QStringLiteral(
                "UPDATE Ostrel SET UseOstrel = ?, ServerIP = ?, ServerLogin = ?, ServerPass = ?, FTPDir = ?"),
            {use ? 1 : 0, ip, NullIfEmpty(login), NullIfEmpty(pass), NullIfEmpty(dir)});
        // The update has no WHERE and succeeds on an empty table too, so the row count is what
        // reveals a missing Ostrel row.
        if (n == 0)
            throw std::runtime_error("No current record");
    });
    work.commit(where);
    return true;
}

bool ReadOstrMessagesFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetOstrMessages"};
    ByteReader r(data);
    r.byte();
    Work work;
    int n = 0;
    while (r.pos() < r.size() && n < kMessages) {
        // Texts are numbered by their order in the file. After the version byte, "AB", CR, CR, 255
        // gives text 1 "AB", text 2 empty and text 3 empty, ended by the 255; the loop below then
        // adds 4 to 99. In a full file n reaches 99 first and the end byte stays unread.
        QString text = TrimSpaces(readText(r, true));
        // The length is tested after trimming, so outer blanks do not count: 30 characters are
        // kept, 31 give an empty text. The number is used up either way, so later texts keep
        // theirs.
        if (text.size() > kMaxSignTextLength)
            text.clear();
        ++n;
        Attempt(where, [&] {
            // These are inserts, so the reader relies on TEXTMESSAGES having no rows for these
            // numbers yet.
            ConfigDb().run(QStringLiteral("INSERT INTO TEXTMESSAGES (MsgNum, MsgText) VALUES (?, ?)"),
                           {n, NullIfEmpty(text)});
        });
    }
    for (int k = n + 1; k <= kMessages; ++k)
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO TEXTMESSAGES (MsgNum, MsgText) VALUES (?, NULL)"), {k});
        });
    work.commit(where);
    return true;
}

bool ReadOstrMappingsFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetOstrMappings"};
    ByteReader r(data);
    r.byte();
    // The relay bytes take offsets 1 to 8 and the tone bytes 9 to 13, so the first event byte is
    // at offset 14.
    const QByteArray relays = r.bytes(kRelays);
    const QByteArray tones = r.bytes(kToneMessages);
    Work work;
    storeNumbers(relays, QStringLiteral("SELECT RelayNo FROM RELAYS ORDER BY RelayNo"),
                 QStringLiteral("UPDATE RELAYS SET MsgNum = ? WHERE RelayNo = ?"), where);
    storeNumbers(tones, QStringLiteral("SELECT ToneNum FROM TONEMESSAGES ORDER BY ToneNum"),
                 QStringLiteral("UPDATE TONEMESSAGES SET MsgNum = ? WHERE ToneNum = ?"), where);
    // Event bytes pair with the rows by position; the end byte or the end of
    // the file leaves the remaining rows as they are.
    QVariantList events;
    // This sort order must match the one in WriteOstrMappingsFile, because nothing else ties a
    // byte to its event. The rowid then addresses exactly the row found.
    Attempt(where,
            [&] { events = ColumnValues(QStringLiteral("SELECT rowid FROM EVENTS ORDER BY EventNo, EHour, EMin")); });
    for (const QVariant& row : events) {
        if (r.pos() >= r.size())
            break;
        const std::uint8_t b = r.byte();
        // Since 255 ends the list, it cannot be the message number of an event in this file.
        if (b == kEnd)
            break;
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("UPDATE EVENTS SET MsgNum = ? WHERE rowid = ?"), {int(b), row});
        });
    }
    work.commit(where);
    return true;
}

bool GetOstrAdmin(const QString& folder)
{
    QByteArray data;
    return ReadSetFile(folder, kOstrAdminFileName, data, {kReadModule, "GetOstrAdmin"}) && ReadOstrAdminFile(data);
}

bool GetOstrMessages(const QString& folder)
{
    QByteArray data;
    return ReadSetFile(folder, kOstrMessagesFileName, data, {kReadModule, "GetOstrMessages"}) &&
           ReadOstrMessagesFile(data);
}

bool GetOstrMappings(const QString& folder)
{
    QByteArray data;
    return ReadSetFile(folder, kOstrMappingsFileName, data, {kReadModule, "GetOstrMappings"}) &&
           ReadOstrMappingsFile(data);
}

bool WriteOstrAdminFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutOstrAdmin"};
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kOstrAdminFileNo, sysType, version));
    bool ok = true;
    std::vector<QVariantList> rows;
    if (!Attempt(where, [&] {
            rows = RowValues(QStringLiteral("SELECT UseOstrel, ServerIP, ServerLogin, ServerPass, FTPDir FROM Ostrel "
                                            "ORDER BY rowid LIMIT 1"));
            if (rows.empty())
                throw std::runtime_error("No current record");
        })) {
        ok = false;
        // A row of five Null values stands in for the missing one, so rows.front() is valid and
        // the flag, address and three texts are still laid out.
        rows = {QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
    }
    const QVariantList& row = rows.front();
    w.byte(AsBool(row.at(0)) ? 1 : 0);
    // A malformed address is written as four zero bytes and fails the save.
    ok &= PutField(w, 4, 0, where, [&] {
        std::array<std::uint8_t, 4> ip{};
        // The whole address is parsed before its first byte is written, so a malformed one leaves
        // no partial output ahead of the filler.
        if (ParseIPv4(Text(row.at(1)), ip) != IPParse::Ok)
            throw FieldRangeError("Invalid server address: " + Text(row.at(1)).toStdString());
        for (std::uint8_t b : ip)
            w.byte(b);
    });
    // Columns 2 to 4 are login, password and directory, in the order the reader takes them. The CR
    // is their only boundary, so it is written after an empty text too, and none of them may
    // contain one.
    for (int k = 2; k <= 4; ++k) {
        w.bytes(ToCp1252(Text(row.at(k))));
        w.byte(kCR);
    }
    out = w.take();
    return ok;
}

bool WriteOstrMessagesFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutOstrMessages"};
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kOstrMessagesFileNo, sysType, version));
    bool ok = true;
    QVariantList texts;
    if (!Attempt(where,
                 [&] { texts = ColumnValues(QStringLiteral("SELECT MsgText FROM TEXTMESSAGES ORDER BY MsgNum")); }))
        ok = false;
    // The throw inside Attempt serves only to report the shortage, once for all missing rows. With
    // 97 rows, the loop below ends the file with two lone CRs before the end byte, and the save
    // answers false.
    if (texts.size() < kMessages) {
        ok = false;
        Attempt(where, [&] { throw std::runtime_error("No current record"); });
    }
    for (int i = 0; i < kMessages; ++i) {
        if (i < texts.size())
            w.bytes(ToCp1252(Text(texts.at(i))));
        w.byte(kCR);
    }
    w.byte(kEnd);
    out = w.take();
    return ok;
}

bool WriteOstrMappingsFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutOstrMappings"};
    Work work;
    ByteWriter w;
    w.byte(FileVersionByte(kOstrMappingsFileNo, sysType, version));
    // Relay and tone blocks have fixed sizes of 8 and 5 bytes, which is how the reader finds the
    // events behind them.
    bool ok = putNumbers(w, QStringLiteral("SELECT MsgNum FROM RELAYS ORDER BY RelayNo"), kRelays, where);
    ok &= putNumbers(w, QStringLiteral("SELECT MsgNum FROM TONEMESSAGES ORDER BY ToneNum"), kToneMessages, where);
    QVariantList events;
    if (!Attempt(where, [&] {
            events = ColumnValues(QStringLiteral("SELECT MsgNum FROM EVENTS ORDER BY EventNo, EHour, EMin"));
        }))
        ok = false;
    // The event list carries no count; the end byte closes it. Two events with messages 4 and 7
    // give 4, 7, 255, and a failed query gives 255 alone.
    for (const QVariant& v : events)
        ok &= PutField(w, 1, 0, where, [&] { w.byte(Number(v, "MsgNum")); });
    w.byte(kEnd);
    out = w.take();
    return ok;
}

bool PutOstrAdmin(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteOstrAdminFile(bytes, sysType, version);
    // WriteTwin stands first so that it runs even when ok is false; with the operands swapped, a
    // failed conversion would leave the twin unwritten. The two functions below rely on the same
    // order.
    return WriteTwin(folder, kOstrAdminFileName, bytes, {kWriteModule, "PutOstrAdmin"}) && ok;
}

bool PutOstrMessages(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteOstrMessagesFile(bytes, sysType, version);
    return WriteTwin(folder, kOstrMessagesFileName, bytes, {kWriteModule, "PutOstrMessages"}) && ok;
}

bool PutOstrMappings(const QString& folder, int sysType, Single version)
{
    QByteArray bytes;
    const bool ok = WriteOstrMappingsFile(bytes, sysType, version);
    return WriteTwin(folder, kOstrMappingsFileName, bytes, {kWriteModule, "PutOstrMappings"}) && ok;
}

// The handlers use the byte functions directly, so the Get and Put functions above are a separate
// route to the same conversions. Only the texts have a defaults step.
void RegisterMessageSignFiles()
{
    FileHandler admin;
    admin.fileNo = kOstrAdminFileNo;
    admin.read = [](const QByteArray& d, const FileReadContext&) { return ReadOstrAdminFile(d); };
    admin.write = [](QByteArray& out, const FileWriteContext& c) {
        return WriteOstrAdminFile(out, c.sysType, c.version);
    };
    RegisterFileHandler(std::move(admin));

    FileHandler texts;
    texts.fileNo = kOstrMessagesFileNo;
    texts.read = [](const QByteArray& d, const FileReadContext&) { return ReadOstrMessagesFile(d); };
    texts.write = [](QByteArray& out, const FileWriteContext& c) {
        return WriteOstrMessagesFile(out, c.sysType, c.version);
    };
    // Without the message-sign files the texts still get their 99 empty rows.
    texts.defaults = [](const FileReadContext&) { DefaultTxtMsgs(); };
    RegisterFileHandler(std::move(texts));

    FileHandler maps;
    maps.fileNo = kOstrMappingsFileNo;
    maps.read = [](const QByteArray& d, const FileReadContext&) { return ReadOstrMappingsFile(d); };
    maps.write = [](QByteArray& out, const FileWriteContext& c) {
        return WriteOstrMappingsFile(out, c.sysType, c.version);
    };
    RegisterFileHandler(std::move(maps));
}

} // namespace qmb
