#include "fileset/files/SchedDateFile.h"

#include "fileset/FileRegistry.h"
#include "fileset/FileVersion.h"
#include "fileset/files/TableBytes.h"
#include "startup/DefaultRows.h"

namespace qmb {

using namespace files;

namespace {

constexpr int kSchedDateFileNo = 40;
constexpr int kHolidayBit = 0x8000;

} // namespace

bool ReadSchedDateFile(const QByteArray& data)
{
    const Where where{kReadModule, "GetSchedDateGroups"};
    ByteReader in(data);
    in.byte(); // version byte: every version has this layout
    WorkTransaction tx(where);

    // A file of nothing but its version byte leaves the calendar start alone.
    const bool hasHeader = in.size() > 1;
    const int month = in.byte();
    const int year = in.be16();
    if (hasHeader) {
        Attempt(where, [&] {
            const int n = ConfigDb().execCount(
                QStringLiteral("UPDATE MISC SET SchedStartMonth = ?, SchedStartYear = ? "
                               "WHERE MiscID = (SELECT MiscID FROM MISC ORDER BY MiscID LIMIT 1)"),
                {month, year});
            if (n == 0)
                ReportFailure(where, kErrNoCurrentRecord, QStringLiteral("No current record (MISC)"));
        });
    }

    Attempt(where, [] { ConfigDb().run(QStringLiteral("DELETE FROM SCHEDULEDATES")); });
    for (int d = 1; d <= kCalendarDays; ++d) {
        const int hi = in.byte();
        const int lo = in.byte();
        // Bits 9 to 14 of the day word are not part of the group number.
        const int group = (hi & 1) * 256 + lo;
        const int holiday = (hi & 0x80) ? 1 : 0;
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO SCHEDULEDATES (DateNum, GroupNum, IsHoliday) VALUES (?, ?, ?)"),
                           {d, group, holiday});
        });
    }

    Attempt(where, [] { ConfigDb().run(QStringLiteral("DELETE FROM SCHEDULEGROUPS")); });
    for (int g = 1; g <= kCalendarDays; ++g) {
        const int b1 = in.byte();
        const int b2 = in.byte();
        Attempt(where, [&] {
            ConfigDb().run(QStringLiteral("INSERT INTO SCHEDULEGROUPS (GroupNum, Byte1, Byte2) VALUES (?, ?, ?)"),
                           {g, b1, b2});
        });
    }
    tx.commit();
    return true;
}

bool WriteSchedDateFile(QByteArray& out, int sysType, Single version)
{
    const Where where{kWriteModule, "PutSchedDateGroups"};
    ByteWriter bytes;
    FieldWriter w(bytes, where);
    w.raw(std::uint8_t(FileVersionByte(kSchedDateFileNo, sysType, version)));
    WorkTransaction tx(where);

    std::vector<QVariantList> misc;
    Attempt(where, [&] {
        misc = FetchRows(
            QStringLiteral("SELECT SchedStartMonth, SchedStartYear FROM MISC ORDER BY MiscID LIMIT 1"));
    });
    if (misc.empty()) {
        w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (MISC)"));
    } else {
        w.byte(misc[0].value(0), "SchedStartMonth");
        w.be16(misc[0].value(1), "SchedStartYear");
    }

    // Each part starts only when everything before it was written.
    if (w.ok()) {
        ValueTable days;
        Attempt(where, [&] {
            days = ConfigDb().table(QStringLiteral("SELECT IsHoliday, GroupNum FROM SCHEDULEDATES ORDER BY DateNum LIMIT ?"),
                             {kCalendarDays});
        });
        const int dayRows = int(days.rowCount());
        if (dayRows < kCalendarDays)
            w.fail(kErrNoCurrentRecord, QStringLiteral("No current record (SCHEDULEDATES has %1 rows)").arg(dayRows));
        for (int d = 0; d < kCalendarDays; ++d) {
            long long group = 0;
            if (d >= dayRows || !w.number(days.value(size_t(d), 1), "GroupNum", group)) {
                w.zeros(2);
                continue;
            }
            if (group < 0 || group > 0xFFFF) {
                w.fail(kErrOverflow, QStringLiteral("Overflow (GroupNum = %1)").arg(group));
                w.zeros(2);
                continue;
            }
            const long long word = (AsBool(days.value(size_t(d), 0)) ? kHolidayBit : 0) | group;
            w.raw(std::uint8_t(word / 256));
            w.raw(std::uint8_t(word % 256));
        }
    }

    if (w.ok()) {
        ValueTable groups;
        Attempt(where, [&] {
            groups = ConfigDb().table(QStringLiteral("SELECT Byte1, Byte2 FROM SCHEDULEGROUPS ORDER BY GroupNum LIMIT ?"),
                               {kCalendarDays});
        });
        const int groupRows = int(groups.rowCount());
        if (groupRows < kCalendarDays)
            w.fail(kErrNoCurrentRecord,
                   QStringLiteral("No current record (SCHEDULEGROUPS has %1 rows)").arg(groupRows));
        for (int g = 0; g < kCalendarDays; ++g) {
            if (g >= groupRows) {
                w.zeros(2);
                continue;
            }
            w.byte(groups, size_t(g), 0, "Byte1");
            w.byte(groups, size_t(g), 1, "Byte2");
        }
    }
    tx.commit();
    out = bytes.take();
    return w.ok();
}

void RegisterSchedDateFile()
{
    FileHandler h;
    h.fileNo = kSchedDateFileNo;
    h.read = [](const QByteArray& data, const FileReadContext&) { return ReadSchedDateFile(data); };
    h.write = [](QByteArray& out, const FileWriteContext& ctx) {
        return WriteSchedDateFile(out, ctx.sysType, ctx.version);
    };
    h.defaults = [](const FileReadContext&) { DefaultSchedDateGroups(); };
    RegisterFileHandler(std::move(h));
}

} // namespace qmb
