// The station screen of the configuration window: one station point at a
// time, laid out for its card, filled from its row and stored under the
// dialling-plan rule.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/TextBoxRules.h"
#include "editors/stations/ui/frmStationGroups.h"
#include "editors/stations/ui/frmStationPh.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "shell/ui/frmMaine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSystemConfig";

// Creates a child of the given parent, which owns and deletes it, and gives it the object name.
// The text argument takes effect for labels, push buttons and check boxes; for other widget types
// it is ignored.
template <class W> W* named(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    // The test is made at compile time because QGroupBox and QComboBox have no setText; an
    // ordinary if would not compile for them.
    if constexpr (std::is_same_v<W, QLabel> || std::is_same_v<W, QPushButton> || std::is_same_v<W, QCheckBox>)
        w->setText(text);
    return w;
}

// Ties visibility and the enabled state together. screenValues and FillStationBoxes later read
// isEnabled as the sign that a control applies to the station, so hiding a control without
// disabling it would still let its value count.
void offer(QWidget* w, bool on)
{
    w->setEnabled(on);
    w->setVisible(on);
}

// Gives the number behind the choice: the item's own data where it has some, otherwise its
// position. An item at position 2 without data gives 2, the same item with data 7 gives 7, and an
// empty choice gives no number rather than 0.
std::optional<int> selectedNumber(const QComboBox* combo)
{
    const int i = combo->currentIndex();
    if (i < 0)
        return std::nullopt;
    const QVariant d = combo->itemData(i);
    return d.isValid() ? d.toInt() : i;
}

// Follows the same data-or-position rule as selectedNumber, for every item in list order, so that
// a stored level can be looked up by the number that would be read back from the list.
std::vector<int> itemNumbers(const QComboBox* combo)
{
    std::vector<int> out;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        out.push_back(d.isValid() ? d.toInt() : i);
    }
    return out;
}

} // namespace

// Creates the controls, lays them out and connects them. The constructor calls it before
// Form_Load, so the lists are still empty here and the handlers connected below also run when the
// lists are first filled; the Filling flag keeps those runs from counting as edits.
void frmSystemConfig::buildStationScreen(QWidget* parent)
{
    frameStation = named<QGroupBox>(parent, "frameStation");
    auto* v = new QVBoxLayout(frameStation);
    auto* head = new QHBoxLayout;
    // Room for a card and point of two digits each: the station beside it
    // stays where it is from point 9 to point 10.
    auto* board = new SteadyLabel(frameStation);
    board->setObjectName(QStringLiteral("BoardNo"));
    board->setTexts({QStringLiteral("Card: 88  Point: 88")});
    BoardNo = board;
    lblStationNo = named<QLabel>(frameStation, "lblStationNo");
    // The card and the station read together from the left; the free room
    // lies to their right.
    head->addWidget(BoardNo);
    head->addSpacing(BoardNo->fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
    head->addWidget(lblStationNo);
    head->addStretch();
    v->addLayout(head);

    auto* g = new QGridLayout;
    Label1 = named<QLabel>(frameStation, "Label1", QStringLiteral("Arch Number:"));
    archno = named<QLineEdit>(frameStation, "archno");
    archno->setMaxLength(4);
    // The width comes from the font rather than a fixed number: six wide letters for a
    // four-character box, plus 16 pixels.
    archno->setMaximumWidth(archno->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")) + 16);
    lblArchMsg = named<QLabel>(frameStation, "lblArchMsg");
    Label2 = named<QLabel>(frameStation, "Label2", QStringLiteral("Access Level Day:"));
    cboAccessDay = named<ItemFittedList>(frameStation, "cboAccessDay");
    Label3 = named<QLabel>(frameStation, "Label3", QStringLiteral("Access Level Night:"));
    cboAccessNight = named<ItemFittedList>(frameStation, "cboAccessNight");
    Label4 = named<QLabel>(frameStation, "Label4", QStringLiteral("Admin Station Day:"));
    cboAdminDay = named<ItemFittedList>(frameStation, "cboAdminDay");
    Label5 = named<QLabel>(frameStation, "Label5", QStringLiteral("Admin Station Night:"));
    cboAdminNight = named<ItemFittedList>(frameStation, "cboAdminNight");
    Label6 = named<QLabel>(frameStation, "Label6", QStringLiteral("Caller ID:"));
    txtCallerID = named<QLineEdit>(frameStation, "txtCallerID");
    txtCallerID->setMaxLength(15);
    TakeControllerText(txtCallerID);
    lblVoiceChip = named<QLabel>(frameStation, "lblVoiceChip", QStringLiteral("Voice Chip Phrase:"));
    cboVoiceChip = named<ItemFittedList>(frameStation, "cboVoiceChip");
    lblLineLevel = named<QLabel>(frameStation, "lblLineLevel", QStringLiteral("Line Level Audio Output"));
    chkFault = named<QCheckBox>(frameStation, "chkFault", QStringLiteral("Wiring Fault Detection"));
    chkOneWay = named<QCheckBox>(frameStation, "chkOneWay", QStringLiteral("One-Way Only"));
    g->addWidget(Label1, 0, 0);
    g->addWidget(archno, 0, 1);
    g->addWidget(lblArchMsg, 0, 2, 1, 2);
    g->addWidget(Label2, 1, 0);
    g->addWidget(cboAccessDay, 1, 1);
    g->addWidget(Label3, 1, 2);
    g->addWidget(cboAccessNight, 1, 3);
    g->addWidget(Label4, 2, 0);
    g->addWidget(cboAdminDay, 2, 1);
    g->addWidget(Label5, 2, 2);
    g->addWidget(cboAdminNight, 2, 3);
    g->addWidget(Label6, 3, 0);
    g->addWidget(txtCallerID, 3, 1);
    g->addWidget(lblVoiceChip, 3, 2);
    g->addWidget(cboVoiceChip, 3, 3);
    g->addWidget(lblLineLevel, 4, 0, 1, 4, Qt::AlignCenter);
    v->addLayout(g);
    // The check boxes offered read from the left, the free room to their right.
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkOneWay);
    checks->addWidget(chkFault);
    checks->addStretch();
    v->addLayout(checks);

    buttonRow_ = new QHBoxLayout;
    cmdGraphicsOutput = named<QPushButton>(frameStation, "cmdGraphicsOutput", QStringLiteral("Graphics &Output"));
    cmdGraphicsRelay = named<QPushButton>(frameStation, "cmdGraphicsRelay", QStringLiteral("Graphics &Relay"));
    cmdGraphicsInput = named<QPushButton>(frameStation, "cmdGraphicsInput", QStringLiteral("Graphics &Input"));
    cmdTimeGroup = named<QPushButton>(frameStation, "cmdTimeGroup", QStringLiteral("&Time Groups"));
    cmdAudioGroup = named<QPushButton>(frameStation, "cmdAudioGroup", QStringLiteral("&Audio Groups"));
    cmdStationPhone = named<QPushButton>(frameStation, "cmdStationPhone", QStringLiteral("&Station Phone "));
    buttonRow_->addStretch();
    // All six buttons take one width, from the caption of the first: a hint of 100 pixels gives
    // buttons 140 wide with gaps of 14. FillListsOnLoad replaces the graphics captions later, and
    // the width stays as fixed here.
    const int w = cmdGraphicsOutput->sizeHint().width() + 40;
    buttonRow_->setSpacing(w / 10);
    for (QPushButton* b :
         {cmdGraphicsOutput, cmdGraphicsRelay, cmdGraphicsInput, cmdTimeGroup, cmdAudioGroup, cmdStationPhone}) {
        b->setFixedWidth(w);
        buttonRow_->addWidget(b);
    }
    buttonRow_->addStretch();
    v->addLayout(buttonRow_);

    HScroll1 = new QScrollBar(Qt::Horizontal, frameStation);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The range lifts the bar from 0 to 1. The constructor connects valueChanged after this method
    // returns, so no point is loaded by it.
    HScroll1->setRange(1, 24);
    HScroll1->setPageStep(1);
    HScroll1->setValue(1);
    v->addWidget(HScroll1);

    // Change marks.
    const auto mark = [this](const char* proc) {
        return [this, proc] { Attempt({kModule, proc}, [&] { MarkScreenChanged(state_.StnChanged); }); };
    };
    connect(cboAdminDay, &QComboBox::currentIndexChanged, this, mark("cboAdminDay_Click"));
    connect(cboAdminNight, &QComboBox::currentIndexChanged, this, mark("cboAdminNight_Click"));
    connect(cboVoiceChip, &QComboBox::currentIndexChanged, this, mark("cboVoiceChip_Click"));
    connect(archno, &QLineEdit::textChanged, this, mark("archno_Change"));
    connect(txtCallerID, &QLineEdit::textChanged, this, mark("txtCallerID_Change"));
    connect(chkFault, &QCheckBox::toggled, this, mark("chkFault_Click"));
    connect(chkOneWay, &QCheckBox::toggled, this, mark("chkOneWay_Click"));
    // The access lists have a handler of their own because a new level also shows or hides the
    // matching admin list; accessClick sets the change mark itself.
    connect(cboAccessDay, &QComboBox::currentIndexChanged, this, [this] { accessClick(true); });
    connect(cboAccessNight, &QComboBox::currentIndexChanged, this, [this] { accessClick(false); });
    connect(cmdAudioGroup, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdAudioGroup_Click"}, [&] { openGroupWindow(true); });
    });
    connect(cmdTimeGroup, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdTimeGroup_Click"}, [&] { openGroupWindow(false); });
    });
    connect(cmdStationPhone, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdStationPhone_Click"}, [&] { openPhoneWindow(); });
    });
    const std::pair<QPushButton*, const char*> graphics[] = {{cmdGraphicsOutput, "frmGraphicsOut"},
                                                             {cmdGraphicsRelay, "frmGraphicsRelay"},
                                                             {cmdGraphicsInput, "frmGraphicsInput"}};
    for (const auto& [button, window] : graphics) {
        // Each connected handler keeps its own copy of the window name, since the table it comes
        // from is gone once this method returns. The opener and the current station are looked up
        // at the click, not here.
        const QString name = QString::fromLatin1(window);
        connect(button, &QPushButton::clicked, this, [this, name] {
            Attempt({kModule, "cmdGraphics_Click"}, [&] {
                if (GraphicsWindowOpener())
                    GraphicsWindowOpener()(name, state_.CurrentStation);
            });
        });
    }
}

// Applies what holds for the whole card. SSTab1_Click calls it before ShowStationScreen, whose
// FillStationBoxes then narrows some of these choices to the single point, such as the access
// lists, the voice chip phrase and the graphics input button.
void frmSystemConfig::SetupForStationCard(const QString& letter)
{
    Attempt({kModule, "SetupForStationCard"}, [&] {
        const ConfigState& cfg = Ctx().config;
        // CurrentTab counts from 0 while the layout is asked for by a number from 1, so the first
        // tab passes 1.
        const StationCardLayout l =
            StationLayoutFor(letter, state_.CurrentTab + 1, state_, cfg.CurSystemType, cfg.CurFileVersion);
        frameStation->setTitle(l.frameCaption);
        frameStation->setStyleSheet(l.blueCaption ? QStringLiteral("QGroupBox::title { color: rgb(0, 0, 192); }")
                                                  : QString());
        // Lowering the maximum can move the bar: from point 20 on a card of 24 to a card of 8 it
        // drops to 8 and reports a change. The guard keeps HScroll1_Change from storing or filling
        // a point halfway through the switch, and the former guard value is put back for callers
        // that had set it.
        const bool guard = state_.ScrollGuard;
        state_.ScrollGuard = true;
        // A card with no points still gets a maximum of 1. With 0, Qt would pull the minimum down
        // to 0 as well and the bar could stand on a point that does not exist.
        HScroll1->setMaximum(std::max(1, l.points));
        state_.ScrollGuard = guard;
        offer(HScroll1, true);
        Label1->setVisible(true);
        archno->setEnabled(true);
        archno->setVisible(true);
        BoardNo->setVisible(true);
        lblStationNo->setVisible(true);
        // Whether this label shows depends on the point, not the card, so it starts hidden and
        // FillStationBoxes decides.
        lblLineLevel->setVisible(false);
        Label6->setVisible(l.callerId);
        offer(txtCallerID, l.callerId);
        lblVoiceChip->setVisible(l.phrase);
        offer(cboVoiceChip, l.phrase);
        offer(chkFault, l.fault);
        offer(chkOneWay, l.oneWay);
        // Must run before the fill, as it also settles the admin lists, which depend on the number
        // of admins as well as on the card.
        SetAccessLevelStates(l.talkback);
        offer(cmdGraphicsOutput, l.graphicsOutput);
        offer(cmdGraphicsRelay, l.graphicsRelay);
        offer(cmdGraphicsInput, l.graphicsInput);
        offer(cmdTimeGroup, l.timeGroup);
        offer(cmdAudioGroup, l.audioGroup);
        offer(cmdStationPhone, l.stationPhone);
        // The graphics windows open only once their area has installed them.
        if (!GraphicsWindowOpener())
            for (QPushButton* b : {cmdGraphicsOutput, cmdGraphicsRelay, cmdGraphicsInput})
                b->setEnabled(false);
    });
}

// Shows the station frame and fills it for the current point. A new tab starts at point 1; a
// repeated click on the same tab, as RefreshForm makes, fills the same point again.
void frmSystemConfig::ShowStationScreen(bool tabChanged)
{
    Attempt({kModule, "ShowStationScreen"}, [&] {
        state_.ScrollGuard = true;
        if (tabChanged) {
            // The guard is up, so HScroll1_Change returns at once and does not take over the bar's
            // value; CurrentPoint has to be set by hand to match.
            HScroll1->setValue(1);
            state_.CurrentPoint = 1;
        }
        // The frame must be enabled before the fill. A control in a disabled frame reports itself
        // as disabled, and FillStationBoxes would then leave the caller ID, phrase and check boxes
        // empty.
        hideScreensBut(frameStation);
        FillStationBoxes();
    });
    state_.ScrollGuard = false;
}

// Runs once for the card and again for each point filled. It enables both access lists again, so a
// caller that wants them disabled for another reason must do that afterwards.
void frmSystemConfig::SetAccessLevelStates(bool on)
{
    Attempt({kModule, "SetAccessLevelStates"}, [&] {
        offer(cboAccessDay, on);
        offer(cboAccessNight, on);
        Label2->setVisible(on);
        Label3->setVisible(on);
        // The admin rows need talkback and at least two admins: with NumAdmins at 1 they stay
        // hidden on every point, with 2 they show where talkback is offered.
        const bool admins = on && state_.NumAdmins >= 2;
        // Where the point can show the admin rows, they keep their room while
        // an access level hides them, so that the rows around them stay where
        // they are; a point that never shows them keeps no room for them.
        KeepRoomWhenHidden({Label4, cboAdminDay, Label5, cboAdminNight}, admins);
        offer(cboAdminDay, admins);
        offer(cboAdminNight, admins);
        Label4->setVisible(admins);
        Label5->setVisible(admins);
    });
}

// Lets the admin list of one half, day or night, follow the access level chosen there. It changes
// visibility alone: the admin list stays enabled, so screenValues still reports it as available
// while a level hides it.
void frmSystemConfig::accessClick(bool day)
{
    Attempt({kModule, day ? "cboAccessDay_Click" : "cboAccessNight_Click"}, [&] {
        // The list shows when three tests pass: more than one admin, a level that
        // LevelWithoutAdmin does not name, and a talkback point. Failing any of them leaves it
        // hidden.
        bool shown = false;
        if (state_.NumAdmins > 1) {
            // An empty choice, as on a point without talkback, counts as level 0 here.
            const int level = selectedNumber(day ? cboAccessDay : cboAccessNight).value_or(0);
            if (!LevelWithoutAdmin(level))
                shown = CardCatalog().IsTalkbackPoint(letterOf(state_.CurrentTab), std::int16_t(state_.CurrentPoint));
        }
        (day ? Label4 : Label5)->setVisible(shown);
        (day ? cboAdminDay : cboAdminNight)->setVisible(shown);
        // While a station is being filled this has no effect, because MarkScreenChanged returns
        // early under Filling.
        MarkScreenChanged(state_.StnChanged);
    });
}

// Loads the station at the current tab and point into the boxes: first what the point offers, then
// the row's values, then the headings. The order matters because the value steps test which
// controls are enabled. Callers raise state_.Filling around it so that the setters do not count as
// edits.
void frmSystemConfig::FillStationBoxes()
{
    const Where where{kModule, "FillStationBoxes"};
    // Stations are numbered through in blocks of 24 per tab, with points from 1: tab 0 point 1 is
    // station 1, tab 1 point 24 is 48, and tab 2 point 5 is 53.
    const int id = state_.CurrentTab * 24 + state_.CurrentPoint;
    state_.CurrentStation = id;
    const QString letter = letterOf(state_.CurrentTab);
    const ConfigState& cfg = Ctx().config;
    const StationPointOffers o = StationPointOffersFor(letter, state_.CurrentPoint, state_, cfg.CurSystemType);
    Attempt(where, [&] {
        // The card-wide choice made by SetupForStationCard is replaced by that of this point,
        // since points of one card can differ.
        SetAccessLevelStates(o.talkbackPoint);
        lblLineLevel->setVisible(o.lineLevel);
        lblVoiceChip->setVisible(o.phrase);
        offer(cboVoiceChip, o.phrase);
        offer(cmdGraphicsInput, o.graphicsInput);
        if (!GraphicsWindowOpener())
            cmdGraphicsInput->setEnabled(false);
    });
    // Without a row the value boxes are not touched; the headings below are still written, with no
    // station number and no rescue text.
    const std::optional<StationRow> row = LoadStation(id);
    if (row) {
        Attempt(where, [&] {
            archno->setText(row->Arch);
            // The old positions serve twice: they are handed to LevelListPosition, and they show
            // afterwards whether a list really moved, because Qt reports a change of index only
            // when the index differs.
            const int dayPos = cboAccessDay->currentIndex();
            const int nightPos = cboAccessNight->currentIndex();
            if (o.talkbackPoint) {
                cboAccessDay->setCurrentIndex(
                    LevelListPosition(itemNumbers(cboAccessDay), DayLevel(row->AccessDN), dayPos));
                cboAccessNight->setCurrentIndex(
                    LevelListPosition(itemNumbers(cboAccessNight), NightLevel(row->AccessDN), nightPos));
            } else {
                cboAccessDay->setCurrentIndex(-1);
                cboAccessNight->setCurrentIndex(-1);
            }
            // A list left where it was still runs its click, so the admin lists follow the level shown.
            if (cboAccessDay->currentIndex() == dayPos)
                accessClick(true);
            if (cboAccessNight->currentIndex() == nightPos)
                accessClick(false);
            // The admin choice is worked out from two fields of the row together with the length
            // of the list, after the access lists have settled.
            if (o.talkbackPoint) {
                cboAdminDay->setCurrentIndex(
                    AdminListPosition(row->VectoredDay1, row->VectoredDay2, cboAdminDay->count()));
                cboAdminNight->setCurrentIndex(
                    AdminListPosition(row->VectoredNight1, row->VectoredNight2, cboAdminNight->count()));
            } else {
                cboAdminDay->setCurrentIndex(-1);
                cboAdminNight->setCurrentIndex(-1);
            }
            // A card without caller ID clears the box, so no text from the station shown before
            // stays behind.
            txtCallerID->setText(txtCallerID->isEnabled() ? row->CallerID : QString());
            if (cboVoiceChip->isEnabled()) {
                // The first phrase is chosen before the search. A stored phrase missing from the
                // list is reported, and the list then shows its first item instead of the previous
                // station's phrase.
                cboVoiceChip->setCurrentIndex(cboVoiceChip->count() > 0 ? 0 : -1);
                const int at = cboVoiceChip->findData(int(row->VoiceChipPhrase));
                if (at >= 0)
                    cboVoiceChip->setCurrentIndex(at);
                else
                    ReportMissingRow(kModule, "FillStationBoxes",
                                     QStringLiteral("phrase %1 of station %2").arg(row->VoiceChipPhrase).arg(id));
            }
            // A box that is not offered is cleared whatever the row holds, so it cannot carry over
            // the mark of the station shown before.
            chkFault->setChecked(chkFault->isEnabled() && row->DetectFault);
            chkOneWay->setChecked(chkOneWay->isEnabled() && row->EB5 > 0);
        });
    }
    Attempt(where, [&] {
        BoardNo->setText(QStringLiteral("Card: %1  Point: %2").arg(state_.CurrentTab + 1).arg(state_.CurrentPoint));
        // A negative number in the row, like a missing row, leaves the label empty; 0 is shown as
        // a number.
        lblStationNo->setText(row && row->DArchStn >= 0 ? QStringLiteral("Station: %1").arg(row->DArchStn) : QString());
        const bool rescue = row && (row->VectoredDay1 & kAreaOfRescue);
        lblArchMsg->setText(rescue ? QStringLiteral("Area of Rescue Station") : QString());
        // A rescue station keeps its access lists visible but locked. This has to come after
        // SetAccessLevelStates, which would unlock them again, and it makes screenValues report
        // the access levels as not enabled.
        cboAccessDay->setEnabled(!rescue && o.talkbackPoint);
        cboAccessNight->setEnabled(!rescue && o.talkbackPoint);
    });
    // The station now on show has no edits waiting, so SaveData will pass over it until a control
    // marks a change.
    state_.StnChanged = false;
}

// Takes a snapshot of the boxes for SaveStation, each value beside the enabled state that says
// whether it applies. It has to be read while the station frame is enabled, because a disabled
// frame makes every control in it report false.
StationScreenValues frmSystemConfig::screenValues() const
{
    StationScreenValues v;
    v.code = archno->text();
    v.accessEnabled = cboAccessDay->isEnabled();
    v.dayLevel = selectedNumber(cboAccessDay);
    v.nightLevel = selectedNumber(cboAccessNight);
    // One flag covers both admin lists, since SetAccessLevelStates offers or withdraws them
    // together. Their choices are plain list positions, unlike the levels and the phrase, which go
    // through selectedNumber.
    v.adminDayEnabled = cboAdminDay->isEnabled();
    v.adminDay = cboAdminDay->currentIndex();
    v.adminNight = cboAdminNight->currentIndex();
    v.callerIdEnabled = txtCallerID->isEnabled();
    v.callerId = txtCallerID->text();
    v.phraseEnabled = cboVoiceChip->isEnabled();
    v.phrase = selectedNumber(cboVoiceChip);
    v.faultEnabled = chkFault->isEnabled();
    v.faultChecked = chkFault->isChecked();
    v.oneWayEnabled = chkOneWay->isEnabled();
    v.oneWayChecked = chkOneWay->isChecked();
    return v;
}

// The board and point must be set before Form_Load, which reads the marks for them. The board
// counts from 0 like the tab, the point from 1. exec keeps this method waiting until the dialog
// closes, so the dialog can live on the stack.
void frmSystemConfig::openGroupWindow(bool audio)
{
    frmStationGroups dlg(audio ? GroupKind::Audio : GroupKind::Time, MainWindow());
    dlg.SetCurrBoard(state_.CurrentTab);
    dlg.SetCurrStation(state_.CurrentPoint);
    dlg.Form_Load();
    dlg.exec();
}

// This dialog takes the running station number instead of tab and point, and it too must have it
// before FormLoad reads the row.
void frmSystemConfig::openPhoneWindow()
{
    frmStationPh dlg(MainWindow());
    dlg.SetStationID(state_.CurrentStation);
    dlg.FormLoad();
    dlg.exec();
}

} // namespace qmb
