// Damaged and truncated files: every reader of the names, music-group,
// phrase, input-map, volume, card-data, announcement and message-sign files
// takes whatever bytes it is given, and what it stored can always be written
// again (a writer refuses any value that does not fit its field).
#include "AuxFilesKit.h"

#include "fileset/files/CBInputMapFile.h"
#include "fileset/files/CardDataFile.h"
#include "fileset/files/MessageSignFiles.h"
#include "fileset/files/MusicGroupFile.h"
#include "fileset/files/NamesFile.h"
#include "fileset/files/RAListFiles.h"
#include "fileset/files/VoiceChipFile.h"
#include "fileset/files/VoiceVolumeFile.h"

#include <QRandomGenerator>
#include <functional>

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

struct AuxFile {
    const char* name;
    std::function<bool(const QByteArray&)> read;
    std::function<bool(QByteArray&)> write;
};

class DamagedAuxFilesTest : public AuxFileTest
{
};

TEST_F(DamagedAuxFilesTest, AnyBytesAreReadAndCanBeWrittenAgain)
{
    guard.allowErrors(); // a reader may report what it could not take
    const QString folderPath = folder();
    const Single v = V508();
    const std::vector<AuxFile> files = {
        {"names", ReadNamesFile, [&](QByteArray& o) { return WriteNamesFile(o, 4, v); }},
        {"music groups", ReadMusicGroupFile, [&](QByteArray& o) { return WriteMusicGroupFile(o, 4, v); }},
        {"phrases", ReadVoiceChipFile, [&](QByteArray& o) { return WriteVoiceChipFile(o, 4, v); }},
        {"input maps", ReadCBInputMapFile, [&](QByteArray& o) { return WriteCBInputMapFile(o, 4, v); }},
        {"volumes", ReadVoiceVolumeFile, [&](QByteArray& o) { return WriteVoiceVolumeFile(o, 4, v); }},
        {"card data", ReadCardDataFile, [](QByteArray& o) { return WriteCardDataFile(o); }},
        {"announcements", [&](const QByteArray& d) { return ReadRAListFiles(d, folderPath); },
         [](QByteArray& o) { return WriteRAListFile(o); }},
        {"sign settings", ReadOstrAdminFile, [&](QByteArray& o) { return WriteOstrAdminFile(o, 4, v); }},
        {"sign texts", ReadOstrMessagesFile, [&](QByteArray& o) { return WriteOstrMessagesFile(o, 4, v); }},
        {"sign mappings", ReadOstrMappingsFile, [&](QByteArray& o) { return WriteOstrMappingsFile(o, 4, v); }},
    };
    QRandomGenerator rng(20261213);
    for (const AuxFile& f : files)
        for (int size : {0, 1, 2, 17, 1600, 4000}) {
            QByteArray data(size, '\0');
            for (char& c : data)
                c = char(rng.bounded(256));
            SCOPED_TRACE(QStringLiteral("%1, %2 bytes").arg(QLatin1String(f.name)).arg(size).toStdString());
            freshDatabase();
            f.read(data); // the answer may be either; what was stored must fit its file
            QByteArray out;
            EXPECT_TRUE(f.write(out));
            EXPECT_FALSE(out.isEmpty());
        }
}

TEST_F(DamagedAuxFilesTest, CardDataWithBinaryGarbageAddsItsRowsAndAnswers)
{
    guard.allowErrors();
    QByteArray data("[Card=1]\r\nNumStns=");
    data += QByteArray("\xff\x00\x80\r\n[Card=\x00]\r\n", 14);
    ReadCardDataFile(data);
    EXPECT_EQ(Value("SELECT count(*) FROM CARDDATA").toInt(), 24);
}

} // namespace
