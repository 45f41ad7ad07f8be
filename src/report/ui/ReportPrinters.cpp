/*
 * Prints report lines to an installed printer or to a PDF file, both behind IPrinterService.
 * Either PrintLines checks the device name first and returns false for an unknown one.
 */
#include "report/ui/ReportPrinters.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace qmb
{

namespace
{
// Filled with the system default at the first call, then shared by all QtPrinterService objects.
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
    // Puts the painter's origin at the paper's corner, not at the printable area's.
    printer.setFullPage(true);
    printer.setCopyCount(copies);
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
    // Noted before writing, so it stands even when the PDF fails.
    lastCopies = copies;
    return PrintLinesToPdf(FileOf(device), lines, copies);
}

} // namespace qmb
