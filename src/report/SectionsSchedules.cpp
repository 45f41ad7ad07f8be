// The time schedule section: every schedule chosen in the print window with
// its default days and its events in time order.
#include "report/Report.h"
#include "report/ReportRows.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Utility.h"

#include <QSqlRecord>

namespace qmb
{

namespace
{

// Prints one section per selected schedule, reading its SCHEDULEDAYS record and its EVENTS rows
// from the configuration database. PrintSchedules works out once which optional columns the system
// supports, then draws the headings and passes each event row to ScheduleEventTexts. That function
// turns the raw fields into strings and does no printing, so layout stays in PrintSchedules. The
// column arithmetic for headings and for event lines is written separately, and the two must be
// changed together.
constexpr const char* kModule = "frmPrint";

using report::Two;

/// What a schedule section shows, fixed once per report.
struct ScheduleSwitches {
    bool voice = false;
    bool ra = false;
    bool ext = false;
    bool relayEvents = false;
    bool priority = false;
    bool ostrel = false;
    bool names = false;
};

// Reads a column strictly: a null throws, and so does a column name the record lacks, since
// QSqlRecord then returns an invalid value that also counts as null. Callers run it inside an
// Attempt.
int FieldInt(const QSqlRecord& row, const char* name)
{
    const QVariant v = row.value(QLatin1String(name));
    if (v.isNull())
        throw std::runtime_error("Invalid use of Null");
    return v.toInt();
}

} // namespace

/// One event line's texts.
struct EventTexts {
    QString time, action, duration, groups, priority, relay, msg;
};

EventTexts ScheduleEventTexts(const QSqlRecord& row, const ReportContext& c, bool voice, bool ra, bool ext,
                              bool relayEvents, bool priorityOn, bool ostrel);

// Fills each text in a separate Attempt, so a null field leaves its own text empty or at a
// fallback while the others are still worked out. The order matters: the code decides how
// EDuration is read, and the action step sets relayFlag, which the duration and relay steps rely
// on.
EventTexts ScheduleEventTexts(const QSqlRecord& row, const ReportContext& c, bool voice, bool ra, bool ext,
                              bool relayEvents, bool priorityOn, bool ostrel)
{
    const Where where{kModule, "PrintSchedules"};
    EventTexts t;
    Attempt(where, [&] { t.time = Two(FieldInt(row, "EHour")) + QLatin1Char(':') + Two(FieldInt(row, "EMin")); });
    int code = 0, duration = 0, fileNo = 0;
    Attempt(where, [&] { code = FieldInt(row, "EEvent"); });
    Attempt(where, [&] {
        // For these events EDuration holds a phrase file number rather than a length, so it goes
        // to fileNo and duration stays 0.
        if (IsRAEvent(code) && ra)
            fileNo = FieldInt(row, "EDuration");
        else
            duration = FieldInt(row, "EDuration");
    });
    bool relayFlag = false;
    if (code >= 1) {
        Attempt(where, [&] {
            if (IsToneItem(code)) {
                t.action = NameAt(c.toneNames, code);
            } else if (IsVoiceEvent(code) && voice) {
                t.action = QString::number(code) + QStringLiteral(" - ") + PhraseDesc(code);
            } else if (IsRAEvent(code) && ra) {
                t.action = QString::number(fileNo) + QStringLiteral(" - ") + PhraseDesc(fileNo);
            } else if (IsRelayEvent(code) && relayEvents) {
                std::int32_t card = 0;
                GetRelayEventCard(code, card);
                t.action = GetRelayEventString(code, card);
                // Set last, so it stays false if building the relay text throws.
                relayFlag = true;
            }
        });
        // Catches codes that matched no branch as well as lookups that gave no text; code 45 would
        // then print as "45 - ".
        if (t.action.isEmpty())
            t.action = QString::number(code) + QStringLiteral(" - ");
    }
    Attempt(where, [&] {
        if (IsVoiceEvent(code) && voice)
            t.duration = QString::number(PhraseDur(code));
        else if (IsRAEvent(code) && ra)
            t.duration.clear();
        else if (duration == 0)
            t.duration = QStringLiteral("Off");
        else if (duration == 255)
            t.duration = relayFlag ? QStringLiteral("On") : QStringLiteral("Cont");
        else
            t.duration = QString::number(duration);
    });
    Attempt(where, [&] {
        // ERelays has two meanings. For a relay event it is a 0-based relay number, so 2 prints as
        // 3. Otherwise its low three bits are the priority, with 0 shown as 4: a stored 10 prints
        // 2, and a stored 8 prints 4.
        if (relayFlag) {
            t.relay = QString::number(FieldInt(row, "ERelays") + 1);
        } else if (priorityOn) {
            int p = FieldInt(row, "ERelays") & 7;
            t.priority = QString::number(p == 0 ? 4 : p);
        }
    });
    if (ostrel)
        Attempt(where, [&] { t.msg = QString::number(std::int16_t(FieldInt(row, "MsgNum"))); });
    Attempt(where, [&] {
        const int g = FieldInt(row, "EGroups1") & 255;
        QString text;
        // Bit 0 is group 1. A value of 5 gives "1 - 3 - - - - -", each clear bit holding its place
        // with a dash.
        for (int bit = 0; bit < 8; ++bit)
            text += (g & (1 << bit)) ? QString::number(bit + 1) + QLatin1Char(' ') : QStringLiteral("- ");
        t.groups = text.trimmed();
        if (ext) {
            bool more = false;
            // The other groups are merely summarised: a plus if any of EGroups2 to EGroups9 is
            // nonzero, else a minus. The scan stops at the first nonzero column.
            for (int i = 2; i <= 9 && !more; ++i)
                more = FieldInt(row, QStringLiteral("EGroups%1").arg(i).toLatin1().constData()) != 0;
            t.groups += more ? QStringLiteral(" +") : QStringLiteral(" -");
        }
    });
    return t;
}

void PrintSchedules(ReportRun& r)
{
    const Where where{kModule, "PrintSchedules"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    ScheduleSwitches s;
    s.voice = SysHasVoice(c.sysType);
    s.ra = SysHasVoiceRAFiles(c.sysType, c.version);
    s.ext = SysHasExtScheds(c.sysType, c.version);
    if (c.enhancedSys)
        Attempt(where, [&] { s.relayEvents = RelayEventsAllowed(); });
    s.priority = SysHasEventPriority(c.sysType);
    s.ostrel = c.ostrelInUse;
    s.names = c.enhancedSys;

    const auto& items = r.sel.schedules;
    if (items.empty())
        return;
    // Finds the number of the last selected schedule, which the end of the main loop compares with
    // n to leave out the sectionEnd after it. This relies on item numbers being distinct.
    int last = 0;
    for (const ReportScheduleItem& item : items)
        if (item.selected)
            last = item.number;
    for (const ReportScheduleItem& item : items) {
        if (!item.selected)
            continue;
        const int n = item.number;
        QString days, name;
        Attempt(where, [&] {
            QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT * FROM SCHEDULEDAYS WHERE ScheduleNo=?"), {n});
            // Without a record the throw leaves days and name empty, and the section is still
            // printed with its events.
            if (!q.next())
                throw std::runtime_error("No current record");
            const QSqlRecord row = q.record();
            // The two arrays run in parallel and must keep the same order. A null day reads as 0
            // here and prints a dash, unlike a null passed to FieldInt.
            static const char* const kFields[] = {"DSun", "DMon", "DTue", "DWed", "DThu", "DFri", "DSat", "DHol"};
            static const char* const kDays[] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat ", "Hol "};
            for (int i = 0; i < 8; ++i)
                days +=
                    row.value(QLatin1String(kFields[i])).toInt() == 0 ? QStringLiteral("- ") : QLatin1String(kDays[i]);
            const QVariant sched = row.value(QStringLiteral("SchedName"));
            if (s.names && !sched.isNull())
                name = sched.toString();
        });
        r.PrintHeader();
        w.text(QStringLiteral("Time Schedule ") + QString::number(n));
        if (!name.isEmpty())
            w.text(QStringLiteral(":  ") + name);
        w.endLine();
        w.emptyLine();
        w.text(days).endLine();
        w.emptyLine();
        // Each optional column moves the next one right and lengthens the rule. With all of them
        // on, the headings stand at 70, 77 and 83 and the rule is 66 + 7 + 6 + 6 = 85 dashes.
        int col = s.ext ? 70 : 68;
        int dashes = s.ext ? 66 : 64;
        w.text(QStringLiteral("Event")).col(8).text(QStringLiteral("Time")).col(25).text(QStringLiteral("Action"));
        w.col(40)
            .text(QStringLiteral("Duration"))
            .col(52)
            .text(s.ext ? QStringLiteral("Audio Groups") : QStringLiteral("Time Groups"));
        if (s.priority) {
            w.col(col).text(QStringLiteral("Prty"));
            col += 7;
            dashes += 7;
        }
        if (s.relayEvents) {
            w.col(col).text(QStringLiteral("Rly"));
            col += 6;
            dashes += 6;
        }
        if (s.ostrel) {
            w.col(col).text(QStringLiteral("Msg"));
            dashes += 6;
        }
        w.endLine();
        w.text(QString(dashes, QLatin1Char('-'))).endLine();

        std::vector<QSqlRecord> events;
        Attempt(where, [&] {
            // Schedule n is stored under EventNo n - 1, so schedule 1 reads EventNo 0.
            ConfigDb().forEach(QStringLiteral("SELECT * FROM EVENTS WHERE EventNo=? ORDER BY EHour, EMin"), {n - 1},
                               [&](const QSqlQuery& q) { events.push_back(q.record()); });
        });
        // Counts printed lines in time order; it is not a stored event number.
        int k = 0;
        for (const QSqlRecord& row : events) {
            ++k;
            const EventTexts t = ScheduleEventTexts(row, c, s.voice, s.ra, s.ext, s.relayEvents, s.priority, s.ostrel);
            w.blanks(2).text(QString::number(k)).col(8).text(t.time);
            w.col(16).text(t.action).col(42).text(t.duration).col(50).text(t.groups);
            // Repeats the heading's starting column and its steps of 7 and 6, with small offsets
            // that set the values under their headings: 72, 78 and 84 when all three columns are
            // on.
            int cc = s.ext ? 70 : 68;
            if (s.priority) {
                w.col(cc + 2).text(t.priority);
                cc += 7;
            }
            if (s.relayEvents) {
                w.col(cc + 1).text(t.relay);
                cc += 6;
            }
            if (s.ostrel)
                w.col(cc + 1).text(t.msg);
            w.endLine();
        }
        if (n != last)
            w.sectionEnd();
    }
}

} // namespace qmb
