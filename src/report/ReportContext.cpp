/*
 * Turns the open configuration into the report's context and sets up the choices a user can make
 * for it. FromConfig copies the configuration values and then derives the capability answers, on
 * which Load bases its decisions. Load must come before All, because All ticks only the boxes and
 * schedules that Load has set up. Everything runs that same sequence without a window.
 */
#include "report/ReportContext.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmPrint";
}

ReportContext ReportContext::FromConfig(const ConfigState& config)
{
    ReportContext ctx;
    ctx.sysType = config.CurSystemType;
    ctx.version = config.CurFileVersion;
    ctx.fileSetRevision = config.FileSetRevision;
    ctx.slotLetters = config.SlotLetters;
    ctx.ostrelInUse = config.OstrelInUse;
    ctx.toneNames = config.ToneNames;
    ctx.inputNames = config.InputNames;
    ctx.commBaudRate = Ctx().link.CommBaudRate;
    // This comes after sysType and version are set, since the capability answers are computed from
    // those two fields alone.
    ctx.FillCapabilities();
    return ctx;
}

void ReportContext::FillCapabilities()
{
    showCardID = SysShowsCardID(sysType);
    numStnCards = SysNumStnCardsUsed(sysType);
    numModules = SysNumModulesUsed(sysType);
    fixedModules = SysHasFixedModules(sysType);
    enhancedSys = SysEnhanced(sysType, version);
}

QString CardBoxCaption(int slot, const QString& letter, bool showCardID)
{
    QString caption = QString::number(slot);
    const auto card = CardCatalog().GetInfoFromLetter(letter);
    // A slot whose letter has no catalogue entry, or an entry without a part ID, keeps the bare
    // slot number. Load relies on this to recognise slots without a card.
    if (card && !card->CardPartID().isEmpty()) {
        if (showCardID)
            caption = QString::number(slot) + QStringLiteral(" - ") + card->CardPartID() + QStringLiteral(" - ") +
                      card->CardDesc();
        else
            caption = QString::number(slot) + QStringLiteral(" - ") + card->CardDesc();
    }
    // The text is cut at the last "Card", so slot 3 with the description "Station Card" goes from
    // "3 - Station Card" to "3 - Station".
    const qsizetype at = caption.lastIndexOf(QStringLiteral("Card"));
    if (at >= 0)
        caption = caption.left(at).trimmed();
    return caption;
}

void ReportSelection::Load(const ReportContext& ctx, const QStringList& printerNames, const QString& currentPrinter,
                           bool specialListsMenuEnabled)
{
    const Where where{kModule, "Form_Load"};
    copiesText = QStringLiteral("1");

    printers.clear();
    printerIndex = -1;
    for (const QString& name : printerNames) {
        printers.append(name);
        if (name == currentPrinter)
            printerIndex = int(printers.size()) - 1;
    }
    // The first printer, else the one entry there is: the PDF file.
    if (printerIndex < 0)
        printerIndex = 0;

    for (int i = 1; i <= kReportCardBoxes; ++i) {
        ReportBox& box = cards[std::size_t(i - 1)];
        // The bare number is set first, so the box still has a caption if the look-up below does
        // not finish.
        box.caption = QString::number(i);
        box.checked = false;
        const QString letter = ctx.slotLetters[std::size_t(i - 1)];
        Attempt(where, [&] { box.caption = CardBoxCaption(i, letter, ctx.showCardID); });
        if (i > ctx.numStnCards) {
            box.visible = false;
            box.enabled = false;
        } else {
            box.visible = true;
            int type = 0;
            Attempt(where, [&] { type = CardCatalog().GetTypeFromLetter(letter); });
            // A bare slot number has at most two characters ("15"), so a longer caption means that
            // a card was found. Link cards are shown but cannot be ticked.
            box.enabled = box.caption.size() > 2 && type != kCardLink;
        }
    }

    schedules.clear();
    QStringList names;
    // Seventeen entries let the schedule number, counted from 1, serve directly as the index;
    // entry 0 is not read below.
    for (int i = 0; i <= 16; ++i)
        names.append(QString());
    if (ctx.enhancedSys)
        Attempt(where, [&] { FillSchedNames(names); });
    const int count = SysNumSchedules(ctx.sysType, ctx.version);
    for (int n = 1; n <= count; ++n)
        Attempt(where, [&] {
            // Events store the schedule counted from 0, so schedule 3 is looked up as EventNo 2. A
            // schedule without events is left out of the list.
            const QVariant any =
                ConfigDb().scalar(QStringLiteral("SELECT 1 FROM EVENTS WHERE EventNo=? LIMIT 1"), {n - 1});
            if (any.isNull())
                return;
            const QString name = n < names.size() ? names[n] : QString();
            schedules.push_back(
                {name.isEmpty() ? QString::number(n) : QString::number(n) + QStringLiteral(" - ") + name, n, false});
        });

    if (!specialListsMenuEnabled) {
        special.checked = false;
        special.enabled = false;
    } else {
        special.enabled = true;
    }
    special.visible = !ctx.enhancedSys;
    dialPlan.visible = dialPlan.enabled = ctx.enhancedSys;
    ostrel.visible = ostrel.enabled = ctx.ostrelInUse;
}

void ReportSelection::All()
{
    system.checked = true;
    for (ReportBox* box : {&special, &dialPlan, &ostrel})
        if (box->enabled)
            box->checked = true;
    for (ReportBox& box : cards)
        box.checked = box.visible && box.enabled;
    for (ReportScheduleItem& item : schedules)
        item.selected = true;
}

void ReportSelection::None()
{
    for (ReportBox* box : {&system, &special, &dialPlan, &ostrel})
        box->checked = false;
    for (ReportBox& box : cards)
        box.checked = false;
    for (ReportScheduleItem& item : schedules)
        item.selected = false;
}

int ReportSelection::Copies() const
{
    bool ok = false;
    const int n = copiesText.trimmed().toInt(&ok);
    // Text that is not a number, or lies outside the range, falls back to one copy: " 3 " gives 3,
    // while "0" and "100" give 1.
    return ok && n >= 1 && n <= 99 ? n : 1;
}

ReportSelection ReportSelection::Everything(const ReportContext& ctx, const QString& folder)
{
    ReportSelection sel;
    sel.currFilePath = folder;
    // With no printers passed in, the selected index becomes 0, the PDF entry; toFile, set below,
    // takes precedence over it in RunPrint.
    sel.Load(ctx, {}, {}, PhonesExist(ctx.slotLetters));
    sel.All();
    sel.toFile = true;
    return sel;
}

} // namespace qmb
