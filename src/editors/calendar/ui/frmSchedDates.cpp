/*
 * Shows twelve month grids with a tick list of schedules, three modes and eight day buttons, and
 * turns clicks on them into changes of schedule dates. The state lives in cal_: a handler passes
 * the user's action to it and then calls Sync, which copies the outcome back to the widgets.
 * Sync(true) also rewrites the start date, captions and day numbers, while Sync(false) renews
 * colours, modes and ticks. Filling is on while code writes to the widgets, and the handlers that
 * such writes could trigger return when they see it, so a copied value does not come back as user
 * input. The constructor only builds; data is loaded on the first show.
 */
#include "editors/calendar/ui/frmSchedDates.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "editors/calendar/CalendarClock.h"
#include "editors/calendar/ui/CalendarWidgets.h"
#include "editors/calendar/ui/frmSchedDetails.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSchedDates";
constexpr int kCellWidth = 24;
constexpr int kCellHeight = 18;
// Holds the schedule number of a list entry, by which the entry is found instead of by its row.
constexpr int kTagRole = Qt::UserRole;
// Holds the tick state last dealt with, which lets lvSchedules_ItemCheck tell a new tick from
// other item changes.
constexpr int kLastCheckRole = Qt::UserRole + 1;

void setOptionColour(QRadioButton* option, bool selected, std::uint32_t colour)
{
    // An option fills its background with its background role (the button
    // face), not the window's colour.
    option->setAutoFillBackground(selected);
    QPalette p = option->palette();
    const QPalette::ColorRole role = option->backgroundRole();
    // The palette set here stays with the option, so leaving a mode needs the parent's colour
    // written back; otherwise the old mode colour would remain in it.
    p.setColor(role, selected ? BgrColor(colour) : option->parentWidget()->palette().color(role));
    option->setPalette(p);
}

} // namespace

// cal_ is given a function instead of a date, so it can ask for today whenever it needs it.
frmSchedDates::frmSchedDates(frmMaine* main, QWidget* parent)
    : QWidget(parent), main_(main), cal_([] { return CalendarToday(); })
{
    setObjectName(QString::fromLatin1(kModule));
    setWindowTitle(QStringLiteral("Schedule Dates"));

    auto* months = new QGridLayout;
    months->setHorizontalSpacing(8);
    months->setVerticalSpacing(8);
    for (int g = 0; g < 12; ++g) {
        auto* label = new QLabel(QStringLiteral("Month"), this);
        label->setObjectName(QStringLiteral("lblMonth_%1").arg(g));
        label->setAlignment(Qt::AlignCenter);
        // Row 0 carries the day letters and rows 1 to 6 the weeks. Six are needed: a month of 31
        // days that starts in the last column takes 6 + 31 = 37 cells, and five rows hold 35.
        auto* grid = new QTableWidget(7, 7, this);
        grid->setObjectName(QStringLiteral("grdMonth_%1").arg(g));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setShowGrid(false);
        grid->setFrameShape(QFrame::Box);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Without selection the style's highlight does not cover the calendar's own colours;
        // cellPressed arrives all the same.
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont f = grid->font();
        f.setPointSize(8);
        grid->setFont(f);
        // Cells fit two digits of the grid's font; the columns are exactly as
        // wide as set, however small the style would make a header section.
        const QFontMetrics fm(f);
        // The constants are lower limits. If "88" measures 14 pixels, 14 + 8 = 22 and the width
        // stays 24; at 20 pixels it grows to 28.
        const int cellWidth = qMax(kCellWidth, fm.horizontalAdvance(QStringLiteral("88")) + 8);
        const int cellHeight = qMax(kCellHeight, fm.height() + 4);
        grid->horizontalHeader()->setMinimumSectionSize(1);
        grid->verticalHeader()->setMinimumSectionSize(1);
        for (int c = 0; c < 7; ++c) {
            grid->setColumnWidth(c, cellWidth);
            auto* head = new QTableWidgetItem(GetDefaultDayName(c + 1).left(1));
            head->setBackground(BgrColor(calcolor::kHeader));
            // Dark on the heading's grey, where white would hardly read.
            head->setForeground(BgrColor(calcolor::kPlainText));
            QFont bold = f;
            bold.setBold(true);
            head->setFont(bold);
            head->setTextAlignment(Qt::AlignCenter);
            grid->setItem(0, c, head);
            for (int r = 1; r < 7; ++r) {
                // Each day cell gets its item here, once. Sync and PaintCells use item(r, c)
                // without a null test and depend on this.
                auto* cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignCenter);
                grid->setItem(r, c, cell);
            }
        }
        for (int r = 0; r < 7; ++r)
            grid->setRowHeight(r, cellHeight);
        FitGridToCells(grid);
        // g is captured by value, so each grid reports its own number from 0 to 11.
        connect(grid, &QTableWidget::cellPressed, this,
                [this, g](int row, int col) { grdMonth_MouseDown(g, row, col); });
        lblMonth[size_t(g)] = label;
        grdMonth[size_t(g)] = grid;
        auto* block = new QVBoxLayout;
        block->setSpacing(2);
        block->addWidget(label);
        block->addWidget(grid);
        block->addStretch(1);
        // Fills four months to a row: g = 6 stands at row 1, column 2.
        months->addLayout(block, g / 4, g % 4);
    }
    // The months stand together; room over lies below and right of them.
    RoomBelowAndRight(months);

    lblSchedules = new QLabel(QStringLiteral("Schedules"), this);
    lblSchedules->setObjectName(QStringLiteral("lblSchedules"));
    lvSchedules = new QListWidget(this);
    lvSchedules->setObjectName(QStringLiteral("lvSchedules"));
    lvSchedules->setSelectionMode(QAbstractItemView::NoSelection);
    lvSchedules->setMinimumWidth(150);
    // Room for every schedule of the system (their names come as the window
    // opens), so that the window is sized with the whole list.
    {
        const ConfigState& cfg = Ctx().config;
        const int schedules = SysNumSchedules(cfg.CurSystemType, cfg.CurFileVersion);
        for (int n = 1; n <= schedules; ++n) {
            auto* item = new QListWidgetItem(ScheduleCalendar::ScheduleEntryText(n, QString()), lvSchedules);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        FitScheduleList();
    }
    // Connected after the placeholder rows are in, so making them does not call the handler. They
    // carry no schedule number; SetScheduleList replaces them with entries that do.
    connect(lvSchedules, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { lvSchedules_ItemCheck(item); });

    frameMode = new QGroupBox(QStringLiteral("Mode"), this);
    frameMode->setObjectName(QStringLiteral("frameMode"));
    auto option = [this](const char* name, const char* caption, int mode) {
        auto* o = new QRadioButton(QString::fromLatin1(caption), frameMode);
        o->setObjectName(QString::fromLatin1(name));
        // Weekday-defaults mode shows no option selected: exclusivity is kept here.
        o->setAutoExclusive(false);
        // clicked is not emitted by setChecked, so Sync can set the options without starting a
        // mode change.
        connect(o, &QRadioButton::clicked, this, [this, o, mode] { option_Click(mode, o); });
        return o;
    };
    optView = option("optView", "View Dates", kModeView);
    optGroups = option("optGroups", "Build Date Group", kModeGroups);
    optHoliday = option("optHoliday", "Set Holiday Mode Dates", kModeHoliday);
    lblDefaults = new QLabel(QStringLiteral("Set Defaults:"), frameMode);
    lblDefaults->setObjectName(QStringLiteral("lblDefaults"));
    DayBar = new QToolBar(frameMode);
    DayBar->setObjectName(QStringLiteral("DayBar"));
    DayBar->setIconSize(QSize(20, 20));
    // Days count from 1, as GetDefaultDayName and DayBarClick take them, and dayButtons is indexed
    // by the same number.
    for (int b = 1; b <= 8; ++b) {
        auto* button = new QToolButton(DayBar);
        button->setObjectName(QStringLiteral("DayBar_%1").arg(b));
        button->setToolTip(GetDefaultDayName(b));
        button->setCheckable(true);
        // The key ends in the day's first letter, so days that share a letter share a picture.
        // Sync replaces it with the key that cal_ gives for the button's state.
        button->setIcon(DayBarIcon(QStringLiteral("Trans") + GetDefaultDayName(b).left(1)));
        DayBar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, b] { DayBar_ButtonClick(b); });
        dayButtons[size_t(b)] = button;
    }
    // The bar shows every day's button: it never folds them behind its "»".
    DayBar->setMinimumWidth(DayBar->sizeHint().width());
    auto* modeLayout = new QVBoxLayout(frameMode);
    modeLayout->addWidget(optView);
    modeLayout->addWidget(optGroups);
    modeLayout->addWidget(optHoliday);
    modeLayout->addWidget(lblDefaults);
    modeLayout->addWidget(DayBar);

    auto* right = new QVBoxLayout;
    right->addWidget(lblSchedules);
    right->addWidget(lvSchedules, 1);
    right->addWidget(frameMode);
    // Column 4 lies just right of the four month columns, and the block spans all three month
    // rows.
    months->addLayout(right, 0, 4, 3, 1);

    lblStartDate = new QLabel(QStringLiteral("Start Date:"), this);
    lblStartDate->setObjectName(QStringLiteral("lblStartDate"));
    cboStartMonth = new QComboBox(this);
    cboStartMonth->setObjectName(QStringLiteral("cboStartMonth"));
    udStartYear = new QSpinBox(this);
    udStartYear->setObjectName(QStringLiteral("udStartYear"));
    udStartYear->setRange(1900, 9999);
    // A typed year is reported when the entry is finished, not while it is being typed, so the
    // grids are rebuilt once.
    udStartYear->setKeyboardTracking(false);
    connect(cboStartMonth, &QComboBox::currentIndexChanged, this, [this] {
        // Clearing and filling this box in BuildForm changes its index, and so does Sync. Without
        // the test each of these would reach cal_ as a new start month, and Sync would be called
        // from within itself.
        if (Filling)
            return;
        // Takes the month number from the entry's data, since the index runs from 0 and the months
        // from 1.
        cal_.StartMonthChanged(cboStartMonth->currentData().toInt());
        Sync(true);
    });
    connect(udStartYear, &QSpinBox::valueChanged, this, [this](int y) {
        if (Filling)
            return;
        cal_.StartYearChanged(y);
        Sync(true);
    });

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdView = button("cmdView", "");
    // It opens the list of a schedule's events: a list picture.
    cmdView->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEventList = button("cmdEventList", "&Event List");
    cmdClearGroup = button("cmdClearGroup", "Clear &Group");
    cmdClearAll = button("cmdClearAll", "Clear &All");
    cmdClose = button("cmdClose", "&Close");
    connect(cmdView, &QPushButton::clicked, this, &frmSchedDates::cmdView_Click);
    connect(cmdEventList, &QPushButton::clicked, this, &frmSchedDates::cmdEventList_Click);
    connect(cmdClearGroup, &QPushButton::clicked, this, [this] {
        cal_.ClearGroup();
        Sync(false);
    });
    // Unlike Clear Group, this also brings the start month, the year and the day numbers back in
    // line with cal_.
    connect(cmdClearAll, &QPushButton::clicked, this, [this] {
        cal_.ClearAll();
        Sync(true);
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });

    // The first month and the window's commands in a row at its foot, in
    // view whatever room it has (its months scroll above them where it has
    // less than they take).
    auto* commands = new QHBoxLayout;
    commands->addWidget(lblStartDate);
    commands->addWidget(cboStartMonth);
    commands->addWidget(udStartYear);
    commands->addStretch(1);
    commands->addWidget(cmdView);
    commands->addWidget(cmdEventList);
    commands->addWidget(cmdClearGroup);
    commands->addWidget(cmdClearAll);
    commands->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(months);
    // A window drawn larger keeps its room below what it shows.
    layout->addStretch(1);
    layout->addLayout(commands);
}

// Later shows skip the load, so a window hidden and shown again keeps the dates and mode it had.
void frmSchedDates::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

// The steps depend on each other: Load gives cal_ the schedule count and the grouping flag that
// BuildForm reads, and BuildForm makes the month entries and list items that Sync then selects and
// ticks. Filling stays on throughout, because each of these writes would otherwise look like
// input.
void frmSchedDates::Form_Load()
{
    Filling = true;
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Schedule Dates..."));
    cmdView->setToolTip(QStringLiteral("View Schedule Events"));
    const ConfigState& cfg = Ctx().config;
    cal_.Load(cfg.CurSystemType, cfg.CurFileVersion);
    BuildForm();
    Attempt({kModule, "Form_Load"}, [&] {
        // Without a main window the calendar is neither centred nor given an icon, and the load
        // goes on.
        if (main_) {
            CenterMDIScreen(this, main_);
            setWindowIcon(main_->windowIcon());
        }
    });
    Sync(true);
    Filling = false;
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

// Fits the window to the loaded system. Where there is no grouping, the group option is hidden and
// the clear button speaks of dates instead.
void frmSchedDates::BuildForm()
{
    Attempt({kModule, "BuildForm"}, [&] {
        // The limit is named only where it can be exceeded: a system with 16 schedules shows it,
        // one with 8 does not.
        lblSchedules->setText(cal_.NumSchedules > 8 ? QStringLiteral("Schedules - (8 max)")
                                                    : QStringLiteral("Schedules"));
        cmdClearGroup->setText(cal_.HasGrouping ? QStringLiteral("Clear &Group") : QStringLiteral("Clear &Dates"));
        optGroups->setVisible(cal_.HasGrouping);
        cboStartMonth->clear();
        for (int m = 1; m <= 12; ++m)
            cboStartMonth->addItem(GetMonthName(std::int16_t(m), false), m);
        cboStartMonth->setMaxVisibleItems(12);
        SetScheduleList();
    });
}

void frmSchedDates::SetScheduleList()
{
    QStringList names;
    // Makes 17 entries, 0 to 16, so that schedule n has its name at index n. value(n) below gives
    // an empty name for a number past the end instead of failing.
    for (int i = 0; i <= 16; ++i)
        names << QString();
    FillSchedNames(names);
    lvSchedules->clear();
    for (int n = 1; n <= cal_.NumSchedules; ++n) {
        auto* item = new QListWidgetItem(ScheduleCalendar::ScheduleEntryText(n, names.value(n)), lvSchedules);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(kTagRole, n);
        // Set before the tick state so that the two agree from the start.
        item->setData(kLastCheckRole, false);
        item->setCheckState(Qt::Unchecked);
    }
    FitScheduleList();
}

void frmSchedDates::FitScheduleList()
{
    // Every schedule shows, none behind a scroll bar of the list's own: the
    // list is as tall as its rows in the font in use.
    int rows = 2 * lvSchedules->frameWidth();
    // Example: a frame of 1 pixel, no spacing and 16 rows of 18 pixels give 2 + 288 = 290.
    for (int i = 0; i < lvSchedules->count(); ++i)
        rows += lvSchedules->sizeHintForRow(i) + 2 * lvSchedules->spacing();
    lvSchedules->setMinimumHeight(rows);
}

// Changes the text of one entry and nothing in cal_. A number outside the listed schedules is
// ignored.
void frmSchedDates::SetScheduleName(int scheduleNo, const QString& name)
{
    if (scheduleNo < 1 || scheduleNo > cal_.NumSchedules)
        return;
    const bool was = Filling;
    Filling = true;
    for (int i = 0; i < lvSchedules->count(); ++i)
        if (lvSchedules->item(i)->data(kTagRole).toInt() == scheduleNo)
            lvSchedules->item(i)->setText(ScheduleCalendar::ScheduleEntryText(scheduleNo, name));
    Filling = was;
}

void frmSchedDates::Sync(bool grids)
{
    // The previous value is restored at the end, not simply false. Form_Load calls Sync with
    // Filling already on, and Sync calls SyncChecks; clearing the flag in an inner call would
    // expose the rest of the outer fill to the handlers.
    const bool was = Filling;
    Filling = true;
    if (grids) {
        // Looks the month up by its data; a month that is not in the box gives -1 and leaves
        // nothing selected.
        cboStartMonth->setCurrentIndex(cboStartMonth->findData(cal_.StartMonth));
        udStartYear->setValue(cal_.StartYear);
        for (int g = 0; g < 12; ++g) {
            const MonthGrid& m = cal_.Grids[size_t(g)];
            lblMonth[size_t(g)]->setText(m.caption);
            QTableWidget* grid = grdMonth[size_t(g)];
            grid->setProperty("month", int(m.month));
            for (int r = 1; r < 7; ++r)
                for (int c = 0; c < 7; ++c) {
                    // A 0 marks a cell without a day and is shown as an empty text.
                    const int d = m.day[size_t(r)][size_t(c)];
                    grid->item(r, c)->setText(d ? QString::number(d) : QString());
                }
        }
    }
    PaintCells();
    const int mode = cal_.CalendarMode;
    optView->setChecked(mode == kModeView);
    optGroups->setChecked(mode == kModeGroups);
    optHoliday->setChecked(mode == kModeHoliday);
    setOptionColour(optView, mode == kModeView, CalendarModeColor(kModeView));
    setOptionColour(optGroups, mode == kModeGroups, CalendarModeColor(kModeGroups));
    setOptionColour(optHoliday, mode == kModeHoliday, CalendarModeColor(kModeHoliday));
    for (int b = 1; b <= 8; ++b) {
        // A checkable button flips itself when clicked, so its state is set again from cal_: with
        // PressedDay at 3, button 3 is down and the other seven are up.
        dayButtons[size_t(b)]->setChecked(cal_.PressedDay == b);
        const QString key = cal_.ButtonImageKey(b);
        dayButtons[size_t(b)]->setIcon(DayBarIcon(key));
        dayButtons[size_t(b)]->setProperty("imageKey", key);
    }
    SyncChecks();
    Filling = was;
}

// Paints in two passes: all day cells go back to plain white, then each day gets its style.
// Without the first pass, a cell that held a day before the start month changed would keep that
// day's colours.
void frmSchedDates::PaintCells()
{
    // With updates off, a grid is redrawn once at the end instead of along with the changes to its
    // 42 cells.
    for (QTableWidget* g : grdMonth)
        g->setUpdatesEnabled(false);
    for (int g = 0; g < 12; ++g)
        for (int r = 1; r < 7; ++r)
            for (int c = 0; c < 7; ++c) {
                QTableWidgetItem* item = grdMonth[size_t(g)]->item(r, c);
                item->setBackground(Qt::white);
                item->setForeground(BgrColor(calcolor::kPlainText));
                QFont f = item->font();
                f.setBold(false);
                item->setFont(f);
            }
    // The 366 slots leave room for a leap year. A slot without a valid cell must be skipped before
    // its position is used, since GridIndex selects an element of grdMonth.
    for (int n = 1; n <= 366; ++n) {
        const CalendarDay& d = cal_.Days[size_t(n)];
        if (!cal_.IsValidDayCell(d.GridIndex, d.GridRow, d.GridCol))
            continue;
        const CellStyle& s = cal_.Painted[size_t(n)];
        QTableWidgetItem* item = grdMonth[size_t(d.GridIndex)]->item(d.GridRow, d.GridCol);
        item->setBackground(BgrColor(s.back));
        item->setForeground(BgrColor(s.fore));
        QFont f = item->font();
        f.setBold(s.bold);
        item->setFont(f);
    }
    for (QTableWidget* g : grdMonth)
        g->setUpdatesEnabled(true);
}

// Sets ticks, colours and bold type from cal_.Checks. Each of these calls can emit itemChanged,
// which is why Filling is on for the whole loop.
void frmSchedDates::SyncChecks()
{
    const bool was = Filling;
    Filling = true;
    const QColor band = BgrColor(CalendarModeColor(cal_.CalendarMode));
    for (int i = 0; i < lvSchedules->count(); ++i) {
        QListWidgetItem* item = lvSchedules->item(i);
        const int n = item->data(kTagRole).toInt();
        // The range test protects the index into Checks; an item without a number reads as 0 and
        // counts as unticked.
        const bool on = n >= 1 && n <= 16 && cal_.Checks[size_t(n)];
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // Kept equal to the tick just set; otherwise the next colour or text change would be taken
        // for a click.
        item->setData(kLastCheckRole, on);
        // An empty brush gives the entry back the list's own colours.
        item->setBackground(on ? QBrush(band) : QBrush());
        item->setForeground(on ? QBrush(BgrColor(calcolor::kGroupedText)) : QBrush());
        QFont f = item->font();
        f.setBold(on);
        item->setFont(f);
    }
    Filling = was;
}

void frmSchedDates::option_Click(int mode, QRadioButton* option)
{
    if (Filling)
        return;
    // With exclusivity off, a click on the option already selected would uncheck it, so it is
    // checked again. Sync then sets all three options from the mode that cal_ arrived at.
    option->setChecked(true);
    cal_.OptionSelected(mode);
    Sync(false);
}

// The heading row and empty cells are passed on as well; what a press there means is decided in
// cal_.
void frmSchedDates::grdMonth_MouseDown(int grid, int row, int col)
{
    if (Filling)
        return;
    cal_.GridMouseDown(grid, row, col);
    Sync(false);
}

void frmSchedDates::DayBar_ButtonClick(int button)
{
    if (Filling)
        return;
    cal_.DayBarClick(button);
    Sync(false);
}

void frmSchedDates::lvSchedules_ItemCheck(QListWidgetItem* item)
{
    if (Filling || !item)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    // itemChanged also comes for colour and text changes: act on a new tick only.
    if (checked == item->data(kLastCheckRole).toBool())
        return;
    const int n = item->data(kTagRole).toInt();
    // On a refusal the tick is turned back under Filling, and kLastCheckRole stays as it was. If
    // schedule 9 is unticked and its tick is refused, the box returns to unticked and the stored
    // state is still false, so the next attempt counts as new.
    if (!cal_.ItemCheck(n, checked)) {
        Filling = true;
        item->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
        // Plain false is right here, because the handler leaves at the top when Filling is on.
        Filling = false;
        return;
    }
    // Recorded before Sync so that the stored state already matches the tick when the list is
    // refreshed.
    item->setData(kLastCheckRole, checked);
    Sync(false);
}

// Asks cal_ what to list and opens nothing when it answers with show off. A group other than 0
// lists that group; with 0 the weekday decides. The month and day are set before exec, which
// returns only when the list is closed.
void frmSchedDates::cmdEventList_Click()
{
    Attempt({kModule, "cmdEventList_Click"}, [&] {
        const EventListTarget t = cal_.EventList();
        if (!t.show)
            return;
        frmSchedDetails list(main_ ? static_cast<QWidget*>(main_) : this);
        list.SetActiveMonth(t.activeMonth);
        list.SetActiveDay(t.activeDay);
        if (t.group)
            list.SetViewGroup(t.group);
        else
            list.SetViewWeekday(t.weekday);
        list.exec();
    });
}

void frmSchedDates::cmdView_Click()
{
    // Goes through the main window's menu command, so the button and the menu entry open the
    // events in the same way.
    Attempt({kModule, "cmdView_Click"}, [&] { Ctx().mainWindow->RunMenuCommand(QStringLiteral("mnuSchedEvents")); });
}

// Finds the window by the object name that its constructor sets from kModule, so the two must stay
// the same. The result is null when no such window is found or it is of another type.
frmSchedDates* OpenScheduleCalendar(frmMaine& main)
{
    return dynamic_cast<frmSchedDates*>(FindChildWindow(main, QString::fromLatin1(kModule)));
}

void ShowScheduleCalendar(frmMaine& main)
{
    Attempt({"frmMaine", "mnuSchedDates_Click"}, [&] {
        // Hands over a function that makes the window instead of a finished one, so nothing is
        // built unless ShowChildWindow asks for it.
        ShowChildWindow(
            main, QString::fromLatin1(kModule), [](frmMaine& m) -> QWidget* { return new frmSchedDates(&m); }, false);
    });
}

} // namespace qmb
