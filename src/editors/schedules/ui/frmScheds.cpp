/*
 * Shows one schedule at a time behind a row of tabs: its name and weekday boxes, and a grid of its
 * timed events. Name and day edits stay pending in the boxes until a tab switch, a save or the
 * closing stores them through SaveSchedMain, while event commands write to the store at once and
 * then bring the grid into line. When a grid row cannot be trusted to match the store, a reload
 * flag travels back to the command, which rereads the schedule with FillEvents. Form_Load must set
 * the capabilities, columns and phrases before the first fill, because the row texts are built
 * from them.
 */
#include "editors/schedules/ui/frmScheds.h"

#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"
#include "core/ui/RowTabBar.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "editors/calendar/ui/CalendarWidgets.h"
#include "editors/calendar/ui/frmSchedDates.h"
#include "editors/schedules/CopyEvents.h"
#include "editors/schedules/ScheduleArchive.h"
#include "editors/schedules/ui/frmCopyEvents.h"
#include "editors/schedules/ui/frmSchedEvents.h"
#include "shell/ui/frmMaine.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

// Paired with a procedure name in the Where that Attempt and StoreEdits take, so a failure can be
// traced to its handler.
constexpr const char* kModule = "frmScheds";
// The rows of events the grid keeps room for in the least room.
constexpr int kLeastRows = 3;
// The mark of a group that is on. cmdEdit_Click reads a group cell by whether it is empty, so this
// text must not be empty.
const QString kCheck = QString(QChar(0x2713));

// Column widths come in twips: 1440 to the inch, which at 96 pixels to the inch makes 15 to the
// pixel. The division drops the remainder, so 1000 gives 66.
int twips(int t)
{
    return t / 15;
}

// Parent of the event and copy dialogs: the main window, not this schedule window.
QWidget* owner()
{
    return MainWindow();
}

} // namespace

// Builds the controls, connects them and runs Form_Load last, since that fills the tabs, grid and
// boxes made here.
frmScheds::frmScheds(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("frmScheds"));
    setWindowTitle(QStringLiteral("Schedule Events"));
    // Qt deletes the window once its close event is accepted, so a pointer kept elsewhere dangles
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    SetAskSave(false);
    auto* outer = new QVBoxLayout(this);
    // Up to 16 schedules: the tabs wrap into rows of 8, each one whole.
    SSTab1 = new RowTabBar(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The tabs keep their own widths, at the left, however wide the page
    // grows for the events' columns.
    outer->addWidget(SSTab1, 0, Qt::AlignLeft);

    frameMain = new QWidget(this);
    frameMain->setObjectName(QStringLiteral("frameMain"));
    auto* main = new QVBoxLayout(frameMain);
    // A frame that only holds the schedule's controls: they line up with the
    // tabs, and a small room keeps its height for the events.
    main->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    lblName = new QLabel(QStringLiteral("Name:"), frameMain);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new QLineEdit(frameMain);
    txtName->setObjectName(QStringLiteral("txtName"));
    // QLineEdit applies this limit to setText as well, so a longer stored name would be cut to 15
    // characters in the box.
    txtName->setMaxLength(15);
    TakeControllerText(txtName);
    nameRow->addWidget(lblName);
    nameRow->addWidget(txtName);
    nameRow->addStretch();
    main->addLayout(nameRow);

    frameDays = new QGroupBox(QStringLiteral("Days of Week"), frameMain);
    frameDays->setObjectName(QStringLiteral("frameDays"));
    auto* days = new QGridLayout(frameDays);
    // Static because the click handlers below read the names long after the constructor has
    // returned.
    static const char* names[kScheduleDays] = {"chkSun", "chkMon", "chkTue", "chkWed",
                                               "chkThu", "chkFri", "chkSat", "chkHol"};
    static const char* captions[kScheduleDays] = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                                  "Thursday", "Friday", "Saturday", "Holiday"};
    // Four boxes to a row: Friday, d = 5, lands in row 1, column 1. The index is also the day's
    // place in the stored days, so the order of both tables must match it.
    for (int d = 0; d < kScheduleDays; ++d) {
        auto* chk = new QCheckBox(QString::fromLatin1(captions[d]), frameDays);
        chk->setObjectName(QLatin1String(names[d]));
        days->addWidget(chk, d / 4, d % 4);
        chkDays[std::size_t(d)] = chk;
        // clicked comes from the user and not from setChecked, so filling the boxes does not mark
        // the schedule as changed by this path.
        connect(chk, &QCheckBox::clicked, this, [this, d] {
            // A named local, so that its characters outlive the Attempt call that is handed a
            // pointer to them.
            const QByteArray proc = QByteArray(names[d]) + "_Click";
            Attempt({kModule, proc.constData()}, [&] { SetMainChanged(); });
        });
    }
    // The days stand together at the left; room over lies right of them.
    RoomBelowAndRight(days);
    main->addWidget(frameDays);

    frameEvents = new QGroupBox(QStringLiteral("Events"), frameMain);
    frameEvents->setObjectName(QStringLiteral("frameEvents"));
    auto* ev = new QVBoxLayout(frameEvents);
    grdSched = new QTableWidget(frameEvents);
    grdSched->setObjectName(QStringLiteral("grdSched"));
    grdSched->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSched->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One unbroken block of rows can be selected, which lets cmdDelete_Click treat the selection
    // as a first and a last row.
    grdSched->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdSched->verticalHeader()->hide();
    // Sends the grid's key presses through eventFilter, where the Delete key becomes the Delete
    // command.
    grdSched->installEventFilter(this);
    ev->addWidget(grdSched, 1);
    // The commands of the events at the left of the window's foot, the
    // window's own at its right: in one row, where they keep their place
    // whatever the schedule holds and stay in view whatever room the window
    // has (the grid scrolls its rows and columns in its own frame).
    auto* buttons = new QHBoxLayout;
    // Makes a command button, stores it in the given member and adds it to the foot row. The
    // window is the parent, not frameEvents, because the row lies outside that frame.
    const auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(cmdAdd, "cmdAdd", "&Add");
    button(cmdEdit, "cmdEdit", "&Edit");
    button(cmdDelete, "cmdDelete", "&Delete");
    button(cmdArchive, "cmdArchive", "Arc&hive");
    button(cmdLoad, "cmdLoad", "&Load");
    main->addWidget(frameEvents, 1);
    outer->addWidget(frameMain, 1);

    auto* bottom = buttons;
    cmdCopy = new QPushButton(QStringLiteral("Co&py Events"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdView = new QToolButton(this);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdView->setText(QStringLiteral("..."));
    // It opens the calendar of the schedules' dates: a calendar picture.
    cmdView->setIcon(CalendarButtonIcon());
    cmdView->setToolTip(QStringLiteral("View Schedule Dates"));
    // The buttons keep to the right, as in the other windows.
    bottom->addStretch();
    bottom->addWidget(cmdCopy);
    bottom->addWidget(cmdClose);
    bottom->addWidget(cmdView);
    outer->addLayout(bottom);

    // textChanged fires for setText too, so code that writes the box raises filling_ first to keep
    // SetMainChanged quiet.
    connect(txtName, &QLineEdit::textChanged, this, [this] {
        Attempt({kModule, "txtName_Change"}, [&] { SetMainChanged(); });
    });
    // By the time this signal arrives the tab bar already shows the new tab. shownTab_ still holds
    // the old one, which SSTab1_Click needs in order to store the boxes under the right schedule.
    connect(SSTab1, &RowTabBar::currentChanged, this, [this](int) {
        const int previous = shownTab_;
        shownTab_ = SSTab1->currentIndex();
        SSTab1_Click(previous);
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmScheds::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmScheds::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmScheds::cmdDelete_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmScheds::cmdCopy_Click);
    connect(cmdView, &QToolButton::clicked, this, &frmScheds::cmdView_Click);
    connect(cmdArchive, &QPushButton::clicked, this, &frmScheds::cmdArchive_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &frmScheds::cmdLoad_Click);
    connect(grdSched, &QTableWidget::cellDoubleClicked, this, [this] {
        Attempt({kModule, "grdSched_dblClick"}, [&] { cmdEdit_Click(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdClose_Click"}, [&] { CloseWindow(this); });
    });
    // The archive and load commands get their path through this member, so the file dialog can be
    // replaced by assigning another function. An empty path means the user cancelled; the default
    // name is used for saving alone.
    PickFile = [this](bool save, const QString& title, const QString& def) {
        if (save)
            return QFileDialog::getSaveFileName(this, title, def, QStringLiteral("All Files (*.*)"));
        return QFileDialog::getOpenFileName(this, title, QString(), QStringLiteral("All Files (*.*)"));
    };
    Form_Load();
}

// Prepares the window in dependent steps: capabilities, tabs, columns, phrases, then the first
// fill. The results of the separate Attempts are not tested, so a step that reports failure does
// not end the loading.
void frmScheds::Form_Load()
{
    const Where where{kModule, "Form_Load"};
    BusyPointer busy;
    busy.on();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Time Events...")); });
    Attempt(where, [&] {
        UseOwnerIcon(this);
        caps_ = CurrentScheduleCaps();
        // Names are counted from 1 and tabs from 0, so entry 0 stays unused: tab 0 takes names[1]
        // and a sixteenth tab takes names[16].
        QStringList names(17);
        if (caps_.enhanced)
            FillSchedNames(names);
        // A change of the current tab while tabs are being added would run SSTab1_Click before the
        // grid has its columns.
        const QSignalBlocker block(SSTab1);
        // Each tab has the room of the last one's caption before it is
        // named, so that a name typed moves no tab; a longer name is
        // shortened in its tab.
        SSTab1->setTabRoom(ScheduleTabCaption(caps_.numSchedules - 1, QString(), caps_.enhanced));
        for (int t = 0; t < caps_.numSchedules; ++t) {
            SSTab1->addTab(QString());
            SetTabCaption(t, caps_.enhanced && t + 1 < names.size() ? names.at(t + 1) : QString());
        }
        // The calendar button and the weekday boxes exclude each other: with extScheds the button
        // shows and frameDays is hidden further down.
        cmdView->setVisible(caps_.extScheds);
        cmdView->setEnabled(caps_.extScheds);
    });
    Attempt(where, [&] {
        cols_ = BuildGridColumns(caps_);
        grdSched->setColumnCount(cols_.count);
        grdSched->setHorizontalHeaderLabels(cols_.headers);
        for (int c = 0; c < cols_.count; ++c) {
            // A width of 0 hides the column. Other widths are twips: 900 gives 60 pixels, unless
            // the heading needs more.
            const int w = cols_.widths[std::size_t(c)];
            grdSched->setColumnHidden(c, w == 0);
            // At least as wide as the heading, whatever the font.
            grdSched->setColumnWidth(c, std::max(twips(w), grdSched->horizontalHeader()->sectionSizeHint(c)));
        }
        // Where the window has less room than the columns take, they scroll
        // in the grid's own frame (in the window's page where that scrolls
        // up and down, so that the bar is not left below the view).
        grdSched->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // In the least room, the grid keeps its headings, its bar and room
        // for a few rows: what else it needs goes to its rows, which it
        // scrolls, and the window's own bar reaches the rest.
        grdSched->setMinimumHeight(grdSched->horizontalHeader()->sizeHint().height() +
                                   kLeastRows * grdSched->verticalHeader()->defaultSectionSize() +
                                   grdSched->horizontalScrollBar()->sizeHint().height() + 2 * grdSched->frameWidth());
    });
    Attempt(where, [&] {
        // Must come before the first fill, because AddEditGridRow hands phrases_ to BuildGridRow.
        // Without voice the table is left as it is.
        if (caps_.voice)
            GetAllPhraseInfo(std::int16_t(caps_.sysType), caps_.version, phrases_);
    });
    Attempt(where, [&] {
        lblName->setVisible(caps_.enhanced);
        txtName->setVisible(caps_.enhanced);
        lblName->setEnabled(caps_.enhanced);
        txtName->setEnabled(caps_.enhanced);
        frameDays->setVisible(!caps_.extScheds);
    });
    Attempt(where, [&] {
        // Blocked so that the schedule is filled once, by the direct call below, and not a second
        // time by the tab's signal.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
        shownTab_ = 0;
    });
    SSTab1_Click(0);
    Attempt(where, [&] {
        // What the first Add offers. After that, cmdAdd_Click replaces these values with those of
        // the event last entered.
        defaults_ = EventInput{};
        defaults_.time = QStringLiteral("00:00");
        defaults_.event = 2;
        defaults_.duration = 3;
        SetInfoChanged(false);
        // FillSchedMain puts filling_ back to what it found, so this line is what makes the user's
        // edits count from here on.
        filling_ = false;
    });
    busy.off();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

// Places the window the first time it is shown. placed_ keeps later shows from undoing a move or
// resize by the user.
void frmScheds::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    Attempt({kModule, "Form_Load"}, [&] {
        // Without an MDI frame around it, the window keeps the place and size it has.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (!sub)
            return;
        CenterMDIScreen(this, MainWindow());
        const QScreen* screen = this->screen();
        // An invalid QSize is -1 by -1, so with no screen known the size test below fails and the
        // window is not maximized.
        const QSize size = screen ? screen->size() : QSize();
        // Needs a screen of at least 1024 by 768 and a saved state of 2, which is also the default
        // when nothing was saved. closeEvent writes 2 for maximized and 0 otherwise.
        if (size.width() >= 1024 && size.height() >= 768 &&
            NumberOfText(GetSetting(QStringLiteral("SchedsWinState"), QStringLiteral("2"))) == 2)
            sub->showMaximized();
    });
}

// --- The name and weekday boxes -----------------------------------------------------

int frmScheds::CurrentSchedule() const
{
    // Schedules are numbered from 0, like the tabs. With no tab the index is -1, which becomes
    // schedule 0.
    return std::max(0, SSTab1->currentIndex());
}

// Moves the page from the previous schedule to the current tab. The boxes still hold the previous
// schedule's edits, so they must be stored before they are filled anew.
void frmScheds::SSTab1_Click(int previous)
{
    BusyPointer busy;
    busy.on();
    bool ok = true;
    SaveSchedMain(previous, ok);
    if (!ok) {
        // The edits stay where they were typed: back to their tab, boxes as they are.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(previous);
        // The blocked signal does not update shownTab_, so it is set by hand; otherwise the next
        // switch would store these edits under the wrong schedule.
        shownTab_ = previous;
        return;
    }
    const int tab = CurrentSchedule();
    FillSchedMain(tab);
    FillEvents(tab);
}

// Loads the name and days into the boxes and clears the changed mark. Edits still pending are
// lost, so callers store them first.
void frmScheds::FillSchedMain(int tab)
{
    // The old value is kept and restored, so a fill made while filling_ is already raised, as
    // during Form_Load, does not lower it early.
    const bool was = filling_;
    filling_ = true;
    Attempt({kModule, "FillSchedMain"}, [&] {
        const ScheduleMain m = LoadScheduleMain(tab, caps_);
        txtName->setText(caps_.namesAllowed ? m.name : QString());
        for (int d = 0; d < kScheduleDays; ++d)
            chkDays[std::size_t(d)]->setChecked(m.days[std::size_t(d)]);
    });
    SetInfoChanged(false);
    filling_ = was;
}

// Stores the boxes as schedule tab, which during a tab switch is not the current one. ok is true
// when nothing was pending and false when the store failed; the edits then stay marked as changed.
void frmScheds::SaveSchedMain(int tab, bool& ok)
{
    ok = true;
    if (!InfoChanged())
        return;
    // Keeps the user from changing the boxes while they are being stored; the window is enabled
    // again at the end on success and failure alike.
    setEnabled(false);
    QString name;
    std::array<bool, kScheduleDays> days{};
    for (int d = 0; d < kScheduleDays; ++d)
        days[std::size_t(d)] = chkDays[std::size_t(d)]->isChecked();
    // The store returns the name it kept, which may differ from the one typed. While closing, the
    // failure text is the one for lost edits, since the window will not stay open for another try.
    ok = StoreEdits(
        {kModule, "SaveSchedMain"}, [&] { name = StoreScheduleMain(tab, txtName->text(), days, caps_); },
        closing_ ? StoreLostText() : StoreFailedText());
    if (ok) {
        const bool was = filling_;
        // Writing the stored name back raises textChanged, which would otherwise mark the schedule
        // as changed again.
        filling_ = true;
        if (tab == CurrentSchedule() || txtName->text() != name)
            txtName->setText(name);
        filling_ = was;
        SetInfoChanged(false);
        SetSchedChanged();
        ShowScheduleName(tab, name);
    }
    setEnabled(true);
}

bool frmScheds::SaveData()
{
    // False means that the pending edits could not be stored and are still in the boxes.
    bool ok = true;
    SaveSchedMain(CurrentSchedule(), ok);
    return ok;
}

// Brings the tab and an open calendar up to date with a stored name. The calendar counts schedules
// from 1, so tab 0 is its schedule 1.
void frmScheds::ShowScheduleName(int tab, const QString& name)
{
    SetTabCaption(tab, name);
    // An open calendar lists the schedules by name.
    if (auto* main = dynamic_cast<frmMaine*>(Ctx().mainWindow))
        if (frmSchedDates* cal = OpenScheduleCalendar(*main))
            cal->SetScheduleName(tab + 1, name);
}

void frmScheds::SetTabCaption(int tab, const QString& name)
{
    Attempt({kModule, "SetTabCaption"}, [&] {
        if (tab < 0 || tab >= SSTab1->count())
            return;
        SSTab1->setTabText(tab, ScheduleTabCaption(tab, name, caps_.enhanced));
    });
}

// Marks the boxes as edited but not yet stored, and makes the main window's save possible. Does
// nothing while code is filling the boxes.
void frmScheds::SetMainChanged()
{
    if (filling_)
        return;
    SetInfoChanged(true);
    Ctx().mainWindow->SetSavePossible(true);
}

// Called after something has been written to the store, unlike SetMainChanged, which marks edits
// that still wait in the boxes.
void frmScheds::SetSchedChanged()
{
    MarkDataChanged();
}

// --- The grid ------------------------------------------------------------------------

int frmScheds::GridRows() const
{
    // Rows here count the headings as row 0, so events run from 1 to GridRows() - 1: five events
    // give 6. The table widget itself counts events from 0, hence the row - 1 in its calls.
    return grdSched->rowCount() + 1;
}

// Row of the current event in that numbering, or 0 when there is none.
int frmScheds::CurrentRow() const
{
    const int r = grdSched->currentRow();
    return r < 0 ? 0 : r + 1;
}

// A row outside the events, 0 included, leaves the grid with no current cell.
void frmScheds::SetCurrentRow(int row)
{
    if (row <= 0 || row > grdSched->rowCount())
        grdSched->setCurrentCell(-1, -1);
    else
        grdSched->setCurrentCell(row - 1, 0);
}

// Row 0 reads the headings. A cell without an item reads as empty text, so callers need no check
// of their own.
QString frmScheds::CellText(int row, int col) const
{
    if (row == 0) {
        const auto* h = grdSched->horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const auto* item = grdSched->item(row - 1, col);
    return item ? item->text() : QString();
}

// Rebuilds the grid from the store in the order the events are read, and makes the first event
// current. Empty schedules end with no current row.
void frmScheds::FillEvents(int schedule)
{
    Attempt({kModule, "FillEvents"}, [&] {
        grdSched->setUpdatesEnabled(false);
        grdSched->setRowCount(0);
        // Row 0 asks AddEditGridRow to append.
        for (const EventRecord& r : ReadScheduleEvents(schedule))
            AddEditGridRow(0, GridValuesFromRecord(r, caps_));
        SetCurrentRow(grdSched->rowCount() > 0 ? 1 : 0);
        WidenColumnsToItems(grdSched);
    });
    SelectCurrentRow();
    // Outside the Attempt, so that a failed fill does not leave the grid unable to repaint.
    grdSched->setUpdatesEnabled(true);
    SetAddButtons();
}

// Writes one event's texts into a row and makes it current. Row 0 appends; another row is
// overwritten in place. False tells the caller that the grid may no longer match the store.
bool frmScheds::AddEditGridRow(int row, const GridRowValues& values)
{
    bool ok = true;
    ok = Attempt({kModule, "AddEditGridRow"}, [&] {
        const GridRowTexts t = BuildGridRow(values, caps_, phrases_, Ctx().config.ToneNames);
        if (row == 0) {
            grdSched->insertRow(grdSched->rowCount());
            // After the insert the count is also the new row's number: with four events before,
            // the new one is row 5, the widget's row 4.
            row = grdSched->rowCount();
        }
        const auto set = [&](int col, const QString& text, bool centred = false) {
            auto* item = new QTableWidgetItem(text);
            if (centred)
                item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            grdSched->setItem(row - 1, col, item);
        };
        set(0, t.time);
        set(1, t.action);
        set(2, t.duration);
        // The action column shows text, so its code travels with the time cell, where rowValues
        // finds it even after sorting. It must follow set(0, ...), which puts a new item there.
        grdSched->item(row - 1, 0)->setData(Qt::UserRole, values.event);
        if (cols_.hasRelay)
            set(cols_.relay, t.relay);
        if (cols_.hasPriority)
            set(cols_.priority, t.priority);
        if (cols_.hasMessage)
            set(cols_.message, t.message);
        // Groups count from 1 and their ticks from 0: group 1 reads t.groups[0] and goes into
        // column firstGroup.
        for (int g = 1; g <= caps_.numGroups; ++g)
            set(cols_.firstGroup + g - 1, t.groups[std::size_t(g - 1)] ? kCheck : QString(), true);
        SetCurrentRow(row);
    });
    return ok;
}

// Orders by the text of the time. With two-digit hours, as in the default 00:00, that is also the
// order of time: 09:30 comes before 10:00.
void frmScheds::SortGrid()
{
    Attempt({kModule, "SortGrid"}, [&] {
        if (grdSched->rowCount() > 0)
            grdSched->sortItems(0, Qt::AscendingOrder);
    });
}

// Shows an event after it was written. With reload the schedule is reread; without it the row is
// already in the grid and just needs sorting into place.
void frmScheds::ShowStoredEvent(int schedule, const QString& time, bool reload)
{
    if (reload)
        FillEvents(schedule);
    else {
        SetAddButtons();
        SortGrid();
        WidenColumnsToItems(grdSched);
    }
    // Looked up after the sort or refill, which can change row numbers. If the time is not there,
    // the current row stays as it is.
    if (const int r = TimeExists(time); r != 0) {
        SetCurrentRow(r);
        grdSched->scrollToItem(grdSched->item(r - 1, 0));
    }
    SelectCurrentRow();
}

// Reduces the selection to the current row, or to nothing when no row is current.
void frmScheds::SelectCurrentRow()
{
    Attempt({kModule, "SelectCurrentRow"}, [&] {
        const int row = CurrentRow();
        grdSched->clearSelection();
        if (row > 0) {
            grdSched->setCurrentCell(row - 1, 0);
            grdSched->selectRow(row - 1);
        }
    });
}

// Gives back just the time and action code; the other fields keep their defaults.
GridRowValues frmScheds::rowValues(int row) const
{
    GridRowValues v;
    v.time = CellText(row, 0);
    const auto* item = grdSched->item(row - 1, 0);
    v.event = item ? item->data(Qt::UserRole).toInt() : 0;
    return v;
}

// Row whose time text matches exactly, or 0. AddEditGridRow takes that 0 as a request to append.
int frmScheds::TimeExists(const QString& time) const
{
    int found = 0;
    Attempt({kModule, "TimeExists"}, [&] {
        for (int r = 1; r < GridRows(); ++r)
            if (CellText(r, 0) == time) {
                found = r;
                // Leaves the lambda at the first match, not the method.
                return;
            }
    });
    return found;
}

// Weighs the overall number of events and this schedule's rows against the limits. GridRows() - 1
// leaves out the headings.
void frmScheds::SetAddButtons()
{
    Attempt({kModule, "SetAddButtons"}, [&] {
        const EventButtons b = ComputeEventButtons(GetNumEvents(), GridRows() - 1, caps_.limits);
        cmdAdd->setEnabled(b.addEnabled);
        cmdCopy->setEnabled(b.copyEnabled);
        frameEvents->setTitle(b.caption);
    });
}

// True stops the Delete key here, so the table does not handle it as well.
bool frmScheds::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdSched && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        Attempt({kModule, "grdSched_KeyDown"}, [&] { cmdDelete_Click(); });
        return true;
    }
    return EditorWindow::eventFilter(watched, event);
}

// --- Event commands -------------------------------------------------------------------

bool frmScheds::AddEditEvent(int schedule, const EventInput& in, bool& reload)
{
    // Stores the event first and touches the grid after that. False means an empty time or a
    // failed write; reload means that the store has the event but its row could not be shown.
    reload = false;
    if (in.time.isEmpty())
        return false;
    const EventRecord rec = RecordFromInput(in, caps_);
    if (!Attempt({kModule, "AddEditEvent"}, [&] { WriteEventRow(schedule, rec); }))
        return false;
    SetSchedChanged();
    GridRowValues v = GridValuesFromRecord(rec, caps_);
    // A time already in the grid gives its row, which is overwritten; a new time gives 0 and
    // appends.
    if (!AddEditGridRow(TimeExists(in.time), v))
        reload = true;
    return true;
}

// Deletes by the time shown in the row, from the store first and then from the grid. False means
// that the row was out of range, its time unreadable or the deletion failed.
bool frmScheds::RemoveEvent(int schedule, int row, bool& reload)
{
    reload = false;
    if (row <= 0 || row >= GridRows())
        return false;
    const QString time = CellText(row, 0);
    int h = 0, m = 0;
    if (time.isEmpty() || !ParseTimeText(time, h, m))
        return false;
    int deleted = 0;
    if (!Attempt({kModule, "RemoveEvent"}, [&] { deleted = DeleteEventAt(schedule, h, m); })) {
        reload = true;
        return false;
    }
    SetSchedChanged();
    // More than one stored event had this time, so removing a single row would leave the others on
    // show; the schedule is reread instead.
    if (deleted > 1) {
        reload = true;
        return true;
    }
    if (!Attempt({kModule, "RemoveEvent"}, [&] { grdSched->removeRow(row - 1); }))
        reload = true;
    return true;
}

// Offers a new event based on the last one entered, stores it and remembers its values for the
// next.
void frmScheds::cmdAdd_Click()
{
    const Where where{kModule, "cmdAdd_Click"};
    const int schedule = CurrentSchedule();
    // Checked before the dialog opens, against the overall count and this schedule's own. An empty
    // text means that there is room.
    const AddRefusal refusal = CheckAddLimits(GetNumEvents(), GetNumSchedEvents(std::int16_t(schedule)), caps_.limits);
    if (!refusal.text.isEmpty()) {
        MsgBox(refusal.text, MsgButtons::OK, MsgIcon::Exclamation, refusal.title);
        return;
    }
    EventInput in;
    {
        // In a block of its own, so the dialog is gone before the event is stored and a message
        // can appear.
        frmSchedEvents dlg(phrases_, owner());
        dlg.AddingEvent = true;
        dlg.EventTime = defaults_.time;
        dlg.EventAction = defaults_.event;
        dlg.EventDuration = defaults_.duration;
        dlg.EventPhrase = defaults_.phrase;
        dlg.EventRelay = defaults_.relay;
        // Priority is not carried over from the last event: each new one starts at 4.
        dlg.EventPriority = 4;
        dlg.EventMsg = defaults_.msgNum;
        for (int g = 1; g <= caps_.numGroups; ++g)
            dlg.LetEventGroups(g, defaults_.groups[std::size_t(g)]);
        dlg.exec();
        in.time = dlg.EventTime;
        in.event = dlg.EventAction;
        in.duration = dlg.EventDuration;
        in.phrase = dlg.EventPhrase;
        in.relay = dlg.EventRelay;
        in.priority = dlg.EventPriority;
        in.msgNum = dlg.EventMsg;
        for (int g = 1; g <= caps_.numGroups; ++g)
            in.groups[std::size_t(g)] = dlg.GetEventGroups(g);
    }
    if (!in.time.isEmpty()) {
        bool reload = false;
        const bool ok = AddEditEvent(schedule, in, reload);
        ShowStoredEvent(schedule, in.time, reload);
        // Remembered even when the store failed, so the next Add offers the same entries again.
        Attempt(where, [&] {
            defaults_.time = in.time;
            defaults_.event = in.event;
            defaults_.duration = in.duration;
            defaults_.phrase = in.phrase;
            defaults_.msgNum = in.msgNum;
            // A relay event leaves the remembered groups alone, and other events leave the
            // remembered relay. A relay event added between two group events therefore does not
            // lose the groups for the second.
            if (IsRelayEvent(in.event))
                defaults_.relay = in.relay;
            else
                defaults_.groups = in.groups;
        });
        if (!ok)
            MsgBox(QStringLiteral("Errors occurred and the event may not have been correctly added."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Data Error"));
    }
    // The event just added may have reached a limit, and ShowStoredEvent then leaves Add disabled,
    // where it cannot take the focus.
    if (cmdAdd->isEnabled())
        cmdAdd->setFocus();
    else
        cmdEdit->setFocus();
}

// Edits the current event. Its old values are rebuilt from the grid's cells, so the texts
// BuildGridRow writes must stay readable by the parsing here.
void frmScheds::cmdEdit_Click()
{
    const Where where{kModule, "cmdEdit_Click"};
    const int schedule = CurrentSchedule();
    const int row = CurrentRow();
    if (row == 0)
        return;
    EventInput old;
    Attempt(where, [&] {
        old.time = CellText(row, 0);
        old.event = rowValues(row).event;
        old.duration = GetDurationValFromStr(old.event, CellText(row, 2), caps_);
        old.phrase = (IsRAEvent(old.event) && caps_.raFiles) ? LeadingValue(CellText(row, 1)) : 0;
        if (caps_.relayEvents && IsRelayEvent(old.event)) {
            const int v = LeadingValue(CellText(row, cols_.relay));
            // The cell counts relays from 1 and the event from 0: a 3 in the cell gives relay 2,
            // and 0 stays 0.
            old.relay = v > 0 ? v - 1 : 0;
            old.priority = 4;
        } else {
            old.relay = 0;
            old.priority = caps_.priorities ? LeadingValue(CellText(row, cols_.priority)) : 4;
        }
        old.msgNum = caps_.ostrel ? LeadingValue(CellText(row, cols_.message)) : 0;
        // A tick becomes X and an empty cell an empty string. These strings are compared with the
        // dialog's further down, so both must use the same mark.
        for (int g = 1; g <= caps_.numGroups; ++g)
            old.groups[std::size_t(g)] =
                CellText(row, cols_.firstGroup + g - 1).isEmpty() ? QString() : QStringLiteral("X");
    });
    EventInput in;
    {
        frmSchedEvents dlg(phrases_, owner());
        dlg.AddingEvent = false;
        dlg.EventTime = old.time;
        dlg.EventAction = old.event;
        dlg.EventDuration = old.duration;
        dlg.EventPhrase = old.phrase;
        dlg.EventRelay = old.relay;
        dlg.EventPriority = old.priority;
        dlg.EventMsg = old.msgNum;
        for (int g = 1; g <= caps_.numGroups; ++g)
            dlg.LetEventGroups(g, old.groups[std::size_t(g)]);
        // With several rows selected, shows which single one is being edited.
        SelectCurrentRow();
        dlg.exec();
        in.time = dlg.EventTime;
        in.event = dlg.EventAction;
        in.duration = dlg.EventDuration;
        in.phrase = dlg.EventPhrase;
        in.relay = dlg.EventRelay;
        in.priority = dlg.EventPriority;
        in.msgNum = dlg.EventMsg;
        for (int g = 1; g <= caps_.numGroups; ++g)
            in.groups[std::size_t(g)] = dlg.GetEventGroups(g);
    }
    if (in.time.isEmpty()) {
        cmdEdit->setFocus();
        return;
    }
    // Relay, phrase, priority and message count as changes only where the capabilities include
    // them; elsewhere the old values are mere placeholders.
    bool changed = in.time != old.time || in.event != old.event || in.duration != old.duration;
    changed = changed || (caps_.raFiles && in.phrase != old.phrase);
    changed = changed || (caps_.relayEvents && in.relay != old.relay);
    changed = changed || (caps_.priorities && in.priority != old.priority);
    changed = changed || (caps_.ostrel && in.msgNum != old.msgNum);
    for (int g = 1; g <= caps_.numGroups && !changed; ++g)
        changed = in.groups[std::size_t(g)] != old.groups[std::size_t(g)];
    if (!changed) {
        cmdEdit->setFocus();
        return;
    }
    bool ok = false;
    bool reload = false;
    if (in.time != old.time) {
        // The old minute goes and the new one is written together, or neither.
        int oh = 0, om = 0;
        ParseTimeText(old.time, oh, om);
        ok = Attempt(where, [&] { MoveEvent(schedule, oh, om, RecordFromInput(in, caps_)); });
        if (ok)
            SetSchedChanged();
        // Reread whether or not the move succeeded, since the grid still has the row under its old
        // time.
        reload = true;
    } else {
        ok = AddEditEvent(schedule, in, reload);
    }
    ShowStoredEvent(schedule, in.time, reload);
    if (!ok)
        MsgBox(QStringLiteral("Errors occurred and the event may not have been correctly modified."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Data Error"));
    cmdEdit->setFocus();
}

// Removes the selected rows together with the current one, without asking first.
void frmScheds::cmdDelete_Click()
{
    const int schedule = CurrentSchedule();
    const int current = CurrentRow();
    if (current < 1)
        return;
    int first = current;
    int last = current;
    // The ranges count rows from 0, hence the + 1: a range of 2 to 4 means rows 3 to 5 here.
    for (const QTableWidgetSelectionRange& range : grdSched->selectedRanges()) {
        first = std::min(first, range.topRow() + 1);
        last = std::max(last, range.bottomRow() + 1);
    }
    bool reload = false;
    QString failure;
    // From the bottom up, because removing a row shifts those below it. Going down from 3, the old
    // row 4 would become 3 and be skipped.
    for (int r = last; r >= first; --r) {
        bool again = false;
        // A failed row does not stop the loop; one message at the end covers the failures.
        if (!RemoveEvent(schedule, r, again))
            failure = QStringLiteral("All selected events were not able to be removed at this time.");
        reload = reload || again;
    }
    // FillEvents refreshes the buttons itself, so they are set separately only when the rows were
    // removed in place.
    if (reload)
        FillEvents(schedule);
    else
        SetAddButtons();
    SelectCurrentRow();
    if (!failure.isEmpty())
        MsgBox(failure, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Data Error"));
}

// Stores pending edits before the calendar opens, since it lists the schedules by name.
void frmScheds::cmdView_Click()
{
    Attempt({kModule, "cmdView_Click"}, [&] {
        SaveData();
        // The calendar is the window of Programming > Program Schedule Dates.
        if (Ctx().mainWindow)
            Ctx().mainWindow->RunMenuCommand(QStringLiteral("mnuSchedDates"));
    });
}

void frmScheds::cmdCopy_Click()
{
    Attempt({kModule, "cmdCopy_Click"}, [&] {
        if (GetNumEvents() == 0)
            return;
        // frmCopyEvents works apart from these boxes, so pending edits are stored before it opens.
        SaveData();
        frmCopyEvents dlg(this, owner());
        dlg.CurrSched = CurrentSchedule();
        dlg.exec();
    });
}

// Saves the current schedule to a file the user picks. SaveSchedFile receives the schedule's
// number, not the boxes, so pending edits are stored first.
void frmScheds::cmdArchive_Click()
{
    const Where where{kModule, "cmdArchive_Click"};
    const int schedule = CurrentSchedule();
    SaveData();
    setEnabled(false);
    QString path;
    // Remembered for cmdLoad_Click, whose dialog has this title once an archive has been started
    // in this window.
    archiveTitled_ = true;
    Attempt(where, [&] {
        path = PickFile(true, QStringLiteral("Archive"), ArchiveDefaultName(txtName->text(), schedule, caps_.enhanced));
    });
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        // An existing read-only file is refused before anything is written; a new path passes,
        // since there is no file to check yet.
        if (info.exists() && !info.isWritable()) {
            MsgBox(QStringLiteral("The file %1 could not be overwritten.").arg(path), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("File Error"));
        } else {
            BusyPointer busy;
            busy.on();
            Ctx().mainWindow->SetStatusMsg(QStringLiteral("Saving schedule..."));
            const bool ok = SaveSchedFile(path, schedule, caps_);
            // The pointer and status go back to normal before the message box, which waits for the
            // user.
            busy.off();
            Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
            if (ok)
                MsgBox(QStringLiteral("The schedule was saved to the indicated file."), MsgButtons::OK,
                       MsgIcon::Information, QStringLiteral("Schedule Saved"));
            else
                MsgBox(QStringLiteral("Errors occurred while attempting to save the schedule."), MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("File Error"));
        }
    }
    setEnabled(true);
}

// Replaces the current schedule with one from a file and shows it. When nothing was loaded, the
// boxes and grid stay as they are.
void frmScheds::cmdLoad_Click()
{
    const Where where{kModule, "cmdLoad_Click"};
    const int schedule = CurrentSchedule();
    // Stored before the load, because FillSchedMain would drop edits still pending in the boxes.
    SaveData();
    setEnabled(false);
    QString path;
    // The dialog is the same one the archive command titled.
    Attempt(where, [&] { path = PickFile(false, archiveTitled_ ? QStringLiteral("Archive") : QString(), QString()); });
    if (!path.isEmpty()) {
        BusyPointer busy;
        busy.on();
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading schedule..."));
        // Carries this system's capabilities, slot letters and tone names to the loader along with
        // the file.
        ArchiveLoadEnv env;
        env.caps = caps_;
        env.slotLetters = Ctx().config.SlotLetters;
        env.toneNames = Ctx().config.ToneNames;
        const ArchiveLoadOutcome out = LoadSchedFile(path, schedule, env);
        if (out.loaded) {
            ShowScheduleName(schedule, out.name);
            FillSchedMain(schedule);
            FillEvents(schedule);
            SetSchedChanged();
            // Some events of the file were left out; the user is told how many after the rest is
            // on show.
            if (out.discarded >= 1) {
                busy.off();
                Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
                QString title;
                const QString text = DiscardedEventsText(out.discarded, out.discardedCards, title);
                MsgBox(text, MsgButtons::OK, MsgIcon::Information, title);
            }
        }
        busy.off();
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    }
    setEnabled(true);
}

// --- Closing ----------------------------------------------------------------------------

void frmScheds::closeEvent(QCloseEvent* event)
{
    // Pending edits are stored without a question; the window closes whatever the store answered.
    closing_ = true;
    // closing_ is raised for this call alone, so that SaveSchedMain words a failure as lost edits.
    Attempt({kModule, "Form_Unload"}, [&] { SaveData(); });
    closing_ = false;
    Attempt({kModule, "Form_Unload"}, [&] {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        // Inside the MDI area the frame is what gets maximized or minimized, so its state is the
        // one to save.
        const QWidget* w = sub ? static_cast<QWidget*>(sub) : this;
        // A minimized window leaves the saved setting as it was, so the next one does not open by
        // a passing state.
        if (!w->isMinimized())
            SaveSetting(QStringLiteral("SchedsWinState"), w->isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
    });
    event->accept();
}

} // namespace qmb
