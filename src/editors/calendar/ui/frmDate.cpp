/*
 * Shows the controller's date and time in six boxes and sends an edited set back to it. The menu
 * command reads the clock before any window exists and opens one only for a reply that parses; if
 * a window is already open, it is brought forward and refreshed instead. The reply travels through
 * DateString to the first show, where InitializeDisplay spreads it over the boxes. Refresh reads
 * again and Update builds a command from the boxes. One clsDateTime checks both groups, so
 * curDateField_ and curTimeField_ remember which box each bar belongs to.
 */
#include "editors/calendar/ui/frmDate.h"

#include "core/ui/WindowSizing.h"
#include "link/ControllerClock.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "shell/ui/frmMaine.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmDate";

// Serves both the two-digit boxes and the four-digit year; the length limits typing and also
// selects the width passed on.
QLineEdit* box(QWidget* parent, const QString& name, const QString& text, int length)
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    b->setMaxLength(length);
    FitDigitBox(b, length, length == 4 ? 56 : 32);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

QLabel* separator(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QScrollBar* spinBar(QWidget* parent, const char* name)
{
    auto* bar = new SpinArrows(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFocusPolicy(Qt::TabFocus);
    bar->setFixedHeight(40);
    bar->setPageStep(1);
    return bar;
}

} // namespace

// main may be null: the later uses of main_ in this class check for it first.
frmDate::frmDate(frmMaine* main, QWidget* parent) : QWidget(parent), main_(main)
{
    setObjectName(QStringLiteral("frmDate"));
    setWindowTitle(QStringLiteral("System Date and Time"));

    frameDate = new QGroupBox(QStringLiteral("Date ( mm/dd/yyyy )"), this);
    frameDate->setObjectName(QStringLiteral("frameDate"));
    txtDate[0] = box(frameDate, QStringLiteral("txtDate_0"), QStringLiteral("00"), 2);
    txtDate[1] = box(frameDate, QStringLiteral("txtDate_1"), QStringLiteral("00"), 2);
    txtDate[2] = box(frameDate, QStringLiteral("txtDate_2"), QStringLiteral("0000"), 4);
    VSDate = spinBar(frameDate, "VSDate");
    auto* dateRow = new QHBoxLayout(frameDate);
    dateRow->addWidget(txtDate[0]);
    dateRow->addWidget(separator(frameDate, "Label1", "/"));
    dateRow->addWidget(txtDate[1]);
    dateRow->addWidget(separator(frameDate, "Label2", "/"));
    dateRow->addWidget(txtDate[2]);
    dateRow->addWidget(VSDate);
    dateRow->addStretch();

    frameTime = new QGroupBox(QStringLiteral("Time ( hh:mm:ss )"), this);
    frameTime->setObjectName(QStringLiteral("frameTime"));
    for (int i = 0; i < 3; ++i)
        txtTime[size_t(i)] = box(frameTime, QStringLiteral("txtTime_%1").arg(i), QStringLiteral("00"), 2);
    VSTime = spinBar(frameTime, "VSTime");
    auto* timeRow = new QHBoxLayout(frameTime);
    timeRow->addWidget(txtTime[0]);
    timeRow->addWidget(separator(frameTime, "Label3", ":"));
    timeRow->addWidget(txtTime[1]);
    timeRow->addWidget(separator(frameTime, "Label4", ":"));
    timeRow->addWidget(txtTime[2]);
    timeRow->addWidget(VSTime);
    timeRow->addStretch();

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdUpdate = button("cmdUpdate", "&Update");
    cmdRefresh = button("cmdRefresh", "&Refresh");
    cmdClose = button("cmdClose", "&Close");
    sb1 = new QStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    status_ = new QLabel(sb1);
    status_->setObjectName(QStringLiteral("sb1Panel1"));
    sb1->addWidget(status_, 1);

    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    frames->addWidget(frameDate);
    frames->addWidget(frameTime);
    layout->addLayout(frames);
    // A window drawn larger keeps its room above its buttons.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    layout->addWidget(sb1);

    const QList<QWidget*> order{txtDate[0], txtDate[1], txtDate[2], VSDate,     txtTime[0], txtTime[1],
                                txtTime[2], VSTime,     cmdUpdate,  cmdRefresh, cmdClose};
    // Eleven controls give ten links, running through the date, the time and then the buttons.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    dt_ = new clsDateTime(this);
    // Index i means month, day, year in the date group and hour, minute, second in the time group;
    // the handlers turn it into a field number.
    for (int i = 0; i < 3; ++i) {
        clsDateTime::WatchField(
            txtDate[size_t(i)], [this, i] { txtDate_GotFocus(i); }, [this, i] { txtDate_LostFocus(i); });
        connect(txtDate[size_t(i)], &QLineEdit::textChanged, this, [this, i] { txtDate_Change(i); });
        clsDateTime::WatchField(
            txtTime[size_t(i)], [this, i] { txtTime_GotFocus(i); }, [this, i] { txtTime_LostFocus(i); });
        connect(txtTime[size_t(i)], &QLineEdit::textChanged, this, [this, i] { txtTime_Change(i); });
    }
    connect(VSDate, &QScrollBar::valueChanged, this, [this] { VSDate_Change(); });
    connect(VSTime, &QScrollBar::valueChanged, this, [this] { VSTime_Change(); });
    connect(cmdUpdate, &QPushButton::clicked, this, &frmDate::cmdUpdate_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmDate::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDate::cmdClose_Click);
}

void frmDate::showEvent(QShowEvent* event)
{
    // The loading belongs to the first show only; when the window is shown again, the boxes keep
    // their contents.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmDate::Form_Load()
{
    Attempt({kModule, "Form_Load"}, [&] {
        if (main_) {
            CenterMDIScreen(this, main_);
            setWindowIcon(main_->windowIcon());
        }
        // The reply is used once and then cleared. With an empty string the boxes keep the zeros
        // they were built with.
        InitializeDisplay(DateString);
        DateString.clear();
    });
}

void frmDate::InitializeDisplay(const QString& reply)
{
    Attempt({kModule, "InitializeDisplay"}, [&] {
        ClockFields f;
        // An empty or unreadable reply leaves boxes and bars as they were. This return leaves only
        // the lambda, so the two resets after it still run.
        if (reply.isEmpty() || !ParseClockReply(reply, f))
            return;
        // Each setText below also fires txtDate_Change or txtTime_Change, so the helper is told
        // that filling is under way.
        dt_->SetInitDone(false);
        txtDate[0]->setText(f.month);
        txtDate[1]->setText(f.day);
        txtDate[2]->setText(f.year);
        txtTime[0]->setText(f.hour);
        txtTime[1]->setText(f.minute);
        txtTime[2]->setText(f.second);
        // The bars start on the first box of each group, matching the ranges set below.
        curDateField_ = kFieldMonth;
        curTimeField_ = kFieldHour;
        dt_->SetCurrentField(kFieldMonth);
        dt_->SetIgnoreScroll(true);
        // As the numbers are held negated, 03/15 at 14 hours puts this bar at -3 and the time bar
        // at -14. The range is set before the value because setValue clamps to the current range.
        VSDate->setRange(-12, -1);
        VSDate->setValue(-f.month.toInt());
        VSTime->setRange(-23, 0);
        VSTime->setValue(-f.hour.toInt());
        dt_->SetIgnoreScroll(false);
        dt_->SetInitDone(true);
    });
    // Repeated outside the guarded block, so a filling that breaks off halfway does not leave the
    // bars ignored.
    dt_->SetIgnoreScroll(false);
    dt_->SetInitDone(true);
}

void frmDate::SetStatusMsg(const QString& text)
{
    status_->setText(text);
}
QString frmDate::StatusText() const
{
    return status_->text();
}

// Blocks input to this window and the main window during an exchange with the controller. Every
// busy(true) needs its busy(false) on each way out, or both windows stay disabled.
void frmDate::busy(bool on)
{
    if (on) {
        setEnabled(false);
        if (main_)
            main_->setEnabled(false);
        // Override cursors stack up, so a second one is not pushed on top of one already in place.
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        ResetPointer();
        if (main_)
            main_->setEnabled(true);
        setEnabled(true);
    }
}

void frmDate::RefreshDateTime()
{
    busy(true);
    SetStatusMsg(QStringLiteral("Refreshing date and time..."));
    QString reply;
    // The reply stays empty when the read fails or breaks off, and the boxes then keep their old
    // values beside the failure text.
    Attempt({kModule, "RefreshDateTime"}, [&] { reply = ReadControllerClock(); });
    if (reply.isEmpty()) {
        SetStatusMsg(QStringLiteral("Refresh Failed"));
    } else {
        InitializeDisplay(reply);
        SetStatusMsg(QString());
    }
    busy(false);
}

void frmDate::cmdUpdate_Click()
{
    busy(true);
    SetStatusMsg(QStringLiteral("Updating date and time..."));
    ClockFields f;
    f.month = txtDate[0]->text();
    f.day = txtDate[1]->text();
    f.year = txtDate[2]->text();
    f.hour = txtTime[0]->text();
    f.minute = txtTime[1]->text();
    f.second = txtTime[2]->text();
    QString command, message, title;
    // On refusal the builder supplies the message and title shown below, and nothing is sent.
    if (!BuildSetClockCommand(f, command, message, title)) {
        SetStatusMsg(QString());
        // The busy state ends before the message box opens, since the box waits for the user and
        // both windows would stay disabled meanwhile.
        busy(false);
        MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation, title);
        return;
    }
    // The boxes keep the typed values whether or not the controller accepted them; only the status
    // text differs.
    const bool ok = SetControllerClock(command);
    SetStatusMsg(ok ? QString() : QStringLiteral("Update Failed"));
    busy(false);
}

void frmDate::cmdClose_Click()
{
    CloseWindow(this);
}

void frmDate::txtDate_GotFocus(int index)
{
    // Box 0, 1 or 2 becomes the month, day or year field, which relies on those three field
    // numbers being consecutive.
    curDateField_ = static_cast<std::int16_t>(index + kFieldMonth);
    const bool isDay = index == 1;
    // Only the day goes with a month and a year, since its upper limit depends on them: with 02
    // and 2024 in the boxes, 2 and 2024 are passed. The other two fields pass zeros.
    dt_->txtGotFocus(txtDate[size_t(index)], VSDate, curDateField_,
                     isDay ? static_cast<std::int16_t>(txtDate[0]->text().toInt()) : std::int16_t(0),
                     isDay ? static_cast<std::int16_t>(txtDate[2]->text().toInt()) : std::int16_t(0));
}

void frmDate::txtDate_LostFocus(int index)
{
    // After a refused entry the helper hands the focus back to the box.
    dt_->txtLostFocus(txtDate[size_t(index)], VSDate);
}

void frmDate::txtDate_Change(int index)
{
    // An edit of the month names the day box as the third argument, because which days exist
    // depends on the month. The day and year boxes name themselves.
    dt_->txtChange(txtDate[size_t(index)], VSDate, index == 0 ? txtDate[1] : txtDate[size_t(index)]);
}

void frmDate::VSDate_Change()
{
    // The helper's current field may belong to the time group if a time box had the focus last, so
    // the date group's own field is put back first.
    dt_->SetCurrentField(curDateField_);
    const int kind = dt_->GetCurrentField();
    // The range check keeps the array index within 0 to 2 whatever field the helper reports.
    if (kind >= kFieldMonth && kind <= kFieldYear)
        dt_->VS_Change(txtDate[size_t(kind - kFieldMonth)], VSDate);
}

void frmDate::txtTime_GotFocus(int index)
{
    // The index is used as the field number without an offset, so hour, minute and second must be
    // 0, 1 and 2. VSTime_Change relies on the same when it indexes txtTime by field.
    curTimeField_ = static_cast<std::int16_t>(index);
    dt_->txtGotFocus(txtTime[size_t(index)], VSTime, curTimeField_, 0, 0);
}

void frmDate::txtTime_LostFocus(int index)
{
    dt_->txtLostFocus(txtTime[size_t(index)], VSTime);
}

void frmDate::txtTime_Change(int index)
{
    dt_->txtChange(txtTime[size_t(index)], VSTime, txtTime[size_t(index)]);
}

void frmDate::VSTime_Change()
{
    // Mirrors VSDate_Change: the time group's field is restored before the step, as a date box may
    // have had the focus since.
    dt_->SetCurrentField(curTimeField_);
    const int kind = dt_->GetCurrentField();
    if (kind >= kFieldHour && kind <= kFieldSecond)
        dt_->VS_Change(txtTime[size_t(kind)], VSTime);
}

// ---- The menu command ---------------------------------------------------------

void mnuDate_Click(frmMaine& main)
{
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
        // The cast gives null for every other kind of child window, and a hidden frame is passed
        // over as if it were not open.
        auto* open = dynamic_cast<frmDate*>(sub->widget());
        if (!open || sub->isHidden())
            continue;
        // Brings back a minimized window before it is activated; a maximized one returns to its
        // normal size too.
        sub->showNormal();
        main.mdiArea()->setActiveSubWindow(sub);
        sub->raise();
        open->RefreshDateTime();
        return;
    }
    BusyPointer pointer;
    pointer.on();
    main.SetStatusMsg(QStringLiteral("Retrieving date and time..."));
    QAction* transfer = main.Item(QStringLiteral("mnuTransfer"));
    // The transfer entry is off while the clock is being read.
    transfer->setEnabled(false);
    if (QMBIsStillThere()) {
        QString reply = modQMBCommands::GetDateTimeString();
        ClockFields unused;
        // Parsed only to test it; a garbled reply is emptied and so ends in the same message as no
        // reply.
        if (!ParseClockReply(reply, unused))
            reply.clear();
        // Pointer, status line and menu entry are restored before a message box can open and wait
        // for the user.
        pointer.off();
        main.SetStatusMsg(QStringLiteral("Ready"));
        transfer->setEnabled(true);
        if (reply.isEmpty()) {
            MsgBox(QStringLiteral("Unable to get Date and Time."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("System Error"));
        } else {
            auto* w = new frmDate(&main);
            // Has to be set before the window is first shown, because Form_Load takes the reply
            // from here and runs only once.
            w->DateString = reply;
            main.AddChild(w);
        }
    } else {
        main.SetStatusMsg(QStringLiteral("Ready"));
        pointer.off();
        MsgBox(LostCommsText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
        // Runs after the user has closed the message, so the notice about the lost link comes
        // before the disconnect.
        main.RunMenuCommand(QStringLiteral("mnuDisconnect"));
    }
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

void InstallClockCommands(frmMaine& main)
{
    // The handler holds main by reference and so must not run after main is gone.
    main.SetCommandHandler(QStringLiteral("mnuDate"), [&main] { mnuDate_Click(main); });
}

} // namespace qmb
