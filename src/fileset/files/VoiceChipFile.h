#pragma once
// The voice-chip phrase file qmb_vchp.usr (file number 37): description and
// whole-second play length of phrases 24 to 127.
#include "core/Version.h"
#include "fileset/Binary.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kVoiceChipFileNo = 37;
inline const QString kVoiceChipFileName = QStringLiteral("qmb_vchp.usr");

/// Rebuilds VOICECHIP from the set's phrase file; false only when it is missing.
bool GetQMB_VoiceChip(const QString& folder);
/// Writes the phrase twin; false on any failure.
bool PutQMB_VoiceChip(const QString& folder, int sysType, Single version);

/// Section reader: the 104 records after the version byte (one-byte lengths
/// for version 0, two-byte big-endian lengths for any other version).
void GetVoiceChip(ByteReader& r, int fileVersion);
/// Section writer: 104 records of 17 bytes.
bool PutVoiceChip(ByteWriter& w);

bool ReadVoiceChipFile(const QByteArray& data);
bool WriteVoiceChipFile(QByteArray& out, int sysType, Single version);

/// The phrases of a set without a phrase file (or of a type without voice):
/// the tool's default voice-chip image where the type takes its phrases from
/// one, else phrases without description or length.
void VoiceChipDefaults(int sysType, Single version);

/// Registers the phrase file with the file-set table.
void RegisterVoiceChipFiles();

} // namespace qmb
