/*
 * Works out what the configuration window shows for a set of cards: the tabs of the 24 slots, the
 * screen behind each tab and the controls a station card and its points get. It also reads and
 * writes the card descriptions in CARDDATA. BuildTabPlan returns the graphics flags and link slots
 * rather than storing them, while StationLayoutFor and StationPointOffersFor read the graphics
 * flags from ConfigWindowState. The state therefore has to be loaded and given those flags before
 * a layout is asked for.
 */
#include "editors/stations/ConfigWindowState.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Utility.h"

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSystemConfig";
// The engine's number for "no current record".
constexpr long kNoCurrentRecord = 3021;
} // namespace

// Starts from a fresh state, so change flags, guards and the current slot and point return to
// their defaults. The graphics flags and link slots are cleared too and not set again here, so
// values put in before this call are lost.
void ConfigWindowState::Load(int sysType, Single version)
{
    *this = ConfigWindowState{};
    NumAdmins = SysNumAdminsUsed(sysType);
    IsEnhanced = SysEnhanced(sysType, version);
    HasSecurity = SysHasSecurity(sysType);
    UsesStnOrder = SysUsesStnOrder(sysType);
}

// AskSave and InfoChanged are not part of the answer; a caller that cares about them must test
// them itself.
bool ConfigWindowState::AnyScreenChanged() const
{
    return CardDescChanged || StnChanged || GIOChanged || MonitorChanged || LinkChanged || SERChanged || ROMChanged;
}

TabPlan BuildTabPlan(std::span<const QString> slotLetters, int sysType, Single version)
{
    TabPlan plan;
    const clsCards& cards = CardCatalog();
    plan.graphicsIOPresent = GraphicsIOExist(slotLetters);
    plan.graphicsPresent = GraphicsExist(slotLetters);
    const bool showsId = SysShowsCardID(sysType);
    const int stnCards = SysNumStnCardsUsed(sysType);
    const int modules = SysNumModulesUsed(sysType);
    const bool fixedModules = SysHasFixedModules(sysType);
    const bool enhanced = SysEnhanced(sysType, version);
    const QString linkLetter = cards.GetLetterFromType(12);

    for (int slot = 1; slot <= 24; ++slot) {
        // A list shorter than 24 letters is allowed; the slots past its end count as empty.
        const QString letter =
            std::size_t(slot - 1) < slotLetters.size() ? slotLetters[std::size_t(slot - 1)] : QString();
        // The empty test matters: without it, a catalogue with no link letter would make every
        // empty slot count as a link slot.
        if (!linkLetter.isEmpty() && letter == linkLetter)
            plan.linkSlots.push_back(std::uint8_t(slot));
        QString label;
        const QString part = cards.GetPartIDFromLetter(letter);
        if (!part.isEmpty())
            label = showsId ? part : cards.GetShortDescFromLetter(letter);
        // A card without a part ID counts as unknown even if it has a short description, and its
        // tab gets the generic caption.
        const bool known = !part.isEmpty() && !label.isEmpty();

        TabSpec& tab = plan.tabs[std::size_t(slot - 1)];
        if (slot <= 15) {
            tab.caption = known ? QStringLiteral("%1: %2").arg(slot).arg(label) : QStringLiteral("Card %1").arg(slot);
            // Slots above the station card count keep their caption but are disabled: with 10
            // cards, tab 11 reads "Card 11" when empty and cannot be chosen.
            tab.enabled = slot <= stnCards;
        } else if (slot == 16) {
            // No caption is set for slot 16, so its tab is hidden whatever enabled says.
            tab.enabled = stnCards == 15;
        } else if (slot <= 20) {
            // Slots 17 to 20 are numbered 1 to 4. On an enhanced system the caption stays empty,
            // which hides the tab.
            if (!enhanced)
                tab.caption = known ? QStringLiteral("%1: %2").arg(slot - 16).arg(label)
                                    : QStringLiteral("LCD %1").arg(slot - 16);
            tab.enabled = !enhanced;
        } else {
            tab.caption =
                known ? QStringLiteral("%1: %2").arg(slot - 20).arg(label) : QStringLiteral("Module %1").arg(slot - 20);
            // Slots 21 to 24 are modules 1 to 4, so slot 22 needs at least two modules in use and
            // a system whose modules are not fixed.
            tab.enabled = slot - 20 <= modules && !fixedModules;
        }
    }
    return plan;
}

ConfigScreenKind ScreenForLetter(const QString& letter)
{
    const clsCards& cards = CardCatalog();
    // Tested ahead of the type switch, so a station card gets the station screen whatever its type
    // number.
    if (cards.IsStationCard(letter))
        return ConfigScreenKind::Station;
    switch (cards.GetTypeFromLetter(letter)) {
    case 9:
        return ConfigScreenKind::Graphics;
    case 10:
        return ConfigScreenKind::GeneralIO;
    case 12:
        return ConfigScreenKind::Link;
    case 13:
        return ConfigScreenKind::Lcd;
    case 14:
        return ConfigScreenKind::Rom;
    case 15:
        return ConfigScreenKind::Clock;
    default:
        return ConfigScreenKind::Undefined;
    }
}

QString ScreenText(ConfigScreenKind kind)
{
    switch (kind) {
    case ConfigScreenKind::Graphics:
        return QStringLiteral("Graphics Outputs are defined in Station Cards.");
    case ConfigScreenKind::Lcd:
        return QStringLiteral("No Programming Needed.");
    case ConfigScreenKind::Undefined:
        return QStringLiteral("Card not defined.");
    default:
        return QString();
    }
}

bool ScreenShowsCardDesc(ConfigScreenKind kind)
{
    return kind != ConfigScreenKind::Undefined;
}

// Throws inside Attempt so that a missing row takes the same reporting path as a database error,
// while the exception does not reach the caller.
void ReportMissingRow(const char* module, const char* procedure, const QString& what)
{
    Attempt({module, procedure},
            [&] { throw DbError(kNoCurrentRecord, QStringLiteral("No current record: ") + what); });
}

QString ReadCardDesc(int board)
{
    QSqlQuery row = ConfigDb().exec(QStringLiteral("SELECT Description FROM CARDDATA WHERE Board=?"), {board});
    if (!row.next()) {
        ReportMissingRow(kModule, "FillCardDesc", QStringLiteral("CARDDATA %1").arg(board));
        return QString();
    }
    return row.value(0).toString();
}

void WriteCardDesc(int board, const QString& text)
{
    // Blanks are removed before the cut, so they do not use up the 30 characters. The returned row
    // count tells a missing row from a stored one.
    const int n = ConfigDb().execCount(QStringLiteral("UPDATE CARDDATA SET Description=? WHERE Board=?"),
                                       {removeSpace(text).left(kCardDescLength), board});
    if (n == 0)
        ReportMissingRow(kModule, "SaveCardDesc", QStringLiteral("CARDDATA %1").arg(board));
}

StationCardLayout StationLayoutFor(const QString& letter, int slot, const ConfigWindowState& state, int sysType,
                                   Single version)
{
    const clsCards& cards = CardCatalog();
    StationCardLayout l;
    // The empty test keeps an empty slot from matching when the catalogue has no letter for type
    // 7.
    if (sysType == 3 && !letter.isEmpty() && letter == cards.GetLetterFromType(7)) {
        l.frameCaption = QStringLiteral("Card %1 : This card requires CPU Rev. 3.06 or later").arg(slot);
        l.blueCaption = true;
    } else {
        l.frameCaption = QStringLiteral("Card %1").arg(slot);
    }
    l.talkback = cards.IsTalkbackCard(letter);
    l.points = cards.GetNumStnsFromLetter(letter);
    // On other systems these three stay false, whatever the card could do.
    if (state.IsEnhanced) {
        l.callerId = true;
        l.fault = cards.IsSuperWiringCard(letter);
        l.oneWay = cards.HasOneWayFlag(letter);
    }
    l.phrase = SysHasVoice(sysType) && l.talkback;
    const bool groups = cards.HasGroups(letter);
    l.audioGroup = groups;
    l.timeGroup = groups && SysHasTimeGroups(sysType, version);
    l.graphicsOutput = state.GraphicsPresent;
    l.graphicsRelay = state.GraphicsPresent;
    l.stationPhone = cards.IsPhoneCard(letter);
    l.graphicsInput = state.GraphicsIOPresent && SysHasCBInputMaps(sysType) && l.talkback;
    return l;
}

// Repeats the layout's phrase and graphics input tests for a single point, asking whether the
// point, not the card, has talkback. A point without talkback gets neither, and offers line level
// if its card is type 7.
StationPointOffers StationPointOffersFor(const QString& letter, int point, const ConfigWindowState& state, int sysType)
{
    const clsCards& cards = CardCatalog();
    StationPointOffers o;
    o.talkbackPoint = cards.IsTalkbackPoint(letter, std::int16_t(point));
    if (o.talkbackPoint) {
        o.phrase = SysHasVoice(sysType);
        o.graphicsInput = state.GraphicsIOPresent && SysHasCBInputMaps(sysType);
    } else {
        o.lineLevel = cards.GetTypeFromLetter(letter) == 7;
    }
    return o;
}

} // namespace qmb
