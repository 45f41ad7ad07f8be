#pragma once
// The single-byte code page of every text the tool exchanges with the
// controller and with files: names and descriptions in the set's files, the
// texts on the link, the report and schedule archives. Windows-1252, with its
// five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) standing for the code
// points of the same number, so that every byte comes back unchanged.
#include <QByteArray>
#include <QString>

namespace qmb
{

/// Windows-1252 bytes of a text, one byte per character; a character the
/// code page lacks becomes "?" (text boxes for controller texts never take
/// one, see ControllerTextChar).
QByteArray ToCp1252(const QString& text);
/// The text of Windows-1252 bytes, one character per byte.
QString FromCp1252(const QByteArray& bytes);
/// True when the code page holds the character (ToCp1252 keeps it).
bool InCp1252(QChar c);
/// True when a controller text may hold the character: one printable byte of
/// the code page (no byte below 0x20, no 0x7F).
bool ControllerTextChar(QChar c);
/// The text with every character that cannot travel as one printable byte
/// of the code page left out (see ControllerTextChar). Texts that go into
/// controller commands and lists pass through it.
QString KeepSingleByteText(const QString& text);

/// What a controller-text box takes of text that reaches it (typed, pasted,
/// dropped), and whether anything the controller cannot store was left out.
struct ControllerTextInput {
    QString text;
    bool leftOut = false;
};
/// Cleans text on its way into a controller-text box, before the box counts
/// its length: decomposed accents are composed first ("e" and a combining
/// acute become one "é"), a line break between two pieces of text becomes
/// one space (none where a space is already beside it, none at either end),
/// other control characters go, and so does every character the code page
/// lacks. Dropping anything but line breaks counts as left out.
ControllerTextInput CleanControllerText(const QString& incoming);

} // namespace qmb
