// The controller's announcement lists (racFileNames, racFileSizes,
// racFileDescs) as the transfer window receives them, merged into RAFILES.
//
// Input: [length, 2 bytes] [names] [length, 2 bytes] [sizes] [descriptions]
#include "FuzzSupport.h"

#include "core/State.h"
#include "fileset/files/RAListFiles.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

namespace
{

// A file that cannot be opened comes back as empty bytes, so the "set" seed is still written, with
// that part empty.
QByteArray SetFile(const QString& name)
{
    QFile f(QDir(BaseSet(2)).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    // Only 130 of the three numbers gets a description. Names and sizes are added in the same
    // order, so line n of one belongs to line n of the other: 128.raw goes with 12416 (128 * 97).
    RADescs descs = NewRADescs();
    descs[130] = QStringLiteral("Lunch");
    QByteArray names;
    QByteArray sizes;
    for (int p : {128, 130, 200}) {
        names += QByteArray::number(p) + ".raw\r\n";
        sizes += QByteArray::number(p * 97) + "\r\n";
    }
    WriteSeed(folder, QStringLiteral("made"), JoinParts({names, sizes, EncodeRAFileDescs(descs)}));
    WriteSeed(folder, QStringLiteral("set"),
              JoinParts({SetFile(kRAFileNamesName), SetFile(kRAFileSizesName), SetFile(kRAFileDescsName)}));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    // The configuration is made once and kept, so entries merged by earlier inputs are still there
    // when a later one is merged.
    static bool open = false;
    if (!open && !(open = NewConfiguration(kVer5_08)))
        Finding(QStringLiteral("cannot make a new configuration"));
    const QList<QByteArray> parts = SplitParts(Bytes(data, size), 3);
    RAFlags used = NewRAFlags();
    RASizes sizes = NewRASizes();
    RADescs descs = NewRADescs();
    DecodeRAFilesUsed(parts[0], used);
    const bool sized = DecodeRAFileSizes(parts[1], sizes);
    DecodeRAFileDescs(parts[2], descs);
    bool changed = false;
    // The merge needs sizes that decoded. The results of the other two decoders are not looked at.
    if (sized)
        UpdateRAFilesInDB(used, sizes, descs, changed);
    return 0;
}
