/*
 * Fills the tables of a configuration with their starting rows. Each public function builds a
 * RowAppender from its INSERT text and feeds it rows in a loop; the appender reports refusals
 * itself, so a table that cannot take rows does not stop the others. No function returns a result,
 * and the database is what they share; DefaultDefinedArchs also carries a station counter for its
 * caller. The voice and RA file tables are emptied first, while elsewhere rows are added to what
 * is there. Several steps in ConvertFiles.cpp update these rows and fail if they are missing.
 */
#include "startup/DefaultRows.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"

#include <QSqlError>
#include <optional>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";
// DefaultDefinedArchs numbers stations board * 24 + point, so boards 0 to 14 with 24 points each
// give the identifiers 1 to 360 counted by the next constant.
constexpr int kNumBoards = 15;
constexpr int kNumStationIds = 360;

/// Appends rows through one prepared statement. A statement that cannot be
/// prepared (missing table or field) is reported once and every row is
/// skipped; a row that is refused is reported and the next row goes on.
class RowAppender
{
  public:
    RowAppender(const char* procedure, const QString& sql) : where_{kModule, procedure}, sql_(sql)
    {
        // If this fails, prepared_ stays false and add() skips its rows, so a missing table gives
        // one report rather than one for each row.
        Attempt(where_, [&] {
            Db db = ConfigDb();
            if (!db.isOpen())
                throw DbError(3420, QStringLiteral("Database not open: ") + db.connection());
            // Prepared once, kept for the rows; a refusal in Qt's driver's words.
            if (QSqlError e; !db.check(sql, &e)) {
                throw DbError(e.nativeErrorCode().toLong(),
                              e.text() + QStringLiteral(" [") + sql + QStringLiteral("]"));
            }
            prepared_ = true;
        });
    }

    void add(const QVariantList& values)
    {
        if (!prepared_)
            return;
        // Each row has its own Attempt, so a refused row ends here and the caller's loop goes on.
        Attempt(where_, [&] {
            // The connection's kept statement of this text, bound on the
            // engine's own interface; a refusal is told in the words of Qt's
            // driver alone, as a row refused has always been told.
            try {
                ConfigDb().exec(sql_, values);
            } catch (const DbError& e) {
                QString text = e.text();
                // Built to match the ending of the error text, with the statement cut at 200
                // characters. If the text ends differently, it is passed on whole.
                const QString statement = QStringLiteral(" [") + sql_.left(200) + QStringLiteral("]");
                if (text.endsWith(statement))
                    text.chop(statement.size());
                throw DbError(e.number(), text);
            }
        });
    }

  private:
    Where where_;
    QString sql_;
    bool prepared_ = false;
};

// A Null of string type for names and codes that are not set; text() below serves the fields that
// take an empty string instead.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

/// An empty text as a value: the SQL driver stores a null QString as Null.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

void emptyTable(const char* procedure, const char* table)
{
    // The table name is joined into the statement because a placeholder can stand for a value but
    // not for a table.
    Attempt({kModule, procedure},
            [&] { ConfigDb().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)); });
}

} // namespace

void DefaultCardData(const SlotLetterTable& slotLetters)
{
    RowAppender rows(
        "DefaultCardData",
        QStringLiteral("INSERT INTO CardData (Board, CardID, PartID, NumStns, Description) VALUES (?, ?, ?, ?, ?)"));
    // Every slot gets a row. A letter the catalogue does not know is stored as it is, with an
    // empty part number and 0 stations.
    for (int board = 0; board < kNumSlots; ++board) {
        const QString& letter = slotLetters[board];
        const std::optional<clsCardInfo> card = CardCatalog().GetInfoFromLetter(letter);
        rows.add({board, letter, text(card ? card->CardPartID() : QString()), card ? int(card->NumStations()) : 0,
                  text(QString())});
    }
}

// Writes the 24 station rows of one board. On types that number their stations, stnOrder runs on
// from board to board, so the caller must pass the same counter in board order; with 16 on entry,
// a 16-station card gets orders 17 to 32 and codes 117 to 132.
void DefaultDefinedArchs(std::uint8_t board, const SlotLetterTable& slotLetters, int sysType, std::int16_t& stnOrder)
{
    bool talkback = false;
    int stations = 0;
    // A board number beyond the slot table is treated as having no card, which also keeps the
    // index within slotLetters.
    if (board < kNumSlots) {
        if (const std::optional<clsCardInfo> card = CardCatalog().GetInfoFromLetter(slotLetters[board])) {
            talkback = card->IsTalkbackCard();
            stations = card->NumStations();
        }
    }
    const bool useOrder = SysUsesStnOrder(sysType);

    RowAppender rows(
        "DefaultDefinedArchs",
        QStringLiteral("INSERT INTO DEFINEDARCH (DArchID, Board, Arch, AccessDN, DArchStn, SLDataDay, "
                       "SLDataNight, VectoredDay1, VectoredDay2, VectoredNight1, VectoredNight2, CallerID, "
                       "DetectFault, FaultStatus, WiringChanged, VoiceChipPhrase, EB5, EB6, EB7, EB8, FaultTime) "
                       "VALUES (?, ?, ?, ?, ?, 224, 224, 128, 0, 128, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, NULL)"));
    for (int point = 1; point <= 24; ++point) {
        const int id = int(board) * 24 + point;
        // Without station ordering, the identifier serves as order even for points that have no
        // station. With it, such points keep 0 and do not use up a number.
        int order = useOrder ? 0 : id;
        QVariant arch = kNull;
        int accessDN = 34;
        if (stations > 0) {
            if (point <= stations) {
                if (useOrder) {
                    ++stnOrder;
                    order = stnOrder;
                    arch = QString::number(order + 100);
                } else {
                    // Board 2, point 5 has identifier 2 * 24 + 5 = 53 and so gets code 153.
                    arch = QString::number(id + 100);
                }
            }
            // Points beyond the card's stations keep the card's access level too.
            accessDN = talkback ? 34 : 102;
        }
        rows.add({id, int(board), arch, accessDN, order});
    }
}

void DefaultGroups(std::uint8_t board)
{
    RowAppender rows(
        "DefaultGroups",
        QStringLiteral("INSERT INTO Groups (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)"));
    for (int group = 1; group <= 72; ++group) {
        // Three bytes hold one bit for each of the board's 24 points, so 255 in all three puts the
        // whole board into group 1. The other groups start empty.
        const int v = group == 1 ? 255 : 0;
        rows.add({int(board), group, v, v, v});
    }
}

void DefaultEventDist(std::uint8_t board, int sysType, Single version)
{
    const bool timeGroups = SysHasTimeGroups(sysType, version);
    RowAppender rows(
        "DefaultEventDist",
        QStringLiteral("INSERT INTO EventDist (Board, GroupNum, Byte1, Byte2, Byte3) VALUES (?, ?, ?, ?, ?)"));
    // The eight rows are written even when the format has no time groups, then with zeros.
    // ConvertGroupStations pairs them with the GROUPS rows board by board, so both tables need the
    // same boards.
    for (int group = 1; group <= 8; ++group) {
        const int v = (group == 1 && timeGroups) ? 255 : 0;
        rows.add({int(board), group, v, v, v});
    }
}

void DefaultAuxGroups(int sysType, Single version)
{
    // Formats without separate aux groups get no rows in either table.
    if (!SysHasAuxSeparate(sysType, version))
        return;
    {
        RowAppender names("DefaultAuxGroups",
                          QStringLiteral("INSERT INTO MUSICGROUPS (GroupNum, GroupName) VALUES (?, ?)"));
        for (int group = 1; group <= 3; ++group)
            names.add({group, kNull});
    }
    RowAppender rows(
        "DefaultAuxGroups",
        QStringLiteral("INSERT INTO AUXSOURCES (AuxSource, Board, Byte1, Byte2, Byte3) VALUES (?, ?, 0, 0, 0)"));
    for (int source = 1; source <= 3; ++source)
        for (int board = 0; board < kNumBoards; ++board)
            rows.add({source, board});
}

void DefaultCBInputMaps()
{
    RowAppender rows(
        "DefaultCBInputMaps",
        QStringLiteral(
            "INSERT INTO CBInputMaps (StationID, Byte1High, Byte1Low, Byte2, Byte3) VALUES (?, 0, 0, 0, 0)"));
    // Stations count from 1 to 360 here, while the rows of DefaultGraphics count from 0 to 359.
    for (int station = 1; station <= kNumStationIds; ++station)
        rows.add({station});
}

void DefaultGraphics()
{
    RowAppender rows("DefaultGraphics",
                     QStringLiteral("INSERT INTO Graphics (GraphicsNo, Byte1, Byte2, Byte3) VALUES (?, 7, 0, 0)"));
    for (int n = 0; n < kNumStationIds; ++n)
        rows.add({n});
}

void DefaultSP()
{
    RowAppender rows("DefaultSP", QStringLiteral("INSERT INTO SpecialList (List, Arch) VALUES (?, NULL)"));
    // The place is not stored: each list gets 18 identical rows, told apart by nothing written
    // here.
    for (int list = 1; list <= 2; ++list)
        for (int place = 0; place < 18; ++place)
            rows.add({list});
}

void DefaultInputCards()
{
    {
        RowAppender rows("DefaultInputCards",
                         QStringLiteral("INSERT INTO InputCards (Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3) "
                                        "VALUES (0, 0, 0, 0, 0, 0)"));
        // The rows carry no values of their own, and InputCardsId is left for the database to
        // fill.
        for (int n = 0; n < kNumStationIds; ++n)
            rows.add({});
    }
    RowAppender info("DefaultInputCards",
                     QStringLiteral("INSERT INTO InputCardInfo (CardNo, CardSlot, Relay) VALUES (?, 0, 255)"));
    for (int card = 1; card <= 5; ++card)
        info.add({card});
}

void DefaultPageInfo()
{
    RowAppender rows("DefaultPageInfo", QStringLiteral("INSERT INTO PageGroups (PageGroup, BoardNo) VALUES (?, 255)"));
    for (int group = 1; group <= 72; ++group)
        rows.add({group});
}

void DefaultLinkInfo()
{
    RowAppender rows("DefaultLinkInfo",
                     QStringLiteral("INSERT INTO LinkXPt (BoardNo, FirstLevel, SecondLevel) VALUES (?, 255, 255)"));
    for (int board = 0; board < kNumBoards; ++board)
        rows.add({board});
}

void DefaultGroupNames()
{
    {
        RowAppender audio("DefaultGroupNames",
                          QStringLiteral("INSERT INTO AudioGroups (GroupNum, GroupName) VALUES (?, ?)"));
        // The names start as Null, but the rows must exist: ConvertGroupNames updates them and
        // fails if an audio group has no row.
        for (int group = 1; group <= 72; ++group)
            audio.add({group, kNull});
    }
    RowAppender time("DefaultGroupNames", QStringLiteral("INSERT INTO TimeGroups (GroupNum, GroupName) VALUES (?, ?)"));
    for (int group = 1; group <= 8; ++group)
        time.add({group, kNull});
}

void DefaultTxtMsgs()
{
    RowAppender rows("DefaultTxtMsgs", QStringLiteral("INSERT INTO TextMessages (MsgNum, MsgText) VALUES (?, ?)"));
    for (int msg = 1; msg <= 99; ++msg)
        rows.add({msg, kNull});
}

void DefaultFollowGroups()
{
    RowAppender rows("DefaultFollowGroups",
                     QStringLiteral("INSERT INTO FollowGroups (RelayNo, ByteNum, ByteVal) VALUES (?, ?, 0)"));
    // Gives 8 * 37 = 296 rows. ConvertGroupRelays changes these rows but does not insert any, so
    // each byte number it works out (2 to 37) must be present for the relay.
    for (int relay = 1; relay <= 8; ++relay)
        for (int byteNum = 1; byteNum <= 37; ++byteNum)
            rows.add({relay, byteNum});
}

void DefaultSchedDateGroups()
{
    RowAppender dates("DefaultSchedDateGroups",
                      QStringLiteral("INSERT INTO ScheduleDates (DateNum, GroupNum, IsHoliday) VALUES (?, 0, 0)"));
    RowAppender groups("DefaultSchedDateGroups",
                       QStringLiteral("INSERT INTO ScheduleGroups (GroupNum, Byte1, Byte2) VALUES (?, 0, 0)"));
    // 366 covers a leap year. ConvertHolidays marks a holiday in the row of its date and fails if
    // that row is missing. The two appenders work independently, so trouble with one table does
    // not keep the other from being filled.
    for (int i = 1; i <= 366; ++i) {
        dates.add({i});
        groups.add({i});
    }
}

void DefaultVoiceChip()
{
    // Emptying first lets this be run again on a filled table without doubling its rows; the two
    // functions after it do the same.
    emptyTable("DefaultVoiceChip", "VoiceChip");
    RowAppender rows(
        "DefaultVoiceChip",
        QStringLiteral("INSERT INTO VoiceChip (PhraseID, PhraseDesc, PhraseDur, RealDur) VALUES (?, ?, 0, 0)"));
    for (int phrase = 24; phrase <= 127; ++phrase)
        rows.add({phrase, kNull});
}

void DefaultVoiceVolumes()
{
    emptyTable("DefaultVoiceVolumes", "VOICEVOLUMES");
    RowAppender rows("DefaultVoiceVolumes",
                     QStringLiteral("INSERT INTO VOICEVOLUMES (PhraseID, Offset) VALUES (?, 0)"));
    // Volumes cover phrases 0 to 127, so also those below 24, for which DefaultVoiceChip writes no
    // row.
    for (int phrase = 0; phrase <= 127; ++phrase)
        rows.add({phrase});
}

void DefaultRAFiles()
{
    emptyTable("DefaultRAFiles", "RAFiles");
    RowAppender rows("DefaultRAFiles",
                     QStringLiteral("INSERT INTO RAFiles (FileID, FileDesc, FileUsed, FileSize) VALUES (?, ?, 0, 0)"));
    // File numbers start right after the last phrase number, 127, and give 100 rows, so the two
    // ranges do not overlap.
    for (int file = 128; file <= 227; ++file)
        rows.add({file, kNull});
}

} // namespace qmb
