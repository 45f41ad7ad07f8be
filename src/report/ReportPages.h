#pragma once
// The report's printed pages drawn with QPainter: on a printer, or into a PDF
// file, which gets the very pages a printer gets.
#include <QLocale>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QIODevice;
class QPagedPaintDevice;

namespace qmb
{

/// Draws the report's lines on a printer (or PDF writer) set for the full
/// page, in Liberation Mono 10 pt (metric-compatible with Courier New), 0.7
/// in margins, paginated by Paginate, each page's number ("Page 2 of 9") in
/// its bottom margin, below the report's own lines. False when the painter
/// could not start or a page could not be added.
bool RenderReport(QPagedPaintDevice& printer, const QStringList& lines);

/// The paper of a report's PDF: US Letter where the locale measures in US
/// units, else A4.
QPageSize ReportPaperSize(const QLocale& locale = QLocale());

/// Writes the report's lines as a PDF to a file, on the locale's paper
/// (ReportPaperSize), with title as the document's title; false when it
/// could not be written.
bool PrintLinesToPdf(const QString& path, const QStringList& lines, int copies = 1, const QString& title = {});
/// The same into an open device.
bool PrintLinesToPdf(QIODevice& device, const QStringList& lines, const QString& title = {});

} // namespace qmb
