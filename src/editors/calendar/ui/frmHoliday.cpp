/*
 * Builds and runs an option window of fifteen holiday rows, each with an enable box, a month and a
 * day, a spin bar and a button for a date picker. The first show sets every row to an unticked
 * 01/01 and then ticks and fills rows from the front with the stored holidays. Ticking goes
 * through the toggled signal, so loading and clicking enable a row in the same way. SaveData
 * passes all rows, ticked or not, to SaveHolidays with the current year. Loading and the picker
 * both suspend the shared clsDateTime helper while they rewrite boxes and bars.
 */
#include "editors/calendar/ui/frmHoliday.h"

#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/Utility.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "core/ui/frmCalendar.h"
#include "editors/calendar/CalendarClock.h"
#include "editors/calendar/TimeSettings.h"
#include "editors/calendar/ui/CalendarWidgets.h"
#include "shell/ui/frmMaine.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmHoliday";
} // namespace

frmHoliday::frmHoliday(frmMaine* main, QWidget* parent)
    : OptionWindow(kModule, QStringLiteral("Holidays"), parent), main_(main)
{
    SetKeysPressButtons(true);
    SetCancelMarksUnload(false);
    Frame1 = new QGroupBox(QStringLiteral("Holidays"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    dt_ = new clsDateTime(this);
    // Gives each bar a field to move before either of its boxes has had the focus.
    curField_.fill(kFieldMonth);
    QList<QWidget*> order;
    for (int i = 0; i < kRows; ++i) {
        const size_t r = size_t(i);
        Label1[r] = new QLabel(QStringLiteral("Holiday %1").arg(i + 1), Frame1);
        Label1[r]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        chkEnable[r] = new QCheckBox(Frame1);
        chkEnable[r]->setObjectName(QStringLiteral("chkEnable_%1").arg(i));
        txtMonth[r] = DateBox(Frame1, QStringLiteral("txtMonth_%1").arg(i));
        Label2[r] = new QLabel(QStringLiteral("/"), Frame1);
        Label2[r]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        txtDay[r] = DateBox(Frame1, QStringLiteral("txtDay_%1").arg(i));
        vsDate[r] = SpinBar(Frame1, QStringLiteral("vsDate_%1").arg(i));
        cmdCalendar[r] = new QPushButton(Frame1);
        cmdCalendar[r]->setObjectName(QStringLiteral("cmdCalendar_%1").arg(i));
        cmdCalendar[r]->setIcon(CalendarButtonIcon());
        // In a dialog, Enter pressed in a box can trigger an auto-default button, which here would
        // open a picker.
        cmdCalendar[r]->setAutoDefault(false);
        // Rows 0 to 7 on the left, 8 to 14 on the right.
        const int gridRow = i < 8 ? i : i - 8;
        // Each half takes seven columns, so starting the right one at 8 leaves column 7 free as a
        // gap. Row 9 lands on grid row 1, columns 8 to 14.
        const int col = i < 8 ? 0 : 8;
        grid->addWidget(Label1[r], gridRow, col);
        grid->addWidget(chkEnable[r], gridRow, col + 1);
        grid->addWidget(txtMonth[r], gridRow, col + 2);
        grid->addWidget(Label2[r], gridRow, col + 3);
        grid->addWidget(txtDay[r], gridRow, col + 4);
        grid->addWidget(vsDate[r], gridRow, col + 5);
        grid->addWidget(cmdCalendar[r], gridRow, col + 6);
        order << chkEnable[r] << txtMonth[r] << txtDay[r] << vsDate[r] << cmdCalendar[r];

        // Receives the address of this row's entry in curField_, so the field chosen by focus and
        // the resets to month in this class share one value.
        WatchMonthDay(this, dt_, txtMonth[r], txtDay[r], vsDate[r], &curField_[r], [this] { SetChanged(); });
        connect(chkEnable[r], &QCheckBox::toggled, this, [this, i] { chkEnable_Click(i); });
        connect(cmdCalendar[r], &QPushButton::clicked, this, [this, i] { cmdCalendar_Click(i); });
    }
    RoomBelowAndRight(grid);
    order << cmdOK << cmdCancel << cmdApply;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    body()->addWidget(Frame1);
}

void frmHoliday::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    OptionWindow::showEvent(event);
}

void frmHoliday::Form_Load()
{
    LoadWindow(QStringLiteral("Loading Holidays..."), [this] {
        dt_->SetInitDone(false);
        for (int i = 0; i < kRows; ++i) {
            txtMonth[size_t(i)]->setText(QStringLiteral("01"));
            txtDay[size_t(i)]->setText(QStringLiteral("01"));
            // toggled fires only when the state changes. A new box is already unticked, so
            // setChecked(false) alone would not reach chkEnable_Click and the row's widgets would
            // stay enabled; ticking first forces the change.
            chkEnable[size_t(i)]->setChecked(true);
            chkEnable[size_t(i)]->setChecked(false);
            curField_[size_t(i)] = kFieldMonth;
        }
        FillBoxes();
        dt_->SetIgnoreScroll(true);
        dt_->SetCurrentField(kFieldMonth);
        for (int i = 0; i < kRows; ++i)
            resetBar(i);
    });
    dt_->SetIgnoreScroll(false);
    dt_->SetInitDone(true);
}

// Places the bar by month, negated: 03 becomes -3. setValue keeps to the range, so an empty box,
// read as 0, ends at -1. Both callers have scrolls ignored first, since these calls can emit
// valueChanged.
void frmHoliday::resetBar(int row)
{
    QScrollBar* bar = vsDate[size_t(row)];
    bar->setRange(-12, -1);
    bar->setValue(-txtMonth[size_t(row)]->text().toInt());
}

// Holiday i goes to row i; entries past the fifteenth are dropped, and rows without one keep the
// defaults from Form_Load.
void frmHoliday::FillBoxes()
{
    const std::vector<HolidayDate> dates = LoadHolidays();
    for (size_t i = 0; i < dates.size() && i < size_t(kRows); ++i) {
        chkEnable[i]->setChecked(true);
        txtMonth[i]->setText(LeadingZeroes(QString::number(dates[i].month), 2));
        txtDay[i]->setText(LeadingZeroes(QString::number(dates[i].day), 2));
    }
}

// The enable box itself is not in the list, or a row switched off could not be switched on again.
// A disabled row keeps its date text.
void frmHoliday::chkEnable_Click(int row)
{
    const size_t r = size_t(row);
    const bool on = chkEnable[r]->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(Label1[r]), static_cast<QWidget*>(Label2[r]), static_cast<QWidget*>(cmdCalendar[r]),
          static_cast<QWidget*>(txtMonth[r]), static_cast<QWidget*>(txtDay[r]), static_cast<QWidget*>(vsDate[r])})
        w->setEnabled(on);
    SetChanged();
}

void frmHoliday::cmdCalendar_Click(int row)
{
    const size_t r = size_t(row);
    Attempt({kModule, "cmdCalendar_Click"}, [&] {
        const int year = CalendarToday().year();
        frmCalendar picker(main_ ? static_cast<QWidget*>(main_) : this);
        picker.ourMonth = std::int16_t(txtMonth[r]->text().toInt());
        picker.ourDay = std::int16_t(txtDay[r]->text().toInt());
        picker.ourYear = std::int16_t(year);
        // Cancelling, or a month of 0, leaves both texts alone; the bar and the current field
        // still go back to the month below.
        const bool picked = picker.exec() == QDialog::Accepted && picker.ourMonth != 0;
        dt_->SetInitDone(false);
        dt_->SetIgnoreScroll(true);
        if (picked) {
            txtMonth[r]->setText(LeadingZeroes(QString::number(picker.ourMonth), 2));
            // The test uses CalendarToday's year, whatever year the picker was left on: 29
            // February becomes 02/28 when that year is 2025 and stays 02/29 in 2028.
            const bool leapDay = picker.ourMonth == 2 && picker.ourDay == 29;
            txtDay[r]->setText(leapDay && !IsLeapYear(std::int16_t(year))
                                   ? QStringLiteral("28")
                                   : LeadingZeroes(QString::number(picker.ourDay), 2));
        }
        // resetBar positions the bar as a month, so the recorded field must be the month as well;
        // left on the day, the next step would be applied to the wrong box.
        dt_->SetCurrentField(kFieldMonth);
        curField_[r] = kFieldMonth;
        resetBar(row);
        txtMonth[r]->setFocus();
    });
    dt_->SetIgnoreScroll(false);
    dt_->SetInitDone(true);
}

bool frmHoliday::SaveData()
{
    if (!InfoChanged())
        return true;
    std::vector<HolidayRow> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({chkEnable[size_t(i)]->isChecked(), txtMonth[size_t(i)]->text(), txtDay[size_t(i)]->text()});
    // Stays false unless SaveHolidays returns true, and FinishSave is told the result either way.
    bool stored = false;
    Attempt({kModule, "SaveData"}, [&] { stored = SaveHolidays(rows, CalendarToday().year()); });
    return FinishSave(stored);
}

} // namespace qmb
