/*
 * Carries out a print request, from the choice of destination to the finished file or print job.
 * RunPrint first decides between file and printer. The file path asks for a name until
 * ReportFilePath accepts one and then calls WriteReportFile; the printer path writes the report
 * text to a temporary file, reads it back as lines and hands them to the printer service. In all
 * cases CreatePrintFile produces the text, and the PDF is drawn from that text, so the outputs
 * share their content.
 */
#include "report/ReportPrint.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "report/Paginator.h"
#include "report/Report.h"
#include "report/ReportPages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmPrint";

void Warn(const QString& text, const QString& title)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, title);
}

QString Extension(ReportFileKind kind)
{
    return kind == ReportFileKind::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".txt");
}

} // namespace

bool WriteReportFile(const ReportFileChoice& file, ReportContext& ctx, const ReportSelection& sel)
{
    QSaveFile out(file.path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    bool written = false;
    if (file.kind == ReportFileKind::Pdf) {
        // The pages a printer gets, from the same lines.
        QBuffer text;
        // The order of these conditions matters: CreatePrintFile fills the buffer that ReportLines
        // reads, and it receives ctx for writing, so the title takes the system ID only after the
        // report has been made.
        written = text.open(QIODevice::WriteOnly) && CreatePrintFile(text, ctx, sel) &&
                  PrintLinesToPdf(out, ReportLines(text.data()), ReportTitle(sel.currFilePath, ctx.hdrSystemID));
    } else {
        written = CreatePrintFile(out, ctx, sel);
    }
    // QSaveFile replaces the target only on commit, so a report that failed halfway never reaches
    // the chosen path.
    if (written && out.commit())
        return true;
    out.cancelWriting();
    return false;
}

QString ReportFileFilter(ReportFileKind kind)
{
    return kind == ReportFileKind::Pdf ? QStringLiteral("PDF Files (*.pdf)") : QStringLiteral("Text Files (*.txt)");
}

namespace
{
/// The set's folder's own name, "New System" for a set not saved yet.
QString SiteName(const QString& setFolder)
{
    // cleanPath drops a trailing slash, without which dirName would find no last folder name:
    // "/sets/North Wing/" gives "North Wing".
    const QString site = setFolder.trimmed().isEmpty() ? QString() : QDir(QDir::cleanPath(setFolder)).dirName();
    return site.isEmpty() ? QStringLiteral("New System") : site;
}
} // namespace

QString ReportFileProposal(ReportFileKind kind, const QString& setFolder)
{
    return SiteName(setFolder) + Extension(kind);
}

QString ReportTitle(const QString& setFolder, const QString& systemId)
{
    return SiteName(setFolder) + QStringLiteral(" - System ID ") + systemId.trimmed();
}

std::optional<ReportFileChoice> ReportFilePath(const QString& chosen, ReportFileKind selected)
{
    const QString name = QFileInfo(chosen).fileName();
    // An extension in the name wins over the selected filter: "plan.TXT" is a text file even when
    // PDF was selected.
    for (const ReportFileKind kind : {ReportFileKind::Text, ReportFileKind::Pdf})
        if (name.endsWith(Extension(kind), Qt::CaseInsensitive))
            return ReportFileChoice{chosen, kind};
    // With PDF selected, "plan" becomes "plan.pdf", while "plan.v2" is refused because its dot
    // counts as another extension.
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        return ReportFileChoice{chosen + Extension(selected), selected};
    return std::nullopt;
}

// Returns true only after a file was committed or the printer service reported success.
// Cancelling, declining or any failure returns false. The busy pointer is switched on only after
// the questions are answered, and each way out after that switches it off before a message is
// shown.
bool RunPrint(ReportContext& ctx, const ReportSelection& sel, const PrintHooks& hooks)
{
    const Where where{kModule, "cmdPrint"};
    auto busy = [&](bool on) {
        if (hooks.busy)
            hooks.busy(on);
    };
    bool toFile = sel.toFile;
    // The printer list's PDF entry saves the printed pages as a file.
    const ReportFileKind proposed = !toFile && sel.PdfChosen() ? ReportFileKind::Pdf : ReportFileKind::Text;
    toFile = toFile || proposed == ReportFileKind::Pdf;
    if (!toFile && sel.printerIndex < 0) {
        if (!sel.printers.isEmpty()) {
            Warn(QStringLiteral("A valid printer must be selected."), QStringLiteral("Printer Required"));
            return false;
        }
        if (MsgBox(QStringLiteral("No printers are available.  Print to a file instead?"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("Print to File")) != MsgAnswer::Yes)
            return false;
        toFile = true;
    }

    bool done = false;
    if (toFile) {
        ReportFileChoice file;
        const QString start = sel.currFilePath.isEmpty() ? QDir::homePath() : sel.currFilePath;
        for (;;) {
            // Starts empty on each round, so a missing dialog hook or a dialog that does not
            // finish counts as a cancel and ends the loop.
            std::optional<ReportFileChoice> chosen;
            Attempt(where, [&] {
                if (hooks.askSavePath)
                    chosen = hooks.askSavePath(start, ReportFileProposal(proposed, sel.currFilePath), proposed);
            });
            if (!chosen)
                return false;
            // From here on the kind comes from the accepted name, which can differ from the kind
            // proposed.
            if (const auto taken = ReportFilePath(chosen->path, chosen->kind)) {
                file = *taken;
                break;
            }
            Warn(chosen->path + QStringLiteral("\r\n\r\nThe above filename is invalid."), QStringLiteral("File Error"));
        }
        busy(true);
        ShowStatus(QStringLiteral("Printing..."));
        bool written = false;
        Attempt(where, [&] { written = WriteReportFile(file, ctx, sel); });
        busy(false);
        if (!written) {
            ShowStatus(QStringLiteral("Ready"));
            Warn(QStringLiteral("The file ") + file.path + QStringLiteral(" could not be written."),
                 QStringLiteral("File Error"));
            return false;
        }
        // The window closes: the status line says where the report went.
        ShowStatus(QStringLiteral("The report was written to ") + QDir::toNativeSeparators(file.path));
        return true;
    }

    busy(true);
    ShowStatus(QStringLiteral("Preparing to print..."));
    // The copy printed from lives in the temporary folder and goes with this object.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/tmpPrintXXXXXX"));
    if (!temp.open()) {
        busy(false);
        ShowStatus(QStringLiteral("Ready"));
        Warn(QStringLiteral("Unable to Print.  Error creating temporary print file."), QStringLiteral("Print Error"));
        return false;
    }
    ShowStatus(QStringLiteral("Printing..."));
    bool written = false;
    // The flush brings buffered write errors to light here, before anything is sent to the
    // printer.
    Attempt(where, [&] { written = CreatePrintFile(temp, ctx, sel) && temp.flush(); });
    if (!written) {
        busy(false);
        ShowStatus(QStringLiteral("Ready"));
        Warn(QStringLiteral("Unable to print.  The temporary print file does not exist."),
             QStringLiteral("Print Error"));
        return false;
    }
    QStringList lines;
    Attempt(where, [&] {
        // Writing left the position at the end of the file, so reading without going back would
        // give no lines.
        temp.seek(0);
        lines = ReportLines(temp.readAll());
    });
    const QString device = sel.printers.value(sel.printerIndex);
    // Starts as true so that the early return below, or a step that does not finish, is reported
    // as a printer error.
    bool printerError = true;
    Attempt(where, [&] {
        // The printers are asked for again because the list in sel was filled earlier and the
        // device may have gone since.
        if (!hooks.printers || !hooks.printers->PrinterNames().contains(device))
            return;
        hooks.printers->SetCurrentPrinter(device);
        printerError = !hooks.printers->PrintLines(device, lines, sel.Copies());
    });
    busy(false);
    if (printerError)
        Warn(QStringLiteral("Printer does not respond or is unavailable."), QStringLiteral("Printer Error"));
    else
        done = true;
    ShowStatus(QStringLiteral("Ready"));
    return done;
}

} // namespace qmb
