// The header of a set (QMB_FILE.DAT): its type, revision and card slots.
#include "FuzzSupport.h"

#include "fileset/DatFile.h"
#include "fileset/FileCatalog.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    // One seed for each format, named by its index from header0 up.
    for (int format = 0; format < FormatCount(); ++format) {
        QFile f(QDir(BaseSet(format)).filePath(kHeaderFile));
        f.open(QIODevice::ReadOnly);
        WriteSeed(folder, QStringLiteral("header%1").arg(format), f.readAll());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    // One folder serves all inputs, so each run overwrites the header of the run before.
    static const QString folder = FreshFolder();
    const QByteArray bytes = Bytes(data, size);
    int type = 0;
    QString revision;
    Single version = 0;
    // The lines are first parsed straight from memory, and what comes out is not checked. The same
    // bytes then go through the file below.
    DatInfoFromLines(SplitHeaderLines(bytes), type, revision, version);

    QFile f(QDir(folder).filePath(kHeaderFile));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Finding(QStringLiteral("cannot write ") + f.fileName());
    f.write(bytes);
    // Closing flushes QFile's buffer. GetDATFileInfo is given only the folder, so without this it
    // could find a header that is still incomplete.
    f.close();
    // The card slots are read only from a header whose type, revision and version were accepted.
    if (GetDATFileInfo(folder, type, revision, version)) {
        SlotLetterArray letters;
        GetConfigFromDatFile(folder, type, letters);
    }
    return 0;
}
