/*
 * Implements three modal dialogs that assign a station's graphics card LED output, relay and
 * day/night call inputs, plus the hook that opens them by name. A shared base class owns the
 * frame, the buttons and the load and save cycle; each dialog supplies FillBoxes to show stored
 * values and SaveData to write them back. A constructor builds its controls, connects signals,
 * calls BeginLoad, fills its lists and ends with FinishLoad, so that filling does not count as
 * editing. Later edits go through SetChanged, and closing goes through done, which saves when
 * something changed and keeps the dialog open if the save is refused.
 */
#include "editors/cards/ui/GraphicsWindows.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Stations.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/WindowUtil.h"
#include "editors/cards/CallInputs.h"
#include "editors/cards/GraphicsOutput.h"
#include "editors/cards/LedOutputs.h"
#include "editors/stations/ui/ConfigScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

// Lists "None" first, then the number of each slot holding a graphics card. List position is not
// the slot number: with cards in slots 2 and 5, index 2 means slot 5, so callers go by the text.
// "None" must stay at index 0, because the SaveData methods treat any higher index as a real card.
// The cap of 15 matches the four bits that the relay dialog reads a slot from.
void FillCardList(QComboBox* combo)
{
    combo->addItem(QStringLiteral("None"));
    for (int slot = 1; slot <= kNumSlots && slot <= 15; ++slot)
        if (CardCatalog().IsGraphicsCard(Ctx().config.SlotLetters[std::size_t(slot - 1)]))
            combo->addItem(QString::number(slot));
}

// The list position is itself the stored rate, 0 to 3, so reordering these texts would change the
// meaning of saved data.
const QStringList& RateTexts()
{
    static const QStringList texts{QStringLiteral("0 - Off"), QStringLiteral("1 - Slow Flash"),
                                   QStringLiteral("2 - Fast Flash"), QStringLiteral("3 - On")};
    return texts;
}
} // namespace

void InstallGraphicsWindows()
{
    SetGraphicsWindowOpener([](const QString& window, int stationId) {
        // The cast gives null when there is no main window or it is not a widget; the dialog then
        // simply has no parent.
        QWidget* owner = dynamic_cast<QWidget*>(Ctx().mainWindow);
        if (window == QLatin1String("frmGraphicsOut")) {
            // The dialog lives on the stack and exec blocks until it closes, so saving has
            // finished by the time the opener returns.
            frmGraphicsOut w(stationId, owner);
            w.exec();
        } else if (window == QLatin1String("frmGraphicsRelay")) {
            frmGraphicsRelay w(stationId, owner);
            w.exec();
        } else if (window == QLatin1String("frmGraphicsInput")) {
            frmGraphicsInput w(stationId, owner);
            w.exec();
        } else {
            MsgBox(QStringLiteral("This command is not available in this version."));
        }
    });
}

// --- Shared frame ---------------------------------------------------------------------

GraphicsStationWindow::GraphicsStationWindow(const char* name, const QString& title, int stationId, QWidget* parent)
    : QDialog(parent), StationID(stationId)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    Outer = new QVBoxLayout(this);
}

// Called by each constructor after its own controls are in the layout, so the button row lands at
// the bottom.
void GraphicsStationWindow::AddButtons()
{
    auto* buttons = new QHBoxLayout;
    cmdOK = named(new QPushButton(QStringLiteral("&OK")), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    cmdOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    Outer->addLayout(buttons);
    // Both buttons end in done, where the saving happens; OK does not save by itself.
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Ctx().config.UnloadCancelled = true;
        // Must come before done, which would otherwise save the edits being abandoned.
        Changed = false;
        done(Rejected);
    });
}

// Raises Filling, which makes SetChanged ignore the index signals that list filling sends out. The
// signals are already connected by then, so this has to run before the first item is added.
void GraphicsStationWindow::BeginLoad()
{
    Filling = true;
    FitListsToItems(this);
    CenterScreen(this);
    UseOwnerIcon(this);
}

// FillBoxes resolves to the dialog's own version because this is called from that dialog's
// constructor body, when the object already has that type. Filling is dropped last, so nothing
// FillBoxes selects can mark the dialog as changed.
void GraphicsStationWindow::FinishLoad()
{
    FillBoxes();
    Changed = false;
    Filling = false;
}

// Greys out the given controls while the card list shows "None". The comparison relies on the
// exact text added by FillCardList.
void GraphicsStationWindow::EnableForCard(QComboBox* card, std::initializer_list<QWidget*> controls)
{
    const bool on = card->currentText() != QLatin1String("None");
    for (QWidget* w : controls)
        w->setEnabled(on);
    // A card choice is an edit in its own right; during loading this call has no effect.
    SetChanged();
}

// Records a user edit for done to act on and lets the main window offer saving at once, before the
// dialog has stored anything.
void GraphicsStationWindow::SetChanged()
{
    if (Filling)
        return;
    Changed = true;
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetSavePossible(true);
}

// Returns false when SaveData refuses, which makes done keep the dialog open. The input dialog
// replaces this with its own version.
bool GraphicsStationWindow::SaveOnClose()
{
    BusyPointer busy;
    busy.on();
    const bool ok = SaveData();
    busy.off();
    return ok;
}

// Common exit for OK, Cancel, Escape and the title bar's close button, since QDialog routes the
// last two through reject to here. Escape therefore saves pending edits just as OK does; the
// Cancel button differs because it clears Changed first.
void GraphicsStationWindow::done(int r)
{
    if (Changed) {
        if (!SaveOnClose()) {
            // Returning without QDialog::done leaves exec running and Changed set, so the user can
            // correct the entry and the next attempt saves again.
            Ctx().config.UnloadCancelled = true;
            return;
        }
        Ctx().config.DataChanged = true;
        Changed = false;
    }
    // Also reached after Cancel, where earlier edits had already turned saving on through
    // SetChanged.
    if (Ctx().mainWindow)
        Ctx().mainWindow->UpdateFileSaveOption();
    QDialog::done(r);
}

// --- Output --------------------------------------------------------------------------

frmGraphicsOut::frmGraphicsOut(int stationId, QWidget* parent)
    : GraphicsStationWindow("frmGraphicsOut", QStringLiteral("Graphics Output"), stationId, parent)
{
    QVBoxLayout* outer = this->outer();
    auto* form = new QFormLayout;
    lblCard = named(new QLabel(QStringLiteral("Graphics Card:")), "lblCard");
    cboCard = named(new ItemFittedList, "cboCard");
    lblLED = named(new QLabel(QStringLiteral("LED Number:")), "lblLED");
    cboLED = named(new ItemFittedList, "cboLED");
    lblRing = named(new QLabel(QStringLiteral("Ring Rate:")), "lblRing");
    cboRing = named(new ItemFittedList, "cboRing");
    lblConnect = named(new QLabel(QStringLiteral("Connect Rate")), "lblConnect");
    cboConnect = named(new ItemFittedList, "cboConnect");
    form->addRow(lblCard, cboCard);
    form->addRow(lblLED, cboLED);
    form->addRow(lblRing, cboRing);
    form->addRow(lblConnect, cboConnect);
    outer->addLayout(form);

    connect(cboCard, &QComboBox::currentIndexChanged, this, [this] { cboCard_Click(); });
    for (QComboBox* c : {cboLED, cboRing, cboConnect})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    AddButtons();

    BeginLoad();
    Attempt({"frmGraphicsOut", "Form_Load"}, [&] {
        const int sysType = Ctx().config.CurSystemType;
        if (SysShowsGraphicsID(sysType))
            setWindowTitle(QStringLiteral("LED Output"));
        lblCard->setText(GraphicsCardCaption(sysType));
        FillCardList(cboCard);
    });
    // LEDs are shown as 1 to 72 but handled as list positions 0 to 71, so LED 6 is kept as 5.
    for (int led = 1; led <= 72; ++led)
        cboLED->addItem(QString::number(led));
    cboRing->addItems(RateTexts());
    cboConnect->addItems(RateTexts());
    cboCard->setCurrentIndex(0);
    // Index 0 is normally current as soon as the first item is added, so the line above may send
    // no signal. The direct call makes sure the dependent controls start out matching "None".
    cboCard_Click();
    FinishLoad();
}

void frmGraphicsOut::cboCard_Click()
{
    EnableForCard(cboCard, {lblLED, lblRing, lblConnect, cboLED, cboRing, cboConnect});
}

void frmGraphicsOut::FillBoxes()
{
    const LedOutput o = ReadLedOutput(StationID);
    // Slot 0 means no output. A stored slot that no longer holds a graphics card is not found
    // either, and both cases show "None". Nothing is marked as changed by that, so closing without
    // an edit leaves the stored value alone.
    const int found = o.slot == 0 ? -1 : cboCard->findText(QString::number(o.slot), Qt::MatchExactly);
    if (found > 0) {
        cboCard->setCurrentIndex(found);
        // Clamping keeps a stored LED number outside the list from leaving the box without a
        // selection.
        cboLED->setCurrentIndex(std::clamp(o.led, 0, 71));
    } else {
        cboCard->setCurrentIndex(0);
        cboLED->setCurrentIndex(0);
    }
    cboRing->setCurrentIndex(o.ring);
    cboConnect->setCurrentIndex(o.connect);
}

// Stores the chosen output, first asking before taking an LED that another station uses. Answering
// anything but Yes returns false, which leaves the dialog open with the edits intact.
bool frmGraphicsOut::SaveData()
{
    LedOutput out;
    if (cboCard->currentIndex() > 0) {
        out.slot = cboCard->currentText().toInt();
        out.led = cboLED->currentIndex();
        out.ring = cboRing->currentIndex();
        out.connect = cboConnect->currentIndex();
    } else {
        // With "None" chosen, a default LedOutput is stored and no conflict check is needed.
        return StoreLedOutput(StationID, out, 0);
    }
    // Gives the id of another station on the same slot and LED, or 0 if it is free. This station's
    // own id is passed in so that its existing assignment is not taken for a conflict.
    const int holder = OutputUsed(out.slot, out.led, StationID);
    if (holder != 0) {
        const int n = GetDArchStn(std::int16_t(holder));
        // A number below 1 means there is no station number to show, so the wording without one is
        // used. The single arg call fills both %1 places.
        const QString text =
            n >= 1 ? QStringLiteral("This output is already programmed by Station %1.  Do you want to remove the "
                                    "output from Station %1?")
                         .arg(n)
                   : QStringLiteral("This output is already programmed by another station.  Do you want ") +
                         QStringLiteral("to remove the output from that station?");
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Output in Use"), 1) != MsgAnswer::Yes)
            return false;
    }
    // Passes on the station whose output the user agreed to remove, or 0 when there was no
    // conflict.
    return StoreLedOutput(StationID, out, holder);
}

// --- Relay ---------------------------------------------------------------------------

frmGraphicsRelay::frmGraphicsRelay(int stationId, QWidget* parent)
    : GraphicsStationWindow("frmGraphicsRelay", QStringLiteral("Graphics Relay"), stationId, parent)
{
    QVBoxLayout* outer = this->outer();
    auto* form = new QFormLayout;
    Label1 = named(new QLabel(QStringLiteral("Graphics Card:")), "Label1");
    cboCard = named(new ItemFittedList, "cboCard");
    Label2 = named(new QLabel(QStringLiteral("Relay Number:")), "Label2");
    cboRelay = named(new ItemFittedList, "cboRelay");
    chkActivate = named(new QCheckBox(QStringLiteral("[#] Activates:")), "chkActivate");
    form->addRow(Label1, cboCard);
    form->addRow(Label2, cboRelay);
    form->addRow(chkActivate);
    outer->addLayout(form);

    connect(cboCard, &QComboBox::currentIndexChanged, this, [this] { cboCard_Click(); });
    connect(cboRelay, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    // Uses clicked, which fires on user action and not on setChecked, so loading the box never
    // reports an edit.
    connect(chkActivate, &QCheckBox::clicked, this, [this] { SetChanged(); });
    AddButtons();

    BeginLoad();
    Attempt({"frmGraphicsRelay", "Form_Load"}, [&] {
        const int sysType = Ctx().config.CurSystemType;
        const QString part = CardCatalog().GetPartIDFromType(10);
        // The part name replaces "Graphics" in the captions just for system types that show it,
        // and when the catalog has one.
        if (SysShowsGraphicsID(sysType) && !part.isEmpty()) {
            setWindowTitle(part + QStringLiteral(" Relay"));
            Label1->setText(part + QStringLiteral(" Card:"));
        }
        FillCardList(cboCard);
    });
    for (int relay = 1; relay <= 8; ++relay)
        cboRelay->addItem(QString::number(relay));
    cboCard->setCurrentIndex(0);
    cboCard_Click();
    FinishLoad();
}

void frmGraphicsRelay::cboCard_Click()
{
    EnableForCard(cboCard, {Label2, cboRelay, chkActivate});
}

// Unpacks one byte: the high four bits are the slot, bit 3 is the activate flag and the low three
// bits are the relay counted from 0. For example, 91 is 5 * 16 + 8 + 3, which shows card 5, the
// box ticked and relay 4.
void frmGraphicsRelay::FillBoxes()
{
    Attempt({"frmGraphicsRelay", "FillBoxes"}, [&] {
        // GRAPHICS rows are numbered from 0 and stations from 1, hence the subtraction. A result
        // that does not convert to a number reads as 0, which shows "None".
        const int b3 =
            ConfigDb().scalar(QStringLiteral("SELECT Byte3 FROM GRAPHICS WHERE GraphicsNo=?"), {StationID - 1}).toInt();
        const int slot = (b3 / 16) & 15;
        const int found = slot == 0 ? -1 : cboCard->findText(QString::number(slot), Qt::MatchExactly);
        cboCard->setCurrentIndex(found > 0 ? found : 0);
        if ((b3 & 8) == 8)
            chkActivate->setChecked(true);
        cboRelay->setCurrentIndex(b3 & 7);
    });
}

// Saves slot and relay, both 0 for "None". If the relay already serves as a monitor relay, the
// user must agree to give that up; otherwise the save is refused and the dialog stays open.
bool frmGraphicsRelay::SaveData()
{
    int slot = 0;
    int relay = 0;
    bool clearMonitor = false;
    if (cboCard->currentIndex() > 0) {
        slot = cboCard->currentText().toInt();
        relay = cboRelay->currentIndex();
        if (IsMonitorRelay(slot, relay)) {
            if (MsgBox(QStringLiteral("This relay is already programmed for Monitor use.\nDo you want to remove the "
                                      "Monitor Relay use?"),
                       MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Relay in Use"), 1) != MsgAnswer::Yes)
                return false;
            // Set after a Yes, so StoreRelay is told that the monitor use is to go.
            clearMonitor = true;
        }
    }
    return StoreRelay(StationID, slot, relay, chkActivate->isChecked(), clearMonitor);
}

// --- Call inputs ----------------------------------------------------------------------

namespace
{
// These texts double as markers: FillBoxes adds them and SaveData compares against them, so both
// must use the same constants.
const QString kNone = QStringLiteral("None");
const QString kInvalid = QStringLiteral("Invalid Input Assigned");
} // namespace

frmGraphicsInput::frmGraphicsInput(int stationId, QWidget* parent)
    : GraphicsStationWindow("frmGraphicsInput", QStringLiteral("Graphics Input"), stationId, parent)
{
    QVBoxLayout* outer = this->outer();
    Frame1 = named(new QGroupBox, "Frame1");
    auto* form = new QFormLayout(Frame1);
    lblInputDay = named(new QLabel(QStringLiteral("Input Day:")), "lblInputDay");
    cboInputDay = named(new ItemFittedList, "cboInputDay");
    lblInputNight = named(new QLabel(QStringLiteral("Input Night:")), "lblInputNight");
    cboInputNight = named(new ItemFittedList, "cboInputNight");
    form->addRow(lblInputDay, cboInputDay);
    form->addRow(lblInputNight, cboInputNight);
    outer->addWidget(Frame1);
    lblMsg = named(new QLabel, "lblMsg");
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(lblMsg);

    connect(cboInputDay, &QComboBox::currentIndexChanged, this, [this] {
        Attempt({"frmGraphicsInput", "cboInputDay_Click"}, [&] { SetChanged(); });
    });
    connect(cboInputNight, &QComboBox::currentIndexChanged, this, [this] {
        Attempt({"frmGraphicsInput", "cboInputNight_Click"}, [&] { SetChanged(); });
    });
    AddButtons();

    BeginLoad();
    Attempt({"frmGraphicsInput", "Form_Load"}, [&] {
        QString name;
        const QString part = CardCatalog().GetPartIDFromType(10);
        if (SysShowsGraphicsID(Ctx().config.CurSystemType) && !part.isEmpty()) {
            setWindowTitle(part + QStringLiteral(" Input"));
            name = part;
        }
        // Falls back to the generic word when no part name applies, so the message below still
        // reads properly.
        if (name.isEmpty())
            name = QStringLiteral("Graphics");
        lblMsg->setText(name + QStringLiteral(" inputs programmed for 'Control Voice Chip Phrase' may be ") +
                        QStringLiteral("activated automatically when a call is initiated from this station."));
    });
    FinishLoad();
}

// Rebuilds both lists from the inputs offered for the current system type and selects the stored
// pair in each. Both lists get the same entries in the same order.
void frmGraphicsInput::FillBoxes()
{
    Attempt({"frmGraphicsInput", "FillBoxes"}, [&] {
        for (QComboBox* list : {cboInputDay, cboInputNight}) {
            list->clear();
            list->addItem(kNone);
            list->setCurrentIndex(0);
        }
        const CallInputMap m = ReadCallInputMap(StationID);
        // Card 0 means nothing is assigned, which the "None" entry already shows, so it counts as
        // found.
        bool dayFound = m.dayCard == 0;
        bool nightFound = m.nightCard == 0;
        for (const CallInputOffer& offer : OfferedCallInputs(Ctx().config.CurSystemType)) {
            cboInputDay->addItem(offer.text);
            cboInputNight->addItem(offer.text);
            if (offer.slot == m.dayCard && offer.input == m.dayInput) {
                cboInputDay->setCurrentIndex(cboInputDay->count() - 1);
                dayFound = true;
            }
            if (offer.slot == m.nightCard && offer.input == m.nightInput) {
                cboInputNight->setCurrentIndex(cboInputNight->count() - 1);
                nightFound = true;
            }
        }
        // A stored input that is no longer offered gets its own entry instead of silently turning
        // into "None". The entry is added to the affected list alone.
        if (!dayFound) {
            cboInputDay->addItem(kInvalid);
            cboInputDay->setCurrentIndex(cboInputDay->count() - 1);
        }
        if (!nightFound) {
            cboInputNight->addItem(kInvalid);
            cboInputNight->setCurrentIndex(cboInputNight->count() - 1);
        }
    });
}

// Reads both lists and stores the pair when both are acceptable. Day is checked first and a
// failure stops there, so the user sees one message at a time. Since done saves just after an
// edit, an invalid assignment blocks closing once something in the dialog was changed, even if the
// edit was in the other list.
bool frmGraphicsInput::SaveData()
{
    // A list's choice: none, or the card and input its text names.
    const auto pick = [](QComboBox* list, const char* feature, CallInputPick& out) {
        const QString text = list->currentIndex() < 0 ? QString() : list->currentText();
        // No selection and "None" are both valid choices and leave the pick at its default.
        if (text.isEmpty() || text == kNone)
            return true;
        // The invalid marker is not parsed, so the pick keeps its default and must fail the range
        // test below for the message to appear.
        if (text != kInvalid)
            out = ParseCallInputText(text);
        if (out.card >= 1 && out.card <= 15 && out.input >= 1 && out.input <= 72)
            return true;
        MsgBox(QStringLiteral("An invalid input is currently assigned to the %1 feature.").arg(QLatin1String(feature)),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Input"));
        // Puts the user on the list that needs a new choice, as the dialog stays open after a
        // false return.
        list->setFocus();
        return false;
    };
    CallInputPick day, night;
    if (!pick(cboInputDay, "Input Day", day) || !pick(cboInputNight, "Input Night", night))
        return false;
    return StoreCallInputMap(StationID, day, night);
}

// Replaces the base version so that SaveData runs under Attempt. The result starts as false, so a
// save that breaks off midway counts as refused and done keeps the dialog open.
bool frmGraphicsInput::SaveOnClose()
{
    bool ok = false;
    Attempt({"frmGraphicsInput", "Form_Unload"}, [&] { ok = SaveData(); });
    return ok;
}

} // namespace qmb
