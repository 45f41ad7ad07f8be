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
    for (int format = 0; format < FormatCount(); ++format) {
        const QStringList files = QDir(BaseSet(format)).entryList(QDir::Files, QDir::Name);
        for (int i = format * 3; i < files.size(); i += 11) {
            QFile f(QDir(BaseSet(format)).filePath(files[i]));
            f.open(QIODevice::ReadOnly);
            WriteSeed(folder, QStringLiteral("%1-%2").arg(format).arg(files[i]),
                      QByteArray(1, char(format)) + char(i) + f.readAll());
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    SetUp();
    const int format = data[0] % FormatCount();
    const QStringList files = QDir(BaseSet(format)).entryList(QDir::Files, QDir::Name);
    const QString name = files.at(data[1] % files.size());
    const QString in = FreshFolder();
    CopyFolder(BaseSet(format), in);
    QFile f(QDir(in).filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Finding(QStringLiteral("cannot write ") + f.fileName());
    f.write(Bytes(data + 2, size - 2));
    f.close();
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
