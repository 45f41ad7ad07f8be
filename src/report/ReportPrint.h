#pragma once
// The Print button: where the report goes (a printer, a text file or a PDF
// file of the printed pages), the writing of the report, and the printing of it.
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

/// The kinds of file the report can be saved as.
enum class ReportFileKind { Text, Pdf };

/// The filter of the Save As dialog for a kind ("Text Files (*.txt)", "PDF Files (*.pdf)").
QString ReportFileFilter(ReportFileKind kind);
/// The name the Save As dialog proposes for a kind: the site's, that is the
/// name of the set's folder ("North Wing.pdf"), "New System" for a
/// configuration not saved yet.
QString ReportFileProposal(ReportFileKind kind, const QString& setFolder);
/// The title of a report's PDF: the set's folder's name ("New System" for a
/// set not saved yet) and the system ID of the report's header.
QString ReportTitle(const QString& setFolder, const QString& systemId);

/// A file chosen in the Save As dialog: its path and the kind of the
/// filter that was selected.
struct ReportFileChoice {
    QString path;
    ReportFileKind kind = ReportFileKind::Text;
};

/// What the Print button needs besides the report's choices.
struct PrintHooks {
    IPrinterService* printers = nullptr;
    /// The Save As dialog, starting in the folder given with the name given
    /// proposed, offering the text and the PDF filter with the kind given
    /// selected; no value when the user cancelled.
    std::function<std::optional<ReportFileChoice>(const QString& startFolder, const QString& proposedName,
                                                  ReportFileKind proposed)>
        askSavePath;
    /// The busy pointer on or off.
    std::function<void(bool)> busy;
};

/// The file a chosen save path stands for: a name ending in ".txt" or
/// ".pdf" (any case) as it is, of that kind; a name without any "." with
/// the selected filter's extension added; no value for a name with another
/// extension. Only the file name counts, not its folders.
std::optional<ReportFileChoice> ReportFilePath(const QString& chosen, ReportFileKind selected = ReportFileKind::Text);

/// Writes the whole report as the kind of file chosen: the text file, or
/// the PDF of the pages a printer gets. The old file stays until the new one
/// is complete; false when it could not be written.
bool WriteReportFile(const ReportFileChoice& file, ReportContext& ctx, const ReportSelection& sel);

/// The click of Print: true when the report is complete (the window closes).
bool RunPrint(ReportContext& ctx, const ReportSelection& sel, const PrintHooks& hooks);

} // namespace qmb
