#include "report/ReportPrint.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "report/Paginator.h"
#include "report/Report.h"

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

} // namespace

std::optional<QString> ReportFilePath(const QString& chosen)
{
    const QString name = QFileInfo(chosen).fileName();
    if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return chosen;
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        return chosen + QStringLiteral(".txt");
    return std::nullopt;
}

bool RunPrint(ReportContext& ctx, const ReportSelection& sel, const PrintHooks& hooks)
{
    const Where where{kModule, "cmdPrint"};
    auto busy = [&](bool on) {
        if (hooks.busy)
            hooks.busy(on);
    };
    bool toFile = sel.toFile;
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
        QString path;
        const QString start = sel.currFilePath.isEmpty() ? QDir::homePath() : sel.currFilePath;
        for (;;) {
            std::optional<QString> chosen;
            Attempt(where, [&] {
                if (hooks.askSavePath)
                    chosen = hooks.askSavePath(start);
            });
            if (!chosen)
                return false;
            if (const auto file = ReportFilePath(*chosen)) {
                path = *file;
                break;
            }
            Warn(*chosen + QStringLiteral("\r\n\r\nThe above filename is invalid."), QStringLiteral("File Error"));
        }
        busy(true);
        ShowStatus(QStringLiteral("Printing..."));
        // The old file stays until the new one is complete.
        QSaveFile file(path);
        bool written = false;
        Attempt(where,
                [&] { written = file.open(QIODevice::WriteOnly) && CreatePrintFile(file, ctx, sel) && file.commit(); });
        busy(false);
        ShowStatus(QStringLiteral("Ready"));
        if (!written) {
            file.cancelWriting();
            Warn(QStringLiteral("The file ") + path + QStringLiteral(" could not be written."),
                 QStringLiteral("File Error"));
            return false;
        }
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
        temp.seek(0);
        lines = ReportLines(temp.readAll());
    });
    const QString device = sel.printerIndex < sel.printers.size() ? sel.printers[sel.printerIndex] : QString();
    bool printerError = true;
    Attempt(where, [&] {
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
