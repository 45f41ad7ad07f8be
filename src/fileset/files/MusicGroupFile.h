#pragma once
// The music-group file qmb_aux.usr (file number 36): the names of the three
// music groups and each group's members on every card slot.
#include "core/Version.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kMusicGroupFileNo = 36;
inline const QString kMusicGroupFileName = QStringLiteral("qmb_aux.usr");

/// Reads the set's music-group file; always true (the file is optional and a
/// missing one leaves the tables as they are).
bool GetQMB_Aux(const QString& folder);
/// Writes the music-group twin; true without writing when the type and CPU
/// format do not use the file.
bool PutQMB_Aux(const QString& folder, int sysType, Single version);

/// The reader over the file's bytes.
bool ReadMusicGroupFile(const QByteArray& data);
/// The writer: the whole file (the use of the file is not tested here).
bool WriteMusicGroupFile(QByteArray& out, int sysType, Single version);

/// Registers the music-group file with the file-set table.
void RegisterMusicGroupFiles();

} // namespace qmb
