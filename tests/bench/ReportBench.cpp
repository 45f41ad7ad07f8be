/*
 * Times how long a set's whole report takes to write, in each run first as text into memory and
 * then as PDF to disk. The set is opened and its cards confirmed once, before any clock starts, so
 * neither cost enters the figures. These steps share the state behind Ctx(), and the report
 * context is built from it, so their order matters.
 */
#include "bench/ReportBench.h"

#include "bench/Median.h"
#include "core/Cards.h"
#include "core/State.h"
#include "report/Report.h"
#include "report/ReportPrint.h"
#include "shell/FileSetCommands.h"
#include "startup/CardSlotSetup.h"
#include "startup/WorkingDb.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <vector>

namespace qmb::bench
{

namespace
{

/// The pages of a PDF file, counted by their page objects.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    // "/Type /Page" also matches inside "/Type /Pages", the page tree's nodes, so those are taken
    // off: 12 matches with 1 tree node give 11 pages.
    return int(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
}

} // namespace

int RunReportBench(QTextStream& out, const QString& folder, const QString& scratch, int runs)
{
    if (OpenSetFolder(folder, false) != OpenOutcome::Opened) {
        out << "report: cannot open the set" << Qt::endl;
        return 1;
    }
    // The card-slot dialog's OK with the cards as read, as after File > Open.
    ConfigState& cfg = Ctx().config;
    CardSlotOkRequest request;
    for (std::size_t i = 0; i < request.types.size(); ++i)
        request.types[i] = CardCatalog().GetTypeFromLetter(cfg.SlotLetters[i]);
    // Old and new values are the same, so the request carries no change of cards.
    request.oldLetters = cfg.SlotLetters;
    request.isOpenFiles = true;
    request.useOstrel = request.oldUseOstrel = cfg.OstrelInUse;
    RunCardSlotOk(request);
    cfg.CurDataDir = folder;
    ReportContext ctx = ReportContext::FromConfig(cfg);
    const ReportSelection sel = ReportSelection::Everything(ctx, folder);
    const QString pdf = scratch + QStringLiteral("/report.pdf");

    std::vector<double> text, printed;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i) {
        QElapsedTimer clock;
        clock.start();
        QBuffer buffer;
        ok = buffer.open(QIODevice::WriteOnly) && CreatePrintFile(buffer, ctx, sel);
        text.push_back(double(clock.nsecsElapsed()) / 1e9);
        // Restarted so that the PDF figure leaves out the text just written.
        clock.start();
        ok = ok && WriteReportFile({pdf, ReportFileKind::Pdf}, ctx, sel);
        printed.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    // Closed before the check, so a failed run closes it too.
    CloseWorkingDatabase();
    if (!ok) {
        out << "report: writing the report failed" << Qt::endl;
        return 1;
    }
    out << QStringLiteral("report: text %1 s, pdf %2 s, %3 pages")
               .arg(Median(text), 0, 'f', 3)
               .arg(Median(printed), 0, 'f', 3)
               .arg(pdfPages(pdf))
        << Qt::endl;
    return 0;
}

} // namespace qmb::bench
