#pragma once
// The schedule archive: one schedule (day flags, events, name) in a small
// binary file of its own, apart from the controller's file set. The codec is
// pure; the loader checks every record against the open configuration and
// replaces the target schedule in one transaction; the writer puts the file
// in place only once it is complete.
#include "editors/schedules/EventRecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace qmb
{

/// Record size by version (0, 1, 2); the end byte stands where an hour would.
int ArchiveRecordSize(int version);
inline constexpr std::uint8_t kArchiveEnd = 255;
inline constexpr int kArchiveNameWidth = 15;

/// The content of an archive. Day flags in file order: Holiday, Sunday .. Saturday.
struct ArchiveContent {
    int version = 1;
    std::array<bool, 8> days{};
    std::vector<EventRecord> records; ///< as they stand in the file (msgNum 0 in version 0)
    bool shortRecord = false;         ///< the file ends inside a record after these
    bool hasName = false;             ///< bytes followed the end byte
    QString name;
};

/// The bytes of an archive: records sorted by time, durations fitted into a
/// byte for the system type, the name in Windows-1252, space-padded.
/// Throws FieldRangeError when another field does not fit its byte.
QByteArray EncodeScheduleArchive(const ArchiveContent& content, int sysType, Single cpuVersion);

/// Reads an archive; false for an empty file, a version above 2, or a file
/// that ends inside its day flags. A file that ends on a record boundary (no
/// end byte or no name) reads without a name; one that ends inside a record
/// reads the whole records before it and marks shortRecord, for the loader
/// to refuse only when it comes to examine that record.
bool DecodeScheduleArchive(const QByteArray& bytes, ArchiveContent& out);

/// The archive's content for schedule index (version 2 with extended schedules, else 1).
ArchiveContent ArchiveFromSchedule(int index, const ScheduleCaps& caps);

/// Writes schedule index to path through a twin renamed into place: the old
/// file stays untouched unless the new one is complete. False after a
/// failure (reported under SaveSchedFile).
bool SaveSchedFile(const QString& path, int index, const ScheduleCaps& caps);

/// The default name the archive dialog proposes.
QString ArchiveDefaultName(const QString& nameBox, int index, bool enhanced);

/// What the loader needs to know of the configuration besides its answers.
struct ArchiveLoadEnv {
    ScheduleCaps caps;
    std::array<QString, 24> slotLetters;
    std::array<QString, 13> toneNames;
};

/// What a load did.
struct ArchiveLoadOutcome {
    bool loaded = false;
    int discarded = 0;
    std::array<bool, 15> discardedCards{};
    QString name; ///< the schedule's new name ("" for none)
};

/// Loads an archive's bytes into schedule index, asking and telling through
/// MsgBox. On success the schedule's events, name and (without extended
/// schedules) weekday fields are replaced and the voice-phrase durations
/// fixed; otherwise nothing changes and no staging row is left.
ArchiveLoadOutcome LoadScheduleArchive(const QByteArray& bytes, int index, const ArchiveLoadEnv& env);
/// The same, reading the file first (an unreadable file loads nothing).
ArchiveLoadOutcome LoadSchedFile(const QString& path, int index, const ArchiveLoadEnv& env);

/// The message after a load that dropped relay events, and its title.
QString DiscardedEventsText(int count, const std::array<bool, 15>& cards, QString& title);

} // namespace qmb
