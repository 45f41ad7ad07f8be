/*
 * Checks the relay file byte for byte against the RELAYS and FOLLOWGROUPS tables, in both
 * directions. The layout is a version byte, eight 13-byte relay records and, in version 1, 8 * 37
 * follow group bytes: 1 + 104 + 296 = 401. Writer tests fill the tables and compare the bytes;
 * reader tests build the bytes and query the tables. Where both sides use the seeded relays, the
 * rows must be stored before the write.
 */
#include "NumberedFileKit.h"

#include "core/State.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/RelayFile.h"

using namespace qmb;
using namespace qmb::test::kit;

namespace {

// relayRecords() is the byte image of what seedRelays() stores, so a formula changed in one has to
// change in the other. MsgNum has no place in the image; its 9 shows whether a read clears it.
class RelayFileTest : public NumberedFileTest {
protected:
    // Relay r: every byte field r * 10 + its place, seconds r * 1000 + 1 and 2.
    void seedRelays()
    {
        for (int r = 1; r <= 8; ++r)
            Sql(QStringLiteral("UPDATE RELAYS SET State = ?, GroupVal = ?, SchedDays = ?, SchedOnTimeHr = ?, "
                               "SchedOnTimeMin = ?, SchedOnTimeSec = ?, SchedOffTimeHr = ?, SchedOffTimeMin = ?, "
                               "SchedOffTimeSec = ?, OnSeconds = ?, OffSeconds = ?, MsgNum = 9 WHERE RelayNo = ?"),
                {r * 10, r * 10 + 1, r * 10 + 2, r * 10 + 3, r * 10 + 4, r * 10 + 5, r * 10 + 6, r * 10 + 7,
                 r * 10 + 8, r * 1000 + 1, r * 1000 + 2, r});
    }
    static QByteArray relayRecords()
    {
        QByteArray b;
        for (int r = 1; r <= 8; ++r) {
            for (int i = 0; i < 9; ++i)
                b.append(char(r * 10 + i));
            for (int s : {r * 1000 + 1, r * 1000 + 2}) {
                // Seconds go high byte first: relay 3's 3001 is 0x0BB9, stored as 0B B9.
                b.append(char(s >> 8));
                b.append(char(s & 0xFF));
            }
        }
        return b;
    }
};

TEST_F(RelayFileTest, Format5WritesRelaysAndFollowGroups)
{
    seedRelays();
    SeedFollowGroups();
    Sql(QStringLiteral("UPDATE RELAYS SET OnSeconds = 300, OffSeconds = 64799 WHERE RelayNo = 2"));
    Sql(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal = ByteNum + 16 * RelayNo WHERE RelayNo IN (1, 8)"));
    // Relay 3 has only 30 rows: its last seven bytes are written as 0.
    Sql(QStringLiteral("DELETE FROM FOLLOWGROUPS WHERE RelayNo = 3 AND ByteNum > 30"));
    Sql(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal = 7 WHERE RelayNo = 3"));

    QByteArray expected(1, char(1));
    QByteArray records = relayRecords();
    // Relay 2's record starts at 13, as the version byte isn't in this array, and its seconds
    // follow nine byte fields. 300 is 0x012C and 64799 is 0xFD1F.
    records.replace(13 + 9, 4, QByteArray("\x01\x2C\xFD\x1F", 4));
    expected += records;
    QByteArray follow(8 * 37, '\0');
    for (int k = 1; k <= 37; ++k) {
        // Byte k of relay r lies at (r - 1) * 37 + k - 1, so relay 8's block starts at 259.
        follow[k - 1] = char(k + 16);
        follow[7 * 37 + k - 1] = char(k + 128);
        if (k <= 30)
            follow[2 * 37 + k - 1] = 7;
    }
    expected += follow;
    ASSERT_EQ(expected.size(), 401);

    for (Single v : {V500(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WriteRelayFile(out, 4, v));
        EXPECT_TRUE(SameBytes(expected, out)) << v;
    }
}

// Version 4.01 puts 0 in the version byte and ends after the records, at 105 bytes.
TEST_F(RelayFileTest, Format4WritesTheRelaysAlone)
{
    seedRelays();
    QByteArray out;
    EXPECT_TRUE(WriteRelayFile(out, 4, V401()));
    EXPECT_TRUE(SameBytes(QByteArray(1, '\0') + relayRecords(), out));
}

TEST_F(RelayFileTest, ReadsRecordsIntoTheirRelaysAndClearsTheMessage)
{
    seedRelays();
    QByteArray file = QByteArray(1, char(1)) + relayRecords();
    // Relay 7's record starts at 1 + 13 * 6 = 79. Its bytes are all above 127, so reading them as
    // signed would show; OnSeconds becomes 209 * 256 + 210 = 53714.
    for (int i = 0; i < 13; ++i)
        file[1 + 13 * 6 + i] = char(200 + i);
    QByteArray follow(8 * 37, '\0');
    // The pattern repeats after 251 bytes, not after a block of 37, so bytes taken from another
    // relay's block show up: relay 2 starts with 37, relay 8 ends with 44.
    for (int i = 0; i < follow.size(); ++i)
        follow[i] = char(i % 251);
    file += follow;
    // A record whose relay has no row is skipped.
    Sql(QStringLiteral("DELETE FROM RELAYS WHERE RelayNo = 8"));

    ASSERT_TRUE(ReadRelayFile(file, true));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM RELAYS WHERE RelayNo = 7")).size(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT State, GroupVal, SchedOffTimeSec, OnSeconds, OffSeconds, MsgNum "
                                  "FROM RELAYS WHERE RelayNo = 7")),
              QStringList{QStringLiteral("200|201|208|%1|%2|0").arg(209 * 256 + 210).arg(211 * 256 + 212)});
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM RELAYS WHERE MsgNum <> 0")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM RELAYS")).toInt(), 7);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM FOLLOWGROUPS")).toInt(), 296);
    EXPECT_EQ(Value(QStringLiteral("SELECT ByteVal FROM FOLLOWGROUPS WHERE RelayNo = 2 AND ByteNum = 1")).toInt(), 37);
    EXPECT_EQ(Value(QStringLiteral("SELECT ByteVal FROM FOLLOWGROUPS WHERE RelayNo = 8 AND ByteNum = 37")).toInt(),
              295 % 251);
}

// Follow group bytes count only when the file is version 1 and the caller passes true. Otherwise
// the table still gets its 296 rows, summing to 0, and the relay records are read as usual.
TEST_F(RelayFileTest, FollowGroupsTakeTheirDefaultsUnlessBothSidesHaveThem)
{
    QByteArray v1 = QByteArray(1, char(1)) + relayRecords() + QByteArray(8 * 37, char(5));
    QByteArray v0 = QByteArray(1, char(0)) + relayRecords();
    struct Case {
        const char* why;
        QByteArray file;
        bool follow;
    };
    for (const Case& c : {Case{"version 0, both sides have them", v0, true},
                          Case{"version 1, one side lacks them", v1, false}}) {
        qmb::test::ScratchDatabases fresh;
        ASSERT_TRUE(ReadRelayFile(c.file, c.follow)) << c.why;
        EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), sum(ByteVal), count(DISTINCT RelayNo), max(ByteNum) "
                                      "FROM FOLLOWGROUPS")),
                  QStringList{QStringLiteral("296|0|8|37")})
            << c.why;
        EXPECT_EQ(Value(QStringLiteral("SELECT OnSeconds FROM RELAYS WHERE RelayNo = 3")).toInt(), 3001) << c.why;
    }
}

// The same version 1 bytes are read twice and only ctx.setVersion differs, so the result depends
// on the handler comparing versions: 4.01 gives 0, 5.08 gives 5 * 296 = 1480.
TEST_F(RelayFileTest, TheHandlerAsksBothSidesForFollowGroups)
{
    RegisterRelayFile();
    const QByteArray v1 = QByteArray(1, char(1)) + relayRecords() + QByteArray(8 * 37, char(5));
    FileReadContext ctx;
    ctx.fileNo = 25;
    ctx.setSysType = 4;
    ctx.setVersion = V401();
    ctx.curSysType = 4;
    ctx.curVersion = V508();
    ASSERT_TRUE(FindFileHandler(25)->read(v1, ctx));
    EXPECT_EQ(Value(QStringLiteral("SELECT sum(ByteVal) FROM FOLLOWGROUPS")).toInt(), 0);

    qmb::test::ScratchDatabases fresh;
    ctx.setVersion = V508();
    ASSERT_TRUE(FindFileHandler(25)->read(v1, ctx));
    EXPECT_EQ(Value(QStringLiteral("SELECT sum(ByteVal) FROM FOLLOWGROUPS")).toInt(), 5 * 296);
}

TEST_F(RelayFileTest, AFileReadAndWrittenAgainIsTheSame)
{
    QByteArray follow(8 * 37, '\0');
    // 7 is odd, so the first 256 bytes take each byte value once.
    for (int i = 0; i < follow.size(); ++i)
        follow[i] = char((i * 7) % 256);
    const QByteArray file = QByteArray(1, char(1)) + relayRecords() + follow;
    ASSERT_TRUE(ReadRelayFile(file, true));
    QByteArray again;
    ASSERT_TRUE(WriteRelayFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(file, again));
}

// A value too large or negative for its field, a NULL or a missing relay row makes the write
// return false. Missing follow group rows don't: relay 3 in the format 5 test lacks seven and the
// write succeeds.
TEST_F(RelayFileTest, BadValuesOrMissingRelaysFailTheSave)
{
    guard.allowErrors();
    for (const char* sql : {"UPDATE RELAYS SET OnSeconds = 65536 WHERE RelayNo = 1",
                            "UPDATE RELAYS SET OffSeconds = -1 WHERE RelayNo = 1",
                            "UPDATE RELAYS SET State = NULL WHERE RelayNo = 4", "DELETE FROM RELAYS WHERE RelayNo = 2",
                            "UPDATE FOLLOWGROUPS SET ByteVal = 300 WHERE RelayNo = 5 AND ByteNum = 2"}) {
        qmb::test::ScratchDatabases fresh;
        SeedFollowGroups();
        Sql(QString::fromLatin1(sql));
        QByteArray out;
        EXPECT_FALSE(WriteRelayFile(out, 4, V508())) << sql;
        // The file is still written to its end.
        EXPECT_EQ(out.size(), 401) << sql;
    }
}

// The cuts leave nothing, the version byte alone, one of the two bytes of relay 4's OnSeconds (1 +
// 39 + 10 = 50), and 21 of relay 3's 37 follow bytes (105 + 74 + 21 = 200).
TEST_F(RelayFileTest, ShortFilesDoNotStopTheReader)
{
    for (int size : {0, 1, 50, 200}) {
        qmb::test::ScratchDatabases fresh;
        const QByteArray file = (QByteArray(1, char(1)) + relayRecords() + QByteArray(296, char(9))).left(size);
        EXPECT_TRUE(ReadRelayFile(file, true)) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM FOLLOWGROUPS")).toInt(), 296) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM RELAYS WHERE MsgNum = 0")).toInt(), 8) << size;
    }
}

} // namespace
