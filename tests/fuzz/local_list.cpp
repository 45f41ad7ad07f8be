// The local announcement list: a folder with its description list
// (racFileDescs.loc) and a wave file, as the transfer window fills its grid.
//
// Input: [length of the list, 2 bytes] [the list] [the wave file]
#include "FuzzSupport.h"

#include "audio/AnnouncementTransfer.h"
#include "fileset/files/RAListFiles.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

namespace
{

QByteArray LE(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray Wave(int samples)
{
    QByteArray fmt = LE(7, 2) + LE(1, 2) + LE(8000, 4) + LE(8000, 4) + LE(1, 2) + LE(8, 2); // mu-law, mono
    QByteArray body = QByteArray("WAVE") + "fmt " + LE(quint32(fmt.size()), 4) + fmt + "data" +
                      LE(quint32(samples), 4) + QByteArray(samples, '\x7f');
    return QByteArray("RIFF") + LE(quint32(body.size()), 4) + body;
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    RADescs descs = NewRADescs();
    descs[128] = QStringLiteral("Opening bell");
    descs[140] = QStringLiteral("Fire drill");
    WriteSeed(folder, QStringLiteral("list-and-wave"), JoinParts({EncodeRAFileDescs(descs), Wave(16000)}));
    WriteSeed(folder, QStringLiteral("wave-only"), JoinParts({QByteArray(), Wave(100)}));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    const QList<QByteArray> parts = SplitParts(Bytes(data, size), 2);
    const QString folder = FreshFolder();
    if (!parts[0].isEmpty())
        WriteSeed(folder, kLocalDescsName, parts[0]);
    WriteSeed(folder, BuildLocalFileName(128 + (parts[1].size() % 100)), parts[1]);
    AnnouncementTransfer transfer(QDir(folder).filePath(QStringLiteral("cache")));
    transfer.FillGridLocal(folder);
    transfer.Close();
    RemoveFolder(folder);
    return 0;
}
