/*
 * Prepares report text for paper with three functions that share no state: ReportLines splits
 * bytes into lines, WrapLines breaks long ones and Paginate gives each line a page and a height.
 */
#include "report/Paginator.h"

#include "report/ReportWriter.h"

#include <algorithm>

namespace qmb
{

std::vector<Page> Paginate(const QStringList& lines, double lineHeight, double top, double limit)
{
    std::vector<Page> pages(1);
    double y = top;
    bool pending = false;
    for (const QString& line : lines) {
        if (line == QLatin1String("\f")) {
            if (pending)
                pages.emplace_back(); // the page the earlier section end began stays empty
            // The page waits for the next line: A, form feed, B gives two pages; A, form feed
            // gives one; A, form feed, form feed, B gives three, the middle one empty.
            pending = true;
            y = top;
            continue;
        }
        if (pending) {
            pages.emplace_back();
            pending = false;
        }
        // A line exactly at the limit still stays on the page.
        if (y > limit) {
            pages.emplace_back();
            y = top;
        }
        pages.back().push_back({line, y});
        y += lineHeight;
    }
    return pages;
}

QStringList WrapLines(const QStringList& lines, int columns)
{
    columns = std::max(columns, 1);
    QStringList out;
    for (const QString& line : lines) {
        QString rest = line;
        while (rest.size() > columns) {
            qsizetype cut = columns;
            // With 10 columns this looks at positions 9 down to 5. A space at 7 cuts after 8
            // characters and stays at the line's end; with none found the cut is 10. The cut is at
            // least 1, so the loop ends.
            for (qsizetype i = columns - 1; i >= columns / 2; --i) {
                const QChar c = rest.at(i);
                if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(' ')) {
                    cut = i + 1;
                    break;
                }
            }
            out << rest.left(cut);
            rest = rest.mid(cut);
        }
        out << rest;
    }
    return out;
}

QStringList ReportLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = bytes.indexOf("\r\n", from);
        if (at < 0)
            break;
        lines.append(FromCp1252(bytes.mid(from, at - from)));
        from = at + 2;
    }
    if (from < bytes.size())
        lines.append(FromCp1252(bytes.mid(from)));
    return lines;
}

} // namespace qmb
