#pragma once
// The names file qmb_name.usr (file number 32): the names of schedules, time
// groups, audio groups and CPU relays as 15-byte fields, in a fixed order
// whose optional tail the version byte announces.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kNamesFileNo = 32;
inline const QString kNamesFileName = QStringLiteral("qmb_name.usr");

/// Reads the set's names file into the working database; false only when
/// the folder (ending in a separator) holds no names file.
bool GetQMB_Names(const QString& folder);
/// Writes the names twin for the given type and CPU format; false on any failure.
bool PutQMB_Names(const QString& folder, int sysType, Single version);

/// The reader over the file's bytes (version byte at offset 0).
bool ReadNamesFile(const QByteArray& data);
/// The writer: the whole file for the type and CPU format.
bool WriteNamesFile(QByteArray& out, int sysType, Single version);

// Section readers and writers, each at the current position.
void GetSchedNames(ByteReader& r, int first, int last);
void GetTimeGroupNames(ByteReader& r);
void GetAudioGroupNames(ByteReader& r);
void GetRelayNames(ByteReader& r);
bool PutSchedNames(ByteWriter& w, int first, int last);
bool PutTimeGroupNames(ByteWriter& w);
bool PutAudioGroupNames(ByteWriter& w);
bool PutRelayNames(ByteWriter& w);

/// Registers the names file with the file-set table.
void RegisterNamesFiles();

} // namespace qmb
