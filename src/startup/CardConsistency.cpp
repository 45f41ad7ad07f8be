// Graphics, general I/O, link and module cards after a change of the card set.
#include "startup/CardConsistency.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/State.h"
#include "startup/FeatureConsistency.h"
#include "startup/LinkSpecial.h"

#include <QSqlQuery>
#include <stdexcept>
#include <vector>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modDataChange";
constexpr int kCardSlots = 15;
// Card n owns the input ids from (n - 1) * 72 + 1 to n * 72: card 1 has 1 to 72, card 2 has 73 to
// 144.
constexpr int kInputsPerCard = 72;
constexpr int kAreaOfRescueInput = 224; // input kind 7 with no other bit
constexpr int kVoicePhraseInput = 1;

// Each statement gets its own Attempt, so one that fails answers false and does not stop the
// statements after it.
bool counted(const char* procedure, const QString& sql, const QVariantList& binds = {})
{
    return Attempt({kModule, procedure}, [&] { ConfigDb().counted(sql, binds); });
}

// Goes through plain exec instead of the counted call. The callers that need the change noted set
// DataChanged themselves.
bool uncounted(const char* procedure, const QString& sql, const QVariantList& binds = {})
{
    return Attempt({kModule, procedure}, [&] { ConfigDb().exec(sql, binds); });
}

// The index is zero-based while slots count from 1, so slot 21 is index 20. The caller must keep
// it inside the table.
const QString& letterAt(const SlotLetterTable& letters, int index)
{
    return letters[std::size_t(index)];
}

} // namespace

// Clears the LED and relay assignments that point at a slot without a graphics card. With
// finalize, the new letters alone decide and every slot not holding such a card is cleared.
// Without it, only a slot whose letter changed and which held a graphics card before is cleared.
void ResetGraphicsBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize)
{
    const char* proc = "ResetGraphicsBoards";
    if (finalize) {
        // LEDs and relays that name no card at all.
        counted(proc, QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE ((Byte1 / 16) = 0) AND "
                                     "((Byte1 <> 7) OR (Byte2 <> 0))"));
        counted(proc, QStringLiteral("UPDATE GRAPHICS SET Byte3=0 WHERE ((Byte3 / 16) = 0) AND (Byte3 <> 0)"));
    }
    const clsCards& cards = CardCatalog();
    for (int b = 0; b < kCardSlots; ++b) {
        const QString& now = letterAt(newLetters, b);
        const QString& before = letterAt(oldLetters, b);
        // Stays false when the card lookup fails, so the slot's assignments are then kept.
        bool clear = false;
        Attempt({kModule, proc}, [&] {
            clear = finalize ? !cards.IsGraphicsCard(now) : (now != before && cards.IsGraphicsCard(before));
        });
        if (!clear)
            continue;
        const int slot = b + 1;
        // The high four bits of Byte1 and Byte3 hold the slot, counted from 1: slot 3 matches the
        // values 48 to 63. The value 7 written to Byte1 has 0 in those bits and so names no card.
        counted(proc, QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE (Byte1 / 16) = ?"), {slot});
        counted(proc, QStringLiteral("UPDATE GRAPHICS SET Byte3=0 WHERE (Byte3 / 16) = ?"), {slot});
    }
}

// Takes general I/O cards out of slots that no longer hold one. The card row is released first,
// then the rescue stations of its inputs, then the inputs themselves, and last the call button
// mappings to the slot.
void ResetGIOBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize)
{
    const char* proc = "ResetGIOBoards";
    const Where where{kModule, proc};
    QString gio;
    Attempt(where, [&] { gio = CardCatalog().GetLetterFromType(kCardGraphIO); });
    // An opening looks at every slot a card row may name, the module
    // positions too (a general I/O card never sits there), and at every row
    // that names the slot: whatever it leaves would be cleared again, and
    // told, at the next opening.
    const int lastSlot = finalize ? kNumSlots : kCardSlots;
    for (int slot = 1; slot <= lastSlot; ++slot) {
        const QString& now = letterAt(newLetters, slot - 1);
        const QString& before = letterAt(oldLetters, slot - 1);
        // With finalize, the slot is cleared unless it holds the general I/O letter now; otherwise
        // only when that letter was there before and has changed.
        const bool clear =
            finalize ? !(!gio.isEmpty() && now == gio) : (now != before && !gio.isEmpty() && before == gio);
        if (!clear)
            continue;

        // The numbers are collected before anything is written, so that INPUTCARDINFO is not
        // updated while it is still being read.
        std::vector<int> cards;
        Attempt(where, [&] {
            ConfigDb().forEach(QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE CardSlot=? ORDER BY CardNo"),
                               {slot}, [&](const QSqlQuery& q) { cards.push_back(q.value(0).toInt()); });
            // A change of the card set releases only the lowest card number that names the slot;
            // an opening releases them all.
            if (!finalize && cards.size() > 1)
                cards.resize(1);
        });
        bool cleared = false;
        for (int card : cards) {
            // When the release fails, the card's inputs are left as they are. Card number 0 loses
            // its slot and relay but has no input range, so it is skipped from here on.
            if (!Attempt(where, [&] {
                    // The card row stays with its number; only its slot and relay go.
                    ConfigDb().exec(QStringLiteral("UPDATE INPUTCARDINFO SET CardSlot=0, Relay=255 WHERE CardNo=?"),
                                    {card});
                    Ctx().config.DataChanged = true;
                }) ||
                card == 0)
                continue;
            cleared = true;

            const int first = (card - 1) * kInputsPerCard + 1;
            const int last = first + kInputsPerCard - 1;
            // ResetADAStation reads the station number from the input's own bytes, so it has to
            // run before the update below sets them to zero.
            std::vector<int> rescueInputs;
            Attempt(where, [&] {
                ConfigDb().forEach(QStringLiteral("SELECT InputCardsId FROM INPUTCARDS WHERE (Byte1=?) AND "
                                                  "(InputCardsId >= ?) AND (InputCardsId <= ?) ORDER BY InputCardsId"),
                                   {kAreaOfRescueInput, first, last},
                                   [&](const QSqlQuery& q) { rescueInputs.push_back(q.value(0).toInt()); });
            });
            for (int id : rescueInputs)
                ResetADAStation(std::int16_t(id));
            uncounted(proc,
                      QStringLiteral("UPDATE INPUTCARDS SET Byte1=0, Byte2=0, Byte3=0, ExtByte1=0, ExtByte2=0, "
                                     "ExtByte3=0 WHERE (InputCardsId >= ?) AND (InputCardsId <= ?)"),
                      {first, last});
        }
        // The mappings go once per slot, and only if at least one numbered card was released from
        // it.
        if (!cleared)
            continue;
        counted(proc, QStringLiteral("UPDATE CBINPUTMAPS SET Byte1High=0, Byte2=0 WHERE (Byte1High=?)"), {slot});
        counted(proc, QStringLiteral("UPDATE CBINPUTMAPS SET Byte1Low=0, Byte3=0 WHERE (Byte1Low=?)"), {slot});
    }
}

// Removes links whose card has left its slot. Losing the primary card, Board1Links, resets all
// links; losing a secondary one clears just that link.
void ResetLinkBoards(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize)
{
    const char* proc = "ResetLinkBoards";
    const Where where{kModule, proc};
    QString link;
    Attempt(where, [&] { link = CardCatalog().GetLetterFromType(kCardLink); });
    for (int b = 0; b < kCardSlots; ++b) {
        const QString& now = letterAt(newLetters, b);
        const QString& before = letterAt(oldLetters, b);
        const bool examine =
            finalize ? !(!link.isEmpty() && now == link) : (now != before && !link.isEmpty() && before == link);
        if (!examine)
            continue;
        bool primaryGone = false;
        Attempt(where, [&] {
            QSqlQuery q = ConfigDb().exec(QStringLiteral(
                "SELECT Board1Links, Board2Links, Board3Links, Board4Links FROM LINKINFO ORDER BY rowid"));
            // The throw ends only this slot's Attempt; the loop goes on with the next slot.
            if (!q.next())
                throw std::runtime_error("No current record: LINKINFO holds no row");
            // LINKINFO stores the slot zero-based, so it is compared with b and not b + 1: a link
            // card in slot 5 is stored as 4. NULL names no slot, though toInt would turn it into
            // 0, the first slot.
            auto names = [&](int field) { return !q.value(field).isNull() && q.value(field).toInt() == b; };
            const bool first = names(0), second = names(1), third = names(2), fourth = names(3);
            // The fields are read before this line, because finish ends the result. It also
            // releases the read on LINKINFO before the same table is updated.
            q.finish();
            if (first) {
                Ctx().config.DataChanged = true;
                ResetAllLinks();
                primaryGone = true;
                return;
            }
            // Every secondary card that names the slot goes: where two name
            // it (a set no tool wrote), clearing one would leave the other to
            // the next opening.
            const bool named[] = {second, third, fourth};
            // Link numbers 2 to 4 stand for Board2Links to Board4Links, hence the index which - 2.
            for (std::int16_t which = 2; which <= 4; ++which) {
                if (!named[which - 2])
                    continue;
                std::int16_t none = 0;
                Ctx().config.DataChanged = true;
                SaveIndLink(which, none);
            }
        });
        // Every link has just been reset, so the remaining slots need no check.
        if (primaryGone)
            break;
    }
    // Runs after all link changes, and also when no slot was cleared.
    SaveNumAnalog();
}

// Sets the four card fields and both LINKXPT levels to 255 and the analog path count to 0. It does
// not touch DataChanged; ResetLinkBoards sets that before calling.
void ResetAllLinks()
{
    const char* proc = "ResetAllLinks";
    uncounted(proc, QStringLiteral("UPDATE LINKINFO SET Board1Links = 255, Board2Links = 255, Board3Links = 255, "
                                   "Board4Links = 255, NoAnalogPaths = 0"));
    uncounted(proc, QStringLiteral("UPDATE LINKXPT SET FirstLevel = 255, SecondLevel = 255"));
}

// Brings the DEFAUX rows of the four module positions in line with the cards in slots 21 to 24,
// then lets SMDR and relays follow. Without finalize, a position is reset when its letter changed.
// With it, the type of the card now present decides which fields may keep their values.
void ResetModules(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, bool finalize, int sysType,
                  Single version)
{
    const char* proc = "ResetModules";
    bool fixed = false;
    int count = 0;
    int bcd = 0;
    Attempt({kModule, proc}, [&] {
        fixed = SysHasFixedModules(sysType);
        count = SysNumModulesUsed(sysType);
        // The default BCDType depends on the system: 3 on an enhanced one, otherwise 0.
        bcd = SysEnhanced(sysType, version) ? 3 : 0;
    });
    // Puts a module's row back to its defaults. The WHERE part repeats those defaults, so a row
    // that already has them is not matched; this is why bcd is bound twice.
    auto moduleReset = [&](int m) {
        if (m == 4 && count == 0) {
            // On a system without module positions row 4 holds the clock correction: keep it.
            counted(proc,
                    QStringLiteral("UPDATE DEFAUX SET Baud=2, BCDType=?, PortType=0 WHERE (CardNo=?) AND "
                                   "((Baud <> 2) OR (BCDType <> ?) OR (PortType <> 0))"),
                    {bcd, m, bcd});
        } else {
            counted(proc,
                    QStringLiteral("UPDATE DEFAUX SET Baud=2, BCDDir=1, BCDType=?, AClockType=1, BClockType=1, "
                                   "PortType=0 WHERE (CardNo=?) AND ((Baud <> 2) OR (BCDDir <> 1) OR "
                                   "(BCDType <> ?) OR (AClockType <> 1) OR (BClockType <> 1) OR (PortType <> 0))"),
                    {bcd, m, bcd});
        }
    };
    for (int slot = 21; slot <= 24; ++slot) {
        // Slot 21 is module 1 and slot 24 is module 4; m is the CardNo in DEFAUX.
        const int m = slot - 20;
        const QString& now = letterAt(newLetters, slot - 1);
        const QString& before = letterAt(oldLetters, slot - 1);
        if (!finalize) {
            if (now != before)
                moduleReset(m);
            continue;
        }
        // A failed lookup leaves 0 here. Unless 0 is one of the two types tested below, the
        // position then gets the full reset.
        int t = 0;
        Attempt({kModule, proc}, [&] { t = CardCatalog().GetTypeFromLetter(now); });
        // Baud and PortType may keep their values with this card; the BCD and clock fields go back
        // to their defaults.
        if (t == kCardROM) {
            counted(proc,
                    QStringLiteral("UPDATE DEFAUX SET BCDDir=1, BCDType=?, AClockType=1, BClockType=1 WHERE "
                                   "(CardNo=?) AND ((BCDDir <> 1) OR (BCDType <> ?) OR (AClockType <> 1) OR "
                                   "(BClockType <> 1))"),
                    {bcd, m, bcd});
        } else if (t == kCardClock) {
            // With a clock card PortType may stay 0 or 1, and any other value becomes 0. The
            // remaining fields are reset only on systems with fixed modules.
            counted(proc,
                    QStringLiteral("UPDATE DEFAUX SET PortType=0 WHERE (PortType <> 0) AND (PortType <> 1) "
                                   "AND (CardNo=?)"),
                    {m});
            if (fixed)
                counted(proc,
                        QStringLiteral("UPDATE DEFAUX SET Baud=2, BCDDir=1, BCDType=?, AClockType=1, "
                                       "BClockType=1 WHERE (CardNo=?) AND ((Baud <> 2) OR (BCDDir <> 1) OR "
                                       "(BCDType <> ?) OR (AClockType <> 1) OR (BClockType <> 1))"),
                        {bcd, m, bcd});
        } else {
            moduleReset(m);
        }
    }
    bool smdrGone = false;
    // PrintSMDRUsed is asked only on systems that have module positions which are not fixed. If
    // the check fails, SMDR is left alone.
    Attempt({kModule, proc}, [&] { smdrGone = count > 0 && !fixed && PrintSMDRUsed(std::int16_t(sysType)) == 0; });
    if (smdrGone)
        ResetSMDR(sysType, version);
    // Runs in both modes and after the module rows are settled, with the new letters only.
    ResetRelays(newLetters, sysType, version);
}

// Frees the station that an area of rescue input points to: its LED assignment and one bit of its
// VectoredDay1. The input row must still hold its old bytes. An input that is missing or of
// another kind changes nothing.
void ResetADAStation(std::int16_t inputCardsId)
{
    const char* proc = "ResetADAStation";
    const Where where{kModule, proc};
    int n = -1;
    if (!Attempt(where,
                 [&] {
                     QSqlQuery q = ConfigDb().exec(
                         QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM INPUTCARDS WHERE InputCardsId=?"),
                         {inputCardsId});
                     if (!q.next())
                         return;
                     if ((q.value(0).toInt() & 0xFF) != kAreaOfRescueInput)
                         return;
                     // Bit 0 of Byte2 is the ninth bit of the station number: Byte2 = 1 and Byte3
                     // = 4 give 260. That number is GraphicsNo as it stands, while DArchID is one
                     // higher, 261.
                     n = (q.value(1).toInt() & 1) == 1 ? q.value(2).toInt() + 256 : q.value(2).toInt();
                 }) ||
        n < 0)
        return;
    // The station's LED goes; its relay stays.
    counted(proc,
            QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE (GraphicsNo=?) AND "
                           "((Byte1 <> 7) OR (Byte2 <> 0))"),
            {n});
    Attempt(where, [&] {
        const QVariant v =
            ConfigDb().scalar(QStringLiteral("SELECT VectoredDay1 FROM DEFINEDARCH WHERE DArchID=?"), {n + 1});
        if (!v.isValid())
            return;
        const int before = v.toInt() & 0xFF;
        // 191 is 255 without bit 64, so only that bit is cleared: 200 becomes 136. An unchanged
        // value is not written and does not set DataChanged.
        const int after = before & 191;
        if (after != before) {
            ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET VectoredDay1=? WHERE DArchID=?"), {after, n + 1});
            Ctx().config.DataChanged = true;
        }
    });
}

// Answers whether a change to the input may go ahead. If call buttons are mapped to it, the user
// is asked once, and Yes clears those mappings. The answer is false only after No, and changed is
// true only when a mapping was cleared.
bool ResetCBInputMaps(std::int16_t inputCardsId, std::int16_t cardSlot, std::int16_t input, int sysType, bool& changed)
{
    const Where where{kModule, "ResetCBInputMaps"};
    bool answer = true;
    changed = false;
    bool relevant = false;
    Attempt(where, [&] {
        // Only systems with both voice and call button mappings are concerned, and only an input
        // whose stored Byte1 is exactly the voice phrase kind. Otherwise the answer is true
        // without a question.
        if (!SysHasVoice(sysType) || !SysHasCBInputMaps(sysType))
            return;
        const QVariant b1 =
            ConfigDb().scalar(QStringLiteral("SELECT Byte1 FROM INPUTCARDS WHERE InputCardsId=?"), {inputCardsId});
        relevant = b1.isValid() && b1.toInt() == kVoicePhraseInput;
    });
    if (!relevant)
        return answer;

    // Shared by both passes, so a Yes given for a day mapping also covers the night mappings.
    bool asked = false;
    struct Pass {
        const char* select;
        const char* clear;
        int inputColumn; // Byte2 (day) or Byte3 (night) in the select below
    };
    const Pass passes[2] = {
        {"SELECT StationID, Byte1High, Byte2 FROM CBINPUTMAPS WHERE (Byte1High=?) ORDER BY StationID",
         "UPDATE CBINPUTMAPS SET Byte1High=0, Byte2=0 WHERE StationID=?", 2},
        {"SELECT StationID, Byte1Low, Byte3 FROM CBINPUTMAPS WHERE (Byte1Low=?) ORDER BY StationID",
         "UPDATE CBINPUTMAPS SET Byte1Low=0, Byte3=0 WHERE StationID=?", 2},
    };
    for (const Pass& pass : passes) {
        struct Map {
            int station, card, input;
        };
        // Read in full first, so that no query is open while the question waits or the rows are
        // updated.
        std::vector<Map> maps;
        Attempt(where, [&] {
            ConfigDb().forEach(QString::fromLatin1(pass.select), {cardSlot}, [&](const QSqlQuery& q) {
                // The low seven bits hold the input zero-based: a stored 130 gives 2 + 1 = input
                // 3. Bit 128 plays no part in the match.
                maps.push_back({q.value(0).toInt(), q.value(1).toInt(), (q.value(pass.inputColumn).toInt() & 127) + 1});
            });
        });
        for (const Map& map : maps) {
            if (!answer)
                break;
            if (map.card != cardSlot || map.input != input)
                continue;
            Attempt(where, [&] {
                // The question comes at the first match, before anything is cleared, so No leaves
                // all mappings as they were.
                if (!asked) {
                    asked = true;
                    const QString text = QStringLiteral("Call buttons are mapped to this input (Card: ") +
                                         QString::number(cardSlot) + QStringLiteral(" Input: ") +
                                         QString::number(input) +
                                         QStringLiteral(") and will be cleared if the changes made to the input "
                                                        "are accepted.\r\n\r\nDo you want to accept the changes "
                                                        "and continue?");
                    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Clear Mappings?")) ==
                        MsgAnswer::No)
                        answer = false;
                }
                if (answer) {
                    ConfigDb().exec(QString::fromLatin1(pass.clear), {map.station});
                    changed = true;
                }
            });
        }
        if (!answer)
            return answer;
    }
    return answer;
}

// Cleans up card rows that sit in no slot: their relay becomes 255 and their 72 inputs are set to
// zero. If the list cannot be read in full, nothing is changed.
void ResetEmptyGIOSlots()
{
    const char* proc = "ResetEmptyGIOSlots";
    struct CardRow {
        int card;
        // Kept as a QVariant because NULL must be told from a number; a NULL relay is set to 255
        // as well.
        QVariant relay;
    };
    std::vector<CardRow> rows;
    if (!Attempt({kModule, proc}, [&] {
            ConfigDb().forEach(
                QStringLiteral("SELECT CardNo, Relay FROM INPUTCARDINFO WHERE (CardSlot=0) ORDER BY CardNo"), {},
                [&](const QSqlQuery& q) {
                    rows.push_back({q.value(0).toInt(), q.value(1)});
                });
        }))
        return;
    for (const CardRow& row : rows) {
        Attempt({kModule, proc}, [&] {
            if (row.relay.isNull() || row.relay.toInt() != 255) {
                ConfigDb().exec(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=255 WHERE CardNo=?"), {row.card});
                Ctx().config.DataChanged = true;
            }
        });
        const int first = (row.card - 1) * kInputsPerCard + 1;
        const int last = first + kInputsPerCard - 1;
        // The long condition matches only inputs with something left to clear, so cards that are
        // already empty are not written again.
        counted(proc,
                QStringLiteral("UPDATE INPUTCARDS SET Byte1=0, Byte2=0, Byte3=0, ExtByte1=0, ExtByte2=0, "
                               "ExtByte3=0 WHERE (InputCardsId >= ?) AND (InputCardsId <= ?) AND ((Byte1 <> 0) "
                               "OR (Byte2 <> 0) OR (Byte3 <> 0) OR (ExtByte1 <> 0) OR (ExtByte2 <> 0) "
                               "OR (ExtByte3 <> 0))"),
                {first, last});
    }
}

} // namespace qmb
