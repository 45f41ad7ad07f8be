#include "report/ui/ReportPrinters.h"

#include "report/Paginator.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace qmb
{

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
    const std::vector<Page> pages = Paginate(lines, lineHeight);
    bool ok = true;
    for (std::size_t i = 0; i < pages.size() && ok; ++i) {
        if (i > 0)
            ok = printer.newPage();
        for (const PageLine& line : pages[i])
            painter.drawText(QPointF(kReportMargin * dpi, line.y * dpi + metrics.ascent()), line.text);
    }
    return painter.end() && ok;
}

namespace
{
// The resolution a printer's high resolution gives a PDF file.
constexpr int kPdfResolution = 1200;

QString& CurrentDevice()
{
    static QString device = QPrinterInfo::defaultPrinterName();
    return device;
}
} // namespace

QStringList QtPrinterService::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterService::CurrentPrinter() const
{
    return CurrentDevice();
}

void QtPrinterService::SetCurrentPrinter(const QString& device)
{
    CurrentDevice() = device;
}

bool QtPrinterService::PrintLines(const QString& device, const QStringList& lines, int copies)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(device);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setCopyCount(copies);
    return RenderReport(printer, lines);
}

bool PrintLinesToPdf(const QString& path, const QStringList& lines, int copies)
{
    QPdfWriter printer(path);
    printer.setResolution(kPdfResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    // A PDF holds the document once; the copies are the printer's business.
    Q_UNUSED(copies);
    return RenderReport(printer, lines);
}

QString PdfPrinterService::FileOf(const QString& device) const
{
    return folder_ + QLatin1Char('/') + device + QStringLiteral(".pdf");
}

bool PdfPrinterService::PrintLines(const QString& device, const QStringList& lines, int copies)
{
    if (!devices_.contains(device))
        return false;
    lastCopies = copies;
    return PrintLinesToPdf(FileOf(device), lines, copies);
}

} // namespace qmb
