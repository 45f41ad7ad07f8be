#pragma once
// Whole-file writes and reads for tests that set up or inspect files.
#include <QByteArray>
#include <QString>

namespace qmb::test {

/// Writes the bytes as the whole file (a file that cannot be opened fails the test).
void PutFile(const QString& path, const QByteArray& bytes);
/// The whole file (a file that cannot be read fails the test and gives no bytes).
QByteArray FileBytes(const QString& path);

} // namespace qmb::test
