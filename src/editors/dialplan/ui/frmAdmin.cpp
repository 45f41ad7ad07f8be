/*
 * Builds the admin station window, copies one station at a time between storage and the controls,
 * and stores edits before another station is loaded. The constructor creates the controls and
 * fills their lists, then FillBoxes shows station 0. A tab click or a close goes through SaveTab,
 * which gathers the controls with shownValues, hands them to SaveAdmin and shows the refusal if
 * there is one. SaveUi lets SaveAdmin open clash dialogs meanwhile. Loading keeps program-made
 * changes from counting as edits, ResettingTab keeps program-made tab moves from counting as
 * clicks, and shown_ names the station in the controls.
 */
#include "editors/dialplan/ui/frmAdmin.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/frmConflicts.h"
#include "shell/ui/frmMaine.h"
#include "startup/VoiceChipImage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmAdmin";

// Leaves the current choice alone when no item carries the value. A caller that needs a fallback
// must select it first, as FillBoxes does with the None entry of the phrase list.
void SelectData(QComboBox* combo, int data)
{
    const int i = combo->findData(data);
    if (i >= 0)
        combo->setCurrentIndex(i);
}
} // namespace

/// Holds the window on the admin station being stored while a clash dialog is open.
class frmAdmin::SaveUi : public IAdminSaveUi
{
  public:
    explicit SaveUi(frmAdmin& w) : w_(w) {}
    void AdminClash(int n, const QString& code, const std::vector<ArchConflict>& list, int count) override
    {
        w_.holdTab(n);
        // holdTab leaves this flag false when it returns, so it is raised after that call and not
        // before. It stays up while the dialog runs its own event loop, so a tab change in that
        // time neither saves nor loads.
        w_.ResettingTab = true;
        frmAdminConflicts dlg(MainWindow());
        fill(dlg, n, code, list, count);
        dlg.exec();
        w_.ResettingTab = false;
    }
    bool StationClash(int n, const QString& code, const std::vector<ArchConflict>& list, int count) override
    {
        w_.holdTab(n);
        w_.ResettingTab = true;
        frmStnConflicts dlg(MainWindow());
        // Starts as a refusal, so a dialog that ends without setting an answer makes this method
        // return false.
        dlg.ConflictResp = false;
        fill(dlg, n, code, list, count);
        dlg.exec();
        w_.ResettingTab = false;
        return dlg.ConflictResp;
    }

  private:
    static void fill(ConflictDialog& dlg, int n, const QString& code, const std::vector<ArchConflict>& list, int count)
    {
        // Stations are counted from 0 in the code and from 1 on screen: n = 0 appears as station
        // 1, padded to three places.
        dlg.lblStation->setText(PadLeft(QString::number(n + 1), 3));
        dlg.lblArchnum->setText(code.trimmed());
        dlg.InitConflicts(list, count);
    }
    frmAdmin& w_;
};

// The order matters: controls first, then visibility and list entries from the capabilities, then
// the signal connections, and last the load of station 0. Connecting earlier would let the
// building steps themselves run the handlers.
frmAdmin::frmAdmin(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("frmAdmin"));
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Admin Stations..."));
    Loading = true;
    UseOwnerIcon(this);
    const ConfigState& cfg = Ctx().config;
    // Fixed for the life of the window. The same capabilities decide which controls are visible,
    // which fields FillBoxes fills and what SaveAdmin is told, so these places must agree on each
    // flag.
    caps_ = AdminCapsFor(cfg.CurSystemType, cfg.CurFileVersion);
    setWindowTitle(QStringLiteral("Admin Stations"));

    auto* outer = new QVBoxLayout(this);
    AdminTabs = named(new QTabBar(this), "AdminTabs");
    // All four tabs are created and the surplus ones hidden, so a tab index is always the station
    // index. With NumAdmins = 2, tabs 0 and 1 show and tabs 2 and 3 stay hidden.
    for (int i = 0; i < 4; ++i) {
        AdminTabs->addTab(QStringLiteral("Admin %1").arg(i + 1));
        AdminTabs->setTabVisible(i, i < caps_.NumAdmins);
    }
    outer->addWidget(AdminTabs);

    frameAdmin = named(new QFrame(this), "frameAdmin");
    frameAdmin->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frameAdmin);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    txtArchNo = named(new QLineEdit, "txtArchNo");
    txtArchNo->setMaxLength(4);
    left->addRow(QStringLiteral("Arch Number:"), txtArchNo);
    chkAutoAnswer = named(new QCheckBox(QStringLiteral("Auto Answer:")), "chkAutoAnswer");
    chkVoiceAnnounce = named(new QCheckBox(QStringLiteral("Voice Announce:")), "chkVoiceAnnounce");
    chkOpenLoop = named(new QCheckBox(QStringLiteral("Provide Open Loop Disconnect:")), "chkOpenLoop");
    chkEmergRing = named(new QCheckBox(QStringLiteral("Emergency Ring:")), "chkEmergRing");
    left->addRow(chkAutoAnswer);
    left->addRow(chkVoiceAnnounce);
    left->addRow(chkOpenLoop);
    left->addRow(chkEmergRing);

    txtCallerID = named(new QLineEdit, "txtCallerID");
    txtCallerID->setMaxLength(15);
    TakeControllerText(txtCallerID);
    cboSecondaryAdmin = named(new QComboBox, "cboSecondaryAdmin");
    chkSecondaryAdmin = named(new QCheckBox(QStringLiteral("Use Secondary Admin")), "chkSecondaryAdmin");
    cboAccessLevel = named(new QComboBox, "cboAccessLevel");
    cboHuntGroup = named(new QComboBox, "cboHuntGroup");
    chkHuntGroup = named(new QCheckBox(QStringLiteral("Use Hunt Group:")), "chkHuntGroup");
    auto* lblCallerID = new QLabel(QStringLiteral("Caller ID:"));
    auto* lblSecondary = new QLabel(QStringLiteral("Secondary Admin:"));
    auto* lblHunt = new QLabel(QStringLiteral("Hunt Group:"));
    right->addRow(lblCallerID, txtCallerID);
    right->addRow(lblSecondary, cboSecondaryAdmin);
    right->addRow(chkSecondaryAdmin);
    right->addRow(QStringLiteral("Access Level:"), cboAccessLevel);
    right->addRow(lblHunt, cboHuntGroup);
    right->addRow(chkHuntGroup);

    auto* line1 = named(new QFrame, "Line1");
    line1->setFrameShape(QFrame::VLine);
    auto* line2 = named(new QFrame, "Line2");
    line2->setFrameShape(QFrame::VLine);
    grid->addLayout(left, 0, 0);
    grid->addWidget(line1, 0, 1);
    grid->addWidget(line2, 0, 2);
    grid->addLayout(right, 0, 3);
    lblVoiceChip = named(new QLabel(QStringLiteral("Voice Chip Phrase:")), "lblVoiceChip");
    cboVoiceChip = named(new QComboBox, "cboVoiceChip");
    auto* phraseRow = new QHBoxLayout;
    phraseRow->addWidget(lblVoiceChip);
    phraseRow->addWidget(cboVoiceChip, 1);
    grid->addLayout(phraseRow, 1, 0, 1, 4);
    outer->addWidget(frameAdmin);

    frameHandsfree = named(new QGroupBox(QStringLiteral("Handsfree Settings"), this), "frameHandsfree");
    auto* hf = new QGridLayout(frameHandsfree);
    auto* lblHfDirCtl =
        new QLabel(QStringLiteral("Attack : Audio Detect Direction Control Sensitivity (%1 - %2):").arg(0).arg(32767));
    auto* lblHfSilence = new QLabel(QStringLiteral("Release : Admin Silence Confirmation Period (ms):"));
    auto* lblHfDelay = new QLabel(QStringLiteral("Audio Delay after Speaker / Mic Gets Direction Control (ms):"));
    txtHfDirCtl = named(new QLineEdit, "txtHfDirCtl");
    txtHfDirCtl->setMaxLength(5);
    cboHfSilence = named(new QComboBox, "cboHfSilence");
    cboHfDelay = named(new QComboBox, "cboHfDelay");
    cmdDefaults = named(new QPushButton(QStringLiteral("&Defaults")), "cmdDefaults");
    hf->addWidget(lblHfDirCtl, 0, 0);
    hf->addWidget(txtHfDirCtl, 0, 1);
    hf->addWidget(lblHfSilence, 1, 0);
    hf->addWidget(cboHfSilence, 1, 1);
    hf->addWidget(lblHfDelay, 2, 0);
    hf->addWidget(cboHfDelay, 2, 1);
    hf->addWidget(cmdDefaults, 3, 1, Qt::AlignRight);
    outer->addWidget(frameHandsfree);

    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    outer->addLayout(buttons);

    // What the configuration offers.
    lblCallerID->setVisible(caps_.IsEnhanced);
    txtCallerID->setVisible(caps_.IsEnhanced);
    // Open loop and caller ID exclude each other: enhanced systems show the caller ID, the others
    // this box. FillBoxes skips the box on enhanced systems for the same reason.
    chkOpenLoop->setVisible(!caps_.IsEnhanced);
    chkEmergRing->setVisible(caps_.HasEmergRing);
    const bool hasVoice = SysHasVoice(cfg.CurSystemType);
    lblVoiceChip->setVisible(hasVoice);
    cboVoiceChip->setVisible(hasVoice);
    // The secondary admin is either a tick box or a list, never both. shownValues still reads the
    // two of them, and the capabilities passed to SaveAdmin tell which kind is in use.
    chkSecondaryAdmin->setVisible(caps_.UseSecondaryCheckbox());
    lblSecondary->setVisible(!caps_.UseSecondaryCheckbox());
    cboSecondaryAdmin->setVisible(!caps_.UseSecondaryCheckbox());
    // HuntStyle 1 offers the tick box and 2 the list; with 0 neither is shown and FillBoxes leaves
    // both alone.
    chkHuntGroup->setVisible(caps_.HuntStyle == 1);
    lblHunt->setVisible(caps_.HuntStyle == 2);
    cboHuntGroup->setVisible(caps_.HuntStyle == 2);

    if (!caps_.HasUtilCmds) {
        // The two handsfree lists also stay empty in this branch, so shownValues reports -1 for
        // them.
        frameHandsfree->setVisible(false);
    } else {
        const QString attack = QStringLiteral(
            "Controls the audio level required for the admin to be considered active.  Lower values are considered "
            "more sensitive.");
        const QString release = QStringLiteral(
            "Speaker / Mic obtains audio direction control when the admin remains silent for this period.");
        const QString delay = QStringLiteral("Indicates the delay before audio is activated when the Speaker / Mic "
                                             "obtains direction control.  ") +
                              QStringLiteral("This delay may help to reduce residual speaker noise.");
        lblHfDirCtl->setToolTip(attack);
        txtHfDirCtl->setToolTip(attack);
        lblHfSilence->setToolTip(release);
        cboHfSilence->setToolTip(release);
        lblHfDelay->setToolTip(delay);
        cboHfDelay->setToolTip(delay);
        // The text is in milliseconds but the item data is the step number, which is what gets
        // loaded and saved. The steps are 20 ms: data 24 reads as 480, and the last entry, 99, as
        // 1980.
        for (int d = 0; d <= 99; ++d)
            cboHfSilence->addItem(QString::number(20 * d), d);
        for (int d = 0; d <= 50; ++d)
            cboHfDelay->addItem(QString::number(20 * d), d);
        cboHfSilence->setCurrentIndex(0);
        cboHfDelay->setCurrentIndex(0);
    }

    for (int i = 0; i < caps_.NumAdmins; ++i)
        cboSecondaryAdmin->addItem(QStringLiteral("Admin %1").arg(i + 1));
    for (int i = 1; i <= 3; ++i)
        cboAccessLevel->addItem(QString::number(i));
    cboHuntGroup->addItem(QStringLiteral("0 - No Hunt Group"));
    for (int g = 1; g <= 3; ++g)
        cboHuntGroup->addItem(QStringLiteral("%1 - Hunt Group %1").arg(g));
    // The data value 0 stands for no phrase. On a system without voice this is the only entry, so
    // shownValues then yields phrase 0.
    cboVoiceChip->addItem(QStringLiteral("None"), 0);
    if (hasVoice) {
        Attempt({kModule, "Form_Load"}, [&] {
            PhraseCatalog phrases{};
            GetAllPhraseInfo(std::int16_t(cfg.CurSystemType), cfg.CurFileVersion, phrases);
            // Adds a range of phrases with the phrase number as item data, because a list position
            // does not match the number: if only the second range is offered, phrase 128 sits at
            // position 1. The size check ends the loop at the end of the catalog.
            auto add = [&](int from, int to) {
                for (int c = from; c <= to && c < int(phrases.size()); ++c)
                    cboVoiceChip->addItem(QStringLiteral("%1 - %2").arg(c).arg(phrases[std::size_t(c)].PhraseDesc), c);
            };
            if (SysAllowsVCIPhrases(cfg.CurSystemType, cfg.CurFileVersion))
                add(24, 127);
            if (SysHasVoiceRAFiles(cfg.CurSystemType, cfg.CurFileVersion))
                add(128, 227);
        });
        lblVoiceChip->setText(SysAllowsVCIPhrases(cfg.CurSystemType, cfg.CurFileVersion)
                                  ? QStringLiteral("Voice Chip Phrase:")
                                  : QStringLiteral("Audio Phrase:"));
        cboVoiceChip->setMaxVisibleItems(12);
    }
    for (QComboBox* c : {cboSecondaryAdmin, cboAccessLevel, cboHuntGroup, cboVoiceChip})
        c->setCurrentIndex(0);

    // Every edit marks the window changed.
    for (QLineEdit* e : {txtArchNo, txtCallerID, txtHfDirCtl}) {
        connect(e, &QLineEdit::textChanged, this, [this] { SetChanged(); });
        e->installEventFilter(this);
    }
    // activated, like clicked below, fires for a user's choice and not for setCurrentIndex or
    // setChecked. textChanged above also fires for setText, which is why loads have to run with
    // Loading raised.
    for (QComboBox* c : {cboAccessLevel, cboSecondaryAdmin, cboVoiceChip, cboHuntGroup, cboHfSilence, cboHfDelay})
        connect(c, &QComboBox::activated, this, [this] { SetChanged(); });
    for (QCheckBox* c : {chkSecondaryAdmin, chkHuntGroup, chkVoiceAnnounce, chkOpenLoop, chkEmergRing})
        connect(c, &QCheckBox::clicked, this, [this] { SetChanged(); });
    // Warns when the box is being ticked, not when it is cleared. Both count as an edit.
    connect(chkAutoAnswer, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!Loading && ticked)
            MsgBox(QStringLiteral("User may need special instruction in accessing system features / resources ") +
                       QStringLiteral("when multiple calls are queued to an Auto Answer admin phone."),
                   MsgButtons::OK, MsgIcon::Information, QStringLiteral("Warning"));
        SetChanged();
    });
    cboHuntGroup->installEventFilter(this);
    connect(cmdDefaults, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdDefaults_Click"}, [&] {
            txtHfDirCtl->setText(QString::number(600));
            // Data 24 selects 480 ms and data 8 below selects 160 ms.
            SelectData(cboHfSilence, 24);
            SelectData(cboHfDelay, 8);
            // Selecting list items from code emits no activated signal, and setText emits nothing
            // when the text is already 600. Without this call a reset of the lists alone would not
            // be stored.
            SetChanged();
        });
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
    // Connected last because adding the first tab already emits currentChanged. Handled at that
    // point, it would reach FillBoxes while most control pointers are still null.
    connect(AdminTabs, &QTabBar::currentChanged, this, [this](int index) { AdminTabs_Click(index); });

    if (auto* main = MainWindow())
        CenterMDIScreen(this, main);

    ResettingTab = false;
    SetInfoChanged(false);
    shown_ = 0;
    AdminTabs->setCurrentIndex(0);
    Loading = true;
    // Called directly, since selecting tab 0 when it is already current emits no signal and so
    // loads nothing.
    FillBoxes(0);
    Loading = false;
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

// Reads the controls whatever the tab bar says, so the result belongs to station shown_. During a
// tab click that is still the station being left.
AdminValues frmAdmin::shownValues() const
{
    AdminValues v;
    v.archNo = txtArchNo->text();
    // An index of -1, meaning no selection, is turned into 0, the first entry. The hunt group
    // below is treated the same way.
    v.accessIndex = std::max(0, cboAccessLevel->currentIndex());
    v.secondaryIndex = cboSecondaryAdmin->currentIndex();
    v.secondaryChecked = chkSecondaryAdmin->isChecked();
    v.callerId = txtCallerID->text();
    v.phrase = cboVoiceChip->currentData().toInt();
    v.autoAnswer = chkAutoAnswer->isChecked();
    v.voiceAnnounce = chkVoiceAnnounce->isChecked();
    v.emergRing = chkEmergRing->isChecked();
    v.hfDirCtl = txtHfDirCtl->text();
    // Without a selection currentData would convert to 0, which is a valid step (0 ms), so -1 is
    // used to keep the two cases apart.
    v.hfSilence = cboHfSilence->currentIndex() >= 0 ? cboHfSilence->currentData().toInt() : -1;
    v.hfDelay = cboHfDelay->currentIndex() >= 0 ? cboHfDelay->currentData().toInt() : -1;
    v.openLoop = chkOpenLoop->isChecked();
    v.huntGroup = std::max(0, cboHuntGroup->currentIndex());
    v.huntChecked = chkHuntGroup->isChecked();
    return v;
}

// Callers raise Loading around this call. Otherwise the setText calls would reach SetChanged and
// offer a save although the user has edited nothing.
void frmAdmin::FillBoxes(int n)
{
    const AdminValues v = LoadAdmin(n, caps_);
    txtArchNo->setText(v.archNo);
    // Limits the stored index to the entries present: with two admin stations a stored 3 selects
    // index 1, the last one.
    cboSecondaryAdmin->setCurrentIndex(std::min(v.secondaryIndex, cboSecondaryAdmin->count() - 1));
    chkSecondaryAdmin->setChecked(v.secondaryChecked);
    cboAccessLevel->setCurrentIndex(v.accessIndex);
    txtCallerID->setText(v.callerId);
    // Falls back to None when the list does not offer the stored phrase. Without this the phrase
    // of the station shown before would remain and could be saved to this one.
    cboVoiceChip->setCurrentIndex(0);
    SelectData(cboVoiceChip, v.phrase);
    chkAutoAnswer->setChecked(v.autoAnswer);
    chkVoiceAnnounce->setChecked(v.voiceAnnounce);
    chkEmergRing->setChecked(v.emergRing);
    if (caps_.HasUtilCmds) {
        txtHfDirCtl->setText(v.hfDirCtl);
        SelectData(cboHfSilence, v.hfSilence);
        SelectData(cboHfDelay, v.hfDelay);
    }
    if (!caps_.IsEnhanced)
        chkOpenLoop->setChecked(v.openLoop);
    if (caps_.HuntStyle != 0) {
        // A group outside the list becomes entry 0, No Hunt Group. The list has four entries, so 3
        // is kept and 4 turns into 0.
        cboHuntGroup->setCurrentIndex(v.huntGroup < cboHuntGroup->count() ? v.huntGroup : 0);
        chkHuntGroup->setChecked(v.huntChecked);
    }
    SetInfoChanged(false);
}

void frmAdmin::holdTab(int n)
{
    // setCurrentIndex emits currentChanged before it returns, and the raised flag makes
    // AdminTabs_Click ignore that. The flag is always lowered at the end, so a caller that needs
    // it longer must raise it again.
    ResettingTab = true;
    AdminTabs->setCurrentIndex(n);
    ResettingTab = false;
}

// Returns true when the station is stored or has no edits, and false when the caller must stay on
// it. n has to be the station whose values are in the controls, so both callers pass the value of
// shown_ and not the index of the tab just clicked.
bool frmAdmin::SaveTab(int n)
{
    if (!InfoChanged())
        return true;
    SaveUi ui(*this);
    AdminSaveResult r;
    Attempt({kModule, "SaveTab"}, [&] { r = SaveAdmin(n, shownValues(), caps_, Ctx().config.CurSystemType, ui); });
    // Done for refused saves too, so the field shows the code SaveAdmin reports before a message
    // about it appears.
    txtArchNo->setText(r.codeShown);
    if (r.stored) {
        if (caps_.IsEnhanced)
            txtCallerID->setText(r.callerIdShown);
        if (caps_.HasUtilCmds)
            txtHfDirCtl->setText(r.hfShown);
        // Must follow the setText calls above: they emit textChanged, which would mark the station
        // just stored as changed again.
        SetInfoChanged(false);
        return true;
    }
    // On a tab click the bar has already moved on, so it is put back to the refused station before
    // the message opens. The controls were not reloaded and still hold the user's input.
    holdTab(n);
    switch (r.refusal) {
    case AdminRefusal::Undefined:
        txtArchNo->setFocus();
        MsgBox(QStringLiteral("Arch numbers must be defined."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Undefined Arch Number"));
        break;
    case AdminRefusal::InvalidChars:
        txtArchNo->setFocus();
        MsgBox(QStringLiteral("Invalid characters in arch number."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Invalid Arch Number"));
        break;
    case AdminRefusal::BothOff:
        MsgBox(QStringLiteral("Cannot disable both auto answer and voice announce options."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        break;
    default:
        break; // a clash was shown; a failed write was told once
    }
    // The edits stay pending, so the next tab change or close tries again. With the flag cleared,
    // SaveTab would return true at its first test and the input would be lost without a word.
    SetInfoChanged(true);
    return false;
}

void frmAdmin::AdminTabs_Click(int index)
{
    if (ResettingTab)
        return;
    // The tab bar already shows the new index here, while shown_ and the controls still belong to
    // the station being left.
    const int previous = shown_;
    Attempt({kModule, "AdminTabs_Click"}, [&] {
        if (InfoChanged() && !SaveTab(previous))
            return; // the tab is back on the admin station being stored
        // After a station clash the tab was put back; load what it shows.
        shown_ = AdminTabs->currentIndex();
        // The changed flag is already clear at this point, either because nothing was edited or
        // because SaveTab stored it. Loading keeps the refill from setting it again.
        Loading = true;
        FillBoxes(shown_);
        Loading = false;
    });
    (void)index;
}

bool frmAdmin::SaveData()
{
    // Starts as false, so a save that breaks off before giving an answer counts as not saved and
    // keeps the window open.
    bool ok = false;
    Attempt({kModule, "SaveData"}, [&] { ok = SaveTab(shown_); });
    return ok;
}

void frmAdmin::EnableVoiceAnnounce(int adminIndex)
{
    // Another station needs nothing here, because FillBoxes loads its values when its tab is next
    // opened.
    if (adminIndex != shown_)
        return;
    // The earlier value is restored instead of false, so a call that arrives during a load does
    // not end the load's protection. The tick is shown without marking the window changed.
    const bool was = Loading;
    Loading = true;
    chkVoiceAnnounce->setChecked(true);
    Loading = was;
}

void frmAdmin::SetChanged()
{
    if (Loading)
        return;
    SetInfoChanged(true);
    Ctx().mainWindow->SetSavePossible(true);
}

void frmAdmin::closeEvent(QCloseEvent* event)
{
    bool ok = true;
    Attempt({kModule, "Form_Unload"}, [&] { ok = SaveData(); });
    if (!ok) {
        // Records the refusal in the shared state, where code outside this window can see that the
        // close was stopped.
        Ctx().config.UnloadCancelled = true;
        event->ignore();
    } else {
        Ctx().mainWindow->UpdateFileSaveOption();
        event->accept();
    }
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

bool frmAdmin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == txtArchNo || watched == txtHfDirCtl)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that produce no text, such as the arrows, and Ctrl or Alt combinations are not
        // tested, so moving the cursor and shortcuts keep working.
        if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            std::int16_t ascii = std::int16_t(text[0].unicode());
            if (watched == txtArchNo && caps_.IsEnhanced)
                Allow_Arch_Digits(ascii);
            else
                Allow_digits_only(ascii);
            // The rule functions report a refused character by setting the code to 0. Returning
            // true then swallows the key before the edit sees it.
            if (ascii == 0)
                return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == cboHuntGroup)
            Ctx().mainWindow->SetStatusMsg(QStringLiteral("Requires System Feature busy admin = 'Receive Busy'"));
        else if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QMetaObject::invokeMethod(edit, "selectAll", Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && watched == cboHuntGroup) {
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    }
    return EditorWindow::eventFilter(watched, event);
}

} // namespace qmb
