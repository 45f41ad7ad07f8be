#include "report/ui/ReportPrinters.h"

#include "report/Paginator.h"
#include "report/ui/PrinterModule.h"

#include "core/ErrorReport.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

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

/// The printer module's table; nullptr, with the reason reported, when the
/// module cannot be loaded.
const PrinterTable* LoadedPrinters(const char* procedure)
{
    QString why;
    const PrinterTable* printers = PrinterModule(&why);
    if (!printers)
        ReportException({"QtPrinterService", procedure}, std::runtime_error(why.toStdString()));
    return printers;
}

QString& CurrentDevice()
{
    static QString device = [] {
        const PrinterTable* printers = LoadedPrinters("CurrentPrinter");
        return printers ? printers->defaultPrinterName() : QString();
    }();
    return device;
}
} // namespace

QStringList QtPrinterService::PrinterNames() const
{
    const PrinterTable* printers = LoadedPrinters("PrinterNames");
    return printers ? printers->printerNames() : QStringList();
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
    const PrinterTable* printers = LoadedPrinters("PrintLines");
    const std::unique_ptr<QPagedPaintDevice> printer = printers ? printers->openPrinter(device, copies) : nullptr;
    return printer && RenderReport(*printer, lines);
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
