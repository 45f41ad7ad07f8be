/*
 * Loads, checks and stores the settings behind three editors, with free functions that keep no
 * state between calls: everything lives in the configuration database and in the structs handed
 * back and forth. Loading turns stored numbers into box texts or a mode number, and saving turns
 * them back, so each load and save pair has to agree on the same encoding. Saves check the input
 * first and show a message on refusal, then do their writes inside one StoreEdits call. For
 * daylight saving the method is not stored as such; it is worked out from the MISC date fields
 * together with the DSTCorrect flag of TIMESERVER.
 */
#include "editors/calendar/TimeSettings.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <stdexcept>

namespace qmb
{

namespace
{

QString twoDigits(int v)
{
    return LeadingZeroes(QString::number(v), 2);
}

void invalidData(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
}

// These texts are keys as well as labels: loading matches them with the Desc column and saving
// puts them in its WHERE clause. The order fixes the row index used throughout, 0 for "Sun" to 7
// for "Holiday".
const char* const kDayNightDesc[kDayNightRows] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Holiday"};

} // namespace

// ---- Daylight saving ----------------------------------------------------------

std::vector<DstEntry> DstModeList(int sysType, Single version, bool timeServerKind2, bool autoCorrect, bool clockInput)
{
    // With autoCorrect set, only "Disabled" and possibly the time server entry can appear, because
    // the manual, 1987 and 2007 methods all require it to be off.
    std::vector<DstEntry> list;
    list.push_back({QStringLiteral("Disabled"), kDstDisabled});
    if (!autoCorrect)
        list.push_back({QStringLiteral("Enabled"), kDstManual});
    if (!autoCorrect && SysAllowsDST1987(sysType, version))
        list.push_back({QStringLiteral("Enabled Using 1987 Based Method"), kDst1987});
    if (timeServerKind2 && !clockInput)
        list.push_back({QStringLiteral("Enabled Using Internet Time Server"), kDstTimeServer});
    if (!autoCorrect && SysAllowsDST2007(sysType, version))
        list.push_back({QStringLiteral("Enabled Using 2007 Based Method"), kDst2007});
    // Plain "Enabled" is clear enough beside "Disabled" alone. Once a third entry exists, the
    // manual one is renamed to set it apart: with the 1987 method also offered the list holds
    // three entries, and "Enabled" becomes "Enabled Using Manual Dates".
    if (list.size() > 2)
        for (DstEntry& e : list)
            if (e.mode == kDstManual) {
                e.text = QStringLiteral("Enabled Using Manual Dates");
                break;
            }
    return list;
}

DstSettings LoadDaylightSaving(int sysType, Single version)
{
    const Where where{"frmDST", "Form_Load"};
    DstSettings s;
    Attempt(where, [&] {
        s.clockInput = BCDInActive(std::int16_t(sysType));
        if (SysTimeServerAllowed(sysType, version) && SysTimeServerType(sysType, version) == 2) {
            s.timeServerKind2 = true;
            s.autoCorrect = AutoCorrectTimeServer();
        }
    });
    // The list has to be complete before the stored mode is read, since the mapping below asks it
    // which methods are offered.
    s.entries = DstModeList(sysType, version, s.timeServerKind2, s.autoCorrect, s.clockInput);
    auto has = [&](int mode) {
        for (const DstEntry& e : s.entries)
            if (e.mode == mode)
                return true;
        return false;
    };
    // Adds the entry along with the mode, so that the selected mode has an entry in the list to
    // show.
    auto unknown = [&] {
        s.entries.push_back({QStringLiteral("Enabled Using Unknown Method"), kDstUnknown});
        s.mode = kDstUnknown;
    };
    Attempt({"frmDST", "FillBoxes"}, [&] {
        const Db db = ConfigDb();
        int correction = 0;
        // Without a time server of kind 2 the flag is not read; correction stays 0 and the MISC
        // fields alone decide.
        if (s.timeServerKind2)
            correction = db.scalar(QStringLiteral("SELECT DSTCorrect FROM TIMESERVER")).toInt();
        // The flag outranks whatever MISC holds. With clockInput set, DstModeList offers no time
        // server entry, so the mode shown is the disabled one.
        if (correction == 1) {
            s.mode = s.clockInput ? kDstDisabled : kDstTimeServer;
            return;
        }
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT DSTSPMonth, DSTSPDay, DSTSPHour, DSTFMonth, DSTFDay, DSTFHour FROM MISC ORDER BY MiscID"));
        if (!q.next())
            throw std::runtime_error("The MISC row is missing");
        const int spMonth = q.value(0).toInt();
        const int spDay = q.value(1).toInt();
        // The spring month doubles as a selector: 0 means disabled, 255 means a CPU method with
        // the spring day telling which one, and other values are a real month of manual dates.
        if (spMonth == 0) {
            s.mode = kDstDisabled;
        } else if (spMonth == 255 && SysAllowsCPUBasedDST(sysType, version)) {
            // A day of 0 gives 1987, 1 gives 2007, and another value gives -1, which ends as
            // unknown. So does a recognised method that this configuration does not offer, for
            // example day 1 when the 2007 entry is absent from the list.
            const int wanted = spDay == 0 ? kDst1987 : spDay == 1 ? kDst2007 : -1;
            if (!s.autoCorrect && wanted >= 0 && has(wanted))
                s.mode = wanted;
            else
                unknown();
        } else if (s.autoCorrect) {
            // Manual dates are stored, but the list has no manual entry while autoCorrect is on.
            unknown();
        } else {
            s.mode = kDstManual;
            // Replaces values above the range by a fixed start value, so a month of 13 shows "01"
            // and an hour of 24 shows "00". A spring month of 255 on a system without CPU based
            // methods also arrives here and shows "01".
            auto fill = [&](DstRow& r, int month, int day, int hour) {
                r.month = twoDigits(month > 12 ? 1 : month);
                r.day = twoDigits(day > 31 ? 1 : day);
                r.hour = twoDigits(hour > 23 ? 0 : hour);
            };
            fill(s.rows[0], spMonth, spDay, q.value(2).toInt());
            fill(s.rows[1], q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt());
        }
    });
    return s;
}

QString DstExplanation(int mode, int sysType)
{
    const QString lead = QStringLiteral("Daylight Saving Time Correction is enabled and will be ");
    QString text;
    QString rev;
    switch (mode) {
    case kDst1987:
        text = lead + QStringLiteral("handled by the system CPU using the 1987 based method.  Under these rules, ") +
               QStringLiteral("Daylight Saving Time will begin on the first Sunday of April at 2:00 AM.  ") +
               QStringLiteral("Standard Time will return on the last Sunday of October at 2:00 AM.");
        rev = QStringLiteral("3.06");
        break;
    case kDstTimeServer:
        text = lead + QStringLiteral("performed in conjunction with adjustments made by the Internet Time ") +
               QStringLiteral("Server indicated in the Time Server settings.");
        rev = QStringLiteral("3.06");
        break;
    case kDst2007:
        text = lead + QStringLiteral("handled by the system CPU using the 2007 based method.  Under these rules, ") +
               QStringLiteral("Daylight Saving Time will begin on the second Sunday of March at 2:00 AM.  ") +
               QStringLiteral("Standard Time will return on the first Sunday of November at 2:00 AM.");
        rev = QStringLiteral("3.10");
        break;
    default:
        return {};
    }
    // Only system type 3 gets the revision note; for other types rev is set but not used.
    if (sysType == 3)
        text += QStringLiteral("\r\n\r\nPlease note that this option requires CPU Rev. ") + rev + QLatin1Char('+');
    return text;
}

DstCheck CheckDstDates(const std::array<DstRow, 2>& rows, int year)
{
    const QString y = QString::number(year);
    for (const DstRow& r : rows)
        if (!CheckDate(r.month, r.day, y))
            return DstCheck::DatesInvalid;
    // Both dates have passed CheckDate by now, so the numbers can be compared directly. Hours play
    // no part: equal dates with different hours still count as the same. Spring 04/10 with fall
    // 04/05 has equal months and 5 < 10, which gives FallBeforeSpring.
    const int sm = rows[0].month.toInt(), sd = rows[0].day.toInt();
    const int fm = rows[1].month.toInt(), fd = rows[1].day.toInt();
    if (fm == sm && fd == sd)
        return DstCheck::DatesSame;
    if (fm < sm || (fm == sm && fd < sd))
        return DstCheck::FallBeforeSpring;
    return DstCheck::Ok;
}

QString DstCheckText(DstCheck check)
{
    switch (check) {
    case DstCheck::DatesInvalid:
        return QStringLiteral("DST dates are not valid");
    case DstCheck::DatesSame:
        return QStringLiteral("DST dates must be different.");
    case DstCheck::FallBeforeSpring:
        return QStringLiteral("Fall date must come after spring date.");
    default:
        return {};
    }
}

bool SaveDaylightSaving(int mode, const std::array<DstRow, 2>& rows, int year, DstCheck* failed)
{
    if (failed)
        *failed = DstCheck::Ok;
    // An unknown mode stands for stored values that could not be mapped, so saving it succeeds
    // without touching them.
    if (mode == kDstUnknown)
        return true;
    if (mode == kDstManual) {
        const DstCheck check = CheckDstDates(rows, year);
        if (check != DstCheck::Ok) {
            if (failed)
                *failed = check;
            invalidData(DstCheckText(check));
            return false;
        }
    }
    const QString zeros = QStringLiteral("UPDATE MISC SET DSTSPMonth=0, DSTSPDay=0, DSTSPHour=0, DSTFMonth=0, "
                                         "DSTFDay=0, DSTFHour=0");
    return StoreEdits({"frmDST", "SaveData"}, [&] {
        const Db db = ConfigDb();
        int correct = 0;
        switch (mode) {
        case kDstManual: {
            // An hour outside 2 to 22 keeps what is stored (Null here), but a stored 0 becomes 2.
            auto hour = [](const QString& box) {
                const int h = box.toInt();
                // The null QVariant is bound as SQL NULL, which makes COALESCE fall through to the
                // CASE. A box of "23" over a stored 5 leaves 5, while a box of "05" stores 5
                // whatever was there.
                return h >= 2 && h <= 22 ? QVariant(h) : QVariant(QMetaType(QMetaType::Int));
            };
            const int n =
                db.execCount(QStringLiteral("UPDATE MISC SET DSTSPMonth=?, DSTSPDay=?, DSTFMonth=?, DSTFDay=?, "
                                            "DSTSPHour=COALESCE(?, CASE WHEN DSTSPHour = 0 THEN 2 ELSE DSTSPHour END), "
                                            "DSTFHour=COALESCE(?, CASE WHEN DSTFHour = 0 THEN 2 ELSE DSTFHour END)"),
                             {rows[0].month.toInt(), rows[0].day.toInt(), rows[1].month.toInt(), rows[1].day.toInt(),
                              hour(rows[0].hour), hour(rows[1].hour)});
            // Throwing here ends the edit before the TimeServer update, so the save fails as a
            // whole instead of reporting success with no dates stored.
            if (n == 0)
                throw std::runtime_error("The MISC row is missing");
            break;
        }
        case kDst1987:
        case kDst2007:
            // Writes the marker that LoadDaylightSaving decodes: month 255, with day 1 for 2007
            // and 0 for 1987. The two places must change together.
            db.execCount(QStringLiteral("UPDATE MISC SET DSTSPMonth=255, DSTSPDay=?, DSTSPHour=0, DSTFMonth=0, "
                                        "DSTFDay=0, DSTFHour=0"),
                         {mode == kDst2007 ? 1 : 0});
            break;
        case kDstTimeServer:
            // The MISC fields are cleared here just as for the disabled mode; only the DSTCorrect
            // value written at the end tells the two apart.
            db.execCount(zeros);
            correct = 1;
            break;
        default:
            db.execCount(zeros);
            break;
        }
        // Runs for every mode stored, not just the time server. Leaving that method must reset the
        // flag to 0, because loading tests it first and would go on showing the time server over
        // the new choice.
        db.execCount(QStringLiteral("UPDATE TimeServer SET DSTCorrect=?"), {correct});
    });
}

// ---- Holidays -----------------------------------------------------------------

std::vector<HolidayDate> LoadHolidays()
{
    std::vector<HolidayDate> out;
    Attempt({"frmHoliday", "FillBoxes"}, [&] {
        ConfigDb().forEach(
            QStringLiteral("SELECT HMonth, HDay FROM HOLIDAYLIST WHERE (HMonth <> 0) ORDER BY HMonth, HDay"), {},
            [&](const QSqlQuery& q) {
                // Rows beyond the fifteenth are read but dropped, so the latest dates of the year
                // are the ones left out.
                if (out.size() < 15)
                    out.push_back({q.value(0).toInt(), q.value(1).toInt()});
            });
    });
    return out;
}

bool SaveHolidays(const std::vector<HolidayRow>& rows, int year)
{
    const QString y = QString::number(year);
    // All enabled rows are checked before the first write; rows that are not enabled may hold any
    // text.
    for (const HolidayRow& r : rows)
        if (r.enabled && !CheckDate(r.month, r.day, y)) {
            invalidData(QStringLiteral("Invalid Holidays have been entered.  Please make sure that all holidays are "
                                       "valid for the current year."));
            return false;
        }
    return StoreEdits({"frmHoliday", "SaveData"}, [&] {
        const Db db = ConfigDb();
        // Clearing first frees every row for the search below, and it means the duplicate count
        // sees only dates stored by this save.
        db.execCount(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth = 0, HDay = 0"));
        for (const HolidayRow& r : rows) {
            if (!r.enabled)
                continue;
            const int m = r.month.toInt() & 255;
            const int d = r.day.toInt() & 255;
            if (db.scalar(QStringLiteral("SELECT count(*) FROM HOLIDAYLIST WHERE (HMonth = ?) AND (HDay = ?)"), {m, d})
                    .toInt() > 0)
                continue; // entered twice: stored once
            // Takes the free row with the lowest HolidayNo, so dates fill the table in the order
            // given. Entering 12/25, 01/01 and 12/25 again uses two rows, and the third entry is
            // skipped before it gets here.
            const QVariant free = db.scalar(QStringLiteral(
                "SELECT HolidayNo FROM HOLIDAYLIST WHERE (HMonth = 0) AND (HDay = 0) ORDER BY HolidayNo"));
            // Reached when there are more different dates than table rows. The exception makes the
            // whole save fail, which also undoes the clearing above.
            if (free.isNull())
                throw std::runtime_error("No free holiday row");
            db.execCount(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth = ?, HDay = ? WHERE HolidayNo = ?"),
                         {m, d, free});
        }
    });
}

// ---- Day and night times ---------------------------------------------------------

QString DayNightDesc(int row)
{
    // A row outside 0 to 7 gives a null string instead of reading past the table.
    return row >= 0 && row < kDayNightRows ? QString::fromLatin1(kDayNightDesc[row]) : QString();
}

DayNightTable LoadDayNightTimes()
{
    DayNightTable t;
    Attempt({"frmDayNightTiming", "FillBoxes"}, [&] {
        // Day and night times are separate table rows told apart by the Day column: the first pass
        // fills the day fields from rows where it is not 0, the second the night fields from rows
        // where it is 0.
        for (int pass = 0; pass < 2; ++pass) {
            const bool day = pass == 0;
            ConfigDb().forEach(QStringLiteral("SELECT Desc, Hour, Minute FROM DAYNIGHTTIMES WHERE Day %1 ORDER BY "
                                              "DayNightId")
                                   .arg(day ? QStringLiteral("<> 0") : QStringLiteral("= 0")),
                               {}, [&](const QSqlQuery& q) {
                                   const QString desc = q.value(0).toString();
                                   for (int r = 0; r < kDayNightRows; ++r) {
                                       // Rows are placed by name, not by position, so their order
                                       // in the table does not matter. A name that matches none of
                                       // the eight is ignored, and when a name occurs twice in a
                                       // pass the row with the higher DayNightId wins.
                                       if (desc.compare(DayNightDesc(r), Qt::CaseInsensitive) != 0)
                                           continue;
                                       const QString h = twoDigits(q.value(1).toInt());
                                       const QString m = twoDigits(q.value(2).toInt());
                                       if (day) {
                                           t[size_t(r)].dayHour = h;
                                           t[size_t(r)].dayMinute = m;
                                       } else {
                                           t[size_t(r)].nightHour = h;
                                           t[size_t(r)].nightMinute = m;
                                       }
                                   }
                               });
        }
    });
    return t;
}

DayNightCheck CheckDayNightTimes(const DayNightTable& rows, int& row)
{
    row = -1;
    for (int r = 0; r < kDayNightRows; ++r) {
        const DayNightRow& x = rows[size_t(r)];
        if (x.dayHour.toInt() > 23 || x.nightHour.toInt() > 23 || x.dayMinute.toInt() > 59 ||
            x.nightMinute.toInt() > 59) {
            row = r;
            return DayNightCheck::OutOfRange;
        }
        // Hour and minute must both match to be refused: 07:00 and 07:30 pass, and night may come
        // earlier than day. A row still holding the 12:00 defaults for both times is refused as
        // the same.
        if (x.dayHour == x.nightHour && x.dayMinute == x.nightMinute) {
            row = r;
            return DayNightCheck::Same;
        }
    }
    return DayNightCheck::Ok;
}

bool SaveDayNightTimes(const DayNightTable& rows, int* failedRow)
{
    int row = -1;
    const DayNightCheck check = CheckDayNightTimes(rows, row);
    // Set before either refusal returns, so the caller has the row to point at even though the
    // message does not name it.
    if (failedRow)
        *failedRow = row;
    if (check == DayNightCheck::OutOfRange) {
        invalidData(QStringLiteral("Invalid Times exist."));
        return false;
    }
    if (check == DayNightCheck::Same) {
        invalidData(QStringLiteral("Day and night times for a day must be different."));
        return false;
    }
    return StoreEdits({"frmDayNightTiming", "SaveData"}, [&] {
        const Db db = ConfigDb();
        for (int pass = 0; pass < 2; ++pass) {
            const bool day = pass == 0;
            // Only the Day condition is put into the text, from two fixed pieces; times and names
            // are bound as values. Each statement changes existing rows and adds none.
            const QString sql =
                QStringLiteral("UPDATE DAYNIGHTTIMES SET Hour = ?, Minute = ? WHERE (Day %1) AND (Desc = ?)")
                    .arg(day ? QStringLiteral("<> 0") : QStringLiteral("= 0"));
            for (int r = 0; r < kDayNightRows; ++r) {
                const DayNightRow& x = rows[size_t(r)];
                db.execCount(sql, {(day ? x.dayHour : x.nightHour).toInt(), (day ? x.dayMinute : x.nightMinute).toInt(),
                                   DayNightDesc(r)});
            }
        }
    });
}

} // namespace qmb
