// Music-group, voice-chip phrase, call-button input map and voice volume files.
#include "AuxFilesKit.h"

#include "core/State.h"
#include "fileset/files/CBInputMapFile.h"
#include "fileset/files/MusicGroupFile.h"
#include "fileset/files/VoiceChipFile.h"
#include "fileset/files/VoiceVolumeFile.h"
#include "startup/DefaultRows.h"

#include <QFileInfo>

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

// ---- Music groups -------------------------------------------------------------

class MusicGroupFileTest : public AuxFileTest
{
  protected:
    // Gives each of the 45 records its own first byte, a * 16 + b with b at most 14, so a record
    // in the wrong place shows. The values run from 16 to 62. Group 2 has a Null name, and 0x81
    // stands in the last record alone, where a record that is cut off or shifted would lose it.
    void seed()
    {
        Sql("INSERT INTO MUSICGROUPS (GroupNum, GroupName) VALUES (1, 'Radio'), (2, NULL), (3, 'Quiet Music')");
        for (int a = 1; a <= 3; ++a)
            for (int b = 0; b < 15; ++b)
                Sql("INSERT INTO AUXSOURCES (AuxSource, Board, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)",
                    {a, b, a * 16 + b, 255 - b, a == 3 && b == 14 ? 0x81 : 0});
    }
    // Builds the file from its layout without calling the writer: a zero version byte, three
    // 15-byte names, then three bytes per member, source by source.
    static QByteArray expected()
    {
        QByteArray f(1, '\0');
        f += Field("Radio") + Field("") + Field("Quiet Music");
        for (int a = 1; a <= 3; ++a)
            for (int b = 0; b < 15; ++b) {
                f += char(a * 16 + b);
                f += char(255 - b);
                f += char(a == 3 && b == 14 ? 0x81 : 0);
            }
        return f;
    }
};

TEST_F(MusicGroupFileTest, WritesThreeNamesAndFortyFiveMemberRecords)
{
    seed();
    ASSERT_TRUE(PutQMB_Aux(folder(), 4, V508()));
    const QByteArray f = FileBytes(inFolder("qmb_aux.tmp"));
    // 1 + 3 * 15 + 45 * 3 = 181.
    EXPECT_EQ(f.size(), 181);
    EXPECT_TRUE(SameBytes(expected(), f));
}

TEST_F(MusicGroupFileTest, RoundTripReproducesTheRows)
{
    seed();
    // The rows are noted before the database is replaced, so the comparison below is between the
    // seeded rows and those that came from the file.
    const QStringList before = Rows("SELECT * FROM AUXSOURCES ORDER BY AuxSource, Board");
    freshDatabase();
    PutFile(inFolder("qmb_aux.usr"), expected());
    ASSERT_TRUE(GetQMB_Aux(folder()));
    EXPECT_EQ(Rows("SELECT * FROM AUXSOURCES ORDER BY AuxSource, Board"), before);
    // A name of spaces alone comes back as Null and not as empty text, just as it was seeded.
    EXPECT_EQ(Rows("SELECT GroupNum, GroupName FROM MUSICGROUPS ORDER BY GroupNum"),
              QStringList({"1|Radio", "2|<null>", "3|Quiet Music"}));
    QByteArray again;
    ASSERT_TRUE(WriteMusicGroupFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(expected(), again));
}

// A missing file counts as success here, unlike for the voice-chip, input-map and volume files,
// whose readers answer false.
TEST_F(MusicGroupFileTest, MissingFileIsNoFailureAndLeavesTheTables)
{
    EXPECT_TRUE(GetQMB_Aux(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM MUSICGROUPS").toInt(), 0);
}

TEST_F(MusicGroupFileTest, MembersWithoutNamesFailTheSave)
{
    seed();
    Sql("DELETE FROM MUSICGROUPS");
    QByteArray f;
    EXPECT_FALSE(WriteMusicGroupFile(f, 4, V508()));
    // The writer stops after the version byte when the names are missing. An out-of-range member
    // byte, tested below, leaves the full length instead.
    EXPECT_EQ(f.size(), 1);
}

// For these types the call succeeds without creating a file, so the answer true does not prove
// that qmb_aux.tmp exists.
TEST_F(MusicGroupFileTest, TypesWithoutTheFileWriteNoTwin)
{
    seed();
    EXPECT_TRUE(PutQMB_Aux(folder(), 1, 1.0f));
    EXPECT_TRUE(PutQMB_Aux(folder(), 3, 2.0f));
    EXPECT_FALSE(QFileInfo::exists(inFolder("qmb_aux.tmp")));
}

// A bad value is reported once and the remaining records are still written at their places, so the
// file has its full 181 bytes although the save fails.
TEST_F(MusicGroupFileTest, ValueOutsideAByteFailsButKeepsTheLayout)
{
    guard.allowErrors();
    seed();
    Sql("UPDATE AUXSOURCES SET Byte2 = 256 WHERE AuxSource = 2 AND Board = 3");
    QByteArray f;
    EXPECT_FALSE(WriteMusicGroupFile(f, 4, V508()));
    EXPECT_EQ(f.size(), 181);
    EXPECT_EQ(guard.errors().size(), 1u);
}

// ---- Voice-chip phrases ----------------------------------------------------------

class VoiceChipFileTest : public AuxFileTest
{
  protected:
    // The updates need the rows that DefaultVoiceChip makes. RealDur is set to 299.5 for phrase 24
    // so that the reading test can show that the file does not carry it.
    void seed()
    {
        DefaultVoiceChip();
        Sql("UPDATE VOICECHIP SET PhraseDesc = 'Welcome', PhraseDur = 300, RealDur = 299.5 WHERE PhraseID = 24");
        Sql("UPDATE VOICECHIP SET PhraseDesc = 'Fire Drill', PhraseDur = 12 WHERE PhraseID = 100");
        Sql("UPDATE VOICECHIP SET PhraseDesc = 'Last Phrase', PhraseDur = 4194 WHERE PhraseID = 127");
    }
    // The play length is stored with the high byte first: 300 gives 1 and 44, and 4194 gives 16
    // and 98.
    static QByteArray record(const QString& desc, int dur) { return Field(desc) + char(dur / 256) + char(dur % 256); }
    // Phrases 24 to 127 make 104 records of 17 bytes. With the version byte that is 1 + 104 * 17 =
    // 1769.
    static QByteArray expected()
    {
        QByteArray f(1, '\1');
        for (int p = 24; p <= 127; ++p)
            f += p == 24    ? record("Welcome", 300)
                 : p == 100 ? record("Fire Drill", 12)
                 : p == 127 ? record("Last Phrase", 4194)
                            : record("", 0);
        return f;
    }
};

TEST_F(VoiceChipFileTest, WritesVersionOneWithTwoBytePlayLengths)
{
    seed();
    ASSERT_TRUE(PutQMB_VoiceChip(folder(), 4, V508()));
    const QByteArray f = FileBytes(inFolder("qmb_vchp.tmp"));
    EXPECT_EQ(f.size(), 1769);
    EXPECT_TRUE(SameBytes(expected(), f));
    EXPECT_EQ(f.mid(16, 2), QByteArray("\x01\x2c", 2)); // 300 seconds
    // Phrase 127 is record 103 counted from 0, so its text starts at 1 + 103 * 17 = 1752.
    EXPECT_EQ(f.mid(1752, 11), QByteArray("Last Phrase"));
}

TEST_F(VoiceChipFileTest, ReadingRebuildsTheTableWithoutExactLengths)
{
    seed();
    PutFile(inFolder("qmb_vchp.usr"), expected());
    // Phrase 5 lies outside the range of the file. The count of 104 below shows that reading
    // replaces the whole table and does not merely update the phrases it has records for.
    Sql("INSERT OR REPLACE INTO VOICECHIP (PhraseID, PhraseDesc) VALUES (5, 'stale')");
    ASSERT_TRUE(GetQMB_VoiceChip(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM VOICECHIP").toInt(), 104);
    // RealDur of phrase 24 was seeded as 299.5 and is 0 after the read, since the file holds just
    // the whole length.
    EXPECT_EQ(Rows("SELECT PhraseID, PhraseDesc, PhraseDur, RealDur FROM VOICECHIP WHERE PhraseID IN (24, 25, 127)"),
              QStringList({"24|Welcome|300|0", "25|<null>|0|0", "127|Last Phrase|4194|0"}));
    QByteArray again;
    ASSERT_TRUE(WriteVoiceChipFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(expected(), again));
}

// Version 0 records are 16 bytes long, which makes 1 + 104 * 16 = 1665. The length 200 also checks
// that the byte is read as unsigned, as a signed one would give -56.
TEST_F(VoiceChipFileTest, VersionZeroHasOneBytePlayLengths)
{
    QByteArray v0(1, '\0');
    for (int p = 24; p <= 127; ++p)
        v0 += Field(p == 30 ? "Old" : "") + char(p == 30 ? 200 : 1);
    ASSERT_EQ(v0.size(), 1665);
    ASSERT_TRUE(ReadVoiceChipFile(v0));
    EXPECT_EQ(Rows("SELECT PhraseDesc, PhraseDur FROM VOICECHIP WHERE PhraseID IN (30, 127) ORDER BY PhraseID"),
              QStringList({"Old|200", "<null>|1"}));
}

// A version byte of 2 must select the same layout as 1. With the shorter records phrase 127 would
// be read from the wrong place.
TEST_F(VoiceChipFileTest, AnyNonZeroVersionHasTwoBytePlayLengths)
{
    QByteArray f = expected();
    f[0] = 2;
    ASSERT_TRUE(ReadVoiceChipFile(f));
    EXPECT_EQ(Value("SELECT PhraseDur FROM VOICECHIP WHERE PhraseID = 127").toInt(), 4194);
}

TEST_F(VoiceChipFileTest, TooFewRowsOrTooLongALengthFailTheSave)
{
    guard.allowErrors();
    seed();
    Sql("UPDATE VOICECHIP SET PhraseDur = 70000 WHERE PhraseID = 25");
    QByteArray f;
    EXPECT_FALSE(WriteVoiceChipFile(f, 4, V508()));
    EXPECT_EQ(f.size(), 1769);
    // Phrase 25 is the second record, so its length lies after the version byte, one record and
    // its own name. A length above 65535 is written as two zero bytes.
    EXPECT_EQ(f.mid(1 + 17 + 15, 2), QByteArray(2, '\0'));
    // Removes 27 of the 104 rows. The save fails, yet the buffer still has the full size.
    Sql("DELETE FROM VOICECHIP WHERE PhraseID > 100");
    EXPECT_FALSE(WriteVoiceChipFile(f, 4, V508()));
    EXPECT_EQ(f.size(), 1769);
}

TEST_F(VoiceChipFileTest, MissingAndShortFiles)
{
    EXPECT_FALSE(GetQMB_VoiceChip(folder()));
    // 40 bytes hold the version byte, two whole records and five bytes of a third. The phrases
    // after that still get their rows, with a Null text.
    ASSERT_TRUE(ReadVoiceChipFile(expected().left(40)));
    EXPECT_EQ(Value("SELECT count(*) FROM VOICECHIP").toInt(), 104);
    EXPECT_TRUE(Value("SELECT PhraseDesc FROM VOICECHIP WHERE PhraseID = 60").isNull());
}

// ---- Call-button input maps --------------------------------------------------------

class CBInputMapFileTest : public AuxFileTest
{
  protected:
    // Station 1 gets two different slot values, so swapped halves would show. Station 360 holds
    // the largest values and marks the end of the file.
    void seed()
    {
        DefaultCBInputMaps();
        Sql("UPDATE CBINPUTMAPS SET Byte1High = 3, Byte1Low = 10, Byte2 = 7, Byte3 = 71 WHERE StationID = 1");
        Sql("UPDATE CBINPUTMAPS SET Byte1High = 15, Byte1Low = 15, Byte2 = 255, Byte3 = 1 WHERE StationID = 360");
    }
    static QByteArray expected()
    {
        // 360 stations of three bytes after the version byte make 1081. Station n starts at 1 + 3
        // * (n - 1), which puts station 360 at 1078. The first byte holds both slots, the high one
        // times 16 plus the low one: 3 * 16 + 10 = 58.
        QByteArray f(1081, '\0');
        f[1] = 58;
        f[2] = 7;
        f[3] = 71;
        f[1078] = char(0xFF);
        f[1079] = char(0xFF);
        f[1080] = 1;
        return f;
    }
};

TEST_F(CBInputMapFileTest, PacksTheTwoSlotsIntoOneByte)
{
    seed();
    ASSERT_TRUE(PutCBInputMaps(folder(), 4, V508()));
    EXPECT_TRUE(SameBytes(expected(), FileBytes(inFolder("cbinmaps.tmp"))));
}

TEST_F(CBInputMapFileTest, ReadsBackTheNibbles)
{
    PutFile(inFolder("cbinmaps.usr"), expected());
    ASSERT_TRUE(GetCBInputMaps(folder()));
    EXPECT_EQ(Value("SELECT count(*) FROM CBINPUTMAPS").toInt(), 360);
    EXPECT_EQ(Rows("SELECT * FROM CBINPUTMAPS WHERE StationID IN (1, 2, 360) ORDER BY StationID"),
              QStringList({"1|3|10|7|71", "2|0|0|0|0", "360|15|15|255|1"}));
    QByteArray again;
    // Written for 4.01 here and for 5.08 in the test above, with the same bytes expected from
    // both.
    ASSERT_TRUE(WriteCBInputMapFile(again, 4, V401()));
    EXPECT_TRUE(SameBytes(expected(), again));
}

TEST_F(CBInputMapFileTest, AFileOfOnlyTheVersionByteReadsAsZeros)
{
    ASSERT_TRUE(ReadCBInputMapFile(QByteArray(1, '\0')));
    EXPECT_EQ(Value("SELECT count(*) FROM CBINPUTMAPS WHERE Byte1High + Byte1Low + Byte2 + Byte3 = 0").toInt(), 360);
    // The bytes above were passed in directly and the folder holds no file, so the call that looks
    // on disk answers false.
    EXPECT_FALSE(GetCBInputMaps(folder()));
}

TEST_F(CBInputMapFileTest, ASlotAboveFifteenFailsTheSave)
{
    guard.allowErrors();
    seed();
    // Each slot has four bits, so 15 is the limit. Unchecked, 16 * 16 would no longer fit in the
    // shared byte.
    Sql("UPDATE CBINPUTMAPS SET Byte1High = 16 WHERE StationID = 2");
    QByteArray f;
    EXPECT_FALSE(WriteCBInputMapFile(f, 4, V508()));
    EXPECT_EQ(f.size(), 1081);
    EXPECT_EQ(guard.errors().size(), 1u);
}

// ---- Voice volumes -------------------------------------------------------------------

class VoiceVolumeFileTest : public AuxFileTest
{
  protected:
    void seed()
    {
        DefaultVoiceVolumes();
        Sql("UPDATE MISC SET SpeakerVolume = 128, PhoneVolume = 200");
        Sql("UPDATE VOICEVOLUMES SET Offset = 253 WHERE PhraseID = 30");
        Sql("UPDATE VOICEVOLUMES SET Offset = 5 WHERE PhraseID = 127");
    }
    // The version byte and two master volumes come first, then one byte for each phrase from 0 to
    // 127, 131 in all. Phrase p lies at 3 + p, so phrase 30 is at 33 and phrase 127 at 130.
    static QByteArray expected()
    {
        QByteArray f(131, '\0');
        f[1] = char(128);
        f[2] = char(200);
        f[33] = char(253);
        f[130] = 5;
        return f;
    }
};

TEST_F(VoiceVolumeFileTest, WritesMasterVolumesThenOneOffsetPerPhrase)
{
    seed();
    ASSERT_TRUE(PutQMB_VoiceVolumes(folder(), 4, V508()));
    EXPECT_TRUE(SameBytes(expected(), FileBytes(inFolder("qmb_vols.tmp"))));
}

TEST_F(VoiceVolumeFileTest, ReadsBackTheSameValues)
{
    PutFile(inFolder("qmb_vols.usr"), expected());
    // With the rows gone, the offsets checked below can come from nowhere but the file, and the
    // reader has to insert them.
    Sql("DELETE FROM VOICEVOLUMES");
    ASSERT_TRUE(GetQMB_VoiceVolumes(folder()));
    EXPECT_EQ(Rows("SELECT SpeakerVolume, PhoneVolume FROM MISC"), QStringList({"128|200"}));
    EXPECT_EQ(Value("SELECT Offset FROM VOICEVOLUMES WHERE PhraseID = 30").toInt(), 253);
    QByteArray again;
    ASSERT_TRUE(WriteVoiceVolumeFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(expected(), again));
}

TEST_F(VoiceVolumeFileTest, AFileEndingAfterTheMasterVolumesGivesZeroOffsets)
{
    Sql("DELETE FROM VOICEVOLUMES");
    // Three bytes are the version and the two master volumes. The reader still makes all 128 rows.
    ASSERT_TRUE(ReadVoiceVolumeFile(expected().left(3)));
    EXPECT_EQ(Value("SELECT count(*) FROM VOICEVOLUMES WHERE Offset = 0").toInt(), 128);
    EXPECT_FALSE(GetQMB_VoiceVolumes(folder()));
}

TEST_F(VoiceVolumeFileTest, MissingRowsFailTheSave)
{
    guard.allowErrors();
    seed();
    Sql("DELETE FROM VOICEVOLUMES WHERE PhraseID = 127");
    QByteArray f;
    EXPECT_FALSE(WriteVoiceVolumeFile(f, 4, V508()));
    // The last phrase has no row, yet its byte keeps its place in the buffer. The result, not the
    // size, tells that the save failed.
    EXPECT_EQ(f.size(), 131);
}

} // namespace

namespace
{

// Phrase 3 must disappear, leaving exactly 24 to 127 with a Null text and length 0. The empty
// phrases replace the table and are not added to it.
TEST_F(VoiceChipFileTest, ASetWithoutPhrasesGetsEmptyPhrasesWhereTheTypeHasNoVoice)
{
    Sql("INSERT INTO VOICECHIP (PhraseID, PhraseDesc, PhraseDur) VALUES (3, 'stale', 1)");
    VoiceChipDefaults(1, 1.0f);
    EXPECT_EQ(Value("SELECT count(*) FROM VOICECHIP").toInt(), 104);
    EXPECT_EQ(Value("SELECT count(*) FROM VOICECHIP WHERE PhraseDesc IS NULL AND PhraseDur = 0").toInt(), 104);
    EXPECT_EQ(Value("SELECT min(PhraseID) || '-' || max(PhraseID) FROM VOICECHIP").toString(), "24-127");
}

} // namespace
