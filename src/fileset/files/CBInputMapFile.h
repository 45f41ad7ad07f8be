#pragma once
// The call-button input map file cbinmaps.usr (file number 39): three bytes
// per station, the first packing two 4-bit input-card slots.
#include "core/Version.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kCBInputMapFileNo = 39;
inline const QString kCBInputMapFileName = QStringLiteral("cbinmaps.usr");

/// Adds the 360 CBINPUTMAPS rows from the set's file; false only when it is missing.
bool GetCBInputMaps(const QString& folder);
/// Writes the input-map twin; false on any failure.
bool PutCBInputMaps(const QString& folder, int sysType, Single version);

bool ReadCBInputMapFile(const QByteArray& data);
bool WriteCBInputMapFile(QByteArray& out, int sysType, Single version);

/// Registers the input-map file with the file-set table.
void RegisterCBInputMapFiles();

} // namespace qmb
