/*
 * Shows a month calendar in a dialog and exchanges a date with the caller through three public
 * number fields. The first show copies the fields into the calendar, and OK copies the selected
 * day back before closing. Cancel only closes, so the fields then stay as loading left them.
 */
#include "core/ui/frmCalendar.h"

#include "core/ErrorReport.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"

#include <QCalendarWidget>
#include <QColor>
#include <QPalette>
#include <QTextCharFormat>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kForm = "frmCalendar";
}

frmCalendar::frmCalendar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(QStringLiteral("Calendar"));
    auto* layout = new QVBoxLayout(this);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGridVisible(false);
    // The weekends and the days of the months either side in colours that
    // read on the calendar's white (Qt's own red and grey are too pale).
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat weekend = MonthView1->weekdayTextFormat(day);
        weekend.setForeground(QColor(192, 0, 0));
        MonthView1->setWeekdayTextFormat(day, weekend);
    }
    QPalette shades = MonthView1->palette();
    // The calendar paints the neighbouring months' days in the disabled text colour, so changing
    // this group alone leaves the shown month's days as they are.
    shades.setColor(QPalette::Disabled, QPalette::Text, QColor(112, 112, 112));
    MonthView1->setPalette(shades);
    layout->addWidget(MonthView1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmCalendar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events also arrive when a minimised window is restored; loading again would throw away
    // the day the user has picked. The fields must therefore be set before the first show.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
}

void frmCalendar::Form_Load()
{
    Attempt({kForm, "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        // Without this step 29 February 2023 would be an invalid date and the check below would
        // skip it, leaving the calendar on its initial selection, the current day.
        if (ourMonth == 2 && ourDay == 29 && !IsLeapYear(ourYear))
            ourDay = 28;
        const QDate date(ourYear, ourMonth, ourDay);
        if (date.isValid())
            MonthView1->setSelectedDate(date);
    });
}

void frmCalendar::cmdOk_Click()
{
    Attempt({kForm, "cmdOK_Click"}, [&] {
        const QDate d = MonthView1->selectedDate();
        ourMonth = std::int16_t(d.month());
        ourDay = std::int16_t(d.day());
        ourYear = std::int16_t(d.year());
    });
    accept();
}

void frmCalendar::cmdCancel_Click()
{
    reject();
}

} // namespace qmb
