// The whole report of a generated set with one file replaced by the input,
// as Print to File writes it.
//
// Input: [format] [file index] [the file's bytes]
#include "FuzzSupport.h"

#include "core/State.h"
#include "report/Paginator.h"
#include "report/Report.h"
#include "report/ReportContext.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    WriteSetFileSeeds(folder, 0, 11);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    QString name;
    const QString in = SetWithReplacedFile(data, size, name);
    if (in.isEmpty())
        return 0;
    if (OpenSet(in)) {
        ConfigState& cfg = Ctx().config;
        cfg.CurDataDir = in;
        ReportContext ctx = ReportContext::FromConfig(cfg);
        const ReportSelection sel = ReportSelection::Everything(ctx, in);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const bool written = CreatePrintFile(buffer, ctx, sel);
        Note(QStringLiteral("report of %1 lines").arg(written ? ReportLines(buffer.data()).size() : -1));
        if (written)
            Paginate(ReportLines(buffer.data()), 12.0);
    }
    CloseSet();
    RemoveFolder(in);
    return 0;
}
