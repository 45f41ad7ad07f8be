/*
 * Loads a station's row, packs the screen's values into stored bytes and saves them in two stages.
 * SaveStation reads the row, lets StationFieldsFor merge the screen into it, and writes the fields
 * together with the admin switches in one store. Once that has succeeded, a changed code is
 * checked for clashes and is refused, put to the window as a question, or written in a second
 * store. Because the stages are separate, a code that is refused or fails leaves the fields
 * already stored.
 */
#include "editors/stations/StationRecord.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/SpecialList.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"
#include "editors/stations/ConfigWindowState.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSystemConfig";

std::uint8_t byteOf(const QVariant& v)
{
    // Keeps the low eight bits, so 300 becomes 44; a Null reads as 0.
    return std::uint8_t(v.toInt() & 0xFF);
}
} // namespace

std::optional<StationRow> LoadStation(int id, const char* procedure)
{
    std::optional<StationRow> out;
    Attempt({kModule, procedure}, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral("SELECT DArchID, Board, Arch, AccessDN, DArchStn, SLDataDay, SLDataNight, VectoredDay1, "
                           "VectoredDay2, VectoredNight1, VectoredNight2, CallerID, DetectFault, VoiceChipPhrase, EB5 "
                           "FROM DEFINEDARCH WHERE DArchID=?"),
            {id});
        if (!q.next()) {
            ReportMissingRow(kModule, procedure, QStringLiteral("DEFINEDARCH %1").arg(id));
            return;
        }
        StationRow r;
        r.DArchID = q.value(0).toInt();
        r.Board = q.value(1).toInt();
        r.Arch = q.value(2).isNull() ? QString() : q.value(2).toString();
        r.AccessDN = byteOf(q.value(3));
        r.DArchStn = q.value(4).toInt();
        r.SLDataDay = byteOf(q.value(5));
        r.SLDataNight = byteOf(q.value(6));
        r.VectoredDay1 = byteOf(q.value(7));
        r.VectoredDay2 = byteOf(q.value(8));
        r.VectoredNight1 = byteOf(q.value(9));
        r.VectoredNight2 = byteOf(q.value(10));
        r.CallerID = q.value(11).isNull() ? QString() : q.value(11).toString();
        r.DetectFault = AsBool(q.value(12));
        r.VoiceChipPhrase = byteOf(q.value(13));
        r.EB5 = byteOf(q.value(14));
        // Filled as the last step, so leaving early gives the same empty result as a missing row.
        out = r;
    });
    return out;
}

int LevelListPosition(const std::vector<int>& itemNumbers, int level, int current)
{
    int pos = current;
    for (int i = 0; i < int(itemNumbers.size()); ++i) {
        if (itemNumbers[std::size_t(i)] == level)
            return i;
        // Overwritten by each later item of level 2 while the search goes on. Items 1, 2, 4 with
        // level 3 give position 1; without a level 2 item the current position stays.
        if (itemNumbers[std::size_t(i)] == 2)
            pos = i;
    }
    return pos;
}

int AdminListPosition(std::uint8_t vector1, std::uint8_t vector2, int itemCount)
{
    if (!(vector1 & kAdminValid))
        return -1;
    // Index 5 in a list of four gives 0. An empty list also gives 0 here, not -1, when the byte is
    // marked valid.
    return int(vector2) < itemCount ? int(vector2) : 0;
}

QString NormalCode(const QString& typed)
{
    return RemoveLeadingZeros(typed.toUpper());
}

bool AllowedCode(const QString& code, bool enhanced)
{
    // Answered before the digit checks, so that clearing a code is accepted in both
    // configurations.
    if (code.isEmpty())
        return true;
    return enhanced ? AllArchDigits(code) : AllDigits(code);
}

StationFields StationFieldsFor(const StationRow& row, const StationScreenValues& s, int numAdmins)
{
    StationFields f;
    // Level 2 stands in for a list without a selection. With access disabled both stay 2 for the
    // admin choice below, while AccessDN keeps the row's byte.
    int day = 2;
    int night = 2;
    f.AccessDN = row.AccessDN;
    if (s.accessEnabled) {
        if (s.dayLevel)
            day = *s.dayLevel;
        if (s.nightLevel)
            night = *s.nightLevel;
        // Day goes in the high four bits and night in the low four: day 4 and night 2 give 0x42,
        // which DayLevel and NightLevel take apart again.
        f.AccessDN = std::uint8_t(((day * 16) | night) & 0xFF);
    }

    f.VectoredDay1 = row.VectoredDay1;
    f.VectoredDay2 = row.VectoredDay2;
    f.VectoredNight1 = row.VectoredNight1;
    f.VectoredNight2 = row.VectoredNight2;
    std::optional<int> dayAdmin;
    std::optional<int> nightAdmin;
    // With fewer than two admins there is nothing to select, so the admin bytes are written even
    // when the list is disabled.
    if (s.adminDayEnabled || numAdmins < 2) {
        // Returns the index to store and sets chosen only when an admin really applies. No
        // selection, or a level without an admin, stores 0 but leaves chosen empty, so that admin
        // 0 is not switched to voice announce by mistake.
        auto choose = [&](int level, int position, std::optional<int>& chosen) {
            int admin = 0;
            if (numAdmins > 1 && !LevelWithoutAdmin(level)) {
                if (position >= 0) {
                    admin = position;
                    chosen = admin;
                }
            } else if (!LevelWithoutAdmin(level)) {
                chosen = 0;
            }
            return admin;
        };
        const int d = choose(day, s.adminDay, dayAdmin);
        const int n = choose(night, s.adminNight, nightAdmin);
        // Marks the index beside it valid and clears bit 0; bits 1 to 6 stay because they hold
        // other options. For example, 0x4B becomes 0xCA.
        f.VectoredDay1 = std::uint8_t((row.VectoredDay1 | kAdminValid) & 0xFE);
        f.VectoredNight1 = std::uint8_t((row.VectoredNight1 | kAdminValid) & 0xFE);
        f.VectoredDay2 = std::uint8_t(d);
        f.VectoredNight2 = std::uint8_t(n);
    }

    f.CallerID = s.callerIdEnabled ? removeSpace(s.callerId) : QString();
    f.VoiceChipPhrase = std::uint8_t(s.phraseEnabled && s.phrase ? (*s.phrase & 0xFF) : 0);
    f.DetectFault = s.faultEnabled && s.faultChecked;
    f.EB5 = s.oneWayEnabled && s.oneWayChecked ? 1 : 0;

    // Admins are switched only for a station with a phrase, and one serving both day and night is
    // listed once.
    if (f.VoiceChipPhrase > 0) {
        if (dayAdmin)
            f.voiceAnnounceAdmins.push_back(*dayAdmin);
        if (nightAdmin && !(dayAdmin && *dayAdmin == *nightAdmin))
            f.voiceAnnounceAdmins.push_back(*nightAdmin);
    }
    return f;
}

void EnableAdminVoiceAnnounce(int adminIndex)
{
    const Db db = ConfigDb();
    // Turns 2 into 1, and the next statement turns 3 into 0. Neither result matches the other
    // condition, so the order does not matter and a repeated call changes nothing more.
    db.exec(QStringLiteral("UPDATE ADMIN SET aa_va=1 WHERE (aa_va=2) AND (stationNo=?)"), {adminIndex});
    db.exec(QStringLiteral("UPDATE ADMIN SET aa_va=0 WHERE (aa_va=3) AND (stationNo=?)"), {adminIndex});
}

namespace
{

void writeCode(int stationId, const QString& code)
{
    // An empty code is stored as Null, which LoadStation reads back as an empty string.
    ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch=? WHERE DArchID=?"),
                    {code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code), stationId});
}

} // namespace

StationSaveResult SaveStation(int stationId, const StationScreenValues& screen, bool enhanced, int numAdmins,
                              int sysType, IStationSaveUi& ui)
{
    StationSaveResult out;
    QString newCode = NormalCode(screen.code);
    out.codeShown = newCode;
    out.callerIdShown = screen.callerIdEnabled ? removeSpace(screen.callerId) : screen.callerId;

    const std::optional<StationRow> row = LoadStation(stationId, "SaveStationInfo");
    if (!row)
        return out; // nothing to store into; reported by the read
    const QString oldCode = row->Arch;
    // A code that is not allowed gives way to the stored one, so the comparison further down ends
    // the save without touching the code while the other fields are still written.
    if (!AllowedCode(newCode, enhanced))
        newCode = oldCode;

    const StationFields f = StationFieldsFor(*row, screen, numAdmins);
    const bool fieldsStored = StoreEdits({kModule, "SaveStationInfo"}, [&] {
        const int n = ConfigDb().execCount(
            QStringLiteral("UPDATE DEFINEDARCH SET AccessDN=?, VectoredDay1=?, VectoredDay2=?, VectoredNight1=?, "
                           "VectoredNight2=?, CallerID=?, VoiceChipPhrase=?, DetectFault=?, EB5=? WHERE DArchID=?"),
            {f.AccessDN, f.VectoredDay1, f.VectoredDay2, f.VectoredNight1, f.VectoredNight2,
             f.CallerID.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(f.CallerID), f.VoiceChipPhrase,
             f.DetectFault ? 1 : 0, f.EB5, stationId});
        if (n == 0)
            ReportMissingRow(kModule, "SaveStationInfo", QStringLiteral("DEFINEDARCH %1").arg(stationId));
        for (int admin : f.voiceAnnounceAdmins)
            EnableAdminVoiceAnnounce(admin);
    });
    if (!fieldsStored) {
        out.stored = false;
        out.failed = true;
        return out;
    }
    Ctx().config.DataChanged = true;
    // Told after the store has succeeded, so the window does not hear of switches that were not
    // written.
    for (int admin : f.voiceAnnounceAdmins)
        ui.VoiceAnnounceEnabled(admin);

    if (newCode == oldCode)
        return out;

    std::vector<ArchConflict> list;
    std::int16_t count = 0;
    const std::int16_t kind = FindConflicts(newCode, oldCode, true, std::int16_t(sysType), list, count);
    // Clearing the other stations, writing the code and updating the list form one store. The
    // lambda captures by reference and so uses the list and count that FindConflicts filled.
    auto storeCode = [&](bool clearOthers) {
        return StoreEdits({kModule, "SaveStationInfo"}, [&] {
            if (clearOthers)
                RemoveConflicts(list, count);
            writeCode(stationId, newCode);
            UpdateSList(oldCode, newCode);
        });
    };
    // Kind 2 is a clash with admin stations and cannot be overridden; kind 1 is left to the
    // window's answer; otherwise the code is written at once.
    if (kind == 2) {
        ui.AdminClash(row->DArchStn, newCode.trimmed(), list, count);
        out.codeShown = oldCode;
        out.stored = false;
    } else if (kind == 1) {
        if (ui.StationClash(row->DArchStn, newCode.trimmed(), list, count)) {
            if (!storeCode(true)) {
                out.stored = false;
                out.failed = true;
            }
        } else {
            // Declining is not a failure: stored stays true because the fields are in, and the box
            // returns to the old code.
            out.codeShown = oldCode;
        }
    } else if (!storeCode(false)) {
        out.stored = false;
        out.failed = true;
    }
    return out;
}

} // namespace qmb
