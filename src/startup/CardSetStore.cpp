// Storing the card set: the facts of the working database that follow
// directly from the slot letters.
#include "startup/CardConsistency.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/State.h"

#include <QSqlQuery>
#include <stdexcept>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";
// Station, link and general I/O cards sit in slots 1 to 15. The loops that use this bound
// therefore stop before slot 16 and leave the slots from 17 up alone.
constexpr int kStoreCardSlots = 15;
constexpr int kIgnoreAccessDN = 0x66; // access level 6 ("Ignore") by day and by night

} // namespace

// Each slot gets its own attempt, so a failure in one slot turns the result false but the slots
// after it are still written.
bool SetCardData(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize)
{
    const Where where{kModule, "SetCardData"};
    bool result = true;
    for (int b = 0; b < kNumSlots; ++b) {
        const QString& letter = newLetters[std::size_t(b)];
        const QString& before = oldLetters[std::size_t(b)];
        if (!Attempt(where, [&] {
                QString part;
                int stations = 0;
                int type = 0;
                // A letter the catalogue doesn't know leaves part, stations and type at their
                // empty values, so the slot is stored with no part number and 0 stations.
                if (const auto card = CardCatalog().GetInfoFromLetter(letter)) {
                    part = card->CardPartID();
                    stations = card->NumStations();
                    type = card->CardType();
                }
                // The columns hold texts, never nulls: an empty part number is ''.
                if (part.isEmpty())
                    part = QStringLiteral("");
                const QString cardID = letter.isEmpty() ? QStringLiteral("") : letter;
                const Db db = ConfigDb();
                // An UPDATE on a missing row would change nothing without an error, so the row is
                // looked up first and inserted when absent. The return after the insert leaves
                // only this slot's attempt, and the loop goes on.
                const bool exists =
                    !db.scalar(QStringLiteral("SELECT Board FROM CARDDATA WHERE Board=?"), {b}).isNull();
                if (!exists) {
                    db.exec(QStringLiteral("INSERT INTO CARDDATA (Board, CardID, PartID, NumStns, Description) "
                                           "VALUES (?, ?, ?, ?, '')"),
                            {b, cardID, part, stations});
                    return;
                }
                // In finalize mode a slot that holds a card keeps its installer's description.
                const bool dropDescription = type == 0 || (!finalize && letter != before);
                // In change mode a slot whose letter goes from A to B loses its description. In
                // finalize mode the same difference keeps it, as long as the new card's type is
                // not 0.
                if (dropDescription)
                    db.exec(QStringLiteral("UPDATE CARDDATA SET Description='', CardID=?, PartID=?, NumStns=? "
                                           "WHERE Board=?"),
                            {cardID, part, stations, b});
                else
                    db.exec(QStringLiteral("UPDATE CARDDATA SET CardID=?, PartID=?, NumStns=? WHERE Board=?"),
                            {cardID, part, stations, b});
            }))
            result = false;
    }
    return result;
}

// Slot i sets bit (i - 1) % 8 in the byte for its group of eight. Slot 10 gives 9 % 8 = 1, so 0x02
// in middle; slot 21 gives 20 % 8 = 4, so 0x10 in high.
CardStateBytes CardStatesFor(const SlotLetterTable& slotLetters, int sysType)
{
    CardStateBytes bytes;
    const int cards = SysNumStnCardsUsed(sysType);
    const int modules = SysNumModulesUsed(sysType);
    const QString none = CardCatalog().GetLetterFromType(kCardNone);
    for (int i = 1; i <= kNumSlots; ++i) {
        const QString& letter = slotLetters[std::size_t(i - 1)];
        // Slots 1 to 15 count up to the system's number of card slots, and slots from 21 up to its
        // number of module positions: with two modules, slots 21 and 22. Slots 16 to 20 set no
        // bit, even when they hold a letter.
        const bool counts = !letter.isEmpty() && letter != none &&
                            ((i >= 1 && i <= kStoreCardSlots && i <= cards) || (i >= 21 && i - 20 <= modules));
        if (!counts)
            continue;
        const auto bit = std::uint8_t(1u << ((i - 1) % 8));
        if (i <= 8)
            bytes.low |= bit;
        else if (i <= 16)
            bytes.middle |= bit;
        else
            bytes.high |= bit;
    }
    return bytes;
}

bool SetCardStates(const SlotLetterTable& slotLetters, int sysType)
{
    bool result = false;
    Attempt({kModule, "SetCardStates"}, [&] {
        const CardStateBytes bytes = CardStatesFor(slotLetters, sysType);
        // The UPDATE has no WHERE and inserts nothing, so with CARDSTATES empty it touches 0 rows
        // and the function returns false, just as it does after an error.
        const int n = ConfigDb().execCount(QStringLiteral("UPDATE CARDSTATES SET DetectFaults=1, Byte1=?, Byte2=?, "
                                                          "Byte3=?"),
                                           {bytes.high, bytes.middle, bytes.low});
        result = n > 0;
    });
    return result;
}

// Needs the rows of cards that left to be free again (CardSlot 0), which is why ResetGIOBoards
// runs earlier in the OK sequence. With rows 1 and 2 free, new cards in slots 4 and 7 take rows 1
// and 2.
void SetGIOSlots(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize)
{
    const Where where{kModule, "SetGIOSlots"};
    QString gio;
    Attempt(where, [&] { gio = CardCatalog().GetLetterFromType(kCardGraphIO); });
    // An empty gio would compare equal to the empty letter of an unused slot and hand card rows to
    // slots without a card, so only the clean-up of unassigned rows is done.
    if (gio.isEmpty()) {
        ResetEmptyGIOSlots();
        return;
    }
    for (int slot = 1; slot <= kStoreCardSlots; ++slot) {
        const QString& now = newLetters[std::size_t(slot - 1)];
        const QString& before = oldLetters[std::size_t(slot - 1)];
        Attempt(where, [&] {
            const Db db = ConfigDb();
            bool needsRow = false;
            // An opened set may already have a row for this slot, so finalize mode asks the table
            // and doesn't assign a second one. Change mode goes by the letters alone.
            if (finalize)
                needsRow =
                    now == gio &&
                    db.scalar(QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE CardSlot=?"), {slot}).isNull();
            else
                needsRow = now != before && now == gio;
            if (!needsRow)
                return;
            const QVariant free =
                db.scalar(QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE (CardSlot=0) ORDER BY CardNo"));
            // The exception ends the work for this slot only, and the loop goes on with the next
            // one.
            if (free.isNull())
                throw std::runtime_error("No current record: no free card row in INPUTCARDINFO for card slot " +
                                         std::to_string(slot));
            // Storing the slot takes the row out of the CardSlot=0 pool, so the next slot's query
            // finds the next free row.
            db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=? WHERE CardNo=?"), {slot, free});
            Ctx().config.DataChanged = true;
        });
    }
    ResetEmptyGIOSlots();
}

void SetModules(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize, int sysType,
                Single version)
{
    const Where where{kModule, "SetModules"};
    int modules = 0;
    bool runs = false;
    Attempt(where, [&] {
        // If this call fails, runs stays false and nothing is written. If only the module count
        // fails, modules stays 0 and both steps below are skipped.
        runs = SysEnhanced(sysType, version) && !finalize;
        modules = SysNumModulesUsed(sysType);
    });
    if (!runs)
        return;
    const clsCards& cards = CardCatalog();
    // A newly fitted module card gets the port use a new configuration gives it.
    Attempt(where, [&] {
        // Index 20 is slot 21, the first module position, whose DEFAUX row is CardNo 1. Index 21
        // below is slot 22 with CardNo 2, where only kCardROM gets a default.
        if (modules >= 1 && newLetters[20] != oldLetters[20]) {
            const int t = cards.GetTypeFromLetter(newLetters[20]);
            if ((t == kCardROM || t == kCardClock) && PrintSMDRUsed(std::int16_t(sysType)) == 0)
                ConfigDb().exec(QStringLiteral("UPDATE DEFAUX SET PortType=1 WHERE CardNo=1"));
        }
    });
    Attempt(where, [&] {
        if (modules >= 2 && newLetters[21] != oldLetters[21]) {
            if (cards.GetTypeFromLetter(newLetters[21]) == kCardROM)
                ConfigDb().exec(QStringLiteral("UPDATE DEFAUX SET PortType=242 WHERE CardNo=2"));
        }
    });
}

void SetAccessLevels(const SlotLetterTable& newLetters)
{
    const Where where{kModule, "SetAccessLevels"};
    for (int b = 0; b < kStoreCardSlots; ++b) {
        Attempt(where, [&] {
            const QString& letter = newLetters[std::size_t(b)];
            // The second condition in the WHERE leaves out stations that already have this level,
            // so running the rule again changes no rows.
            if (CardCatalog().IsStationCard(letter) && !CardCatalog().IsTalkbackCard(letter))
                ConfigDb().counted(QStringLiteral("UPDATE DEFINEDARCH SET AccessDN=? WHERE (Board=?) AND "
                                                  "(AccessDN <> ?)"),
                                   {kIgnoreAccessDN, b, kIgnoreAccessDN});
        });
    }
}

} // namespace qmb
