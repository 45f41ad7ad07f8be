// config-report: writes the whole configuration report of a file set, for
// looking at a report without the windows and for making reference reports.
//
//   config-report IN_DIR OUT_FILE [--pdf]
//
// Opens the set in IN_DIR the way File > Open does (a fresh working
// database, the set read into it, the card set confirmed as read), then
// writes every card, every schedule with events and every option to OUT_FILE
// as the text file Print to File saves, or with --pdf as the printed pages.
// QMB_DATA_DIR chooses the folder of the working database (a temporary one
// when unset). The exit status is 0 on success.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "fileset/files/RegisterAll.h"
#include "report/Report.h"
#include "report/ReportPrint.h"
#include "shell/FileSetCommands.h"
#include "startup/CardSlotSetup.h"
#include "startup/WorkingDb.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace qmb;

namespace
{

int fail(const QString& why)
{
    std::fprintf(stderr, "config-report: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QMBTool"));
    QCommandLineParser args;
    args.addPositionalArgument(QStringLiteral("IN_DIR"), QStringLiteral("folder of the file set"));
    args.addPositionalArgument(QStringLiteral("OUT_FILE"), QStringLiteral("report to write"));
    args.addOption({QStringLiteral("pdf"), QStringLiteral("write the printed pages as PDF")});
    args.addHelpOption();
    args.process(app);
    if (args.positionalArguments().size() != 2)
        return fail(QStringLiteral("usage: config-report IN_DIR OUT_FILE [--pdf]"));
    const QString in = args.positionalArguments().at(0);
    const QString out = args.positionalArguments().at(1);

    std::unique_ptr<QTemporaryDir> data;
    if (qEnvironmentVariableIsEmpty("QMB_DATA_DIR")) {
        data = std::make_unique<QTemporaryDir>();
        qputenv("QMB_DATA_DIR", data->path().toLocal8Bit());
    }
    InitSysOptions();
    CardCatalog().InitSystemCards(std::int16_t(kToolSysType));
    RegisterAllFileHandlers();

    const OpenOutcome outcome = OpenSetFolder(in, false);
    if (outcome != OpenOutcome::Opened)
        return fail(QStringLiteral("cannot open %1: %2").arg(in, OpenOutcomeMessage(outcome)));
    // The card-slot dialog's OK with the cards as read.
    ConfigState& cfg = Ctx().config;
    CardSlotOkRequest request;
    for (std::size_t i = 0; i < request.types.size(); ++i)
        request.types[i] = CardCatalog().GetTypeFromLetter(cfg.SlotLetters[i]);
    request.oldLetters = cfg.SlotLetters;
    request.isOpenFiles = true;
    request.useOstrel = request.oldUseOstrel = cfg.OstrelInUse;
    RunCardSlotOk(request);
    cfg.CurDataDir = in;

    ReportContext ctx = ReportContext::FromConfig(cfg);
    const ReportSelection sel = ReportSelection::Everything(ctx, in);
    const bool ok = WriteReportFile(
        {out, args.isSet(QStringLiteral("pdf")) ? ReportFileKind::Pdf : ReportFileKind::Text}, ctx, sel);
    CloseWorkingDatabase();
    return ok ? 0 : fail(QStringLiteral("cannot write %1").arg(out));
}
