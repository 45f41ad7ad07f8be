/*
 * Supplies free functions for text, addresses, dates, numbers, files and waits. Many that can fail
 * throw inside an Attempt block, so the caller gets the default set before the block: an empty
 * string, 0 or false. Address tests go through checkAddress, which answers false without throwing,
 * while the address converters split with fourParts, which throws. A file copy passes from
 * CopyFile to ReplaceFileSafely, CopyFileBytes and CopyFileRange, which in turn check the source,
 * replace the target as a whole, choose the route and move the bytes.
 */
#include "core/Utility.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/clsTimer.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qmb {

namespace {

// Passed to Attempt with the function's name as the place a failure is reported under.
constexpr const char* kModule = "modUtility";
// The key filters test for this first, since 8 lies below '0' and would otherwise be zeroed.
constexpr std::int16_t kBackspace = 8;
constexpr std::int16_t kDateYear = 2004; // the leap year date numbers count in

// Compares with ASCII '0' to '9' because QChar::isDigit also accepts the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isArchChar(QChar c)
{
    const QChar u = c.toUpper();
    return isDigit(u) || u == QLatin1Char('A') || u == QLatin1Char('B');
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// lastIndexOf gives -1 for an absent separator, so the larger value is -1 when neither kind
// occurs; "C:\a/b" has them at 2 and 4 and gives 4.
int lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// The text as a whole number lo..hi, or a failure.
int partValue(const QString& part, int lo, int hi)
{
    bool ok = false;
    const int v = part.toInt(&ok);
    // toInt alone would accept "+5" or " 5", hence the test of the characters; a number too long
    // for an int also ends here, not at the range check.
    if (!ok || part.isEmpty() || !std::all_of(part.begin(), part.end(), isDigit))
        throw std::runtime_error("Type mismatch: an address part is no number");
    if (v < lo || v > hi)
        throw std::runtime_error("Overflow: an address part is out of range");
    return v;
}

// The four dotted parts of an address; the fourth is all that remains after
// the third dot. A missing dot is a failure.
QStringList fourParts(const QString& text)
{
    QStringList parts;
    QString rest = text;
    for (int i = 0; i < 3; ++i) {
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            throw std::runtime_error("Invalid procedure call or argument: the address lacks a dot");
        parts << rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    // For "1.2.3.4.5" this is "4.5", which partValue refuses because of the dot.
    parts << rest;
    return parts;
}

// Splits an address part by part, stopping at the first bad part; allowed(i,
// values) tests part i (0-based) once the parts before it are known. The
// fourth part is all that remains, so a fifth part makes it fail.
template <class Allowed>
bool checkAddress(const QString& text, Allowed allowed)
{
    QString rest = text;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        QString part = rest;
        int dot = -1;
        if (i < 3) {
            dot = rest.indexOf(QLatin1Char('.'));
            // Covers a missing dot (-1) and an empty part (0), as in ".1.2.3".
            if (dot <= 0)
                return false;
            part = rest.left(dot);
        }
        // AllDigits is true for empty text, so emptiness needs its own test. With at most three
        // digits, toInt below cannot fail and yields 0 to 999.
        if (part.isEmpty() || part.size() > 3 || !AllDigits(part))
            return false;
        values[i] = part.toInt();
        // Entries of values after i are still 0 here, so a rule may look at parts 0 to i and no
        // further.
        if (!allowed(i, values))
            return false;
        rest = rest.mid(dot + 1);
    }
    return true;
}

} // namespace

// ---- Key filters and text tests --------------------------------------------

void Allow_digits_only(std::int16_t& keyAscii)
{
    if (keyAscii == kBackspace)
        return;
    if (!(keyAscii >= '0' && keyAscii <= '9'))
        keyAscii = 0;
}

void Allow_Arch_Digits(std::int16_t& keyAscii)
{
    if (keyAscii == kBackspace)
        return;
    // Zero and negative codes go first, because the cast to char16_t would wrap a negative one
    // into an unrelated character: -1 becomes 0xFFFF.
    if (keyAscii <= 0 || !isArchChar(QChar(char16_t(keyAscii))))
        keyAscii = 0;
}

bool AllDigits(const QString& text)
{
    // Callers that need at least one digit, as checkAddress does, must test for empty text
    // themselves.
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool AllArchDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isArchChar);
}

bool IsDecimalNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    int points = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (!isDigit(c))
            return false;
    }
    // "12." and ".5" pass with one point; "1.2.3" has two and fails.
    return points <= 1;
}

// ---- Dialled-code and hexadecimal characters ------------------------------

std::uint8_t GetCorresByte(const QString& ch)
{
    // Also protects at(0) from empty text. The answer 0 therefore stands for the digit "0" as well
    // as for text that is no code character.
    if (ch.size() != 1)
        return 0;
    const QChar c = ch.at(0);
    if (isDigit(c))
        return std::uint8_t(c.unicode() - '0');
    if (c == QLatin1Char('A'))
        return 13;
    if (c == QLatin1Char('B'))
        return 14;
    return 0;
}

// Reverses GetCorresByte for 0 to 9, 13 and 14. Other values give their decimal digits, so 12
// becomes the two characters "12".
QString GetCorresLetter(std::uint8_t value)
{
    if (value == 13)
        return QStringLiteral("A");
    if (value == 14)
        return QStringLiteral("B");
    return QString::number(value);
}

QString Dec2HexChar(std::int16_t value)
{
    if (value < 0 || value > 15)
        return QString();
    return QString(QLatin1Char("0123456789ABCDEF"[value]));
}

// ---- Width, cleaning, escaping ---------------------------------------------

QString LeadingZeroes(const QString& text, std::uint8_t width)
{
    // Puts the full padding in front, then cuts from the right: "7" at width 3 goes through "0007"
    // to "007". Text longer than width loses its front, so "1234" gives "234".
    return (QString(width, QLatin1Char('0')) + text).right(width);
}

QString LeadingSpaces(const QString& text, std::uint8_t width)
{
    return (QString(width, QLatin1Char(' ')) + text).right(width);
}

QString PadLeft(const QString& text, std::uint8_t width)
{
    return LeadingSpaces(text, width);
}

QString RemoveLeadingZeros(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    // Text made up of zeros comes back empty: "000" gives "", not "0".
    return text.mid(i);
}

QString removeSpace(const QString& text)
{
    // Skipping empty parts drops both the outer spaces and the extra inner ones: "  a   b " splits
    // into "a" and "b" and joins to "a b".
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

QString TrimSpaces(const QString& s)
{
    int a = 0, b = int(s.size());
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    // The bound b > a matters for text of spaces alone: the first loop has then moved a up to b,
    // and the result is empty.
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

QString FixString(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

// ---- IP addresses ------------------------------------------------------------

bool ValidIP(const QString& text)
{
    // The splitter lets through 0 to 999, so the upper bounds are needed here. First parts from
    // 224 up are multicast or reserved, and 127 is loopback.
    return checkAddress(text, [](int i, const int* v) {
        switch (i) {
        case 0:
            return v[0] >= 1 && v[0] <= 223 && v[0] != 127;
        case 3:
            return v[3] >= 1 && v[3] <= 254;
        default:
            return v[i] <= 255;
        }
    });
}

bool ValidMulticast(const QString& text)
{
    // The 224.0.0 rule sits at index 2 because that is the first call at which the three values it
    // needs are known.
    return checkAddress(text, [](int i, const int* v) {
        switch (i) {
        case 0:
            return v[0] >= 224 && v[0] <= 239;
        case 2:
            // 224.0.0.x is reserved for the local network segment.
            return v[2] <= 255 && !(v[0] == 224 && v[1] == 0 && v[2] == 0);
        default:
            return v[i] <= 255;
        }
    });
}

QString FixIP(const QString& text)
{
    QString out;
    Attempt({kModule, "FixIP"}, [&] {
        const QStringList parts = fourParts(text);
        QStringList fixed;
        for (const QString& p : parts)
            fixed << QString::number(partValue(p, 0, 255));
        // Assigned after the last part has passed, so a bad part leaves the answer empty rather
        // than half built.
        out = fixed.join(QLatin1Char('.'));
    });
    return out;
}

QString BuildIPSeq(const QString& text)
{
    QString out;
    Attempt({kModule, "BuildIPSeq"}, [&] {
        const QStringList parts = fourParts(text);
        QString seq;
        for (const QString& p : parts)
            seq += LeadingZeroes(p, 3);
        out = seq;
    });
    return out;
}

bool IPToBytes(const QString& text, std::uint8_t bytes[4])
{
    bool out = false;
    Attempt({kModule, "IPToBytes"}, [&] {
        const QStringList parts = fourParts(text);
        bool lengthsOk = true;
        for (int i = 0; i < 4; ++i) {
            // Bytes are written as the parts are read, so a failure at the third part leaves the
            // first two changed. Callers should use the array only when the answer is true.
            bytes[i] = std::uint8_t(partValue(parts.at(i), 0, 255));
            // A value can be in range and still too long: "0010" stores 10 but makes the answer
            // false.
            if (parts.at(i).size() < 1 || parts.at(i).size() > 3)
                lengthsOk = false;
        }
        out = lengthsOk;
    });
    return out;
}

// ---- Dates -------------------------------------------------------------------

std::int16_t GetDateNum(std::int16_t month, std::int16_t day)
{
    // The day limit is that of the leap year, so 29 February is accepted whatever year the caller
    // has in mind.
    if (month < 1 || month > 12 || day < 1 || day > GetDaysInMonth(month, kDateYear))
        return 0;
    return std::int16_t(QDate(kDateYear, month, day).dayOfYear());
}

void GetDateFromNum(std::int16_t dateNum, std::int16_t& month, std::int16_t& day)
{
    // Set first, so that an invalid number leaves 0/0 instead of the caller's old values.
    month = 0;
    day = 0;
    if (!IsValidDateNum(dateNum))
        return;
    // Counting from 31 December 2003 makes number 1 fall on 1 January and 60 on 29 February, the
    // reverse of GetDateNum.
    const QDate d = QDate(kDateYear - 1, 12, 31).addDays(dateNum);
    month = std::int16_t(d.month());
    day = std::int16_t(d.day());
}

bool IsValidDateNum(std::int32_t n)
{
    return n >= 1 && n <= 366;
}

bool IsValidDateGroup(std::int32_t n)
{
    return n >= 1 && n <= 366;
}

// The day name and field lookups rely on this range to keep weekday - 1 inside their eight-entry
// tables.
bool IsValidWeekday(std::int32_t n)
{
    return n >= 1 && n <= 8;
}

bool IsLeapYear(std::int16_t year)
{
    // Century years need divisibility by 400: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int16_t GetDaysInMonth(std::int16_t month, std::int16_t year)
{
    if (month < 1 || month > 12 || year < 0)
        return 0;
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

QString GetMonthName(std::int16_t month, bool shortForm)
{
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return QString();
    const QString name = QString::fromLatin1(kNames[month - 1]);
    // The short form is the first three letters, so "September" gives "Sep".
    return shortForm ? name.left(3) : name;
}

QString GetDefaultDayName(std::int32_t weekday)
{
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday", "Holiday"};
    return IsValidWeekday(weekday) ? QString::fromLatin1(kNames[weekday - 1]) : QString();
}

QString GetDefaultDayField(std::int32_t weekday)
{
    static const char* const kFields[] = {"DSun", "DMon", "DTue", "DWed", "DThu", "DFri", "DSat", "DHol"};
    return IsValidWeekday(weekday) ? QString::fromLatin1(kFields[weekday - 1]) : QString();
}

// ---- Numbers -------------------------------------------------------------------

namespace {

// A real number to a 32-bit integer the way the controller tools always did:
// to the nearest, a half to the even neighbour; out of range is an overflow.
std::int32_t toLong(double v)
{
    // So 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(v); // the default rounding mode rounds half to even
    // The finite test catches an infinity from pow with a large exponent. Both 32-bit limits are
    // exact as doubles, so the comparisons are exact too, and they must come before the cast,
    // which is undefined out of range.
    if (!std::isfinite(r) || r < double(std::numeric_limits<std::int32_t>::min()) ||
        r > double(std::numeric_limits<std::int32_t>::max()))
        throw std::runtime_error("Overflow");
    return std::int32_t(r);
}

} // namespace

std::int32_t ShiftLeft(std::int32_t value, std::int32_t n)
{
    std::int32_t out = 0;
    // Going through double makes overflow detectable and allows a negative n: 3 with n = 2 gives
    // 12, and 5 with n = -1 gives 2.5, rounded to 2.
    Attempt({kModule, "ShiftLeft"}, [&] { out = toLong(double(value) * std::pow(2.0, n)); });
    return out;
}

std::int32_t ShiftRight(std::int32_t value, std::int32_t n)
{
    std::int32_t out = 0;
    Attempt({kModule, "ShiftRight"}, [&] {
        // Usable for n from 0 to 30. At 31 the divisor no longer fits and toLong throws; a
        // negative n rounds to a divisor of 0 and is refused below. Either way the answer is 0.
        const std::int32_t divisor = toLong(std::pow(2.0, n));
        if (divisor == 0)
            throw std::runtime_error("Division by zero");
        // For negative values this differs from an arithmetic shift: -7 with n = 1 gives -3, where
        // a shift would give -4.
        out = value / divisor; // C++ division truncates towards zero
    });
    return out;
}

std::uint8_t EnsureByteDuration(std::int32_t duration, std::int16_t sysType, Single /*version*/)
{
    if (duration < 0)
        return 0;
    if (duration <= 255)
        return std::uint8_t(duration);
    // Reached from 256 up. A duration of 200 has already been returned unchanged, whatever the
    // system type.
    return SysHasVoice(sysType) ? 254 : 98;
}

// ---- Files and folders ----------------------------------------------------------

bool IsFile(const QString& path)
{
    bool out = false;
    // isFile follows symbolic links, and a folder at the path answers false.
    Attempt({kModule, "IsFile"}, [&] { out = !path.isEmpty() && QFileInfo(path).isFile(); });
    return out;
}

bool DirExists(const QString& path)
{
    bool out = false;
    Attempt({kModule, "DirExists"}, [&] { out = !path.isEmpty() && QFileInfo(path).isDir(); });
    return out;
}

bool RemoveFile(const QString& path)
{
    bool out = false;
    Attempt({kModule, "RemoveFile"}, [&] {
        // With no file there, the removal is skipped and the call succeeds. A folder at the path
        // is left alone and answers true as well.
        if (IsFile(path) && !QFile::remove(path))
            throw std::runtime_error(("Permission denied: cannot remove " + path).toStdString());
        out = !IsFile(path);
    });
    return out;
}

bool ReplaceFileSafely(const QString& source, const QString& target)
{
    return Attempt({kModule, "ReplaceFileSafely"}, [&] {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(("File not found: " + source).toStdString());
        // Must be read before the commit, after which the target exists in either case.
        const bool existed = QFileInfo::exists(target);
        // A new file is the user's alone and writable, even when the source
        // is a read-only shipped file (the template).
        const QFileDevice::Permissions keep =
            existed ? QFileInfo(target).permissions()
                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        // Writes to a temporary file until commit. A throw before that destroys out, which
        // discards the temporary file and leaves the target as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error(("Path/File access error: " + target + ": " + out.errorString()).toStdString());
        if (QString why; !CopyFileBytes(in, out, &why))
            throw std::runtime_error(("Device I/O error copying " + source + " to " + target + ": " + why).toStdString());
        // Applied before the commit, so the new content does not appear under the target's name
        // with other permissions first.
        out.setPermissions(keep);
        if (!out.commit())
            throw std::runtime_error(("Path/File access error: " + target + ": " + out.errorString()).toStdString());
    });
}

qint64 CopyFileRange(int in, qint64& from, int out, qint64& to, QString* why)
{
    // Reads errno, so it must be called straight after the failing system call, before anything
    // can overwrite the value.
    const auto fail = [why] {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return qint64(-1);
    };
    qint64 copied = 0;
    // In the kernel first: nothing is read into the program's memory.
    for (;;) {
        // Works on copies of the offsets, so the caller's values move only by what a successful
        // call reports.
        loff_t f = from, t = to;
        // Asks for up to 1 GiB at a time and may get less, hence the loop. Passing explicit
        // offsets leaves the descriptors' own positions unmoved.
        const ssize_t n = ::copy_file_range(in, &f, out, &t, 1 << 30, 0);
        if (n > 0) {
            from = f;
            to = t;
            copied += n;
            continue;
        }
        if (n == 0)
            return copied;
        if (errno == EINTR)
            continue;
        // Not between these files (another file system, an old kernel):
        // what is left is copied through memory.
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return fail();
        // The offsets and the count already include what the kernel copied, so the loop below
        // carries on from there instead of starting again.
        break;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::pread(in, buffer, sizeof buffer, off_t(from));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail();
        if (n == 0)
            return copied;
        // pwrite may take fewer bytes than offered, so the rest of the block is offered again from
        // done.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(out, buffer + done, std::size_t(n - done), off_t(to));
            if (w < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes counts as a failure; retrying it could loop forever.
            if (w <= 0)
                return fail();
            done += w;
            to += w;
        }
        // Moves once the whole block is written, while to moves with each write. After a write
        // error, to can therefore be ahead of from.
        from += n;
        copied += n;
    }
}

bool CopyFileBytes(QFileDevice& in, QFileDevice& out, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // On the files themselves where they have them: the copy is made at the
    // devices' positions, which then move past it.
    if (in.handle() >= 0 && out.handle() >= 0 && out.flush() && !in.isTextModeEnabled()) {
        // The flush in the condition has to come first: CopyFileRange writes straight to the
        // descriptor, and bytes still in the device's buffer would reach the file after the copy,
        // out of order.
        qint64 from = in.pos();
        qint64 to = out.pos();
        if (CopyFileRange(in.handle(), from, out.handle(), to, why) < 0)
            return false;
        // The copy used explicit offsets, so without these seeks the next read or write through
        // the devices would start at the old place.
        if (!in.seek(from) || !out.seek(to))
            return fail(in.errorString());
        return true;
    }
    // Route for devices without a descriptor, and for text-mode input, whose line-end translation
    // happens inside read().
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            return true;
        if (out.write(buffer, n) != n)
            return fail(out.errorString());
    }
}

bool SyncFile(const QString& path)
{
    // Whatever came at the name (a pipe) is not waited for.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fdatasync leaves out metadata that is not needed to read the data back, such as the
    // modification time.
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Syncing a file does not force its name in the folder to disk, so a created or renamed file needs
// this call as well.
bool SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // errno is looked at only when fsync has failed, and before close, which could change it.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

bool RenameOver(const QString& from, const QString& to, QString* why)
{
    // rename cannot cross file systems, so both paths must lie on the same one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Testing the source first also keeps a missing one from reaching ReplaceFileSafely, where it
// would be reported as a failure.
bool CopyFile(const QString& source, const QString& target)
{
    // A missing source leaves the target alone and is no success, whatever
    // the target holds.
    if (!IsFile(source))
        return false;
    return ReplaceFileSafely(source, target) && IsFile(target);
}

QString FixPath(const QString& path)
{
    // Empty text is tested first because back() needs a character; returning it unchanged also
    // keeps "" from turning into the root "/".
    if (path.isEmpty() || isSeparator(path.back()))
        return path;
    return path + QLatin1Char('/');
}

QString ExtractFile(const QString& path)
{
    const int i = lastSeparator(path);
    return i < 0 ? QString() : path.mid(i + 1);
}

QString ExtractPath(const QString& path)
{
    const int i = lastSeparator(path);
    // Keeps the separator, so ExtractPath and ExtractFile rejoin to the input when it has one:
    // "a/b.txt" gives "a/" and "b.txt".
    return i < 0 ? QString() : path.left(i + 1);
}

QString GetDrive(const QString& path)
{
    auto firstSep = [&](int from) {
        for (int i = from; i < path.size(); ++i)
            if (isSeparator(path.at(i)))
                return i;
        return -1;
    };
    // A server path begins with two separators, so the search starts behind them: "\\server\share"
    // gives "\\SERVER". Otherwise the first separator ends the part, and "/home/x" gives "".
    if (path.size() >= 2 && isSeparator(path.at(0)) && isSeparator(path.at(1))) {
        const int i = firstSep(2);
        return (i < 0 ? path : path.left(i)).toUpper();
    }
    const int i = firstSep(0);
    return (i < 0 ? path : path.left(i)).toUpper();
}

QString GetTempFileName(const QString& folder, const QString& prefix, const QString& extension,
                        const std::function<int()>& draw)
{
    QString out;
    Attempt({kModule, "GetTempFileName"}, [&] {
        const QString dir = FixPath(folder);
        QString ext = extension;
        if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
            ext.prepend(QLatin1Char('.'));
        // Fifty taken names end the loop without a throw, so that case yields "" through out, with
        // no failure raised here.
        for (int collisions = 0; collisions < 50; ++collisions) {
            const QString name = dir + prefix + QString::number(draw()) + ext;
            QFile f(name);
            // Creating the file is the test: a name that exists, or that
            // another process takes between a test and a create, is refused.
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                f.close();
                out = name;
                // Leaves the lambda, not the function. The empty file stays on disk, and removing
                // it is up to the caller.
                return;
            }
            // If the name does not exist, the open failed for another reason, such as a missing
            // folder, and drawing more numbers would not help.
            if (!QFileInfo::exists(name))
                throw std::runtime_error(("Path/File access error: " + name + ": " + f.errorString()).toStdString());
        }
    });
    return out;
}

QString GetTempFileName(const QString& folder, const QString& prefix, const QString& extension)
{
    // The upper bound of bounded is exclusive, so 10001 makes 10000 the largest number drawn.
    return GetTempFileName(folder, prefix, extension,
                           [] { return int(QRandomGenerator::global()->bounded(1, 10001)); });
}

// ---- Questions and waits -------------------------------------------------------

MsgAnswer AskFormSave(const QString& title)
{
    return MsgBox(QStringLiteral("Accept changes to ") + title + QStringLiteral("?"), MsgButtons::YesNoCancel,
                  MsgIcon::Exclamation, QStringLiteral("Accept Changes"));
}

void WaitOrInput(std::int32_t ms)
{
    if (ms <= 0)
        return;
    // Without an application object, or on another thread, there is no user input to wait for
    // here, so the full time is slept.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QThread::msleep(ulong(ms));
        return;
    }
    // The timer's event ends the wait at the latest; any other event ends it sooner.
    QTimer t;
    t.setSingleShot(true);
    // WaitForMoreEvents blocks until something arrives; without this timer an idle program would
    // stay in the call past ms.
    t.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void milliseconds(std::int32_t ms)
{
    if (ms <= 0)
        return;
    Attempt({kModule, "milliseconds"}, [&] {
        clsTimer watch;
        watch.StartTimer();
        // One wait can end early on an event, so the clock decides when to stop. Event handlers
        // run during this loop, so callers must expect their own code to be entered again before
        // it returns.
        while (watch.Elapsed() < ms) {
            WaitOrInput(1);
            DoEvents();
        }
    });
}

} // namespace qmb
