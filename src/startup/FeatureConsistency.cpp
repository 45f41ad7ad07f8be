/*
 * Clears or corrects configuration rows that the given system type, version and card set cannot
 * hold. The Reset functions ask the capability queries what is lacking, then run UPDATE and DELETE
 * statements aimed at the rows concerned. Most go through featureRowsCounted, which reports a
 * failure and lets the next statement run; steps that use exec directly set DataChanged themselves
 * where the write is to count. Several functions first scan the rows with NoRowMeets and skip the
 * write when no row needs it. The functions do not call one another and meet only in the
 * configuration database and the global context.
 */
#include "startup/FeatureConsistency.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/RowChecks.h"
#include "core/State.h"
#include "core/VersionInfo.h"

#include <QStringList>
#include <set>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";
// Both ends are inclusive. The same numbers serve as phrase numbers, tone codes and event codes,
// so ResetVCIPhraseUsage uses this one range for every table.
constexpr int kFirstVoicePhrase = 24;
constexpr int kLastVoicePhrase = 127;
constexpr int kLastRelayEvent = 142;
// An input of this type carries a phrase number: in Byte1 of INPUTS, but in ExtByte1 of
// INPUTCARDS, where the type itself is in Byte3.
constexpr int kForceAudioGroupInput = 48;

/// A counted statement: reported and skipped on failure.
bool featureRowsCounted(const char* procedure, const QString& sql, const QVariantList& binds = {})
{
    // The result matters only to ResetVCIPhraseUsage, which gathers it; the other callers ignore
    // it and go on.
    return Attempt({kModule, procedure}, [&] { ConfigDb().counted(sql, binds); });
}

/// The marks of a list of numbers for "IN (...)", each number bound in
/// its place: added to binds, in the list's order.
QString numberMarks(const std::set<int>& values, QVariantList& binds)
{
    // The set gives ascending numbers without duplicates: {3, 11} returns "?,?" and appends 3,
    // then 11. Binds already in the list stay in front, so their marks must come earlier in the
    // SQL. An empty set returns an empty text, which callers rule out beforehand.
    QStringList marks;
    for (int v : values) {
        marks << QStringLiteral("?");
        binds << v;
    }
    return marks.join(QLatin1Char(','));
}

} // namespace

// Does not test whether the system is an enhanced one; calling it only for such a system is up to
// the caller.
void ResetMiscEnhanced(int sysType, Single /*version*/)
{
    const char* proc = "ResetMiscEnhanced";
    // One statement a table: each field is set only where it differs (a
    // NULL, which differs from nothing, stays), as a statement a field would.
    // Each statement runs only where a row may need it.
    if (!NoRowMeets("SELECT Byte1, Byte4, Byte2 FROM FILETYPE WHERE (FileNo=2)", [](sqlite3_stmt* row) {
            // The column indexes follow the SELECT list, which is not in numeric order: index 1 is
            // Byte4, index 2 is Byte2.
            return AnyOf({Differs(row, 0, 0), Differs(row, 1, 1), Differs(row, 2, 0)});
        }))
        featureRowsCounted(proc, QStringLiteral("UPDATE FILETYPE SET Byte1 = CASE WHEN Byte1 <> 0 THEN 0 ELSE Byte1 END, "
                                                "Byte4 = CASE WHEN Byte4 <> 1 THEN 1 ELSE Byte4 END, "
                                                "Byte2 = CASE WHEN Byte2 <> 0 THEN 0 ELSE Byte2 END "
                                                "WHERE (FileNo=2) AND ((Byte1 <> 0) OR (Byte4 <> 1) OR (Byte2 <> 0))"));
    // True when the type has no admin hookswitch; the field is then forced to 1. Otherwise the
    // stored value is left alone.
    const bool hookswitch = !SysHasAdminHookswitch(sysType);
    // The password is text: one held as other bytes, or as a number, may differ.
    const QByteArray password = kDefaultFeaturePassword.toUtf8();
    if (NoRowMeets("SELECT FeaturePassword, SLRingThrough, SystemType, AdminHookswitch FROM MISC",
                   [&](sqlite3_stmt* row) {
                       return AnyOf({DiffersFromText(row, 0, password.constData()), Differs(row, 1, 0),
                                     Differs(row, 2, 0), hookswitch ? Differs(row, 3, 1) : Meets(false)});
                   }))
        return;
    // One differing field selects the whole row, so each field needs its own CASE. A row with
    // SLRingThrough 1 and SystemType NULL gets SLRingThrough 0 and keeps the NULL.
    QString misc = QStringLiteral(
        "UPDATE MISC SET FeaturePassword = CASE WHEN FeaturePassword <> ? THEN ? ELSE FeaturePassword END, "
        "SLRingThrough = CASE WHEN SLRingThrough <> 0 THEN 0 ELSE SLRingThrough END, "
        "SystemType = CASE WHEN SystemType <> 0 THEN 0 ELSE SystemType END");
    if (hookswitch)
        misc += QStringLiteral(", AdminHookswitch = CASE WHEN AdminHookswitch <> 1 THEN 1 ELSE AdminHookswitch END");
    misc += QStringLiteral(" WHERE (FeaturePassword <> ?) OR (SLRingThrough <> 0) OR (SystemType <> 0)");
    if (hookswitch)
        misc += QStringLiteral(" OR (AdminHookswitch <> 1)");
    // The password fills three marks: two in its CASE and one in the WHERE. The optional
    // hookswitch parts contain no mark, so the same list fits both forms of the statement.
    featureRowsCounted(proc, misc, {kDefaultFeaturePassword, kDefaultFeaturePassword, kDefaultFeaturePassword});
}

void ResetRelays(const SlotLetterTable& slotLetters, int sysType, Single version)
{
    const char* proc = "ResetRelays";
    // Filled inside Attempt but used after it: if a capability query fails, the states found up to
    // then are still reset.
    std::set<int> states;
    Attempt({kModule, proc}, [&] {
        const bool enhanced = SysEnhanced(sysType, version);
        // A clock card is enough to keep states 1 to 3 on a system that is not enhanced. State 3
        // also needs time groups, so the next test may add it again, which a set ignores.
        if (!enhanced && !ClockCardsExist(slotLetters))
            states.insert({1, 2, 3});
        if (!SysHasTimeGroups(sysType, version))
            states.insert(3);
        if (!SysHasSecurity(sysType))
            states.insert(4);
        if (!ADAStnsAllowed())
            states.insert(6);
        if (!WiringRelayAllowed())
            states.insert(7);
        if (!enhanced)
            states.insert(11);
        if (!SysHasClockRelay(sysType))
            states.insert(10);
        if (!SysHasFollowGroups(sysType, version))
            states.insert(12);
    });
    if (states.empty())
        return;
    QVariantList stateBinds;
    // The bind list is filled while the SQL argument is being built. This works in either order of
    // evaluation because featureRowsCounted takes the list by const reference; a parameter taken
    // by value could be copied while still empty. State 0 is never in the set, so a second run
    // finds no row to change.
    featureRowsCounted(proc,
                       QStringLiteral("UPDATE RELAYS SET State=0, MsgNum=0, GroupVal=0, SchedDays=0, SchedOnTimeHr=0, "
                                      "SchedOnTimeMin=0, SchedOnTimeSec=0, SchedOffTimeHr=0, SchedOffTimeMin=0, "
                                      "SchedOffTimeSec=0, OnSeconds=1, OffSeconds=1 WHERE (State IN (") +
                           numberMarks(states, stateBinds) + QStringLiteral("))"),
                       stateBinds);
    // The follow bytes are cleared whenever state 12 is unavailable, even if no relay was in that
    // state.
    if (states.count(12))
        featureRowsCounted(proc, QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=0 WHERE (ByteVal <> 0)"));
}

void ResetRelayEvents(const SlotLetterTable& slotLetters, int sysType, Single version)
{
    const char* proc = "ResetRelayEvents";
    if (!SysEnhanced(sysType, version))
        return;
    // Only the first 15 entries of the letter table are looked at, although it has one for each
    // slot.
    for (int b = 0; b < 15; ++b) {
        const int relays = CardCatalog().GetNumRelaysFromLetter(slotLetters[b]);
        std::int32_t code = 0;
        GetRelayEventNum(b, code);
        if (relays > 0) {
            // ERelays counts from 0: a card with 8 relays keeps events for 0 to 7 and loses those
            // above 7. The default tones stay, since the card still has relays.
            featureRowsCounted(proc, QStringLiteral("DELETE FROM EVENTS WHERE (EEvent=?) AND (ERelays > ?)"), {code, relays - 1});
        } else {
            // Without relays the board's event code has no use at all, so its events go whatever
            // relay they name, and default tones using the code fall back to tone 2 for 3.
            featureRowsCounted(proc, QStringLiteral("DELETE FROM EVENTS WHERE EEvent=?"), {code});
            featureRowsCounted(proc, QStringLiteral("UPDATE DEFTONES SET Tone=2, Duration=3 WHERE Tone=?"), {code});
        }
    }
}

void ResetSMDR(int sysType, Single version)
{
    // The value is bound twice, once to be set and once to be compared, so a row that already
    // holds it is not touched and does not count as a change.
    const int value = SysEnhanced(sysType, version) ? 31 : 15;
    featureRowsCounted("ResetSMDR", QStringLiteral("UPDATE FILETYPE SET Byte4=? WHERE (FileNo=1) AND (Byte4 <> ?)"),
            {value, value});
}

void ResetSpecialLists()
{
    // The rows stay and only their codes are emptied, because each list is a fixed set of 18
    // places.
    featureRowsCounted("ResetSpecialLists", QStringLiteral("UPDATE SPECIALLIST SET Arch=NULL WHERE (Arch IS NOT NULL)"));
}

void ResetSysFeatures(const SlotLetterTable& slotLetters)
{
    const char* proc = "ResetSysFeatures";
    const bool phones = PhonesExist(slotLetters);
    Attempt({kModule, proc}, [&] {
        Db db = ConfigDb();
        // Only the first row by MiscID is read, and both updates below address it by that id.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT MiscID, FirstDigitStar, OffhookTimeout FROM MISC ORDER BY MiscID LIMIT 1"));
        if (!q.next())
            throw DbError(3021, QStringLiteral("No current record in MISC"));
        const QVariant id = q.value(0);
        const bool firstDigitStar = AsBool(q.value(1));
        const QVariant offhook = q.value(2);
        // Closes the read before the same table is written. The values have to be copied out
        // first, as the query no longer supplies them afterwards.
        q.finish();
        // This depends on phone speakers, while the timeout below depends on phones of any kind.
        // Both updates use exec, hence the explicit DataChanged.
        if (!PhoneSpeakerExist(slotLetters) && !firstDigitStar) {
            db.exec(QStringLiteral("UPDATE MISC SET FirstDigitStar=1 WHERE MiscID=?"), {id});
            Ctx().config.DataChanged = true;
        }
        // NULL is tested separately and replaced by 16, unlike in the SQL comparisons with <>,
        // which pass over a NULL.
        if (!phones && (offhook.isNull() || offhook.toInt() != 16)) {
            db.exec(QStringLiteral("UPDATE MISC SET OffhookTimeout=16 WHERE MiscID=?"), {id});
            Ctx().config.DataChanged = true;
        }
    });
    // Stands outside the Attempt, so it also runs when the MISC step failed.
    if (!phones)
        featureRowsCounted(proc, QStringLiteral("UPDATE FILETYPE SET Byte1 = 255, Byte2 = 255, Byte3 = 255 WHERE (FileNo = 1) AND "
                                     "((Byte1 <> 255) OR (Byte2 <> 255) OR (Byte3 <> 255))"));
}

void ResetTimeClock(int sysType, Single version)
{
    if (SysTimeServerType(sysType, version) == 1)
        return;
    // The first row is written; where every row holds these values already,
    // it is left as it is.
    if (NoRowMeets("SELECT Number, TimeMin, TimeHr, Attempts, Format, DayMask, TrunkAccess FROM TIMECLOCKDIALING",
                   [](sqlite3_stmt* row) {
                       // The UPDATE below sets every field without a <> condition, so the question
                       // here is whether writing would change a field.
                       return AnyOf({WritingTextChanges(row, 0, "00000000000"), WritingChanges(row, 1, 0),
                                     WritingChanges(row, 2, 23), WritingChanges(row, 3, 3), WritingChanges(row, 4, 0),
                                     WritingChanges(row, 5, 0), WritingTextChanges(row, 6, "00")});
                   }))
        return;
    // On an empty table min(rowid) is NULL, which equals no rowid, so nothing is written and no
    // error arises.
    Attempt({kModule, "ResetTimeClock"}, [&] {
        // Uncounted: the time-clock call counts as no change of the configuration.
        ConfigDb().exec(
            QStringLiteral("UPDATE TIMECLOCKDIALING SET Number=?, TimeMin=0, TimeHr=23, Attempts=3, Format=0, "
                           "DayMask=0, TrunkAccess=? WHERE rowid = (SELECT min(rowid) FROM TIMECLOCKDIALING)"),
            {QStringLiteral("00000000000"), QStringLiteral("00")});
    });
}

void ResetToneData()
{
    const char* proc = "ResetToneData";
    // The tones of the older family and the relay events' tones, in one statement.
    if (!NoRowMeets("SELECT Tone FROM DEFTONES", [](sqlite3_stmt* row) {
            // Must cover the same tones as the WHERE of the UPDATE; a tone missing here could
            // leave its rows uncorrected.
            return Compared(row, 0, [](sqlite3_int64 t) {
                return t == 3 || t == 4 || t == 8 || (t >= kFirstRelayEvent && t <= kLastRelayEvent);
            });
        }))
        featureRowsCounted(proc,
                           QStringLiteral("UPDATE DEFTONES SET Tone=2, Duration=3 WHERE ((Tone=3) OR (Tone=4) OR (Tone=8)) "
                                          "OR ((Tone >= ?) AND (Tone <= ?))"),
                           {kFirstRelayEvent, kLastRelayEvent});
    // Only the three tone codes are removed here; events with relay codes stay in the table.
    featureRowsCounted(proc, QStringLiteral("DELETE FROM Events WHERE ((EEvent=3) OR (EEvent=4) OR (EEvent=8))"));

    struct Rate {
        int type, on, off;
    };
    // Indexed by ProgramToneRatesId - 1, so the row's id and not its old type picks the new
    // values: row 4 becomes type 2 with 20 on and 255 off.
    static const Rate kRates[] = {{6, 255, 255}, {5, 255, 255}, {6, 20, 20}, {2, 20, 255}, {7, 15, 25}, {9, 25, 45}};
    const auto oldFamilyRate = [](sqlite3_stmt* row) {
        return Compared(row, 0, [](sqlite3_int64 t) { return t == 3 || t == 4 || t == 8; });
    };
    if (NoRowMeets("SELECT Type FROM PROGRAMTONERATES", oldFamilyRate))
        return;
    // The ids are collected first, so that no row is updated while the SELECT on the same table is
    // still running.
    std::vector<QVariant> ids;
    Attempt({kModule, proc}, [&] {
        ConfigDb().forEach(QStringLiteral("SELECT ProgramToneRatesId FROM PROGRAMTONERATES "
                                          "WHERE ((Type=3) OR (Type=4) OR (Type=8)) ORDER BY ProgramToneRatesId"),
                           {}, [&](const QSqlQuery& q) { ids.push_back(q.value(0)); });
    });
    for (const QVariant& id : ids) {
        // Each row has its own Attempt: one that fails is reported and the remaining rows are
        // still handled.
        Attempt({kModule, proc}, [&] {
            const int n = id.toInt();
            if (n >= 1 && n <= 6) {
                const Rate& r = kRates[n - 1];
                ConfigDb().exec(QStringLiteral("UPDATE PROGRAMTONERATES SET Type=?, OnTime=?, OffTime=? "
                                               "WHERE ProgramToneRatesId=?"),
                                {r.type, r.on, r.off, id});
            }
            // Every such row counts as a change, even one whose values stay.
            Ctx().config.DataChanged = true;
        });
    }
}

void ResetUnavailableAuxSources(int sysType, Single /*version*/)
{
    const char* proc = "ResetUnavailableAuxSources";
    const int n = SysNumAuxUsed(sysType);
    // With three or more sources every music group, source and event is usable. Below this point n
    // is less than 3.
    if (n >= 3)
        return;
    // Groups and sources count from 1, so n is the last one kept: with n = 1, groups 2 and 3 lose
    // their names.
    featureRowsCounted(proc,
            QStringLiteral("UPDATE MUSICGROUPS SET GroupName=NULL WHERE (GroupNum > ?) AND (GroupName IS NOT NULL)"),
            {n});
    featureRowsCounted(proc,
            QStringLiteral("UPDATE AUXSOURCES SET Byte1=0, Byte2=0, Byte3=0 WHERE (AuxSource > ?) AND "
                           "((Byte1 <> 0) OR (Byte2 <> 0) OR (Byte3 <> 0))"),
            {n});
    Attempt({kModule, proc}, [&] {
        Db db = ConfigDb();
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT rowid, Byte3 FROM FILETYPE WHERE FileNo=2 ORDER BY rowid LIMIT 1"));
        if (!q.next())
            throw DbError(3021, QStringLiteral("No current record in FILETYPE"));
        const QVariant rowid = q.value(0);
        const int byte3 = q.value(1).toInt();
        q.finish();
        // Keeps one low bit for each available source. With n = 2 the mask is 3, so a Byte3 of 7
        // becomes 3; with n = 0 every bit is cleared.
        int mask = 0;
        for (int i = 0; i <= 2; ++i)
            if (i < n)
                mask |= 1 << i;
        // True only when a bit outside the mask is set, so a value that already fits is neither
        // written nor counted.
        if ((byte3 & mask) != byte3) {
            db.exec(QStringLiteral("UPDATE FILETYPE SET Byte3=? WHERE rowid=?"), {byte3 & mask, rowid});
            Ctx().config.DataChanged = true;
        }
    });
    QString list;
    // Source s has event code 9 + s, so the codes above 9 + n go. The default branch serves n = 2.
    switch (n) {
    case 0:
        list = QStringLiteral("(10,11,12)");
        break;
    case 1:
        list = QStringLiteral("(11,12)");
        break;
    default:
        list = QStringLiteral("(12)");
        break;
    }
    featureRowsCounted(proc, QStringLiteral("DELETE FROM EVENTS WHERE (EEvent IN ") + list + QStringLiteral(")"));
}

void ResetUnavailableInputs(int sysType, Single version)
{
    const char* proc = "ResetUnavailableInputs";
    const int n = SysNumInputs(sysType);
    // The name table is rebuilt for the pair being checked: a table left
    // empty or filled for another configuration would clear valid inputs.
    SetInputNames(sysType, version);
    // The index in the name table is the input type, and an empty name marks a type this
    // configuration lacks.
    std::set<int> missing;
    const auto& names = Ctx().config.InputNames;
    for (int i = 0; i < int(names.size()); ++i)
        if (names[i].isEmpty())
            missing.insert(i);
    // Inputs past the controller's count that are not yet cleared, and
    // inputs of a type it lacks, cleared in one statement.
    const auto isMissing = [&missing](sqlite3_int64 type) {
        // The range is tested on the 64-bit value before it is narrowed to int, so a large stored
        // number cannot turn into a valid type.
        return type >= 0 && type < kNumInputNames && missing.count(int(type)) > 0;
    };
    const bool inputsStay =
        NoRowMeets("SELECT InputNo, Type, Byte1, Byte2, Byte3, Byte4 FROM INPUTS", [&](sqlite3_stmt* row) {
            const Meets past = Compared(row, 0, [n](sqlite3_int64 no) { return no > n; });
            const Meets set = AnyOf({Differs(row, 1, 255), Differs(row, 2, 0), Differs(row, 3, 0), Differs(row, 4, 0),
                                     Differs(row, 5, 0)});
            // A lacking type is cleared on any input, also one within the count. An input past the
            // count matters only while it still holds something.
            return AnyOf({BothOf(past, set), Compared(row, 1, isMissing)});
        });
    if (!inputsStay) {
        QString inputs =
            QStringLiteral("UPDATE INPUTS SET Type=255, Byte1=0, Byte2=0, Byte3=0, Byte4=0 WHERE ((InputNo > ?) AND "
                           "((Type <> 255) OR (Byte1 <> 0) OR (Byte2 <> 0) OR (Byte3 <> 0) OR (Byte4 <> 0)))");
        // The count goes in first because its mark precedes those of the IN list, which
        // numberMarks appends.
        QVariantList binds{n};
        if (!missing.empty())
            inputs += QStringLiteral(" OR (Type IN (") + numberMarks(missing, binds) + QStringLiteral("))");
        featureRowsCounted(proc, inputs, binds);
    }
    if (missing.empty())
        return;
    // Rows with Byte1 = 32 hold an input type in Byte3, so the same set of lacking types applies
    // to them.
    if (NoRowMeets("SELECT Byte3 FROM INPUTCARDS WHERE (Byte1=32)",
                   [&](sqlite3_stmt* row) { return Compared(row, 0, isMissing); }))
        return;
    QVariantList cardBinds;
    featureRowsCounted(proc,
                       QStringLiteral("UPDATE INPUTCARDS SET Byte1=0, Byte2=0, Byte3=0, ExtByte1=0, ExtByte2=0, "
                                      "ExtByte3=0 WHERE (Byte1=32) AND (Byte3 IN (") +
                           numberMarks(missing, cardBinds) + QStringLiteral("))"),
                       cardBinds);
}

bool ResetVCIPhraseUsage(int sysType, Single version)
{
    const char* proc = "ResetVCIPhraseUsage";
    bool result = true;
    // Also returns true when there is nothing to do: the system has no voice, or it allows these
    // phrases.
    if (!SysHasVoice(sysType) || SysAllowsVCIPhrases(sysType, version))
        return result;
    const QVariantList range{kFirstVoicePhrase, kLastVoicePhrase};
    const QString clearInputCard =
        QStringLiteral("UPDATE INPUTCARDS SET Byte1=0, Byte2=0, Byte3=0, ExtByte1=0, ExtByte2=0, ExtByte3=0 ");
    // The &= evaluates its right side even when result is already false, so every later step still
    // runs. Combining the calls with && would skip them after the first failure.
    result &= featureRowsCounted(proc,
                      QStringLiteral("UPDATE DEFINEDARCH SET VoiceChipPhrase=0 WHERE (VoiceChipPhrase >= ?) AND "
                                     "(VoiceChipPhrase <= ?)"),
                      range);
    result &= featureRowsCounted(proc,
                      QStringLiteral("UPDATE ADMIN SET VoiceChipPhrase=0 WHERE (VoiceChipPhrase >= ?) AND "
                                     "(VoiceChipPhrase <= ?)"),
                      range);
    // The two MISC phrases get a statement each, so that one in the range is cleared without
    // touching the other.
    result &= featureRowsCounted(
        proc, QStringLiteral("UPDATE MISC SET OneWayPhrase=0 WHERE (OneWayPhrase >= ?) AND (OneWayPhrase <= ?)"),
        range);
    result &= featureRowsCounted(
        proc,
        QStringLiteral("UPDATE MISC SET HandsfreePhrase=0 WHERE (HandsfreePhrase >= ?) AND (HandsfreePhrase <= ?)"),
        range);
    result &= featureRowsCounted(proc,
                      QStringLiteral("UPDATE INPUTS SET Type=255, Byte1=0, Byte2=0, Byte3=0, Byte4=0 WHERE (Type=?) "
                                     "AND (Byte1 >= ?) AND (Byte1 <= ?)"),
                      {kForceAudioGroupInput, kFirstVoicePhrase, kLastVoicePhrase});
    result &= featureRowsCounted(
        proc, clearInputCard + QStringLiteral("WHERE (Byte1=32) AND (Byte3=?) AND (ExtByte1 >= ?) AND (ExtByte1 <= ?)"),
        {kForceAudioGroupInput, kFirstVoicePhrase, kLastVoicePhrase});
    // Rows with Byte1 = 1 hold the number in Byte2, except where ExtByte1 is 97. A NULL in
    // ExtByte1 also leaves the row alone, since the comparison is then not true.
    result &= featureRowsCounted(
        proc, clearInputCard + QStringLiteral("WHERE (Byte1=1) AND (ExtByte1 <> ?) AND (Byte2 >= ?) AND (Byte2 <= ?)"),
        {97, kFirstVoicePhrase, kLastVoicePhrase});
    result &= featureRowsCounted(proc, QStringLiteral("UPDATE DEFTONES SET Tone=2, Duration=3 WHERE (Tone >= ?) AND (Tone <= ?)"),
                      range);
    result &= featureRowsCounted(proc, QStringLiteral("DELETE FROM EVENTS WHERE (EEvent >= ?) AND (EEvent <= ?)"), range);
    // Has no phrase range: every row of the table stays but loses its description and lengths.
    result &= featureRowsCounted(proc, QStringLiteral("UPDATE VOICECHIP SET PhraseDesc=NULL, PhraseDur=0, RealDur=0 WHERE "
                                           "(PhraseDesc IS NOT NULL) OR (PhraseDur <> 0) OR (RealDur <> 0)"));
    return result;
}

} // namespace qmb
