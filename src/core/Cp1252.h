#pragma once
// The single-byte code page of the texts the tool writes into files meant
// for people or for other programs (the report, schedule archives).
#include <QByteArray>
#include <QString>

namespace qmb
{

/// Windows-1252 bytes of a text; characters the code page lacks become "?".
QByteArray ToCp1252(const QString& text);
/// The text of Windows-1252 bytes (the five unassigned bytes pass through).
QString FromCp1252(const QByteArray& bytes);

} // namespace qmb
