#include "app/SampleConfiguration.h"

#include "connect/AddressBook.h"
#include "connect/PhoneList.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "editors/calendar/ScheduleCalendar.h"
#include "editors/calendar/TimeSettings.h"
#include "editors/features/TimeServerSettings.h"
#include "editors/groups/GroupMembers.h"
#include "editors/groups/InputRecords.h"
#include "editors/groups/RelayRecords.h"
#include "editors/schedules/ScheduleStore.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <stdexcept>

namespace qmb
{

namespace
{

/// One event of a schedule as the event dialog would hand it over.
struct SampleEvent {
    const char* time;
    std::int32_t event;
    std::int32_t duration;
    std::initializer_list<int> groups;
};

/// A school day: bells with their tones and a voice announcement. (No
/// event that the open of a set puts back to its default, such as the tones
/// 3, 4, 8 and 12 or a relay of a card without relays: the set must open
/// unchanged.)
const SampleEvent kDay[] = {
    {"07:45", 1, 5, {1, 2, 3}},  {"08:00", 2, 10, {1, 2}}, {"09:50", 9, 5, {1}},  {"10:05", 24, 0, {2, 3}},
    {"12:00", 5, 15, {1, 2, 3}}, {"12:45", 6, 5, {1}},     {"14:30", 7, 30, {2}}, {"15:15", 1, 20, {1, 2, 3}},
};

void AddEvents(int schedule, const ScheduleCaps& caps, int count)
{
    for (int i = 0; i < count && i < int(std::size(kDay)); ++i) {
        const SampleEvent& e = kDay[i];
        EventInput in;
        in.time = QString::fromLatin1(e.time);
        in.event = e.event;
        in.duration = e.duration;
        for (int g : e.groups)
            if (g <= caps.numGroups)
                in.groups[std::size_t(g)] = QStringLiteral("X");
        int hour = 0, minute = 0;
        ParseTimeText(in.time, hour, minute);
        EventRecord rec = RecordFromInput(in, caps);
        rec.hour = hour;
        rec.minute = minute;
        WriteEventRow(schedule, rec);
    }
}

} // namespace

QString FillSampleConfiguration()
{
    QStringList failed;
    const auto step = [&](const char* what, const std::function<void()>& fill) {
        try {
            fill();
        } catch (const std::exception& e) {
            failed << QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        }
    };
    const ConfigState& cfg = Ctx().config;
    const ScheduleCaps caps = CurrentScheduleCaps();

    step("schedules", [&] {
        const char* const names[] = {"Mon–Fri Bells", "Café d’Été", "Exams €"};
        for (int s = 0; s < 3 && s < caps.numSchedules; ++s) {
            // Monday to Friday, Saturday, no day of its own.
            std::array<bool, kScheduleDays> days{};
            for (int d = 1; d <= 5; ++d)
                days[std::size_t(d)] = s == 0;
            days[6] = s == 1;
            StoreScheduleMain(s, QString::fromUtf8(names[s]), days, caps);
            AddEvents(s, caps, s == 0 ? int(std::size(kDay)) : 3);
        }
    });
    step("schedule calendar", [&] {
        // Where the schedules are kept by date, the weekdays that run each,
        // set as the calendar's day bar sets them: schedule 1 Monday to
        // Friday, schedule 2 on Saturdays.
        if (!caps.extScheds)
            return;
        ScheduleCalendar calendar;
        calendar.Load(cfg.CurSystemType, cfg.CurFileVersion);
        for (int day = 2; day <= 7; ++day) {
            calendar.DayBarClick(day);
            if (!calendar.ItemCheck(day == 7 ? 2 : 1, true))
                throw std::runtime_error("a weekday's schedule was refused");
        }
    });
    step("group names", [&] {
        const char* const audio[] = {"Main Hall", "O’Brien Wing", "Gym & Pool", "Café €"};
        for (int g = 1; g <= 4; ++g)
            WriteGroupName(MemberKind::Audio, g, QString::fromUtf8(audio[g - 1]));
        if (SysHasTimeGroups(cfg.CurSystemType, cfg.CurFileVersion)) {
            const char* const time[] = {"Block A Bells", "St. Anne’s", "Staff €"};
            for (int g = 1; g <= 3; ++g)
                WriteGroupName(MemberKind::Time, g, QString::fromUtf8(time[g - 1]));
        }
        // Where the configuration has no music groups the rows are not there
        // and nothing is written.
        const char* const music[] = {"Lobby Music", "Café Radio", "Hold – Classics"};
        for (int g = 1; g <= 3; ++g)
            WriteGroupName(MemberKind::Music, g, QString::fromUtf8(music[g - 1]));
    });
    step("phrase descriptions", [&] {
        // As a voice-chip image brings them in: the phrases' descriptions and lengths.
        const char* const phrases[] = {"Good Morning", "Fire Drill", "Lockdown",      "Assembly",
                                       "Lunch – Café", "O’Clock",    "Early Release", "Fees in €"};
        for (int i = 0; i < int(std::size(phrases)); ++i)
            ConfigDb().exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc=?, PhraseDur=? WHERE PhraseID=?"),
                            {QString::fromUtf8(phrases[i]), 3 + i % 4, 24 + i});
    });
    step("caller IDs", [&] {
        // Most stations have one, as at a site that has named its rooms;
        // every fifth is left without.
        const char* const callers[] = {"Front Office",   "Nurse’s Room",   "Café €",         "Library",
                                       "Gymnasium East", "Science Lab 2",  "Music Room",     "Art Studio",
                                       "Counselor",      "Cafeteria",      "Auditorium",     "Main Office 2",
                                       "Room 114",       "Room 116",       "Woodshop",       "Computer Lab",
                                       "Band Room",      "Teachers’ Lnge", "Room 207",       "Room 209",
                                       "Athletics",      "Media Center",   "Custodian",      "Kitchen"};
        const int stations = ConfigDb().scalar(QStringLiteral("SELECT COUNT(*) FROM DEFINEDARCH")).toInt();
        for (int i = 0; i < stations; ++i) {
            if (i % 5 == 4)
                continue;
            // Only stations there are: the points of the card in their slot.
            const int slot = i / 24;
            if (slot >= 15 || i % 24 >= CardCatalog().GetNumStnsFromLetter(Ctx().config.SlotLetters[std::size_t(slot)]))
                continue;
            const QString id = i < int(std::size(callers)) ? QString::fromUtf8(callers[std::size_t(i)])
                                                           : QStringLiteral("Room %1").arg(101 + i);
            ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET CallerID=? WHERE DArchID=?"), {id, i + 1});
        }
        // Admin stations are numbered from 0.
        const char* const admins[] = {"Main Office", "Principal", "Reception €", "Security Desk"};
        for (int a = 0; a < int(std::size(admins)); ++a)
            ConfigDb().exec(QStringLiteral("UPDATE ADMIN SET CallerID=? WHERE StationNo=?"),
                            {QString::fromUtf8(admins[a]), a});
    });
    step("relay names", [&] {
        const bool commands = SysHasRelayCommands(cfg.CurSystemType, cfg.CurFileVersion);
        const char* const relays[] = {"Front Door", "Gym Lights", "Bus Lane Gate", "Boiler", "Café Sign", "Bell Tower"};
        for (int r = 0; r < SysNumRelays(cfg.CurSystemType) && r < int(std::size(relays)); ++r) {
            std::optional<RelayRow> row = ReadRelay(r + 1);
            if (!row)
                continue;
            row->name = CleanRelayName(QString::fromUtf8(relays[r]), commands);
            WriteRelay(r + 1, *row);
        }
    });
    step("CPU inputs", [&] {
        // Each input a function of its own from the list the window offers;
        // where inputs page (function 48), the last pages the first phrase
        // (or a plain tone) to group 1.
        const QStringList functions = InputFunctionEntries();
        const int inputs = std::min(SysNumInputs(cfg.CurSystemType), 6);
        const bool pages = !SysHasTimeGroups(cfg.CurSystemType, cfg.CurFileVersion);
        std::array<InputRow, 6> rows = ReadInputs();
        int next = 1;
        for (int i = 0; i < inputs && next < functions.size(); ++i) {
            InputChoice c;
            c.function = EntryNumber(functions[next++]);
            if (pages && i == inputs - 1) {
                for (int k = 0; k < functions.size(); ++k)
                    if (EntryNumber(functions[k]) == 48)
                        c.function = 48;
                for (const CodedEntry& a : InputActionEntries(cfg.CurSystemType, cfg.CurFileVersion))
                    if (a.code == 24 || (c.action < 0 && (a.code == 1 || a.code == 2)))
                        c.action = a.code;
                c.group = 1;
                c.priority = 2;
            }
            rows[std::size_t(i)] = EncodeInput(i, inputs, pages, c);
        }
        WriteInputs(rows);
    });
    step("general I/O inputs", [&] { FillSampleCardInputs(); });
    step("date groups", [&] {
        // Where the schedules are kept by date: a spring-break week that
        // runs the third schedule and two exam days that run the second,
        // marked as the calendar's group option marks them.
        if (!caps.extScheds || caps.numSchedules < 3)
            return;
        ScheduleCalendar calendar;
        calendar.Load(cfg.CurSystemType, cfg.CurFileVersion);
        const struct {
            int month;
            std::initializer_list<int> days;
            int schedule;
        } groups[] = {{3, {16, 17, 18, 19, 20}, 3}, {6, {10, 11}, 2}};
        for (const auto& g : groups) {
            calendar.OptionSelected(kModeGroups);
            for (int day : g.days)
                calendar.ClickOnDay(g.month, day, 0, false);
            if (calendar.CurGroup == 0 || !calendar.ItemCheck(g.schedule, true))
                throw std::runtime_error("a date group was refused");
        }
    });
    step("holidays", [&] {
        const std::vector<HolidayRow> rows = {{true, QStringLiteral("01"), QStringLiteral("01")},
                                              {true, QStringLiteral("07"), QStringLiteral("04")},
                                              {true, QStringLiteral("12"), QStringLiteral("25")}};
        if (!SaveHolidays(rows, QDate::currentDate().year()))
            throw std::runtime_error("the holidays were refused");
    });
    step("daylight saving", [&] {
        // Dates of the site's own: spring forward in March, fall back in November.
        const std::array<DstRow, 2> rows = {DstRow{QStringLiteral("03"), QStringLiteral("08"), QStringLiteral("02")},
                                            DstRow{QStringLiteral("11"), QStringLiteral("01"), QStringLiteral("02")}};
        if (!SaveDaylightSaving(kDstManual, rows, QDate::currentDate().year()))
            throw std::runtime_error("the daylight-saving dates were refused");
    });
    step("time servers", [&] {
        TimeServerRow row = ReadTimeServer();
        row.ip = {QStringLiteral("192.168.1.1"), QStringLiteral("192.168.1.2")};
        StoreTimeServer(row, cfg.CurSystemType, cfg.CurFileVersion);
    });
    step("address book", [&] {
        const AddressEntry entries[] = {
            {QStringLiteral("North Campus"), QStringLiteral("192.168.1.30"), 10005, QStringLiteral("1234")},
            {QString::fromUtf8("St. Mary’s Annex"), QStringLiteral("192.168.1.31"), 10005, QString()},
            {QString::fromUtf8("Depot €"), QStringLiteral("10.0.4.20"), 10006, QStringLiteral("7629")},
            // A name as long as the book takes.
            {QStringLiteral("Westbrook Unified School Main Office Building 2 AB"), QStringLiteral("10.0.4.21"), 10005,
             QString()},
        };
        for (const AddressEntry& e : entries)
            if (!AddAddress(e))
                throw std::runtime_error("an address was refused");
    });
    step("phone list", [&] {
        const PhoneEntry entries[] = {
            {QStringLiteral("Head Office"), QStringLiteral("9, 555-0100")},
            {QString::fromUtf8("O’Neill Hall"), QStringLiteral("9, 555-0142")},
            {QStringLiteral("Night Line"), QStringLiteral("1-800-555-0199")},
        };
        for (const PhoneEntry& e : entries)
            if (!AddPhone(e))
                throw std::runtime_error("a phone number was refused");
    });
    return failed.join(QLatin1String("; "));
}

} // namespace qmb
