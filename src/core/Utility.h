#pragma once
// Small shared procedures: key filters and text tests for digits and dialled
// codes, dialled-code characters, padding and cleaning of text, IP address
// checks, the date numbers of the schedule calendar, bit shifts, file and
// folder helpers and the waits that keep the user interface alive.
//
// Date numbers are the days of the leap year 2004 (1 January = 1,
// 29 February = 60, 31 December = 366; 0 = no date), so a calendar day has
// the same number in every year. Weekday numbers run 1 (Sunday) to 7
// (Saturday), 8 being the holiday.
#include "core/Messages.h"
#include "core/Version.h"

#include <QString>

#include <cstdint>
#include <functional>

class QFileDevice;

namespace qmb {

// ---- Key filters and text tests --------------------------------------------
/// Lets backspace and the digits through; any other key becomes 0.
void Allow_digits_only(std::int16_t& keyAscii);
/// Lets backspace, digits and A/B (either case, left as typed) through.
void Allow_Arch_Digits(std::int16_t& keyAscii);
/// Every character a digit ("" is true).
bool AllDigits(const QString& text);
/// Every character a digit, A or B in either case ("" is true).
bool AllArchDigits(const QString& text);
/// Digits with at most one "."; "" is false.
bool IsDecimalNumber(const QString& text);

// ---- Dialled-code and hexadecimal characters ------------------------------
/// "0".."9" → 0..9, "A" → 13, "B" → 14, anything else 0 (upper case only).
std::uint8_t GetCorresByte(const QString& ch);
/// 13 → "A", 14 → "B", any other value its decimal digits.
QString GetCorresLetter(std::uint8_t value);
/// 0..15 → "0".."F", anything else "".
QString Dec2HexChar(std::int16_t value);

// ---- Width, cleaning, escaping ---------------------------------------------
/// The rightmost width characters of width zeros followed by the text.
QString LeadingZeroes(const QString& text, std::uint8_t width);
QString LeadingSpaces(const QString& text, std::uint8_t width);
QString PadLeft(const QString& text, std::uint8_t width);
QString RemoveLeadingZeros(const QString& text);
/// Runs of spaces become one; spaces at both ends go.
QString removeSpace(const QString& text);
/// Trims spaces (only spaces; a NUL or tab stays) at both ends.
QString TrimSpaces(const QString& s);
/// The body of an SQLite single-quoted literal that reads back as the text
/// (quotes doubled). The program itself binds values instead of splicing;
/// this exists for texts that must be shown or exported as SQL.
QString FixString(const QString& text);

// ---- IP addresses ------------------------------------------------------------
/// A host address: 1-223 (not 127) . 0-255 . 0-255 . 1-254, parts of 1-3 digits.
bool ValidIP(const QString& text);
/// A multicast group 224-239.x.x.x, but no 224.0.0.x.
bool ValidMulticast(const QString& text);
/// Each part without leading zeros ("010.001.000.005" → "10.1.0.5").
QString FixIP(const QString& text);
/// The controller's 12-digit form: each part padded to three digits.
QString BuildIPSeq(const QString& text);
/// Writes the four parts into bytes[0..3]; true when each part has 1 to 3 characters.
bool IPToBytes(const QString& text, std::uint8_t bytes[4]);

// ---- Dates -------------------------------------------------------------------
std::int16_t GetDateNum(std::int16_t month, std::int16_t day);
void GetDateFromNum(std::int16_t dateNum, std::int16_t& month, std::int16_t& day);
bool IsValidDateNum(std::int32_t n);
bool IsValidDateGroup(std::int32_t n);
bool IsValidWeekday(std::int32_t n);
bool IsLeapYear(std::int16_t year);
std::int16_t GetDaysInMonth(std::int16_t month, std::int16_t year);
QString GetMonthName(std::int16_t month, bool shortForm);
QString GetDefaultDayName(std::int32_t weekday);
/// The SCHEDULEDAYS field of a weekday ("DSun" … "DSat", "DHol").
QString GetDefaultDayField(std::int32_t weekday);

// ---- Numbers -------------------------------------------------------------------
/// value × 2^n rounded half to even; 0 (reported) beyond 32 bits.
std::int32_t ShiftLeft(std::int32_t value, std::int32_t n);
/// value ÷ 2^n truncated towards zero.
std::int32_t ShiftRight(std::int32_t value, std::int32_t n);
/// A duration fitted into a controller byte: negative → 0, above 255 → 254
/// on types with voice phrases, else 98.
std::uint8_t EnsureByteDuration(std::int32_t duration, std::int16_t sysType, Single version);

// ---- Files and folders ----------------------------------------------------------
/// Both "/" and "\" separate folders here; paths the program builds use "/".
bool IsFile(const QString& path);
bool DirExists(const QString& path);
/// True when no file is at the path afterwards.
bool RemoveFile(const QString& path);
/// Copies source over target through a twin renamed into place; the target
/// is never deleted first, and is left alone when the source is missing.
/// True when the copy is in place.
bool CopyFile(const QString& source, const QString& target);
/// Writes a twin of source next to target and renames it over target, so
/// target is either the old or the complete new file. Keeps target's
/// permissions when it exists; a new target is readable and writable by
/// the user only. True on success.
bool ReplaceFileSafely(const QString& source, const QString& target);
/// Copies the rest of in to out, in the kernel where it can (no buffer of
/// the program's). In and out are open files; out is written at its
/// position. False, with the reason in why, on a read or write error or a
/// short copy.
bool CopyFileBytes(QFileDevice& in, QFileDevice& out, QString* why = nullptr);
/// Copies the open file in, from offset from to its end, into the open file
/// out at offset to, in the kernel where it can; both offsets move past what
/// was copied. The number of bytes copied, or -1 with the reason in why.
qint64 CopyFileRange(int in, qint64& from, int out, qint64& to, QString* why = nullptr);
/// Forces a file's bytes to the disk. False when it cannot be opened or synced.
bool SyncFile(const QString& path);
/// Forces a folder's entries (files made, renamed or removed in it) to the
/// disk. False when it cannot be opened or synced; a file system that cannot
/// sync a folder counts as done.
bool SyncFolder(const QString& folder);
/// Puts the file at from in the place of to in one step, replacing a file
/// there. False (with the system's reason in why) when it cannot.
bool RenameOver(const QString& from, const QString& to, QString* why = nullptr);
/// Appends a "/" unless the path already ends with a separator; "" stays "".
QString FixPath(const QString& path);
/// The text after the last separator ("" when there is none).
QString ExtractFile(const QString& path);
/// The text up to and including the last separator ("" when there is none).
QString ExtractPath(const QString& path);
/// The drive or server part in upper case ("\\SERVER", "C:"); the whole
/// path when it holds no separator.
QString GetDrive(const QString& path);
/// A new, empty file folder + prefix + n + extension (n from 1 to 10000),
/// created exclusively so no other process can take the name; "" after 50
/// names that were taken.
QString GetTempFileName(const QString& folder, const QString& prefix, const QString& extension);
/// The same with a chosen source of numbers (tests).
QString GetTempFileName(const QString& folder, const QString& prefix, const QString& extension,
                        const std::function<int()>& draw);

// ---- Questions and waits -------------------------------------------------------
/// Asks "Accept changes to <title>?" with Yes, No and Cancel; answers the button chosen.
MsgAnswer AskFormSave(const QString& title);
/// Waits ms milliseconds while the user interface keeps running.
void milliseconds(std::int32_t ms);
/// Blocks until ms have passed or an event arrives.
void WaitOrInput(std::int32_t ms);

} // namespace qmb
