#pragma once
// Whole-file reads and writes of a set's files, and the checked conversions
// every writer uses to turn stored values into bytes.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

namespace qmb {

/// Reads a whole file of a set; false when it cannot be read, and why (a
/// sentence naming the file) when asked. Only a regular file is read (also
/// behind a link that leads to a file of its own folder or one inside it,
/// never one that leads out of it), never waiting on a pipe or a device,
/// and no further than the largest length its name has in the set's format
/// (LargestSetFileLength; a name that is no set file's is bounded as a
/// header): a longer file is refused unread, said with its length.
bool ReadWholeFile(const QString& path, QByteArray& data, QString* why = nullptr);
/// The same, for a file that a listing of its folder, made just before
/// under a watch of the folder, found there as a regular file (no link):
/// it is opened without a look at its name first, never through a link nor
/// waiting, and read whole by one read from its start; only where that read
/// gives nothing, fails or reaches past the bound is what was opened looked
/// at. An entry that is no longer such a file is read (or refused) as
/// ReadWholeFile reads it, with the same words.
bool ReadListedFile(const QString& path, QByteArray& data, QString* why = nullptr);
/// ReadListedFile of the file name in folder (its path, ending in a
/// separator), which is open at folderFd (a descriptor of that folder, as
/// its listing opened it): the file is opened within that folder, without
/// its path being looked up again. With the same checks and the same words;
/// where the file is read as ReadWholeFile reads it, it is read at its path.
bool ReadListedFileIn(int folderFd, const QString& folder, const QString& name, QByteArray& data,
                      QString* why = nullptr);

/// What an entry of the given file mode (as stat or lstat gives it) that is
/// no regular file is, as the user is told: "a folder", "a link", "a named
/// pipe", "a socket", "a device"; "no file" for any other kind.
QString EntryKindOf(unsigned mode);

/// What an entry of a folder is, where it is no regular file: "a folder",
/// "a named pipe", "a device", "a socket", "a link to a device", "a link
/// that leads nowhere", ...; "" for a regular file (not a link) and for an
/// entry that is not there.
QString NonFileEntryKind(const QString& path);

/// The entries of a set's folder that stand in a save's way, each a
/// sentence naming the entry and what it is: under a final name of the set
/// (a numbered file, the header, the message-sign export, the
/// recorded-announcement lists) anything but a regular file that can be
/// read and is no longer than its format allows; under a twin's name a
/// folder (a save writes its twin there). Empty when none does.
QStringList SetEntriesInTheWay(const QString& folder);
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
