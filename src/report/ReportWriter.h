#pragma once
// The report's line writer: every section writes through it, so the report
// comes out in one byte form whatever writes it. Lines end in CR LF, the
// text is stored in the Windows-1252 code page without a byte-order mark, and
// a line holding only a form feed ends a section (the printing starts a new
// page there). Columns count from 1: the column is the number of characters
// written since the last line end, plus one.
#include "core/Cp1252.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QVariant>

class QIODevice;

namespace qmb
{

/// The form feed that ends a section, alone on its line.
inline constexpr char kFormFeed = '\f';

class ReportWriter
{
  public:
    /// Writes to an open device; the decimal separator of fractions comes from the locale.
    explicit ReportWriter(QIODevice* device, QLocale locale = QLocale());

    /// A text value or literal, unchanged.
    ReportWriter& text(const QString& s);
    /// n blanks.
    ReportWriter& blanks(int n);
    /// Moves to column n: blanks up to it; past it, a new line and n - 1 blanks.
    ReportWriter& col(int n);
    /// A number: "-" or a blank, the digits, one trailing blank.
    ReportWriter& number(qint64 v);
    ReportWriter& number(double v);
    /// A stored value written directly: text unchanged, a number as number(),
    /// a Boolean as True/False, Null as "Null".
    ReportWriter& field(const QVariant& v);
    /// The start of the next print zone (columns 1, 15, 29, ...).
    ReportWriter& zone();
    /// A line end inside a statement.
    ReportWriter& crlf();

    /// Ends the line.
    void endLine() { crlf(); }
    /// A line with nothing before its end.
    void emptyLine() { crlf(); }
    void emptyLines(int n)
    {
        for (int i = 0; i < n; ++i)
            crlf();
    }
    /// A line holding only the form feed.
    void sectionEnd();

    /// The column the next character goes to.
    int column() const { return column_; }
    /// True once a write to the device failed.
    bool failed() const { return failed_; }
    const QLocale& locale() const { return locale_; }

  private:
    void put(const QByteArray& bytes, int chars);

    QIODevice* device_;
    QLocale locale_;
    int column_ = 1;
    bool failed_ = false;
};

} // namespace qmb
