#include "report/ReportPages.h"

#include "report/Paginator.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace qmb
{

namespace
{
// The resolution a printer's high resolution gives a PDF file.
constexpr int kPdfResolution = 1200;
} // namespace

bool RenderReport(QPagedPaintDevice& printer, const QStringList& lines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSizeF(10.0);
    font.setBold(false);
    font.setItalic(false);
    font.setStyleHint(QFont::TypeWriter);
    painter.setFont(font);
    const double dpi = printer.logicalDpiY();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double lineHeight = metrics.lineSpacing() / dpi;
    // A line longer than the page is wide (a long folder's path) goes on in
    // the lines below it rather than off the page's edge.
    const double room = printer.width() - (kReportMargin + kReportRightMargin) * printer.logicalDpiX();
    const int columns = int(room / metrics.horizontalAdvance(QLatin1Char('M')));
    const std::vector<Page> pages = Paginate(WrapLines(lines, columns), lineHeight);
    bool ok = true;
    for (std::size_t i = 0; i < pages.size() && ok; ++i) {
        if (i > 0)
            ok = printer.newPage();
        for (const PageLine& line : pages[i])
            painter.drawText(QPointF(kReportMargin * dpi, line.y * dpi + metrics.ascent()), line.text);
    }
    return painter.end() && ok;
}

bool PrintLinesToPdf(QIODevice& device, const QStringList& lines)
{
    QPdfWriter printer(&device);
    printer.setResolution(kPdfResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    return RenderReport(printer, lines);
}

bool PrintLinesToPdf(const QString& path, const QStringList& lines, int copies)
{
    // A PDF holds the document once; the copies are the printer's business.
    Q_UNUSED(copies);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return PrintLinesToPdf(file, lines) && file.flush();
}

} // namespace qmb
