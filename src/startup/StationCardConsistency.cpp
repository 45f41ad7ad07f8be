// Station data of the card slots after a change of the card set.
#include "startup/CardConsistency.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/SpecialList.h"
#include "core/State.h"
#include "core/Stations.h"

#include <QSqlQuery>
#include <QStringList>
#include <utility>
#include <vector>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";
// Slots are walked with a zero-based index, 0 to 14, which is also the value compared with the
// Board and BoardNo columns.
constexpr int kStationCardSlots = 15;
// GraphicsNo counts a board's points from 0 and StationID from 1: board index 2 covers GraphicsNo
// 48 to 71, but StationID 49 to 72.
constexpr int kPointsPerBoard = 24;

// Values of a DEFINEDARCH row that describes no station; DArchID and Board stay.
constexpr int kResetAccessDN = 0x22;  // level 2 by day and by night
constexpr int kStationIgnoreAccessDN = 0x66; // level 6 ("Ignore") by day and by night
constexpr int kResetSLData = 224;
constexpr int kResetVectored1 = 128;
constexpr int kAreaOfRescueBit = 64; // VectoredDay1 mark set by an area-of-rescue input

using FieldValues = std::vector<std::pair<QString, QVariant>>;

// Writes the given columns of one DEFINEDARCH row. Names go into the SQL text as they are, so they
// must be fixed column names; values are bound.
void updateArchRow(int id, const FieldValues& fields)
{
    QStringList sets;
    QVariantList binds;
    for (const auto& [name, value] : fields) {
        sets << name + QStringLiteral("=?");
        binds << value;
    }
    // The id is bound last because its placeholder stands after those of the SET list: two fields
    // give three binds, the third for DArchID.
    binds << id;
    ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE DArchID=?"),
                    binds);
}

// The full reset of a row, built on the first call and then shared by reference. A column left out
// of this list would keep its old value when a station disappears.
const FieldValues& stationResetValues()
{
    static const FieldValues values = {
        {QStringLiteral("Arch"), QVariant()},
        {QStringLiteral("AccessDN"), kResetAccessDN},
        {QStringLiteral("SLDataDay"), kResetSLData},
        {QStringLiteral("SLDataNight"), kResetSLData},
        {QStringLiteral("VectoredDay1"), kResetVectored1},
        {QStringLiteral("VectoredDay2"), 0},
        {QStringLiteral("VectoredNight1"), kResetVectored1},
        {QStringLiteral("VectoredNight2"), 0},
        {QStringLiteral("CallerID"), QVariant()},
        {QStringLiteral("DetectFault"), 0},
        {QStringLiteral("FaultStatus"), 0},
        {QStringLiteral("WiringChanged"), 0},
        {QStringLiteral("VoiceChipPhrase"), 0},
        {QStringLiteral("EB5"), 0},
        {QStringLiteral("EB6"), 0},
        {QStringLiteral("EB7"), 0},
        {QStringLiteral("EB8"), 0},
        {QStringLiteral("FaultTime"), QVariant()},
    };
    return values;
}

// What ResetArchs must know of a row before it overwrites it: the code to take off the special
// list, and the two bytes of which trimValues keeps single bits.
struct ArchRow {
    int id = 0;
    QString code;
    int vectoredDay1 = 0;
    int vectoredNight1 = 0;
};

/// The changes that keep a station only what its card can carry.
FieldValues trimValues(const ArchRow& row, int point, const clsCardInfo& info, bool enhanced)
{
    FieldValues f;
    if (!info.IsPhoneCard()) {
        f.emplace_back(QStringLiteral("SLDataDay"), kResetSLData);
        f.emplace_back(QStringLiteral("SLDataNight"), kResetSLData);
    }
    if (info.IsTalkbackPoint(std::int16_t(point))) {
        if (!info.IsPhoneCard()) {
            // The masks keep bits 128, 64 and 1 by day but only 128 and 1 by night: a stored 255
            // becomes 193 by day and 129 by night, since the area-of-rescue mark belongs to the
            // day byte.
            f.emplace_back(QStringLiteral("VectoredDay1"), row.vectoredDay1 & 193);
            f.emplace_back(QStringLiteral("VectoredNight1"), row.vectoredNight1 & 129);
        }
    } else {
        f.emplace_back(QStringLiteral("VoiceChipPhrase"), 0);
        // A point without talkback on a card that has talkback elsewhere gets the ordinary reset
        // level; on a card with no talkback at all it gets the "Ignore" level.
        f.emplace_back(QStringLiteral("AccessDN"), info.IsTalkbackCard() ? kResetAccessDN : kStationIgnoreAccessDN);
        // The area-of-rescue mark survives while the other bits return to the reset value: 65
        // becomes 192, and 1 becomes 128. The night byte has no such mark to keep.
        f.emplace_back(QStringLiteral("VectoredDay1"), (row.vectoredDay1 & kAreaOfRescueBit) | 128);
        f.emplace_back(QStringLiteral("VectoredDay2"), 0);
        f.emplace_back(QStringLiteral("VectoredNight1"), kResetVectored1);
        f.emplace_back(QStringLiteral("VectoredNight2"), 0);
    }
    if (!enhanced) {
        f.emplace_back(QStringLiteral("CallerID"), QVariant());
        f.emplace_back(QStringLiteral("VoiceChipPhrase"), 0);
        f.emplace_back(QStringLiteral("EB6"), 0);
        f.emplace_back(QStringLiteral("EB7"), 0);
        f.emplace_back(QStringLiteral("EB8"), 0);
    }
    if (!info.SuperWiring()) {
        f.emplace_back(QStringLiteral("DetectFault"), 0);
        f.emplace_back(QStringLiteral("FaultStatus"), 0);
        f.emplace_back(QStringLiteral("WiringChanged"), 0);
        f.emplace_back(QStringLiteral("FaultTime"), QVariant());
    }
    if (!info.OneWayFlag())
        f.emplace_back(QStringLiteral("EB5"), 0);
    // A field set twice keeps its last value, as successive edits of one row would.
    FieldValues merged;
    // The rules above can name one column twice: a point without talkback on a system that is not
    // enhanced adds VoiceChipPhrase in both blocks. Merging leaves each column once in the UPDATE,
    // at the place where it first appeared.
    for (const auto& fv : f) {
        bool replaced = false;
        for (auto& m : merged)
            if (m.first == fv.first) {
                m.second = fv.second;
                replaced = true;
            }
        if (!replaced)
            merged.push_back(fv);
    }
    return merged;
}

} // namespace

// Works in two modes. With finalize, each slot is matched to its new card whether or not the
// letter changed, and what the card can carry stays. Without it, only a slot whose letter changed
// and whose old card was a station card is touched, and its station data is reset in full,
// whatever the new card is.
void ResetStationBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize,
                        int sysType, Single version)
{
    const clsCards& cards = CardCatalog();
    // Starts as true, so a lookup that does not complete leaves the EVENTDIST reset switched on.
    bool timeGroups = true;
    Attempt({kModule, "ResetStationBoards"}, [&] { timeGroups = SysHasTimeGroups(sysType, version); });
    for (int b = 0; b < kStationCardSlots; ++b) {
        const QString& now = newLetters[std::size_t(b)];
        const QString& before = oldLetters[std::size_t(b)];
        if (finalize) {
            ResetArchs(b, now, true, sysType, version);
            if (!cards.HasGroups(now)) {
                ResetGroups(b);
                // Where the format has no time groups the controller reads
                // none of these bytes: they stay as the set holds them, so
                // that a set as the controller's earlier tools left it (time
                // group 1 full) and a new set (empty) both open unchanged.
                if (timeGroups)
                    ResetEventDist(b);
                ResetAuxGroups(b);
            }
            if (cards.IsStationCard(now)) {
                // A station card loses only the graphics entries beyond its own points; the branch
                // below clears the whole board's range.
                ResetGraphics(b, now, false);
            } else {
                ResetGraphics(b, now, true);
                ResetStnLinks(b);
            }
            ResetStnCBInputMaps(b, now, false, sysType);
        } else if (now != before && cards.IsStationCard(before)) {
            ResetArchs(b, now, false, sysType, version);
            ResetGroups(b);
            ResetEventDist(b);
            ResetAuxGroups(b);
            ResetGraphics(b, now, true);
            ResetStnLinks(b);
            ResetStnCBInputMaps(b, now, true, sysType);
        }
    }
    // An input can name a station in any slot, so this runs once after the loop, against the
    // complete new table.
    if (finalize || newLetters != oldLetters)
        ResetStnInputs(newLetters);
}

// Goes through the rows of board index b and either resets a row or trims it to its card. Without
// finalize each row is reset, and the letter has no influence on the result.
void ResetArchs(int b, const QString& letter, bool finalize, int sysType, Single version)
{
    const Where where{kModule, "ResetArchs"};
    // The rows are collected first, so the updates below do not run while the query that found
    // them is still being read.
    std::vector<ArchRow> rows;
    if (!Attempt(where, [&] {
            ConfigDb().forEach(
                QStringLiteral("SELECT DArchID, Arch, VectoredDay1, VectoredNight1 FROM DEFINEDARCH "
                               "WHERE Board=? ORDER BY DArchID"),
                {b}, [&](const QSqlQuery& q) {
                    rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
                });
        }))
        return;
    if (rows.empty())
        return;
    bool enhanced = false;
    std::optional<clsCardInfo> info;
    // The card info is fetched after the enhanced flag: if either lookup fails, info stays empty
    // and the loop below gives the rows the full reset.
    Attempt(where, [&] {
        enhanced = SysEnhanced(sysType, version);
        info = CardCatalog().GetInfoFromLetter(letter);
    });
    for (const ArchRow& row : rows) {
        Attempt(where, [&] {
            const int point = GetBoardPort(std::int16_t(row.id));
            // Points count from 1, so a card with 12 stations keeps points 1 to 12 and has 13 to
            // 24 reset.
            if (!finalize || !info || point > info->NumStations()) {
                // The special list is told of the code while the row still holds it; the reset
                // that follows clears Arch.
                if (!row.code.isEmpty()) {
                    UpdateSList(row.code, QString());
                    Ctx().config.DataChanged = true;
                }
                updateArchRow(row.id, stationResetValues());
            } else {
                updateArchRow(row.id, trimValues(row, point, *info, enhanced));
            }
        });
    }
}

// Puts the points of a board back into group 1 alone. Three bytes of 255 set 24 bits, as many as a
// board has points. The clearing must come first, since it covers group 1 too.
void ResetGroups(int b)
{
    const Where where{kModule, "ResetGroups"};
    Attempt(where,
            [&] { ConfigDb().exec(QStringLiteral("UPDATE GROUPS SET Byte1=0, Byte2=0, Byte3=0 WHERE Board=?"), {b}); });
    Attempt(where, [&] {
        ConfigDb().exec(
            QStringLiteral("UPDATE GROUPS SET Byte1=255, Byte2=255, Byte3=255 WHERE (Board=?) AND (GroupNum=1)"), {b});
    });
}

// Follows the pattern of ResetGroups on EVENTDIST: clear the board's rows, then fill group 1. In
// the other order group 1 would end up empty.
void ResetEventDist(int b)
{
    const Where where{kModule, "ResetEventDist"};
    Attempt(where, [&] {
        ConfigDb().exec(QStringLiteral("UPDATE EVENTDIST SET Byte1=0, Byte2=0, Byte3=0 WHERE Board=?"), {b});
    });
    Attempt(where, [&] {
        ConfigDb().exec(
            QStringLiteral("UPDATE EVENTDIST SET Byte1=255, Byte2=255, Byte3=255 WHERE (Board=?) AND (GroupNum=1)"),
            {b});
    });
}

// Unlike the two resets above, this one fills no group afterwards: the board's points end up in
// none.
void ResetAuxGroups(int b)
{
    Attempt({kModule, "ResetAuxGroups"}, [&] {
        ConfigDb().exec(QStringLiteral("UPDATE AUXSOURCES SET Byte1=0, Byte2=0, Byte3=0 WHERE Board=?"), {b});
    });
}

// Sets entries to 7, 0, 0, for the whole board or only for points the card lacks. With board index
// 2 and a 12-station card, first moves from 48 to 60 and last stays 71.
void ResetGraphics(int b, const QString& letter, bool resetAll)
{
    Attempt({kModule, "ResetGraphics"}, [&] {
        int first = b * kPointsPerBoard;
        const int last = first + kPointsPerBoard - 1;
        if (!resetAll) {
            const int n = CardCatalog().GetNumStnsFromLetter(letter);
            // A card that fills the board leaves no entries to clear.
            if (n >= kPointsPerBoard)
                return;
            first += n;
        }
        // Rows already at 7, 0, 0 are left out by the WHERE clause, so a repeated run matches
        // nothing.
        ConfigDb().counted(QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0, Byte3=0 WHERE (GraphicsNo >= ?) "
                                          "AND (GraphicsNo <= ?) AND ((Byte1 <> 7) OR (Byte2 <> 0) OR (Byte3 <> 0))"),
                           {first, last});
    });
}

// 255 in both levels is the reset state of a link row; only rows that differ from it are matched.
void ResetStnLinks(int b)
{
    Attempt({kModule, "ResetStnLinks"}, [&] {
        ConfigDb().counted(QStringLiteral("UPDATE LINKXPT SET FirstLevel = 255, SecondLevel = 255 WHERE (BoardNo = ?) "
                                          "AND ((FirstLevel <> 255) OR (SecondLevel <> 255))"),
                           {b});
    });
}

// Clears the maps of the whole board, or only those of points that cannot use one. The caller's
// resetAll forces the first; otherwise the system and the card decide.
void ResetStnCBInputMaps(int b, const QString& letter, bool resetAll, int sysType)
{
    const Where where{kModule, "ResetStnCBInputMaps"};
    const int first = b * kPointsPerBoard + 1;
    const int last = first + kPointsPerBoard - 1;
    if (!resetAll) {
        // Keeping maps needs both a system that has them and a talkback card; if one is lacking,
        // the whole range is cleared.
        Attempt(where, [&] { resetAll = !(SysHasCBInputMaps(sysType) && CardCatalog().IsTalkbackCard(letter)); });
    }
    if (resetAll) {
        Attempt(where, [&] {
            ConfigDb().counted(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=0, Byte1Low=0, Byte2=0, Byte3=0 "
                                              "WHERE (StationID >= ?) AND (StationID <= ?) AND ((Byte1High <> 0) "
                                              "OR (Byte1Low <> 0) OR (Byte2 <> 0) OR (Byte3 <> 0))"),
                               {first, last});
        });
        return;
    }
    // A talkback card on a system with call-button maps keeps the maps of its talkback points.
    std::vector<int> ids;
    int n = 0;
    if (!Attempt(where, [&] {
            n = CardCatalog().GetNumStnsFromLetter(letter);
            ConfigDb().forEach(QStringLiteral("SELECT StationID FROM CBINPUTMAPS WHERE (StationID >= ?) AND "
                                              "(StationID <= ?) AND ((Byte1High <> 0) OR (Byte1Low <> 0) OR "
                                              "(Byte2 <> 0) OR (Byte3 <> 0)) ORDER BY StationID"),
                               {first, last}, [&](const QSqlQuery& q) { ids.push_back(q.value(0).toInt()); });
        }))
        return;
    for (int id : ids) {
        if (id <= 0)
            continue;
        Attempt(where, [&] {
            const int point = GetBoardPort(std::int16_t(id));
            // Both tests are needed: a point may lie beyond the card's stations, or lie within
            // them and still have no talkback.
            if (point > n || !CardCatalog().IsTalkbackPoint(letter, std::int16_t(point))) {
                ConfigDb().exec(QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=0, Byte1Low=0, Byte2=0, Byte3=0 "
                                               "WHERE StationID=?"),
                                {id});
                // The query picked only maps with a byte other than 0, so clearing one is a real
                // change of the configuration.
                Ctx().config.DataChanged = true;
            }
        });
    }
}

// Clears inputs that name a station the new card set no longer offers. It reads the whole table of
// letters, not one slot, because the station number alone tells which slot is meant.
void ResetStnInputs(const SlotLetterTable& newLetters)
{
    const Where where{kModule, "ResetStnInputs"};
    struct Input {
        int id, byte2, byte3;
    };
    std::vector<Input> inputs;
    // Input kinds 3, 5, 6 and 7 (the top three bits of Byte1) name a station.
    if (!Attempt(where, [&] {
            ConfigDb().forEach(QStringLiteral("SELECT InputCardsId, Byte2, Byte3 FROM INPUTCARDS WHERE "
                                              "(Byte1 / 32) IN (3, 5, 6, 7) ORDER BY InputCardsId"),
                               {}, [&](const QSqlQuery& q) {
                                   inputs.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
                               });
        }))
        return;
    const clsCards& cards = CardCatalog();
    for (const Input& in : inputs) {
        Attempt(where, [&] {
            // The low bit of Byte2 is the ninth bit of a station number stored from 0: Byte3 = 10
            // means station 11 with the bit clear and 267 with it set. The highest result, 512,
            // fits the 16-bit casts below.
            const int station = (in.byte2 & 1) == 1 ? in.byte3 + 257 : in.byte3 + 1;
            const int slot = GetBoardNum(std::int16_t(station));
            const int point = GetBoardPort(std::int16_t(station));
            // GetBoardNum's slot is used as counting from 1 while the table counts from 0; a slot
            // outside the table yields an empty letter instead of a bad index.
            const QString letter = slot >= 1 && slot <= kNumSlots ? newLetters[std::size_t(slot - 1)] : QString();
            if (!cards.IsStationCard(letter) || point > cards.GetNumStnsFromLetter(letter)) {
                // Byte1 is cleared as well, so the input's kind becomes 0 and the query above no
                // longer selects it.
                ConfigDb().exec(QStringLiteral("UPDATE INPUTCARDS SET Byte1=0, Byte2=0, Byte3=0, ExtByte1=0, "
                                               "ExtByte2=0, ExtByte3=0 WHERE InputCardsId=?"),
                                {in.id});
                Ctx().config.DataChanged = true;
            }
        });
    }
}

} // namespace qmb
