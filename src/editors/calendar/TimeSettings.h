#pragma once
// The stored settings of three small editors: the daylight-saving method
// (MISC and TIMESERVER), the fifteen yearly holidays (HOLIDAYLIST) and the
// day and night switch times of each day kind (DAYNIGHTTIMES). Each save
// runs in one transaction; one that fails answers false and writes nothing.
#include "core/Version.h"

#include <QString>

#include <array>
#include <vector>

namespace qmb
{

// ---- Daylight saving ----------------------------------------------------------

enum DstMode : int {
    kDstDisabled = 0,
    kDstManual = 1,
    kDst1987 = 2,
    kDstTimeServer = 3,
    kDst2007 = 4,
    kDstUnknown = 5,
};

struct DstEntry {
    QString text;
    int mode = 0;
};

/// One row of manual dates: month, day and hour as the boxes show them.
struct DstRow {
    QString month = QStringLiteral("01");
    QString day = QStringLiteral("01");
    QString hour = QStringLiteral("02");
};

/// What the daylight-saving window shows when it opens.
struct DstSettings {
    bool timeServerKind2 = false;
    bool autoCorrect = false;
    bool clockInput = false;
    std::vector<DstEntry> entries; ///< the mode list in the order added
    int mode = kDstDisabled;       ///< the stored mode (an entry with this item data exists)
    std::array<DstRow, 2> rows;    ///< spring, fall
};

/// Builds the mode list for the configuration and maps the stored fields to
/// a mode (adding "Enabled Using Unknown Method" when nothing offered fits).
DstSettings LoadDaylightSaving(int sysType, Single version);
/// The mode list alone, for the given conditions.
std::vector<DstEntry> DstModeList(int sysType, Single version, bool timeServerKind2, bool autoCorrect, bool clockInput);
/// The explanation shown for modes 2, 3 and 4 ("" for the others).
QString DstExplanation(int mode, int sysType);

enum class DstCheck { Ok, DatesInvalid, DatesSame, FallBeforeSpring };
/// The checks of manual dates in the given year.
DstCheck CheckDstDates(const std::array<DstRow, 2>& rows, int year);
/// The message of a failed check (title "Invalid Data").
QString DstCheckText(DstCheck check);

/// Stores a mode. Manual dates are checked first; a refusal shows its
/// message and answers false with nothing written (failed tells which
/// check: the window then puts the focus on the fall month). A failed write
/// answers false too, with nothing written.
bool SaveDaylightSaving(int mode, const std::array<DstRow, 2>& rows, int year, DstCheck* failed = nullptr);

// ---- Holidays -----------------------------------------------------------------

struct HolidayDate {
    int month = 0;
    int day = 0;
};

/// The stored holidays sorted by date (free rows skipped).
std::vector<HolidayDate> LoadHolidays();

struct HolidayRow {
    bool enabled = false;
    QString month;
    QString day;
};

/// Checks every enabled row against the given year, then clears the table
/// and stores each enabled date once, in row order. An invalid row shows
/// "Invalid Holidays have been entered. ..." and answers false; nothing is
/// written. A failed write answers false with the table as it was.
bool SaveHolidays(const std::vector<HolidayRow>& rows, int year);

// ---- Day and night times ---------------------------------------------------------

/// Rows 0 to 7 are Sunday to Saturday and Holiday.
inline constexpr int kDayNightRows = 8;
/// The day kind of a row as the table names it ("Sun" ... "Sat", "Holiday").
QString DayNightDesc(int row);

struct DayNightRow {
    QString dayHour = QStringLiteral("12");
    QString dayMinute = QStringLiteral("00");
    QString nightHour = QStringLiteral("12");
    QString nightMinute = QStringLiteral("00");
};
using DayNightTable = std::array<DayNightRow, kDayNightRows>;

/// The stored times; a day kind without a row keeps 12:00.
DayNightTable LoadDayNightTimes();

enum class DayNightCheck { Ok, OutOfRange, Same };
/// The first failing row in row order (range before difference within a row); row is -1 when all pass.
DayNightCheck CheckDayNightTimes(const DayNightTable& rows, int& row);
/// Checks (showing the message of a failure and answering false) and stores
/// the sixteen times in place. failedRow is the row of a refusal, else -1.
bool SaveDayNightTimes(const DayNightTable& rows, int* failedRow = nullptr);

} // namespace qmb
