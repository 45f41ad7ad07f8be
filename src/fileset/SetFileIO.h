#pragma once
// Whole-file reads and writes of a set's files, and the checked conversions
// every writer uses to turn stored values into bytes.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

namespace qmb {

/// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const QString& path, QByteArray& data);
/// Deletes a file; true when no file of that path remains (also when there was none).
bool RemoveFileIfPresent(const QString& path);
/// Writes a file whole (after removing any old one); true when it was written whole.
bool WriteWholeFile(const QString& path, const QByteArray& data);

/// A stored value as a whole number: Null and non-numbers throw
/// FieldRangeError; fractions round half to even.
long long WholeNumber(const QVariant& v, const char* field);
/// A stored value as one byte; Null or outside 0..255 throws FieldRangeError.
std::uint8_t ByteOf(const QVariant& v, const char* field);
/// A text to store: never Null, an empty text stays the empty text (a null
/// QString would be bound as Null).
QVariant TextValue(const QString& s);

/// Outcome of reading a dotted IPv4 address.
enum class IPParse { Ok, BadShape, BadPart };
/// Strict reading of a dotted IPv4 address: exactly four parts of one to
/// three digits, each 0 to 255. Anything else is refused rather than stored
/// as some other address.
IPParse ParseIPv4(const QString& text, std::array<std::uint8_t, 4>& out);
/// The dotted text of four address bytes, without leading zeros.
QString IPv4Text(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

} // namespace qmb
