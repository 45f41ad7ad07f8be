/*
 * Edits the CPU relays one at a time: the tab picks the relay, and the status chosen for it picks
 * the panel shown below. A change of tab or a close first stores the relay on show; SSTab1_Click
 * then resets the controls and fills them from the next relay's row. SaveData goes the other way,
 * from the controls through CurrentEdit and a check to the encoded row and the follow flags.
 * loading_ keeps changes made by code from counting as edits, and resettingTab_ keeps a return to
 * a refused relay from running the tab change again. The four time rows share one clsDateTime
 * helper, which is marked not ready while their boxes are filled.
 */
#include "editors/groups/ui/frmRelay.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/RowTabBar.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "editors/groups/ui/Placement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmRelay";
// The grid's cell texts are its data: GridFlags reads a flag as set when the text equals this
// mark, and an empty text means clear.
const QString kMark = QStringLiteral("\u2713");
// Text of the one cell that takes no flag, All Call under Schedule Event. As it is not empty,
// HeaderClick does not count that cell as one still to be marked.
const QString kNoFlag = QStringLiteral("---");
// The order is that of the bits in RelayEdit::days: Holiday is bit 0, Sunday bit 1, up to Saturday
// at bit 7. The same words are the buttons' object names, by which SetButtonImage finds the day,
// so a change here reaches both.
const char* const kDayKeys[8] = {"Holiday",   "Sunday",   "Monday", "Tuesday",
                                 "Wednesday", "Thursday", "Friday", "Saturday"};
// Runs parallel to kDayKeys. S and T each stand for two days, so a letter alone does not identify
// a button.
const char* const kDayLetters = "HSMTWTFS";

/// A day letter on a clear or green square.
QIcon DayImage(QChar letter, bool green)
{
    QPixmap pm(20, 20);
    pm.fill(green ? QColor(0, 160, 0) : QColor(Qt::transparent));
    QPainter p(&pm);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(green ? Qt::white : Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(pm);
}

/// The panels of the relay statuses, one on show at a time in one place.
/// The place asks for the room of the largest of them, so that the window
/// opens at one size for every status and keeps it from status to status;
/// it needs no more than the panel on show, so that a window given less
/// room than it asks for (in a small main window) scrolls only for a status
/// whose panel needs it, never for room kept for another status.
class StatusPanels : public QStackedLayout
{
  public:
    explicit StatusPanels(QWidget* place) : QStackedLayout(place)
    {
        setContentsMargins(0, 0, 0, 0);
        // The minimum size depends on the panel on show, so a switch has to drop what the layout
        // has cached and have the surrounding layout ask again.
        connect(this, &QStackedLayout::currentChanged, place, [this, place] {
            invalidate();
            place->updateGeometry();
        });
    }
    // Takes the largest width and the largest height separately, so the result may fit no single
    // panel exactly: 300 by 100 and 200 by 150 give 300 by 150.
    QSize sizeHint() const override
    {
        QSize largest(0, 0);
        for (int i = 0; i < count(); ++i)
            if (const QWidget* panel = widget(i))
                largest = largest.expandedTo(panel->sizeHint()).expandedTo(least(panel));
        return largest;
    }
    // Measures the current panel alone, unlike sizeHint; with no panel yet it asks for nothing.
    QSize minimumSize() const override
    {
        const QWidget* shown = currentWidget();
        return shown ? least(shown) : QSize(0, 0);
    }

  private:
    // The larger of the panel's own minimum and the one set on it, capped by its maximum: a hint
    // of 120 with a set minimum of 150 and a maximum of 200 gives 150. The width that
    // SetAudioGroupNames sets on the grid comes in here.
    static QSize least(const QWidget* panel)
    {
        return panel->minimumSizeHint().expandedTo(panel->minimumSize()).boundedTo(panel->maximumSize());
    }
};

// A box for one two-digit part of a time. The object name carries the row number, as in txtMin_2
// for the minutes of the third row.
QLineEdit* TimeBox(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setMaxLength(2);
    FitDigitBox(b, 2, 32);
    return b;
}

} // namespace

frmRelay::frmRelay(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("frmRelay"));
    setWindowTitle(QStringLiteral("CPU Relays"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    // The relays' tabs in two rows of four, each tab whole.
    SSTab1 = new RowTabBar(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setTabsPerRow(4);
    // Makes a tab for the largest number of relays; Form_Load hides those the system does not
    // have. The index of a tab is the relay number less one.
    for (int i = 1; i <= kMaxRelays; ++i)
        SSTab1->addTab(QStringLiteral("Relay %1").arg(i));
    layout->addWidget(SSTab1);

    auto* frameStatus = new QGroupBox(this);
    frameStatus->setObjectName(QStringLiteral("frameStatus"));
    auto* fs = new QGridLayout(frameStatus);
    auto* lblStatus = new QLabel(QStringLiteral("Relay Status:"), frameStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cboRelayStatus = new QComboBox(frameStatus);
    cboRelayStatus->setObjectName(QStringLiteral("cboRelayStatus"));
    lblRelayName = new QLabel(QStringLiteral("Name:"), frameStatus);
    lblRelayName->setObjectName(QStringLiteral("lblRelayName"));
    txtRelayName = new QLineEdit(frameStatus);
    txtRelayName->setObjectName(QStringLiteral("txtRelayName"));
    txtRelayName->setMaxLength(15);
    TakeControllerText(txtRelayName);
    lblMessage = new QLabel(QStringLiteral("Message:"), frameStatus);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    cboMessage = new QComboBox(frameStatus);
    cboMessage->setObjectName(QStringLiteral("cboMessage"));
    lblNote = new QLabel(frameStatus);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->hide(); // shown with the status it tells of
    fs->addWidget(lblStatus, 0, 0);
    fs->addWidget(cboRelayStatus, 0, 1);
    fs->addWidget(lblRelayName, 1, 0);
    fs->addWidget(txtRelayName, 1, 1);
    fs->addWidget(lblMessage, 2, 0);
    fs->addWidget(cboMessage, 2, 1);
    fs->addWidget(lblNote, 3, 0, 1, 2);
    // The labels keep their width; the lists and the name take what is over.
    fs->setColumnStretch(1, 1);
    layout->addWidget(frameStatus);

    // The panels of the relay statuses share one area, as large as the
    // largest of them, so that each status shows its controls whole
    // (StatusPanels: where the window has less room, only the panel on show
    // is scrolled for).
    auto* panels = new QWidget(this);
    panels->setObjectName(QStringLiteral("panels"));
    panels_ = new StatusPanels(panels);

    frameRelayStatus1 = new QGroupBox(panels);
    frameRelayStatus1->setObjectName(QStringLiteral("frameRelayStatus1"));
    auto* f1 = new QGridLayout(frameRelayStatus1);
    auto* lblTimeFormat = new QLabel(QStringLiteral("(HH:MM:SS)"), frameRelayStatus1);
    lblTimeFormat->setObjectName(QStringLiteral("lblTimeFormat"));
    f1->addWidget(lblTimeFormat, 0, 1, 1, 6);
    // The row index has a meaning elsewhere: 0 and 1 are times of day, 2 and 3 are durations.
    // DefaultBoxes and txtGotFocus treat rows from 2 up differently, so the order must stay.
    const char* rowNames[4][2] = {{"lblStartTime", "Start Time:"},
                                  {"lblStopTime", "Stop Time:"},
                                  {"lblDurOn", "Duration On:"},
                                  {"lblDurOff", "Duration Off:"}};
    QList<QWidget*> order;
    for (int i = 0; i < 4; ++i) {
        const auto idx = std::size_t(i);
        auto* l = new QLabel(QLatin1String(rowNames[i][1]), frameRelayStatus1);
        l->setObjectName(QLatin1String(rowNames[i][0]));
        txtHour[idx] = TimeBox(frameRelayStatus1, QStringLiteral("txtHour_%1").arg(i));
        txtMin[idx] = TimeBox(frameRelayStatus1, QStringLiteral("txtMin_%1").arg(i));
        txtSec[idx] = TimeBox(frameRelayStatus1, QStringLiteral("txtSec_%1").arg(i));
        VSTime[idx] = new SpinArrows(frameRelayStatus1);
        VSTime[idx]->setObjectName(QStringLiteral("VSTime_%1").arg(i));
        VSTime[idx]->setFixedHeight(txtHour[idx]->sizeHint().height());
        f1->addWidget(l, i + 1, 0);
        f1->addWidget(txtHour[idx], i + 1, 1);
        f1->addWidget(new QLabel(QStringLiteral(":"), frameRelayStatus1), i + 1, 2);
        f1->addWidget(txtMin[idx], i + 1, 3);
        f1->addWidget(new QLabel(QStringLiteral(":"), frameRelayStatus1), i + 1, 4);
        f1->addWidget(txtSec[idx], i + 1, 5);
        f1->addWidget(VSTime[idx], i + 1, 6);
        order << txtHour[idx] << txtMin[idx] << txtSec[idx] << VSTime[idx];
    }
    auto* dayRow = new QHBoxLayout;
    for (int k = 0; k < 8; ++k) {
        auto* b = new QToolButton(frameRelayStatus1);
        b->setObjectName(QLatin1String(kDayKeys[k]));
        b->setCheckable(true);
        b->setToolTip(QLatin1String(kDayKeys[k]));
        DayBar[std::size_t(k)] = b;
        dayRow->addWidget(b);
        // clicked answers the user and not setChecked, so DefaultBoxes and FillBoxes have to call
        // SetButtonImage themselves after they set a day.
        connect(b, &QToolButton::clicked, this, [this, b] {
            SetButtonImage(b);
            SetChanged();
        });
    }
    dayRow->addStretch();
    f1->addLayout(dayRow, 5, 0, 1, 7);
    // The time boxes stay together; the room over lies to their right.
    f1->setColumnStretch(7, 1);
    // and below them: the heading stays over its rows however tall the panel.
    f1->setRowStretch(6, 1);
    // Tab goes through hour, minute, second and arrows of one row before the next row: 16 widgets,
    // so 15 links.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Builds a panel that holds one labelled list. The frame and the list come in by reference
    // because the lambda sets the members themselves, and a new choice in the list marks an edit.
    auto listFrame = [&](QGroupBox*& frame, const char* name, const char* label, const char* labelName,
                         QComboBox*& combo, const char* comboName) {
        frame = new QGroupBox(panels);
        frame->setObjectName(QLatin1String(name));
        auto* fl = new QHBoxLayout(frame);
        auto* l = new QLabel(QLatin1String(label), frame);
        l->setObjectName(QLatin1String(labelName));
        combo = new QComboBox(frame);
        combo->setObjectName(QLatin1String(comboName));
        fl->addWidget(l);
        fl->addWidget(combo, 1);
        // The shared area is as tall as the largest panel: the row reads from the top.
        fl->setAlignment(Qt::AlignTop);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    };
    listFrame(frameRelayStatus2, "frameRelayStatus2", "Time Schedule:", "lblSchedule", cboSchedule, "cboSchedule");
    listFrame(frameRelayStatus3, "frameRelayStatus3", "Time Group:", "lblTimeGroup", cboTimeGroup, "cboTimeGroup");
    listFrame(frameRelayStatus10, "frameRelayStatus10", "Clock Type:", "lblClockType", cboClockType, "cboClockType");

    grdFollow = new QTableWidget(panels);
    grdFollow->setObjectName(QStringLiteral("grdFollow"));
    grdFollow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFollow->setSelectionMode(QAbstractItemView::NoSelection);
    grdFollow->verticalHeader()->hide();
    // Mouse presses on the cells arrive at the viewport, not at the table, so the filter has to
    // sit there.
    grdFollow->viewport()->installEventFilter(this);
    connect(grdFollow->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int c) { HeaderClick(c); });

    // A status without a panel of its own shows the empty page.
    auto* noPanel = new QWidget(panels);
    noPanel->setObjectName(QStringLiteral("noPanel"));
    // The empty page must be added first: cboRelayStatus_Click goes to index 0 when a status has
    // no panel.
    panels_->addWidget(noPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{frameRelayStatus1, frameRelayStatus2, frameRelayStatus3,
                                                      frameRelayStatus10, grdFollow})
        panels_->addWidget(w);
    layout->addWidget(panels, 1);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    timeHelper_ = new clsDateTime(this);
    for (int i = 0; i < 4; ++i) {
        // k is the kind of field that box and the helper go by: 0 hours, 1 minutes, 2 seconds.
        for (int k = 0; k < 3; ++k) {
            QLineEdit* b = box(i, k);
            clsDateTime::WatchField(
                b, [this, i, k] { txtGotFocus(i, k); }, [this, i, k] { txtLostFocus(i, k); });
            connect(b, &QLineEdit::textChanged, this, [this, i, k] { txtChange(i, k); });
        }
        connect(VSTime[std::size_t(i)], &QScrollBar::valueChanged, this, [this, i] { VSTime_Change(i); });
    }
    // The handlers are connected before Form_Load runs, so filling the lists already calls them;
    // loading_ is what keeps that from marking edits.
    connect(SSTab1, &RowTabBar::currentChanged, this, [this] { SSTab1_Click(); });
    connect(cboRelayStatus, &QComboBox::currentIndexChanged, this, [this] { cboRelayStatus_Click(); });
    connect(cboMessage, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(txtRelayName, &QLineEdit::textChanged, this, [this] { SetChanged(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });

    Form_Load();
}

// Maps a row and a kind to its box: 0 is the hour, 1 the minute, and other values give the second.
// The row must be 0 to 3.
QLineEdit* frmRelay::box(int row, int kind) const
{
    const auto r = std::size_t(row);
    return kind == 0 ? txtHour[r] : kind == 1 ? txtMin[r] : txtSec[r];
}

// Reads what the system can do, fills the lists accordingly and shows the first relay. The ability
// flags and numGroups_ are set before the grid and the boxes that depend on them.
void frmRelay::Form_Load()
{
    const Where where{kModule, "Form_Load"};
    BusyPointer busy;
    busy.on();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Relays...")); });
    // Must come before the lists are filled, since the first entry added to an empty list selects
    // itself and fires the change handler.
    loading_ = true;
    Attempt(where, [&] {
        const ConfigState& cfg = Ctx().config;
        const int type = cfg.CurSystemType;
        const Single ver = cfg.CurFileVersion;
        isEnhanced_ = SysEnhanced(type, ver);
        hasRelayCommands_ = SysHasRelayCommands(type, ver);
        hasFollowGroups_ = SysHasFollowGroups(type, ver);
        ostrel_ = cfg.OstrelInUse;
        numGroups_ = SysNumAudioGroups(type);
        for (int i = 0; i < SSTab1->count(); ++i)
            SSTab1->setTabVisible(i, i < SysNumRelays(type));
        cboRelayStatus->clear();
        cboRelayStatus->addItems(RelayModeEntries(type, ver, cfg.SlotLetters));
        // The note of a status keeps its room where that status is offered,
        // and takes none where it never shows.
        bool noteShows = false;
        // The same test as in cboRelayStatus_Click: the note belongs to status 11 on system type
        // 3. If the list has no such entry, no room is kept.
        for (int i = 0; i < cboRelayStatus->count(); ++i)
            noteShows = noteShows || (type == 3 && EntryNumber(cboRelayStatus->itemText(i)) == 11);
        KeepRoomWhenHidden({lblNote}, noteShows);
        if (hasFollowGroups_)
            SetupFollowGrid();
        cboTimeGroup->clear();
        for (int n = 1; n <= 8; ++n)
            cboTimeGroup->addItem(QStringLiteral("Time Group %1").arg(n));
        cboSchedule->clear();
        for (int n = 1; n <= SysNumSchedules(type, ver); ++n)
            cboSchedule->addItem(QStringLiteral("Time Schedule %1").arg(n));
        // The list drops down at its full length: 4 schedules leave the limit at 8, while 16 raise
        // it to 16.
        cboSchedule->setMaxVisibleItems(std::max(8, cboSchedule->count()));
        cboClockType->clear();
        // The code goes in as item data; FillBoxes and CurrentEdit work with the code and not with
        // the row.
        for (const ClockType& c : ClockTypes())
            cboClockType->addItem(QLatin1String(c.text), c.code);
    });
    lblMessage->setVisible(ostrel_);
    cboMessage->setVisible(ostrel_);
    if (ostrel_)
        FillMessageList();
    lblRelayName->setVisible(hasRelayCommands_);
    txtRelayName->setVisible(hasRelayCommands_);
    // Has to be cleared before SSTab1_Click below, which would otherwise try to store boxes that
    // show no relay yet.
    SetInfoChanged(false);
    resettingTab_ = false;
    curRelay_ = 0;
    {
        // The tab change is made silently and the handler called by hand. Index 0 may already be
        // current, in which case no signal would come, and otherwise the handler would run twice.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    SSTab1_Click();
    loading_ = false;
    busy.off();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

// Stores the relay being left, then shows the one now chosen. If the store is refused, the boxes
// keep the edits as they are.
void frmRelay::SSTab1_Click()
{
    if (resettingTab_)
        return;
    // curRelay_ still names the relay being left here, although the tab bar has already moved on;
    // SaveData relies on that.
    const bool ok = InfoChanged() ? SaveData() : true;
    // After a refused store SaveData has moved the tab back, so this sets the same relay again.
    curRelay_ = SSTab1->currentIndex();
    if (ok) {
        const bool was = loading_;
        loading_ = true;
        // FillBoxes sets the controls of the stored status and leaves the other panels alone.
        // Without the reset first, those would still show the previous relay's values.
        DefaultBoxes();
        FillBoxes();
        loading_ = was;
    }
}

// Shows the panel of the chosen status and the note for status 11. FillBoxes also calls it
// directly, so it must work without a change of selection.
void frmRelay::cboRelayStatus_Click()
{
    const int mode = EntryNumber(cboRelayStatus->currentText());
    QWidget* shown = nullptr;
    switch (mode) {
    case 1:
        shown = frameRelayStatus1;
        break;
    case 2:
        shown = frameRelayStatus2;
        break;
    case 3:
        shown = frameRelayStatus3;
        break;
    case 10:
        shown = frameRelayStatus10;
        break;
    case 12:
        shown = grdFollow;
        break;
    default:
        break;
    }
    // Panels are looked up by widget, so their order in the stack does not matter, apart from the
    // empty page at 0.
    panels_->setCurrentIndex(shown ? panels_->indexOf(shown) : 0);
    const bool note = mode == 11 && Ctx().config.CurSystemType == 3;
    lblNote->setText(note ? QStringLiteral("Note:  This feature requires CPU Rev. ") + QStringLiteral("3.10") +
                                QStringLiteral("+")
                          : QString());
    lblNote->setVisible(note);
    // Has no effect while a relay is being loaded, because SetChanged checks loading_.
    SetChanged();
}

// Puts the controls of each panel to their starting values, whatever the status. It sets texts and
// lists that fire change handlers, so SSTab1_Click calls it with loading_ on.
void frmRelay::DefaultBoxes()
{
    if (ostrel_ && cboMessage->count() > 0)
        cboMessage->setCurrentIndex(0);
    cboTimeGroup->setCurrentIndex(0);
    cboSchedule->setCurrentIndex(0);
    cboClockType->setCurrentIndex(0);
    txtRelayName->clear();
    // Each setText below runs txtChange and with it the helper. The helper is marked not ready
    // until SettleTimeRows has brought the scroll bars in line with the new texts.
    timeHelper_->SetInitDone(false);
    for (int i = 0; i < 4; ++i) {
        txtHour[std::size_t(i)]->setText(QStringLiteral("00"));
        txtMin[std::size_t(i)]->setText(QStringLiteral("00"));
        // Start and stop begin at 00:00:00 but the durations at 00:00:01, as a duration must be
        // greater than 0 seconds.
        txtSec[std::size_t(i)]->setText(i < 2 ? QStringLiteral("00") : QStringLiteral("01"));
    }
    SettleTimeRows();
    for (QToolButton* b : DayBar) {
        b->setChecked(false);
        SetButtonImage(b);
    }
    if (hasFollowGroups_)
        ShowFlags(EmptyFollow(numGroups_));
}

// Brings the scroll bars and the helper in line with boxes just filled by code, and ends the not
// ready state that the caller began. Call it after the texts are set, because it reads the hours
// from them.
void frmRelay::SettleTimeRows()
{
    timeHelper_->SetCurrentField(0);
    // Setting a bar's range or value fires VSTime_Change, which would otherwise pass the scroll on
    // to a time box.
    timeHelper_->SetIgnoreScroll(true);
    for (int i = 0; i < 4; ++i) {
        curField_[std::size_t(i)] = 0;
        QScrollBar* bar = VSTime[std::size_t(i)];
        // The bar holds the hour negated: hour 14 becomes -14 in the range -23 to 0, so a lower
        // bar value means a later hour. Hours fit here because the row's current field was just
        // set to 0.
        bar->setRange(-23, 0);
        bar->setValue(-txtHour[std::size_t(i)]->text().toInt());
    }
    timeHelper_->SetIgnoreScroll(false);
    timeHelper_->SetInitDone(true);
}

// Loads the relay of curRelay_ into the boxes. It expects DefaultBoxes to have run and loading_ to
// be on.
void frmRelay::FillBoxes()
{
    const Where where{kModule, "FillBoxes"};
    std::optional<RelayRow> row;
    // Stored relays are numbered from 1 and tabs from 0, so tab 0 reads relay 1.
    Attempt(where, [&] { row = ReadRelay(curRelay_ + 1); });
    txtRelayName->clear();
    // If no row was read, these default values decide the status, and the name stays empty.
    RelayEdit e;
    if (row) {
        e = DecodeRelay(*row, hasRelayCommands_, ostrel_);
        txtRelayName->setText(e.name);
        if (ostrel_)
            cboMessage->setCurrentIndex(e.msgNum >= 0 && e.msgNum < cboMessage->count() ? e.msgNum : 0);
    }
    int found = -1;
    for (int i = 0; i < cboRelayStatus->count(); ++i)
        if (EntryNumber(cboRelayStatus->itemText(i)) == e.mode) {
            found = i;
            break;
        }
    int mode = e.mode;
    // A stored status that this system does not offer is shown as the first entry. mode becomes 0
    // so that the switch below fills no panel for it.
    if (found < 0) {
        found = 0;
        mode = 0;
    }
    // Choosing the entry that is already current sends no signal, so the handler is called
    // directly; otherwise the panel and note might not match the status.
    if (cboRelayStatus->currentIndex() == found)
        cboRelayStatus_Click();
    else
        cboRelayStatus->setCurrentIndex(found);
    switch (mode) {
    case 1:
        for (int k = 0; k < 8; ++k) {
            QToolButton* b = DayBar[std::size_t(k)];
            // Bit k belongs to button k: days of 34 has bits 1 and 5 set, which ticks Sunday and
            // Thursday.
            b->setChecked((e.days >> k) & 1);
            SetButtonImage(b);
        }
        // The same bracket as in DefaultBoxes: the helper stays out until all twelve boxes are set
        // and SettleTimeRows has run.
        timeHelper_->SetInitDone(false);
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                box(i, k)->setText(e.times[std::size_t(i)][std::size_t(k)]);
        SettleTimeRows();
        break;
    case 2:
        if (e.scheduleIndex >= 0 && e.scheduleIndex < cboSchedule->count())
            cboSchedule->setCurrentIndex(e.scheduleIndex);
        break;
    case 3:
        if (e.timeGroupIndex >= 0)
            cboTimeGroup->setCurrentIndex(e.timeGroupIndex);
        break;
    case 10:
        // A negative code means no clock type, which leaves the first entry from DefaultBoxes. A
        // code missing from the list makes findData return -1 and clears the selection.
        if (e.clockCode >= 0)
            cboClockType->setCurrentIndex(cboClockType->findData(e.clockCode));
        break;
    case 12:
        // The follow flags are kept apart from the relay row, so they need a read of their own.
        Attempt(where, [&] { ShowFlags(ReadFollow(curRelay_ + 1, numGroups_)); });
        break;
    default:
        break;
    }
}

// Gathers the controls of the panels whatever the status. Nothing is checked or stored here; mode
// tells the later steps which values count.
RelayEdit frmRelay::CurrentEdit() const
{
    RelayEdit e;
    e.mode = EntryNumber(cboRelayStatus->currentText());
    e.name = txtRelayName->text();
    // The number comes from the entry's text. Without the message list, or with nothing selected
    // in it, the message is 0.
    e.msgNum = ostrel_ && cboMessage->currentIndex() >= 0 ? EntryNumber(cboMessage->currentText()) : 0;
    for (int k = 0; k < 8; ++k)
        if (DayBar[std::size_t(k)]->isChecked())
            e.days |= std::uint8_t(1 << k);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            e.times[std::size_t(i)][std::size_t(k)] = box(i, k)->text();
    e.scheduleIndex = cboSchedule->currentIndex();
    e.timeGroupIndex = cboTimeGroup->currentIndex();
    e.clockCode = cboClockType->currentIndex() >= 0 ? cboClockType->currentData().toInt() : -1;
    return e;
}

// Checks and stores the relay on show. Returns true when it was stored or had no edits, and false
// when the check or the write failed; the tab is then back on this relay and the edits are still
// marked.
bool frmRelay::SaveData()
{
    if (!InfoChanged())
        return true;
    const RelayEdit e = CurrentEdit();
    const QString name = CleanRelayName(e.name, hasRelayCommands_);
    {
        // Shows the cleaned name in the box. loading_ is on so that this change of text is not
        // taken for a new edit, and is then put back to what it was.
        const bool was = loading_;
        loading_ = true;
        txtRelayName->setText(name);
        loading_ = was;
    }
    const RelayCheck check = CheckRelay(e);
    // Returns the tab bar to the relay whose edits are still in the boxes. The index change calls
    // SSTab1_Click at once; without resettingTab_ that would run SaveData a second time and repeat
    // the message.
    const auto backToRelay = [this] {
        resettingTab_ = true;
        SSTab1->setCurrentIndex(curRelay_);
        resettingTab_ = false;
    };
    if (check != RelayCheck::Ok) {
        // The tab goes back before the message appears, so the user sees the relay that it speaks
        // of. For a start after the stop, the stop hour also gets the focus.
        backToRelay();
        if (check == RelayCheck::StartAfterStop)
            txtHour[1]->setFocus();
        MsgBox(RelayCheckText(check), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        return false;
    }
    const int relayNo = curRelay_ + 1;
    const RelayRow row = EncodeRelay(e, hasRelayCommands_, ostrel_);
    const FollowFlags flags = e.mode == 12 ? GridFlags() : FollowFlags{};
    const bool stored = StoreEdits({kModule, "SaveData"}, [&] {
        WriteRelay(relayNo, row);
        // Status 12 writes its flags, and other statuses clear what an earlier status 12 may have
        // left. Both happen in the same StoreEdits call as the row, so one result covers the two.
        if (e.mode == 12)
            WriteFollow(relayNo, EncodeFollow(flags, numGroups_));
        else
            ClearFollow(relayNo);
    });
    if (!stored) {
        backToRelay();
        return false;
    }
    // Cleared after a successful write and not before; closing or changing tabs relies on the mark
    // to try again.
    SetInfoChanged(false);
    Ctx().config.DataChanged = true;
    return true;
}

// The gate that edits made through this window's controls pass. Code that sets controls without
// meaning an edit has to turn loading_ on first.
void frmRelay::SetChanged()
{
    if (!loading_)
        MarkChanged();
}

// Refills the message list and keeps the selected row where it can. It turns loading_ on itself,
// so a refill does not mark the relay as edited.
void frmRelay::FillMessageList()
{
    const bool was = loading_;
    loading_ = true;
    const int pos = cboMessage->count() == 0 ? 0 : cboMessage->currentIndex();
    cboMessage->clear();
    // Stands in as the single entry if MessageEntries gives no list.
    QStringList entries{QStringLiteral("0 - No Message")};
    Attempt({kModule, "FillMessageList"}, [&] { entries = MessageEntries(); });
    cboMessage->addItems(entries);
    // If the list has become shorter than the old row, nothing is selected: row 5 in a list of 4
    // gives -1, which CurrentEdit reads as message 0.
    cboMessage->setCurrentIndex(pos < cboMessage->count() ? pos : -1);
    loading_ = was;
}

// Gives the key that SetButtonImage left on the button: Green or Trans followed by the day's
// letter, such as GreenM for a ticked Monday.
QString frmRelay::ButtonImageKey(const QToolButton* button)
{
    return button->property("imageKey").toString();
}

// Draws the button anew from its checked state, so call it after the state has changed. A button
// whose object name is not in kDayKeys is left alone.
void frmRelay::SetButtonImage(QToolButton* button)
{
    for (int k = 0; k < 8; ++k)
        if (button->objectName() == QLatin1String(kDayKeys[k])) {
            const QChar letter = QLatin1Char(kDayLetters[k]);
            const bool green = button->isChecked();
            button->setIcon(DayImage(letter, green));
            button->setProperty("imageKey", (green ? QStringLiteral("Green") : QStringLiteral("Trans")) + letter);
            return;
        }
}

// ---- Follow groups -------------------------------------------------------------

void frmRelay::SetupFollowGrid()
{
    grdFollow->setColumnCount(4);
    // Row 0 is All Call, and row g is audio group g; the flag arrays use the same index.
    grdFollow->setRowCount(numGroups_ + 1);
    grdFollow->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Schedule Event"),
                                          QStringLiteral("Normal Page"), QStringLiteral("Emergency Page")});
    // Each column as wide as its heading and names; the last takes the room over.
    grdFollow->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdFollow->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r <= numGroups_; ++r)
        for (int c = 0; c < 4; ++c) {
            // Each cell gets an item here because the other grid methods use item() without
            // testing for null.
            auto* it = new QTableWidgetItem;
            it->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                        : Qt::Alignment(Qt::AlignCenter));
            grdFollow->setItem(r, c, it);
        }
    grdFollow->item(0, 1)->setText(kNoFlag);
    SetAudioGroupNames();
}

// Writes the group names into the first column and widens the grid to suit. The flags in the other
// columns are not touched, so this may run while a relay is being edited.
void frmRelay::SetAudioGroupNames()
{
    if (!hasFollowGroups_)
        return;
    Attempt({kModule, "SetGroupNames"}, [&] {
        QStringList names;
        // One slot more than there are groups, so that names[g] is the name of group g and slot 0
        // stays unused.
        for (int i = 0; i <= kMaxAudioGroups; ++i)
            names << QString();
        if (isEnhanced_)
            FillGroupNamesAudio(names);
        grdFollow->item(0, 0)->setText(QStringLiteral("All Call"));
        for (int g = 1; g <= numGroups_; ++g) {
            // A group without a name shows its bare number, one with a name the number, a dash and
            // the name.
            const QString n = g < names.size() ? names[g] : QString();
            grdFollow->item(g, 0)->setText(n.isEmpty() ? QString::number(g)
                                                       : QString::number(g) + QStringLiteral(" - ") + n);
        }
        // The grid asks for what every heading and name needs, beside a
        // scroll bar for its rows.
        const QAbstractItemView* view = grdFollow; // the measure is public there
        // Adds up both frame edges, a scroll bar and, for each column, the wider of heading and
        // contents: a heading of 60 over names of 90 counts as 90.
        int width = 2 * grdFollow->frameWidth() +
                    grdFollow->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdFollow);
        for (int c = 0; c < grdFollow->columnCount(); ++c)
            width += std::max(grdFollow->horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c));
        grdFollow->setMinimumWidth(width);
    });
}

// Turns the marks into one value per row: column 1 is bit 0, column 2 bit 1, column 3 bit 2. Marks
// in columns 1 and 3 give 1 + 4 = 5. The cell without a flag is skipped.
FollowFlags frmRelay::GridFlags() const
{
    FollowFlags f = EmptyFollow(numGroups_);
    for (int r = 0; r <= numGroups_ && r < grdFollow->rowCount(); ++r)
        for (int c = 1; c <= 3; ++c)
            if ((r > 0 || c > 1) && grdFollow->item(r, c)->text() == kMark)
                f[std::size_t(r)] |= std::uint8_t(1 << (c - 1));
    return f;
}

// The reverse of GridFlags: a value of 5 marks columns 1 and 3. Rows that the array does not reach
// are shown clear, and the dashes of the cell without a flag stay.
void frmRelay::ShowFlags(const FollowFlags& flags)
{
    for (int r = 0; r <= numGroups_ && r < grdFollow->rowCount(); ++r)
        for (int c = 1; c <= 3; ++c) {
            if (r == 0 && c == 1)
                continue;
            const bool on = std::size_t(r) < flags.size() && ((flags[std::size_t(r)] >> (c - 1)) & 1);
            grdFollow->item(r, c)->setText(on ? kMark : QString());
        }
}

// Fills the column if at least one of its cells is empty, and clears it when it is already full.
// The name column does not respond.
void frmRelay::HeaderClick(int col)
{
    if (col < 1 || col > 3)
        return;
    bool anyEmpty = false;
    for (int r = 0; r < grdFollow->rowCount(); ++r)
        if (grdFollow->item(r, col)->text().isEmpty())
            anyEmpty = true;
    const QString v = anyEmpty ? kMark : QString();
    // The Schedule Event column starts at row 1, so that the dashes in row 0 are not overwritten.
    for (int r = col == 1 ? 1 : 0; r < grdFollow->rowCount(); ++r)
        grdFollow->item(r, col)->setText(v);
    SetChanged();
}

// Turns one flag over. Names and the cell without a flag are left alone, as is a row below 0.
void frmRelay::grdFollow_MouseDown(int row, int col)
{
    if (row < 0 || col < 1 || (row == 0 && col == 1))
        return;
    QTableWidgetItem* it = grdFollow->item(row, col);
    it->setText(it->text().isEmpty() ? kMark : QString());
    SetChanged();
}

// ---- Time rows ---------------------------------------------------------------------

void frmRelay::txtGotFocus(int row, int kind)
{
    // Remembered for each row, because the helper has a single current field while each row has
    // its own arrows.
    curField_[std::size_t(row)] = kind;
    timeHelper_->txtGotFocus(box(row, kind), VSTime[std::size_t(row)], std::int16_t(kind), 0, 0);
    // Rows 2 and 3 are the durations, whose limits are shown in the status line while one of their
    // boxes has the focus.
    if (row >= 2)
        Attempt({kModule, "txtHour_GotFocus"}, [&] {
            Ctx().mainWindow->SetStatusMsg(
                QStringLiteral("Duration must be greater than 0 seconds and less than 18 hours."));
        });
}

void frmRelay::txtLostFocus(int row, int kind)
{
    // The status line goes back to Ready when the helper returns false, and is left as it is when
    // it returns true.
    if (!timeHelper_->txtLostFocus(box(row, kind), VSTime[std::size_t(row)]))
        Attempt({kModule, "txtHour_LostFocus"}, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

// Runs for typed text and for text set by code alike. The helper's ready state and loading_ decide
// what becomes of the latter.
void frmRelay::txtChange(int row, int kind)
{
    timeHelper_->txtChange(box(row, kind), VSTime[std::size_t(row)], box(row, kind));
    SetChanged();
}

void frmRelay::VSTime_Change(int row)
{
    // The arrows act on the field last focused in their own row. With row 0 left on minutes and
    // the focus since moved to row 1, the arrows of row 0 still change minutes.
    timeHelper_->SetCurrentField(std::int16_t(curField_[std::size_t(row)]));
    const int kind = timeHelper_->GetCurrentField();
    // box would give the seconds for a kind outside 0 to 2, so such a field is passed over.
    if (kind >= 0 && kind <= 2)
        timeHelper_->VS_Change(box(row, kind), VSTime[std::size_t(row)]);
}

bool frmRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdFollow->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const QModelIndex at = grdFollow->indexAt(me->position().toPoint());
            if (at.isValid())
                grdFollow_MouseDown(at.row(), at.column());
        }
        // Presses of other buttons, or beside the cells, are also kept from the table; the left
        // button on a cell is the one that changes something.
        return true;
    }
    return EditorWindow::eventFilter(watched, event);
}

// Stores the relay on show before the window goes. If that is refused or fails, the window stays
// open with the edits in place, and UnloadCancelled is set.
void frmRelay::closeEvent(QCloseEvent* event)
{
    bool ok = true;
    Attempt({kModule, "Form_Unload"}, [&] { ok = SaveData(); });
    if (!ok) {
        Ctx().config.UnloadCancelled = true;
        event->ignore();
        return;
    }
    // Reached once the edits are dealt with, so the file save option is brought up to date after
    // the write and not before.
    Attempt({kModule, "Form_Unload"}, [&] {
        Ctx().mainWindow->UpdateFileSaveOption();
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    });
    event->accept();
}

void frmRelay::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    PlaceInMainWindow(this, placed_);
}

} // namespace qmb
