// The shipped configuration template: every working-database table with
// every field, the fixed rows the program relies on, and counters that
// count from 1.
#include "core/Database.h"
#include "core/Version.h"
#include "fileset/files/EventFiles.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace qmb;

namespace
{

// One table with its fields. The order of the fields counts, because the test below compares them
// as a sequence and not as a set.
struct TableFields {
    const char* table;
    std::vector<const char*> fields;
};

// Table -> fields, in the order the table reference gives them.
const std::vector<TableFields> kTemplateTables = {
    {"ADMIN",
     {"StationNo", "AdminID", "archno", "cf_index", "Priority", "aa_va", "CallerID", "VoiceChipPhrase", "EB2", "EB3",
      "EB4", "EB5", "EB6", "EB7", "EB8", "HfDirCtl", "HfSilencePeriod", "HfAudioDelay"}},
    {"DEFINEDARCH", {"DArchID",         "Board",       "Arch",         "AccessDN",     "DArchStn",
                     "SLDataDay",       "SLDataNight", "VectoredDay1", "VectoredDay2", "VectoredNight1",
                     "VectoredNight2",  "CallerID",    "DetectFault",  "FaultStatus",  "WiringChanged",
                     "VoiceChipPhrase", "EB5",         "EB6",          "EB7",          "EB8",
                     "FaultTime"}},
    {"CARDDATA", {"Board", "CardID", "PartID", "NumStns", "Description"}},
    {"CARDSTATES", {"DetectFaults", "Byte1", "Byte2", "Byte3"}},
    {"GROUPS", {"GroupsId", "Board", "GroupNum", "Byte1", "Byte2", "Byte3"}},
    {"EVENTDIST", {"EventDist", "Board", "GroupNum", "Byte1", "Byte2", "Byte3"}},
    {"AUXSOURCES", {"AuxSource", "Board", "Byte1", "Byte2", "Byte3"}},
    {"AUDIOGROUPS", {"GroupNum", "GroupName"}},
    {"TIMEGROUPS", {"GroupNum", "GroupName"}},
    {"MUSICGROUPS", {"GroupNum", "GroupName"}},
    {"GRAPHICS", {"GraphicId", "GraphicsNo", "Byte1", "Byte2", "Byte3"}},
    {"CBINPUTMAPS", {"StationID", "Byte1High", "Byte1Low", "Byte2", "Byte3"}},
    {"INPUTS", {"InputNo", "Type", "Byte1", "Byte2", "Byte3", "Byte4"}},
    {"INPUTCARDS", {"InputCardsId", "Byte1", "Byte2", "Byte3", "ExtByte1", "ExtByte2", "ExtByte3"}},
    {"INPUTCARDINFO", {"CardNo", "CardSlot", "Relay"}},
    {"LINKINFO", {"Board1Links", "Board2Links", "Board3Links", "Board4Links", "NoAnalogPaths"}},
    {"LINKXPT", {"BoardNo", "FirstLevel", "SecondLevel"}},
    {"PAGEGROUPS", {"PageGroup", "BoardNo"}},
    {"SPECIALLIST", {"SPid", "List", "Arch"}},
    {"RELAYS",
     {"RelayNo", "State", "RelayName", "MsgNum", "GroupVal", "SchedDays", "SchedOnTimeHr", "SchedOnTimeMin",
      "SchedOnTimeSec", "SchedOffTimeHr", "SchedOffTimeMin", "SchedOffTimeSec", "OnSeconds", "OffSeconds"}},
    {"FOLLOWGROUPS", {"RelayNo", "ByteNum", "ByteVal"}},
    {"EVENTS",
     {"EventNo", "EHour", "EMin", "EEvent", "EDuration", "EGroups1", "EGroups2", "EGroups3", "EGroups4", "EGroups5",
      "EGroups6", "EGroups7", "EGroups8", "EGroups9", "ERelays", "MsgNum"}},
    {"SCHEDULEDAYS", {"ScheduleNo", "SchedName", "DSun", "DMon", "DTue", "DWed", "DThu", "DFri", "DSat", "DHol"}},
    {"SCHEDULEDATES", {"DateNum", "GroupNum", "IsHoliday"}},
    {"SCHEDULEGROUPS", {"GroupNum", "Byte1", "Byte2"}},
    {"HOLIDAYLIST", {"HolidayNo", "HMonth", "HDay"}},
    {"DAYNIGHTTIMES", {"DayNightId", "Day", "Desc", "Hour", "Minute"}},
    {"DEFTONES", {"ListNo", "Tone", "Duration"}},
    {"PROGRAMTONERATES", {"ProgramToneRatesId", "Type", "OnTime", "OffTime"}},
    {"TONEMESSAGES", {"ToneNum", "MsgNum"}},
    {"TEXTMESSAGES", {"MsgNum", "MsgText"}},
    {"MISC",
     {"MiscID",
      "FeaturePassword",
      "SystemPassword",
      "DiagPassword",
      "VoiceAnnounceInitDelay",
      "VoiceAnnounceInterDelay",
      "SLRingThrough",
      "AdminHookswitch",
      "OffhookTimeout",
      "FirstDigitStar",
      "AllowNormAllCall",
      "AllowEmergAllCall",
      "AllowCrossPointReset",
      "EmerTimeOut",
      "EmerAdmin",
      "EmerXferPG",
      "EmerXFer2Paging",
      "EmerXFer2PageTimeOut",
      "PrivacyTone",
      "ConfTone",
      "PreAnnounceTone",
      "OneWayPhrase",
      "HandsfreePhrase",
      "SystemType",
      "SystemID",
      "ModemBaud",
      "DSTSPMonth",
      "DSTSPDay",
      "DSTSPHour",
      "DSTFMonth",
      "DSTFDay",
      "DSTFHour",
      "SchedStartMonth",
      "SchedStartYear",
      "SpeakerVolume",
      "PhoneVolume"}},
    {"FILETYPE", {"FileNo", "Byte1", "Byte2", "Byte3", "Byte4"}},
    {"DEFAUX", {"CardNo", "PortType", "Baud", "BCDDir", "BCDType", "AClockType", "BClockType"}},
    {"TIMESERVER",
     {"AutoCorrect", "AutoHour", "AutoMin", "OffsetHour", "OffsetMin", "ServerIP1", "ServerPort1", "ServerIP2",
      "ServerPort2", "DSTCorrect"}},
    {"TIMECLOCKDIALING", {"TrunkAccess", "Number", "TimeHr", "TimeMin", "Attempts", "Format", "DayMask"}},
    {"SMDR",
     {"SendPriUDP", "PriUDPAddress", "SendSecUDP", "SecUDPAddress", "SendMulticast", "MulticastAddress", "TTL"}},
    {"VOICECHIP", {"PhraseID", "PhraseDesc", "PhraseDur", "RealDur"}},
    {"VOICEVOLUMES", {"PhraseID", "Offset"}},
    {"RAFILES", {"FileID", "FileDesc", "FileUsed", "FileSize"}},
    {"Ostrel", {"UseOstrel", "ServerIP", "ServerLogin", "ServerPass", "FTPDir"}},
    {"DBVERSION", {"DBVersion"}},
};

QStringList columnsOf(const Db& db, const QString& table)
{
    QStringList cols;
    db.forEach(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
               [&](const QSqlQuery& q) { cols << q.value(0).toString(); });
    return cols;
}

// The database handle is declared after the scratch databases because members are built in that
// order and ConfigDb() needs them in place. A fresh fixture is made for each test, so the tests
// that insert or update rows get their own set of objects.
class TemplateTest : public ::testing::Test
{
  protected:
    test::ContextGuard guard;
    test::ScratchDatabases dbs{false};
    Db db = ConfigDb();
};

} // namespace

TEST_F(TemplateTest, HoldsEveryTableWithEveryFieldOfTheReference)
{
    for (const TableFields& t : kTemplateTables) {
        QStringList expected;
        for (const char* f : t.fields)
            expected << QString::fromLatin1(f).toLower();
        QStringList actual = columnsOf(db, QString::fromLatin1(t.table));
        // SQLite ignores case in column names, so both sides are lowered and a difference in case
        // alone does not count.
        for (QString& c : actual)
            c = c.toLower();
        // Joining the fields makes a missing, added or swapped one show up in a single readable
        // line. For CARDDATA both sides should read "board cardid partid numstns description".
        EXPECT_EQ(expected.join(' ').toStdString(), actual.join(' ').toStdString()) << t.table;
    }
}

TEST_F(TemplateTest, HoldsNoOtherTableAndNoScratchTable)
{
    QStringList expected;
    // Names are raised to upper case before sorting, as the query does, so "Ostrel" is placed as
    // OSTREL on both sides. Sorting first would put it after all the upper case names.
    for (const TableFields& t : kTemplateTables)
        expected << QString::fromLatin1(t.table).toUpper();
    expected.sort();
    QStringList actual;
    // SQLite lists its own sqlite_sequence here as soon as a table uses AUTOINCREMENT, so such a
    // table in the template would make this comparison fail. The counters tested further down
    // therefore have to work without that keyword.
    db.forEach(QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type='table' ORDER BY upper(name)"), {},
               [&](const QSqlQuery& q) { actual << q.value(0).toString(); });
    EXPECT_EQ(expected.join(' ').toStdString(), actual.join(' ').toStdString());
    EXPECT_FALSE(db.hasTable(QStringLiteral("TEMPCODES")));
}

TEST_F(TemplateTest, HasVersion13)
{
    EXPECT_EQ(13, db.scalar(QStringLiteral("SELECT DBVersion FROM DBVERSION")).toInt());
    // The scalar above reads a single row, so the count is needed to show that there is no second
    // version row with another number.
    EXPECT_EQ(1, db.scalar(QStringLiteral("SELECT count(*) FROM DBVERSION")).toInt());
}

TEST_F(TemplateTest, HoldsTheFixedRowsInKeyOrder)
{
    struct Case {
        const char* sql;
        const char* expected;
    };
    // Most entries list every key, while the longer tables are summed up as count, lowest and
    // highest: "16:1-16" means sixteen rows numbered from 1 to 16. Keys do not all start at the
    // same number, as ADMIN stations and TONEMESSAGES begin at 0 and the others at 1. In
    // DAYNIGHTTIMES the eight rows with Day 1 come before the eight with Day 0, each group
    // starting with Holiday, so "1Holiday" is the first row.
    const Case cases[] = {
        {"SELECT StationNo FROM ADMIN ORDER BY AdminID", "0,1,2,3"},
        {"SELECT count(*) FROM MISC", "1"},
        {"SELECT FileNo FROM FILETYPE ORDER BY FileNo", "1,2,3"},
        {"SELECT CardNo FROM DEFAUX ORDER BY CardNo", "1,2,3,4"},
        {"SELECT InputNo FROM INPUTS ORDER BY InputNo", "1,2,3,4,5,6"},
        {"SELECT RelayNo FROM RELAYS ORDER BY RelayNo", "1,2,3,4,5,6,7,8"},
        {"SELECT ListNo FROM DEFTONES ORDER BY ListNo", "1,2,3,4,5,6,7,8"},
        {"SELECT ProgramToneRatesId FROM PROGRAMTONERATES ORDER BY 1", "1,2,3,4,5,6"},
        {"SELECT count(*) || ':' || min(ScheduleNo) || '-' || max(ScheduleNo) FROM SCHEDULEDAYS", "16:1-16"},
        {"SELECT count(*) || ':' || min(HolidayNo) || '-' || max(HolidayNo) FROM HOLIDAYLIST", "15:1-15"},
        {"SELECT Day || Desc FROM DAYNIGHTTIMES ORDER BY DayNightId",
         "1Holiday,1Sun,1Mon,1Tue,1Wed,1Thu,1Fri,1Sat,0Holiday,0Sun,0Mon,0Tue,0Wed,0Thu,0Fri,0Sat"},
        {"SELECT ToneNum FROM TONEMESSAGES ORDER BY ToneNum", "0,1,2,3,4"},
        {"SELECT count(*) FROM CARDSTATES", "1"},
        {"SELECT count(*) FROM LINKINFO", "1"},
        {"SELECT count(*) FROM Ostrel", "1"},
        {"SELECT count(*) FROM TIMESERVER", "1"},
        {"SELECT count(*) FROM TIMECLOCKDIALING", "1"},
        {"SELECT count(*) FROM SMDR", "1"},
    };
    // The statement is added to the failure text, since the expected value alone, often just "1",
    // would not tell which table is wrong.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, test::ColumnText(db, QString::fromLatin1(c.sql)).toStdString()) << c.sql;
}

TEST_F(TemplateTest, FixedRowsHoldTheSpecifiedFirstValues)
{
    struct Case {
        const char* sql;
        const char* expected;
    };
    // Each query glues several fields into one text per row, and rows are separated by commas. In
    // SQL a NULL in any part makes the whole text NULL, so a field without a first value fails the
    // comparison as well. The leading zeros of TrunkAccess and Number must survive, which a
    // numeric column would not allow: "00" would come back as "0". For PROGRAMTONERATES the first
    // row, "6/255/255", is Type 6 with OnTime 255 and OffTime 255.
    const Case cases[] = {
        {"SELECT AutoCorrect||','||AutoHour||','||AutoMin||','||OffsetHour||','||OffsetMin||','||ServerIP1||','||"
         "ServerPort1||','||ServerIP2||','||ServerPort2||','||DSTCorrect FROM TIMESERVER",
         "0,2,45,0,0,0.0.0.0,13,0.0.0.0,13,0"},
        {"SELECT Board1Links||','||Board2Links||','||Board3Links||','||Board4Links||','||NoAnalogPaths FROM LINKINFO",
         "255,255,255,255,0"},
        {"SELECT UseOstrel||','||ServerIP FROM Ostrel", "0,0.0.0.0"},
        {"SELECT TrunkAccess||','||Number||','||TimeHr||','||TimeMin||','||Attempts||','||Format||','||DayMask "
         "FROM TIMECLOCKDIALING",
         "00,00000000000,23,0,3,0,0"},
        {"SELECT Type||'/'||OnTime||'/'||OffTime FROM PROGRAMTONERATES ORDER BY ProgramToneRatesId",
         "6/255/255,5/255/255,6/20/20,2/20/255,7/15/25,9/25/45"},
        {"SELECT DetectFaults FROM CARDSTATES", "1"},
        {"SELECT FeaturePassword FROM MISC", "7629"},
        {"SELECT HfDirCtl||'/'||HfSilencePeriod||'/'||HfAudioDelay FROM ADMIN ORDER BY StationNo",
         "600/24/8,600/24/8,600/24/8,600/24/8"},
        {"SELECT Type FROM INPUTS ORDER BY InputNo", "255,255,255,255,255,255"},
        {"SELECT State||'/'||OnSeconds||'/'||OffSeconds FROM RELAYS WHERE RelayNo=8", "0/1/1"},
        {"SELECT Byte3 FROM FILETYPE WHERE FileNo=2", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, test::ColumnText(db, QString::fromLatin1(c.sql)).toStdString()) << c.sql;
}

TEST_F(TemplateTest, TablesFilledByCodeAreEmpty)
{
    // These tables exist in the template but hold no rows. A sample row left in one of them would
    // become part of each configuration made from the template. The name is put into the text of
    // the statement because SQL does not accept a bound value in place of a table name.
    for (const char* t :
         {"DEFINEDARCH", "CARDDATA",     "GROUPS",      "EVENTDIST",     "AUXSOURCES",     "AUDIOGROUPS",  "TIMEGROUPS",
          "MUSICGROUPS", "GRAPHICS",     "CBINPUTMAPS", "INPUTCARDS",    "INPUTCARDINFO",  "LINKXPT",      "PAGEGROUPS",
          "SPECIALLIST", "FOLLOWGROUPS", "EVENTS",      "SCHEDULEDATES", "SCHEDULEGROUPS", "TEXTMESSAGES", "RAFILES"})
        EXPECT_EQ(0, db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toInt()) << t;
}

TEST_F(TemplateTest, CountersStartAtOne)
{
    struct Case {
        const char* insert;
        const char* key;
        const char* table;
    };
    // No statement names the key field, so SQLite has to assign it. These tables must be empty at
    // the start, because a leftover row with key 7 would make the next one 8.
    const Case cases[] = {
        {"INSERT INTO GROUPS (Board, GroupNum) VALUES (0, 1)", "GroupsId", "GROUPS"},
        {"INSERT INTO EVENTDIST (Board, GroupNum) VALUES (0, 1)", "EventDist", "EVENTDIST"},
        {"INSERT INTO GRAPHICS (GraphicsNo) VALUES (0)", "GraphicId", "GRAPHICS"},
        {"INSERT INTO SPECIALLIST (List) VALUES (1)", "SPid", "SPECIALLIST"},
        {"INSERT INTO INPUTCARDS (Byte1) VALUES (0)", "InputCardsId", "INPUTCARDS"},
    };
    for (const Case& c : cases) {
        db.exec(QString::fromLatin1(c.insert));
        // The same row is inserted twice on purpose: the first shows where the counter starts and
        // the second that it goes up by one.
        db.exec(QString::fromLatin1(c.insert));
        // Both names are filled in by a single call, and ORDER BY 1 sorts by the first selected
        // column, which is the key.
        EXPECT_EQ("1,2", test::ColumnText(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(c.key, c.table)).toStdString())
            << c.table;
    }
}

// SQLite compares text with = by exact case unless the column is declared otherwise, so finding
// 'a1' by "A1" and 'Hall' by "HALL" depends on how the template declares these columns. Rebuilding
// a table without that declaration would break such lookups without an error.
TEST_F(TemplateTest, CodesAndNamesCompareWithoutRegardToCase)
{
    db.exec(QStringLiteral("INSERT INTO DEFINEDARCH (DArchID, Arch) VALUES (1, 'a1')"));
    db.exec(QStringLiteral("INSERT INTO AUDIOGROUPS (GroupNum, GroupName) VALUES (1, 'Hall')"));
    EXPECT_EQ(
        1, db.scalar(QStringLiteral("SELECT count(*) FROM DEFINEDARCH WHERE Arch=?"), {QStringLiteral("A1")}).toInt());
    // The pattern is put together in SQL, so the bound "A" becomes 'A%' and finds codes that begin
    // with it. LIKE ignores the case of ASCII letters by default in SQLite, whatever the column
    // declares.
    EXPECT_EQ(
        1, db.scalar(QStringLiteral("SELECT count(*) FROM DEFINEDARCH WHERE Arch LIKE ? || '%'"), {QStringLiteral("A")})
               .toInt());
    EXPECT_EQ(1,
              db.scalar(QStringLiteral("SELECT count(*) FROM AUDIOGROUPS WHERE GroupName=?"), {QStringLiteral("HALL")})
                  .toInt());
    // Looks up a fixed row with a bound text value: exactly one ADMIN row must answer to "90".
    EXPECT_EQ(1,
              db.scalar(QStringLiteral("SELECT count(*) FROM ADMIN WHERE archno=?"), {QStringLiteral("90")}).toInt());
}

TEST_F(TemplateTest, ScheduleDayFieldsCarryTheHighestBitThroughTheScheduleFile)
{
    // The extended schedule file keeps each day value in two bytes, high byte first.
    db.exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DHol=32768, DSat=32769 WHERE ScheduleNo=16"));
    QByteArray file;
    // The schedule argument counts from 0 while ScheduleNo counts from 1, so 15 here writes the
    // row changed above, number 16. The read further down must use the same arguments to get back
    // to that row.
    ASSERT_TRUE(WriteEventFile(file, 15, 4, kVer5_08));
    // One leading byte and eight day values of two bytes each make 17 bytes. Stopping here keeps
    // the comparisons below from running on a file that is too short.
    ASSERT_GE(file.size(), 1 + 16);
    // The value 32768 is 0x8000, so its bytes are 80 and 00. The length is given explicitly
    // because the second byte is zero and would otherwise end the text after one byte.
    EXPECT_EQ(file.mid(1, 2), QByteArray("\x80\x00", 2)) << "holidays";
    // Holidays come first and Saturday last of the eight values, so Saturday starts at 1 + 7 * 2 =
    // 15. Its value 32769 is 0x8001, which shows that the highest and the lowest bit travel
    // together.
    EXPECT_EQ(file.mid(15, 2), QByteArray("\x80\x01", 2)) << "Saturday";

    // Clears both fields so that the values found afterwards can only have come from the file.
    db.exec(QStringLiteral("UPDATE SCHEDULEDAYS SET DHol=0, DSat=0 WHERE ScheduleNo=16"));
    ASSERT_TRUE(ReadEventFile(file, 15, 4, kVer5_08));
    // With the highest bit set, a signed 16 bit value would come back as -32768. The fields must
    // return the positive numbers that were stored.
    EXPECT_EQ("32768|32769",
              test::ColumnText(db, QStringLiteral("SELECT DHol || '|' || DSat FROM SCHEDULEDAYS WHERE ScheduleNo=16"))
                  .toStdString());
}
