/*
 * Builds and runs an option window of eight rows, Sunday to Saturday and a holiday row, each with
 * a day time and a night time made of two boxes and one spin bar. The constructor makes the
 * widgets and ties them to one clsDateTime helper; the first show loads the stored table and then
 * places the bars. A box that gets the focus records itself as its bar's current field, and a
 * moved bar is applied to that field. SaveData gathers the boxes into a table again, but only once
 * a change has been marked. The helper's init-done and ignore-scroll switches frame the load and
 * must be turned back after it.
 */
#include "editors/calendar/ui/frmDayNightTiming.h"

#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/clsDateTime.h"
#include "editors/calendar/TimeSettings.h"
#include "editors/calendar/ui/CalendarWidgets.h"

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
constexpr const char* kModule = "frmDayNightTiming";
// Row i of the window takes name i here and entry i of the stored table, so the order matters and
// the list must have kRows entries.
const char* const kRowNames[] = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                 "Thursday", "Friday", "Saturday", "Holiday"};
} // namespace

frmDayNightTiming::frmDayNightTiming(QWidget* parent)
    : OptionWindow(kModule, QStringLiteral("Day / Night Timing"), parent)
{
    SetKeysPressButtons(true);
    SetCancelMarksUnload(false);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    auto* label2 = new QLabel(QStringLiteral("Day (HH:MM)"), Frame1);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label3 = new QLabel(QStringLiteral("Night (HH:MM)"), Frame1);
    label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(label2, 0, 1, 1, 4);
    grid->addWidget(label3, 0, 5, 1, 4);
    dt_ = new clsDateTime(this);
    // Collects the widgets in reading order while the rows are made; the tab chain at the end
    // follows it and finishes on the three buttons.
    QList<QWidget*> order;
    int colon = 0;
    // Both colons of a row draw on one running number: row 0 gets Label4_0 and Label4_1, row 7
    // gets Label4_14 and Label4_15.
    auto colonLabel = [&] {
        auto* l = new QLabel(QStringLiteral(":"), Frame1);
        l->setObjectName(QStringLiteral("Label4_%1").arg(colon++));
        return l;
    };
    for (int i = 0; i < kRows; ++i) {
        const size_t r = size_t(i);
        Label1[r] = new QLabel(QString::fromLatin1(kRowNames[i]), Frame1);
        Label1[r]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        txtHourDay[r] = DateBox(Frame1, QStringLiteral("txtHourDay_%1").arg(i), QStringLiteral("12"));
        txtMinDay[r] = DateBox(Frame1, QStringLiteral("txtMinDay_%1").arg(i));
        VSDay[r] = SpinBar(Frame1, QStringLiteral("VSDay_%1").arg(i));
        txtHourNight[r] = DateBox(Frame1, QStringLiteral("txtHourNight_%1").arg(i), QStringLiteral("12"));
        txtMinNight[r] = DateBox(Frame1, QStringLiteral("txtMinNight_%1").arg(i));
        VSNight[r] = SpinBar(Frame1, QStringLiteral("VSNight_%1").arg(i));
        grid->addWidget(Label1[r], i + 1, 0);
        grid->addWidget(txtHourDay[r], i + 1, 1);
        grid->addWidget(colonLabel(), i + 1, 2);
        grid->addWidget(txtMinDay[r], i + 1, 3);
        grid->addWidget(VSDay[r], i + 1, 4);
        grid->addWidget(txtHourNight[r], i + 1, 5);
        grid->addWidget(colonLabel(), i + 1, 6);
        grid->addWidget(txtMinNight[r], i + 1, 7);
        grid->addWidget(VSNight[r], i + 1, 8);
        order << txtHourDay[r] << txtMinDay[r] << VSDay[r] << txtHourNight[r] << txtMinNight[r] << VSNight[r];

        // Each box: its kind, its row's bar and which of the row's fields it is.
        auto watch = [this, i](QLineEdit* box, QScrollBar* bar, std::int16_t kind,
                               std::array<std::int16_t, kRows>& current) {
            // The reference to current leads to the member array the caller passed in, not to
            // something local, so these handlers can still write to it after the constructor has
            // ended.
            clsDateTime::WatchField(
                box,
                [this, box, bar, kind, &current, i] {
                    current[size_t(i)] = kind;
                    dt_->txtGotFocus(box, bar, kind, 0, 0);
                },
                [this, box, bar] { dt_->txtLostFocus(box, bar); });
            // textChanged fires for setText as well as for typing, so the fills in Form_Load pass
            // through here too.
            connect(box, &QLineEdit::textChanged, this, [this, box, bar] {
                dt_->txtChange(box, bar, box);
                SetChanged();
            });
        };
        watch(txtHourDay[r], VSDay[r], kFieldHour, curDayField_);
        watch(txtMinDay[r], VSDay[r], kFieldMinute, curDayField_);
        watch(txtHourNight[r], VSNight[r], kFieldHour, curNightField_);
        watch(txtMinNight[r], VSNight[r], kFieldMinute, curNightField_);
        // The helper is shared by all sixteen bars, so this row's field is put into it before the
        // scroll is applied; otherwise the field of the row used last would count. With the minute
        // recorded for row 3, moving VSDay[3] goes to txtMinDay[3].
        connect(VSDay[r], &QScrollBar::valueChanged, this, [this, i] {
            dt_->SetCurrentField(curDayField_[size_t(i)]);
            dt_->VS_Change(dt_->GetCurrentField() == kFieldHour ? txtHourDay[size_t(i)] : txtMinDay[size_t(i)],
                           VSDay[size_t(i)]);
        });
        connect(VSNight[r], &QScrollBar::valueChanged, this, [this, i] {
            dt_->SetCurrentField(curNightField_[size_t(i)]);
            dt_->VS_Change(dt_->GetCurrentField() == kFieldHour ? txtHourNight[size_t(i)] : txtMinNight[size_t(i)],
                           VSNight[size_t(i)]);
        });
    }
    RoomBelowAndRight(grid);
    order << cmdOK << cmdCancel << cmdApply;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    body()->addWidget(Frame1);
}

// Loads on the first show only, so a window hidden and shown again keeps what was typed. The flag
// is set before the load so that a show event during it cannot start a second one.
void frmDayNightTiming::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
        // The window opens on its first box, not on its buttons.
        txtHourDay[0]->setFocus();
    }
    OptionWindow::showEvent(event);
}

// Works in a fixed order: defaults, stored times, bars. The bars come last because their positions
// are read from the hour boxes.
void frmDayNightTiming::Form_Load()
{
    LoadWindow(QStringLiteral("Loading Day/Night Timing..."), [this] {
        dt_->SetInitDone(false);
        for (int i = 0; i < kRows; ++i) {
            txtHourDay[size_t(i)]->setText(QStringLiteral("12"));
            txtHourNight[size_t(i)]->setText(QStringLiteral("12"));
            txtMinDay[size_t(i)]->setText(QStringLiteral("00"));
            txtMinNight[size_t(i)]->setText(QStringLiteral("00"));
            curDayField_[size_t(i)] = kFieldHour;
            curNightField_[size_t(i)] = kFieldHour;
        }
        FillBoxes();
        dt_->SetCurrentField(kFieldHour);
        // setRange and setValue emit valueChanged when the value moves, so scrolls are ignored
        // before the first bar is touched.
        dt_->SetIgnoreScroll(true);
        for (int i = 0; i < kRows; ++i) {
            // A stored hour above 23 stays in its box; its bar stops at the end of its range.
            VSDay[size_t(i)]->setRange(-23, 0);
            // A bar holds the hour negated: 12 becomes -12, 00 becomes 0, and text that is no
            // number counts as 0. A step towards the bar's start therefore means a later hour,
            // from -12 to -13.
            VSDay[size_t(i)]->setValue(-txtHourDay[size_t(i)]->text().toInt());
            VSNight[size_t(i)]->setRange(-23, 0);
            VSNight[size_t(i)]->setValue(-txtHourNight[size_t(i)]->text().toInt());
        }
    });
    dt_->SetIgnoreScroll(false);
    dt_->SetInitDone(true);
}

void frmDayNightTiming::FillBoxes()
{
    const DayNightTable t = LoadDayNightTimes();
    for (int i = 0; i < kRows; ++i) {
        txtHourDay[size_t(i)]->setText(t[size_t(i)].dayHour);
        txtMinDay[size_t(i)]->setText(t[size_t(i)].dayMinute);
        txtHourNight[size_t(i)]->setText(t[size_t(i)].nightHour);
        txtMinNight[size_t(i)]->setText(t[size_t(i)].nightMinute);
    }
}

// An unchanged window reports success without writing anything.
bool frmDayNightTiming::SaveData()
{
    if (!InfoChanged())
        return true;
    DayNightTable t;
    for (int i = 0; i < kRows; ++i)
        t[size_t(i)] = {txtHourDay[size_t(i)]->text(), txtMinDay[size_t(i)]->text(), txtHourNight[size_t(i)]->text(),
                        txtMinNight[size_t(i)]->text()};
    bool stored = false;
    int failedRow = -1;
    int row = -1;
    // Checked before the save because the answer decides about the focus afterwards: only a table
    // judged Same, with a failed row reported, sends the user to that row's day hour. failedRow
    // starts at -1, so a save that names no row leaves the focus alone.
    const bool same = CheckDayNightTimes(t, row) == DayNightCheck::Same;
    Attempt({kModule, "SaveData"}, [&] { stored = SaveDayNightTimes(t, &failedRow); });
    if (!stored) {
        if (same && failedRow >= 0)
            txtHourDay[size_t(failedRow)]->setFocus();
        // A failed save leaves without calling FinishSave.
        return false;
    }
    return FinishSave(true);
}

} // namespace qmb
