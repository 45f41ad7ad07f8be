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
/// The text with every character that cannot travel as one printable byte
/// of the code page left out: bytes below 0x20, 0x7F, the unassigned and
/// control positions 0x80 to 0x9F, and characters the code page lacks.
/// Texts that go into controller commands pass through it.
QString KeepSingleByteText(const QString& text);

} // namespace qmb
