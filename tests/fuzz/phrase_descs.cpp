// The phrase-descriptions file of the recorded announcements (racFileDescs):
// read, written and read again; the second reading must give what the first did.
#include "FuzzSupport.h"

#include "audio/PhraseDescs.h"
#include "fileset/files/RAListFiles.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    RADescs descs = NewRADescs();
    // Every third phrase gets a text, so the seed mixes filled entries with ones left as
    // NewRADescs made them.
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; p += 3)
        descs[p] = QStringLiteral("Announce %1").arg(p);
    WriteSeed(folder, QStringLiteral("encoded"), EncodeRAFileDescs(descs));
    // The length is given because the text holds nulls: 5 bytes for "Bell" and 11 for "Fire
    // drill", each with its null.
    WriteSeed(folder, QStringLiteral("short"), QByteArray("Bell\0Fire drill\0", 16));
    QFile f(QDir(BaseSet(2)).filePath(kRAFileDescsName));
    if (f.open(QIODevice::ReadOnly))
        WriteSeed(folder, QStringLiteral("set"), f.readAll());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    RADescs first = NewRADescs();
    DecodeRAFileDescs(Bytes(data, size), first);
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
        CleanDescription(first.at(p));
    // The input's own reading is not compared. A list already written and read once must survive
    // another round unchanged, and each reading starts from a new list so that nothing carries
    // over.
    RADescs second = NewRADescs();
    DecodeRAFileDescs(EncodeRAFileDescs(first), second);
    RADescs third = NewRADescs();
    DecodeRAFileDescs(EncodeRAFileDescs(second), third);
    if (second != third)
        Finding(QStringLiteral("a written description list does not read back as written"));
    return 0;
}
