/*
 * Moves schedules between the configuration database and the values the window works with. The
 * schedule record and its event rows are handled separately, and an event is found by schedule
 * number, hour and minute. One column list fixes the order for reading and inserting rows, so the
 * row helpers have to change together with it. Two conversions translate between a stored record,
 * where the duration and relay fields have double uses, and the dialog's separate values. The
 * remaining functions work out captions, limits and button states from the numbers they are given.
 */
#include "editors/schedules/ScheduleStore.h"

#include "core/Database.h"
#include "core/EventCodes.h"
#include "core/Utility.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{

// The order is binding: readRow picks values by position, and an insert puts EventNo in front and
// binds the key followed by values().
const QString kEventColumns = QStringLiteral(
    "EHour, EMin, EEvent, EDuration, EGroups1, EGroups2, EGroups3, EGroups4, EGroups5, EGroups6, EGroups7, "
    "EGroups8, EGroups9, ERelays, MsgNum");

// Positions follow kEventColumns: the nine group bytes take 4 to 12, which puts the relay at 13
// and the message number at 14.
EventRecord readRow(const QSqlQuery& q)
{
    EventRecord r;
    r.hour = q.value(0).toInt();
    r.minute = q.value(1).toInt();
    r.event = q.value(2).toInt();
    r.duration = q.value(3).toInt();
    for (int k = 0; k < kGroupBytes; ++k)
        r.groups[std::size_t(k)] = std::uint8_t(q.value(4 + k).toInt());
    r.relays = q.value(13).toInt();
    r.msgNum = q.value(14).toInt();
    return r;
}

// Hour and minute are left out because they belong to the key. An update binds these 13 values
// before the key, an insert after it.
QVariantList values(const EventRecord& r)
{
    QVariantList v{r.event, r.duration};
    for (std::uint8_t g : r.groups)
        v << int(g);
    v << r.relays << r.msgNum;
    return v;
}

} // namespace

// LoadScheduleMain and StoreScheduleMain spell out the same order in their statements, so a change
// here has to be made there too.
const std::array<const char*, kScheduleDays>& ScheduleDayFields()
{
    static const std::array<const char*, kScheduleDays> fields{"DSun", "DMon", "DTue", "DWed",
                                                               "DThu", "DFri", "DSat", "DHol"};
    return fields;
}

ScheduleMain LoadScheduleMain(int index, const ScheduleCaps& caps)
{
    ScheduleMain out;
    QSqlQuery q = ConfigDb().exec(
        QStringLiteral("SELECT SchedName, DSun, DMon, DTue, DWed, DThu, DFri, DSat, DHol FROM SCHEDULEDAYS "
                       "WHERE ScheduleNo=?"),
        {index + 1});
    // A missing row is no error here: found stays false, with an empty name and no day set.
    if (!q.next())
        return out;
    out.found = true;
    if (caps.namesAllowed)
        out.name = q.value(0).isNull() ? QString() : q.value(0).toString();
    for (int d = 0; d < kScheduleDays; ++d)
        out.days[std::size_t(d)] = AsBool(q.value(1 + d));
    return out;
}

QString StoreScheduleMain(int index, const QString& typedName, const std::array<bool, kScheduleDays>& days,
                          const ScheduleCaps& caps)
{
    const Db db = ConfigDb();
    // Where names are not allowed the typed text is ignored and Null is stored, which clears a
    // name kept from before.
    const QString name = caps.namesAllowed ? removeSpace(typedName) : QString();
    const QVariant stored = name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name);
    int rows = 0;
    if (caps.extScheds) {
        rows =
            db.execCount(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName=? WHERE ScheduleNo=?"), {stored, index + 1});
    } else {
        // Index 2 stores 4 for a ticked day and 0 for the others. The row is addressed as 3,
        // because ScheduleNo counts from 1.
        const long long bit = 1LL << index;
        QVariantList binds{stored};
        for (bool d : days)
            binds << (d ? bit : 0LL);
        binds << index + 1;
        rows = db.execCount(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName=?, DSun=?, DMon=?, DTue=?, DWed=?, "
                                           "DThu=?, DFri=?, DSat=?, DHol=? WHERE ScheduleNo=?"),
                            binds);
    }
    // An update that matches no row raises no database error by itself, so the missing record is
    // turned into one here.
    if (rows == 0)
        throw DbError(3021, QStringLiteral("No schedule record %1").arg(index + 1));
    return name;
}

QString ScheduleTabCaption(int index, const QString& name, bool enhanced)
{
    if (enhanced && !name.isEmpty())
        return QString::number(index + 1) + QStringLiteral(" - ") + name;
    return QStringLiteral("Schedule ") + QString::number(index + 1);
}

std::vector<EventRecord> ReadScheduleEvents(int eventNo)
{
    std::vector<EventRecord> out;
    // The rowid settles ties, so rows sharing a minute come back in a fixed order.
    ConfigDb().forEach(QStringLiteral("SELECT ") + kEventColumns +
                           QStringLiteral(" FROM EVENTS WHERE EventNo=? ORDER BY EHour, EMin, rowid"),
                       {eventNo}, [&](const QSqlQuery& q) { out.push_back(readRow(q)); });
    return out;
}

// Looks for a row at the minute first and then updates or inserts. It opens no transaction of its
// own; MoveEvent and the archive loader call it inside theirs. Since the minute is part of the
// key, writing a record with a changed time leaves the old row standing, which is why MoveEvent
// deletes it.
void WriteEventRow(int eventNo, const EventRecord& rec)
{
    const Db db = ConfigDb();
    const QVariantList key{eventNo, rec.hour, rec.minute};
    const bool exists =
        db.scalar(QStringLiteral("SELECT count(*) FROM EVENTS WHERE EventNo=? AND EHour=? AND EMin=?"), key).toInt() >
        0;
    if (exists) {
        db.exec(QStringLiteral("UPDATE EVENTS SET EEvent=?, EDuration=?, EGroups1=?, EGroups2=?, EGroups3=?, "
                               "EGroups4=?, EGroups5=?, EGroups6=?, EGroups7=?, EGroups8=?, EGroups9=?, ERelays=?, "
                               "MsgNum=? WHERE EventNo=? AND EHour=? AND EMin=?"),
                values(rec) + key);
    } else {
        db.exec(QStringLiteral("INSERT INTO EVENTS (EventNo, ") + kEventColumns +
                    QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                key + values(rec));
    }
}

int DeleteEventAt(int eventNo, int hour, int minute)
{
    return ConfigDb().execCount(QStringLiteral("DELETE FROM EVENTS WHERE EventNo=? AND EHour=? AND EMin=?"),
                                {eventNo, hour, minute});
}

void MoveEvent(int eventNo, int oldHour, int oldMinute, const EventRecord& rec)
{
    Transaction t(ConfigDb());
    // Deleting has to come first: when the time is unchanged, the opposite order would remove the
    // row just written. An event already at the new minute is overwritten.
    DeleteEventAt(eventNo, oldHour, oldMinute);
    WriteEventRow(eventNo, rec);
    t.commit();
}

EventRecord RecordFromInput(const EventInput& in, const ScheduleCaps& caps)
{
    EventRecord r;
    ParseTimeText(in.time, r.hour, r.minute);
    r.event = in.event;
    // For an RA event the duration column carries the phrase number.
    r.duration = (IsRAEvent(in.event) && caps.raFiles) ? in.phrase : in.duration;
    // The relay column has two uses: the relay number of a relay event, or the priority of another
    // event where priorities exist.
    if (caps.relayEvents && IsRelayEvent(in.event))
        r.relays = in.relay;
    else if (caps.priorities)
        r.relays = in.priority;
    else
        r.relays = 0;
    r.groups = GroupBytesFromMarks(in.groups, caps.numGroups);
    r.msgNum = caps.ostrel ? in.msgNum : 0;
    return r;
}

EventInput InputFromRecord(const EventRecord& rec, const ScheduleCaps& caps)
{
    EventInput in;
    in.time = TimeText(rec.hour, rec.minute);
    in.event = rec.event;
    // Undoes the sharing of the duration column: an RA event gets its number back as the phrase
    // and a duration of 0.
    if (IsRAEvent(rec.event) && caps.raFiles) {
        in.phrase = rec.duration;
        in.duration = 0;
    } else {
        in.duration = rec.duration;
    }
    if (caps.relayEvents && IsRelayEvent(rec.event)) {
        in.relay = rec.relays;
        in.priority = 4;
    } else {
        in.relay = 0;
        // Only the low three bits are the priority, and 0 is shown as 4: a stored 11 gives 3, a
        // stored 8 gives 4. Storing the dialog's values again can therefore change the column.
        const int p = rec.relays & 7;
        in.priority = caps.priorities ? (p == 0 ? 4 : p) : 4;
    }
    in.msgNum = caps.ostrel ? rec.msgNum : 0;
    in.groups = MarksFromGroupBytes(rec.groups, caps.numGroups);
    return in;
}

// The system total is tested first, so its message is the one given when both limits are reached.
AddRefusal CheckAddLimits(int totalEvents, int scheduleEvents, const EventLimits& limits)
{
    if (totalEvents >= limits.total)
        return {QStringLiteral("A max of %1 total events are allowed in the system.").arg(limits.total),
                QStringLiteral("Schedules Full")};
    if (scheduleEvents >= limits.perSchedule)
        return {QStringLiteral("A max of %1 events are allowed in each individual schedule.").arg(limits.perSchedule),
                QStringLiteral("Schedule Full")};
    return {};
}

// Add follows the same limits as CheckAddLimits. Copy looks at the total, so it stays enabled in
// an empty schedule while another one has events.
EventButtons ComputeEventButtons(int totalEvents, int scheduleEvents, const EventLimits& limits)
{
    EventButtons b;
    b.addEnabled = totalEvents < limits.total && scheduleEvents < limits.perSchedule;
    b.copyEnabled = totalEvents != 0;
    b.caption = scheduleEvents == 1 ? QStringLiteral("Events - ( 1 Event Present )")
                                    : QStringLiteral("Events - ( %1 Events Present )").arg(scheduleEvents);
    return b;
}

} // namespace qmb
