/*
 * Builds a tabbed window of system options, fills it from stored values and writes the edits back.
 * The constructor lays out the controls, connects their signals and then loads in a fixed order:
 * capabilities, list entries, what the system shows, stored values. List choices other than the
 * clock timing travel as positions in a FeatureValues record, so the entries must be in place
 * before the values arrive. FillBoxes spreads that record over the controls and shown() collects
 * it again for SaveData. caps_ steers both loading and saving, from the length of the admin list
 * to the password check.
 */
#include "editors/features/ui/frmSystemFeatures.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/StoreEdits.h"
#include "core/ui/FocusWatch.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

// Adds one tab and moves the given frames onto it. The frames are created as children of the
// window, so they are given the page as parent here, and the stretch at the end keeps them at the
// top of a tall page.
QWidget* page(QTabWidget* tabs, const char* caption, std::initializer_list<QWidget*> frames)
{
    auto* p = new QWidget(tabs);
    auto* l = new QVBoxLayout(p);
    for (QWidget* f : frames) {
        f->setParent(p);
        l->addWidget(f);
    }
    l->addStretch();
    tabs->addTab(p, QString::fromLatin1(caption));
    return p;
}

void enableAll(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

} // namespace

frmSystemFeatures::frmSystemFeatures(QWidget* parent)
    : OptionWindow("frmSystemFeatures", QStringLiteral("System Features"), parent)
{
    SSTab1 = new QTabWidget(this);
    ShowWholeTabs(SSTab1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    frameAdmin = NamedFrame(this, "frameAdmin", "Admin Setup");
    {
        auto* g = new QGridLayout(frameAdmin);
        lblCallsBusy = NamedLabel(frameAdmin, "lblCallsBusy", "Admin Phone Calls Busy Admin:");
        cboCallsBusy = NamedList(frameAdmin, "cboCallsBusy");
        lblHookswitch = NamedLabel(frameAdmin, "lblHookswitch", "Admin Hookswitch:");
        cboHookswitch = NamedList(frameAdmin, "cboHookswitch");
        chkMessageWait = NamedCheck(frameAdmin, "chkMessageWait", "Auto Message Wait:");
        chkAllowNormAllCall = NamedCheck(frameAdmin, "chkAllowNormAllCall", "Enable Normal All Call Paging:");
        chkAllowEmergAllCall = NamedCheck(frameAdmin, "chkAllowEmergAllCall", "Enable Emergency All Call Paging:");
        g->addWidget(lblCallsBusy, 0, 0);
        g->addWidget(cboCallsBusy, 0, 1);
        g->addWidget(lblHookswitch, 1, 0);
        g->addWidget(cboHookswitch, 1, 1);
        g->addWidget(chkMessageWait, 2, 0, 1, 2, Qt::AlignLeft);
        g->addWidget(chkAllowNormAllCall, 3, 0, 1, 2, Qt::AlignLeft);
        g->addWidget(chkAllowEmergAllCall, 4, 0, 1, 2, Qt::AlignLeft);
        RoomBelowAndRight(g);
    }
    frameStationPhone = NamedFrame(this, "frameStationPhone", "Station Phone Setup");
    {
        auto* g = new QGridLayout(frameStationPhone);
        lblOffhookTimeout = NamedLabel(frameStationPhone, "lblOffhookTimeout", "Offhook Timeout:");
        cboOffhookTimeout = NamedList(frameStationPhone, "cboOffhookTimeout");
        chkTimeoutXfer = NamedCheck(frameStationPhone, "chkTimeoutXfer", "Ring Timeout Transfer:");
        lblRingTimeoutAdmin = NamedLabel(frameStationPhone, "lblRingTimeoutAdmin", "to Admin:");
        cboRingTimeoutAdmin = NamedList(frameStationPhone, "cboRingTimeoutAdmin");
        chkThruSpeaker = NamedCheck(frameStationPhone, "chkThruSpeaker", "Ring Thru Speaker:");
        lblFirstDigit = NamedLabel(frameStationPhone, "lblFirstDigit", "First Digit [*]:");
        cboFirstDigit = NamedList(frameStationPhone, "cboFirstDigit");
        g->addWidget(lblOffhookTimeout, 0, 0);
        g->addWidget(cboOffhookTimeout, 0, 1);
        g->addWidget(chkTimeoutXfer, 1, 0, Qt::AlignLeft);
        g->addWidget(lblRingTimeoutAdmin, 2, 0);
        g->addWidget(cboRingTimeoutAdmin, 2, 1);
        g->addWidget(chkThruSpeaker, 3, 0, Qt::AlignLeft);
        g->addWidget(lblFirstDigit, 4, 0);
        g->addWidget(cboFirstDigit, 4, 1);
        RoomBelowAndRight(g);
    }
    frameCOPort = NamedFrame(this, "frameCOPort", "CO Port Setup");
    {
        auto* g = new QGridLayout(frameCOPort);
        chkBusyTimeout = NamedCheck(frameCOPort, "chkBusyTimeout", "Busy / Reorder Timeout:");
        lblBusyValue = NamedLabel(frameCOPort, "lblBusyValue", "Value (secs):");
        cboBusyValue = NamedList(frameCOPort, "cboBusyValue");
        chkRingbackTimeout = NamedCheck(frameCOPort, "chkRingbackTimeout", "Ringback Timeout:");
        lblRingbackValue = NamedLabel(frameCOPort, "lblRingbackValue", "Value (secs):");
        cboRingbackValue = NamedList(frameCOPort, "cboRingbackValue");
        g->addWidget(chkBusyTimeout, 0, 0, Qt::AlignLeft);
        g->addWidget(lblBusyValue, 1, 0);
        g->addWidget(cboBusyValue, 1, 1);
        g->addWidget(chkRingbackTimeout, 2, 0, Qt::AlignLeft);
        g->addWidget(lblRingbackValue, 3, 0);
        g->addWidget(cboRingbackValue, 3, 1);
        RoomBelowAndRight(g);
    }
    frameVoiceAnnounce = NamedFrame(this, "frameVoiceAnnounce", "Voice Announce");
    {
        auto* g = new QGridLayout(frameVoiceAnnounce);
        lblInitDelay = NamedLabel(frameVoiceAnnounce, "lblInitDelay", "Initial Delay:");
        cboInitDelay = NamedList(frameVoiceAnnounce, "cboInitDelay");
        lblInterDigitDelay = NamedLabel(frameVoiceAnnounce, "lblInterDigitDelay", "Interdigit Delay:");
        cboInterDigitDelay = NamedList(frameVoiceAnnounce, "cboInterDigitDelay");
        g->addWidget(lblInitDelay, 0, 0);
        g->addWidget(cboInitDelay, 0, 1);
        g->addWidget(lblInterDigitDelay, 1, 0);
        g->addWidget(cboInterDigitDelay, 1, 1);
        RoomBelowAndRight(g);
    }
    frameAux = NamedFrame(this, "frameAux", "Aux Source Available");
    {
        auto* g = new QVBoxLayout(frameAux);
        static const char* const captions[3] = {"Aux 1:", "Aux 2:", "Aux 3:"};
        for (int i = 0; i < 3; ++i) {
            chkAux[std::size_t(i)] = NamedCheck(frameAux, "chkAux", captions[i]);
            // The three boxes are created under one name, so the index property is what tells them
            // apart: 0 for Aux 1 up to 2 for Aux 3.
            chkAux[std::size_t(i)]->setProperty("index", i);
            // Left on the screen: the box's caption reads first, its box on the right.
            g->addWidget(chkAux[std::size_t(i)], 0, Qt::AlignLeft | Qt::AlignAbsolute);
        }
    }
    frameCrossPoints = NamedFrame(this, "frameCrossPoints", "Cross Points");
    {
        auto* g = new QVBoxLayout(frameCrossPoints);
        chkAllowCrossPointReset =
            NamedCheck(frameCrossPoints, "chkAllowCrossPointReset", "Enable Periodic Crosspoints Reset:");
        g->addWidget(chkAllowCrossPointReset, 0, Qt::AlignLeft);
    }
    framePassword = NamedFrame(this, "framePassword", "Password");
    {
        auto* g = new QGridLayout(framePassword);
        lblFeatureAccess = NamedLabel(framePassword, "lblFeatureAccess", "Feature Access Password:");
        txtFeatureAccess = NamedText(framePassword, "txtFeatureAccess", 4);
        g->addWidget(lblFeatureAccess, 0, 0);
        g->addWidget(txtFeatureAccess, 0, 1);
        RoomBelowAndRight(g);
    }
    frameClocks = NamedFrame(this, "frameClocks", "Digital Clock Correction");
    {
        auto* g = new QGridLayout(frameClocks);
        chkClockEnable = NamedCheck(frameClocks, "chkClockEnable", "Enable Digital Clock Correction");
        lblClockTiming = NamedLabel(frameClocks, "lblClockTiming", "Update Timing:");
        cboClockTiming = NamedList(frameClocks, "cboClockTiming");
        g->addWidget(chkClockEnable, 0, 0, 1, 2, Qt::AlignLeft);
        g->addWidget(lblClockTiming, 1, 0);
        g->addWidget(cboClockTiming, 1, 1);
        RoomBelowAndRight(g);
    }
    // The order of these calls sets the tab numbers, 0 for Admin to 4 for Clocks.
    // VisibleFeatureTabs and kTabAdvanced are used as numbers in this same order, so a tab added
    // or moved here must be matched there.
    page(SSTab1, "Admin", {frameAdmin});
    page(SSTab1, "Station Phone", {frameStationPhone});
    page(SSTab1, "CO Port", {frameCOPort});
    page(SSTab1, "Advanced", {frameVoiceAnnounce, frameAux, frameCrossPoints, framePassword});
    page(SSTab1, "Clocks", {frameClocks});
    body()->addWidget(SSTab1);

    // These signals also fire when code changes a control, not just the user. Since they are
    // connected before LoadWindow runs, filling the window reaches SetChanged too.
    for (QComboBox* c : {cboCallsBusy, cboHookswitch, cboFirstDigit, cboOffhookTimeout, cboRingTimeoutAdmin,
                         cboBusyValue, cboRingbackValue, cboInitDelay, cboInterDigitDelay, cboClockTiming})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    for (QCheckBox* c :
         {chkMessageWait, chkAllowNormAllCall, chkAllowEmergAllCall, chkAllowCrossPointReset, chkThruSpeaker})
        connect(c, &QCheckBox::toggled, this, [this] { SetChanged(); });
    for (QCheckBox* c : chkAux)
        connect(c, &QCheckBox::toggled, this, [this] { SetChanged(); });
    // These four boxes also control a list beside them, so they go to handlers of their own, which
    // call SetChanged themselves.
    connect(chkTimeoutXfer, &QCheckBox::toggled, this, [this] { chkTimeoutXfer_Click(); });
    connect(chkBusyTimeout, &QCheckBox::toggled, this, [this] { chkBusyTimeout_Click(); });
    connect(chkRingbackTimeout, &QCheckBox::toggled, this, [this] { chkRingbackTimeout_Click(); });
    connect(chkClockEnable, &QCheckBox::toggled, this, [this] { chkClockEnable_Click(); });
    connect(txtFeatureAccess, &QLineEdit::textChanged, this, [this] { SetChanged(); });
    // The password shows only while it is being edited.
    txtFeatureAccess->setEchoMode(QLineEdit::Password);
    DigitKeysOnly(txtFeatureAccess);
    // The echo mode alters only what is drawn. text() returns the real digits in either mode, so
    // saving works whether or not the field has the focus.
    WatchFocus(
        txtFeatureAccess,
        [this] {
            txtFeatureAccess->setEchoMode(QLineEdit::Normal);
            txtFeatureAccess->selectAll();
        },
        [this] { txtFeatureAccess->setEchoMode(QLineEdit::Password); });

    // The capabilities come first because the three steps after them read caps_. FillBoxes comes
    // last because selecting a position in a list that is still empty has no effect.
    LoadWindow(QStringLiteral("Loading System Features..."), [this] {
        caps_ = FeatureCaps::FromConfig();
        FillLists();
        ShowBySystem();
        FillBoxes();
        const std::array<bool, 5> tabs = VisibleFeatureTabs(caps_);
        int first = 0;
        // Counting down leaves the lowest visible tab in first. With tabs 1, 3 and 4 visible it
        // becomes 4, then 3, then 1, and the window opens on Station Phone. With no tab visible it
        // stays 0.
        for (int t = 4; t >= 0; --t)
            if (tabs[std::size_t(t)])
                first = t;
        SSTab1->setCurrentIndex(first);
    });
}

// Puts the entries into the lists and gives each a starting selection. Lists set to -1 stay blank
// until FillBoxes or a box's handler selects something; FillBoxes skips some of them on systems
// that lack the hardware, and they then stay blank.
void frmSystemFeatures::FillLists()
{
    Attempt({module(), "FillLists"}, [&] {
        cboCallsBusy->clear();
        cboCallsBusy->addItems({QStringLiteral("Queue Call"), QStringLiteral("Receive Busy")});
        cboCallsBusy->setCurrentIndex(0);
        cboFirstDigit->clear();
        cboFirstDigit->addItems({QStringLiteral("Ring Phone"), QStringLiteral("Handsfree")});
        cboFirstDigit->setCurrentIndex(-1);
        cboHookswitch->clear();
        cboHookswitch->addItems({QStringLiteral("Enabled"), QStringLiteral("Disabled")});
        cboHookswitch->setCurrentIndex(0);
        cboInterDigitDelay->clear();
        cboInterDigitDelay->addItems(InterDigitDelayTexts());
        cboInterDigitDelay->setCurrentIndex(0);
        cboInitDelay->clear();
        cboInitDelay->addItems(InitDelayTexts(QLocale()));
        cboInitDelay->setCurrentIndex(0);
        cboRingTimeoutAdmin->clear();
        // One entry for each admin phone, numbered from 1, so position 0 is admin 1. With
        // numAdmins at 0 the list stays empty.
        for (int i = 1; i <= caps_.numAdmins; ++i)
            cboRingTimeoutAdmin->addItem(QString::number(i));
        cboRingTimeoutAdmin->setCurrentIndex(-1);
        cboOffhookTimeout->clear();
        for (int i = kOffhookMin; i <= kOffhookMax; ++i)
            cboOffhookTimeout->addItem(QString::number(i));
        // Qt selects the first entry added to an empty combo box by itself, so the selection has
        // to be taken away again after the loop. Position 0 stands for kOffhookMin, position 1 for
        // the next number, and so on.
        cboOffhookTimeout->setCurrentIndex(-1);
        cboBusyValue->clear();
        cboRingbackValue->clear();
        for (int i = kCoTimeoutMin; i <= kCoTimeoutMax; ++i) {
            cboBusyValue->addItem(QString::number(i));
            cboRingbackValue->addItem(QString::number(i));
        }
        cboBusyValue->setCurrentIndex(-1);
        cboRingbackValue->setCurrentIndex(-1);
        cboClockTiming->clear();
        const QStringList texts = ClockTimingTexts();
        // The texts and the seconds are parallel lists: entry i shows text i and carries seconds i
        // as its data. FillBoxes and shown() work with the data, so there must be a number of
        // seconds for each text.
        for (int i = 0; i < texts.size(); ++i)
            cboClockTiming->addItem(texts[i], ClockTimingSeconds()[std::size_t(i)]);
        cboClockTiming->setCurrentIndex(0);
    });
}

// Fits the window to the open system in two ways: options that need phones or speakers are greyed
// but stay in view, while others are hidden. Hidden and greyed controls keep their values and are
// still read by shown().
void frmSystemFeatures::ShowBySystem()
{
    Attempt({module(), "ShowBySystem"}, [&] {
        enableAll({lblOffhookTimeout, cboOffhookTimeout, chkTimeoutXfer, lblRingTimeoutAdmin, cboRingTimeoutAdmin,
                   chkBusyTimeout, lblBusyValue, cboBusyValue, chkRingbackTimeout, lblRingbackValue, cboRingbackValue},
                  caps_.hasPhones);
        enableAll({lblFirstDigit, cboFirstDigit}, caps_.hasPhoneSpeakers);
        const std::array<bool, 5> tabs = VisibleFeatureTabs(caps_);
        // Hiding a tab doesn't renumber the ones after it, so the fixed tab numbers stay valid on
        // every system.
        for (int t = 0; t < 5; ++t)
            SSTab1->setTabVisible(t, tabs[std::size_t(t)]);
        if (caps_.enhanced) {
            for (QWidget* w :
                 std::initializer_list<QWidget*>{chkMessageWait, framePassword, cboCallsBusy, lblCallsBusy})
                w->setVisible(false);
        }
        lblHookswitch->setVisible(caps_.hasHookswitch);
        cboHookswitch->setVisible(caps_.hasHookswitch);
        chkAllowNormAllCall->setVisible(caps_.hasUtilCmds);
        chkAllowEmergAllCall->setVisible(caps_.hasUtilCmds);
        // With auxCount at 2, boxes 0 and 1 show and box 2 is hidden; at 0 the whole frame goes as
        // well.
        for (int i = 0; i < 3; ++i)
            chkAux[std::size_t(i)]->setVisible(i < caps_.auxCount);
        frameAux->setVisible(caps_.auxCount > 0);
        frameCrossPoints->setVisible(caps_.hasUtilCmds);
        framePassword->setVisible(!caps_.enhanced);
    });
}

// Moves the stored values into the controls. Values for hardware the system lacks are skipped,
// which leaves those controls as FillLists and the constructor set them.
void frmSystemFeatures::FillBoxes()
{
    Attempt({module(), "FillBoxes"}, [&] {
        const FeatureValues v = LoadFeatureValues(caps_);
        txtFeatureAccess->setText(v.password);
        cboInitDelay->setCurrentIndex(v.initDelayPos);
        cboInterDigitDelay->setCurrentIndex(v.interDelayPos);
        chkThruSpeaker->setChecked(v.thruSpeaker);
        if (caps_.hasHookswitch)
            cboHookswitch->setCurrentIndex(v.hookswitchPos);
        if (caps_.hasPhones)
            cboOffhookTimeout->setCurrentIndex(v.offhookPos);
        if (caps_.hasPhoneSpeakers)
            cboFirstDigit->setCurrentIndex(v.firstDigitPos);
        if (caps_.hasUtilCmds) {
            chkAllowNormAllCall->setChecked(v.normAllCall);
            chkAllowEmergAllCall->setChecked(v.emergAllCall);
            chkAllowCrossPointReset->setChecked(v.crossPointReset);
        }
        chkMessageWait->setChecked(v.messageWait);
        cboCallsBusy->setCurrentIndex(v.callsBusyPos);
        for (int i = 0; i < 3; ++i)
            chkAux[std::size_t(i)]->setChecked(v.aux[std::size_t(i)]);
        if (caps_.hasPhones) {
            // The box first (its handler picks its default), then the stored value.
            auto pair = [](QCheckBox* box, QLabel* label, QComboBox* list, bool on, int pos) {
                box->setChecked(on);
                list->setCurrentIndex(on ? pos : -1);
                label->setEnabled(on);
                list->setEnabled(on);
            };
            pair(chkTimeoutXfer, lblRingTimeoutAdmin, cboRingTimeoutAdmin, v.timeoutXfer, v.ringAdminPos);
            pair(chkBusyTimeout, lblBusyValue, cboBusyValue, v.busyTimeout, v.busyPos);
            pair(chkRingbackTimeout, lblRingbackValue, cboRingbackValue, v.ringbackTimeout, v.ringbackPos);
        }
        // Kept so that shown() can pass it back with the edits; no control in the window displays
        // it.
        clockRow_ = v.clockRow;
        if (caps_.noModules) {
            if (v.clockRow) {
                chkClockEnable->setChecked(v.clockEnable);
                // The first entry is selected before the search, so an interval that isn't on the
                // list shows as the first entry instead of a blank.
                cboClockTiming->setCurrentIndex(0);
                const int i = cboClockTiming->findData(v.clockInterval);
                if (i >= 0)
                    cboClockTiming->setCurrentIndex(i);
            }
            // Called directly because setChecked sends no signal when the box already has that
            // state. Without the call, a clear box would leave the timing list enabled.
            chkClockEnable_Click();
        }
    });
}

// Ticking the box selects the first admin phone and clearing it blanks the list, so a position of
// -1 goes with a cleared box. With no admin phones listed the selection is -1 in both cases.
// FillBoxes relies on running after this default to put the stored phone in its place.
void frmSystemFeatures::chkTimeoutXfer_Click()
{
    const bool on = chkTimeoutXfer->isChecked();
    enableAll({lblRingTimeoutAdmin, cboRingTimeoutAdmin}, on);
    cboRingTimeoutAdmin->setCurrentIndex(on && cboRingTimeoutAdmin->count() > 0 ? 0 : -1);
    SetChanged();
}

void frmSystemFeatures::chkBusyTimeout_Click()
{
    const bool on = chkBusyTimeout->isChecked();
    enableAll({lblBusyValue, cboBusyValue}, on);
    cboBusyValue->setCurrentIndex(on ? 0 : -1);
    SetChanged();
}

// Works like the busy timeout, but ticking the box starts at kRingbackDefaultPos instead of the
// first entry. That is a position, not a number of seconds: the value shown is kCoTimeoutMin plus
// the position.
void frmSystemFeatures::chkRingbackTimeout_Click()
{
    const bool on = chkRingbackTimeout->isChecked();
    enableAll({lblRingbackValue, cboRingbackValue}, on);
    cboRingbackValue->setCurrentIndex(on ? kRingbackDefaultPos : -1);
    SetChanged();
}

// Unlike the timeout handlers, this leaves the selected timing alone, so clearing and ticking the
// box again brings back the same choice.
void frmSystemFeatures::chkClockEnable_Click()
{
    enableAll({lblClockTiming, cboClockTiming}, chkClockEnable->isChecked());
    SetChanged();
}

// Answers from the box as it stands in the window, so an edit counts before it is saved. source
// counts from 0: with auxCount at 2, sources 0 and 1 depend on their boxes, and source 2 or a
// negative one gives false. The test against 3 keeps the index within chkAux even if auxCount were
// larger. An error inside Attempt leaves the answer at false.
bool frmSystemFeatures::GetAuxSourceAvail(int source) const
{
    bool avail = false;
    Attempt({module(), "GetAuxSourceAvail"}, [&] {
        avail = caps_.auxCount > 0 && source >= 0 && source < caps_.auxCount && source < 3 &&
                chkAux[std::size_t(source)]->isChecked();
    });
    return avail;
}

// The reverse of FillBoxes: collects the state of the controls without regard to caps_, so hidden
// and disabled ones are included. Positions are -1 where a list has no selection.
// StoreFeatureValues is given caps_ next to this record.
FeatureValues frmSystemFeatures::shown() const
{
    FeatureValues v;
    v.password = txtFeatureAccess->text();
    v.initDelayPos = cboInitDelay->currentIndex();
    v.interDelayPos = cboInterDigitDelay->currentIndex();
    v.thruSpeaker = chkThruSpeaker->isChecked();
    v.hookswitchPos = cboHookswitch->currentIndex();
    v.offhookPos = cboOffhookTimeout->currentIndex();
    v.firstDigitPos = cboFirstDigit->currentIndex();
    v.normAllCall = chkAllowNormAllCall->isChecked();
    v.emergAllCall = chkAllowEmergAllCall->isChecked();
    v.crossPointReset = chkAllowCrossPointReset->isChecked();
    v.messageWait = chkMessageWait->isChecked();
    v.callsBusyPos = cboCallsBusy->currentIndex();
    for (int i = 0; i < 3; ++i)
        v.aux[std::size_t(i)] = chkAux[std::size_t(i)]->isChecked();
    v.timeoutXfer = chkTimeoutXfer->isChecked();
    v.ringAdminPos = cboRingTimeoutAdmin->currentIndex();
    v.busyTimeout = chkBusyTimeout->isChecked();
    v.busyPos = cboBusyValue->currentIndex();
    v.ringbackTimeout = chkRingbackTimeout->isChecked();
    v.ringbackPos = cboRingbackValue->currentIndex();
    v.clockRow = clockRow_;
    v.clockEnable = chkClockEnable->isChecked();
    // currentData is invalid when no entry is selected, and the interval then falls back to 60.
    v.clockInterval = cboClockTiming->currentData().isValid() ? cboClockTiming->currentData().toInt() : 60;
    return v;
}

// Returns true when nothing was changed, without touching the store, and false when the password
// is refused.
bool frmSystemFeatures::SaveData()
{
    if (!InfoChanged())
        return true;
    // Enhanced systems hide the password frame, so the user couldn't correct an entry there and
    // the check is left out.
    if (!caps_.enhanced && !FeaturePasswordValid(txtFeatureAccess->text())) {
        // The tab is switched before the focus is set, because a field on a page that isn't
        // showing can't take the focus.
        SSTab1->setCurrentIndex(kTabAdvanced);
        txtFeatureAccess->setFocus();
        MsgBox(QStringLiteral("Feature Access Password must be 4 digits."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Invalid Data"));
        return false;
    }
    // The controls are read once, before StoreEdits begins, so the edit works from a fixed copy of
    // the values.
    const FeatureValues v = shown();
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] { StoreFeatureValues(caps_, v); }));
}

} // namespace qmb
