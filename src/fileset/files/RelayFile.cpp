/*
 * Converts the relay file to and from RELAYS and FOLLOWGROUPS. The file is a version byte, a fixed
 * number of relay records and, from version 1 on, a block of follow-group bytes for each relay.
 * Reading updates existing relay rows but adds the follow-group rows, so one of GetFollowGroups
 * and DefaultFollowGroups runs on each read. Reading and writing each run in one transaction, with
 * the relay records first because the follow groups sit behind them.
 */
#include "fileset/files/RelayFile.h"

#include "core/Capabilities.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"
#include "startup/DefaultRows.h"

namespace qmb {

using namespace files;

namespace {

constexpr int kFileNo = 25;

// The one-byte fields of a relay record, in record order; the two
// big-endian second counts follow them.
const char* const kRelayBytes[] = {"State",          "GroupVal",        "SchedDays",
                                   "SchedOnTimeHr",  "SchedOnTimeMin",  "SchedOnTimeSec",
                                   "SchedOffTimeHr", "SchedOffTimeMin", "SchedOffTimeSec"};
// With the two 16-bit counts a record takes 9 + 2 * 2 = 13 bytes.
constexpr int kRelayByteFields = 9;

} // namespace

void GetRelays(ByteReader& in)
{
    const Where where{kReadModule, "GetRelays"};
    for (int r = 1; r <= kRelayRecords; ++r) {
        QVariantList values;
        for (int i = 0; i < kRelayByteFields; ++i)
            values << int(in.byte());
        // Since C++17 the operands of << are evaluated from left to right, so the first count is
        // OnSeconds and the second OffSeconds; bytes 0x01 0x2C give 300. The relay number goes
        // last because it fills the placeholder of the WHERE clause. MsgNum has no place in the
        // record and is reset to 0.
        values << int(in.be16()) << int(in.be16()) << r;
        Attempt(where, [&] {
            ConfigDb().exec(QStringLiteral("UPDATE RELAYS SET State = ?, GroupVal = ?, SchedDays = ?, "
                                           "SchedOnTimeHr = ?, SchedOnTimeMin = ?, SchedOnTimeSec = ?, "
                                           "SchedOffTimeHr = ?, SchedOffTimeMin = ?, SchedOffTimeSec = ?, "
                                           "OnSeconds = ?, OffSeconds = ?, MsgNum = 0 WHERE RelayNo = ?"),
                            values);
        });
    }
}

void GetFollowGroups(ByteReader& in)
{
    const Where where{kReadModule, "GetFollowGroups"};
    for (int r = 1; r <= kRelayRecords; ++r) {
        // The whole block of a relay is taken before any insert, so a failing row cannot shift the
        // blocks of the relays after it.
        const QByteArray record = in.bytes(kFollowGroupBytes);
        for (int k = 1; k <= kFollowGroupBytes; ++k) {
            const int value = std::uint8_t(record.at(k - 1));
            Attempt(where, [&] {
                ConfigDb().run(QStringLiteral("INSERT INTO FOLLOWGROUPS (RelayNo, ByteNum, ByteVal) VALUES (?, ?, ?)"),
                               {r, k, value});
            });
        }
    }
}

bool ReadRelayFile(const QByteArray& data, bool withFollowGroups)
{
    ByteReader in(data);
    const int versionByte = in.byte();
    WorkTransaction tx({kReadModule, "GetQMB_Relay"});
    GetRelays(in);
    // Both conditions are needed: version 0 has no such block, and a block the caller does not
    // want is left unread at the end of the data. The defaults then take its place within the same
    // transaction.
    if (versionByte >= 1 && withFollowGroups)
        GetFollowGroups(in);
    else
        DefaultFollowGroups();
    tx.commit();
    return true;
}

bool PutRelays(ByteWriter& out)
{
    FieldWriter w(out, {kWriteModule, "PutRelays"});
    std::vector<QVariantList> rows;
    Attempt({kWriteModule, "PutRelays"}, [&] {
        rows = FetchRows(QStringLiteral("SELECT State, GroupVal, SchedDays, SchedOnTimeHr, SchedOnTimeMin, "
                                        "SchedOnTimeSec, SchedOffTimeHr, SchedOffTimeMin, SchedOffTimeSec, "
                                        "OnSeconds, OffSeconds FROM RELAYS ORDER BY RelayNo LIMIT ?"),
                         {kRelayRecords});
    });
    // Records follow the row order; the relay numbers are not compared.
    for (int r = 0; r < kRelayRecords; ++r) {
        // Missing relays become zero records, reported once, so the follow groups still start at
        // their fixed offset. The section fails, although its length is right.
        if (r >= int(rows.size())) {
            w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (RELAYS has %1 rows)").arg(rows.size()));
            w.zeros(kRelayRecordSize * (kRelayRecords - r));
            break;
        }
        for (int i = 0; i < kRelayByteFields; ++i)
            w.byte(rows[r].value(i), kRelayBytes[i]);
        w.be16(rows[r].value(9), "OnSeconds");
        w.be16(rows[r].value(10), "OffSeconds");
    }
    return w.ok();
}

bool PutFollowGroups(ByteWriter& out)
{
    FieldWriter w(out, {kWriteModule, "PutFollowGroups"});
    for (int r = 1; r <= kRelayRecords; ++r) {
        std::vector<QVariantList> rows;
        Attempt({kWriteModule, "PutFollowGroups"}, [&] {
            rows = FetchRows(
                QStringLiteral("SELECT ByteVal FROM FOLLOWGROUPS WHERE RelayNo = ? ORDER BY ByteNum LIMIT ?"),
                {r, kFollowGroupBytes});
        });
        // A relay with fewer rows gets zeros in its missing bytes.
        for (int k = 0; k < kFollowGroupBytes; ++k) {
            if (k < int(rows.size()))
                w.byte(rows[k].value(0), "ByteVal");
            else
                w.zeros(1);
        }
    }
    return w.ok();
}

bool WriteRelayFile(QByteArray& out, int sysType, Single version)
{
    ByteWriter w;
    const int versionByte = FileVersionByte(kFileNo, sysType, version);
    w.fill(1, std::uint8_t(versionByte));
    WorkTransaction tx({kWriteModule, "PutQMB_Relay"});
    bool ok = PutRelays(w);
    // The follow groups are written even after PutRelays has failed, so the layout stays complete;
    // either failure makes the answer false. A version 0 file ends after the relay records.
    if (versionByte >= 1 && !PutFollowGroups(w))
        ok = false;
    tx.commit();
    out = w.take();
    return ok;
}

void RegisterRelayFile()
{
    FileHandler h;
    h.fileNo = kFileNo;
    h.read = [](const QByteArray& data, const FileReadContext& ctx) {
        // The follow groups are read only if both the type the set was made for and the current
        // type have them. If one does not, ReadRelayFile falls back on the defaults, whatever the
        // version byte says.
        const bool follow = SysHasFollowGroups(ctx.setSysType, ctx.setVersion) &&
                            SysHasFollowGroups(ctx.curSysType, ctx.curVersion);
        return ReadRelayFile(data, follow);
    };
    h.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteRelayFile(out, ctx.sysType, ctx.version);
    };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
