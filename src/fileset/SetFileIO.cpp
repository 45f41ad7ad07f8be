#include "fileset/SetFileIO.h"

#include "fileset/Binary.h"
#include "fileset/FileCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb {

namespace {

/// The bound of a read of the file named so.
qint64 largestOf(const QString& name)
{
    const qint64 largest = LargestSetFileLength(name);
    return largest >= 0 ? largest : LargestSetFileLength(kHeaderFile);
}

QString tooLong(const QString& name, qint64 size, qint64 largest)
{
    return QStringLiteral("The file %1 is %2 bytes long; a set's %1 holds at most %3 bytes, so it is not a file of "
                          "the set and was not read.")
        .arg(name)
        .arg(size)
        .arg(largest);
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

/// The path with every link in it resolved; empty where it leads nowhere.
QByteArray realPath(const QByteArray& path)
{
    char* real = ::realpath(path.constData(), nullptr);
    const QByteArray out = real ? QByteArray(real) : QByteArray();
    std::free(real);
    return out;
}

} // namespace

QString EntryKindOf(unsigned mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("no file");
}

QString NonFileEntryKind(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    if (!S_ISLNK(st.st_mode))
        return EntryKindOf(st.st_mode);
    if (::stat(native.constData(), &st) != 0)
        return QStringLiteral("a link that leads nowhere");
    return S_ISREG(st.st_mode) ? QStringLiteral("a link to a file") : QStringLiteral("a link to ") + EntryKindOf(st.st_mode);
}

namespace {

/// Reads the regular file open at fd (its status st, as fstat gave it) to
/// its end, at most one byte past the bound largest; closes fd.
bool readOpened(int fd, const struct stat& st, const QString& name, qint64 largest, QByteArray& data, QString* why)
{
    auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    // Read straight from the descriptor, at most one byte past the bound,
    // until the end of the file.
    qint64 want = qint64(st.st_size) < largest ? qint64(st.st_size) + 1 : largest + 1;
    data.resize(want);
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            data.clear();
            return refuse(QStringLiteral("The file %1 could not be read (%2).").arg(name, errnoText(error)));
        }
        if (n == 0)
            break;
        got += n;
        if (got == want && want <= largest) {
            // The file grew since its length was looked at: read on to the bound.
            want = largest + 1;
            data.resize(want);
        } else if (got < want && got == qint64(st.st_size)) {
            // A read that stops short at the length the file had when it was
            // opened has reached its end: no further read is needed to tell.
            break;
        }
    }
    ::close(fd);
    data.resize(got);
    if (qint64(data.size()) > largest) {
        // It grew since its length was looked at.
        data.clear();
        return refuse(tooLong(name, qint64(st.st_size) > largest ? qint64(st.st_size) : largest + 1, largest));
    }
    return true;
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); // as QFileInfo::fileName()
}

} // namespace

bool ReadWholeFile(const QString& path, QByteArray& data, QString* why)
{
    data.clear();
    const QString name = nameOf(path);
    auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    // Only a regular file (also behind a link) is a set's file: a pipe
    // would hold the read until a writer came, a device never end.
    QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return refuse(QStringLiteral("The file %1 could not be read (%2).").arg(name, errnoText(errno)));
    if (!S_ISREG(st.st_mode))
        return refuse(QStringLiteral("%1 is %2, not a file, and was not read.").arg(name, NonFileEntryKind(path)));
    // A link is read only where it leads to a file of its own folder (or
    // one inside it), as a save would find it there: the file it leads to
    // is opened under its own path, never through a link.
    if (struct stat lst {}; ::lstat(native.constData(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        const QByteArray target = realPath(native);
        const qsizetype cut = native.lastIndexOf('/');
        QByteArray within = realPath(cut > 0 ? native.left(cut) : cut == 0 ? QByteArray("/") : QByteArray("."));
        if (!within.endsWith('/'))
            within += '/';
        if (target.isEmpty() || within.size() < 2 || !target.startsWith(within))
            return refuse(
                QStringLiteral("%1 is a link that leads out of its folder, not a file of the set, and was not read.")
                    .arg(name));
        native = target;
    }
    const qint64 largest = largestOf(name);
    // The length is known before anything is read: a longer file costs no time.
    if (qint64(st.st_size) > largest)
        return refuse(tooLong(name, qint64(st.st_size), largest));
    // Whatever came at the name meanwhile is not waited for either.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(QStringLiteral("The file %1 could not be read (%2).").arg(name, errnoText(errno)));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(QStringLiteral("%1 changed while it was read, and was not read.").arg(name));
    }
    return readOpened(fd, st, name, largest, data, why);
}

namespace {

/// ReadListedFile of the file name in folder (ending in a separator),
/// opened at native: a path, or (folderFd not AT_FDCWD) the name within the
/// folder open at folderFd. A file read as ReadWholeFile reads it is read
/// at its whole path.
bool readListed(int folderFd, const QByteArray& native, const QString& folder, const QString& name, QByteArray& data,
                QString* why)
{
    data.clear();
    // No link is followed (the listing found none there) and nothing is
    // waited for.
    const int fd = ::openat(folderFd, native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return ReadWholeFile(folder + name, data, why);
    const qint64 largest = largestOf(name);
    // The file is read by one read from its start, of one byte more than
    // the bound: a regular file yields fewer bytes than asked only at its
    // end, so what comes back short of that is the whole file. Where the
    // read gives nothing, fails or reaches past the bound, what was opened
    // is looked at first: an empty file, a file too long, or another entry
    // at the name (a pipe is never read from a place, a folder not at all).
    {
        thread_local std::vector<char> room;
        const size_t want = size_t(largest) + 1;
        if (room.size() < want)
            room.resize(want);
        ssize_t n;
        do
            n = ::pread(fd, room.data(), want, 0);
        while (n < 0 && errno == EINTR);
        if (n > 0 && qint64(n) <= largest) {
            ::close(fd);
            data = QByteArray(room.data(), qsizetype(n));
            return true;
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Another entry came at the name since the listing: it is looked
        // at, and told of, as any other.
        ::close(fd);
        return ReadWholeFile(folder + name, data, why);
    }
    // The length is known before anything is read: a longer file costs no time.
    if (qint64(st.st_size) > largest) {
        ::close(fd);
        if (why)
            *why = tooLong(name, qint64(st.st_size), largest);
        return false;
    }
    return readOpened(fd, st, name, largest, data, why);
}

} // namespace

bool ReadListedFile(const QString& path, QByteArray& data, QString* why)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
    return readListed(AT_FDCWD, QFile::encodeName(path), path.left(cut), path.mid(cut), data, why);
}

bool ReadListedFileIn(int folderFd, const QString& folder, const QString& name, QByteArray& data, QString* why)
{
    if (folderFd < 0 || name.contains(QLatin1Char('/')))
        return ReadListedFile(folder + name, data, why);
    return readListed(folderFd, QFile::encodeName(name), folder, name, data, why);
}

QStringList SetEntriesInTheWay(const QString& folder0)
{
    const QString folder = WithSeparator(folder0);
    QHash<QString, QString> finals, twins; // exact names by folded name
    for (int n = 0; n <= kMaxFileNo; ++n) {
        if (UsrFileName(n).isEmpty())
            continue;
        finals.insert(UsrFileName(n).toCaseFolded(), UsrFileName(n));
        twins.insert(TmpFileName(n).toCaseFolded(), TmpFileName(n));
    }
    for (const QString& name : {kHeaderFile, kOstrelExportFile, kRAFileNamesFile, kRAFileSizesFile})
        finals.insert(name.toCaseFolded(), name);
    for (const QString& name : {kHeaderTmpFile, kOstrelExportTmpFile, kRAFileNamesFile + QStringLiteral(".tmp"),
                                kRAFileSizesFile + QStringLiteral(".tmp")})
        twins.insert(name.toCaseFolded(), name);

    QStringList out;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + name;
        const QString kind = NonFileEntryKind(path);
        const QString folded = name.toCaseFolded();
        if (const auto f = finals.constFind(folded); f != finals.constEnd()) {
            // A folder in another case is no file of the set to anyone; in
            // the set's own name it stands where the file goes.
            if (kind == QLatin1String("a folder") && name != f.value())
                continue;
            if (!kind.isEmpty()) {
                out << QStringLiteral("%1 is %2, not a file of the set.").arg(name, kind);
                continue;
            }
            // The save sets the old file aside with what it holds: it must be read.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                out << QStringLiteral("The file %1 cannot be read (%2).").arg(name, errnoText(errno));
                continue;
            }
            struct stat st {};
            const bool measured = ::fstat(fd, &st) == 0;
            ::close(fd);
            const qint64 largest = largestOf(name);
            if (measured && qint64(st.st_size) > largest)
                out << tooLong(name, qint64(st.st_size), largest);
        } else if (const auto t = twins.constFind(folded); t != twins.constEnd()) {
            if (name == t.value() && QFileInfo(path).isDir())
                out << QStringLiteral("%1 is %2, where the save writes the file %1 before it puts it in place.")
                           .arg(name, kind);
        }
    }
    return out;
}

bool RemoveFileIfPresent(const QString& path)
{
    // One look at the name where nothing lies there, as before most writes.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    // A folder is never removed, nor a link that leads to one.
    if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)))
        return false;
    ::unlink(native.constData());
    return ::lstat(native.constData(), &st) != 0 && errno == ENOENT;
}

namespace {

enum class NewFile { Written, NameTaken, Failed };

/// The file made anew at the name (nothing may lie there) and written
/// whole; nothing is left behind where it could not be written.
NewFile writeNewFile(const QByteArray& native, const QByteArray& data)
{
    // A taken name, even by a link, fails the open.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
        left -= n;
    }
    // A network file system may tell a failed write only as the file closes.
    const bool closed = ::close(fd) == 0;
    if (left == 0 && closed)
        return NewFile::Written;
    ::unlink(native.constData());
    return NewFile::Failed;
}

} // namespace

bool WriteWholeFile(const QString& path, const QByteArray& data)
{
    const QByteArray native = QFile::encodeName(path);
    switch (writeNewFile(native, data)) {
    case NewFile::Written: return true;
    case NewFile::Failed: return false;
    case NewFile::NameTaken: break;
    }
    // An old file at the name goes first; then the file is made once more.
    return RemoveFileIfPresent(path) && writeNewFile(native, data) == NewFile::Written;
}

long long WholeNumber(const QVariant& v, const char* field)
{
    if (v.isNull())
        throw FieldRangeError(std::string("Invalid use of Null (") + field + ")");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw FieldRangeError(std::string("Type mismatch (") + field + ")");
    if (d > 9.0e15 || d < -9.0e15)
        throw FieldRangeError(std::string("Overflow (") + field + ")");
    return static_cast<long long>(std::nearbyint(d)); // the default rounding mode rounds half to even
}

std::uint8_t ByteOf(const QVariant& v, const char* field)
{
    const long long n = WholeNumber(v, field);
    if (n < 0 || n > 255)
        throw FieldRangeError(std::string("Overflow (") + field + " = " + std::to_string(n) + ")");
    return std::uint8_t(n);
}

QVariant TextValue(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

IPParse ParseIPv4(const QString& text, std::array<std::uint8_t, 4>& out)
{
    out = {0, 0, 0, 0};
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return IPParse::BadShape;
    std::array<std::uint8_t, 4> v{};
    for (int i = 0; i < 4; ++i) {
        const QString& p = parts.at(i);
        if (p.isEmpty() || p.size() > 3)
            return IPParse::BadShape;
        int n = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return IPParse::BadPart;
            n = n * 10 + (c.unicode() - '0');
        }
        if (n > 255)
            return IPParse::BadPart;
        v[i] = std::uint8_t(n);
    }
    out = v;
    return IPParse::Ok;
}

QString IPv4Text(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

} // namespace qmb
