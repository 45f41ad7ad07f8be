// The printer module: the desktop's printers of report/ui/PrinterModule.h
// over Qt's print support. It links Qt only, none of the program's
// libraries, so the program's state exists once.
#include "report/ui/PrinterModule.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace qmb
{

namespace
{

std::unique_ptr<QPagedPaintDevice> OpenPrinter(const QString& device, int copies)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(device);
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setCopyCount(copies);
    return printer;
}

const PrinterTable kTable{
    kPrinterModuleVersion,
    QPrinterInfo::availablePrinterNames,
    QPrinterInfo::defaultPrinterName,
    OpenPrinter,
};

} // namespace

} // namespace qmb

extern "C" const void* qmb_printer_table()
{
    return &qmb::kTable;
}
