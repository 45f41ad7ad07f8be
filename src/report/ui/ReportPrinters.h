#pragma once
// Printing the report's lines with QPainter: the installed printers of the
// desktop, and a PDF file that stands in for a printer.
#include "report/ReportPages.h"
#include "report/ReportPrint.h"

#include <QString>
#include <QStringList>

namespace qmb
{

/// The desktop's printers. The current printer is program-wide: after a
/// printed report it is the printer that report used.
class QtPrinterService : public IPrinterService
{
  public:
    QStringList PrinterNames() const override;
    QString CurrentPrinter() const override;
    void SetCurrentPrinter(const QString& device) override;
    bool PrintLines(const QString& device, const QStringList& lines, int copies) override;
};

/// Printers that write PDF files: each device name is a printer whose
/// document goes to the file of the same name in a folder.
class PdfPrinterService : public IPrinterService
{
  public:
    PdfPrinterService(QString folder, QStringList devices) : folder_(std::move(folder)), devices_(std::move(devices)) {}
    QStringList PrinterNames() const override { return devices_; }
    QString CurrentPrinter() const override { return current_; }
    void SetCurrentPrinter(const QString& device) override { current_ = device; }
    bool PrintLines(const QString& device, const QStringList& lines, int copies) override;
    /// Removes a printer, as when it is taken away while the window is open.
    void Remove(const QString& device) { devices_.removeAll(device); }
    /// The PDF file of a device.
    QString FileOf(const QString& device) const;
    int lastCopies = 0;

  private:
    QString folder_;
    QStringList devices_;
    QString current_;
};

} // namespace qmb
