/*
 * Translates one schedule between the bytes of its event file and the SCHEDULEDAYS and EVENTS
 * tables. A file is a version byte, eight day values, then fixed-size event records up to an end
 * marker, in a short or an extended layout. ReadEventFile and WriteEventFile handle the version
 * byte and the transaction, while GetEvents and PutEvents handle the rest and must agree on the
 * layout. The schedule index is stored unchanged in EVENTS.EventNo but plus one in
 * SCHEDULEDAYS.ScheduleNo.
 */
#include "fileset/files/EventFiles.h"

#include "core/Capabilities.h"
#include "core/Utility.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"

#include <algorithm>
#include <climits>

namespace qmb {

using namespace files;

namespace {

constexpr int kDays = 8;
// Day fields in file order: holidays, then Sunday to Saturday.
const char* const kDayFields[kDays] = {"DHol", "DSun", "DMon", "DTue", "DWed", "DThu", "DFri", "DSat"};
constexpr int kGroupBytes = 9;

} // namespace

void GetEvents(ByteReader& in, int schedule, int versionByte, int setSysType, Single setVersion)
{
    // The type alone does not settle the layout: a set whose type has extended schedules but whose
    // version byte is 0 is read with one-byte days and 6-byte records. A wrong choice here would
    // shift the fields that follow.
    const bool extended = SysHasExtScheds(setSysType, setVersion) && versionByte >= 1;
    int day[kDays];
    for (int d = 0; d < kDays; ++d)
        day[d] = extended ? in.be16() : in.byte();

    Attempt({kReadModule, "GetEvents"}, [&] {
        // The day row has to exist already, since this is an UPDATE; a count of 0 is the sign that
        // it is missing. Schedule index 0 goes to ScheduleNo 1.
        const int n = ConfigDb().execCount(
            QStringLiteral("UPDATE SCHEDULEDAYS SET DHol = ?, DSun = ?, DMon = ?, DTue = ?, DWed = ?, DThu = ?, "
                           "DFri = ?, DSat = ? WHERE ScheduleNo = ?"),
            {day[0], day[1], day[2], day[3], day[4], day[5], day[6], day[7], schedule + 1});
        if (n == 0)
            ReportFailure({kReadModule, "GetEvents"}, kErrNoCurrentRecord,
                          QStringLiteral("No current record (SCHEDULEDAYS %1)").arg(schedule + 1));
    });

    // No count in the file: the marker ends the list, or the end of the file
    // (a file without its marker was cut short).
    bool marker = false;
    while (in.pos() < in.size()) {
        // The hour byte doubles as the end marker, so it has to be looked at before the rest of a
        // record is consumed.
        const int hour = in.byte();
        if (hour == kEventEndMarker) {
            marker = true;
            break;
        }
        int groups[kGroupBytes] = {};
        const int minute = in.byte();
        const int event = in.byte();
        const int duration = in.byte();
        int relays = 0;
        if (extended) {
            for (int& g : groups)
                g = in.byte();
            relays = in.byte();
        } else {
            // The short record has a single group byte, and groups 2 to 9 keep the 0 from the
            // initialiser. It takes 4 + 1 + 1 = 6 bytes, against 4 + 9 + 1 = 14 for the extended
            // one.
            groups[0] = in.byte();
            relays = in.byte();
        }
        Attempt({kReadModule, "GetEvents"}, [&] {
            // EventNo is the schedule index, not a number of the event, so all events of one file
            // share it. Rows are only added here; earlier ones of the schedule stay.
            ConfigDb().run(
                QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration, EGroups1, EGroups2, "
                               "EGroups3, EGroups4, EGroups5, EGroups6, EGroups7, EGroups8, EGroups9, ERelays, MsgNum) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {schedule, hour, minute, event, duration, groups[0], groups[1], groups[2], groups[3], groups[4],
                 groups[5], groups[6], groups[7], groups[8], relays});
        });
    }
    if (!marker)
        in.markShort();
}

bool ReadEventFile(const QByteArray& data, int schedule, int setSysType, Single setVersion)
{
    ByteReader in(data);
    const int versionByte = in.byte();
    WorkTransaction tx({kReadModule, "GetQMB_Events"});
    GetEvents(in, schedule, versionByte, setSysType, setVersion);
    tx.commit();
    return true;
}

bool PutEvents(ByteWriter& out, int schedule, int sysType, Single version)
{
    FieldWriter w(out, {kWriteModule, "PutEvents"});
    // Unlike the reader, the writer does not look at the version byte. For an extended file
    // FileVersionByte therefore has to give 1 or more, or GetEvents would read the file back in
    // the short layout.
    const bool extended = SysHasExtScheds(sysType, version);

    std::vector<QVariantList> days;
    Attempt({kWriteModule, "PutEvents"}, [&] {
        days = FetchRows(QStringLiteral("SELECT DHol, DSun, DMon, DTue, DWed, DThu, DFri, DSat FROM SCHEDULEDAYS "
                                        "WHERE ScheduleNo = ?"),
                         {schedule + 1});
    });
    if (days.empty()) {
        w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (SCHEDULEDAYS %1)").arg(schedule + 1));
        // Zeros keep the width of the days, 16 or 8 bytes, so what follows stays where the reader
        // expects it. The failure also makes w.ok() false, so the loop below writes no events.
        w.zeros(extended ? 2 * kDays : kDays);
    } else {
        for (int d = 0; d < kDays; ++d) {
            if (extended)
                w.be16(days[0].value(d), kDayFields[d]);
            else
                w.byte(days[0].value(d), kDayFields[d]);
        }
    }

    ValueTable events;
    Attempt({kWriteModule, "PutEvents"}, [&] {
        events = ConfigDb().table(
            QStringLiteral("SELECT EHour, EMin, EEvent, EDuration, EGroups1, EGroups2, EGroups3, EGroups4, EGroups5, "
                           "EGroups6, EGroups7, EGroups8, EGroups9, ERelays FROM EVENTS WHERE EventNo = ? "
                           "ORDER BY EHour, EMin"),
            {schedule});
    });
    static const char* const groupFields[kGroupBytes] = {"EGroups1", "EGroups2", "EGroups3", "EGroups4", "EGroups5",
                                                         "EGroups6", "EGroups7", "EGroups8", "EGroups9"};
    for (size_t e = 0; e < events.rowCount(); ++e) {
        // A record that fails is still written whole; no event after it is.
        if (!w.ok())
            break;
        w.byte(events, e, 0, "EHour");
        w.byte(events, e, 1, "EMin");
        w.byte(events, e, 2, "EEvent");
        long long duration = 0;
        // The clamp comes before the narrowing cast: 5000000000 becomes 2147483647, where a plain
        // cast would wrap to 705032704. A value that is no number still takes up its one byte.
        if (w.number(events.value(e, 3), "EDuration", duration))
            w.raw(EnsureByteDuration(std::int32_t(std::clamp<long long>(duration, INT32_MIN, INT32_MAX)),
                                     std::int16_t(sysType), version));
        else
            w.zeros(1);
        if (extended) {
            for (int g = 0; g < kGroupBytes; ++g)
                w.byte(events, e, 4 + g, groupFields[g]);
        } else {
            w.byte(events, e, 4, "EGroups1");
        }
        w.byte(events, e, 13, "ERelays");
    }
    // Written after a failure too, so that the reader does not take the file for one cut short.
    w.raw(kEventEndMarker);
    return w.ok();
}

bool WriteEventFile(QByteArray& out, int schedule, int sysType, Single version)
{
    const int fileNo = GetSchedFileNum(schedule);
    ByteWriter w;
    w.fill(1, std::uint8_t(FileVersionByte(fileNo, sysType, version)));
    WorkTransaction tx({kWriteModule, "PutQMB_Events"});
    const bool ok = PutEvents(w, schedule, sysType, version);
    tx.commit();
    out = w.take();
    return ok;
}

void RegisterEventFiles()
{
    for (int schedule = 0; schedule < 16; ++schedule) {
        const int fileNo = GetSchedFileNum(schedule);
        FileHandler h;
        h.fileNo = fileNo;
        h.read = [schedule, fileNo](const QByteArray& data, const FileReadContext& ctx) {
            // A file only one side uses is not read: its schedule keeps what
            // the working database holds.
            if (schedule >= SysMaxSchedules(ctx.setSysType, ctx.setVersion) ||
                !FileIsUsed(fileNo, ctx.setSysType, ctx.setVersion) || !FileIsUsed(fileNo, ctx.curSysType, ctx.curVersion))
                return true;
            return ReadEventFile(data, schedule, ctx.setSysType, ctx.setVersion);
        };
        h.write = [schedule, fileNo](QByteArray& out, const FileWriteContext& ctx) {
            // Clearing first gives an unused file an empty result with the answer true, so a
            // schedule beyond the type's maximum is no failure.
            out.clear();
            if (schedule >= SysMaxSchedules(ctx.sysType, ctx.version) || !FileIsUsed(fileNo, ctx.sysType, ctx.version))
                return true;
            return WriteEventFile(out, schedule, ctx.sysType, ctx.version);
        };
        RegisterFileHandler(std::move(h));
    }
}

} // namespace qmb
