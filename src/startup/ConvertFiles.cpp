/*
 * Rewrites the open configuration's rows when its system type moves to a newer format, step by
 * step inside one transaction. ConvertFileData compares what the old and new formats support and
 * runs just the steps that difference calls for; the first step that answers false stops the rest
 * and everything is rolled back. Steps that work row by row read their rows into memory first and
 * update afterwards. One GroupMapping runs through the five time-group steps, so names, stations,
 * events, inputs and relays all land on the same audio group. AudioGroupsInUse and
 * FindFreeGroupRun stand apart and help to choose that mapping.
 */
#include "startup/ConvertFiles.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modConvertFiles";
// RELAYS.State values: ConvertGroupRelays selects its rows by this one and writes the next one in
// its place.
constexpr int kRelayFollowsTimeGroup = 3;
constexpr int kRelayFollowsAudioGroups = 12;
constexpr int kCardInputFunction = 32;    // INPUTCARDS.Byte1 of an input that runs a function
constexpr int kForceAudioTimeGroup1 = 11; // 11..18: force audio onto time group 1..8
constexpr int kForceAudioGroup = 48;
constexpr int kForceSchedLegacy1 = 20;   // force schedule 1..8 with eight schedules
constexpr int kForceSchedExtOffset = 12; // ... and 32..39 with sixteen

/// Runs one step's body; a run-time failure is reported under the step's
/// name and makes the step fail, like a rule the data did not meet.
template <class F> bool step(const char* procedure, F&& body)
{
    // When the body throws, ok still holds this starting value, so the answer of Attempt has to be
    // looked at as well as the body's own.
    bool ok = true;
    if (!Attempt({kModule, procedure}, [&] { ok = body(); }))
        ok = false;
    return ok;
}

bool validAudioGroup(int g)
{
    // Guards the bit arithmetic of the callers: in ConvertGroupEvents group 73 would index a tenth
    // element of a nine-element array, and group 0 would shift by -1.
    return g >= 1 && g <= kMaxAudioGroups;
}

} // namespace

bool ConvertFileData(int newType, Single newVersion, int curType, Single curVersion, const GroupMapping& mapping)
{
    const Where where{kModule, "ConvertFileData"};
    const Db db = ConfigDb();
    // Counted statements inside the steps may mark the configuration changed;
    // a rolled-back conversion must not leave that mark behind.
    const bool dataChangedBefore = Ctx().config.DataChanged;
    // Kept apart from the main Attempt so that a failed begin returns at once, without rolling
    // back a transaction that was not opened.
    if (!Attempt(where, [&] { db.begin(); }))
        return false;

    bool ok = true;
    const bool ran = Attempt(where, [&] {
        // The type must stay the same and the version must rise; converting to an equal version is
        // refused too.
        if (newType != curType || newVersion <= curVersion)
            ok = false;
        // The mapping is checked in full before the first step, so one unmapped time group refuses
        // the conversion before any row is touched. When the old format has no time groups, or the
        // new one keeps them, the mapping is not looked at.
        if (ok && SysHasTimeGroups(curType, curVersion) && !SysHasTimeGroups(newType, newVersion)) {
            for (int i = 1; i <= kNumTimeGroups; ++i)
                if (mapping[std::size_t(i)].AudioGroup == 0) {
                    ok = false;
                    break;
                }
            if (ok)
                ok = ConvertGroupNames(mapping);
            if (ok)
                ok = ConvertGroupStations(mapping);
            if (ok)
                ok = ConvertGroupEvents(mapping);
            if (ok)
                ok = ConvertGroupInputs(mapping);
            if (ok)
                ok = ConvertGroupRelays(mapping);
        }
        // These steps run just when the format crosses over to extended schedules. The input types
        // they renumber (20 to 27) do not meet those the group steps read (11 to 18) or write
        // (48), so neither part disturbs the other.
        if (ok && !SysHasExtScheds(curType, curVersion) && SysHasExtScheds(newType, newVersion)) {
            ok = ConvertHolidays();
            if (ok)
                ok = ConvertForceSchedInputs();
        }
        // The changed flag is required by the call but not used; the return value alone decides
        // whether the conversion goes on.
        if (ok && SysTimeServerType(curType, curVersion) != SysTimeServerType(newType, newVersion)) {
            bool changed = false;
            if (!ModifyDSTForTimeServer(std::int16_t(newType), newVersion, changed))
                ok = false;
        }
    });
    // A throw leaves ok at its last value, which may be true; without this a half-done conversion
    // would be committed.
    if (!ran)
        ok = false;

    if (ok && !Attempt(where, [&] { db.commit(); }))
        ok = false;
    // A refused rule, a run-time failure and a failed commit all end here. The rollback has its
    // own Attempt, so the old DataChanged value is put back even if the rollback itself fails.
    if (!ok) {
        Attempt(where, [&] { db.rollback(); });
        Ctx().config.DataChanged = dataChangedBefore;
    }
    return ok;
}

bool ConvertGroupNames(const GroupMapping& mapping)
{
    return step("ConvertGroupNames", [&] {
        const Db db = ConfigDb();
        struct Row {
            int num;
            QString name;
        };
        std::vector<Row> rows;
        db.forEach(QStringLiteral("SELECT GroupNum, GroupName FROM TIMEGROUPS ORDER BY GroupNum"), {},
                   [&](const QSqlQuery& q) {
                       rows.push_back({q.value(0).toInt(), q.value(1).toString()});
                   });
        // An empty TIMEGROUPS table counts as a failure, not as nothing to do.
        if (rows.empty())
            return false;
        for (const Row& row : rows) {
            if (row.num < 1 || row.num > kNumTimeGroups)
                return false;
            const GroupMapEntry& m = mapping[std::size_t(row.num)];
            // With the two other map types, kept and merged, the audio group keeps its own name.
            if (m.MapType != kMapUseTimeGroup)
                continue;
            const QString name = TrimSpaces(row.name);
            // A blank name is stored as Null and so wipes the audio group's old name. If no row is
            // hit, the audio group is not in the table and the conversion fails.
            const int n = db.execCount(QStringLiteral("UPDATE AUDIOGROUPS SET GroupName=? WHERE GroupNum=?"),
                                       {name.isEmpty() ? QVariant() : QVariant(name), m.AudioGroup});
            if (n == 0)
                return false;
        }
        // Clears the names of all time groups, including those that were not copied.
        db.exec(QStringLiteral("UPDATE TIMEGROUPS SET GroupName=NULL"));
        return true;
    });
}

// Carries the station bits of each time group (EVENTDIST) into its audio group (GROUPS). Both
// lists are sorted by board and paired position by position, and the bits are then replaced or
// merged byte by byte.
bool ConvertGroupStations(const GroupMapping& mapping)
{
    return step("ConvertGroupStations", [&] {
        const Db db = ConfigDb();
        struct Row {
            QVariant key;
            int board;
            int bytes[3];
        };
        auto load = [&](const QString& sql, int group) {
            std::vector<Row> rows;
            db.forEach(sql, {group}, [&](const QSqlQuery& q) {
                rows.push_back(
                    {q.value(0), q.value(1).toInt(), {q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()}});
            });
            return rows;
        };
        for (int i = 1; i <= kNumTimeGroups; ++i) {
            const GroupMapEntry& m = mapping[std::size_t(i)];
            if (m.MapType == kMapUseAudioGroup)
                continue;
            const auto t = load(QStringLiteral("SELECT EventDist, Board, Byte1, Byte2, Byte3 FROM EVENTDIST "
                                               "WHERE GroupNum=? ORDER BY Board, EventDist"),
                                i);
            if (t.empty())
                return false;
            // Read anew for each time group, after the updates made for earlier ones. If two time
            // groups are merged onto the same audio group, the second therefore adds to the result
            // of the first.
            const auto a = load(QStringLiteral("SELECT GroupsId, Board, Byte1, Byte2, Byte3 FROM GROUPS "
                                               "WHERE GroupNum=? ORDER BY Board, GroupsId"),
                                m.AudioGroup);
            // The loop below indexes both lists with one counter, so their lengths must agree; the
            // board check inside it then makes sure each pair belongs together.
            if (a.empty() || a.size() != t.size())
                return false;
            for (std::size_t r = 0; r < t.size(); ++r) {
                if (t[r].board != a[r].board)
                    return false;
                int out[3];
                // A merge is a bitwise union: time group byte 5 and audio group byte 3 give 7.
                // Otherwise the time group's byte replaces the other.
                for (int k = 0; k < 3; ++k)
                    out[k] = m.MapType == kMapMerged ? (t[r].bytes[k] | a[r].bytes[k]) : t[r].bytes[k];
                db.exec(QStringLiteral("UPDATE GROUPS SET Byte1=?, Byte2=?, Byte3=? WHERE GroupsId=?"),
                        {out[0], out[1], out[2], a[r].key});
            }
        }
        // Empties the time groups for every map type, also where the audio group's stations were
        // kept.
        db.exec(QStringLiteral("UPDATE EVENTDIST SET Byte1=0, Byte2=0, Byte3=0"));
        return true;
    });
}

bool ConvertGroupEvents(const GroupMapping& mapping)
{
    return step("ConvertGroupEvents", [&] {
        // Time groups 1 to 8 and audio groups 1 to 8 use the same bits of EGroups1. If each time
        // group maps onto the audio group of its own number, the events already read correctly and
        // nothing is written.
        bool identity = true;
        for (int i = 1; i <= kNumTimeGroups; ++i)
            if (mapping[std::size_t(i)].AudioGroup != i)
                identity = false;
        if (identity)
            return true;
        const Db db = ConfigDb();
        struct Row {
            QVariant rowid;
            int b[9];
        };
        std::vector<Row> rows;
        db.forEach(QStringLiteral("SELECT rowid, EGroups1, EGroups2, EGroups3, EGroups4, EGroups5, EGroups6, "
                                  "EGroups7, EGroups8, EGroups9 FROM EVENTS WHERE (EGroups1 <> 0) "
                                  "ORDER BY EventNo, EHour, EMin, rowid"),
                   {}, [&](const QSqlQuery& q) {
                       Row r{q.value(0), {}};
                       for (int k = 0; k < 9; ++k)
                           r.b[k] = q.value(k + 1).toInt();
                       rows.push_back(r);
                   });
        for (Row& r : rows) {
            const int old = r.b[0];
            // The old bits must go before the new ones are set, or a time group's bit would stay
            // behind and be read as the audio group of that number. EGroups2 to EGroups9 keep
            // their bits, and new ones are added to them.
            r.b[0] = 0;
            bool changed = false;
            for (int i = 1; i <= kNumTimeGroups; ++i) {
                if (!(old & (1 << (i - 1))))
                    continue;
                const int g = mapping[std::size_t(i)].AudioGroup;
                if (!validAudioGroup(g))
                    return false;
                // Nine bytes of eight groups cover 1 to 72. Group 20 gives index 19 / 8 = 2, which
                // is EGroups3, and bit 19 % 8 = 3, so 8 is added there.
                r.b[(g - 1) / 8] |= 1 << ((g - 1) % 8);
                if (g != i)
                    changed = true;
            }
            // Each group set in this event maps onto itself, so the stored row is already right.
            if (!changed)
                continue;
            QVariantList binds;
            for (int k = 0; k < 9; ++k)
                binds << r.b[k];
            binds << r.rowid;
            db.exec(QStringLiteral("UPDATE EVENTS SET EGroups1=?, EGroups2=?, EGroups3=?, EGroups4=?, EGroups5=?, "
                                   "EGroups6=?, EGroups7=?, EGroups8=?, EGroups9=? WHERE rowid=?"),
                    binds);
        }
        return true;
    });
}

bool ConvertGroupInputs(const GroupMapping& mapping)
{
    return step("ConvertGroupInputs", [&] {
        const Db db = ConfigDb();
        // Indexed by time group number; a group without a DEFTONES row keeps tone 0.
        int tone[kNumTimeGroups + 1] = {};
        db.forEach(QStringLiteral("SELECT ListNo, Tone FROM DEFTONES ORDER BY ListNo"), {}, [&](const QSqlQuery& q) {
            const int n = q.value(0).toInt();
            if (n >= 1 && n <= kNumTimeGroups)
                tone[n] = q.value(1).toInt() & 0xFF;
        });
        std::vector<std::pair<int, int>> inputs; // key, time group
        db.forEach(QStringLiteral("SELECT InputNo, Type FROM INPUTS WHERE (Type >= 11) AND (Type <= 18) "
                                  "ORDER BY InputNo"),
                   {}, [&](const QSqlQuery& q) {
                       // Type 13 gives 13 - 10 = time group 3.
                       inputs.emplace_back(q.value(0).toInt(), q.value(1).toInt() - (kForceAudioTimeGroup1 - 1));
                   });
        for (const auto& [key, n] : inputs) {
            if (n < 1 || n > kNumTimeGroups)
                return false;
            // The one type number that named the time group is split up: a common type, with the
            // group's tone and its mapped audio group in bytes of their own.
            db.exec(QStringLiteral("UPDATE INPUTS SET Type=?, Byte1=?, Byte2=?, Byte3=1, Byte4=0 WHERE InputNo=?"),
                    {kForceAudioGroup, tone[n], mapping[std::size_t(n)].AudioGroup, key});
        }
        inputs.clear();
        // Inputs on cards hold the function number in Byte3, as Byte1 just marks that a function
        // runs. The tone, audio group and 1 that INPUTS takes in Byte1 to Byte3 therefore go to
        // ExtByte1 to ExtByte3 here.
        db.forEach(QStringLiteral("SELECT InputCardsId, Byte3 FROM INPUTCARDS WHERE (Byte1=32) AND (Byte3 >= 11) "
                                  "AND (Byte3 <= 18) ORDER BY InputCardsId"),
                   {}, [&](const QSqlQuery& q) {
                       inputs.emplace_back(q.value(0).toInt(), q.value(1).toInt() - (kForceAudioTimeGroup1 - 1));
                   });
        for (const auto& [key, n] : inputs) {
            if (n < 1 || n > kNumTimeGroups)
                return false;
            db.exec(QStringLiteral("UPDATE INPUTCARDS SET Byte1=?, Byte2=0, Byte3=?, ExtByte1=?, ExtByte2=?, "
                                   "ExtByte3=1 WHERE InputCardsId=?"),
                    {kCardInputFunction, kForceAudioGroup, tone[n], mapping[std::size_t(n)].AudioGroup, key});
        }
        return true;
    });
}

bool ConvertGroupRelays(const GroupMapping& mapping)
{
    return step("ConvertGroupRelays", [&] {
        const Db db = ConfigDb();
        std::vector<std::pair<int, int>> relays; // RelayNo, GroupVal
        db.forEach(QStringLiteral("SELECT RelayNo, GroupVal FROM RELAYS WHERE State=? ORDER BY RelayNo"),
                   {kRelayFollowsTimeGroup},
                   [&](const QSqlQuery& q) { relays.emplace_back(q.value(0).toInt(), q.value(1).toInt() & 0xFF); });
        for (const auto& [relay, groupVal] : relays) {
            int n = 0;
            // The value must equal a single bit: 4 gives time group 3, while 5 (groups 1 and 3)
            // matches nothing and leaves n at 0.
            for (int i = 1; i <= kNumTimeGroups; ++i)
                if (groupVal == (1 << (i - 1)))
                    n = i;
            // Done before n is looked at, so a relay without a single time group also changes its
            // state and loses its GroupVal and schedule times.
            db.exec(QStringLiteral("UPDATE RELAYS SET State=?, GroupVal=0, SchedDays=0, SchedOnTimeHr=0, "
                                   "SchedOnTimeMin=0, SchedOnTimeSec=0, SchedOffTimeHr=0, SchedOffTimeMin=0, "
                                   "SchedOffTimeSec=0, OnSeconds=1, OffSeconds=1 WHERE RelayNo=?"),
                    {kRelayFollowsAudioGroups, relay});
            if (n == 0)
                continue; // no single time group: the relay keeps its follow-group bytes
            const int g = mapping[std::size_t(n)].AudioGroup;
            if (!validAudioGroup(g))
                return false;
            // Two groups share a byte: odd groups in the low nibble, even ones in the high.
            const int byteNum = g % 2 == 1 ? g / 2 + 2 : g / 2 + 1;
            // Group 5 gives byte 5 / 2 + 2 = 4 with value 1, group 6 gives byte 6 / 2 + 1 = 4 with
            // value 16. Group 72 lands in byte 37, the last one DefaultFollowGroups creates.
            const int value = g % 2 == 1 ? 1 : 16;
            // Old bits are cleared first so that the relay follows the mapped group alone. The
            // update after it needs an existing row; if there is none, the conversion fails.
            db.exec(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=0 WHERE (ByteVal <> 0) AND (RelayNo=?)"), {relay});
            if (db.execCount(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=? WHERE (RelayNo=?) AND (ByteNum=?)"),
                             {value, relay, byteNum}) == 0)
                return false;
        }
        return true;
    });
}

// Moves each listed month and day to a holiday mark on its calendar date, then empties the list
// entry.
bool ConvertHolidays()
{
    return step("ConvertHolidays", [&] {
        const Db db = ConfigDb();
        struct Row {
            int no, month, day;
        };
        std::vector<Row> rows;
        db.forEach(QStringLiteral("SELECT HolidayNo, HMonth, HDay FROM HOLIDAYLIST WHERE (HMonth <> 0) OR "
                                  "(HDay <> 0) ORDER BY HolidayNo"),
                   {}, [&](const QSqlQuery& q) {
                       rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
                   });
        for (const Row& r : rows) {
            if (r.month > 0 && r.day > 0) {
                const int d = GetDateNum(std::int16_t(r.month), std::int16_t(r.day));
                // A date that GetDateNum cannot turn into a valid number is passed over without
                // failing the step. For a valid one the SCHEDULEDATES row must exist, or the
                // conversion fails.
                if (IsValidDateNum(d) &&
                    db.execCount(QStringLiteral("UPDATE SCHEDULEDATES SET GroupNum=0, IsHoliday=1 WHERE DateNum=?"),
                                 {d}) == 0)
                    return false;
            }
            // Also reached for half-filled or invalid dates: these leave the list without marking
            // any calendar day.
            db.exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=0, HDay=0 WHERE HolidayNo=?"), {r.no});
        }
        return true;
    });
}

bool ConvertForceSchedInputs()
{
    return step("ConvertForceSchedInputs", [&] {
        const Db db = ConfigDb();
        // Types 20 to 27 become 32 to 39. The two ranges do not overlap, so a row renumbered in
        // one pass is not picked up by a later one. Finding no such input is not a failure.
        for (int t = kForceSchedLegacy1; t < kForceSchedLegacy1 + 8; ++t) {
            db.exec(QStringLiteral("UPDATE INPUTS SET Type=? WHERE Type=?"), {t + kForceSchedExtOffset, t});
            db.exec(QStringLiteral("UPDATE INPUTCARDS SET Byte3=? WHERE (Byte3=?) AND (Byte1=?)"),
                    {t + kForceSchedExtOffset, t, kCardInputFunction});
        }
        return true;
    });
}

std::vector<bool> AudioGroupsInUse(int numGroups)
{
    // A negative count is taken as 0 and gives an empty list.
    std::vector<bool> inUse(std::size_t(std::max(numGroups, 0)), false);
    // A failed query is reported but not passed on: the caller then gets the groups marked so far,
    // and the others look free.
    Attempt({"frmMapGroups", "FillLists"}, [&] {
        ConfigDb().forEach(QStringLiteral("SELECT DISTINCT GroupNum FROM GROUPS WHERE (Byte1 <> 0) OR (Byte2 <> 0) "
                                          "OR (Byte3 <> 0) ORDER BY GroupNum"),
                           {}, [&](const QSqlQuery& q) {
                               const int g = q.value(0).toInt();
                               // Rows for groups beyond the system's count or the overall maximum
                               // are ignored, which also keeps the index within the list.
                               if (g >= 1 && g <= kMaxAudioGroups && g <= numGroups)
                                   inUse[std::size_t(g - 1)] = true;
                           });
    });
    return inUse;
}

int FindFreeGroupRun(const std::vector<bool>& inUse, int numGroups)
{
    // Groups past the end of inUse count as free.
    auto runIsFree = [&](int s) {
        for (int g = s; g < s + kNumTimeGroups; ++g)
            if (g - 1 < int(inUse.size()) && inUse[std::size_t(g - 1)])
                return false;
        return true;
    };
    // Round starting numbers are preferred. With 72 groups the first pass tries 11, 21 and so on
    // to 61, the second every start from 11 to 65. Fewer than 18 groups leave no room for a run,
    // and the answer is 0.
    for (int stride : {10, 1}) {
        for (int s = 11; s + kNumTimeGroups - 1 <= numGroups; s += stride)
            if (runIsFree(s))
                return s;
    }
    return 0;
}

} // namespace qmb
