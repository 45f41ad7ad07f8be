#pragma once
// The Print button: where the report goes (a printer or a text file), the
// writing of the report, and the printing of it.
#include "report/ReportContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qmb
{

/// The printers of the desktop, as the report uses them.
class IPrinterService
{
  public:
    virtual ~IPrinterService() = default;
    /// Device names of the installed printers, in the system's order.
    virtual QStringList PrinterNames() const = 0;
    /// The printer the program prints on (at first the system's default).
    virtual QString CurrentPrinter() const = 0;
    virtual void SetCurrentPrinter(const QString& device) = 0;
    /// Prints the report's lines as one document with that many copies;
    /// false when the printer failed.
    virtual bool PrintLines(const QString& device, const QStringList& lines, int copies) = 0;
};

/// What the Print button needs besides the report's choices.
struct PrintHooks {
    IPrinterService* printers = nullptr;
    /// The Save As dialog (filter "Text Files (*.txt)", proposed "Document.txt",
    /// starting in the folder given); no value when the user cancelled.
    std::function<std::optional<QString>(const QString& startFolder)> askSavePath;
    /// The busy pointer on or off.
    std::function<void(bool)> busy;
};

/// The file a chosen save path stands for: a name ending in ".txt" (any
/// case) as it is, a name without any "." with ".txt" added; no value for a
/// name with another extension. Only the file name counts, not its folders.
std::optional<QString> ReportFilePath(const QString& chosen);

/// The click of Print: true when the report is complete (the window closes).
bool RunPrint(ReportContext& ctx, const ReportSelection& sel, const PrintHooks& hooks);

} // namespace qmb
