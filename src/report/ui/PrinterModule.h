#pragma once
// The desktop's printers come from the printer module (src/report/printing),
// loaded when the printers are first asked for: linked, the Qt print-support
// library would be loaded with every start of the program, though most runs
// never print. A PDF file needs no printer: QPdfWriter of Qt Gui writes it.
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>
#include <memory>

namespace qmb
{

/// What the printer module hands the program. version is
/// kPrinterModuleVersion of the header the module was built with; the
/// loader refuses any other.
struct PrinterTable {
    int version = 0;
    /// Device names of the installed printers, in the system's order.
    QStringList (*printerNames)() = nullptr;
    /// The system's default printer; "" when there is none.
    QString (*defaultPrinterName)() = nullptr;
    /// The printer device, at its high resolution, painted on as a full
    /// page, printing that many copies; null when there is no such printer.
    std::unique_ptr<QPagedPaintDevice> (*openPrinter)(const QString& device, int copies) = nullptr;
};

/// Changes with any change of the table above.
inline constexpr int kPrinterModuleVersion = 1;

/// The module's table, loaded at the first call and kept; nullptr when the
/// module cannot be loaded, with the reason in *why.
const PrinterTable* PrinterModule(QString* why);

} // namespace qmb

/// The module's one entry, resolved by name: its PrinterTable, valid as long
/// as the module is loaded.
extern "C" const void* qmb_printer_table();
