#pragma once
// The voice volume file qmb_vols.usr (file number 49): the loudspeaker and
// telephone master volumes and a signed offset for each phrase code 0 to 127.
#include "core/Version.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kVoiceVolumeFileNo = 49;
inline const QString kVoiceVolumeFileName = QStringLiteral("qmb_vols.usr");

/// Reads the set's volume file into MISC and VOICEVOLUMES; false only when it is missing.
bool GetQMB_VoiceVolumes(const QString& folder);
/// Writes the volume twin; false on any failure.
bool PutQMB_VoiceVolumes(const QString& folder, int sysType, Single version);

bool ReadVoiceVolumeFile(const QByteArray& data);
bool WriteVoiceVolumeFile(QByteArray& out, int sysType, Single version);

/// Registers the volume file with the file-set table.
void RegisterVoiceVolumeFiles();

} // namespace qmb
