/*
 * Writes the report's text to a device while tracking the print column, counted from 1. Text and
 * blanks pass through put, which advances the column, and crlf sets it back; col and zone work out
 * their padding from it. A failed or short write sets a flag that later writes do not clear, so
 * callers can chain calls and check once at the end.
 */
#include "report/ReportWriter.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>

#include <cmath>

namespace qmb
{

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
    // The column advances by characters of the string, not by encoded bytes.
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
    // A column already passed is reached on a new line: at column 9, col(5) ends the line and
    // writes 4 blanks.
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
    // Whole values take the integer form; the limit keeps the conversion within the range of
    // qint64.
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
    // Zones start at columns 1, 15, 29 and so on. At the start of a zone a full 14 blanks are
    // written, so column 15 moves to 29.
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
    // The form feed counts as a column until the crlf below resets the count for the next section.
    put(QByteArray(1, kFormFeed), 1);
    crlf();
}

} // namespace qmb
