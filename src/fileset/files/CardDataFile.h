#pragma once
// The card data text file carddata.ini (file number 50): for every occupied
// slot the card's letter, part number, station count and description.
#include "core/Version.h"

#include <QByteArray>
#include <QString>

namespace qmb
{

inline constexpr int kCardDataFileNo = 50;
inline const QString kCardDataFileName = QStringLiteral("carddata.ini");

/// Adds the 24 CARDDATA rows from the set's card data file. False when the
/// file is missing, when a station count is not a number up to 24, or after
/// a reported failure.
bool GetQMB_CardData(const QString& folder);
/// Writes the card data twin; true without writing when the type does not use the file.
bool PutQMB_CardData(const QString& folder, int sysType, Single version);

bool ReadCardDataFile(const QByteArray& data);
bool WriteCardDataFile(QByteArray& out);

/// Splits "key=value" at the first "=" when it stands after the first
/// character; otherwise both come back empty. Nothing is trimmed.
void ExtractItemVal(const QString& line, QString& key, QString& value);

/// Registers the card data file with the file-set table.
void RegisterCardDataFiles();

} // namespace qmb
