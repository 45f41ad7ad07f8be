#pragma once
// A new type-4 configuration in a fresh working database, made the open
// configuration, with helpers to fill schedules with events.
#include "core/State.h"
#include "core/VersionInfo.h"
#include "editors/schedules/EventRecord.h"
#include "editors/schedules/ScheduleArchive.h"
#include "editors/schedules/ScheduleStore.h"
#include "startup/NewConfigFixture.h"
#include "startup/NewDefaults.h"

namespace qmb::test
{

class ScheduleFixture : public NewConfigFixture
{
  protected:
    /// Slot 1 a talkback card, slot 4 a relay card (8 relays).
    void openConfig(Single version = kVer5_08)
    {
        openNew(letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {21, "D"}}), 4, version);
    }
    static EventRecord ev(int h, int m, int code = 2, int dur = 5, int relays = 4, std::uint8_t g1 = 1)
    {
        EventRecord r;
        r.hour = h;
        r.minute = m;
        r.event = code;
        r.duration = dur;
        r.relays = relays;
        r.groups[0] = g1;
        return r;
    }
    void addEvent(int schedule, const EventRecord& r) const { WriteEventRow(schedule, r); }
    /// n events in a schedule, one a minute from 00:00.
    void fill(int schedule, int n, int fromMinute = 0) const
    {
        Transaction t(db);
        for (int i = 0; i < n; ++i) {
            const int m = fromMinute + i;
            WriteEventRow(schedule, ev(m / 60, m % 60));
        }
        t.commit();
    }
    int events(int schedule) const { return count(QStringLiteral("EVENTS WHERE EventNo=%1").arg(schedule)); }
    ArchiveLoadEnv env() const
    {
        ArchiveLoadEnv e;
        e.caps = CurrentScheduleCaps();
        e.slotLetters = Ctx().config.SlotLetters;
        e.toneNames = Ctx().config.ToneNames;
        return e;
    }
    /// Fails every insert into, or update of, a table, as a full disk would.
    void failWrites(const char* table, const char* what = "INSERT") const
    {
        db.exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk I/O "
                               "error'); END")
                    .arg(QLatin1String(table), QLatin1String(what)));
    }
};

} // namespace qmb::test
