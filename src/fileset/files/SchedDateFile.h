#pragma once
// The schedule date-groups file schedday.usr (file number 40): the start of
// the schedule calendar (MISC), the date group and holiday mark of each of
// the 366 days of the leap year 2004 (SCHEDULEDATES) and the schedules of
// each of the 366 date groups (SCHEDULEGROUPS). Only types with extended
// schedules use it.
#include "core/Version.h"

#include <QByteArray>

namespace qmb {

inline constexpr int kSchedDateFileSize = 1468;
inline constexpr int kCalendarDays = 366;

/// Replaces the calendar tables with the file's contents (version byte at
/// offset 0, not used); the start month and year are taken only when the
/// file holds more than its version byte. Missing bytes count as 0.
bool ReadSchedDateFile(const QByteArray& data);

/// Builds the 1,468-byte file; false after any failure.
bool WriteSchedDateFile(QByteArray& out, int sysType, Single version);

/// Registers the reader, writer and defaults of file number 40.
void RegisterSchedDateFile();

} // namespace qmb
