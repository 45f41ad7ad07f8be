// One file of a set read into a new configuration by its handler and written
// again, as opening and saving do for each file.
//
// Input: [format] [file handler] [the file's bytes]
#include "FuzzSupport.h"

#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileRegistry.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    SetUp();
    const auto handlers = AllFileHandlers();
    for (int format = 0; format < FormatCount(); ++format) {
        for (std::size_t h = std::size_t(format); h < handlers.size(); h += 4) {
            QFile f(QDir(BaseSet(format)).filePath(UsrFileName(handlers[h]->fileNo)));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            WriteSeed(folder, QStringLiteral("%1-%2").arg(format).arg(handlers[h]->fileNo),
                      QByteArray(1, char(format)) + char(h) + f.readAll());
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    SetUp();
    static int open = -1; // the format of the configuration kept open between inputs
    const int format = data[0] % FormatCount();
    const Single version = FormatVersion(format);
    if (open != format) {
        if (!NewConfiguration(version))
            Finding(QStringLiteral("cannot make a new configuration"));
        open = format;
    }
    const auto handlers = AllFileHandlers();
    const FileHandler* h = handlers.at(data[1] % handlers.size());
    const int type = Ctx().build.ToolSysType;
    const QString folder = FreshFolder();
    FileReadContext in{h->fileNo, type, version, folder, type, version};
    if (h->read)
        h->read(Bytes(data + 2, size - 2), in);
    QByteArray out;
    if (h->write)
        h->write(out, FileWriteContext{h->fileNo, type, version, folder, nullptr});
    RemoveFolder(folder);
    return 0;
}
