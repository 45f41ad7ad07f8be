/*
 * Lets the user choose the stations of an audio, time or music group and edit the group's name.
 * The shared base dialog owns the station list, the marks of what was edited and the storing; the
 * derived dialogs lay out the controls and pick the group. Picking another group or tab first runs
 * SaveData for the one being left, then FillBoxes for the new one. loading_ tells filling from
 * editing: while it is set, changed checks and text leave no marks. A derived constructor must
 * call SetupList before it shows a view or a group.
 */
#include "editors/groups/ui/frmGroups.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/TabOrder.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowUtil.h"
#include "editors/groups/RelayRecords.h"
#include "editors/groups/ui/StationCheckList.h"
#include "startup/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

// The name serves both as the dialog's object name and as the module in its Where values. Music
// leaves the switch by break, so that the function ends in a return for any value.
const char* ModuleOf(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Audio:
        return "frmAudio";
    case MemberKind::Time:
        return "frmTimeGroup";
    case MemberKind::Music:
        break;
    }
    return "frmMusicGroups";
}

void Status(const Where& where, const QString& text)
{
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(text); });
}

} // namespace

// ---- Shared ----------------------------------------------------------------------

GroupListDialog::GroupListDialog(MemberKind kind, QWidget* parent)
    : QDialog(parent), kind_(kind), module_(ModuleOf(kind))
{
    setObjectName(QLatin1String(module_));
    lv1 = new StationCheckList(this);
    lblView = new QLabel(QStringLiteral("View:"), this);
    lblView->setObjectName(QStringLiteral("lblView"));
    cboView = new QComboBox(this);
    cboView->setObjectName(QStringLiteral("cboView"));
    lblName = new QLabel(QStringLiteral("Name:"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    TakeControllerText(txtName);
    txtName->setMaxLength(15);
    cmdAll = new QPushButton(QStringLiteral("&All"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdNone = new QPushButton(QStringLiteral("&None"), this);
    cmdNone->setObjectName(QStringLiteral("cmdNone"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the name box
    // could then press All or None.
    for (QPushButton* b : {cmdAll, cmdNone, cmdClose})
        b->setAutoDefault(false);

    // Checks set by code arrive here as well as the user's clicks, so loading_ must be set around
    // any SetChecked that is not an edit.
    lv1->onCheckChanged = [this](int) {
        if (loading_)
            return;
        checksChanged_ = true;
        SetChanged();
    };
    lv1->onColumnClick = [this](int c) {
        Ctx().config.CurGroupSort = c;
        Attempt({module_, "lv1_ColumnClick"}, [&] { SaveSetting(QStringLiteral("GroupSort"), QString::number(c)); });
        lv1->SortByColumn(c);
    };
    // An index of -1 is passed over, because the constructors select it on purpose to make the
    // next selection count as a change.
    connect(cboView, &QComboBox::currentIndexChanged, this, [this](int v) {
        if (v < 0)
            return;
        Ctx().config.CurGroupView = v;
        Attempt({module_, "cboView_Click"}, [&] { SaveSetting(QStringLiteral("GroupView"), QString::number(v)); });
        lv1->SetView(v, Ctx().config.CurGroupSort);
    });
    connect(txtName, &QLineEdit::textChanged, this, [this] {
        if (loading_)
            return;
        nameChanged_ = true;
        SetChanged();
    });
    connect(cmdAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(cmdNone, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { TryClose(); });
}

// Reads the system's abilities first, since the sort column, the station columns and the views
// offered all depend on enhanced_. It builds the station items but shows no view; the derived
// constructor does that by selecting an entry of cboView.
void GroupListDialog::SetupList()
{
    const ConfigState& cfg = Ctx().config;
    numCards_ = SysNumStnCardsUsed(cfg.CurSystemType);
    enhanced_ = SysEnhanced(cfg.CurSystemType, cfg.CurFileVersion);
    const int sort = FitGroupSort(cfg.CurGroupSort, enhanced_);
    // A sort column that had to be fitted is written back, so that the view handler, which reads
    // CurGroupSort, sorts by a column this system has.
    if (sort != cfg.CurGroupSort) {
        Ctx().config.CurGroupSort = sort;
        Attempt({module_, "Form_Load"}, [&] { SaveSetting(QStringLiteral("GroupSort"), QString::number(sort)); });
    }
    Attempt({module_, "FillList"}, [&] { stations_ = ListGroupStations(numCards_, cfg.SlotLetters); });
    lv1->SetStations(stations_, enhanced_);
    QStringList views{QStringLiteral("All Details"), QStringLiteral("By Station"), QStringLiteral("By Archnum")};
    if (enhanced_)
        views << QStringLiteral("By Caller ID");
    // Adding entries to an empty combo box selects the first one. Blocked, this neither shows a
    // view nor overwrites the stored GroupView with 0.
    const QSignalBlocker block(cboView);
    cboView->clear();
    cboView->addItems(views);
}

void GroupListDialog::SetChanged()
{
    if (loading_)
        return;
    infoChanged_ = true;
    Ctx().mainWindow->SetSavePossible(true);
}

// Each check that really changes comes back through onCheckChanged and marks an edit. Pressing All
// when every station is already checked therefore marks nothing.
void GroupListDialog::SetAllChecks(bool on)
{
    for (const GroupStation& s : stations_)
        lv1->SetChecked(s.id, on);
}

// Sets the check of each station both ways, so that nothing of the group shown before remains:
// with stations 1, 2 and 3 and the members {2}, 2 is checked and 1 and 3 are cleared. Call it with
// loading_ set, or the differences count as edits.
void GroupListDialog::ShowMembers(int group)
{
    std::set<int> members;
    Attempt({module_, "FillBoxes"}, [&] { members = ReadMembers(kind_, group, stations_); });
    for (const GroupStation& s : stations_)
        lv1->SetChecked(s.id, members.count(s.id) > 0);
}

// Writes only the parts that were edited, so a changed name leaves the member records alone and
// the other way round. group counts from 1. The marks are left for the caller to clear once the
// store has succeeded.
bool GroupListDialog::StoreGroup(int group)
{
    const std::set<int> members = lv1->Checked();
    const QString text = txtName->text();
    return StoreEdits(
        {module_, "SaveData"},
        [&] {
            if (checksChanged_)
                WriteMembers(kind_, group, stations_, members);
            // The name as WriteGroupName returns it is kept, for frmGroups to show in its group
            // box.
            if (nameChanged_)
                storedName_ = WriteGroupName(kind_, group, text);
        },
        closing_ ? StoreLostText() : StoreFailedText());
}

void GroupListDialog::ClearMarks()
{
    checksChanged_ = nameChanged_ = infoChanged_ = false;
}

// closing_ is set just around SaveData, where it makes StoreGroup use the text for lost edits
// instead of the one for a failed store. The marks are cleared whatever SaveData answers, and
// AfterClose runs before done ends the dialog.
void GroupListDialog::TryClose()
{
    // Closing never refuses: a modal dialog that stayed would hold the whole program.
    closing_ = true;
    Attempt({module_, "Form_Unload"}, [&] { SaveData(); });
    closing_ = false;
    ClearMarks();
    AfterClose();
    done(QDialog::Accepted);
}

void GroupListDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler would turn Escape into reject, so the key is taken here and does
    // nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Audio and time groups ----------------------------------------------------------

frmGroups::frmGroups(MemberKind kind, QWidget* parent) : GroupListDialog(kind, parent)
{
    const bool audio = kind == MemberKind::Audio;
    setWindowTitle(audio ? QStringLiteral("Audio Groups") : QStringLiteral("Time Groups"));
    lblGroup = new QLabel(audio ? QStringLiteral("Audio Group:") : QStringLiteral("Time Group:"), this);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    cboGroup = new QComboBox(this);
    cboGroup->setObjectName(QStringLiteral("cboGroup"));
    lblCode = new QLabel(this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    lblCode->setVisible(audio);
    cmdClose->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(lblView, 0, 0);
    top->addWidget(cboView, 0, 1);
    top->addWidget(lblGroup, 1, 0);
    top->addWidget(cboGroup, 1, 1);
    top->addWidget(lblCode, 1, 2);
    top->addWidget(lblName, 2, 0);
    top->addWidget(txtName, 2, 1);
    layout->addLayout(top);
    layout->addWidget(lv1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAll);
    buttons->addWidget(cmdNone);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    SetTabOrder({cboView, cboGroup, txtName, lv1, cmdAll, cmdNone, cmdClose});
    resize(560, 420);
    UseOwnerIcon(this);
    CenterScreen(this);

    const Where where{module_, "Form_Load"};
    loading_ = true;
    BusyPointer busy;
    busy.on();
    Status(where, audio ? QStringLiteral("Loading Audio Groups...") : QStringLiteral("Loading Time Groups..."));
    const ConfigState& cfg = Ctx().config;
    const int n = audio ? SysNumAudioGroups(cfg.CurSystemType) : 8;
    SetupList();
    txtName->setVisible(enhanced_);
    txtName->setEnabled(enhanced_);
    lblName->setVisible(enhanced_);
    Ctx().config.CurGroupView = FitGroupView(cfg.CurGroupView, enhanced_);
    // SetupList left entry 0 selected without a signal. Going through -1 makes the wanted view a
    // change even when it is 0, so that SetView runs once here.
    cboView->setCurrentIndex(-1);
    cboView->setCurrentIndex(Ctx().config.CurGroupView);
    QStringList names;
    // One string more than there are groups, so that a group's number is its index: the 8 time
    // groups use 1 to 8 of 9 strings, and 0 is not read below.
    for (int i = 0; i <= n; ++i)
        names << QString();
    if (enhanced_)
        Attempt(where, [&] {
            if (audio)
                FillGroupNamesAudio(names);
            else
                FillGroupNamesTime(names);
        });
    // The group number goes along as item data; cboGroup_Click and SaveData find the group by it,
    // not by the entry's text, which changes with the name.
    for (int g = 1; g <= n; ++g)
        cboGroup->addItem(GroupEntryText(g, g < names.size() ? names[g] : QString()), g);
    // No group is shown yet, so the first cboGroup_Click has nothing to store and goes straight to
    // FillBoxes.
    curGroupIndex_ = -1;
    ClearMarks();
    // Connected after the entries are in, as adding the first one already selects it. The step
    // through -1 then makes entry 0 a change that loads the first group.
    connect(cboGroup, &QComboBox::currentIndexChanged, this, [this] { cboGroup_Click(); });
    cboGroup->setCurrentIndex(-1);
    cboGroup->setCurrentIndex(0);
    ClearMarks();
    loading_ = false;
    busy.off();
    Status(where, QStringLiteral("Ready"));

    // Done last, when all child widgets exist, so that the paging keys work whichever of them has
    // the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Shows the group at curGroupIndex_, which must be set before the call, with loading_ set as well.
void frmGroups::FillBoxes()
{
    const int g = curGroupIndex_ + 1;
    ShowMembers(g);
    if (enhanced_)
        Attempt({module_, "FillBoxes"}, [&] { txtName->setText(ReadGroupName(kind_, g)); });
    else
        txtName->clear();
    // Group 1 has dialcode #111 and group 8 has #118.
    lblCode->setText(QStringLiteral("Dialcode =  #") + QString::number(g + 110));
}

// Stores the group being left before it loads the chosen one. The old value of loading_ is put
// back at the end, since the constructor also comes through here while it is still loading.
void frmGroups::cboGroup_Click()
{
    const int entry = cboGroup->currentIndex();
    if (entry < 0)
        return;
    const bool was = loading_;
    loading_ = true;
    const int index = cboGroup->itemData(entry).toInt() - 1;
    if (index != curGroupIndex_) {
        if (curGroupIndex_ >= 0 && !SaveData()) {
            // The shown group keeps its edits.
            cboGroup->setCurrentIndex(curGroupIndex_);
            loading_ = was;
            return;
        }
        curGroupIndex_ = index;
        FillBoxes();
        ClearMarks();
    }
    loading_ = was;
}

bool frmGroups::SaveData()
{
    if (!infoChanged_)
        return true;
    // The group stored is the one shown, not the one selected in cboGroup, which may already be
    // the next.
    const int g = curGroupIndex_ + 1;
    if (!StoreGroup(g))
        return false;
    // Must come before ClearMarks, which resets nameChanged_.
    if (nameChanged_ && enhanced_) {
        const int entry = cboGroup->findData(g);
        if (entry >= 0)
            cboGroup->setItemText(entry, GroupEntryText(g, storedName_));
    }
    Ctx().config.DataChanged = true;
    ClearMarks();
    return true;
}

void frmGroups::AfterClose()
{
    Attempt({module_, "Form_Unload"}, [&] { Ctx().mainWindow->UpdateFileSaveOption(); });
}

// Page Up and Page Down step through the groups from any child widget. They move cboGroup, so the
// edits are stored on the way as with a pick by hand. The key is taken even at the first or last
// group, so a list with the focus does not scroll.
bool frmGroups::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            const int cur = cboGroup->currentIndex();
            if (key == Qt::Key_PageUp && cur > 0)
                cboGroup->setCurrentIndex(cur - 1);
            else if (key == Qt::Key_PageDown && cur + 1 < cboGroup->count())
                cboGroup->setCurrentIndex(cur + 1);
            if (txtName->hasFocus())
                txtName->selectAll();
            return true;
        }
    }
    return GroupListDialog::eventFilter(watched, event);
}

// ---- Music groups ---------------------------------------------------------------------

frmMusicGroups::frmMusicGroups(std::function<std::optional<std::array<bool, 3>>()> sourcesOn, QWidget* parent)
    : GroupListDialog(MemberKind::Music, parent)
{
    setWindowTitle(QStringLiteral("Music Groups"));
    SSTab1 = new QTabBar(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (int i = 1; i <= kMaxAuxSources; ++i)
        SSTab1->addTab(QStringLiteral("Aux Source %1").arg(i));
    lblDisabled = new QLabel(QStringLiteral("Note:  This Aux Source is currently disabled"), this);
    lblDisabled->setObjectName(QStringLiteral("lblDisabled"));
    lblAudio = new QLabel(QStringLiteral("Add Audio Group:"), this);
    lblAudio->setObjectName(QStringLiteral("lblAudio"));
    cboAudio = new QComboBox(this);
    cboAudio->setObjectName(QStringLiteral("cboAudio"));
    cmdAdd = new QPushButton(QStringLiteral("A&dd"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addWidget(lblDisabled);
    auto* top = new QGridLayout;
    top->addWidget(lblName, 0, 0);
    top->addWidget(txtName, 0, 1);
    top->addWidget(lblView, 1, 0);
    top->addWidget(cboView, 1, 1);
    top->addWidget(lblAudio, 2, 0);
    top->addWidget(cboAudio, 2, 1);
    top->addWidget(cmdAdd, 2, 2);
    layout->addLayout(top);
    layout->addWidget(lv1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAll);
    buttons->addWidget(cmdNone);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    SetTabOrder({SSTab1, txtName, cboView, cboAudio, cmdAdd, lv1, cmdAll, cmdNone, cmdClose});
    resize(540, 440);
    UseOwnerIcon(this);
    CenterScreen(this);

    const Where where{module_, "Form_Load"};
    loading_ = true;
    BusyPointer busy;
    busy.on();
    Status(where, QStringLiteral("Loading Music Groups..."));
    const ConfigState& cfg = Ctx().config;
    curSource_ = 0;
    for (int i = 0; i < kMaxAuxSources; ++i) {
        const bool used = i < SysNumAuxUsed(cfg.CurSystemType);
        // Unused tabs are hidden, not removed, so that a tab's index remains the number of its
        // source.
        SSTab1->setTabVisible(i, used);
        SSTab1->setTabEnabled(i, used);
    }
    SetupList();
    Attempt({module_, "FillAudioList"}, [&] {
        cboAudio->addItems(MusicAudioEntries(cfg.CurSystemType, enhanced_));
        cboAudio->setCurrentIndex(0);
    });
    Attempt({module_, "SetupSourceAvail"}, [&] {
        // The caller's answer comes first; the stored availability is read when there is no
        // callback or it returns no value.
        const std::optional<std::array<bool, 3>> fromFeatures = sourcesOn ? sourcesOn() : std::nullopt;
        sourceAvail_ = fromFeatures ? *fromFeatures : StoredAuxSourceAvail();
    });
    // The note of a disabled source keeps its room on every tab where a tab
    // the system offers can show it, so that the rows below stay in place.
    bool anyDisabled = false;
    for (int i = 0; i < std::min(int(SysNumAuxUsed(cfg.CurSystemType)), int(sourceAvail_.size())); ++i)
        anyDisabled = anyDisabled || !sourceAvail_[std::size_t(i)];
    KeepRoomWhenHidden({lblDisabled}, anyDisabled);
    const int view = FitGroupView(cfg.CurGroupView, enhanced_);
    Ctx().config.CurGroupView = view;
    cboView->setCurrentIndex(-1);
    cboView->setCurrentIndex(view);
    // The SSTab1_Click below starts with SaveData, which must find no marks, or it would store
    // before the first source has been loaded.
    ClearMarks();
    connect(SSTab1, &QTabBar::currentChanged, this, [this] { SSTab1_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    {
        // Tab 0 may or may not be current already. With the signal blocked and the handler called
        // directly, the first source loads exactly once in both cases.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    SSTab1_Click();
    loading_ = false;
    busy.off();
    Status(where, QStringLiteral("Ready"));
}

void frmMusicGroups::SSTab1_Click()
{
    if (resettingTab_)
        return;
    // curSource_ still names the tab being left, so this stores that source. If it fails, the old
    // tab is selected again, and resettingTab_ keeps the signal this raises from starting another
    // store.
    if (!SaveData()) {
        resettingTab_ = true;
        SSTab1->setCurrentIndex(curSource_);
        resettingTab_ = false;
        return;
    }
    curSource_ = SSTab1->currentIndex();
    FillBoxes(curSource_);
}

// source counts from 0 and the stored groups from 1, so tab 0 shows group 1. The range test on the
// note comes before sourceAvail_ is read and covers -1, a tab bar without a current tab.
void frmMusicGroups::FillBoxes(int source)
{
    const bool was = loading_;
    loading_ = true;
    lblDisabled->setVisible(source < 0 || source > 2 || !sourceAvail_[std::size_t(source)]);
    ShowMembers(source + 1);
    // Emptied first, so that the previous source's name does not stay if the read brings none.
    txtName->clear();
    Attempt({module_, "FillBoxes"}, [&] { txtName->setText(ReadGroupName(kind_, source + 1)); });
    ClearMarks();
    loading_ = was;
}

// Adds the members of an audio group to the checks and clears none: with 1 and 4 checked, a group
// of 4 and 7 gives 1, 4 and 7. loading_ is not set here, so the newly checked station 7 counts as
// an edit.
void frmMusicGroups::cmdAdd_Click()
{
    setEnabled(false);
    const int g = EntryNumber(cboAudio->currentText());
    std::set<int> members;
    Attempt({module_, "cmdAdd_Click"}, [&] { members = ReadMembers(MemberKind::Audio, g, stations_); });
    for (int id : members)
        lv1->SetChecked(id, true);
    setEnabled(true);
}

// Stores under curSource_, which SSTab1_Click moves on only after this has answered true.
bool frmMusicGroups::SaveData()
{
    if (!infoChanged_)
        return true;
    if (!StoreGroup(curSource_ + 1))
        return false;
    Ctx().config.DataChanged = true;
    ClearMarks();
    return true;
}

void frmMusicGroups::AfterClose()
{
    Attempt({module_, "Form_Unload"}, [&] { Ctx().mainWindow->UpdateFileSaveOption(); });
}

} // namespace qmb
