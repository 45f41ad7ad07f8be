#pragma once
// Whole-file writes and reads for tests that set up or inspect files, and
// the byte builders those files need.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>

namespace qmb::test {

/// Writes the bytes as the whole file (a file that cannot be opened fails the test).
void PutFile(const QString& path, const QByteArray& bytes);
/// The whole file (a file that cannot be read fails the test and gives no bytes).
QByteArray FileBytes(const QString& path);

/// A folder's files (hidden ones too) by name, with their bytes.
using FolderFiles = std::map<QString, QByteArray>;
/// Every file of the folder (a path ending in '/') as it lies now.
FolderFiles FolderSnapshot(const QString& folder);
/// Writes each of the files into the folder (a path ending in '/').
void PutFiles(const QString& folder, const FolderFiles& files);

/// The bytes as the block transfer carries them: zero-padded to whole 128-byte blocks.
QByteArray Padded(QByteArray bytes);
/// Stores v little-endian in the given number of bytes at offset at (the
/// array must already hold them).
void PutLE(QByteArray& b, int at, quint32 v, int bytes);

} // namespace qmb::test
