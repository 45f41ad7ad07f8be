/*
 * Lets the user pick a daylight saving method and, for the manual one, a spring and a fall date
 * with an hour. The first show loads the stored settings into the controls; after that every
 * change of method or box raises InfoChanged. The chosen method decides whether the explanation or
 * the date boxes are visible. OK passes the method and both rows to SaveDaylightSaving and closes
 * only if they were stored, while Cancel drops the edits. One clsDateTime serves all boxes and
 * bars, so each bar handler names its field before applying a step.
 */
#include "editors/calendar/ui/frmDST.h"

#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "editors/calendar/CalendarClock.h"
#include "editors/calendar/TimeSettings.h"
#include "editors/calendar/ui/CalendarWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmDST";
} // namespace

frmDST::frmDST(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(kModule));
    setWindowTitle(QStringLiteral("Daylight Saving Time"));
    frameDST = new QGroupBox(QStringLiteral("Daylight Saving Time Correction"), this);
    frameDST->setObjectName(QStringLiteral("frameDST"));
    cboDST = new QComboBox(frameDST);
    cboDST->setObjectName(QStringLiteral("cboDST"));
    lblDST = new QLabel(frameDST);
    lblDST->setObjectName(QStringLiteral("lblDST"));
    lblDST->setWordWrap(true);
    lblDST->setMinimumWidth(360);
    // As tall as the longest explanation needs at that width, in the font
    // in use: the dates' frame and the explanation take turns in that room.
    {
        // The texts are measured on a throwaway label with the same font, so lblDST carries none
        // of them. If they needed 48, 64 and 32 pixels, the minimum height would become 64.
        QLabel probe;
        probe.setFont(lblDST->font());
        probe.setWordWrap(true);
        int tallest = 0;
        const int sysType = Ctx().config.CurSystemType;
        for (int mode : {kDst1987, kDstTimeServer, kDst2007}) {
            probe.setText(DstExplanation(mode, sysType));
            tallest = std::max(tallest, probe.heightForWidth(lblDST->minimumWidth()));
        }
        lblDST->setMinimumHeight(tallest);
    }
    lblDST->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDST->hide();
    frameTimes = new QGroupBox(frameDST);
    frameTimes->setObjectName(QStringLiteral("frameTimes"));
    frameTimes->hide();

    auto* times = new QGridLayout(frameTimes);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, frameTimes);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    times->addWidget(label("lblDate", QStringLiteral("Date (MM/DD)")), 0, 1, 1, 4);
    times->addWidget(label("lblTime", QStringLiteral("Time (HH:MM)")), 0, 5, 1, 4);
    dt_ = new clsDateTime(this);
    QList<QWidget*> order{cboDST};
    // Index 0 is spring and 1 is fall in every array here; the grid row is i + 1 because row 0
    // holds the headings.
    for (int i = 0; i < 2; ++i) {
        const size_t r = size_t(i);
        times->addWidget(
            label(i == 0 ? "lblSpring" : "lblFall", i == 0 ? QStringLiteral("Spring:") : QStringLiteral("Fall:")),
            i + 1, 0);
        txtMonth[r] = DateBox(frameTimes, QStringLiteral("txtMonth_%1").arg(i));
        txtDay[r] = DateBox(frameTimes, QStringLiteral("txtDay_%1").arg(i));
        vsDate[r] = SpinBar(frameTimes, QStringLiteral("vsDate_%1").arg(i));
        txtHour[r] = DateBox(frameTimes, QStringLiteral("txtHour_%1").arg(i));
        txtMin[r] = DateBox(frameTimes, QStringLiteral("txtMin_%1").arg(i));
        // Changes happen on the full hour: the minutes are shown as 00, cannot be typed and are
        // not part of what SaveData passes on.
        txtMin[r]->setReadOnly(true);
        VSTime[r] = SpinBar(frameTimes, QStringLiteral("VSTime_%1").arg(i));
        auto* slash = new QLabel(QStringLiteral("/"), frameTimes);
        slash->setObjectName(QStringLiteral("lblSlash_%1").arg(i));
        auto* colon = new QLabel(QStringLiteral(":"), frameTimes);
        colon->setObjectName(QStringLiteral("lblColon_%1").arg(i));
        times->addWidget(txtMonth[r], i + 1, 1);
        times->addWidget(slash, i + 1, 2);
        times->addWidget(txtDay[r], i + 1, 3);
        times->addWidget(vsDate[r], i + 1, 4);
        times->addWidget(txtHour[r], i + 1, 5);
        times->addWidget(colon, i + 1, 6);
        times->addWidget(txtMin[r], i + 1, 7);
        times->addWidget(VSTime[r], i + 1, 8);
        order << txtMonth[r] << txtDay[r] << vsDate[r] << txtHour[r] << txtMin[r] << VSTime[r];

        // Each row has its own remembered field, so the spring bar can be on the month while the
        // fall bar is on the day.
        WatchMonthDay(this, dt_, txtMonth[r], txtDay[r], vsDate[r], &curDateField_[r], [this] { SetChanged(); });
        clsDateTime::WatchField(
            txtHour[r],
            [this, i] {
                dt_->txtGotFocus(txtHour[size_t(i)], VSTime[size_t(i)], kFieldHour, 0, 0);
                Ctx().mainWindow->SetStatusMsg(QStringLiteral("Time must be between 02:00 and 22:00."));
            },
            [this, i] {
                // The hour hint stays in the status line when txtLostFocus returns true, and gives
                // way to Ready otherwise.
                if (!dt_->txtLostFocus(txtHour[size_t(i)], VSTime[size_t(i)]))
                    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
            });
        connect(txtHour[r], &QLineEdit::textChanged, this, [this, i] {
            dt_->txtChange(txtHour[size_t(i)], VSTime[size_t(i)], txtHour[size_t(i)]);
            SetChanged();
        });
        connect(VSTime[r], &QScrollBar::valueChanged, this, [this, i] {
            // The hour is the only box this bar steps, so the field is fixed here and needs no
            // remembered value as the date bar does.
            dt_->SetCurrentField(kFieldHour);
            if (dt_->GetCurrentField() == kFieldHour)
                dt_->VS_Change(txtHour[size_t(i)], VSTime[size_t(i)]);
        });
    }

    RoomBelowAndRight(times);
    // The explanation and the dates take turns in one place, as large as
    // the larger of them: the window keeps one size whatever the method, and
    // what the method shows reads from the top, under the list.
    auto* frame = new QVBoxLayout(frameDST);
    frame->addWidget(cboDST);
    auto* turns = new QWidget(frameDST);
    turns->setObjectName(QStringLiteral("turns"));
    TakeTurnsInOnePlace(turns, {lblDST, frameTimes});
    // Both start hidden; cboDST_Click shows at most one of them, according to the method.
    lblDST->hide();
    frameTimes->hide();
    frame->addWidget(turns);
    frame->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameDST);
    layout->addLayout(OkCancelRow(this, cmdOK, cmdCancel));
    order << cmdOK << cmdCancel;
    // Links each control to the next: the list, six per row and the two buttons make 15 controls
    // and 14 links.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    connect(cboDST, &QComboBox::currentIndexChanged, this, [this] { cboDST_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmDST::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDST::cmdCancel_Click);
}

void frmDST::showEvent(QShowEvent* event)
{
    // A dialog gets a show event each time it appears; loading again would overwrite what the user
    // has typed.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmDST::Form_Load()
{
    // Filling the list and the boxes fires the same signals as typing does, and SetChanged ignores
    // them while this is set.
    filling_ = true;
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Daylight Saving Time..."));
    Attempt({kModule, "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        const ConfigState& cfg = Ctx().config;
        const DstSettings s = LoadDaylightSaving(cfg.CurSystemType, cfg.CurFileVersion);
        cboDST->clear();
        for (const DstEntry& e : s.entries)
            cboDST->addItem(e.text, e.mode);
        FitComboToItems(cboDST);
        cboDST->setCurrentIndex(0);
        // Called directly because setCurrentIndex sends no signal when entry 0 is already current,
        // as it is after the first addItem.
        cboDST_Click();
        // Held off while the boxes are filled, since every setText also runs txtChange through the
        // connections.
        dt_->SetInitDone(false);
        for (int i = 0; i < 2; ++i) {
            txtMonth[size_t(i)]->setText(s.rows[size_t(i)].month);
            txtDay[size_t(i)]->setText(s.rows[size_t(i)].day);
            txtHour[size_t(i)]->setText(s.rows[size_t(i)].hour);
            txtMin[size_t(i)]->setText(QStringLiteral("00"));
            curDateField_[size_t(i)] = kFieldMonth;
        }
        // If no entry carries the stored mode, nothing is selected here and the first entry stays
        // current.
        SelectListItem(s.mode);
        dt_->SetCurrentField(kFieldMonth);
        // Setting the ranges and values below can fire valueChanged, which leads to VS_Change and
        // from there back to the boxes.
        dt_->SetIgnoreScroll(true);
        for (int i = 0; i < 2; ++i) {
            // Bars hold their number negated: month 03 sits at -3 and hour 14 at -14. The range
            // has to come first because setValue clamps to the range in force; a month of 00
            // therefore ends at -1.
            vsDate[size_t(i)]->setRange(-12, -1);
            vsDate[size_t(i)]->setValue(-txtMonth[size_t(i)]->text().toInt());
            VSTime[size_t(i)]->setRange(-23, 0);
            VSTime[size_t(i)]->setValue(-txtHour[size_t(i)]->text().toInt());
        }
    });
    // These resets stand outside the guarded block, so they also run when loading returns early or
    // breaks off inside it.
    dt_->SetIgnoreScroll(false);
    dt_->SetInitDone(true);
    InfoChanged = false;
    filling_ = false;
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

bool frmDST::SelectListItem(int mode)
{
    const int i = cboDST->findData(mode);
    if (i < 0)
        return false;
    cboDST->setCurrentIndex(i);
    cboDST_Click(); // also when the entry was selected already
    return true;
}

// Runs for a user's choice and, called directly, during loading. A method outside the four known
// ones hides both the text and the dates.
void frmDST::cboDST_Click()
{
    Attempt({kModule, "cboDST_Click"}, [&] {
        const int mode = cboDST->currentData().toInt();
        if (mode == kDstManual) {
            lblDST->clear();
            lblDST->hide();
            frameTimes->show();
        } else if (mode == kDst1987 || mode == kDstTimeServer || mode == kDst2007) {
            lblDST->setText(DstExplanation(mode, Ctx().config.CurSystemType));
            lblDST->show();
            frameTimes->hide();
        } else {
            lblDST->clear();
            lblDST->hide();
            frameTimes->hide();
        }
    });
    SetChanged();
}

void frmDST::SetChanged()
{
    if (!filling_)
        InfoChanged = true;
}

// Returns true when there is nothing to store, so a true result does not by itself mean that
// something was written.
bool frmDST::SaveData()
{
    if (!InfoChanged)
        return true;
    std::array<DstRow, 2> rows;
    for (int i = 0; i < 2; ++i)
        rows[size_t(i)] = {txtMonth[size_t(i)]->text(), txtDay[size_t(i)]->text(), txtHour[size_t(i)]->text()};
    // Starts as false so that a save that breaks off counts as not stored.
    bool stored = false;
    DstCheck failed = DstCheck::Ok;
    Attempt({kModule, "SaveData"},
            [&] { stored = SaveDaylightSaving(cboDST->currentData().toInt(), rows, CalendarToday().year(), &failed); });
    if (!stored) {
        // Both of these failures concern the two dates together, so the focus goes to the fall
        // month. After other failures the focus is left alone.
        if (failed == DstCheck::DatesSame || failed == DstCheck::FallBeforeSpring)
            txtMonth[1]->setFocus();
        return false;
    }
    InfoChanged = false;
    return true;
}

void frmDST::cmdOK_Click()
{
    if (InfoChanged) {
        // A refused save leaves the dialog open with the entries still in the boxes and
        // InfoChanged still set.
        if (!SaveData())
            return;
        InfoChanged = false;
        // Reached only after edits were stored; pressing OK on an unchanged dialog just closes it.
        MarkDataChanged();
    }
    accept();
}

void frmDST::cmdCancel_Click()
{
    InfoChanged = false;
    reject();
}

// OK, Cancel, Escape and the title bar's close button all end up in this call, which makes it the
// one place for the clean-up.
void frmDST::done(int result)
{
    Attempt({kModule, "Form_Unload"}, [] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
    QDialog::done(result);
}

} // namespace qmb
