#include "report/ReportWriter.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>

#include <cmath>

namespace qmb
{

namespace
{

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c || (kHigh[i] == 0 && c == char16_t(0x80 + i)))
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray ToCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text)
        out.append(toByte(ch.unicode()));
    return out;
}

QString FromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] != 0)
            out.append(QChar(kHigh[u - 0x80]));
        else
            out.append(QChar(u));
    }
    return out;
}

ReportWriter::ReportWriter(QIODevice* device, QLocale locale) : device_(device), locale_(std::move(locale)) {}

void ReportWriter::put(const QByteArray& bytes, int chars)
{
    if (bytes.isEmpty())
        return;
    if (!device_ || device_->write(bytes) != bytes.size())
        failed_ = true;
    column_ += chars;
}

ReportWriter& ReportWriter::text(const QString& s)
{
    put(ToCp1252(s), int(s.size()));
    return *this;
}

ReportWriter& ReportWriter::blanks(int n)
{
    if (n > 0)
        put(QByteArray(n, ' '), n);
    return *this;
}

ReportWriter& ReportWriter::col(int n)
{
    if (n < 1)
        n = 1;
    if (column_ > n)
        crlf();
    return blanks(n - column_);
}

ReportWriter& ReportWriter::number(qint64 v)
{
    const QString digits = QString::number(v < 0 ? -v : v);
    return text((v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QLatin1Char(' '));
}

ReportWriter& ReportWriter::number(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return number(qint64(v));
    // Seven significant digits, the precision of a stored single.
    QString digits = QString::number(std::fabs(v), 'g', 7);
    // A fraction below 1 is written without its leading zero (" .5 ").
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    digits.replace(QLatin1Char('.'), locale_.decimalPoint());
    return text((v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QLatin1Char(' '));
}

ReportWriter& ReportWriter::field(const QVariant& v)
{
    if (v.isNull())
        return text(QStringLiteral("Null"));
    switch (v.typeId()) {
    case QMetaType::Bool:
        return text(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        return number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QDate:
        return text(locale_.toString(v.toDate(), QLocale::ShortFormat));
    case QMetaType::QDateTime:
        return text(locale_.toString(v.toDateTime(), QLocale::ShortFormat));
    default:
        return text(v.toString());
    }
}

ReportWriter& ReportWriter::zone()
{
    const int next = ((column_ - 1) / 14 + 1) * 14 + 1;
    return blanks(next - column_);
}

ReportWriter& ReportWriter::crlf()
{
    if (!device_ || device_->write("\r\n", 2) != 2)
        failed_ = true;
    column_ = 1;
    return *this;
}

void ReportWriter::sectionEnd()
{
    if (column_ != 1)
        crlf();
    put(QByteArray(1, kFormFeed), 1);
    crlf();
}

} // namespace qmb
