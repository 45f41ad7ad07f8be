/*
 * Lets the user pick a source schedule, a target schedule and a span of time of day, then copies
 * the source's events in that span to the target. Form_Load runs before the first show and fills
 * both lists through FillBoxes, which ends in SetTimeFields to set the times to the source's own
 * span. cmdCopy_Click checks the input, copies, refills the lists and refreshes the Schedules
 * window. One clsDateTime serves both time rows, so the row handlers pass it the box and arrows
 * concerned, and field_ remembers each row's last focused box.
 */
#include "editors/schedules/ui/frmCopyEvents.h"

#include "core/Capabilities.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "editors/schedules/CopyEvents.h"
#include "editors/schedules/ui/frmScheds.h"

#include <QComboBox>
#include <QGridLayout>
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
constexpr const char* kModule = "frmCopyEvents";
}

// Keeps a bare pointer to the Schedules window without owning it, so that window has to outlive
// the dialog; null is allowed and only means that nothing is refreshed after a copy. The lists
// stay empty until the first show.
frmCopyEvents::frmCopyEvents(frmScheds* schedules, QWidget* parent) : QDialog(parent), schedules_(schedules)
{
    setObjectName(QStringLiteral("frmCopyEvents"));
    setWindowTitle(QStringLiteral("Copy Time Events"));
    auto* grid = new QGridLayout(this);
    const auto label = [&](const char* name, const char* text, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0);
    };
    label("lblFrom", "FROM Time Schedule:", 0);
    cboFrom = new QComboBox(this);
    cboFrom->setObjectName(QStringLiteral("cboFrom"));
    grid->addWidget(cboFrom, 0, 1);
    for (int row = 0; row < 2; ++row) {
        label(row == 0 ? "lblStart" : "lblStop", row == 0 ? "Start Time:" : "Stop Time:", 1 + row);
        auto* line = new QHBoxLayout;
        txtHour[std::size_t(row)] = new QLineEdit(QStringLiteral("00"), this);
        txtHour[std::size_t(row)]->setObjectName(QStringLiteral("txtHour_%1").arg(row));
        txtMin[std::size_t(row)] = new QLineEdit(QStringLiteral("00"), this);
        txtMin[std::size_t(row)]->setObjectName(QStringLiteral("txtMin_%1").arg(row));
        VSTime[std::size_t(row)] = new SpinArrows(this);
        VSTime[std::size_t(row)]->setObjectName(QStringLiteral("VSTime_%1").arg(row));
        for (QLineEdit* box : {txtHour[std::size_t(row)], txtMin[std::size_t(row)]}) {
            box->setMaxLength(2);
            FitDigitBox(box, 2, 32);
        }
        VSTime[std::size_t(row)]->setFixedHeight(txtHour[0]->sizeHint().height());
        line->addWidget(txtHour[std::size_t(row)]);
        auto* colon = new QLabel(QStringLiteral(":"), this);
        colon->setObjectName(QStringLiteral("Label1_%1").arg(row));
        line->addWidget(colon);
        line->addWidget(txtMin[std::size_t(row)]);
        line->addWidget(VSTime[std::size_t(row)]);
        line->addStretch();
        grid->addLayout(line, 1 + row, 1);
    }
    label("lblTo", "TO Time Schedule:", 3);
    cboTo = new QComboBox(this);
    cboTo->setObjectName(QStringLiteral("cboTo"));
    grid->addWidget(cboTo, 3, 1);
    auto* buttons = new QHBoxLayout;
    cmdCopy = new QPushButton(QStringLiteral("Co&py"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    // Room the dialog has over lies under the lists, above the buttons.
    grid->setRowStretch(4, 1);
    grid->addLayout(buttons, 5, 0, 1, 2);

    dt_ = new clsDateTime(this);
    for (int row = 0; row < 2; ++row) {
        clsDateTime::WatchField(
            txtHour[std::size_t(row)], [this, row] { gotFocus(row, kFieldHour); },
            [this, row] { lostFocus(row, kFieldHour); });
        clsDateTime::WatchField(
            txtMin[std::size_t(row)], [this, row] { gotFocus(row, kFieldMinute); },
            [this, row] { lostFocus(row, kFieldMinute); });
        connect(txtHour[std::size_t(row)], &QLineEdit::textChanged, this, [this, row] { changed(row, kFieldHour); });
        connect(txtMin[std::size_t(row)], &QLineEdit::textChanged, this, [this, row] { changed(row, kFieldMinute); });
        connect(VSTime[std::size_t(row)], &QScrollBar::valueChanged, this, [this, row] { spin(row); });
    }
    // Filling the list can change its index several times; filling_ keeps those changes from
    // resetting the times until FillBoxes does so once at its end.
    connect(cboFrom, &QComboBox::currentIndexChanged, this, [this] {
        Attempt({kModule, "cboFrom_Click"}, [&] {
            if (!filling_)
                SetTimeFields();
        });
    });
    connect(cmdCopy, &QPushButton::clicked, this, &frmCopyEvents::cmdCopy_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { Attempt({kModule, "cmdClose_Click"}, [&] { reject(); }); });
    FitListsToItems(this);
}

// Loads only before the first show, so CurrSched must be set by then; showing the same dialog
// again keeps its lists and times.
void frmCopyEvents::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmCopyEvents::Form_Load()
{
    const Where where{kModule, "Form_Load"};
    BusyPointer busy;
    busy.on();
    Attempt(where, [&] {
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading..."));
        UseOwnerIcon(this);
        const ConfigState& cfg = Ctx().config;
        limits_ = GetEventLimits(cfg.CurSystemType, cfg.CurFileVersion);
    });
    FillBoxes(CurrSched, 0);
    // Sized and centred once the lists hold the names of the schedules.
    Attempt(where, [&] { FitToScreen(this); });
    busy.off();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

// Refills both lists and selects the zero-based schedules from and to. The From list holds only
// schedules with events, the To list holds them all. A To row therefore equals the schedule index,
// but a From row need not: if only indexes 0 and 4 have events, index 4 sits in From row 1.
void frmCopyEvents::FillBoxes(int from, int to)
{
    Attempt({kModule, "FillBoxes"}, [&] {
        filling_ = true;
        cboFrom->clear();
        cboTo->clear();
        const ConfigState& cfg = Ctx().config;
        const bool enhanced = SysEnhanced(cfg.CurSystemType, cfg.CurFileVersion);
        const QStringList names = enhanced ? ScheduleNames() : QStringList(17);
        const int schedules = SysNumSchedules(cfg.CurSystemType, cfg.CurFileVersion);
        for (int s = 0; s < schedules; ++s) {
            const QString text = ScheduleItemText(s, names, enhanced);
            if (GetNumSchedEvents(std::int16_t(s)) > 0) {
                cboFrom->addItem(text);
                if (s == from)
                    cboFrom->setCurrentIndex(cboFrom->count() - 1);
            }
            cboTo->addItem(text);
            if (s == to)
                cboTo->setCurrentIndex(cboTo->count() - 1);
        }
        // A source without events was not added, so the first listed schedule stands in for it. If
        // no schedule has events, the index stays at -1 and sourceIndex() passes that on.
        if (cboFrom->count() > 0 && cboFrom->currentIndex() < 0)
            cboFrom->setCurrentIndex(0);
        if (cboTo->count() > 0 && cboTo->currentIndex() < 0)
            cboTo->setCurrentIndex(0);
        SizeComboInFrame(this, cboFrom, this, 12);
        SizeComboInFrame(this, cboTo, this, 12);
    });
    // Reset outside the block, so that a block which ends early does not leave cboFrom muted. The
    // times are then set once, for the final selection.
    filling_ = false;
    SetTimeFields();
}

// Reads the schedule from the number at the front of the text, as the row does not give it: text
// starting with 5 gives index 4. Returns -1 when nothing is selected.
int frmCopyEvents::sourceIndex() const
{
    return cboFrom->currentIndex() < 0 ? -1 : LeadingValue(cboFrom->currentText()) - 1;
}

// Sets row 0 to the time of the source's first event and row 1 to that of its last, or both to
// 00:00 when there is no source or no span. Events from 7:05 to 15:30 give 07, 05, 15 and 30.
void frmCopyEvents::SetTimeFields()
{
    Attempt({kModule, "SetTimeFields"}, [&] {
        // setText can fire textChanged and so reach dt_ through changed(). The flag is down while
        // the boxes are written and goes up again last, which marks these writes as setup.
        dt_->SetInitDone(false);
        for (int row = 0; row < 2; ++row) {
            txtHour[std::size_t(row)]->setText(QStringLiteral("00"));
            txtMin[std::size_t(row)]->setText(QStringLiteral("00"));
        }
        const int s = sourceIndex();
        int fh = 0, fm = 0, lh = 0, lm = 0;
        if (s >= 0 && ScheduleEventSpan(s, fh, fm, lh, lm)) {
            txtHour[0]->setText(LeadingZeroes(QString::number(fh), 2));
            txtMin[0]->setText(LeadingZeroes(QString::number(fm), 2));
            txtHour[1]->setText(LeadingZeroes(QString::number(lh), 2));
            txtMin[1]->setText(LeadingZeroes(QString::number(lm), 2));
        }
        field_ = {0, 0};
        // Keeps the time of the source's last event for the check in cmdCopy_Click, which needs it
        // even after the user has edited the stop boxes.
        lastHour_ = txtHour[1]->text().toInt();
        lastMinute_ = txtMin[1]->text().toInt();
        dt_->SetCurrentField(0);
        // setRange and setValue can emit valueChanged, which runs spin() while the rows are still
        // being set up; the flag brackets them.
        dt_->SetIgnoreScroll(true);
        for (int row = 0; row < 2; ++row) {
            // The arrows hold the hour negated: 15 is stored as -15, so a lower value means a
            // later hour and -23 is the limit.
            VSTime[std::size_t(row)]->setRange(-23, 0);
            VSTime[std::size_t(row)]->setValue(-txtHour[std::size_t(row)]->text().toInt());
        }
        dt_->SetIgnoreScroll(false);
        dt_->SetInitDone(true);
    });
}

void frmCopyEvents::gotFocus(int row, int kind)
{
    Attempt({kModule, kind == kFieldHour ? "txtHour_GotFocus" : "txtMin_GotFocus"}, [&] {
        field_[std::size_t(row)] = kind;
        QLineEdit* box = kind == kFieldHour ? txtHour[std::size_t(row)] : txtMin[std::size_t(row)];
        dt_->txtGotFocus(box, VSTime[std::size_t(row)], std::int16_t(kind), 0, 0);
    });
}

void frmCopyEvents::lostFocus(int row, int kind)
{
    Attempt({kModule, kind == kFieldHour ? "txtHour_LostFocus" : "txtMin_LostFocus"}, [&] {
        QLineEdit* box = kind == kFieldHour ? txtHour[std::size_t(row)] : txtMin[std::size_t(row)];
        dt_->txtLostFocus(box, VSTime[std::size_t(row)]);
    });
}

void frmCopyEvents::changed(int row, int kind)
{
    Attempt({kModule, kind == kFieldHour ? "txtHour_Change" : "txtMin_Change"}, [&] {
        QLineEdit* box = kind == kFieldHour ? txtHour[std::size_t(row)] : txtMin[std::size_t(row)];
        dt_->txtChange(box, VSTime[std::size_t(row)], box);
    });
}

// The box focused last may belong to the other row, so this row's own entry in field_ goes into
// dt_ before the box is chosen.
void frmCopyEvents::spin(int row)
{
    Attempt({kModule, "VSTime_Change"}, [&] {
        dt_->SetCurrentField(std::int16_t(field_[std::size_t(row)]));
        QLineEdit* box = dt_->GetCurrentField() == kFieldMinute ? txtMin[std::size_t(row)] : txtHour[std::size_t(row)];
        dt_->VS_Change(box, VSTime[std::size_t(row)]);
    });
}

void frmCopyEvents::cmdCopy_Click()
{
    const Where where{kModule, "cmdCopy_Click"};
    const int source = sourceIndex();
    const int target = cboTo->currentIndex();
    // Checked before anything changes: a refusal shows its message, moves the focus to the control
    // concerned and ends here. source can be -1, so CopyEvents must not run before this.
    const auto refusal = CheckCopyRequest(source, target, txtHour[0]->text(), txtMin[0]->text(), txtHour[1]->text(),
                                          txtMin[1]->text(), lastHour_, lastMinute_);
    if (refusal) {
        MsgBox(refusal->text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        switch (refusal->focus) {
        case CopyFocus::From:
            cboFrom->setFocus();
            break;
        case CopyFocus::StartHour:
            txtHour[0]->setFocus();
            break;
        case CopyFocus::StopHour:
            txtHour[1]->setFocus();
            break;
        case CopyFocus::To:
            cboTo->setFocus();
            break;
        }
        return;
    }
    setEnabled(false);
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Copying time events..."));
    const int result =
        CopyEvents(source, target, txtHour[0]->text().trimmed().toInt(), txtMin[0]->text().trimmed().toInt(),
                   txtHour[1]->text().trimmed().toInt(), txtMin[1]->text().trimmed().toInt(), limits_);
    // The target may have gained its first events and now belong in the From list. This also
    // resets the time boxes, so it has to follow CopyEvents, whose arguments are read from them.
    FillBoxes(source, target);
    Attempt(where, [&] {
        if (!schedules_)
            return;
        // A copy into the schedule on display changes the list shown there; a copy into another
        // one leaves that list alone, and only the add buttons are updated.
        if (target == CurrSched)
            schedules_->FillEvents(target);
        else
            schedules_->SetAddButtons();
    });
    MarkDataChanged();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    busy.off();
    const CopyReport report = CopyResultReport(result, source, target, limits_);
    MsgBox(report.text, MsgButtons::OK, report.information ? MsgIcon::Information : MsgIcon::Exclamation, report.title);
    setEnabled(true);
}

} // namespace qmb
