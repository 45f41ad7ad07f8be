#pragma once
// The schedule event files qmb_ev_a.usr to qmb_ev_h.usr (file numbers 17 to
// 24, schedules 1 to 8) and qmb_ev_i.usr to qmb_ev_p.usr (41 to 48,
// schedules 9 to 16): the schedule's eight day values (SCHEDULEDAYS) and its
// timed events (EVENTS) in order of time, ended by an hour byte of 255.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>

namespace qmb {

/// Record sizes of the short and the extended event format.
inline constexpr int kShortEventRecord = 6;
inline constexpr int kExtEventRecord = 14;
/// The hour byte that ends a file's events.
inline constexpr std::uint8_t kEventEndMarker = 255;

/// Reads one event file (version byte at offset 0) of schedule index
/// 0 to 15. The extended format is read when the set's type has extended
/// schedules and the version byte is 1 or more.
bool ReadEventFile(const QByteArray& data, int schedule, int setSysType, Single setVersion);
/// The day values and events after the version byte.
void GetEvents(ByteReader& in, int schedule, int versionByte, int setSysType, Single setVersion);

/// Builds one event file for the type and version written; false after any
/// failure.
bool WriteEventFile(QByteArray& out, int schedule, int sysType, Single version);
bool PutEvents(ByteWriter& out, int schedule, int sysType, Single version);

/// Registers the readers and writers of file numbers 17 to 24 and 41 to 48.
void RegisterEventFiles();

} // namespace qmb
