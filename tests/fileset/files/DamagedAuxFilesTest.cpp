// Damaged and truncated files: every reader of the names, music-group,
// phrase, input-map, volume, card-data, announcement and message-sign files
// takes whatever bytes it is given without crashing.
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

struct Reader {
    const char* name;
    std::function<bool(const QByteArray&)> read;
};

class DamagedAuxFilesTest : public AuxFileTest
{
};

TEST_F(DamagedAuxFilesTest, ReadersSurviveRandomAndTruncatedBytes)
{
    guard.allowErrors();
    const QString folderPath = folder();
    const std::vector<Reader> readers = {
        {"names", ReadNamesFile},
        {"music groups", ReadMusicGroupFile},
        {"phrases", ReadVoiceChipFile},
        {"input maps", ReadCBInputMapFile},
        {"volumes", ReadVoiceVolumeFile},
        {"card data", ReadCardDataFile},
        {"announcements", [&](const QByteArray& d) { return ReadRAListFiles(d, folderPath); }},
        {"sign settings", ReadOstrAdminFile},
        {"sign texts", ReadOstrMessagesFile},
        {"sign mappings", ReadOstrMappingsFile},
    };
    QRandomGenerator rng(20261213);
    for (const Reader& r : readers)
        for (int size : {0, 1, 2, 17, 1600, 4000}) {
            QByteArray data(size, '\0');
            for (char& c : data)
                c = char(rng.bounded(256));
            freshDatabase();
            r.read(data); // the answer may be either; only a crash or a hang fails
            SUCCEED() << r.name << " " << size;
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
