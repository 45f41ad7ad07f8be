#pragma once
// The graphics file qmb_graf.usr (file number 26: three packed bytes per
// station, table GRAPHICS) and the special-list file qmb_sp.usr (27: two
// lists of 18 dialled codes, table SPECIALLIST).
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>

namespace qmb {

inline constexpr int kGraphicsEntries = 360;
inline constexpr int kSpecialLists = 2;
inline constexpr int kSpecialListEntries = 18;

/// Adds the 360 GRAPHICS rows of the file (every version has one layout).
bool ReadGraphicsFile(const QByteArray& data);
void GetGraphics(ByteReader& in);
/// Builds qmb_graf.usr; false after any failure.
bool WriteGraphicsFile(QByteArray& out, int sysType, Single version);
bool PutGraphics(ByteWriter& out);

/// Adds the 36 SPECIALLIST rows of the file, list 1 then list 2, an empty
/// entry (FF FF) as a Null code.
bool ReadSpecialListFile(const QByteArray& data);
void GetSP(ByteReader& in);
/// Builds qmb_sp.usr: each list's set codes first, then empty entries. For
/// a type that has no such file the answer is true and out stays empty.
bool WriteSpecialListFile(QByteArray& out, int sysType, Single version);
bool PutSP(ByteWriter& out);

/// Registers the readers, writers and defaults of file numbers 26 and 27.
void RegisterGraphicsFiles();

} // namespace qmb
