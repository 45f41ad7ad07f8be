/*
 * Builds the ROM and clock card screens of the configuration window and registers them together
 * with the general I/O and link screens. A screen creates its controls once; showing it then sets
 * defaults and lays the stored module row over them, with the shared Filling flag raised, and
 * clears the screen's changed flag last. Later edits go through MarkScreenChanged, and saving is
 * skipped while that flag is unset. Otherwise the control values are gathered into a plain struct
 * and handed to SaveRomCard or SaveClockCard. The window state's CurrentTab selects the module:
 * tab 19 is module 0.
 */
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/SteadyLayout.h"
#include "editors/cards/ModuleCards.h"
#include "editors/cards/ui/CardScreens.h"
#include "editors/cards/ui/LinkWindows.h"
#include "editors/stations/ui/frmSystemConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSystemConfig";

// Creates a child control with an object name. The text is applied just where T has setText,
// tested at compile time; for a type without it, such as QGroupBox, a text passed here would be
// dropped silently.
template <class T> T* namedControl(QWidget* parent, const char* name, const char* text = nullptr)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (requires(T * t) { t->setText(QString()); })
        if (text)
            w->setText(QString::fromLatin1(text));
    return w;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* title)
{
    auto* f = namedControl<QGroupBox>(parent, name);
    f->setTitle(QString::fromLatin1(title));
    return f;
}

// Clearing a list and adding its first item can change the current index and fire
// currentIndexChanged, so a refill has to run before the changed flag is cleared. An item without
// data gets an invalid QVariant.
void fillCombo(QComboBox* combo, const ChoiceList& items)
{
    combo->clear();
    for (const ListItem& item : items)
        combo->addItem(item.text, item.data ? QVariant(*item.data) : QVariant());
}

// Ignores an index outside the list, so a stored value that no entry matches leaves the default in
// place: with five entries, 7 changes nothing.
void selectComboIndex(QComboBox* combo, int i)
{
    if (i >= 0 && i < combo->count())
        combo->setCurrentIndex(i);
}

/// A text to wrap between words only: a hyphen inside a word ("12-hour")
/// holds its two halves together.
QString WholeWords(QString text)
{
    // Starts at 1 and stops before the last character so that both neighbours exist. In "12-hour"
    // the hyphen at 2 stands between '2' and 'h' and becomes the non-breaking U+2011; in "a - b"
    // it has spaces around it and stays.
    for (qsizetype i = 1; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('-') && !text[i - 1].isSpace() && !text[i + 1].isSpace())
            text[i] = QChar(0x2011);
    return text;
}

// The parameters follow the member order of PrintBoxes, which is filled by position, and tick
// takes them in the same order. All five have the same type, so a swapped pair would compile and
// store the wrong options.
PrintBoxes boxesOf(QCheckBox* sysMsg, QCheckBox* emergency, QCheckBox* security, QCheckBox* normal, QCheckBox* hardware)
{
    return {sysMsg->isChecked(), emergency->isChecked(), security->isChecked(), normal->isChecked(),
            hardware->isChecked()};
}

void tick(const PrintBoxes& b, QCheckBox* sysMsg, QCheckBox* emergency, QCheckBox* security, QCheckBox* normal,
          QCheckBox* hardware)
{
    sysMsg->setChecked(b.sysMsg);
    emergency->setChecked(b.emergency);
    security->setChecked(b.security);
    normal->setChecked(b.normal);
    hardware->setChecked(b.hardware);
}

/// The print boxes of a screen: the hardware box takes the security box's
/// place on an enhanced system without security.
void layBoxes(QGridLayout* g, int top, QCheckBox* normal, QCheckBox* sysMsg, QCheckBox* emergency, QCheckBox* security,
              QCheckBox* hardware, bool enhanced, bool hasSecurity)
{
    g->addWidget(normal, top, 0, 1, 2);
    g->addWidget(sysMsg, top + 1, 0, 1, 2);
    g->addWidget(emergency, top + 2, 0, 1, 2);
    g->addWidget(security, top + 3, 0, 1, 2);
    // With top 1 the security box lies in row 4 and the hardware box in row 5, or in row 4 as well
    // on an enhanced system without security. Sharing the cell works because the port handlers
    // hide the security box on such a system.
    g->addWidget(hardware, enhanced && !hasSecurity ? top + 3 : top + 4, 0, 1, 2);
}

} // namespace

// --- ROM card -------------------------------------------------------------------

RomScreen::RomScreen(frmSystemConfig& window, QWidget* parent) : w_(window)
{
    frameROM = frame(parent, "frameROM", "ROM");
    auto* v = new QVBoxLayout(frameROM);
    auto* top = new QGridLayout;
    top->addWidget(namedControl<QLabel>(frameROM, "lblROMPort", "Serial Port:"), 0, 0);
    cboROMPort = namedControl<ItemFittedList>(frameROM, "cboROMPort");
    top->addWidget(cboROMPort, 0, 1);
    v->addLayout(top);
    // The frames of the port's uses take turns in one place, as large as the
    // larger: the screen keeps its size whatever the use.
    auto* uses = namedControl<QWidget>(frameROM, "uses");
    frameROM1 = frame(uses, "frameROM1", "Print SMDR");
    auto* g1 = new QGridLayout(frameROM1);
    g1->addWidget(namedControl<QLabel>(frameROM1, "lblROMBaud", "Printer Baud Rate:"), 0, 0);
    cboROMBaud = namedControl<ItemFittedList>(frameROM1, "cboROMBaud");
    g1->addWidget(cboROMBaud, 0, 1);
    chkROMNormal = namedControl<QCheckBox>(frameROM1, "chkROMNormal", "Print Normal Calls:");
    chkROMSysMsg = namedControl<QCheckBox>(frameROM1, "chkROMSysMsg", "Print System Messages:");
    chkROMEmergency = namedControl<QCheckBox>(frameROM1, "chkROMEmergency", "Print Emergency Calls:");
    chkROMSecurity = namedControl<QCheckBox>(frameROM1, "chkROMSecurity", "Print Security Calls");
    chkROMHardware = namedControl<QCheckBox>(frameROM1, "chkROMHardware", "Print Hardware Messages");
    const ConfigWindowState& s = w_.State();
    layBoxes(g1, 1, chkROMNormal, chkROMSysMsg, chkROMEmergency, chkROMSecurity, chkROMHardware, s.IsEnhanced,
             s.HasSecurity);
    frameROM2 = frame(uses, "frameROM2", "Large Display");
    auto* g2 = new QGridLayout(frameROM2);
    g2->addWidget(namedControl<QLabel>(frameROM2, "lblROMPrintAdmin", "Print Admin:"), 0, 0);
    cboROM2Admin = namedControl<ItemFittedList>(frameROM2, "cboROM2Admin");
    g2->addWidget(cboROM2Admin, 0, 1);
    TakeTurnsInOnePlace(uses, {frameROM1, frameROM2});
    v->addWidget(uses);
    v->addStretch(1);
    for (QGridLayout* g : {top, g1, g2})
        RoomBelowAndRight(g);
    frameROM1->hide();
    frameROM2->hide();

    // As context object the frame ends these connections when it is destroyed, so the lambdas,
    // which hold this, are not called for controls that are gone.
    QObject* ctx = frameROM;
    QObject::connect(cboROMPort, &QComboBox::currentIndexChanged, ctx, [this] {
        Attempt({kModule, "cboROMPort_Click"}, [&] { cboROMPort_Click(); });
    });
    // Takes no argument although the signals carry an index or a bool: Qt drops what a functor
    // does not accept, so one lambda serves both kinds of control.
    auto marks = [this] { w_.MarkScreenChanged(w_.State().ROMChanged); };
    for (QComboBox* c : {cboROMBaud, cboROM2Admin})
        QObject::connect(c, &QComboBox::currentIndexChanged, ctx, marks);
    for (QCheckBox* c : {chkROMSysMsg, chkROMEmergency, chkROMSecurity, chkROMNormal, chkROMHardware})
        QObject::connect(c, &QCheckBox::toggled, ctx, marks);
}

QWidget* RomScreen::Frame()
{
    return frameROM;
}

bool RomScreen::Changed() const
{
    return w_.State().ROMChanged;
}

// Refills on each call, whether the tab changed or not. Edits that have not been saved are
// replaced by the stored values, so Save has to come first if they matter.
void RomScreen::Show(bool)
{
    ShowROMScreen();
}

// The use is read from the number that starts the entry's text, not from its position, because the
// entries depend on the module and system. 1 shows the printer frame, 2 the large display frame,
// and other numbers hide both.
void RomScreen::cboROMPort_Click()
{
    const int use = LeadingNumber(cboROMPort->currentText());
    const ConfigWindowState& s = w_.State();
    frameROM1->setVisible(use == 1);
    frameROM1->setEnabled(use == 1);
    frameROM2->setVisible(use == 2);
    frameROM2->setEnabled(use == 2);
    if (use == 1) {
        chkROMSecurity->setVisible(s.HasSecurity);
        chkROMHardware->setVisible(s.IsEnhanced);
    }
    w_.MarkScreenChanged(w_.State().ROMChanged);
}

void RomScreen::ShowROMScreen()
{
    ConfigWindowState& s = w_.State();
    // The previous value is kept and put back, so a fill started inside another fill does not
    // lower the flag too early.
    const bool filling = s.Filling;
    s.Filling = true;
    Attempt({kModule, "ShowROMScreen"}, [&] {
        // These two lists do not depend on the module, so they are filled on the first showing
        // alone; the port list below is rebuilt each time.
        if (cboROMBaud->count() == 0) {
            fillCombo(cboROMBaud, w_.Lists().romBaud);
            fillCombo(cboROM2Admin, w_.Lists().romAdmins);
        }
        const int m = s.CurrentTab - 19;
        cboROMPort->clear();
        cboROMPort->addItems(PortUseItems(m, Ctx().config.CurSystemType, true));
        cboROMPort->setCurrentIndex(0);
        // Defaults go in before the stored row. A row whose port is not a printer leaves the baud
        // and boxes untouched, so a user who then switches to printing starts from these ticks and
        // the third baud entry.
        tick(PrintBoxes{true, true, true, true, s.IsEnhanced}, chkROMSysMsg, chkROMEmergency, chkROMSecurity,
             chkROMNormal, chkROMHardware);
        cboROMBaud->setCurrentIndex(2);
        cboROM2Admin->setCurrentIndex(0);
    });
    FillROMBoxes();
    s.Filling = filling;
}

void RomScreen::FillROMBoxes()
{
    ConfigWindowState& s = w_.State();
    Attempt({kModule, "FillROMBoxes"}, [&] {
        const ModuleRow row = ReadModuleRow(s.CurrentTab - 19, "FillROMBoxes");
        // One number packs two values: bits 0 to 3 hold the use, bits 4 to 7 the admin. A stored
        // 50 gives use 50 & 15 = 2 and admin 50 >> 4 = 3, the large display with admin 3.
        const int use = row.portType & 15;
        const int admin = (row.portType >> 4) & 15;
        // If the card offers no entry with the stored use, the first entry chosen by ShowROMScreen
        // stays.
        for (int i = 0; i < cboROMPort->count(); ++i)
            if (LeadingNumber(cboROMPort->itemText(i)) == use) {
                cboROMPort->setCurrentIndex(i);
                break;
            }
        // Called directly because Qt sends no currentIndexChanged when the entry found is already
        // the current one, as with entry 0 here.
        cboROMPort_Click();
        if (use == 2) {
            const int i = cboROM2Admin->findData(admin);
            if (i >= 0)
                cboROM2Admin->setCurrentIndex(i);
        }
        // The second test covers a stored printer use that the list does not offer; baud and boxes
        // then keep their defaults.
        if (use == 1 && LeadingNumber(cboROMPort->currentText()) == 1) {
            selectComboIndex(cboROMBaud, row.baud);
            tick(PrintBoxesOf(ReadPrintOptions("FillROMBoxes")), chkROMSysMsg, chkROMEmergency, chkROMSecurity,
                 chkROMNormal, chkROMHardware);
        }
    });
    // The fill itself went through the change handlers, so the flag is cleared as the last step.
    s.ROMChanged = false;
}

bool RomScreen::Save()
{
    return SaveROMInfo();
}

bool RomScreen::SaveROMInfo()
{
    ConfigWindowState& s = w_.State();
    if (!s.ROMChanged)
        return true;
    RomValues v;
    v.code = cboROMPort->currentIndex() < 0 ? 0 : LeadingNumber(cboROMPort->currentText());
    v.baud = std::max(0, cboROMBaud->currentIndex());
    v.adminData = cboROM2Admin->currentData().toInt();
    v.boxes = boxesOf(chkROMSysMsg, chkROMEmergency, chkROMSecurity, chkROMNormal, chkROMHardware);
    // On failure ROMChanged stays set, so the edits remain pending in the controls, and the window
    // is put back on this card's tab.
    if (!SaveRomCard(s.CurrentTab - 19, v, s.IsEnhanced, s.HasSecurity)) {
        w_.SetTabQuietly(s.CurrentTab);
        return false;
    }
    s.ROMChanged = false;
    return true;
}

// --- Clock card -----------------------------------------------------------------

ClockScreen::ClockScreen(frmSystemConfig& window, QWidget* parent) : w_(window)
{
    frameSer = namedControl<QGroupBox>(parent, "frameSer");
    // The clock and the SMDR printer side by side: the screen is no taller
    // than the other cards' (the configuration window holds the room of its
    // tallest screen for every card).
    auto* v = new QHBoxLayout(frameSer);
    frameBCDClock = frame(frameSer, "frameBCDClock", "Clock");
    auto* g = new QGridLayout(frameBCDClock);
    lblBCDDirection = namedControl<QLabel>(frameBCDClock, "lblBCDDirection", "Digital Direction:");
    cboBCDDir = namedControl<ItemFittedList>(frameBCDClock, "cboBCDDir");
    lblBCDType = namedControl<QLabel>(frameBCDClock, "lblBCDType", "Digital Type:");
    cboBCDType = namedControl<ItemFittedList>(frameBCDClock, "cboBCDType");
    cboBCDClock1 = namedControl<ItemFittedList>(frameBCDClock, "cboBCDClock1");
    lblClock1Desc = namedControl<SteadyLabel>(frameBCDClock, "lblClock1Desc");
    cboBCDClock2 = namedControl<ItemFittedList>(frameBCDClock, "cboBCDClock2");
    lblClock2Desc = namedControl<SteadyLabel>(frameBCDClock, "lblClock2Desc");
    // On a system that is not enhanced the hidden direction rows take no room.
    g->addWidget(lblBCDDirection, 0, 0);
    g->addWidget(cboBCDDir, 0, 1);
    g->addWidget(lblBCDType, 1, 0);
    g->addWidget(cboBCDType, 1, 1);
    g->addWidget(namedControl<QLabel>(frameBCDClock, "lblBCDClock1", "Clock 1:"), 2, 0);
    g->addWidget(cboBCDClock1, 2, 1);
    // A clock's description wraps under its list, in the room of the longest.
    for (SteadyLabel* desc : {lblClock1Desc, lblClock2Desc}) {
        desc->setWordWrap(true);
        desc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Spans columns 1 and 2; column 2 takes the spare width, so the description can run wider than
    // its list.
    g->addWidget(lblClock1Desc, 3, 1, 1, 2);
    g->addWidget(namedControl<QLabel>(frameBCDClock, "lblBCDClock2", "Clock 2:"), 4, 0);
    g->addWidget(cboBCDClock2, 4, 1);
    g->addWidget(lblClock2Desc, 5, 1, 1, 2);
    g->setColumnStretch(2, 1);
    RoomBelowAndRight(g);
    v->addWidget(frameBCDClock, 0, Qt::AlignTop);

    frameSMDR = frame(frameSer, "frameSMDR", "SMDR");
    auto* s = new QGridLayout(frameSMDR);
    s->addWidget(namedControl<QLabel>(frameSMDR, "lblSMDRPort", "Serial Port:"), 0, 0);
    cboSMDRPort = namedControl<ItemFittedList>(frameSMDR, "cboSMDRPort");
    s->addWidget(cboSMDRPort, 0, 1);
    lblSMDFBaud = namedControl<QLabel>(frameSMDR, "lblSMDFBaud", "Printer Baud Rate:");
    cboSMDRBaud = namedControl<ItemFittedList>(frameSMDR, "cboSMDRBaud");
    s->addWidget(lblSMDFBaud, 1, 0);
    s->addWidget(cboSMDRBaud, 1, 1);
    chkSMDRNormal = namedControl<QCheckBox>(frameSMDR, "chkSMDRNormal", "Print Normal Calls:");
    chkSMDRSysMsg = namedControl<QCheckBox>(frameSMDR, "chkSMDRSysMsg", "Print System Messages:");
    chkEmergency = namedControl<QCheckBox>(frameSMDR, "chkEmergency", "Print Emergency Calls:");
    chkSecurity = namedControl<QCheckBox>(frameSMDR, "chkSecurity", "Print Security Calls");
    chkSMDRHardware = namedControl<QCheckBox>(frameSMDR, "chkSMDRHardware", "Print Hardware Messages");
    layBoxes(s, 2, chkSMDRNormal, chkSMDRSysMsg, chkEmergency, chkSecurity, chkSMDRHardware, w_.State().IsEnhanced,
             w_.State().HasSecurity);
    RoomBelowAndRight(s);
    v->addWidget(frameSMDR, 0, Qt::AlignTop);
    v->addStretch(1);

    QObject* ctx = frameSer;
    auto marks = [this] { w_.MarkScreenChanged(w_.State().SERChanged); };
    QObject::connect(cboSMDRPort, &QComboBox::currentIndexChanged, ctx, [this] {
        Attempt({kModule, "cboSMDRPort_Click"}, [&] { cboSMDRPort_Click(); });
    });
    for (QComboBox* c : {cboBCDDir, cboBCDType, cboSMDRBaud})
        QObject::connect(c, &QComboBox::currentIndexChanged, ctx, marks);
    for (QCheckBox* c : {chkSMDRSysMsg, chkEmergency, chkSecurity, chkSMDRNormal, chkSMDRHardware})
        QObject::connect(c, &QCheckBox::toggled, ctx, marks);
    const std::array<std::pair<QComboBox*, QLabel*>, 2> clocks{
        {{cboBCDClock1, lblClock1Desc}, {cboBCDClock2, lblClock2Desc}}};
    for (const auto& clock : clocks) {
        // The pointer is copied for the capture because the clocks array ends with the
        // constructor.
        QLabel* desc = clock.second;
        // Clock numbers start at 1 and list indexes at 0, so entry 0 shows the caption of clock 1.
        QObject::connect(clock.first, &QComboBox::currentIndexChanged, ctx, [this, desc](int i) {
            Attempt({kModule, "cboBCDClock1_Click"}, [&] {
                w_.MarkScreenChanged(w_.State().SERChanged);
                desc->setText(WholeWords(GetClockCaption(i + 1, Ctx().config.CurSystemType)));
            });
        });
    }
}

QWidget* ClockScreen::Frame()
{
    return frameSer;
}

bool ClockScreen::Changed() const
{
    return w_.State().SERChanged;
}

void ClockScreen::Show(bool)
{
    ShowSERScreen();
}

void ClockScreen::cboSMDRPort_Click()
{
    const bool on = LeadingNumber(cboSMDRPort->currentText()) != 0 && cboSMDRPort->currentIndex() >= 0;
    const ConfigWindowState& s = w_.State();
    for (QWidget* w : std::initializer_list<QWidget*>{chkSMDRSysMsg, chkEmergency, chkSecurity, chkSMDRNormal,
                                                      chkSMDRHardware, cboSMDRBaud, lblSMDFBaud}) {
        w->setEnabled(on);
        w->setVisible(on);
    }
    // The loop above showed all seven controls, so the two that depend on the system are narrowed
    // down afterwards. With no port chosen this is skipped, or it would bring them back.
    if (on) {
        chkSecurity->setVisible(s.HasSecurity);
        chkSMDRHardware->setVisible(s.IsEnhanced);
    }
    w_.MarkScreenChanged(w_.State().SERChanged);
}

void ClockScreen::ShowSERScreen()
{
    ConfigWindowState& s = w_.State();
    const bool filling = s.Filling;
    s.Filling = true;
    Attempt({kModule, "ShowSERScreen"}, [&] {
        if (cboSMDRBaud->count() == 0) {
            const ConfigLists& l = w_.Lists();
            fillCombo(cboSMDRBaud, l.smdrBaud);
            fillCombo(cboBCDDir, l.bcdDir);
            fillCombo(cboBCDType, l.bcdType);
            fillCombo(cboBCDClock1, l.clocks);
            fillCombo(cboBCDClock2, l.clocks);
            QStringList captions;
            for (int i = 0; i < cboBCDClock1->count(); ++i)
                captions << WholeWords(GetClockCaption(i + 1, Ctx().config.CurSystemType));
            lblClock1Desc->setTexts(captions);
            lblClock2Desc->setTexts(captions);
        }
        const int m = s.CurrentTab - 19;
        for (QWidget* w : std::initializer_list<QWidget*>{lblBCDDirection, lblBCDType, cboBCDDir, cboBCDType}) {
            w->setVisible(s.IsEnhanced);
            w->setEnabled(s.IsEnhanced);
        }
        // A system that is not enhanced saves its direction as -1, because SaveSERInfo reads the
        // list's index.
        if (!s.IsEnhanced)
            cboBCDDir->setCurrentIndex(-1);
        cboSMDRPort->clear();
        cboSMDRPort->addItems(PortUseItems(m, Ctx().config.CurSystemType, false));
        // Adding the entries selected the first one; undoing that leaves the port blank unless
        // FillSerBoxes finds a valid one.
        cboSMDRPort->setCurrentIndex(-1);
        // The port's settings keep their room while no port is chosen, where
        // this card offers a port to choose (the boxes this system never
        // offers take none); a card whose port another card prints on keeps
        // no room for them.
        const bool offered = cboSMDRPort->count() > 1;
        KeepRoomWhenHidden({lblSMDFBaud, cboSMDRBaud, chkSMDRNormal, chkSMDRSysMsg, chkEmergency}, offered);
        KeepRoomWhenHidden({chkSecurity}, offered && s.HasSecurity);
        KeepRoomWhenHidden({chkSMDRHardware}, offered && s.IsEnhanced);
        tick(PrintBoxes{true, true, true, true, s.IsEnhanced}, chkSMDRSysMsg, chkEmergency, chkSecurity, chkSMDRNormal,
             chkSMDRHardware);
        cboSMDRBaud->setCurrentIndex(2);
        cboBCDClock1->setCurrentIndex(0);
        cboBCDClock2->setCurrentIndex(0);
    });
    FillSerBoxes();
    s.Filling = filling;
}

// Stored clocks count from 1: a stored 3 selects entry 2, and 0 clears the list. A number past the
// end leaves the first clock chosen by ShowSERScreen.
void ClockScreen::FillSerBoxes()
{
    ConfigWindowState& s = w_.State();
    Attempt({kModule, "FillSerBoxes"}, [&] {
        const ModuleRow row = ReadModuleRow(s.CurrentTab - 19, "FillSerBoxes");
        if (s.IsEnhanced) {
            selectComboIndex(cboBCDDir, row.bcdDir);
            selectComboIndex(cboBCDType, row.bcdType);
        }
        // A stored 0 chooses no clock system.
        for (auto [list, stored] : {std::pair{cboBCDClock1, row.aClock}, std::pair{cboBCDClock2, row.bClock}})
            if (stored == 0)
                list->setCurrentIndex(-1);
            else
                selectComboIndex(list, stored - 1);
        // Unlike on the ROM screen, the stored value is used as the list position itself. With two
        // entries 1 selects the second, while 4 selects none.
        cboSMDRPort->setCurrentIndex(row.portType >= 0 && row.portType < cboSMDRPort->count() ? row.portType : -1);
        // Needed even after the line above: if the index was already the right one, no signal came
        // and the settings could keep their earlier visibility.
        cboSMDRPort_Click();
        if (row.portType == 1 && cboSMDRPort->currentIndex() == 1) {
            selectComboIndex(cboSMDRBaud, row.baud);
            tick(PrintBoxesOf(ReadPrintOptions("FillSerBoxes")), chkSMDRSysMsg, chkEmergency, chkSecurity,
                 chkSMDRNormal, chkSMDRHardware);
        }
    });
    s.SERChanged = false;
}

bool ClockScreen::Save()
{
    return SaveSERInfo();
}

bool ClockScreen::SaveSERInfo()
{
    ConfigWindowState& s = w_.State();
    if (!s.SERChanged)
        return true;
    // -1 is passed on for a direction, type or clock without a choice, whereas code and baud fall
    // back to 0.
    ClockValues v;
    v.dir = cboBCDDir->currentIndex();
    v.type = cboBCDType->currentIndex();
    v.clock1 = cboBCDClock1->currentIndex();
    v.clock2 = cboBCDClock2->currentIndex();
    v.code = cboSMDRPort->currentIndex() < 0 ? 0 : LeadingNumber(cboSMDRPort->currentText());
    v.baud = std::max(0, cboSMDRBaud->currentIndex());
    v.boxes = boxesOf(chkSMDRSysMsg, chkEmergency, chkSecurity, chkSMDRNormal, chkSMDRHardware);
    const ConfigState& cfg = Ctx().config;
    ClockSaveResult r;
    Attempt({kModule, "SaveSERInfo"}, [&] {
        r = SaveClockCard(
            s.CurrentTab - 19, v, s.IsEnhanced, s.HasSecurity, cfg.CurSystemType, cfg.CurFileVersion, [&] {
                // The question is asked from within the save, so the window first goes to this
                // card's tab and the user sees what it is about.
                w_.SetTabQuietly(s.CurrentTab);
                const MsgAnswer a =
                    MsgBox(QStringLiteral("Digital In cannot be used while the Internet Time Server is active.  "
                                          "Would you like to use Digital In instead of the Time Server?\r\n\r\n"
                                          "Note: Auto DST settings may need to be readjusted."),
                           MsgButtons::YesNoCancel, MsgIcon::Information, QStringLiteral("Disable Time Server"));
                // Any answer other than Yes or No counts as Cancel.
                return a == MsgAnswer::Yes  ? TimeServerChoice::UseDigitalIn
                       : a == MsgAnswer::No ? TimeServerChoice::KeepServer
                                            : TimeServerChoice::Cancel;
            });
    });
    if (!r.stored) {
        w_.SetTabQuietly(s.CurrentTab);
        return false;
    }
    // The save may settle on another direction than the one sent, so the list is brought into
    // line. SERChanged is cleared after this, since the list's own signal runs MarkScreenChanged.
    if (s.IsEnhanced && r.dir >= 0) {
        const bool filling = s.Filling;
        s.Filling = true;
        cboBCDDir->setCurrentIndex(r.dir);
        s.Filling = filling;
    }
    s.SERChanged = false;
    return true;
}

// --- Registration ---------------------------------------------------------------

void InstallCardScreens()
{
    // Registers factories, not screens: a screen is built when its lambda is called with the
    // window and parent.
    RegisterConfigScreen(ConfigScreenKind::GeneralIO,
                         [](frmSystemConfig& w, QWidget* parent) { return new GioScreen(w, parent); });
    RegisterConfigScreen(ConfigScreenKind::Rom,
                         [](frmSystemConfig& w, QWidget* parent) { return new RomScreen(w, parent); });
    RegisterConfigScreen(ConfigScreenKind::Clock,
                         [](frmSystemConfig& w, QWidget* parent) { return new ClockScreen(w, parent); });
    InstallLinkScreen();
}

} // namespace qmb
