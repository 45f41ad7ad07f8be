/*
 * Lets the user choose a card for each slot and hands the choice to RunCardSlotOk when OK is
 * pressed. The constructor builds a row for every possible slot, but the lists stay empty until
 * the first show, when Form_Load reads the caller's flags and the configuration, fills the lists,
 * selects the present cards and fixes the widths. SSTab1_Click then decides which rows are
 * visible, from the same layout_ that limited the filling. Labels and lists share the slot number
 * as key, and slot n travels as element n - 1 of the letter and type tables. Both ways out clear
 * the two mode flags.
 */
#include "startup/ui/frmBoardConfig.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "startup/OstrelSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmBoardConfig";

// The three ranges leave out slot 16, which has no row in this dialog.
bool isCardSlot(int slot)
{
    return slot >= 1 && slot <= 15;
}
bool isLcdSlot(int slot)
{
    return slot >= 17 && slot <= 20;
}
bool isModuleSlot(int slot)
{
    return slot >= 21 && slot <= 24;
}

} // namespace

// Builds the rows for all slots whatever the system, because the layout is read only in Form_Load.
// Nothing here depends on the mode flags, which the caller sets after construction.
frmBoardConfig::frmBoardConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBoardConfig"));
    setWindowTitle(QStringLiteral("Configure System Cards"));
    setModal(true);

    SSTab1 = new QTabWidget(this);
    ShowWholeTabs(SSTab1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* stations = new QWidget;
    auto* modules = new QWidget;
    // Fifteen card rows do not fit a small screen: the pages scroll there.
    SSTab1->addTab(ScrollingPage(stations), QStringLiteral("Station Cards"));
    SSTab1->addTab(ScrollingPage(modules), QStringLiteral("LCD and Module Cards"));

    // Enters label and list under the same slot in both maps. Later loops walk labels_ and index
    // combos_ with its key, so a row must always be added to both.
    auto addRow = [&](QGridLayout* grid, int row, int slot, const QString& caption) {
        auto* label = new QLabel(caption);
        label->setObjectName(QStringLiteral("Label1_%1").arg(slot));
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(slot));
        combo->setMinimumContentsLength(36);
        // The list is as wide as its longest card name in the font in use,
        // measured once the cards are filled in.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        labels_[slot] = label;
        combos_[slot] = combo;
    };
    auto* stationGrid = new QGridLayout(stations);
    for (int slot = 1; slot <= 15; ++slot)
        addRow(stationGrid, slot - 1, slot, QStringLiteral("Card %1").arg(slot));
    chkDefault = new QCheckBox(QStringLiteral("Default Archs on New Cards"));
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkOstrel = new QCheckBox(QStringLiteral("Use Ostrel Sign System"));
    chkOstrel->setObjectName(QStringLiteral("chkOstrel"));
    stationGrid->addWidget(chkDefault, 15, 0, 1, 2);
    stationGrid->addWidget(chkOstrel, 16, 0, 1, 2);
    stationGrid->setRowStretch(17, 1);
    stationGrid->setColumnStretch(2, 1);

    // LCD rows sit above the module rows; hidden LCD rows take no room, so
    // the module rows move up into their places.
    auto* moduleGrid = new QGridLayout(modules);
    // Grid rows are the slot less 17: LCD slots 17 to 20 take rows 0 to 3 and module slots 21 to
    // 24 take rows 4 to 7, which leaves row 8 for the stretch.
    for (int slot = 17; slot <= 20; ++slot)
        addRow(moduleGrid, slot - 17, slot, QStringLiteral("LCD %1").arg(slot - 16));
    for (int slot = 21; slot <= 24; ++slot)
        addRow(moduleGrid, slot - 17, slot, QStringLiteral("Module %1").arg(slot - 20));
    moduleGrid->setRowStretch(8, 1);
    moduleGrid->setColumnStretch(2, 1);

    QHBoxLayout* buttons = OkCancelRow(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // Connected after the pages are in, because adding the first page already emits currentChanged
    // and the handler needs the layout_ that Form_Load reads.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmBoardConfig::SSTab1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmBoardConfig::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBoardConfig::cmdCancel_Click);
}

frmBoardConfig::~frmBoardConfig() = default;

QLabel* frmBoardConfig::Label1(int slot) const
{
    const auto it = labels_.find(slot);
    return it == labels_.end() ? nullptr : it->second;
}

QComboBox* frmBoardConfig::Combo1(int slot) const
{
    const auto it = combos_.find(slot);
    return it == combos_.end() ? nullptr : it->second;
}

// Loads before the base class handles the event, so the lists and row visibility are settled when
// the dialog appears. A later show keeps the contents as they are.
void frmBoardConfig::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmBoardConfig::Form_Load()
{
    loaded_ = true;
    const Where where{kModule, "Form_Load"};
    const ConfigState& cfg = Ctx().config;
    Attempt(where, [&] {
        WasCanceled = false;
        UseOwnerIcon(this);
    });
    // Kept from load time, so that OK can pass the letters from before the change along with the
    // new choice.
    Attempt(where, [&] { OldLetters = cfg.SlotLetters; });
    Attempt(where, [&] { layout_ = CardSlotLayoutFor(cfg.CurSystemType, cfg.CurFileVersion); });
    Attempt(where, [&] {
        // With fixed modules the page is hidden, yet the module lists below are still filled and
        // selected, so OK still sends their types.
        SSTab1->setTabVisible(1, layout_.numModuleSlots > 0 && !layout_.fixedModules);
        SSTab1->setTabText(1, layout_.noLCDSlots ? QStringLiteral("Module Cards")
                                                 : QStringLiteral("LCD and Module Cards"));
    });
    std::vector<clsCardInfo> cards;
    Attempt(where, [&] { CardCatalog().GetAllCards(cards); });
    // The second bound keeps to the rows that were built. Lists beyond the layout's count stay
    // empty, have no current index and are therefore passed over by OK.
    for (int slot = 1; slot <= layout_.numCardSlots && slot <= 15; ++slot) {
        FillCardList(slot, kCardSlot, cards);
        SelectCardInList(slot, cfg.SlotLetters);
    }
    if (!layout_.noLCDSlots)
        for (int slot = 17; slot <= 20; ++slot) {
            FillCardList(slot, kCardLcd, cards);
            SelectCardInList(slot, cfg.SlotLetters);
        }
    // Module slots count from 21: with two module slots the loop fills slots 21 and 22.
    for (int slot = 21; slot <= 20 + layout_.numModuleSlots && slot <= 24; ++slot) {
        FillCardList(slot, kCardModule, cards);
        SelectCardInList(slot, cfg.SlotLetters);
    }
    // Must follow the filling, since a list's size hint comes from the card names in it.
    Attempt(where, [&] {
        // Every row is as wide as the widest of both pages, so that the
        // dialog keeps its width whichever page is on show.
        int label = 0;
        int list = 0;
        for (const auto& [slot, l] : labels_) {
            label = std::max(label, l->sizeHint().width());
            list = std::max(list, combos_[slot]->sizeHint().width());
        }
        for (const auto& [slot, l] : labels_) {
            l->setMinimumWidth(label);
            combos_[slot]->setMinimumWidth(list);
        }
    });
    Attempt(where, [&] {
        // Ticked in change mode only, which is also the only mode that shows the box; after New or
        // Open it stays hidden and OK sends false.
        chkDefault->setChecked(!IsNewSystem && !IsOpenFiles);
        if (SysHasOstrel(cfg.CurSystemType, cfg.CurFileVersion)) {
            OldUseOstrel = GetUseOstrel();
            chkOstrel->setChecked(OldUseOstrel);
        } else {
            // Old and new value are both false here, and the box is hidden, so OK reports no
            // change of the sign system.
            OldUseOstrel = false;
            chkOstrel->setChecked(false);
        }
    });
    Attempt(where, [&] {
        {
            // The signal is blocked so that the handler runs once, through the direct call below,
            // which is needed even when page 0 is already current and no signal would come.
            const QSignalBlocker block(SSTab1);
            SSTab1->setCurrentIndex(0);
        }
        SSTab1_Click(0);
        FitToScreen(this);
    });
}

// Rebuilds one slot's list with the cards whose style fits the slot kind. Entry 0 is always
// "Empty" with type 0; each other entry carries its card type as item data, which is what
// selection and OK work with, so the visible text can vary freely.
void frmBoardConfig::FillCardList(int slot, int slotKind, const std::vector<clsCardInfo>& cards)
{
    Attempt({kModule, "FillCardList"}, [&] {
        QComboBox* combo = Combo1(slot);
        if (!combo)
            return;
        combo->clear();
        combo->addItem(QStringLiteral("Empty"), 0);
        const bool showID = SysShowsCardID(Ctx().config.CurSystemType);
        for (const clsCardInfo& c : cards) {
            if (c.CardType() == kCardNone || c.CardStyle() != slotKind)
                continue;
            combo->addItem(showID ? c.CardPartID() + QStringLiteral(" - ") + c.CardDesc() : c.CardDesc(), c.CardType());
        }
    });
}

// Turns the slot's letter into a card type and looks for that type in the list. A type that is not
// listed, for instance a card of another kind, leaves the choice at entry 0, "Empty".
void frmBoardConfig::SelectCardInList(int slot, const SlotLetterTable& letters)
{
    Attempt({kModule, "SelectCardInList"}, [&] {
        QComboBox* combo = Combo1(slot);
        if (!combo || combo->count() == 0)
            return;
        int choice = 0;
        if (combo->count() > 1) {
            // Slot 1 reads letters[0]; a slot outside the table gets an empty letter instead of an
            // index out of range.
            const QString letter = slot >= 1 && slot <= kNumSlots ? letters[std::size_t(slot - 1)] : QString();
            const int t = CardCatalog().GetTypeFromLetter(letter);
            for (int i = 1; i < combo->count(); ++i)
                if (combo->itemData(i).toInt() == t) {
                    choice = i;
                    break;
                }
        }
        combo->setCurrentIndex(choice);
    });
}

// Sets the visibility of every row for the given page, using layout_ from Form_Load. With two
// module slots, slot 22 gives 22 - 20 = 2 and shows, while slot 23 gives 3 and is hidden.
void frmBoardConfig::SSTab1_Click(int tab)
{
    Attempt({kModule, "SSTab1_Click"}, [&] {
        const ConfigState& cfg = Ctx().config;
        const bool ostrel = SysHasOstrel(cfg.CurSystemType, cfg.CurFileVersion);
        for (auto& [slot, label] : labels_) {
            bool visible = false;
            if (tab == 0)
                visible = isCardSlot(slot) && slot <= layout_.numCardSlots;
            else if (isLcdSlot(slot))
                visible = !layout_.noLCDSlots;
            else if (isModuleSlot(slot))
                visible = slot - 20 <= layout_.numModuleSlots;
            label->setVisible(visible);
            combos_[slot]->setVisible(visible);
        }
        chkDefault->setVisible(tab == 0 && !IsNewSystem && !IsOpenFiles);
        chkOstrel->setVisible(tab == 0 && ostrel);
    });
}

// Collects the chosen types, checks them against the card limits and only then applies them. A
// limit message leaves the dialog open with the mode flags untouched, so the user can correct the
// choice and press OK again.
void frmBoardConfig::cmdOK_Click()
{
    if (busy_)
        return;
    const Where where{kModule, "cmdOK_Click"};
    setEnabled(false);

    CardSlotOkRequest request;
    Attempt(where, [&] {
        // Slot 24 fills element 23. Elements without a filled list, such as element 15 for slot
        // 16, keep the value the request starts with.
        for (const auto& [slot, combo] : combos_)
            if (combo->currentIndex() >= 0)
                request.types[std::size_t(slot - 1)] = combo->currentData().toInt();
    });
    QString limit;
    Attempt(where, [&] { limit = CardLimitMessage(request.types, layout_.numCardSlots); });
    if (!limit.isEmpty()) {
        MsgBox(limit, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Configuration"));
        setEnabled(true);
        return;
    }

    // From here until the work is done reject() does nothing, so the close box and Escape cannot
    // end the dialog halfway.
    busy_ = true;
    BusyPointer pointer;
    pointer.on();
    request.oldLetters = OldLetters;
    request.isNewSystem = IsNewSystem;
    request.isOpenFiles = IsOpenFiles;
    request.defaultArchs = chkDefault->isChecked();
    request.useOstrel = chkOstrel->isChecked();
    request.oldUseOstrel = OldUseOstrel;
    // The callback lets the running work switch the busy pointer off and on again.
    RunCardSlotOk(request, [&](bool busy) { pointer.set(busy); });
    WasCanceled = false;
    IsNewSystem = false;
    IsOpenFiles = false;
    // The opener sets the pointer back; an override left on the stack would outlive it.
    pointer.off();
    busy_ = false;
    QDialog::accept();
}

void frmBoardConfig::cmdCancel_Click()
{
    Attempt({kModule, "cmdCancel_Click"}, [&] {
        WasCanceled = true;
        IsNewSystem = false;
        IsOpenFiles = false;
    });
    // Calls the base class by name: the dialog's own reject() leads back to this method and would
    // recurse without end.
    QDialog::reject();
}

void frmBoardConfig::reject()
{
    // While OK runs the dialog is disabled; a close request then changes nothing.
    if (busy_)
        return;
    cmdCancel_Click();
}

} // namespace qmb
