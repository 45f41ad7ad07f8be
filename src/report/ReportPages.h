#pragma once
// The report's printed pages drawn with QPainter: on a printer, or into a PDF
// file, which gets the very pages a printer gets.
#include <QString>
#include <QStringList>

class QIODevice;
class QPagedPaintDevice;

namespace qmb
{

/// Draws the report's lines on a printer (or PDF writer) set for the full
/// page, in Liberation Mono 10 pt (metric-compatible with Courier New), 0.7
/// in margins, paginated by Paginate. False when the painter could not start
/// or a page could not be added.
bool RenderReport(QPagedPaintDevice& printer, const QStringList& lines);

/// Writes the report's lines as a PDF of Letter pages to a file; false when
/// it could not be written.
bool PrintLinesToPdf(const QString& path, const QStringList& lines, int copies = 1);
/// The same into an open device.
bool PrintLinesToPdf(QIODevice& device, const QStringList& lines);

} // namespace qmb
