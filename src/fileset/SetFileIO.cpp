#include "fileset/SetFileIO.h"

#include "fileset/Binary.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qmb {

bool ReadWholeFile(const QString& path, QByteArray& data)
{
    // Only a regular file (also behind a link) is a set's file: a pipe
    // would hold the read until a writer came, a device never end.
#ifdef Q_OS_UNIX
    // Opened without waiting for a writer, then asked what it is: one look
    // at the file instead of one before opening and more while reading.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size it has now, and more should it grow meanwhile.
    QByteArray bytes(qsizetype(std::max<off_t>(info.st_size, 0)) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    bool ok = true;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(have * 2);
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n > 0) {
            have += n;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (have == 0)
        bytes = QByteArray(); // as a read of nothing gives it
    else
        bytes.truncate(have);
    data = std::move(bytes);
    return ok;
#else
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data = f.readAll();
    return f.error() == QFileDevice::NoError;
#endif
}

bool RemoveFileIfPresent(const QString& path)
{
    QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isDir())
        return false;
    QFile::remove(path);
    QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

bool WriteWholeFile(const QString& path, const QByteArray& data)
{
    if (!RemoveFileIfPresent(path))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const qint64 n = f.write(data);
    const bool flushed = f.flush();
    f.close();
    return n == data.size() && flushed && f.error() == QFileDevice::NoError;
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
