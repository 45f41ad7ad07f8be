#pragma once
// The recorded-announcement lists of controllers with their own audio files
// (announcements 128 to 227): racFileDescs (file number 51, written here),
// racFileNames and racFileSizes (made by the controller, read only). None
// has a version byte; entry k belongs to announcement 128 + k.
#include "core/Version.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qmb
{

inline constexpr int kRAListFileNo = 51;
inline const QString kRAFileDescsName = QStringLiteral("racFileDescs");
inline const QString kRAFileNamesName = QStringLiteral("racFileNames");
inline const QString kRAFileSizesName = QStringLiteral("racFileSizes");

inline constexpr int kFirstRAPhrase = 128;
inline constexpr int kLastRAPhrase = 227;

/// Arrays exchanged with the list procedures, indexed by announcement
/// number; only the elements 128 to 227 inside the array are touched.
using RADescs = QStringList;
using RASizes = QList<qint32>;
using RAFlags = QList<bool>;

/// Arrays 0 to 227, all cleared.
RADescs NewRADescs();
RASizes NewRASizes();
RAFlags NewRAFlags();

/// True for the announcement phrases 128 to 227.
bool IsRAPhrase(long long phrase);

/// Each reader clears the whole array first; false when no file is at the
/// path (the array stays cleared) or after a reported failure.
bool ReadRAFileDescs(const QString& path, RADescs& descs);
bool ReadRAFileSizes(const QString& path, RASizes& sizes);
bool ReadRAFilesUsed(const QString& path, RAFlags& used);

/// Decoders of a list's bytes into the arrays (the readers above use them).
void DecodeRAFileDescs(const QByteArray& data, RADescs& descs);
bool DecodeRAFileSizes(const QByteArray& data, RASizes& sizes);
void DecodeRAFilesUsed(const QByteArray& data, RAFlags& used);
/// The 1600 bytes of a description list.
QByteArray EncodeRAFileDescs(const RADescs& descs);

/// Replaces the description list at the path with a new one, through a twin
/// renamed over it (the old list survives a failed write).
bool WriteRAFileDescs(const QString& path, const RADescs& descs);

/// Merges the arrays into RAFILES; changed tells whether a row was
/// rewritten. False when the table is empty or holds a row that is not an
/// announcement. The caller marks the configuration changed.
bool UpdateRAFilesInDB(const RAFlags& used, const RASizes& sizes, const RADescs& descs, bool& changed);

/// Adds the 100 RAFILES rows from the set's lists (missing lists read as empty).
bool GetQMB_RAFiles(const QString& folder);
/// Writes the description twin from RAFILES; true without writing when the
/// type does not use the lists.
bool PutQMB_RAFiles(const QString& folder, int sysType, Single version);

/// The reader over racFileDescs' bytes; the other two lists come from the folder.
bool ReadRAListFiles(const QByteArray& descsData, const QString& folder);
/// The description list's bytes from RAFILES.
bool WriteRAListFile(QByteArray& out);

/// Registers the announcement lists with the file-set table.
void RegisterRAListFiles();

} // namespace qmb
