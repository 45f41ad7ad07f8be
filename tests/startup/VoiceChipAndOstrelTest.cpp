// Reading a voice-chip image's phrase list, the default image of a new
// configuration, and the message-sign settings of a configuration.
#include "NewConfigFixture.h"
#include "core/State.h"
#include "startup/NewDefaults.h"
#include "startup/OstrelSettings.h"
#include "startup/VoiceChipImage.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qmb;

namespace
{

/// A synthetic image: header, directory with the given phrases, zero audio.
struct Phrase {
    // Index of the phrase in the image's directory, from 0 to 127. makeImage does not check the
    // range: entry 128 would start at byte 1024 of the directory, where the descriptions begin.
    int number;
    quint32 samples;
    // Raw bytes rather than text, so that a test can store bytes above 127. makeImage keeps the
    // first 16 and adds no terminator when all 16 are used.
    QByteArray desc;
};

QByteArray makeImage(int version, const std::vector<Phrase>& phrases, qint64 extraBytes = 0)
{
    // Both versions share one directory layout, 128 entries of 8 bytes followed by 128
    // descriptions of 16 bytes, but version 2 starts it four bytes later, after the length field.
    const int dirAt = version == 2 ? 12 : 8;
    const qint64 size = version == 2 ? 12 + 3072 + 64 : 2097160;
    QByteArray b(size + extraBytes, '\0');
    b[0] = char(version);
    if (version == 2) {
        // The stated length leaves out extraBytes on purpose: with one extra byte the header and
        // the real file size disagree, which is what the bad-length case needs.
        const quint32 n = quint32(size - 12);
        for (int i = 0; i < 4; ++i)
            b[8 + i] = char((n >> (8 * i)) & 0xFF);
    }
    for (const Phrase& p : phrases) {
        // Phrase 24 of a version 1 image has its entry at 8 + 192 = 200 and its sample count, low
        // byte first, in bytes 203 to 205. In version 2 the entry is at 204 and the count takes
        // four bytes, 208 to 211.
        const int entry = dirAt + 8 * p.number;
        if (version == 1)
            for (int i = 0; i < 3; ++i)
                b[entry + 3 + i] = char((p.samples >> (8 * i)) & 0xFF);
        else
            for (int i = 0; i < 4; ++i)
                b[entry + 4 + i] = char((p.samples >> (8 * i)) & 0xFF);
        for (int i = 0; i < p.desc.size() && i < 16; ++i)
            b[dirAt + 1024 + 16 * p.number + i] = p.desc.at(i);
    }
    return b;
}

class VoiceChipTest : public test::NewConfigFixture
{
  protected:
    // The file is closed when f goes out of scope, so its bytes are on disk before a caller hands
    // the returned path to the loader.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(VoiceChipTest, AnswersTellWhyAnImageWasNotLoaded)
{
    QByteArray v1 = makeImage(1, {});
    // Keeps the full version 1 length, so the version byte is the one thing wrong with this image.
    QByteArray badVersion = v1;
    badVersion[0] = 3;
    struct Case {
        QString path;
        int expected;
    };
    // Each file breaks one rule. The .bin file holds a valid image, so its name alone rejects it;
    // the upper-case .VCI name is accepted, and its 12 zero bytes get as far as the version check.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("absent.vci")), kVChipMissing},
        {write(QStringLiteral("image.bin"), v1), kVChipNotVci},
        {write(QStringLiteral("short.vci"), QByteArray(11, '\1')), kVChipBadLength},
        {write(QStringLiteral("long.vci"), makeImage(1, {}, 1)), kVChipBadLength},
        {write(QStringLiteral("v2long.vci"), makeImage(2, {}, 1)), kVChipBadLength},
        {write(QStringLiteral("bad.vci"), badVersion), kVChipBadVersion},
        {write(QStringLiteral("zero.VCI"), QByteArray(12, '\0')), kVChipBadVersion},
    };
    DefaultVoiceChip();
    // Marks all rows, so that a loader that emptied or rewrote the table before it had checked the
    // file would be caught by the count below.
    db.exec(QStringLiteral("UPDATE VOICECHIP SET PhraseDesc='kept'"));
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LoadVChipFile(c.path, true)) << c.path.toStdString();
    EXPECT_EQ(104, count(QStringLiteral("VOICECHIP WHERE PhraseDesc='kept'"))) << "the table keeps its rows";
}

TEST_F(VoiceChipTest, PhrasesTakeDescriptionAndRoundedLengthFromTheDirectory)
{
    // Phrase 23 lies just below the first number loaded; 24 to 127 give the 104 rows. The others
    // try trimming, a description filling all 16 bytes (15 are kept), an empty one, a length under
    // a second and one above the limit of 254.
    const QString v1 = write(QStringLiteral("v1.vci"), makeImage(1, {{23, 8000, "skipped"},
                                                                     {24, 12345, "  ABC  "},
                                                                     {25, 8020, "0123456789abcdefXYZ"},
                                                                     {26, 8041, ""},
                                                                     {27, 1000, "x"},
                                                                     {28, 2040000, "long"}}));
    ASSERT_EQ(kVChipLoaded, LoadVChipFile(v1, true));
    EXPECT_EQ(104, count(QStringLiteral("VOICECHIP")));
    // At 80 samples to a hundredth, 12345 samples are 154.3 hundredths, stored as 1.54, and
    // PhraseDur goes up to 2. The 255 seconds of phrase 28 stay in RealDur while PhraseDur stops
    // at 254.
    EXPECT_EQ("ABC|2|1.54,0123456789abcde|1|1.0,<null>,x|1|0.12,long|254|255.0",
              col(QStringLiteral("SELECT PhraseDesc||'|'||PhraseDur||'|'||RealDur FROM VOICECHIP WHERE PhraseID "
                                 "BETWEEN 24 AND 28 ORDER BY PhraseID")));
    // Phrase 26 has a null description, which makes the whole joined string null in SQL, so its
    // lengths are read without it.
    EXPECT_EQ("2|1.01", col(QStringLiteral("SELECT PhraseDur||'|'||RealDur FROM VOICECHIP WHERE PhraseID=26")));

    // Version 2 carries long phrases where the extended voice file is allowed.
    const QString v2 = write(QStringLiteral("v2.Vci"), makeImage(2, {{24, 40000000, "Long"}}));
    // 40000000 samples are 5000 seconds, a count too large for the three bytes of version 1.
    // PhraseDur is cut to 4194 with the extended file allowed and to 254 without it; RealDur keeps
    // the 5000.
    ASSERT_EQ(kVChipLoaded, LoadVChipFile(v2, true));
    EXPECT_EQ("4194", col(QStringLiteral("SELECT PhraseDur FROM VOICECHIP WHERE PhraseID=24")));
    ASSERT_EQ(kVChipLoaded, LoadVChipFile(v2, false));
    EXPECT_EQ("254|5000",
              col(QStringLiteral("SELECT PhraseDur||'|'||CAST(RealDur AS INTEGER) FROM VOICECHIP WHERE PhraseID=24")));
}

TEST_F(VoiceChipTest, LengthsRoundHalfToEvenOnWholeHundredths)
{
    // 80 samples make a hundredth of a second; a remainder of 40 is halfway.
    struct Case {
        quint32 samples;
        const char* durations; // PhraseDur|RealDur
    };
    // PhraseDur is taken from the rounded hundredths, not from the samples: 8041 samples become
    // 101 hundredths, and the part second then counts as a whole one, giving 2.
    const Case cases[] = {
        {64040, "8|8.0"},   // 800 and a half: to the even 800, not 8.01 and 9
        {80040, "10|10.0"}, // 1000 and a half: to 1000
        {8120, "2|1.02"},   // 101 and a half: to the even 102
        {8039, "1|1.0"},    // under halfway: down
        {8041, "2|1.01"},   // over halfway: up
    };
    std::vector<Phrase> phrases;
    int p = 24;
    for (const Case& c : cases)
        phrases.push_back({p++, c.samples, "x"});
    ASSERT_EQ(kVChipLoaded, LoadVChipFile(write(QStringLiteral("halves.vci"), makeImage(2, phrases)), true));
    // Starts again at 24 so that each case is compared with the phrase it was written to.
    p = 24;
    for (const Case& c : cases)
        EXPECT_EQ(c.durations,
                  col(QStringLiteral("SELECT PhraseDur||'|'||RealDur FROM VOICECHIP WHERE PhraseID=?"), {p++}))
            << c.samples;
}

TEST_F(VoiceChipTest, DescriptionsAreTextOfTheControllersCodePage)
{
    // In Windows-1252 byte 0x92 is the curly apostrophe and 0x80 the euro sign. The first is
    // written in octal because a hex escape would take the B after it as another digit.
    ASSERT_EQ(kVChipLoaded,
              LoadVChipFile(write(QStringLiteral("cp.vci"), makeImage(1, {{24, 8000, "O\222Brien \x80 5"}})), true));
    EXPECT_EQ(QString::fromUtf8("O\u2019Brien \u20ac 5"),
              db.scalar(QStringLiteral("SELECT PhraseDesc FROM VOICECHIP WHERE PhraseID=24")).toString());
}

TEST_F(VoiceChipTest, NewConfigurationLoadsTheDefaultImageWhenInstalled)
{
    // The working database is already open: only the install folder moves.
    const QByteArray oldShare = qgetenv("QMB_SHARE_DIR");
    qputenv("QMB_SHARE_DIR", dir.path().toLocal8Bit());
    write(SysDefVoiceFileName(4), makeImage(1, {{24, 16000, "Fire Drill"}}));
    // The second argument matches the number the image's file name was made with, so this is the
    // default image to be found.
    DefaultNewFile(letters({{1, "A"}}), 4, kVer5_08);
    // The variable is put back before the checks, so a failed one cannot leave later tests with
    // this folder. An empty old value is treated as unset.
    if (oldShare.isEmpty())
        qunsetenv("QMB_SHARE_DIR");
    else
        qputenv("QMB_SHARE_DIR", oldShare);
    EXPECT_EQ("Fire Drill|2",
              col(QStringLiteral("SELECT PhraseDesc||'|'||PhraseDur FROM VOICECHIP WHERE PhraseID=24")));
    EXPECT_EQ(104, count(QStringLiteral("VOICECHIP")));
    EXPECT_EQ(128, count(QStringLiteral("VOICEVOLUMES")));
}

TEST_F(VoiceChipTest, OstrelOptionIsStoredWithoutMarkingAChange)
{
    // Cleared first, so the last check can only see a change marked by the calls in between.
    Ctx().config.DataChanged = false;
    EXPECT_FALSE(GetUseOstrel());
    SetUseOstrel(true);
    EXPECT_TRUE(GetUseOstrel());
    SetUseOstrel(false);
    EXPECT_FALSE(GetUseOstrel());
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(VoiceChipTest, OstrelResetRemovesEveryUseOfTheSignServer)
{
    DefaultTxtMsgs();
    ResetOstrelInfo();
    EXPECT_FALSE(Ctx().config.DataChanged) << "nothing to remove in a fresh configuration";

    // One use of a message in each table the reset must clear. The updates need rows that already
    // exist; the event is inserted.
    db.exec(QStringLiteral("UPDATE RELAYS SET MsgNum=4 WHERE RelayNo=2"));
    db.exec(QStringLiteral("UPDATE TONEMESSAGES SET MsgNum=9 WHERE ToneNum=0"));
    db.exec(QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, MsgNum) VALUES (0, 1, 0, 2, 7)"));
    db.exec(QStringLiteral("UPDATE TEXTMESSAGES SET MsgText='Evacuate' WHERE MsgNum=1"));
    db.exec(QStringLiteral("UPDATE Ostrel SET ServerIP='10.0.0.5'"));
    ResetOstrelInfo();
    EXPECT_TRUE(Ctx().config.DataChanged);
    // Counts cannot be negative, so a sum of zero means that each of the four tables is clear.
    EXPECT_EQ(0, count(QStringLiteral("RELAYS WHERE MsgNum<>0")) +
                     count(QStringLiteral("TONEMESSAGES WHERE MsgNum<>0")) +
                     count(QStringLiteral("EVENTS WHERE MsgNum<>0")) +
                     count(QStringLiteral("TEXTMESSAGES WHERE MsgText IS NOT NULL")));
    EXPECT_EQ("0.0.0.0", col(QStringLiteral("SELECT ServerIP FROM Ostrel")));
}

TEST_F(VoiceChipTest, OstrelFailuresAreReportedAndAnswerOff)
{
    guard.allowErrors();
    // Without its single settings row the option can be neither read nor stored, and both calls
    // must report that.
    db.exec(QStringLiteral("DELETE FROM Ostrel"));
    EXPECT_FALSE(GetUseOstrel());
    SetUseOstrel(true);
    // An assertion, because the lines below index the list; the errors stand in the order of the
    // two calls.
    ASSERT_EQ(2u, guard.errors().size());
    EXPECT_EQ("GetUseOstrel", guard.errors()[0].procedure.toStdString());
    EXPECT_EQ("SetUseOstrel", guard.errors()[1].procedure.toStdString());
}
