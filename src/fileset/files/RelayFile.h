#pragma once
// The relay file qmb_rly.usr (file number 25): eight CPU relay records
// (RELAYS) and, from version 1, the 37 follow-group bytes of each relay
// (FOLLOWGROUPS). Always eight records, whatever the type's relay count.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>

namespace qmb {

inline constexpr int kRelayRecords = 8;
inline constexpr int kRelayRecordSize = 13;
inline constexpr int kFollowGroupBytes = 37;

/// Reads the relay file. The follow groups are read when the file's version
/// byte is 1 or more and withFollowGroups (both the set's and the current
/// type have them); otherwise FOLLOWGROUPS gets its default rows.
bool ReadRelayFile(const QByteArray& data, bool withFollowGroups);
/// The eight relay records: each goes into the RELAYS row of its number,
/// whose MsgNum becomes 0; a record without a row is skipped.
void GetRelays(ByteReader& in);
/// Adds the 8 x 37 FOLLOWGROUPS rows from the file.
void GetFollowGroups(ByteReader& in);

/// Builds the relay file for the type and version written; false after any failure.
bool WriteRelayFile(QByteArray& out, int sysType, Single version);
bool PutRelays(ByteWriter& out);
bool PutFollowGroups(ByteWriter& out);

/// Registers the reader and writer of file number 25.
void RegisterRelayFile();

} // namespace qmb
