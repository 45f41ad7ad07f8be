/*
 * Builds the read-only list of events for one date group or for one weekday's default schedules.
 * Load takes the capabilities and the phrase catalogue, and a setter picks the group or weekday;
 * both must be done before the query is built. FillEvents gets its query from GetSQLStringToUse
 * and turns each EVENTS row into display text, while Columns works out the matching grid layout.
 * The capability flags steer both rows and columns, so the two must be taken under the same flags.
 */
#include "editors/calendar/EventList.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/State.h"
#include "core/Utility.h"
#include "startup/VoiceChipImage.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSchedDetails";
} // namespace

int EventListColumns::totalWidth() const
{
    int sum = 0;
    for (int w : widths)
        sum += w;
    return sum;
}

// Group and weekday exclude each other: both are cleared first, so an invalid number leaves
// nothing chosen and the query comes out empty.
void EventListData::SetViewGroup(int group)
{
    viewGroup_ = viewWeekday_ = 0;
    if (IsValidDateGroup(group))
        viewGroup_ = group;
}

void EventListData::SetViewWeekday(int weekday)
{
    viewGroup_ = viewWeekday_ = 0;
    if (IsValidWeekday(weekday))
        viewWeekday_ = weekday;
}

void EventListData::Load(int sysType, Single version, bool ostrelInUse)
{
    // Sized and blanked before anything can fail, so every code from 0 to kMaxPhrase has an entry
    // even without voice, and a second Load keeps no phrases of the former configuration.
    phraseDesc_.assign(kMaxPhrase + 1, QString());
    phraseDur_.assign(kMaxPhrase + 1, 0);
    Attempt({kModule, "Form_Load"}, [&] {
        numSchedules = SysNumSchedules(sysType, version);
        numGroups = SysHasExtScheds(sysType, version) ? SysNumAudioGroups(sysType) : 8;
        hasPriority = SysHasEventPriority(sysType);
        hasRelays = SysEnhanced(sysType, version) && RelayEventsAllowed();
        hasVoice = SysHasVoice(sysType);
        hasRAFiles = SysHasVoiceRAFiles(sysType, version);
        ostrel = ostrelInUse;
        if (hasVoice) {
            PhraseCatalog catalog;
            GetAllPhraseInfo(std::int16_t(sysType), version, catalog);
            for (int i = 0; i <= kMaxPhrase; ++i) {
                phraseDesc_[size_t(i)] = catalog[size_t(i)].PhraseDesc;
                phraseDur_[size_t(i)] = catalog[size_t(i)].PhraseDur;
            }
        }
    });
}

// Puts the date after the title for a group, and before the bracketed day name for a weekday.
// Without a date the weekday form is shorter: the title, the day name and "Defaults".
QString EventListData::Caption() const
{
    QString date;
    if (activeMonth_ >= 1 && activeDay_ >= 1) {
        const QString name = GetMonthName(std::int16_t(activeMonth_), false);
        if (!name.isEmpty())
            date = QStringLiteral(" - ") + name + QLatin1Char(' ') + QString::number(activeDay_);
    }
    const QString title = QStringLiteral("Event List");
    if (IsValidDateGroup(viewGroup_))
        return title + date;
    if (IsValidWeekday(viewWeekday_)) {
        const QString name = GetDefaultDayName(viewWeekday_);
        if (!name.isEmpty())
            return date.isEmpty() ? title + QStringLiteral(" - ") + name + QStringLiteral(" Defaults")
                                  : title + date + QStringLiteral(" - (") + name + QStringLiteral(" Defaults)");
    }
    return title;
}

// Works in two steps: it marks the schedules that apply, then joins one condition per marked
// schedule. No group row, no valid weekday or no marked schedule gives an empty string, which
// FillEvents takes as no rows.
QString EventListData::GetSQLStringToUse() const
{
    // Indexed by schedule number from 1, so slot 0 stays unused.
    std::vector<bool> applies(size_t(numSchedules) + 1, false);
    Attempt({kModule, "GetSQLStringToUse"}, [&] {
        const Db db = ConfigDb();
        if (IsValidDateGroup(viewGroup_)) {
            QSqlQuery q =
                db.exec(QStringLiteral("SELECT Byte1, Byte2 FROM SCHEDULEGROUPS WHERE GroupNum=?"), {viewGroup_});
            if (!q.next())
                return;
            const int b1 = q.value(0).toInt() & 255;
            const int b2 = q.value(1).toInt() & 255;
            for (int s = 1; s <= numSchedules; ++s) {
                // Each byte holds eight schedules, lowest bit first. Schedule 10 gives (10 - 1) %
                // 8 = 1, so it is bit value 2 of Byte2.
                const int bit = 1 << ((s - 1) % 8);
                applies[size_t(s)] = ((s <= 8 ? b1 : b2) & bit) != 0;
            }
            return;
        }
        const QString field = GetDefaultDayField(viewWeekday_);
        if (!IsValidWeekday(viewWeekday_) || field.isEmpty())
            return;
        // The field name comes from the fixed list of weekday fields.
        db.forEach(QStringLiteral("SELECT ScheduleNo, %1 FROM SCHEDULEDAYS WHERE (ScheduleNo <= ?) AND (%1 <> 0) "
                                  "ORDER BY ScheduleNo")
                       .arg(field),
                   {numSchedules}, [&](const QSqlQuery& q) {
                       const int s = q.value(0).toInt();
                       if (s >= 1 && s <= numSchedules && q.value(1).toLongLong() != 0)
                           applies[size_t(s)] = true;
                   });
    });
    QString sql;
    for (int s = 1; s <= numSchedules; ++s) {
        if (!applies[size_t(s)])
            continue;
        if (sql.isEmpty())
            sql = QStringLiteral("SELECT * FROM EVENTS WHERE ");
        else
            sql += QStringLiteral("OR ");
        // EventNo counts from 0 and schedules from 1. Schedules 1 and 3 give "(EventNo=0) OR
        // (EventNo=2) "; the trailing space keeps the next OR or ORDER BY apart.
        sql += QStringLiteral("(EventNo=%1) ").arg(s - 1);
    }
    if (!sql.isEmpty())
        sql += QStringLiteral("ORDER BY EHour, EMin, EventNo");
    return sql;
}

// Optional columns that are present stand between Duration and the groups; the others go behind
// the groups with width 0. The count thus stays 7 + n and every column index is valid. With 8
// groups and only priority present, priority is 4, the groups are 5 to 12, relay is 13 and message
// is 14.
EventListColumns EventListData::Columns() const
{
    EventListColumns c;
    const int n = numGroups;
    c.count = 7 + n;
    int next = 4;
    if (hasPriority)
        c.priority = next++;
    if (hasRelays)
        c.relay = next++;
    if (ostrel)
        c.message = next++;
    c.firstGroup = next;
    c.lastGroup = next + n - 1;
    next = c.lastGroup + 1;
    if (!hasPriority)
        c.priority = next++;
    if (!hasRelays)
        c.relay = next++;
    if (!ostrel)
        c.message = next++;
    c.widths.assign(size_t(c.count), 0);
    c.headers.clear();
    for (int i = 0; i < c.count; ++i)
        c.headers << QString();
    // Action takes over the 400 of each missing optional column, so the total width depends on the
    // number of groups alone. With one of the three present it is 1900 + 2 * 400 = 2700.
    int action = 1900;
    auto optional = [&](int col, bool present, const char* header) {
        c.widths[size_t(col)] = present ? 400 : 0;
        if (present)
            c.headers[col] = QString::fromLatin1(header);
        else
            action += 400;
    };
    optional(c.priority, hasPriority, "Prty");
    optional(c.relay, hasRelays, "Rly");
    optional(c.message, ostrel, "Msg");
    c.widths[0] = 1000;
    c.widths[1] = 700;
    c.widths[2] = action;
    c.widths[3] = 1100;
    c.headers[0] = QStringLiteral("Schedule");
    c.headers[1] = QStringLiteral("Time");
    c.headers[2] = QStringLiteral("Action");
    c.headers[3] = QStringLiteral("Duration");
    for (int g = 1; g <= n; ++g) {
        c.widths[size_t(c.firstGroup + g - 1)] = 300;
        c.headers[c.firstGroup + g - 1] = QString::number(g);
    }
    return c;
}

// Codes come straight from the database, so one outside the table gives an empty text instead of
// reading past the end. The same holds before Load, when the table is empty.
QString EventListData::phraseDesc(int code) const
{
    return code >= 0 && code < int(phraseDesc_.size()) ? phraseDesc_[size_t(code)] : QString();
}

int EventListData::phraseDuration(int code) const
{
    return code >= 0 && code < int(phraseDur_.size()) ? phraseDur_[size_t(code)] : 0;
}

// The order of the tests matters: voice and RA events must be caught before 0 and 255 get their
// special meaning.
QString EventListData::GetDurationStrFromVal(std::int32_t event, std::int32_t duration) const
{
    // A voice event lasts as long as its phrase, so the stored duration is ignored.
    if (IsVoiceEvent(event) && hasVoice)
        return QString::number(phraseDuration(event)) + QStringLiteral(" sec");
    // For these events the duration field holds a phrase number, which FillEvents shows in the
    // action column, so there is no time to show here.
    if (IsRAEvent(event) && hasRAFiles)
        return {};
    if (duration == 0)
        return QStringLiteral("Off");
    if (duration == 255)
        return IsRelayEvent(event) && hasRelays ? QStringLiteral("On") : QStringLiteral("Continuous");
    return QString::number(duration) + QStringLiteral(" sec");
}

// Reads the columns by name, because the query selects them with an asterisk. Rows keep the order
// of the query: by time, then by schedule.
std::vector<EventListRow> EventListData::FillEvents() const
{
    std::vector<EventListRow> rows;
    const QString sql = GetSQLStringToUse();
    if (sql.isEmpty())
        return rows;
    Attempt({kModule, "FillEvents"}, [&] {
        ConfigDb().forEach(sql, {}, [&](const QSqlQuery& q) {
            EventListRow r;
            const int hour = q.value(QStringLiteral("EHour")).toInt();
            const int minute = q.value(QStringLiteral("EMin")).toInt();
            r.time =
                LeadingZeroes(QString::number(hour), 2) + QLatin1Char(':') + LeadingZeroes(QString::number(minute), 2);
            r.schedule = QString::number(q.value(QStringLiteral("EventNo")).toInt() + 1);
            const int event = q.value(QStringLiteral("EEvent")).toInt();
            const int duration = q.value(QStringLiteral("EDuration")).toInt();
            const int relays = q.value(QStringLiteral("ERelays")).toInt();
            r.duration = GetDurationStrFromVal(event, duration);
            if (event >= 1) {
                if (IsToneItem(event)) {
                    r.action = Ctx().config.ToneNames[size_t(event)];
                } else if (IsVoiceEvent(event) && hasVoice) {
                    r.action = QString::number(event) + QStringLiteral(" - ") + phraseDesc(event);
                } else if (IsRAEvent(event) && hasRAFiles) {
                    r.action = QString::number(duration) + QStringLiteral(" - ") + phraseDesc(duration);
                } else if (IsRelayEvent(event) && hasRelays) {
                    std::int32_t card = 0;
                    GetRelayEventCard(event, card);
                    r.action = GetRelayEventString(event, card);
                }
                // Covers an unnamed tone and an event whose capability is missing, so event 12
                // still shows as "12 - ". Events below 1 keep an empty action.
                if (r.action.isEmpty())
                    r.action = QString::number(event) + QStringLiteral(" - ");
            }
            // ERelays has two uses: for a relay event it is a relay number counted from 0, for
            // other events its low three bits are the priority.
            if (hasRelays && IsRelayEvent(event))
                r.relay = QString::number(relays + 1);
            if (hasPriority && !IsRelayEvent(event)) {
                // A priority of 0 is shown as 4. A stored 5 shows 5; a stored 8 has its low bits
                // clear and shows 4.
                const int p = relays & 7;
                r.priority = QString::number(p == 0 ? 4 : p);
            }
            if (ostrel)
                r.message = QString::number(q.value(QStringLiteral("MsgNum")).toInt());
            // Slot 0 is unused so that the index matches the column names EGroups1 to EGroups9.
            std::array<int, 10> bytes{};
            for (int b = 1; b <= 9; ++b)
                bytes[size_t(b)] = q.value(QStringLiteral("EGroups%1").arg(b)).toInt();
            r.groups.assign(size_t(numGroups), false);
            for (int g = 1; g <= numGroups; ++g) {
                // Group 10 lies in byte (10 - 1) / 8 + 1 = 2 at bit 1. Nine bytes hold 72 groups;
                // any group above that stays false.
                const int byte = (g - 1) / 8 + 1;
                if (byte <= 9)
                    r.groups[size_t(g - 1)] = (bytes[size_t(byte)] >> ((g - 1) % 8) & 1) != 0;
            }
            rows.push_back(std::move(r));
        });
    });
    return rows;
}

} // namespace qmb
