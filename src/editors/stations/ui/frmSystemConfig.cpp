/*
 * Runs the configuration window: a bar of card tabs over a set of screens of which one shows at a
 * time. A tab or point change first stores pending edits through SaveData, then fills the new
 * screen; a failed store keeps the old one. All steps share state_, which holds the current tab,
 * point and station, one change flag per screen and InfoChanged above them. Three further flags
 * keep the program's own changes from acting like the user's: TabGuard for the tab bar,
 * ScrollGuard for the point bar and Filling for the change marks.
 */
#include "editors/stations/ui/frmSystemConfig.h"

#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/QuietReports.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/frmConflicts.h"
#include "editors/stations/ui/frmStationGroups.h"
#include "editors/stations/ui/frmStationPh.h"
#include "shell/ui/frmMaine.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSystemConfig";

// An item without a number gets an empty QVariant, which selectedNumber answers with its position.
// Adding the first item to an empty list also selects it and sets off the change handlers, so the
// caller must have Filling raised.
void fillCombo(QComboBox* combo, const ChoiceList& items)
{
    combo->clear();
    for (const ListItem& item : items)
        combo->addItem(item.text, item.data ? QVariant(*item.data) : QVariant());
}

QWidget* mainOwner()
{
    return MainWindow();
}

} // namespace

// --- Tab bar --------------------------------------------------------------------

SlotTabBar::SlotTabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SSTab1"));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(1);
    setStyleSheet(QStringLiteral("QToolButton:checked { font-weight: bold; }"));
    for (int i = 0; i < 24; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SSTab1_%1").arg(i));
        b->setText(QStringLiteral("Tab %1").arg(i));
        b->setCheckable(true);
        // Qt's own exclusivity is off because setCurrentIndex sets the check marks itself.
        b->setAutoExclusive(false);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, [this, i] { setCurrentIndex(i); });
        buttons_.push_back(b);
    }
    relayout();
}

// Sets up one tab; the index must lie in 0 to 23. An empty caption hides the tab, and the
// remaining ones close up over the gap.
void SlotTabBar::setTab(int index, const QString& caption, bool enabled)
{
    QAbstractButton* b = buttons_[std::size_t(index)];
    b->setText(caption);
    b->setHidden(caption.isEmpty());
    b->setEnabled(enabled);
    relayout();
}

void SlotTabBar::relayout()
{
    for (QAbstractButton* b : buttons_)
        grid_->removeWidget(b);
    int shown = 0;
    // isHidden tells whether a button was hidden on purpose. isVisible would be false for every
    // button until the window itself is shown, and the bar would be laid out empty.
    for (QAbstractButton* b : buttons_)
        if (!b->isHidden()) {
            // Eight buttons to a row: the tenth shown has 9 before it and lands in row 1, column
            // 1.
            grid_->addWidget(b, shown / 8, shown % 8);
            ++shown;
        }
}

void SlotTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= 24)
        return;
    // The marks are set before the test for an unchanged index, because clicking the current tab
    // has just unchecked its button and this checks it again.
    for (int i = 0; i < 24; ++i)
        buttons_[std::size_t(i)]->setChecked(i == index);
    if (index == current_)
        return;
    // The new index is in place before the callback runs, since SSTab1_Click reads it back and may
    // itself set another tab.
    current_ = index;
    if (currentChanged)
        currentChanged(index);
}

// --- The store's questions --------------------------------------------------------

/// Holds the window on the station being stored while a clash dialog is open.
class frmSystemConfig::SaveUi : public IStationSaveUi
{
  public:
    explicit SaveUi(frmSystemConfig& w) : w_(w) {}
    void AdminClash(int stn, const QString& code, const std::vector<ArchConflict>& list, int count) override
    {
        hold();
        frmAdminConflicts dlg(mainOwner());
        fill(dlg, stn, code, list, count);
        dlg.exec();
        release();
    }
    // Returns the user's answer from the dialog. It starts as false, so a dialog left without an
    // answer means no.
    bool StationClash(int stn, const QString& code, const std::vector<ArchConflict>& list, int count) override
    {
        hold();
        frmStnConflicts dlg(mainOwner());
        dlg.ConflictResp = false;
        fill(dlg, stn, code, list, count);
        dlg.exec();
        release();
        return dlg.ConflictResp;
    }
    // Reaches the admin window only if it is open and supports the interface; otherwise nothing
    // happens.
    void VoiceAnnounceEnabled(int admin) override
    {
        if (auto* main = MainWindow())
            if (auto* v = dynamic_cast<IVoiceAnnounceView*>(FindChildWindow(*main, QStringLiteral("frmAdmin"))))
                v->EnableVoiceAnnounce(admin);
    }

  private:
    // The store often starts because the user has already moved the tab or the bar, so both are
    // put back on the station in question. The guards go up first, or these two moves would start
    // another store from inside this one.
    void hold()
    {
        ConfigWindowState& s = w_.state_;
        s.TabGuard = true;
        s.ScrollGuard = true;
        w_.HScroll1->setEnabled(false);
        w_.SSTab1->setCurrentIndex(s.CurrentTab);
        w_.HScroll1->setValue(s.CurrentPoint);
    }
    // The tab and bar stay on the old station. The handler that started the store reads its
    // position from them afterwards, so after a clash dialog it remains where it was.
    void release()
    {
        w_.HScroll1->setEnabled(true);
        w_.state_.TabGuard = false;
        w_.state_.ScrollGuard = false;
    }
    static void fill(ConflictDialog& dlg, int stn, const QString& code, const std::vector<ArchConflict>& list,
                     int count)
    {
        dlg.lblStation->setText(PadLeft(QString::number(stn), 3));
        dlg.lblArchnum->setText(code.trimmed());
        dlg.InitConflicts(list, count);
    }
    frmSystemConfig& w_;
};

// --- Opening ----------------------------------------------------------------------

frmSystemConfig::frmSystemConfig(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("frmSystemConfig"));
    setWindowTitle(QStringLiteral("System Configuration"));
    // Closing the window deletes it, so pointers to it do not outlive an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new SlotTabBar(this);
    layout->addWidget(SSTab1);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    auto* stack = new QVBoxLayout(content_);
    frameCardDesc = new QGroupBox(content_);
    frameCardDesc->setObjectName(QStringLiteral("frameCardDesc"));
    auto* cd = new QHBoxLayout(frameCardDesc);
    auto* lblCardDesc = new QLabel(QStringLiteral("Card Description:"), frameCardDesc);
    lblCardDesc->setObjectName(QStringLiteral("lblCardDesc"));
    txtCardDesc = new QLineEdit(frameCardDesc);
    txtCardDesc->setObjectName(QStringLiteral("txtCardDesc"));
    TakeControllerText(txtCardDesc);
    cd->addWidget(lblCardDesc);
    cd->addWidget(txtCardDesc);
    stack->addWidget(frameCardDesc);

    // Has to come before the connection to HScroll1 and before Form_Load, both of which use the
    // controls it creates.
    buildStationScreen(content_);
    stack->addWidget(frameStation);

    frameTxt = new QGroupBox(content_);
    frameTxt->setObjectName(QStringLiteral("frameTxt"));
    auto* tl = new QVBoxLayout(frameTxt);
    Label7 = new QLabel(QStringLiteral("No Data Defined."), frameTxt);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tl->addWidget(Label7);
    stack->addWidget(frameTxt);

    // The card screens that other areas supply, in their save order.
    for (ConfigScreenKind kind :
         {ConfigScreenKind::Clock, ConfigScreenKind::Link, ConfigScreenKind::Rom, ConfigScreenKind::GeneralIO}) {
        // A kind with no factory, or a factory that returns null, gets no entry in screens_;
        // SSTab1_Click then shows a text in its place.
        if (const ConfigScreenFactory make = ConfigScreenFor(kind)) {
            ConfigScreen* screen = make(*this, content_);
            if (screen) {
                screens_[kind] = screen;
                stack->addWidget(screen->Frame());
                screen->Frame()->hide();
            }
        }
    }
    stack->addStretch();
    layout->addWidget(content_, 1);

    auto* row = new QHBoxLayout;
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    row->addStretch();
    row->addWidget(cmdClose);
    layout->addLayout(row);

    connect(cmdClose, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdClose_Click"}, [&] { CloseWindow(this); });
    });
    connect(txtCardDesc, &QLineEdit::textChanged, this, [this] {
        Attempt({kModule, "txtCardDesc_Change"}, [&] { MarkScreenChanged(state_.CardDescChanged); });
    });
    // Must be set before Form_Load, because holdRoomForEveryScreen steps through the tabs and
    // relies on this callback to fill each screen.
    SSTab1->currentChanged = [this](int) { SSTab1_Click(); };
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    // The filter sits on the application because key presses go to the control that has the focus,
    // not to this window. It therefore sees events of other windows too and has to test whose they
    // are.
    qApp->installEventFilter(this);

    // The lists take the width of their items as they are filled for each
    // card, also while the window is measured before it shows.
    FitListsToItems(this);
    Form_Load();
    // A screen taller than the main window's area scrolls under the card
    // tabs; the tabs and the Close button stay in view. The screens are
    // measured first (Form_Load), in the window's own layout.
    page_ = new QScrollArea(this);
    page_->setObjectName(QStringLiteral("contentScroll"));
    page_->setFrameShape(QFrame::NoFrame);
    page_->setWidgetResizable(true);
    page_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_->setFocusPolicy(Qt::NoFocus); // Tab goes to the screen's controls
    // replaceWidget hands back the layout item that held the old widget, and the caller must
    // delete it. The widget itself lives on and moves into the scroll area next.
    delete layout->replaceWidget(content_, page_);
    page_->setWidget(content_);
}

frmSystemConfig::~frmSystemConfig()
{
    // The filter is removed before anything is torn down, so no event reaches a half-destroyed
    // window. The screen objects are then deleted by hand, before the base class deletes the child
    // widgets.
    qApp->removeEventFilter(this);
    for (auto& [kind, screen] : screens_)
        delete screen;
}

// The order of the steps is fixed: the state is loaded first, since the lists depend on its admin
// count and enhanced flag; tabs and lists come next, since measuring walks through them; then the
// position and change flags are reset, because measuring has left the window on the last tab it
// visited.
void frmSystemConfig::Form_Load()
{
    const Where where{kModule, "Form_Load"};
    BusyPointer busy;
    busy.on();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading System Configuration...")); });
    Attempt(where, [&] {
        UseOwnerIcon(this);
        const ConfigState& cfg = Ctx().config;
        state_.Load(cfg.CurSystemType, cfg.CurFileVersion);
    });
    BuildTabs();
    FillListsOnLoad();
    holdRoomForEveryScreen();
    Attempt(where, [&] {
        state_.CurrentInput = 1;
        state_.CurrentTab = 0;
        state_.CurrentPoint = 1;
        state_.CurrentStation = 1;
        state_.CardDescChanged = state_.StnChanged = state_.GIOChanged = state_.MonitorChanged = false;
        state_.LinkChanged = state_.SERChanged = state_.ROMChanged = false;
        state_.InfoChanged = false;
        state_.TabGuard = state_.ScrollGuard = false;
        // The tab click of slot 1 runs even though the bar was on that tab.
        SetTabQuietly(0);
    });
    // The bar was moved under the guard, so the first screen is filled by this direct call. The
    // bar and CurrentTab agree by now, so it counts as the same tab.
    SSTab1_Click();
    busy.off();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

void frmSystemConfig::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    // Placing and sizing happen at the first showing; a window hidden and shown again keeps the
    // place and size the user gave it.
    if (!placed_) {
        placed_ = true;
        takeOneSize();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(0, 0);
    }
}

void frmSystemConfig::BuildTabs()
{
    Attempt({kModule, "BuildTabs"}, [&] {
        const ConfigState& cfg = Ctx().config;
        const TabPlan plan = BuildTabPlan(cfg.SlotLetters, cfg.CurSystemType, cfg.CurFileVersion);
        state_.LinkSlots = plan.linkSlots;
        state_.LinkCount = int(plan.linkSlots.size());
        state_.GraphicsPresent = plan.graphicsPresent;
        state_.GraphicsIOPresent = plan.graphicsIOPresent;
        for (int t = 0; t < 24; ++t)
            SSTab1->setTab(t, plan.tabs[std::size_t(t)].caption, plan.tabs[std::size_t(t)].enabled);
    });
}

void frmSystemConfig::FillListsOnLoad()
{
    // The first item put in a list becomes its choice: filling, not an edit.
    const bool filling = state_.Filling;
    // The former value is restored at the end instead of false, so a caller already filling stays
    // in that state.
    state_.Filling = true;
    Attempt({kModule, "FillListsOnLoad"}, [&] {
        txtCardDesc->setMaxLength(kCardDescLength);
        // Uses values that state_.Load has set, which is why Form_Load runs that first.
        lists_ = BuildConfigLists(CurrentListInputs(state_.NumAdmins, state_.IsEnhanced));
        fillCombo(cboAccessDay, lists_.accessLevels);
        fillCombo(cboAccessNight, lists_.accessLevels);
        fillCombo(cboAdminDay, lists_.admins);
        fillCombo(cboAdminNight, lists_.admins);
        fillCombo(cboVoiceChip, lists_.voiceChip);
        cboVoiceChip->setMaxVisibleItems(12);
        lblVoiceChip->setText(lists_.voiceChipLabel);
        cmdGraphicsOutput->setText(lists_.graphicsOutputCaption);
        cmdGraphicsRelay->setText(lists_.graphicsRelayCaption);
        cmdGraphicsInput->setText(lists_.graphicsInputCaption);
    });
    state_.Filling = filling;
}

QString frmSystemConfig::letterOf(int tab) const
{
    // A tab outside the slot list gives an empty letter instead of reading past the end.
    const auto& letters = Ctx().config.SlotLetters;
    return tab >= 0 && tab < int(letters.size()) ? letters[std::size_t(tab)] : QString();
}

// --- Change marks and guards -------------------------------------------------------

void frmSystemConfig::MarkScreenChanged(bool& flag)
{
    // Entry point for edits from the controls: it sets the screen's own flag and InfoChanged,
    // without which SaveData would return before looking at any screen. While Filling is up
    // neither is touched, so loading a row does not look like an edit.
    if (state_.Filling)
        return;
    flag = true;
    state_.InfoChanged = true;
    Ctx().mainWindow->SetSavePossible(true);
}

void frmSystemConfig::SetTabQuietly(int tab)
{
    // Moves the bar without running SSTab1_Click. Restoring the previous guard lets it be used
    // inside a section that is already guarded.
    const bool guard = state_.TabGuard;
    state_.TabGuard = true;
    SSTab1->setCurrentIndex(tab);
    state_.TabGuard = guard;
}

// --- Tabs and screens --------------------------------------------------------------

void frmSystemConfig::hideScreensBut(QWidget* keep)
{
    QList<QWidget*> frames{frameStation, frameTxt};
    for (auto& [kind, screen] : screens_)
        frames << screen->Frame();
    for (QWidget* f : frames)
        if (f != keep) {
            // Hiding alone would leave the controls enabled; disabling the frame makes each
            // control in it report itself as disabled. The description frame is not in this list,
            // as SSTab1_Click shows or hides it separately.
            f->setEnabled(false);
            f->hide();
        }
    // A null argument hides every screen and shows none.
    if (keep) {
        keep->setEnabled(true);
        keep->show();
        keep->raise();
    }
}

void frmSystemConfig::showTextScreen(const QString& text)
{
    Label7->setText(text);
    hideScreensBut(frameTxt);
}

void frmSystemConfig::ShowGPHScreen()
{
    Attempt({kModule, "ShowGPHScreen"}, [&] { showTextScreen(ScreenText(ConfigScreenKind::Graphics)); });
}

void frmSystemConfig::ShowLCDScreen()
{
    Attempt({kModule, "ShowLCDScreen"}, [&] { showTextScreen(ScreenText(ConfigScreenKind::Lcd)); });
}

void frmSystemConfig::SSTab1_Click()
{
    // Handles a tab change and also a refresh of the same tab. It stores pending edits, returns to
    // the old tab if that is refused, takes over the new tab, and then fills its screen and card
    // description with Filling raised.
    const Where where{kModule, "SSTab1_Click"};
    if (state_.TabGuard)
        return;
    bool answer = true;
    // Remembered before the store, since the bar already stands on the new tab while CurrentTab
    // still names the old one.
    const int shownTab = state_.CurrentTab;
    if (state_.InfoChanged)
        Attempt(where, [&] { answer = SaveData(); });
    // A refused store keeps the screen on show; a store that failed without a
    // prompt of its own has not put the tab back yet.
    if (!answer && SSTab1->currentIndex() != shownTab)
        SetTabQuietly(shownTab);
    bool tabChanged = false;
    Attempt(where, [&] {
        // False both for a refresh and when a clash dialog has put the bar back, and in those
        // cases the station screen keeps its point.
        tabChanged = SSTab1->currentIndex() != state_.CurrentTab;
        state_.CurrentTab = SSTab1->currentIndex();
    });
    if (!answer)
        return;
    state_.Filling = true;
    // The description box shows where UsesStnOrder is set, except on a slot whose card is
    // undefined.
    bool showDesc = state_.UsesStnOrder;
    Attempt(where, [&] {
        const QString letter = letterOf(state_.CurrentTab);
        const ConfigScreenKind kind = ScreenForLetter(letter);
        if (kind == ConfigScreenKind::Station) {
            SetupForStationCard(letter);
            ShowStationScreen(tabChanged);
            // Leaves just this block; the card description below is still filled.
            return;
        }
        // Screens other than the station screen do not step through stations, so the number falls
        // back to 1.
        state_.CurrentStation = 1;
        switch (kind) {
        case ConfigScreenKind::Graphics:
            ShowGPHScreen();
            break;
        case ConfigScreenKind::Lcd:
            ShowLCDScreen();
            break;
        case ConfigScreenKind::Undefined:
            showTextScreen(ScreenText(kind));
            showDesc = false;
            break;
        default:
            // Covers the kinds built by factories. count is asked first because the index operator
            // would add an empty entry for a missing kind, and later loops call through every
            // entry.
            if (ConfigScreen* screen = screens_.count(kind) ? screens_[kind] : nullptr) {
                hideScreensBut(screen->Frame());
                screen->Show(tabChanged);
            } else {
                showTextScreen(QStringLiteral("The settings of this card are not available in this version."));
            }
            break;
        }
    });
    // Must follow the change of CurrentTab, which selects the text to read, and must come before
    // Filling is lowered.
    FillCardDesc();
    frameCardDesc->setVisible(showDesc);
    state_.Filling = false;
    // Another card's screen opens at its top.
    if (page_ && tabChanged)
        page_->verticalScrollBar()->setValue(0);
}

void frmSystemConfig::holdRoomForEveryScreen()
{
    Attempt({kModule, "holdRoomForEveryScreen"}, [&] {
        // The window keeps one size whatever card's screen is on show: the
        // room of the largest of the screens the set's cards show, each
        // filled for its card and measured once, before the window shows.
        const QuietReports quiet;
        // Starts as an invalid size, and expandedTo takes the larger value in each direction
        // separately: screens of 600 by 400 and 500 by 450 give 600 by 450, a room that no single
        // screen needs.
        QSize most;
        for (int t = 0; t < 24; ++t) {
            const QAbstractButton* tab = SSTab1->tab(t);
            if (tab->isHidden() || !tab->isEnabled())
                continue;
            // Runs SSTab1_Click through the callback, so the screen is really filled for the card
            // before it is measured.
            SSTab1->setCurrentIndex(t);
            most = most.expandedTo(contentRoom());
        }
        // One width on every screen; the height of the largest is the
        // page's, and a screen scrolls only where it holds more than that.
        heldRoom_ = most;
        content_->setMinimumWidth(most.width());
    });
}

QSize frmSystemConfig::contentRoom() const
{
    // No layout request reaches the layouts of a window not yet shown: each
    // is told here that its controls' contents may have changed.
    for (QWidget* w : content_->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : content_->findChildren<QLayout*>())
        l->invalidate();
    // The outer layout is cleared last, after the widgets and inner layouts, and then works out
    // its size from fresh values. The larger of hint and minimum is taken so that neither is cut.
    QLayout* stack = content_->layout();
    stack->invalidate();
    return stack->totalSizeHint().expandedTo(stack->totalMinimumSize());
}

void frmSystemConfig::takeOneSize()
{
    GrowToContents(this);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* area = sub ? sub->parentWidget() : nullptr;
    // Outside an MDI area, or before the page exists, growing to the contents is all that is done.
    if (!page_ || !sub || !area)
        return;
    // The window's own size shows the largest screen whole, whatever room
    // the main window's area has as it opens: where the area is smaller, the
    // frame keeps to it (and takes its own size back as the room comes) and
    // the page scrolls, beside its scroll bar, whose room the page keeps so
    // that its width is one in every room.
    const int bar = page_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, page_);
    page_->setMinimumWidth(heldRoom_.width() + bar);
    GrowToContents(this);
    layout()->activate();
    // What the frame asks for, with the page as tall as the largest screen.
    const QSize asked = sub->sizeHint();
    const int pageFrame = 2 * page_->frameWidth();
    // Swaps the page's own height for that of the largest screen. If the frame asks for 300 with a
    // page hint of 200 and the held height is 450 with no page frame, the result is 300 - 200 +
    // 450 = 550.
    const QSize own(asked.width(), asked.height() - page_->sizeHint().height() + heldRoom_.height() + pageFrame);
    // The frame is enlarged where needed but not made smaller than it already is.
    sub->resize(own.expandedTo(sub->size()));
    layout()->activate();
}

void frmSystemConfig::RefreshForm()
{
    // Acts as a click on the current tab, so pending edits are stored first and the same point is
    // then filled again.
    Attempt({kModule, "RefreshForm"}, [&] { SSTab1_Click(); });
}

// --- Storing ---------------------------------------------------------------------

bool frmSystemConfig::SaveData()
{
    // Stays true when there is nothing to store, so callers can go on. The parts are stored in a
    // fixed order and the first refusal stops the rest.
    bool answer = true;
    Attempt({kModule, "SaveData"}, [&] {
        if (!state_.InfoChanged)
            return;
        if (answer && state_.CardDescChanged)
            answer = SaveCardDesc();
        if (answer && state_.StnChanged)
            answer = SaveStationInfo();
        for (ConfigScreenKind kind :
             {ConfigScreenKind::Clock, ConfigScreenKind::Link, ConfigScreenKind::Rom, ConfigScreenKind::GeneralIO}) {
            if (!answer)
                break;
            const auto it = screens_.find(kind);
            if (it != screens_.end() && it->second->Changed())
                answer = it->second->Save();
        }
        // After a refusal InfoChanged stays up, so the next move tries again. The description and
        // station already stored have lowered their own flags and are skipped then.
        if (answer)
            state_.InfoChanged = false;
    });
    return answer;
}

void frmSystemConfig::FillCardDesc()
{
    Attempt({kModule, "FillCardDesc"}, [&] {
        const bool filling = state_.Filling;
        state_.Filling = true;
        // The box is emptied first, so a configuration without station order shows no text from
        // the card before.
        txtCardDesc->clear();
        if (state_.UsesStnOrder)
            txtCardDesc->setText(ReadCardDesc(state_.CurrentTab));
        state_.Filling = filling;
    });
    state_.CardDescChanged = false;
}

bool frmSystemConfig::SaveCardDesc()
{
    if (state_.UsesStnOrder && state_.CardDescChanged) {
        // Board and text are copied before the edit starts, so the write does not depend on the
        // widgets.
        const int board = state_.CurrentTab;
        const QString text = txtCardDesc->text();
        // On failure the change flag is left set and the text stays in the box for another try;
        // DataChanged is raised only after a successful write.
        if (!StoreEdits({kModule, "SaveCardDesc"}, [&] { WriteCardDesc(board, text); }))
            return false;
        Ctx().config.DataChanged = true;
    }
    state_.CardDescChanged = false;
    return true;
}

bool frmSystemConfig::SaveStationInfo()
{
    // Hands the screen's values to SaveStation, with SaveUi answering its questions about clashes,
    // and then shows the code and caller ID it returns.
    if (!state_.StnChanged)
        return true;
    bool result = true;
    Attempt({kModule, "SaveStationInfo"}, [&] {
        const ConfigState& cfg = Ctx().config;
        SaveUi ui(*this);
        const StationSaveResult r = SaveStation(state_.CurrentStation, screenValues(), state_.IsEnhanced,
                                                state_.NumAdmins, cfg.CurSystemType, ui);
        // Putting texts back into the boxes marks nothing.
        const bool filling = state_.Filling;
        state_.Filling = true;
        archno->setText(r.codeShown);
        if (txtCallerID->isEnabled())
            txtCallerID->setText(r.callerIdShown);
        state_.Filling = filling;
        result = r.stored;
        // Not stored and failed are two different results. A refusal returns false but lowers the
        // flag, so HScroll1_Change goes on to refill the station from its row; a failure keeps the
        // flag, and the edits stay on the screen.
        if (!r.failed)
            state_.StnChanged = false;
    });
    return result;
}

// --- Stepping --------------------------------------------------------------------

void frmSystemConfig::HScroll1_Change()
{
    // The bar has already moved when this runs, while CurrentPoint still names the point being
    // left; that is the one stored before the new one is filled.
    if (state_.ScrollGuard)
        return;
    const Where where{kModule, "HScroll1_Change"};
    bool saved = true;
    Attempt(where, [&] { saved = SaveData(); });
    if (!saved && state_.StnChanged) {
        // The station's edits could not be written: stay on its point with them.
        state_.ScrollGuard = true;
        HScroll1->setValue(state_.CurrentPoint);
        state_.ScrollGuard = false;
        return;
    }
    state_.Filling = true;
    Attempt(where, [&] {
        // Read from the bar after the store, because a clash dialog may have put it back. The old
        // point is then simply filled again.
        state_.CurrentPoint = HScroll1->value();
        FillStationBoxes();
    });
    state_.Filling = false;
}

bool frmSystemConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == archno) {
            // The code box takes digits (and A and B on enhanced configurations) and Backspace only.
            const QString text = key->text();
            // Keys without text, such as the arrows, and combinations with Ctrl or Alt pass
            // through, so copy and paste keep working.
            if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                std::int16_t ascii = std::int16_t(text[0].unicode());
                Attempt({kModule, "archno_keypressed"}, [&] {
                    if (state_.IsEnhanced)
                        Allow_Arch_Digits(ascii);
                    else
                        Allow_digits_only(ascii);
                });
                // The check reports a refused character by setting it to 0; returning true then
                // swallows the key before the box sees it.
                if (ascii == 0)
                    return true;
            }
        }
        // Page keys count when they go to this window or a control inside it. Repeats from a held
        // key are left out, so one press moves one point.
        if ((key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) && w && (w == this || isAncestorOf(w)) &&
            !key->isAutoRepeat()) {
            bool consumed = false;
            Attempt({kModule, "Form_KeyDown"}, [&] { consumed = Form_KeyDown(key->key()); });
            if (consumed)
                return true;
        }
    } else if (event->type() == QEvent::FocusIn &&
               (watched == archno || watched == txtCallerID || watched == txtCardDesc)) {
        // Queued so that it runs after the focus change is complete. Done at once, the mouse press
        // that gave the focus would clear the selection again.
        QMetaObject::invokeMethod(watched, "selectAll", Qt::QueuedConnection);
    }
    return EditorWindow::eventFilter(watched, event);
}

bool frmSystemConfig::Form_KeyDown(int key)
{
    QWidget* focus = QApplication::focusWidget();
    const QString name = focus ? focus->objectName().toUpper() : QString();
    // A scroll bar with the focus handles the page keys itself; stepping here as well would move
    // twice.
    if (name == QLatin1String("HSCROLL1") || name == QLatin1String("HSCROLL2"))
        return false;
    const int delta = key == Qt::Key_PageUp ? -1 : 1;
    const QString letter = letterOf(SSTab1->currentIndex());
    if (CardCatalog().IsStationCard(letter)) {
        // At either end the bar stays put but the key still counts as used. A real step runs
        // HScroll1_Change, which stores the old point and fills the new one.
        const int v = HScroll1->value();
        if (delta < 0 && v > HScroll1->minimum())
            HScroll1->setValue(v - 1);
        else if (delta > 0 && v < HScroll1->maximum())
            HScroll1->setValue(v + 1);
        // Filling the new point replaces the text without a focus change, so the selection made on
        // FocusIn has to be made again for the user to type over it.
        if (focus == archno || focus == txtCallerID)
            static_cast<QLineEdit*>(focus)->selectAll();
        return true;
    }
    const QString gio = CardCatalog().GetLetterFromType(10);
    // The test for an empty letter keeps an empty slot from matching when the catalogue knows no
    // such card.
    if (!gio.isEmpty() && letter == gio) {
        const auto it = screens_.find(ConfigScreenKind::GeneralIO);
        if (it != screens_.end())
            it->second->PageStep(delta);
        return it != screens_.end();
    }
    return false;
}

// --- Closing -------------------------------------------------------------------

void frmSystemConfig::closeEvent(QCloseEvent* event)
{
    // The window stores itself without asking, whatever AskSave holds.
    bool stored = true;
    Attempt({kModule, "Form_Unload"}, [&] {
        if (state_.InfoChanged)
            stored = SaveData();
    });
    // A refused store cancels the close: the window stays open with its edits, and UnloadCancelled
    // records that the closing was stopped.
    if (!stored) {
        Ctx().config.UnloadCancelled = true;
        event->ignore();
        return;
    }
    Attempt({kModule, "Form_Unload"}, [&] { Ctx().mainWindow->UpdateFileSaveOption(); });
    event->accept();
}

void frmSystemConfig::SetAudioGroupNames()
{
    Attempt({kModule, "SetAudioGroupNames"}, [&] {
        // Group names are passed on for enhanced configurations alone; on others the screens are
        // left as they are.
        if (!state_.IsEnhanced)
            return;
        for (auto& [kind, screen] : screens_)
            screen->SetAudioGroupNames();
    });
}

} // namespace qmb
