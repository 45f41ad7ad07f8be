#pragma once
// The fifteen board files qmb_bd01.usr to qmb_bd15.usr (file numbers 2 to
// 16): per card slot the 24 station records (DEFINEDARCH), the 72 audio-group
// rows (GROUPS) and the 8 time-group rows (EVENTDIST). Every slot has its
// file whatever card it holds.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>

namespace qmb {

/// Size of a station record: 9 bytes in a version-0 file, 32 from version 1.
inline constexpr int kStationRecordV0 = 9;
inline constexpr int kStationRecordV1 = 32;
inline constexpr int kStationsPerBoard = 24;
inline constexpr int kAudioGroupRows = 72;
inline constexpr int kTimeGroupRows = 8;
inline constexpr int kBoardFiles = 15;

/// The board (slot - 1, 0 to 14) of a board file number, or -1.
int BoardOfFile(int fileNo);

/// Reads one board file (version byte at offset 0) into the working
/// database, adding the board's rows; caller ID and fault flags are taken
/// only when the current type (sysType, version) is enhanced. True: the
/// file was there; other failures are reported and reading goes on.
bool ReadBoardFile(const QByteArray& data, int board, int sysType, Single version);
/// The 24 station records after the version byte.
void GetDefinedArchs(ByteReader& in, int board, int versionByte, int sysType, Single version);
/// The 72 audio-group records that follow.
void GetGroups(ByteReader& in, int board);
/// The 8 time-group records that follow.
void GetEventDist(ByteReader& in, int board);

class SaveReads;

/// Builds one board file for the type and version written; false after any
/// failure (the file is then never put in place). With a save's reads, each
/// table is read once for all fifteen boards.
bool WriteBoardFile(QByteArray& out, int board, int sysType, Single version, SaveReads* reads = nullptr);
bool PutDefinedArchs(ByteWriter& out, int board, int sysType, Single version, SaveReads* reads = nullptr);
bool PutGroups(ByteWriter& out, int board, SaveReads* reads = nullptr);
bool PutEventDist(ByteWriter& out, int board, SaveReads* reads = nullptr);

/// Registers the readers and writers of file numbers 2 to 16.
void RegisterBoardFiles();

} // namespace qmb
