// A voice-chip image (.vci) loaded into the phrase table, and the phrase
// catalogue read from it.
//
// Input: [how] [the image's bytes]; how 3 (of 4) stretches the image with
// zeros to the one size a version-1 image has.
#include "FuzzSupport.h"

#include "core/State.h"
#include "startup/VoiceChipImage.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

namespace
{

constexpr qint64 kVersion1Size = 2097160;
constexpr int kDirectorySize = 3072;

void PutLE(QByteArray& b, int at, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

/// A directory with samples and descriptions for a few phrases.
QByteArray Directory(int sampleOffset, int sampleBytes)
{
    QByteArray dir(kDirectorySize, '\0');
    for (int p = 24; p <= 127; p += 7) {
        PutLE(dir, 8 * p + sampleOffset, quint32(p * 4000), sampleBytes);
        const QByteArray desc = QByteArray("Phrase ") + QByteArray::number(p);
        dir.replace(1024 + 16 * p, desc.size(), desc);
    }
    return dir;
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    QByteArray v2(12, '\0');
    v2[0] = 2;
    const QByteArray dir2 = Directory(4, 4);
    PutLE(v2, 8, quint32(dir2.size() + 64), 4);
    WriteSeed(folder, QStringLiteral("version2"), QByteArray(1, 0) + v2 + dir2 + QByteArray(64, '\x11'));
    QByteArray v1(8, '\0');
    v1[0] = 1;
    WriteSeed(folder, QStringLiteral("version1"), QByteArray(1, 3) + v1 + Directory(3, 3));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    SetUp();
    static bool open = false;
    if (!open && !(open = NewConfiguration(kVer5_08)))
        Finding(QStringLiteral("cannot make a new configuration"));
    static const QString folder = FreshFolder();
    QByteArray image = Bytes(data + 1, size - 1);
    if (data[0] % 4 == 3 && image.size() < kVersion1Size)
        image.resize(kVersion1Size, '\0');
    const QString path = QDir(folder).filePath(QStringLiteral("phrases.vci"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(image) != image.size())
        Finding(QStringLiteral("cannot write ") + path);
    f.close();
    if (LoadVChipFile(path, data[0] & 1) == kVChipLoaded) {
        PhraseCatalog phrases;
        GetAllPhraseInfo(std::int16_t(Ctx().build.ToolSysType), kVer5_08, phrases);
        FixVChipDurations(std::int16_t(Ctx().build.ToolSysType));
    }
    return 0;
}
