/*
 * Copies one station's settings over a range of list positions in two passes. The first pass
 * rewrites the station records and input maps position by position; the second rewrites membership
 * bits in the group tables, board by board. Both work from one Selection, which holds the range as
 * identifiers, boards and ports. There is no transaction around the passes: a failed step turns
 * the result false, while rows already written remain.
 */
#include "editors/dialplan/CopyStation.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/Stations.h"

#include <QSqlQuery>
#include <array>
#include <optional>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmCopyStation";

std::optional<clsCardInfo> CardOf(const QString& letter)
{
    return CardCatalog().GetInfoFromLetter(letter);
}

// Boards and ports count from 0 here, one less than GetBoardNum and GetBoardPort return, so a
// board can index the slot letters and a port can be split into byte and bit.
struct Selection {
    int fromId = 0, startId = 0, stopId = 0;
    int fromBoard = 0, startBoard = 0, stopBoard = 0;
    int fromPort = 0, startPort = 0, stopPort = 0;
    QString fromLetter;
};

// Reads the source once, then handles each target in an Attempt of its own, so one failing target
// does not stop the rest. Targets that are not talkback points are passed over without making the
// result false; an unknown card or a missing record does make it false.
bool CopyStationInfo(const std::vector<StationPick>& list, int fromPos, int startPos, int stopPos, const Selection& s)
{
    bool result = true;
    const auto letters = std::span<const QString>(Ctx().config.SlotLetters);
    const bool ran = Attempt({kModule, "CopyStationInfo"}, [&] {
        const std::optional<clsCardInfo> fromCard = CardOf(s.fromLetter);
        if (!fromCard) {
            result = false;
            return;
        }
        // The card counts ports from 1, hence the + 1. A source that is no talkback point ends the
        // pass with nothing written and the result still true.
        if (!fromCard->IsTalkbackPoint(std::int16_t(s.fromPort + 1)))
            return;
        const Db db = ConfigDb();
        QSqlQuery src = db.exec(QStringLiteral("SELECT AccessDN, SLDataDay, SLDataNight, VectoredDay1, VectoredDay2, "
                                               "VectoredNight1, VectoredNight2, VoiceChipPhrase, EB5, DetectFault "
                                               "FROM DEFINEDARCH WHERE DArchID=?"),
                                {s.fromId});
        if (!src.next()) {
            result = false;
            return;
        }
        const int accessDN = src.value(0).toInt() & 255;
        const int slDay = src.value(1).toInt() & 255;
        const int slNight = src.value(2).toInt() & 255;
        // Bit 0x40 is dropped from the source value because each target keeps its own setting of
        // that bit.
        const int D = src.value(3).toInt() & 0xBF;
        const int day2 = src.value(4).toInt() & 255;
        const int N = src.value(5).toInt() & 255;
        const int night2 = src.value(6).toInt() & 255;
        const int phrase = src.value(7).toInt() & 255;
        const int eb5 = src.value(8).toInt() & 255;
        const bool detect = AsBool(src.value(9));

        // Stays empty when the system has no input maps, and the targets' maps are then left
        // alone. If a map is expected but its row is missing, the pass ends before any target is
        // written.
        std::optional<std::array<int, 4>> map;
        if (SysHasCBInputMaps(Ctx().config.CurSystemType) && GraphicsIOExist(letters)) {
            QSqlQuery m =
                db.exec(QStringLiteral("SELECT Byte1High, Byte1Low, Byte2, Byte3 FROM CBINPUTMAPS WHERE StationID=?"),
                        {s.fromId});
            if (!m.next()) {
                result = false;
                return;
            }
            map = std::array<int, 4>{m.value(0).toInt(), m.value(1).toInt(), m.value(2).toInt(), m.value(3).toInt()};
        }

        for (int pos = startPos; pos <= stopPos; ++pos) {
            if (pos == fromPos)
                continue;
            const bool stepOk = Attempt({kModule, "CopyStationInfo"}, [&] {
                const int id = list[std::size_t(pos)].DArchID;
                const QString letter = GetCardLetter(letters, std::int16_t(id));
                const std::optional<clsCardInfo> card = CardOf(letter);
                if (!card) {
                    result = false;
                    return;
                }
                if (!card->IsTalkbackPoint(GetBoardPort(std::int16_t(id))))
                    return;
                QSqlQuery t = db.exec(
                    QStringLiteral("SELECT VectoredDay1, VectoredNight1 FROM DEFINEDARCH WHERE DArchID=?"), {id});
                if (!t.next()) {
                    result = false;
                    return;
                }
                const int TD = t.value(0).toInt() & 255;
                const int TN = t.value(1).toInt() & 255;
                const bool srcPhone = fromCard->IsPhoneCard();
                const bool dstPhone = card->IsPhoneCard();
                int day1 = 0;
                int night1 = 0;
                // Equal card kinds take the whole source byte except bit 0x40. Different kinds
                // share only bits 0x81. With D = 0x85 and TD = 0x42, day1 becomes 0xC5 for equal
                // kinds, 0xC1 from a phone card to another kind, and 0xC3 from another kind to a
                // phone card, where the target also keeps its bits 0x3E.
                if (srcPhone == dstPhone) {
                    day1 = (TD & 0x40) | D;
                    night1 = N;
                } else if (srcPhone) {
                    day1 = (TD & 0x40) | (D & 0x81);
                    night1 = N & 0x81;
                } else {
                    day1 = (TD & 0x7E) | (D & 0x81);
                    night1 = (TN & 0x7E) | (N & 0x81);
                }
                QStringList sets{QStringLiteral("VoiceChipPhrase=?")};
                QVariantList binds{phrase};
                // Bit 0x40, which the copy preserves in the target, also protects the target's
                // AccessDN from being overwritten.
                if ((TD & 0x40) == 0) {
                    sets << QStringLiteral("AccessDN=?");
                    binds << accessDN;
                }
                // The optional fields below are copied only when source and target cards both
                // support them; otherwise the target's value stays. Each added column must add its
                // value to binds in the same order, since the placeholders are matched by
                // position.
                if (fromCard->SuperWiring() && card->SuperWiring()) {
                    sets << QStringLiteral("DetectFault=?");
                    binds << (detect ? 1 : 0);
                }
                if (fromCard->OneWayFlag() && card->OneWayFlag()) {
                    sets << QStringLiteral("EB5=?");
                    binds << eb5;
                }
                if (srcPhone && dstPhone) {
                    sets << QStringLiteral("SLDataDay=?") << QStringLiteral("SLDataNight=?");
                    binds << slDay << slNight;
                }
                sets << QStringLiteral("VectoredDay1=?") << QStringLiteral("VectoredDay2=?")
                     << QStringLiteral("VectoredNight1=?") << QStringLiteral("VectoredNight2=?");
                // The identifier must be bound last, as it fills the WHERE placeholder behind all
                // SET columns.
                binds << day1 << day2 << night1 << night2 << id;
                db.exec(
                    QStringLiteral("UPDATE DEFINEDARCH SET %1 WHERE DArchID=?").arg(sets.join(QStringLiteral(", "))),
                    binds);
                if (map)
                    db.exec(QStringLiteral(
                                "UPDATE CBINPUTMAPS SET Byte1High=?, Byte1Low=?, Byte2=?, Byte3=? WHERE StationID=?"),
                            {(*map)[0], (*map)[1], (*map)[2], (*map)[3], id});
            });
            if (!stepOk)
                result = false;
        }
    });
    return ran && result;
}

/// The group tables the copy may touch, each with its key column; the
/// statements are built only from these.
enum class GroupTable { TimeGroups, AudioGroups, MusicGroups };

// The groups value is the highest key accepted in the table; it also sizes the array of membership
// flags.
struct GroupTableInfo {
    const char* table;
    const char* key;
    int groups;
};

GroupTableInfo InfoOf(GroupTable t)
{
    switch (t) {
    case GroupTable::TimeGroups:
        return {"EVENTDIST", "GroupNum", 8};
    case GroupTable::AudioGroups:
        return {"GROUPS", "GroupNum", 72};
    case GroupTable::MusicGroups:
        return {"AUXSOURCES", "AuxSource", 3};
    }
    return {"GROUPS", "GroupNum", 72};
}

// Takes the source port's membership in each group from its board's rows, then sets or clears the
// matching bits for the target ports. The range is walked by board and port, not by list position.
// A source inside the range simply gets its own bit value back.
bool CopyGroups(GroupTable which, const Selection& s)
{
    const GroupTableInfo info = InfoOf(which);
    bool result = true;
    const auto letters = std::span<const QString>(Ctx().config.SlotLetters);
    const Db db = ConfigDb();
    // Table and column names cannot be bound as parameters, so they are put into the text. The
    // column order matters below: rowid is 0, the key 1 and the three bytes 2 to 4.
    const QString select = QStringLiteral("SELECT rowid, %2, Byte1, Byte2, Byte3 FROM %1 WHERE Board=? ORDER BY %2")
                               .arg(QLatin1String(info.table), QLatin1String(info.key));
    const QString update =
        QStringLiteral("UPDATE %1 SET Byte1=?, Byte2=?, Byte3=? WHERE rowid=?").arg(QLatin1String(info.table));
    std::vector<bool> flags(std::size_t(info.groups), false);
    const bool ok = Attempt({kModule, "CopyGroups"}, [&] {
        // Each byte holds eight ports, lowest bit first. Port 13 gives column 3, which is Byte2,
        // and mask 1 << 5 = 32.
        const int column = 2 + s.fromPort / 8;
        const int mask = 1 << (s.fromPort & 7);
        bool any = false;
        db.forEach(select, {s.fromBoard}, [&](const QSqlQuery& q) {
            any = true;
            const int g = q.value(1).toInt() - 1;
            if (g >= 0 && g < info.groups)
                flags[std::size_t(g)] = (q.value(column).toInt() & mask) == mask;
            else
                result = false;
        });
        if (!any)
            result = false;
        // A source board without rows, or with a key out of range, stops the copy before any
        // target is changed.
        if (!result)
            return;
        for (int board = s.startBoard; board <= s.stopBoard; ++board) {
            const QString letter = board >= 0 && board < kNumSlots ? letters[std::size_t(board)] : QString();
            if (!CardCatalog().HasGroups(letter))
                continue;
            const int count = CardCatalog().GetNumStnsFromLetter(letter);
            struct Row {
                qint64 rowid;
                int g;
                std::array<int, 3> bytes;
            };
            // The rows are collected first so that no update runs while the select is still
            // stepping through the same table.
            std::vector<Row> rows;
            db.forEach(select, {board}, [&](const QSqlQuery& q) {
                rows.push_back({q.value(0).toLongLong(),
                                q.value(1).toInt() - 1,
                                {q.value(2).toInt() & 255, q.value(3).toInt() & 255, q.value(4).toInt() & 255}});
            });
            if (rows.empty()) {
                result = false;
                continue;
            }
            // Only the first and last boards are cut to the chosen ports; boards between them are
            // covered whole. From board 2 port 20 to board 4 port 3, board 2 starts at port 20,
            // board 3 takes all its ports and board 4 stops after port 3.
            const int firstPoint = board == s.startBoard ? s.startPort : 0;
            for (Row& r : rows) {
                if (r.g < 0 || r.g >= info.groups) {
                    result = false;
                    continue;
                }
                // Three bytes hold 24 ports, so p must stay below 24 whatever the card's station
                // count is.
                for (int p = firstPoint; p < count && p < 24; ++p) {
                    if (board == s.stopBoard && p > s.stopPort)
                        break;
                    const int m = 1 << (p & 7);
                    int& b = r.bytes[std::size_t(p / 8)];
                    // Only bit m changes. With b = 0x0F and m = 4, a cleared flag gives 0x0B and a
                    // set flag leaves 0x0F.
                    b = flags[std::size_t(r.g)] ? (b | m) : (b & (255 - m));
                }
                db.exec(update, {r.bytes[0], r.bytes[1], r.bytes[2], r.rowid});
            }
        }
    });
    return ok && result;
}

} // namespace

// The order of the tests matters: a missing FROM is caught first, so three positions of -1 give
// NoFrom and not Itself. A range that merely includes the FROM position is allowed, because the
// copy skips it.
CopyCheck CheckCopySelection(int fromPos, int startPos, int stopPos)
{
    if (fromPos < 0)
        return CopyCheck::NoFrom;
    if (fromPos == startPos && fromPos == stopPos)
        return CopyCheck::Itself;
    if (startPos < 0 || stopPos < 0 || stopPos < startPos)
        return CopyCheck::BadRange;
    return CopyCheck::Ok;
}

// An empty list also gives 0, so the result is a valid index only when the list has entries.
int InitialFromPosition(const std::vector<StationPick>& list, int initialStation)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].DArchID == initialStation)
            return int(i);
    return 0;
}

bool CopyStationProgramming(const std::vector<StationPick>& list, int fromPos, int startPos, int stopPos,
                            bool groupsEnabled)
{
    if (CheckCopySelection(fromPos, startPos, stopPos) != CopyCheck::Ok || stopPos >= int(list.size()))
        return false;
    const ConfigState& cfg = Ctx().config;
    Selection s;
    s.fromId = list[std::size_t(fromPos)].DArchID;
    s.startId = list[std::size_t(startPos)].DArchID;
    s.stopId = list[std::size_t(stopPos)].DArchID;
    s.fromLetter = GetCardLetter(std::span<const QString>(cfg.SlotLetters), std::int16_t(s.fromId));
    s.fromBoard = GetBoardNum(std::int16_t(s.fromId)) - 1;
    s.startBoard = GetBoardNum(std::int16_t(s.startId)) - 1;
    s.stopBoard = GetBoardNum(std::int16_t(s.stopId)) - 1;
    s.fromPort = GetBoardPort(std::int16_t(s.fromId)) - 1;
    s.startPort = GetBoardPort(std::int16_t(s.startId)) - 1;
    s.stopPort = GetBoardPort(std::int16_t(s.stopId)) - 1;

    // The result is only ever lowered to false from here on. A failure in the station records or
    // in one group table does not keep the following tables from being copied.
    bool result = CopyStationInfo(list, fromPos, startPos, stopPos, s);
    if (groupsEnabled && CardCatalog().HasGroups(s.fromLetter)) {
        if (SysHasTimeGroups(cfg.CurSystemType, cfg.CurFileVersion) && !CopyGroups(GroupTable::TimeGroups, s))
            result = false;
        if (!CopyGroups(GroupTable::AudioGroups, s))
            result = false;
        if (MusicGroupsAvailable(std::int16_t(cfg.CurSystemType), cfg.CurFileVersion) &&
            !CopyGroups(GroupTable::MusicGroups, s))
            result = false;
    }
    // Runs after partial failures too, because rows written before the failure are still in the
    // configuration.
    MarkDataChanged();
    return result;
}

} // namespace qmb
