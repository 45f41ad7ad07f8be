/*
 * Checks the board files, which hold a board's stations, audio groups and time groups. SeedBoards
 * fills the tables with values computed from the board and row numbers, and expectedBoardFile
 * computes the same values as bytes, so writing and reading can each be held against it without
 * the other. Further tests cover round trips, bad rows, short files and the registered handlers.
 * WriteBoardFile can query a board by itself or take its rows from a SaveReads shared by a whole
 * save, and both ways must give the same bytes, result and error reports.
 */
#include "NumberedFileKit.h"

#include "core/State.h"
#include "fileset/FileRegistry.h"
#include "fileset/files/BoardFiles.h"

#include <vector>

using namespace qmb;
using namespace qmb::test::kit;

namespace {

// The board file that SeedBoards' rows must give, built from the layout by
// offsets: 24 station records, then 72 audio-group and 8 time-group records.
QByteArray expectedBoardFile(int board, bool v1)
{
    // Version 1 records have 32 bytes and version 0 records 9. The groups start after 24 of them,
    // at 1 + 24 * 32 = 769 or 1 + 24 * 9 = 217. The 72 groups of three bytes take 216 more, which
    // gives 985 or 433, and the 8 time groups end the file at 1009 or 457 bytes.
    const int rec = v1 ? 32 : 9;
    const int groupsAt = v1 ? 769 : 217;
    const int distAt = v1 ? 985 : 433;
    QByteArray f(v1 ? 1009 : 457, '\0');
    f[0] = char(v1 ? 1 : 0);
    for (int p = 1; p <= 24; ++p) {
        // Station numbers run on from board to board: point 5 of board 2 is 2 * 24 + 5 = 53, and
        // its code is 153.
        const int id = board * 24 + p;
        const int code = 100 + id; // three digits: 0d dd
        const int at = 1 + rec * (p - 1);
        f[at] = char(code / 100);
        // The code is stored one decimal digit to four bits, so 153 becomes 01 53 in hex.
        f[at + 1] = char((code / 10 % 10) * 16 + code % 10);
        f[at + 2] = char(0x66);
        f[at + 3] = char(224);
        f[at + 4] = char(224 - p);
        f[at + 5] = char(128);
        f[at + 6] = char(p % 4);
        f[at + 7] = char(128);
        f[at + 8] = char((p + 1) % 4);
        // An empty caller ID is 15 spaces. The eight bytes after it, from 24 to 31, are the fault
        // block and stay 0.
        if (v1)
            for (int k = 9; k < 24; ++k)
                f[at + k] = ' ';
    }
    // Group 1 holds 255 in all three bytes and the others hold their number, the board and 0.
    // Group 72 of board 2 is therefore 72, 2, 0.
    for (int g = 1; g <= 72; ++g) {
        const int at = groupsAt + 3 * (g - 1);
        f[at] = char(g == 1 ? 255 : g);
        f[at + 1] = char(g == 1 ? 255 : board);
        f[at + 2] = char(g == 1 ? 255 : 0);
    }
    // Time group 8 of board 2 gives 8, 18 and 208.
    for (int t = 1; t <= 8; ++t) {
        const int at = distAt + 3 * (t - 1);
        f[at] = char(t);
        f[at + 1] = char(16 + board);
        f[at + 2] = char(200 + t);
    }
    return f;
}

class BoardFileTest : public NumberedFileTest {};

TEST_F(BoardFileTest, WritesTheEnhancedLayoutForEveryType4Format)
{
    SeedBoards();
    // Slot 3, point 5: a lower-case code, a padded caller ID and the fault block.
    Sql(QStringLiteral("UPDATE DEFINEDARCH SET Arch = 'a12', CallerID = '  Front Desk  ', DetectFault = 1, "
                       "FaultStatus = 1, WiringChanged = 3, VoiceChipPhrase = 30, EB5 = 1, EB6 = 2, EB7 = 3, EB8 = 4 "
                       "WHERE DArchID = 53"));
    Sql(QStringLiteral("UPDATE DEFINEDARCH SET Arch = NULL WHERE DArchID = 54"));
    QByteArray expected = expectedBoardFile(2, true);
    // Point 5 is the fifth record, so it starts at 1 + 32 * 4 = 129.
    const int at5 = 1 + 32 * 4;
    expected[at5] = char(0x0D);
    expected[at5 + 1] = char(0x12);
    // The spaces around the stored caller ID are dropped, and the field is then filled up on the
    // right to 15 bytes.
    expected.replace(at5 + 9, 15, QByteArray("Front Desk     "));
    // FaultStatus is 1 and WiringChanged is 3 in the row, but both bytes are written as 0. The
    // other six values of the block go out as stored.
    const char fault[8] = {1, 0, 0, 30, 1, 2, 3, 4};
    expected.replace(at5 + 24, 8, QByteArray(fault, 8));
    // Point 6 has a Null code, which is written as FF FF.
    expected[at5 + 32] = char(0xFF);
    expected[at5 + 33] = char(0xFF);

    // The three versions of type 4 share one board layout, down to the version byte.
    for (Single v : {V401(), V500(), V508()}) {
        QByteArray out;
        EXPECT_TRUE(WriteBoardFile(out, 2, 4, v)) << v;
        EXPECT_TRUE(SameBytes(expected, out)) << "type 4 at " << v;
    }
    // Other boards are untouched by that slot's edits.
    QByteArray out;
    EXPECT_TRUE(WriteBoardFile(out, 14, 4, V508()));
    EXPECT_TRUE(SameBytes(expectedBoardFile(14, true), out));
}

// The caller ID, fault and additional values set here have no place in a 9-byte record. The file
// must be the same as if they had never been set.
TEST_F(BoardFileTest, WritesNineByteRecordsForAStandardSystem)
{
    SeedBoards();
    Sql(QStringLiteral("UPDATE DEFINEDARCH SET CallerID = 'Lobby', DetectFault = 1, EB5 = 9"));
    QByteArray out;
    EXPECT_TRUE(WriteBoardFile(out, 0, 1, 1.0f));
    EXPECT_TRUE(SameBytes(expectedBoardFile(0, false), out));
}

TEST_F(BoardFileTest, ReadsEveryFieldWhenTheCurrentTypeIsEnhanced)
{
    QByteArray file = expectedBoardFile(2, true);
    const int at5 = 1 + 32 * 4;
    file.replace(at5 + 9, 15, QByteArray("  Nurse 2      "));
    // The flags are not copied byte for byte: 2, 0, 1 at the start of this block is stored as
    // DetectFault 0, FaultStatus 1 and WiringChanged 1. The last five bytes arrive unchanged.
    const char fault[8] = {2, 0, 1, 44, 5, 6, 7, 8};
    file.replace(at5 + 24, 8, QByteArray(fault, 8));
    file[1 + 32 * 5 + 24] = 1; // point 6 detects faults, status byte set
    file[1 + 32 * 5 + 25] = 1;

    ASSERT_TRUE(ReadBoardFile(file, 2, 4, V508()));
    // Row 53 can be followed from the layout: code 153, AccessDN 0x66 = 102, SLDataNight 224 - 5 =
    // 219 and VectoredNight2 (5 + 1) % 4 = 2.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DArchID, DArchStn, Board, Arch, AccessDN, SLDataNight, VectoredNight2, "
                                  "CallerID, DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, EB5, EB6, EB7, "
                                  "EB8, FaultTime FROM DEFINEDARCH WHERE DArchID IN (53, 54, 55) ORDER BY DArchID")),
              (QStringList{QStringLiteral("53|53|2|153|102|219|2|Nurse 2|0|1|1|44|5|6|7|8|<null>"),
                           QStringLiteral("54|54|2|154|102|218|3|<null>|1|1|0|0|0|0|0|0|<null>"),
                           QStringLiteral("55|55|2|155|102|217|0|<null>|0|0|0|0|0|0|0|0|<null>")}));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM DEFINEDARCH WHERE Board = 2")).toInt(), 24);
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupNum, Byte1, Byte2, Byte3 FROM GROUPS WHERE GroupNum IN (1, 72) "
                                  "ORDER BY GroupsId")),
              (QStringList{QStringLiteral("1|255|255|255"), QStringLiteral("72|72|2|0")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupNum, Byte1, Byte2, Byte3 FROM EVENTDIST ORDER BY EventDist")).size(), 8);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM EVENTDIST WHERE GroupNum = 8")),
              QStringList{QStringLiteral("8|18|208")});
    EXPECT_FALSE(Ctx().config.DataChanged);
}

// The version byte of the file fixes the record length and the current type decides what is kept.
// With type 1 the caller ID is stored as Null and DetectFault and FaultStatus as 0, while the
// wiring byte, the phrase and the EB bytes are still taken over.
TEST_F(BoardFileTest, AStandardCurrentTypeKeepsOnlyThePassThroughBytesOfTheFaultBlock)
{
    QByteArray file = expectedBoardFile(0, true);
    file.replace(1 + 9, 15, QByteArray("Caller         "));
    const char fault[8] = {1, 1, 1, 44, 5, 6, 7, 8};
    file.replace(1 + 24, 8, QByteArray(fault, 8));

    ASSERT_TRUE(ReadBoardFile(file, 0, 1, 1.0f));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CallerID, DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, EB5, EB8 "
                                  "FROM DEFINEDARCH WHERE DArchID = 1")),
              QStringList{QStringLiteral("<null>|0|0|1|44|5|8")});
    // The records after it stay aligned.
    EXPECT_EQ(Value(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID = 24")).toString(), QStringLiteral("124"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Byte2 FROM EVENTDIST WHERE GroupNum = 1")).toInt(), 16);
}

// The file has 9-byte records although the current type is enhanced, so the reader must go by the
// file's own version byte. Taking 32 bytes per record would misplace everything after the first
// station.
TEST_F(BoardFileTest, AVersion0FileReadIntoAnEnhancedTypeGivesEmptyExtras)
{
    ASSERT_TRUE(ReadBoardFile(expectedBoardFile(7, false), 7, 4, V508()));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT CallerID, DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, "
                                  "EB5, EB6, EB7, EB8 FROM DEFINEDARCH")),
              QStringList{QStringLiteral("<null>|0|0|0|0|0|0|0|0")});
    // Board 7, point 24 is station 192, so its code is 100 + 192 = 292.
    EXPECT_EQ(Value(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID = 7 * 24 + 24")).toString(),
              QStringLiteral("292"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Byte3 FROM EVENTDIST WHERE GroupNum = 8")).toInt(), 208);
}

TEST_F(BoardFileTest, AFileReadAndWrittenAgainIsTheSame)
{
    SeedBoards();
    Sql(QStringLiteral("UPDATE DEFINEDARCH SET CallerID = 'Gym', DetectFault = 1, VoiceChipPhrase = 99, EB7 = 7, "
                       "Arch = 'B1' WHERE Board = 4 AND DArchID % 3 = 0"));
    QByteArray original;
    ASSERT_TRUE(WriteBoardFile(original, 4, 4, V508()));

    // These databases start without the seeded rows, so the second file can be built from nothing
    // but what the read stored.
    qmb::test::ScratchDatabases fresh;
    ASSERT_TRUE(ReadBoardFile(original, 4, 4, V508()));
    QByteArray again;
    ASSERT_TRUE(WriteBoardFile(again, 4, 4, V508()));
    EXPECT_TRUE(SameBytes(original, again));
}

TEST_F(BoardFileTest, ACallerIdOfSixteenCharactersFailsTheSave)
{
    guard.allowErrors();
    SeedBoards();
    // The field holds 15 bytes. Station 30 is point 6 of board 1, so board 0 is not affected and
    // can still be saved.
    Sql(QStringLiteral("UPDATE DEFINEDARCH SET CallerID = '0123456789ABCDEF' WHERE DArchID = 30"));
    QByteArray out;
    EXPECT_FALSE(WriteBoardFile(out, 1, 4, V508()));
    ASSERT_FALSE(guard.errors().empty());
    EXPECT_EQ(guard.errors().front().module, QStringLiteral("ModOutput2Files"));
    EXPECT_EQ(guard.errors().front().procedure, QStringLiteral("PutDefinedArchs"));
    // The other boards still save.
    EXPECT_TRUE(WriteBoardFile(out, 0, 4, V508()));
}

TEST_F(BoardFileTest, BadOrMissingRowsFailTheSave)
{
    guard.allowErrors();
    // procedure is the name expected in the report. It tells which of the three parts of the file
    // refused the row.
    struct Case {
        const char* why;
        const char* sql;
        const char* procedure;
    };
    const Case cases[] = {
        {"null byte", "UPDATE DEFINEDARCH SET AccessDN = NULL WHERE DArchID = 2", "PutDefinedArchs"},
        {"byte above 255", "UPDATE DEFINEDARCH SET EB8 = 256 WHERE DArchID = 3", "PutDefinedArchs"},
        {"caller ID character outside the code page",
         "UPDATE DEFINEDARCH SET CallerID = 'Caf\u00e9 \u2603' WHERE DArchID = 2", "PutDefinedArchs"},
        {"missing station", "DELETE FROM DEFINEDARCH WHERE DArchID = 24", "PutDefinedArchs"},
        {"missing group", "DELETE FROM GROUPS WHERE Board = 0 AND GroupNum = 40", "PutGroups"},
        {"negative time group", "UPDATE EVENTDIST SET Byte2 = -1 WHERE Board = 0 AND GroupNum = 8", "PutEventDist"},
    };
    for (const Case& c : cases) {
        // Each case starts from new databases, so a fault cannot carry over. The guard keeps its
        // errors across the cases, which is why they are counted before each write.
        qmb::test::ScratchDatabases fresh;
        SeedBoards();
        Sql(QString::fromUtf8(c.sql));
        const size_t before = guard.errors().size();
        QByteArray out;
        EXPECT_FALSE(WriteBoardFile(out, 0, 4, V508())) << c.why;
        ASSERT_GT(guard.errors().size(), before) << c.why;
        EXPECT_EQ(guard.errors().back().procedure, QString::fromLatin1(c.procedure)) << c.why;
    }
}

TEST_F(BoardFileTest, OneReadOfTheBoardTablesForAWholeSaveWritesEveryBoardAsItsOwnQueries)
{
    // A save reads each board table once for all fifteen boards; every
    // board's file, whether it could be written and what was reported must
    // be what the board's own queries give, however the rows lie.
    guard.allowErrors();
    struct Case {
        const char* why;
        std::vector<const char*> sql;
    };
    // The first two cases give plain rows and rows whose keys sort behind those of the other
    // boards. The rest leave a board with too few or too many rows, or hold a Board value that
    // equals no board number.
    const Case cases[] = {
        {"rows as a new configuration has them", {}},
        {"one board's rows after every other board's",
         {"UPDATE DEFINEDARCH SET DArchID = DArchID + 1000 WHERE Board = 3",
          "UPDATE GROUPS SET GroupsId = GroupsId + 5000 WHERE Board = 3"}},
        {"rows moved to another board",
         {"UPDATE GROUPS SET Board = 5 WHERE Board = 4 AND GroupNum = 20",
          "UPDATE EVENTDIST SET Board = 4 WHERE Board = 6 AND GroupNum = 2",
          "UPDATE DEFINEDARCH SET Board = 9 WHERE DArchID = 7"}},
        {"more rows than a board holds",
         {"INSERT INTO DEFINEDARCH (DArchID, Board, Arch, AccessDN) VALUES (2000, 1, '999', 7)",
          "INSERT INTO EVENTDIST (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (14, 9, 1, 2, 3)"}},
        {"a board given as text", {"UPDATE GROUPS SET Board = 'two' WHERE Board = 2 AND GroupNum = 30"}},
        {"a board given as a fraction, as bytes or not at all",
         {"UPDATE DEFINEDARCH SET Board = 2.5 WHERE DArchID = 50",
          "UPDATE EVENTDIST SET Board = NULL WHERE Board = 7 AND GroupNum = 1",
          "UPDATE GROUPS SET Board = x'01' WHERE Board = 1 AND GroupNum = 3"}},
    };
    for (const Case& c : cases) {
        qmb::test::ScratchDatabases fresh;
        SeedBoards();
        for (const char* sql : c.sql)
            Sql(QString::fromUtf8(sql));
        // Made anew after the case's statements have run, since it keeps the rows it has read for
        // all the boards that follow.
        SaveReads reads;
        for (int board = 0; board < kBoardFiles; ++board) {
            const size_t before = guard.errors().size();
            QByteArray alone;
            // The board's own queries set the standard: the result, the bytes and the reports of
            // this call are what the shared read has to match.
            const bool aloneOk = WriteBoardFile(alone, board, 4, V508());
            QStringList aloneSaid;
            for (size_t i = before; i < guard.errors().size(); ++i)
                aloneSaid << guard.errors()[i].procedure + QLatin1Char(':') + guard.errors()[i].description;
            // Marks where the reports of the first write end, so that those of the second can be
            // gathered separately.
            const size_t between = guard.errors().size();
            QByteArray shared;
            EXPECT_EQ(WriteBoardFile(shared, board, 4, V508(), &reads), aloneOk) << c.why << ", board " << board;
            QStringList sharedSaid;
            for (size_t i = between; i < guard.errors().size(); ++i)
                sharedSaid << guard.errors()[i].procedure + QLatin1Char(':') + guard.errors()[i].description;
            EXPECT_TRUE(SameBytes(alone, shared)) << c.why << ", board " << board;
            EXPECT_EQ(sharedSaid, aloneSaid) << c.why << ", board " << board;
        }
    }
}

TEST_F(BoardFileTest, AByteFieldOfEveryKindOfValueIsWrittenOrReportedAlikeAloneAndFromTheSavesRead)
{
    // Whole numbers are taken from the engine as they lie; any other value
    // still goes through the field's checks, and what a value gives does
    // not depend on how the board's rows were read.
    guard.allowErrors();
    struct Case {
        const char* value;
        int byte;           ///< the byte written, where the value is good
        const char* report; ///< what is reported where it is not
    };
    // Text and fractions that come to a whole number are accepted, even with spaces around them.
    // The largest 64-bit number has 255 as its low byte, so cutting it down instead of checking it
    // would write a believable wrong value.
    const Case cases[] = {
        {"12", 12, nullptr},
        {"'12'", 12, nullptr},
        {"12.0", 12, nullptr},
        {"' 7 '", 7, nullptr},
        {"255", 255, nullptr},
        {"0", 0, nullptr},
        {"256", 0, "Overflow (Byte2 = 256)"},
        {"-1", 0, "Overflow (Byte2 = -1)"},
        {"9223372036854775807", 0, "Overflow (Byte2 = 9223372036854775807)"},
        {"NULL", 0, "Invalid use of Null (Byte2)"},
        {"'twelve'", 0, "Type mismatch (Byte2)"},
    };
    const int board = 2, groupNum = 5;
    // Byte2 of group 5 lies at 769 + 3 * 4 + 1 = 782.
    const int at = 769 + 3 * (groupNum - 1) + 1;
    for (const Case& c : cases) {
        qmb::test::ScratchDatabases fresh;
        SeedBoards();
        Sql(QStringLiteral("UPDATE GROUPS SET Byte2 = %1 WHERE Board = %2 AND GroupNum = %3")
                .arg(QString::fromUtf8(c.value))
                .arg(board)
                .arg(groupNum));
        SaveReads reads;
        // The same row is written twice, first by the board's own query and then from the shared
        // read. The cast is needed because the elements of a braced list must all have one type,
        // and nullptr has its own.
        for (SaveReads* shared : {static_cast<SaveReads*>(nullptr), &reads}) {
            const char* how = shared ? "from the save's read" : "alone";
            const size_t before = guard.errors().size();
            QByteArray out;
            EXPECT_EQ(WriteBoardFile(out, board, 4, V508(), shared), c.report == nullptr) << c.value << ' ' << how;
            if (c.report) {
                ASSERT_EQ(guard.errors().size(), before + 1) << c.value << ' ' << how;
                EXPECT_EQ(guard.errors().back().description, QString::fromUtf8(c.report)) << how;
                EXPECT_EQ(guard.errors().back().procedure, QStringLiteral("PutGroups")) << how;
            } else {
                EXPECT_EQ(guard.errors().size(), before) << c.value << ' ' << how;
            }
            // A failure ends the file after the part it failed in.
            QByteArray expected = expectedBoardFile(board, true).left(c.report ? 985 : 1009);
            expected[at] = char(c.byte);
            EXPECT_TRUE(SameBytes(out, expected)) << c.value << ' ' << how;
        }
    }
}

TEST_F(BoardFileTest, ShortOrEmptyFilesStillGiveEveryRow)
{
    // The sizes leave no version byte, nothing after it, a cut inside the fourth station record,
    // and a file that lacks its last byte. That last byte is Byte3 of time group 8, which would be
    // 208 and must read as 0.
    for (int size : {0, 1, 100, 1008}) {
        qmb::test::ScratchDatabases fresh;
        const QByteArray file = expectedBoardFile(5, true).left(size);
        EXPECT_TRUE(ReadBoardFile(file, 5, 4, V508())) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM DEFINEDARCH")).toInt(), 24) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM GROUPS")).toInt(), 72) << size;
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM EVENTDIST")).toInt(), 8) << size;
        // Missing bytes read as 0.
        EXPECT_EQ(Value(QStringLiteral("SELECT Byte3 FROM EVENTDIST WHERE GroupNum = 8")).toInt(), 0) << size;
    }
}

TEST_F(BoardFileTest, TheHandlersCoverSlots1To15AndUseTheCurrentType)
{
    RegisterBoardFiles();
    // File numbers 2 to 16 stand for boards 0 to 14, so number 16 below is board 14 and its first
    // station is 14 * 24 + 1 = 337.
    for (int fileNo = 2; fileNo <= 16; ++fileNo)
        EXPECT_NE(FindFileHandler(fileNo), nullptr) << fileNo;
    QByteArray file = expectedBoardFile(14, true);
    file.replace(1 + 9, 15, QByteArray("Caller         "));
    FileReadContext ctx;
    ctx.fileNo = 16;
    ctx.setSysType = 4;
    ctx.setVersion = V508();
    // The set is type 4 but the current type is 1, so the caller ID in the file must not be
    // stored. Passing the set's type on instead would keep it.
    ctx.curSysType = 1;
    ctx.curVersion = 1.0f;
    ASSERT_TRUE(FindFileHandler(16)->read(file, ctx));
    EXPECT_TRUE(Value(QStringLiteral("SELECT CallerID FROM DEFINEDARCH WHERE DArchID = 14 * 24 + 1")).isNull());

    qmb::test::ScratchDatabases fresh;
    SeedBoards();
    FileWriteContext w;
    w.fileNo = 3;
    w.sysType = 4;
    w.version = V401();
    QByteArray out;
    EXPECT_TRUE(FindFileHandler(3)->write(out, w));
    // Type 4 at 4.01 must already give the long layout: 1009 bytes with version byte 1.
    EXPECT_EQ(out.size(), 1009);
    EXPECT_EQ(out.at(0), 1);
}

} // namespace
