// The phrase catalogue: the load's answers for damaged images, clearing the
// durations of voice-chip events and tones, and the catalogue every editor
// lists its phrases from.
#include "NewConfigFixture.h"
#include "core/State.h"
#include "startup/VoiceChipImage.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qmb;
using qmb::test::PutLE;

namespace
{

/// A version-2 image whose length field says body and whose file holds
/// fileBody bytes after the 12-byte header.
QByteArray version2(quint32 body, qint64 fileBody)
{
    // All bytes start as zero, so a test writes just the directory entries it cares about and the
    // other phrases read as empty. body and fileBody differ when a test wants the length field to
    // contradict the file.
    QByteArray b(12 + fileBody, '\0');
    b[0] = 2;
    PutLE(b, 8, body, 4);
    return b;
}

// Every test starts from the default voice-chip table, which DefaultVoiceChip puts in place before
// the test body runs. The images a test writes live in a temporary folder that goes away with the
// fixture.
class PhraseCatalogTest : public test::NewConfigFixture
{
  protected:
    PhraseCatalogTest() { DefaultVoiceChip(); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        // The local QFile closes when the function returns, so the bytes are on disk before a
        // caller hands the path to the loader.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    std::string voiceRows() const
    {
        // ifnull matters because in SQL a NULL joined with || makes the whole result NULL, which
        // would hide the number and duration of a phrase without a description. The three numbers
        // are the two ends of the voice-chip range and one phrase between them.
        return col(QStringLiteral("SELECT PhraseID||'|'||ifnull(PhraseDesc,'')||'|'||PhraseDur FROM VOICECHIP "
                                  "WHERE PhraseID IN (24, 60, 127) ORDER BY PhraseID"));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PhraseCatalogTest, DamagedImagesAnswerTheirCodeAndLeaveTheTableAlone)
{
    // This is a version-1 image of full length, 2 MiB plus 8 bytes. Its variants differ in one
    // respect each: one byte less, or another version byte. The unchanged bytes under a .txt name
    // are refused for the name alone.
    QByteArray v1(2097160, '\0');
    v1[0] = 1;
    QByteArray v1Short = v1.left(2097159);
    QByteArray v0 = v1;
    v0[0] = 0;
    // The eleven-byte image is one byte short of the 12-byte header and is filled with twos, so
    // its version byte is acceptable and the length alone decides the answer. In the 3999 and 4001
    // cases the field misses the real body of 4000 by one on either side.
    struct Case {
        const char* name;
        QByteArray bytes;
        int expected;
    } cases[] = {
        {"v1.txt", v1, kVChipNotVci},
        {"eleven.vci", QByteArray(11, '\2'), kVChipBadLength},
        {"v0.vci", v0, kVChipBadVersion},
        {"v1short.vci", v1Short, kVChipBadLength},
        {"v2exact.vci", version2(4000, 4000), kVChipLoaded},
        {"v2fieldless.vci", version2(3999, 4000), kVChipBadLength},
        {"v2fieldmore.vci", version2(4001, 4000), kVChipBadLength},
        // A body shorter than the directory holds no phrase list.
        {"v2tiny.vci", version2(100, 100), kVChipBadLength},
        {"v2nobody.vci", version2(0, 0), kVChipBadLength},
    };
    for (const Case& c : cases) {
        // The marks are set again for each image, because the image that loads clears them: its
        // directory is all zeros, so it leaves empty descriptions and durations of 0.
        db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='kept', PhraseDur=3"));
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(c.expected, LoadVChipFile(path, true)) << c.name;
        const std::string rows = c.expected == kVChipLoaded ? "24||0,60||0,127||0" : "24|kept|3,60|kept|3,127|kept|3";
        EXPECT_EQ(rows, voiceRows()) << c.name;
    }
}

TEST_F(PhraseCatalogTest, AFailureDuringTheRewriteKeepsEveryOldRow)
{
    QByteArray image = version2(3072, 3072);
    // A directory entry takes eight bytes, so that of phrase 60 starts at 12 + 480 = 492. Its
    // second half, at 496, holds the length: 8000 bytes, which load as one second.
    PutLE(image, 12 + 8 * 60 + 4, 8000, 4);
    const QString path = write(QStringLiteral("good.vci"), image);
    db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='old'"));
    // ABORT undoes just the statement that fails, so the 104 old rows (24 to 127) survive only if
    // the loader takes back its earlier statements itself.
    db.exec(QStringLiteral("CREATE TRIGGER stopAt60 BEFORE INSERT ON VOICECHIP WHEN NEW.PhraseID = 60 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    guard.allowErrors();
    EXPECT_EQ(kVChipFailed, LoadVChipFile(path, true));
    EXPECT_EQ(104, count(QStringLiteral("VOICECHIP WHERE PhraseDesc='old'")));
    EXPECT_FALSE(guard.errors().empty()) << "the failed rewrite is logged";

    // The same image loads once the trigger is gone, so the refusal came from the trigger, and the
    // failed rewrite leaves nothing behind that blocks the next.
    db.exec(QStringLiteral("DROP TRIGGER stopAt60"));
    EXPECT_EQ(kVChipLoaded, LoadVChipFile(path, true));
    EXPECT_EQ("24||0,60||1,127||0", voiceRows());
    EXPECT_EQ("1", col(QStringLiteral("SELECT RealDur FROM VOICECHIP WHERE PhraseID=60")));
}

TEST_F(PhraseCatalogTest, ANewImageClearsTheDurationsOfVoicePhraseEventsAndTones)
{
    // 23 and 128 lie just outside the voice phrases and must keep their durations; 24 and 127 are
    // the ends of the range. Event 60 has no duration to clear.
    for (const auto& [event, duration] : {std::pair{23, 5}, {24, 5}, {127, 9}, {128, 4}, {60, 0}})
        db.exec(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration) VALUES (1, 1, ?, ?, ?)"),
                {event, event, duration});
    db.exec(QStringLiteral("UPDATE DEFTONES SET Tone=CASE ListNo WHEN 1 THEN 24 WHEN 2 THEN 127 WHEN 3 THEN 128 "
                           "ELSE 2 END, Duration=7"));

    EXPECT_FALSE(FixVChipDurations(3)) << "not a voice system";
    EXPECT_EQ("5,5,0,9,4", col(QStringLiteral("SELECT EDuration FROM EVENTS ORDER BY EEvent")));

    EXPECT_TRUE(FixVChipDurations(4));
    // In the order 23, 24, 60, 127, 128, only the fives and nines of 24 and 127 have become 0.
    EXPECT_EQ("5,0,0,0,4", col(QStringLiteral("SELECT EDuration FROM EVENTS ORDER BY EEvent")));
    EXPECT_EQ("0,0,7,7", col(QStringLiteral("SELECT Duration FROM DEFTONES WHERE ListNo <= 4 ORDER BY ListNo")));
    EXPECT_FALSE(FixVChipDurations(5)) << "nothing left to clear";

    // Tones alone are a change too.
    db.exec(QStringLiteral("UPDATE DEFTONES SET Duration=3 WHERE ListNo=1"));
    EXPECT_TRUE(FixVChipDurations(6));
}

TEST_F(PhraseCatalogTest, TheCatalogueListsThePhrasesOfTheConfigurationsType)
{
    db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='Fire', PhraseDur=12 WHERE PhraseID=24"));
    db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDur=3 WHERE PhraseID=127"));
    db.exec(QStringLiteral("DELETE FROM RAFILES"));
    // Apart from 129 the files get a null text, stored as SQL NULL, for their description. 128 and
    // 227 are the ends of the announcement range.
    for (const auto& [id, size] : {std::pair{128, 1}, {129, 11999}, {130, 12000}, {227, 0}})
        db.exec(QStringLiteral("INSERT INTO RAFILES (FileID, FileDesc, FileUsed, FileSize) VALUES (?, ?, 0, ?)"),
                {id, id == 129 ? QVariant(QStringLiteral("Lunch")) : QVariant(QMetaType(QMetaType::QString)), size});

    PhraseCatalog phrases;
    // Number 5 belongs to no phrase range, so no load would overwrite this entry: it disappears
    // only if the whole catalogue is reset.
    phrases[5] = {5, QStringLiteral("stale"), 9};
    ASSERT_TRUE(GetAllPhraseInfo(4, kVer5_08, phrases));
    EXPECT_EQ(0, phrases[5].PhraseID) << "every element is reset first";
    EXPECT_EQ(24, phrases[24].PhraseID);
    EXPECT_EQ("Fire", phrases[24].PhraseDesc.toStdString());
    EXPECT_EQ(12, phrases[24].PhraseDur);
    EXPECT_EQ(127, phrases[127].PhraseID);
    EXPECT_EQ(3, phrases[127].PhraseDur);
    EXPECT_EQ("", phrases[60].PhraseDesc.toStdString());
    EXPECT_EQ(0, phrases[128].PhraseID) << "type 4 has no recorded announcements";

    ASSERT_TRUE(GetAllPhraseInfo(5, kVer5_08, phrases));
    EXPECT_EQ(0, phrases[24].PhraseID) << "type 5 has no voice chip";
    // Lengths from the file sizes: 1 byte, 11,999 and 12,000 bytes, none.
    for (const auto& [id, seconds] : {std::pair{128, 1}, {129, 1}, {130, 2}, {227, 0}}) {
        // A file of size 0 is still listed: 227 keeps its number although its length is 0.
        EXPECT_EQ(id, phrases[size_t(id)].PhraseID);
        EXPECT_EQ(seconds, phrases[size_t(id)].PhraseDur) << id;
    }
    EXPECT_EQ("Lunch", phrases[129].PhraseDesc.toStdString());
    EXPECT_EQ(0, phrases[131].PhraseID);

    EXPECT_EQ("Fire", GetVChipPhraseDesc(24).toStdString());
    EXPECT_EQ("Lunch", GetVChipPhraseDesc(129).toStdString());
    EXPECT_EQ("", GetVChipPhraseDesc(60).toStdString());
    EXPECT_EQ(12, GetVChipPhraseDur(24));
    EXPECT_EQ(0, GetVChipPhraseDur(129)) << "recorded announcements have no voice-chip row";

    // Numbers outside the phrase ranges never reach the database.
    Db::close(kConfigDbConnection);
    // 23 and 228 lie one below and one above the numbers 24 to 227.
    EXPECT_EQ("", GetVChipPhraseDesc(23).toStdString());
    EXPECT_EQ("", GetVChipPhraseDesc(228).toStdString());
}

TEST(RawAudioSeconds, RoundsHalfUpWithAtLeastOneSecond)
{
    // A second is 8000 bytes. 11999 bytes are just under one and a half seconds and give 1, 12000
    // are exactly that and give 2. 3999 would round to 0 and is raised to 1, while zero and
    // negative sizes stay 0.
    const std::pair<int, int> cases[] = {{-5, 0},   {0, 0},     {1, 1},     {3999, 1}, {4000, 1},
                                         {8000, 1}, {11999, 1}, {12000, 2}, {16000, 2}};
    for (const auto& [bytes, seconds] : cases)
        EXPECT_EQ(seconds, RawAudioSeconds(bytes)) << bytes;
}
