/*
 * Converts between the card types chosen per slot and the slot letters that are stored, and brings
 * the working database into line with a new choice. RunCardSlotOk is the main path: it works out
 * the layout, replaces the shared cfg.SlotLetters, applies the rules in a fixed order and finally
 * tells the user what changed. The rules compare the new letters with request.oldLetters, so that
 * copy must be taken before the run overwrites the shared table. Letters and choices are indexed
 * from 0 while slots count from 1, so slot s is found at s - 1.
 */
#include "startup/CardSlotSetup.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Stations.h"
#include "startup/CardConsistency.h"
#include "startup/FeatureConsistency.h"
#include "startup/NewDefaults.h"
#include "startup/OstrelSettings.h"
#include "startup/SetChangeWatch.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmBoardConfig";
constexpr int kMaxLinkCards = 4;
constexpr int kMaxGraphIOCards = 5;

} // namespace

CardSlotLayout CardSlotLayoutFor(int sysType, Single version)
{
    CardSlotLayout l;
    l.numCardSlots = SysNumStnCardsUsed(sysType);
    l.numModuleSlots = SysNumModulesUsed(sysType);
    l.fixedModules = SysHasFixedModules(sysType);
    // On an enhanced system slots 17 to 20 are not part of the layout: ChoiceFromLetters leaves
    // them at 0 and SlotLettersFromChoice gives them the "none" letter.
    l.noLCDSlots = SysEnhanced(sysType, version);
    return l;
}

int GetNumCards(const SlotTypeChoice& types, int numCardSlots, int cardType)
{
    int n = 0;
    // The bound of 15 keeps display and module slots out of the count even if numCardSlots is
    // larger.
    for (int slot = 1; slot <= numCardSlots && slot <= 15; ++slot)
        if (types[std::size_t(slot - 1)] == cardType)
            ++n;
    return n;
}

// An empty string means the choice is within the limits. The link limit is tested first and only
// one message is returned, so a choice that breaks both limits shows the second once the first is
// put right. Four link cards pass; a fifth gives "Max of 4 ...".
QString CardLimitMessage(const SlotTypeChoice& types, int numCardSlots)
{
    const clsCards& cards = CardCatalog();
    if (GetNumCards(types, numCardSlots, kCardLink) > kMaxLinkCards)
        return QStringLiteral("Max of %1 ").arg(kMaxLinkCards) + cards.GetDescFromType(kCardLink) +
               QStringLiteral("s allowed.");
    if (GetNumCards(types, numCardSlots, kCardGraphIO) > kMaxGraphIOCards)
        return QStringLiteral("Max of %1 ").arg(kMaxGraphIOCards) + cards.GetDescFromType(kCardGraphIO) +
               QStringLiteral("s allowed.");
    return QString();
}

// Every slot gets a letter: one outside the layout, or whose type has no letter in the catalogue,
// falls back to "none". Slot 16 matches no branch, so it ends up as "none" whatever was chosen.
SlotLetterTable SlotLettersFromChoice(const SlotTypeChoice& types, const CardSlotLayout& layout, int sysType)
{
    const clsCards& cards = CardCatalog();
    const auto fixed = SysFixedModulesList(sysType);
    const QString none = cards.GetLetterFromType(kCardNone);
    SlotLetterTable letters;
    for (int i = 1; i <= kNumSlots; ++i) {
        QString letter = none;
        const int chosen = types[std::size_t(i - 1)];
        if (i <= 15 && i <= layout.numCardSlots) {
            const QString l = cards.GetLetterFromType(chosen);
            if (!l.isEmpty())
                letter = l;
        } else if (i >= 17 && i <= 20 && !layout.noLCDSlots) {
            const QString l = cards.GetLetterFromType(chosen);
            if (!l.isEmpty())
                letter = l;
        } else if (i >= 21 && i - 20 <= layout.numModuleSlots) {
            // On systems with fixed modules the system's own list decides and the choice for slots
            // 21 to 24 is ignored. Slot 21 reads entry 0 of that list, and an entry of 0 leaves
            // the position at "none".
            const int t = layout.fixedModules ? int(fixed[std::size_t(i - 21)]) : chosen;
            if (t != 0) {
                const QString l = cards.GetLetterFromType(t);
                if (!l.isEmpty())
                    letter = l;
            }
        }
        letters[std::size_t(i - 1)] = letter;
    }
    return letters;
}

SlotLetterTable NewConfigurationSlotLetters(int sysType)
{
    const clsCards& cards = CardCatalog();
    const QString none = cards.GetLetterFromType(kCardNone);
    // A catalogue without an LCD or primary card returns an empty letter; "none" takes its place
    // so that these slots are filled with a real letter.
    QString lcd = cards.GetLetterFromType(kCardLCD);
    if (lcd.isEmpty())
        lcd = none;
    QString primary = cards.GetPrimaryCardLetter();
    if (primary.isEmpty())
        primary = none;
    SlotLetterTable letters;
    letters[0] = primary;
    if (sysType != 6)
        letters[1] = primary;
    for (int slot = 3; slot <= 16; ++slot)
        letters[std::size_t(slot - 1)] = none;
    // The LCD letter is set here without regard to the layout. Where the layout has no LCD slots,
    // SlotLettersFromChoice later replaces it with "none".
    for (int slot = 17; slot <= 20; ++slot)
        letters[std::size_t(slot - 1)] = lcd;
    const bool fixedModules = SysHasFixedModules(sysType);
    const auto fixed = SysFixedModulesList(sysType);
    for (int slot = 21; slot <= 24; ++slot) {
        QString letter = none;
        if (fixedModules) {
            const long t = fixed[std::size_t(slot - 21)];
            if (t != 0) {
                const QString l = cards.GetLetterFromType(std::int32_t(t));
                if (!l.isEmpty())
                    letter = l;
            }
        }
        letters[std::size_t(slot - 1)] = letter;
    }
    return letters;
}

// The reverse of SlotLettersFromChoice, but not lossless: a letter whose card is unknown, or
// belongs to another kind of slot, becomes 0. RunCardSlotOk relies on this to find out which
// letters of an opened set cannot stay.
SlotTypeChoice ChoiceFromLetters(const SlotLetterTable& letters, const CardSlotLayout& layout)
{
    const clsCards& cards = CardCatalog();
    std::vector<clsCardInfo> all;
    cards.GetAllCards(all);
    // Type and style must both match, so a module card's letter found in slot 3 is not offered
    // there and the choice becomes 0.
    auto offered = [&](int type, int kind) {
        for (const clsCardInfo& c : all)
            if (c.CardType() == type && c.CardType() != kCardNone && c.CardStyle() == kind)
                return true;
        return false;
    };
    // Value-initialised, so slots the loops below don't visit, such as slot 16, stay 0.
    SlotTypeChoice choice{};
    auto pick = [&](int slot, int kind) {
        const int t = cards.GetTypeFromLetter(letters[std::size_t(slot - 1)]);
        choice[std::size_t(slot - 1)] = offered(t, kind) ? t : 0;
    };
    for (int slot = 1; slot <= layout.numCardSlots && slot <= 15; ++slot)
        pick(slot, kCardSlot);
    if (!layout.noLCDSlots)
        for (int slot = 17; slot <= 20; ++slot)
            pick(slot, kCardLcd);
    for (int slot = 21; slot <= 20 + layout.numModuleSlots && slot <= 24; ++slot)
        pick(slot, kCardModule);
    return choice;
}

// Builds the request the dialog would give if it were confirmed untouched, so RunCardSlotOk can
// run without it. Call it while cfg still holds the set's current letters, because both types and
// oldLetters come from there.
CardSlotOkRequest UnchangedCardSlotRequest(bool isNewSystem, bool isOpenFiles)
{
    const ConfigState& cfg = Ctx().config;
    CardSlotOkRequest r;
    r.types = ChoiceFromLetters(cfg.SlotLetters, CardSlotLayoutFor(cfg.CurSystemType, cfg.CurFileVersion));
    r.oldLetters = cfg.SlotLetters;
    r.isNewSystem = isNewSystem;
    r.isOpenFiles = isOpenFiles;
    // The dialog ticks "Default Archs on New Cards" only when it changes the cards of an open set.
    r.defaultArchs = !isNewSystem && !isOpenFiles;
    // GetUseOstrel is asked only where the system has the feature. Since useOstrel is the same
    // value, the run sees no difference and doesn't mark the set as changed on that account.
    r.oldUseOstrel = SysHasOstrel(cfg.CurSystemType, cfg.CurFileVersion) && GetUseOstrel();
    r.useOstrel = r.oldUseOstrel;
    return r;
}

// setBusy may be empty, so it is tested before each call. It is switched off around each message
// box and on again afterwards, and the caller gets control back with the busy state on.
void RunCardSlotOk(const CardSlotOkRequest& request, const std::function<void(bool)>& setBusy)
{
    const Where where{kModule, "cmdOK_Click"};
    ConfigState& cfg = Ctx().config;
    const int sysType = cfg.CurSystemType;
    const Single version = cfg.CurFileVersion;

    Attempt(where, [&] {
        Ctx().mainWindow->SetStatusMsg(request.isOpenFiles ? QStringLiteral("Finalizing settings for configuration...")
                                                           : QStringLiteral("Creating selected configuration..."));
    });

    CardSlotLayout layout;
    Attempt(where, [&] {
        layout = CardSlotLayoutFor(sysType, version);
        cfg.SlotLetters = SlotLettersFromChoice(request.types, layout, sysType);
    });

    Attempt(where, [&] {
        // Compared after the system's capability is applied, so a request for the sign on a system
        // without it counts as off.
        cfg.OstrelInUse = SysHasOstrel(sysType, version) && request.useOstrel;
        SetUseOstrel(cfg.OstrelInUse);
        if (cfg.OstrelInUse != request.oldUseOstrel)
            cfg.DataChanged = true;
    });

    // Each rule below sees the rows the earlier ones left, and they run
    // outside a transaction by design: every statement takes effect at once.
    const SlotLetterTable& newLetters = cfg.SlotLetters;
    const SlotLetterTable& oldLetters = request.oldLetters;
    const bool finalize = request.isOpenFiles;
    // What bringing an opened set into line with its cards changes is told:
    // otherwise the set asks to be saved with no change the user made. A
    // slot the user changed in the dialog is the user's change, not one the
    // card set made.
    std::vector<CardSlotChange> changes;
    // This must come before the rules, because OpenedSetCardChanges reads the card rows that
    // ResetGIOBoards and SetGIOSlots change later.
    if (finalize)
        Attempt(where, [&] {
            // Turning the opened letters into a choice and back gives the letters the set would
            // get if the user touched nothing, so any difference from oldLetters comes from the
            // card set itself.
            const SlotTypeChoice asOpened = ChoiceFromLetters(oldLetters, layout);
            const SlotLetterTable unchanged = SlotLettersFromChoice(asOpened, layout, sysType);
            for (const CardSlotChange& c : OpenedSetCardChanges(oldLetters, unchanged))
                if (request.types[std::size_t(c.slot - 1)] == asOpened[std::size_t(c.slot - 1)])
                    changes.push_back(c);
        });
    // Every field the rules change in an opened set is kept with its reason.
    std::optional<SetChangeWatch> watch;
    // Only finalize mode has a watch. In change mode the rules run without their reasons being
    // kept.
    if (finalize)
        watch.emplace();
    // Every rule here brings the set into line with its cards: what it
    // changes is told slot by slot where its rows belong to a slot.
    auto rule = [&](const char* reason, const std::function<void()>& run) {
        if (watch)
            watch->step(QString::fromLatin1(reason), run, SetRuleKind::Cards);
        else
            run();
    };
    // A new configuration gets its rows from DefaultNewFile, so the rules that correct existing
    // rows are skipped. The general I/O numbering and the fault-watch bytes further down are
    // needed in both cases.
    if (request.isNewSystem) {
        DefaultNewFile(newLetters, sysType, version);
    } else {
        if (newLetters != oldLetters)
            cfg.DataChanged = true;
        rule("Stations are numbered by the cards that hold them.",
             [&] { RenumberDArchStn(newLetters, std::int16_t(sysType)); });
        rule("Each slot keeps only the station and point settings its card can carry; an empty slot keeps none.",
             [&] { ResetStationBoards(newLetters, oldLetters, finalize, sysType, version); });
        rule("LEDs and relays on slots without a graphics card were cleared.",
             [&] { ResetGraphicsBoards(newLetters, oldLetters, finalize); });
        rule("Settings of general I/O cards that are not in their slots were cleared.",
             [&] { ResetGIOBoards(newLetters, oldLetters, finalize); });
        rule("Link settings of slots without a link card were cleared.",
             [&] { ResetLinkBoards(newLetters, oldLetters, finalize); });
        rule("Settings of module positions whose card cannot carry them were reset.",
             [&] { ResetModules(newLetters, oldLetters, finalize, sysType, version); });
        rule("System features that the card set cannot carry were switched off.",
             [&] { ResetSysFeatures(newLetters); });
        rule("Relay events that the card set cannot carry were cleared.",
             [&] { ResetRelayEvents(newLetters, sysType, version); });
        rule("Stations of cards without talkback take the \"Ignore\" access level.",
             [&] { SetAccessLevels(newLetters); });
        rule("Module cards take their default port use.",
             [&] { SetModules(newLetters, oldLetters, finalize, sysType, version); });
        rule("The card data follows the cards in the slots.", [&] { SetCardData(newLetters, oldLetters, finalize); });
        // Starts as true so that a failure in PhonesExist leaves the special lists alone instead
        // of emptying them.
        bool phones = true;
        Attempt(where, [&] { phones = PhonesExist(newLetters); });
        if (!phones)
            rule("Without a phone card the special lists are empty.", [&] { ResetSpecialLists(); });
        if (cfg.OstrelInUse)
            rule("The call-record output gives way to the message sign.", [&] { ResetSMDR(sysType, version); });
        else
            rule("Without the message sign its settings are cleared.", [&] { ResetOstrelInfo(); });
        // Comes after the renumbering and the station reset: on systems that number by order the
        // codes are built from DArchStn, and the old codes of replaced cards should be gone before
        // conflicts are looked for. With defaultArchs off, the function isn't called.
        if (request.defaultArchs && !DefaultNewArchs(newLetters, oldLetters, sysType, layout.numCardSlots)) {
            if (setBusy)
                setBusy(false);
            MsgBox(QStringLiteral("Arch numbers on some new cards could not be defaulted due to conflicts."),
                   MsgButtons::OK, MsgIcon::Information, QStringLiteral("Unable To Default"));
            if (setBusy)
                setBusy(true);
        }
    }
    // Runs after ResetGIOBoards, so that a row given up by a removed card can be taken by a newly
    // fitted one.
    rule("General I/O cards are numbered in slot order.",
         [&] { SetGIOSlots(newLetters, oldLetters, request.isOpenFiles); });
    rule("The controller watches the cards in the slots for wiring faults.", [&] { SetCardStates(newLetters, sysType); });
    // The changes are appended to the shared list before the watch is destroyed. This stands after
    // the last rule, so a rule added below it would find no watch and go unrecorded.
    if (watch) {
        auto& told = OpenedSetRuleChanges();
        told.insert(told.end(), watch->changes().begin(), watch->changes().end());
        watch.reset();
    }
    // Placed after the rules because some of them set DataChanged, SetGIOSlots among the last.
    Attempt(where, [&] { Ctx().mainWindow->UpdateFileSaveOption(); });
    const QString told = CardSlotChangesText(changes);
    if (!told.isEmpty()) {
        if (setBusy)
            setBusy(false);
        MsgBox(told, MsgButtons::OK, MsgIcon::Information, QStringLiteral("Card Set Changed"));
        if (setBusy)
            setBusy(true);
    }
}

// Collects two kinds of change: a slot whose letter itself changes, and a slot whose letter stays
// while a general I/O card row still names it. It only reads, so it has to see the rows before the
// rules alter them.
std::vector<CardSlotChange> OpenedSetCardChanges(const SlotLetterTable& setLetters, const SlotLetterTable& kept)
{
    std::vector<CardSlotChange> changes;
    const clsCards& cards = CardCatalog();
    const QString gio = cards.GetLetterFromType(kCardGraphIO);
    // Input and relay cards the set's settings place in a slot whose card is another.
    std::vector<int> gioSlots;
    // CardSlot 0 marks a row without a slot, so those rows are left out.
    ConfigDb().forEach(QStringLiteral("SELECT DISTINCT CardSlot FROM INPUTCARDINFO WHERE CardSlot > 0 ORDER BY CardSlot"),
                       {}, [&](const QSqlQuery& q) { gioSlots.push_back(q.value(0).toInt()); });
    for (int slot = 1; slot <= static_cast<int>(kept.size()); ++slot) {
        const QString& before = setLetters[std::size_t(slot - 1)];
        const QString& after = kept[std::size_t(slot - 1)];
        if (before != after) {
            changes.push_back({slot, before, after, false});
            // A slot with a changed letter is reported once, even if a general I/O row names it as
            // well.
            continue;
        }
        const bool gioSettings = std::find(gioSlots.begin(), gioSlots.end(), slot) != gioSlots.end();
        // If a row names slot 5 and that slot's letter is not the general I/O letter, the entry is
        // {5, gio, after, true}. The flag tells that the first letter comes from the card rows and
        // not from the slot.
        if (gioSettings && !gio.isEmpty() && after != gio)
            changes.push_back({slot, gio, after, true});
    }
    return changes;
}

// Gives the stations of each slot whose letter changed a default code. Each slot is decided as a
// whole: its codes are gathered and checked first, and written only if none is refused. One slot's
// failure makes the result false, but the others are still handled.
bool DefaultNewArchs(const SlotLetterTable& newLetters, const SlotLetterTable& oldLetters, int sysType,
                     int numCardSlots)
{
    const Where where{kModule, "DefaultNewArchs"};
    bool result = true;
    // If the capability query fails this stays false, and the codes are built from DArchID.
    bool byOrder = false;
    Attempt(where, [&] { byOrder = SysUsesStnOrder(sysType); });
    for (int b = 0; b < numCardSlots && b < 15; ++b) {
        const QString& letter = newLetters[std::size_t(b)];
        if (letter == oldLetters[std::size_t(b)])
            continue;
        int n = 0;
        Attempt(where, [&] { n = CardCatalog().GetNumStnsFromLetter(letter); });
        // An emptied slot, or a card without stations, has nothing to default and doesn't count as
        // a failure.
        if (n < 1)
            continue;
        bool ok = true;
        if (!Attempt(where, [&] {
                struct Proposal {
                    int id;
                    QString code;
                };
                std::vector<Proposal> proposals;
                bool any = false;
                ConfigDb().forEach(
                    QStringLiteral("SELECT DArchID, DArchStn FROM DEFINEDARCH WHERE Board=? ORDER BY DArchID"), {b},
                    [&](const QSqlQuery& q) {
                        any = true;
                        const int id = q.value(0).toInt();
                        // Rows beyond the card's station count get no code: with n = 12, a row at
                        // port 13 or higher is skipped.
                        if (GetBoardPort(std::int16_t(id)) > n)
                            return;
                        const int number = byOrder ? q.value(1).toInt() : id;
                        // Station number 5 gives the code "105". A number of 0 or less gives an
                        // empty code, which makes the check below refuse the whole slot.
                        proposals.push_back({id, number > 0 ? QString::number(number + 100) : QString()});
                    });
                // A slot without any DEFINEDARCH rows counts as failed, because there is nothing
                // to store its codes in.
                if (!any)
                    ok = false;
                std::vector<ArchConflict> list;
                std::int16_t count = 0;
                for (const Proposal& p : proposals) {
                    if (!ok)
                        break;
                    // The empty test comes first, so FindConflicts is never asked about an empty
                    // code. Codes given to an earlier slot are already in the database when this
                    // slot is checked.
                    if (p.code.isEmpty() ||
                        FindConflicts(p.code, QString(), true, std::int16_t(sysType), list, count) != 0)
                        ok = false;
                }
                // Leaves before the first UPDATE, so a refused slot keeps the codes it had. The
                // attempt itself still succeeds; the failure is carried by ok.
                if (!ok)
                    return;
                for (const Proposal& p : proposals)
                    ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch=? WHERE DArchID=?"), {p.code, p.id});
            }))
            ok = false;
        if (!ok)
            result = false;
    }
    return result;
}

} // namespace qmb
