// The message-sign files and export: switched off by the capability queries
// in this build, so they are driven here directly.
#include "AuxFilesKit.h"

#include "core/Cards.h"
#include "core/State.h"
#include "fileset/files/MessageSignExport.h"
#include "fileset/files/MessageSignFiles.h"
#include "startup/DefaultRows.h"

#include <QFileInfo>

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

// The event kind and duration are fixed, as the tests here vary only number, time and message.
void addEvent(int eventNo, int hour, int minute, int msgNum)
{
    Sql("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration, MsgNum) VALUES (?, ?, ?, 1, 5, ?)",
        {eventNo, hour, minute, msgNum});
}

class MessageSignFilesTest : public AuxFileTest
{
};

TEST_F(MessageSignFilesTest, ServerSettingsFileHoldsFlagAddressAndThreeTexts)
{
    // The NULL password is there to show that an absent text still takes up its place as a lone
    // carriage return.
    Sql("UPDATE Ostrel SET UseOstrel = 1, ServerIP = '10.1.2.3', ServerLogin = 'ab', ServerPass = NULL, FTPDir = "
        "'signs1'");
    ASSERT_TRUE(PutOstrAdmin(folder(), 4, V508()));
    // The length is explicit because of the leading zero byte. After it come the flag, the four
    // address bytes and the texts, each closed by a carriage return: 6 + 3 + 1 + 7 = 17.
    const QByteArray want = QByteArray("\x00\x01\x0a\x01\x02\x03", 6) + "ab\r\rsigns1\r";
    EXPECT_EQ(want.size(), 17);
    EXPECT_TRUE(SameBytes(want, FileBytes(inFolder("ostradmn.tmp"))));

    freshDatabase();
    // Saving makes a .tmp file while loading looks for .usr, so the test puts the bytes under the
    // second name itself.
    PutFile(inFolder("ostradmn.usr"), want);
    ASSERT_TRUE(GetOstrAdmin(folder()));
    EXPECT_EQ(Rows("SELECT * FROM Ostrel"), QStringList({"1|10.1.2.3|ab|<null>|signs1"}));
}

TEST_F(MessageSignFilesTest, ShortServerFileAndOtherFlagValues)
{
    ASSERT_TRUE(ReadOstrAdminFile(QByteArray("\x00\x01", 2)));
    EXPECT_EQ(Rows("SELECT * FROM Ostrel"), QStringList({"1|0.0.0.0|<null>|<null>|<null>"}));
    // Only a flag of 1 counts as set here, so 2 is stored as 0. The last text needs no closing
    // carriage return.
    ASSERT_TRUE(ReadOstrAdminFile(QByteArray("\x00\x02\xc0\xa8\x00\x01x", 7)));
    EXPECT_EQ(Rows("SELECT * FROM Ostrel"), QStringList({"0|192.168.0.1|x|<null>|<null>"}));
    // No ostradmn.usr was put into the folder in this test, and loading reports that as failure.
    EXPECT_FALSE(GetOstrAdmin(folder()));
}

TEST_F(MessageSignFilesTest, AMalformedAddressFailsButKeepsTheLayout)
{
    guard.allowErrors();
    // Too few parts, a part above 255, letters, and nothing at all.
    for (const char* ip : {"10.1.2", "10.1.2.300", "a.b.c.d", ""}) {
        Sql("UPDATE Ostrel SET ServerIP = ?", {QString::fromLatin1(ip)});
        QByteArray f;
        EXPECT_FALSE(WriteOstrAdminFile(f, 4, V508())) << ip;
        // The address falls back to four zeros as a whole: the valid 10.1.2 of the second case is
        // not kept. The length stays 1 + 1 + 4 + 3 = 9.
        EXPECT_EQ(f, QByteArray("\x00\x00\x00\x00\x00\x00\r\r\r", 9)) << ip;
    }
}

TEST_F(MessageSignFilesTest, MessageTextsAreTrimmedAndTooLongOnesDropped)
{
    DefaultTxtMsgs();
    const QString thirty(30, QLatin1Char('x'));
    const QString thirtyOne(31, QLatin1Char('y'));
    Sql("UPDATE TEXTMESSAGES SET MsgText = ? WHERE MsgNum = 1", {thirty});
    Sql("UPDATE TEXTMESSAGES SET MsgText = ? WHERE MsgNum = 2", {thirtyOne});
    Sql("UPDATE TEXTMESSAGES SET MsgText = '  Fire drill ' WHERE MsgNum = 3");
    Sql("UPDATE TEXTMESSAGES SET MsgText = 'Last' WHERE MsgNum = 99");
    QByteArray f;
    ASSERT_TRUE(WriteOstrMessagesFile(f, 4, V508()));
    QByteArray want(1, '\0');
    // The writer passes texts on as they are, with their blanks and even at 31 characters;
    // trimming and the limit of 30 belong to the reader. The 95 bare carriage returns are messages
    // 4 to 98, and 255 closes the list.
    want +=
        Ansi(thirty) + '\r' + Ansi(thirtyOne) + '\r' + "  Fire drill \r" + QByteArray(95, '\r') + "Last\r" + char(255);
    EXPECT_TRUE(SameBytes(want, f));

    freshDatabase();
    ASSERT_TRUE(ReadOstrMessagesFile(f));
    EXPECT_EQ(Value("SELECT count(*) FROM TEXTMESSAGES").toInt(), 99);
    // Message 2 comes back as NULL, not cut down to 30 characters.
    EXPECT_EQ(Rows("SELECT MsgNum, MsgText FROM TEXTMESSAGES WHERE MsgText IS NOT NULL ORDER BY MsgNum"),
              QStringList({"1|" + thirty, "3|Fire drill", "99|Last"}));
}

TEST_F(MessageSignFilesTest, FewerTextsLeaveTheRestEmpty)
{
    ASSERT_TRUE(ReadOstrMessagesFile(QByteArray(1, '\0') + "a\rb\rc\rd\re\r" + char(255)));
    EXPECT_EQ(Value("SELECT count(*) FROM TEXTMESSAGES").toInt(), 99);
    EXPECT_EQ(Value("SELECT group_concat(MsgText, ',') FROM TEXTMESSAGES WHERE MsgNum <= 5").toString(), "a,b,c,d,e");
    // 99 rows less the five texts read.
    EXPECT_EQ(Value("SELECT count(*) FROM TEXTMESSAGES WHERE MsgText IS NULL").toInt(), 94);
}

TEST_F(MessageSignFilesTest, MappingsHoldRelaysTonesAndEventsInOrder)
{
    Sql("UPDATE RELAYS SET MsgNum = RelayNo");
    Sql("UPDATE TONEMESSAGES SET MsgNum = 90 + ToneNum");
    // Inserted out of order on purpose. The file sorts by event number before time, so event 0 at
    // 6:30 (11) and 7:05 (10) come ahead of event 1 at 6:00 (21).
    addEvent(1, 6, 0, 21);
    addEvent(0, 7, 5, 10);
    addEvent(0, 6, 30, 11);
    QByteArray f;
    ASSERT_TRUE(WriteOstrMappingsFile(f, 4, V508()));
    // A zero, eight relays 1 to 8, five tones 90 to 94 (tone numbers start at 0), the three events
    // and the closing 255.
    const QByteArray want = QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x5a\x5b\x5c\x5d\x5e\x0b\x0a\x15\xff", 18);
    EXPECT_TRUE(SameBytes(want, f));

    // The numbers are cleared but the rows stay: the file holds no event times, so reading can
    // only fill in events that already exist, in the same order.
    Sql("UPDATE RELAYS SET MsgNum = 0");
    Sql("UPDATE TONEMESSAGES SET MsgNum = 0");
    Sql("UPDATE EVENTS SET MsgNum = 0");
    PutFile(inFolder("ostrmaps.usr"), want);
    ASSERT_TRUE(GetOstrMappings(folder()));
    QByteArray again;
    ASSERT_TRUE(WriteOstrMappingsFile(again, 4, V508()));
    EXPECT_TRUE(SameBytes(want, again));
}

TEST_F(MessageSignFilesTest, AnEventNumberOf255EndsTheEventList)
{
    addEvent(0, 1, 0, 7);
    addEvent(0, 2, 0, 7);
    addEvent(0, 3, 0, 7);
    // The 14 zeros cover the leading byte, 8 relays and 5 tones. Event 1:00 takes the 9, the 255
    // stops the list, and the 9 behind it reaches no event, so the other two keep their 7.
    ASSERT_TRUE(ReadOstrMappingsFile(QByteArray(14, '\0') + QByteArray("\x09\xff\x09", 3)));
    EXPECT_EQ(Rows("SELECT EHour, MsgNum FROM EVENTS ORDER BY EHour"), QStringList({"1|9", "2|7", "3|7"}));
}

TEST_F(MessageSignFilesTest, WithoutEventsTheMappingsFileIsFifteenBytes)
{
    QByteArray f;
    ASSERT_TRUE(WriteOstrMappingsFile(f, 4, V508()));
    // 1 + 8 + 5 bytes and the closing 255.
    EXPECT_EQ(f.size(), 15);
    EXPECT_EQ(quint8(f.back()), 255);
}

TEST_F(MessageSignFilesTest, ANullMessageNumberFailsTheMappings)
{
    guard.allowErrors();
    Sql("UPDATE RELAYS SET MsgNum = NULL WHERE RelayNo = 3");
    QByteArray f;
    EXPECT_FALSE(WriteOstrMappingsFile(f, 4, V508()));
    // The NULL relay keeps its byte, so the values after it do not shift.
    EXPECT_EQ(f.size(), 15);
    EXPECT_FALSE(PutOstrMappings(folder(), 4, V508()));
}

// ---- Export -----------------------------------------------------------------------------

class MessageSignExportTest : public AuxFileTest
{
  protected:
    // Takes its card letters from the catalogue for system type 4: the first station card and the
    // first other card with a type other than 0. Every slot starts with the letter of type 0, so a
    // test without a station card needs no further setup.
    MessageSignExportTest()
    {
        CardCatalog().InitSystemCards(4);
        std::vector<clsCardInfo> cards;
        CardCatalog().GetAllCards(cards);
        for (const clsCardInfo& c : cards) {
            if (CardCatalog().IsStationCard(c.CardLetter()) && station.isEmpty())
                station = c.CardLetter();
            if (!CardCatalog().IsStationCard(c.CardLetter()) && c.CardType() != 0 && other.isEmpty())
                other = c.CardLetter();
        }
        for (QString& l : letters)
            l = CardCatalog().GetLetterFromType(0);
    }
    // Board 0 carries stations; its rows differ from point to point.
    void seedBoard0()
    {
        // Point 5 has no number and point 2 alone has a name, to cover blank and filled columns.
        for (int p = 1; p <= 24; ++p)
            Sql("INSERT INTO DEFINEDARCH (DArchID, Board, Arch, CallerID) VALUES (?, 0, ?, ?)",
                {p, p == 5 ? QVariant() : QVariant(QString::number(100 + p)),
                 p == 2 ? QVariant("Room 2") : QVariant()});
        for (int g = 1; g <= 72; ++g)
            Sql("INSERT INTO GROUPS (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (0, ?, ?, 0, ?)",
                {g, g, g == 72 ? 255 : 1});
        for (int g = 1; g <= 8; ++g)
            Sql("INSERT INTO EVENTDIST (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (0, ?, 1, 2, ?)", {g, g * 16});
    }
    void seedCommon()
    {
        // The default rows have to exist first, because the updates below change only rows that
        // are there.
        DefaultGroupNames();
        DefaultTxtMsgs();
        Sql("UPDATE ADMIN SET archno = '12', CallerID = NULL WHERE StationNo = 0");
        Sql("UPDATE ADMIN SET CallerID = 'Front Desk' WHERE StationNo = 1");
        // 300 does not fit two hex digits, which makes the width of each exported field visible.
        Sql("UPDATE MISC SET EmerTimeOut = 30, EmerAdmin = 1, EmerXferPG = 2, EmerXFer2Paging = 300, "
            "EmerXFer2PageTimeOut = 300");
        Sql("UPDATE RELAYS SET MsgNum = 3 WHERE RelayNo = 2");
        Sql("UPDATE TONEMESSAGES SET MsgNum = 16 WHERE ToneNum = 4");
        Sql("UPDATE SCHEDULEDAYS SET SchedName = 'Bells' WHERE ScheduleNo = 1");
        Sql("UPDATE AUDIOGROUPS SET GroupName = 'Gym' WHERE GroupNum = 72");
        Sql("UPDATE TEXTMESSAGES SET MsgText = 'Evacuate' WHERE MsgNum = 1");
    }
    // Every entry gets a colon and its own line, so an empty value still shows as a bare colon and
    // the line count holds.
    static QString lines(const QString& header, const QStringList& data)
    {
        QString s = header + "\r\n";
        for (const QString& d : data)
            s += ":" + d + "\r\n";
        return s;
    }
    static QStringList repeat(const QString& v, int n) { return QStringList(QList<QString>(n, v)); }

    // Phone numbers are right-aligned in four columns with the name straight after. In the system
    // section 30 becomes 1E; 300 appears once as its low byte, 300 - 256 = 44 = 2C, and once in
    // four digits as 012C. Tone 4 is the fifth line, with 16 as 10.
    QString expectedHead(const QStringList& events) const
    {
        return lines("[FILEVERSIONNUMBER]", {"00"}) +
               lines("[ADMINPHONES]", {"  12", "  91Front Desk", "  92", "  93"}) +
               lines("[SYSTEM]", {"1E", "01", "02", "2C", "012C"}) + lines("[EVENTS]", events) +
               lines("[RELAYS]", {"00", "03", "00", "00", "00", "00", "00", "00"}) +
               lines("[TONES]", {"00", "00", "00", "00", "10"});
    }
    static QString expectedTail()
    {
        // Schedule 1 is the first of the 88 names and audio group 72 the last.
        QStringList names = repeat("", 88);
        names[0] = "Bells";
        names[87] = "Gym";
        QStringList texts = repeat("", 99);
        texts[0] = "Evacuate";
        return lines("[GROUPNAMES]", names) + lines("[TEXTMESSAGES]", texts) + "[END]\r\n";
    }

    ExportSlotLetters letters;
    QString station, other;
};

TEST_F(MessageSignExportTest, ListsEverySectionForTheStationBoards)
{
    ASSERT_FALSE(station.isEmpty());
    seedCommon();
    seedBoard0();
    // An event line is the event number plus one, hour and minute in decimal, then the message in
    // two hex digits: 0, 7:05, 10 gives 1 07 05 0A, and 11, 23:59, 99 gives 12 23 59 63.
    addEvent(0, 7, 5, 10);
    addEvent(11, 23, 59, 99);
    letters[0] = station;
    // A card that carries no stations must add no board sections, so the expected text is the same
    // with or without it.
    if (!other.isEmpty())
        letters[1] = other;
    ASSERT_TRUE(CreateOstrelFile(folder(), letters, 4));

    QStringList stations;
    for (int p = 1; p <= 24; ++p)
        stations << (p == 5 ? "    " : " " + QString::number(100 + p)) + (p == 2 ? "Room 2" : "");
    QStringList audio;
    // Group 72 gives 4800FF: its number in hex, then the second and third bytes of its row.
    for (int g = 1; g <= 72; ++g)
        audio << QString("%1%2%3").arg(g, 2, 16, QChar('0')).toUpper().arg("00").arg(g == 72 ? "FF" : "01");
    QStringList time;
    for (int g = 1; g <= 8; ++g)
        time << QString("0102%1").arg(g * 16, 2, 16, QChar('0')).toUpper();
    const QString want = expectedHead({"107050A", "12235963"}) + lines("[STATIONS-BOARD00]", stations) +
                         lines("[AUDIOGROUPS-BOARD00]", audio) + lines("[TIMEGROUPS-BOARD00]", time) + expectedTail();
    EXPECT_TRUE(SameBytes(want.toLatin1(), FileBytes(inFolder("tyinfo.tmp"))));
}

TEST_F(MessageSignExportTest, WithoutEventsOrStationCardsTheSectionsAreEmpty)
{
    seedCommon();
    QByteArray text;
    ASSERT_TRUE(BuildOstrelExport(text, letters, 4));
    // The events header stays with no lines under it, while the board sections are left out
    // altogether.
    EXPECT_TRUE(SameBytes((expectedHead({}) + expectedTail()).toLatin1(), text));
}

TEST_F(MessageSignExportTest, AFailedSectionKeepsItsLinesAndTheEndLine)
{
    guard.allowErrors();
    seedCommon();
    letters[0] = station;
    // Board 0 lacks its rows: the three per-board sections fail but keep their line counts.
    QByteArray text;
    EXPECT_FALSE(BuildOstrelExport(text, letters, 4));
    const QString s = QString::fromLatin1(text);
    EXPECT_TRUE(s.endsWith("[END]\r\n"));
    // All 24 station lines are present but empty, and the next section still follows them.
    EXPECT_TRUE(s.contains("[STATIONS-BOARD00]\r\n" + QString(":\r\n").repeated(24) + "[AUDIOGROUPS-BOARD00]"));
    EXPECT_FALSE(guard.errors().empty());
    EXPECT_EQ(guard.errors().front().module, "modOstrel");
}

} // namespace
