/*
 * Edits the settings of the call that synchronizes the time clock: trunk, number, attempts, time,
 * days and offset from UTC. The plain number lists carry their numbers as item data, so the code
 * selects and reads them by value and not by position. Loading fills the lists, sets a default
 * time and lets FillBoxes lay the stored row over it. SaveData checks the time first, then gathers
 * the controls into a TimeClockEdits record, where a list without a selection becomes an empty
 * optional.
 */
#include "editors/features/ui/frmTimeClockSynch.h"

#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "editors/features/TimeClockSynch.h"
#include "editors/features/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

// What the masked number field displays when all its eleven digits are zero; eventFilter compares
// against it.
const QString kEmptyShown = QStringLiteral("0-000-000-0000");

// Adds the numbers from and to inclusive and leaves the list blank. The last line is needed
// because Qt selects the first entry added to an empty combo box.
void fillNumbers(QComboBox* list, int from, int to)
{
    for (int n = from; n <= to; ++n)
        list->addItem(QString::number(n), n);
    list->setCurrentIndex(-1);
}

/// The number an entry of a plain number list stands for (none without a selection).
std::optional<int> chosen(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toInt();
}

// A value that isn't on the list leaves the selection as it was. After fillNumbers that means
// blank: 12 attempts in a list of 1 to 9 selects nothing, and chosen() then returns no value.
void choose(QComboBox* list, int value)
{
    const int i = list->findData(value);
    if (i >= 0)
        list->setCurrentIndex(i);
}

} // namespace

frmTimeClockSynch::frmTimeClockSynch(QWidget* parent)
    : OptionWindow("frmTimeClockSynch", QStringLiteral("Time Clock Synchronization"), parent)
{
    SSTab1 = new QTabWidget(this);
    ShowWholeTabs(SSTab1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* connection = new QWidget;
    auto* setup = new QWidget;
    SSTab1->addTab(connection, QStringLiteral("Connection"));
    SSTab1->addTab(setup, QStringLiteral("Setup"));
    body()->addWidget(SSTab1);

    auto* connectionLayout = new QVBoxLayout(connection);
    Frame1 = NamedFrame(connection, "Frame1", "Trunk Access");
    auto* g1 = new QGridLayout(Frame1);
    cboAccess = NamedList(Frame1, "cboAccess");
    AccessNumber = NamedText(Frame1, "AccessNumber", 14);
    // In Qt's mask a 0 is a digit that may be left out, and an open position shows as an
    // underscore. Eleven digits and three dashes make 14 characters.
    AccessNumber->setInputMask(QStringLiteral("0-000-000-0000;_"));
    AccessNumber->installEventFilter(this);
    cboAttempts = NamedList(Frame1, "cboAttempts");
    g1->addWidget(NamedLabel(Frame1, "lblAccess", "Trunk Access Code:"), 0, 0);
    g1->addWidget(cboAccess, 0, 1);
    g1->addWidget(NamedLabel(Frame1, "lblNumber", "Number to be Dialed:"), 1, 0);
    g1->addWidget(AccessNumber, 1, 1);
    g1->addWidget(NamedLabel(Frame1, "lblAttempts", "Number of Attempts:"), 2, 0);
    g1->addWidget(cboAttempts, 2, 1);
    connectionLayout->addWidget(Frame1);

    Frame2 = NamedFrame(connection, "Frame2", "Access Times");
    auto* g2 = new QGridLayout(Frame2);
    // Build creates the time controls, so it must run before the pointers to them are copied
    // below.
    clock_.Build(Frame2);
    txtHourDay = clock_.hour;
    txtMinDay = clock_.minute;
    VSDay = clock_.bar;
    g2->addWidget(NamedLabel(Frame2, "lblTime", "Time to  Dial:"), 0, 0);
    g2->addLayout(clock_.row, 0, 1);
    DayBar = new QWidget(Frame2);
    DayBar->setObjectName(QStringLiteral("DayBar"));
    auto* days = new QHBoxLayout(DayBar);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(0);
    const char* dayNames[8] = {"Holiday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (std::size_t i = 0; i < DayButtons.size(); ++i) {
        auto* b = new QToolButton(DayBar);
        b->setObjectName(QStringLiteral("DayBar%1").arg(i + 1));
        b->setCheckable(true);
        // Just the first letter fits the button, and S and T each stand for two days, so the
        // tooltip and the accessible name carry the full word.
        b->setText(QString(QLatin1Char(dayNames[i][0])));
        b->setToolTip(QString::fromLatin1(dayNames[i]));
        b->setAccessibleName(QString::fromLatin1(dayNames[i]));
        days->addWidget(b);
        DayButtons[i] = b;
        connect(b, &QToolButton::toggled, this, [this] { SetChanged(); });
    }
    days->addStretch();
    g2->addWidget(NamedLabel(Frame2, "lblDays", "Days:"), 1, 0);
    g2->addWidget(DayBar, 1, 1);
    connectionLayout->addWidget(Frame2);

    auto* setupLayout = new QVBoxLayout(setup);
    Frame3 = NamedFrame(setup, "Frame3", "Setup");
    auto* g3 = new QGridLayout(Frame3);
    cboOffset = NamedList(Frame3, "cboOffset");
    lblTimeZone = NamedLabel(Frame3, "lblTimeZone", "");
    AutoDTS = NamedCheck(Frame3, "AutoDTS", "Auto DST Correction:");
    AutoDTS->setLayoutDirection(Qt::RightToLeft);
    g3->addWidget(NamedLabel(Frame3, "lblOffset", "Offset From UTC:"), 0, 0);
    g3->addWidget(cboOffset, 0, 1);
    g3->addWidget(lblTimeZone, 0, 2);
    g3->addWidget(AutoDTS, 1, 0, 1, 2, Qt::AlignLeft);
    setupLayout->addWidget(Frame3);
    setupLayout->addStretch();

    // Connected before the lists are filled, so selecting the stored offset also writes the zone
    // name next to it.
    connect(cboOffset, &QComboBox::currentIndexChanged, this, [this] { cboOffset_Click(); });
    connect(cboAccess, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(cboAttempts, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(AccessNumber, &QLineEdit::textChanged, this, [this] { SetChanged(); });
    connect(AutoDTS, &QCheckBox::toggled, this, [this] { SetChanged(); });
    clock_.Watch(this, [this] { SetChanged(); });

    LoadWindow(QStringLiteral("Loading Time Clock Synchronization..."), [this] {
        fillNumbers(cboOffset, kMinClockOffset, kMaxClockOffset);
        fillNumbers(cboAccess, 0, 99);
        fillNumbers(cboAttempts, 1, 9);
        clock_.time->SetInitDone(false);
        // 23:00 is the starting time; FillBoxes overwrites it with the stored one. If reading the
        // stored row fails, this default remains.
        txtHourDay->setText(QStringLiteral("23"));
        txtMinDay->setText(QStringLiteral("00"));
        Attempt({module(), "FillBoxes"}, [this] { FillBoxes(); });
        clock_.StartOnHour();
        SSTab1->setCurrentIndex(0);
        cboAttempts->setMaxVisibleItems(cboAttempts->count());
    });
}

void frmTimeClockSynch::FillBoxes()
{
    const TimeClockRow r = ReadTimeClock();
    if (const std::optional<int> access = TrunkAccessIndex(r.trunkAccess))
        choose(cboAccess, *access);
    choose(cboAttempts, r.attempts);
    // Padded to two digits, so hour 7 shows as 07.
    txtHourDay->setText(LeadingZeroes(QString::number(r.hour), 2));
    txtMinDay->setText(LeadingZeroes(QString::number(r.minute), 2));
    // The stored format holds both the offset and the daylight saving choice, which are split here
    // for two controls.
    const ClockOffset o = OffsetFromFormat(r.format);
    AutoDTS->setChecked(o.dst);
    choose(cboOffset, o.offset);
    const DayFlags pressed = ButtonsFromDayMask(r.dayMask);
    for (std::size_t i = 0; i < DayButtons.size(); ++i)
        DayButtons[i]->setChecked(pressed[i]);
    AccessNumber->setText(DialNumberToMask(r.number));
}

void frmTimeClockSynch::cboOffset_Click()
{
    const std::optional<int> offset = chosen(cboOffset);
    lblTimeZone->setText(offset ? ClockZoneName(*offset) : QString());
    SetChanged();
}

bool frmTimeClockSynch::eventFilter(QObject* watched, QEvent* event)
{
    // Typing into a stored empty number starts from blank positions.
    if (watched == AccessNumber && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, and control characters such as Backspace leave
        // the zeros in place. The key is still passed on after clearing, so typing 5 gives a 5 in
        // the first position followed by blanks.
        if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20 && AccessNumber->displayText() == kEmptyShown) {
            AccessNumber->clear();
            AccessNumber->setCursorPosition(0);
        }
    }
    return OptionWindow::eventFilter(watched, event);
}

bool frmTimeClockSynch::SaveData()
{
    if (!InfoChanged())
        return true;
    // The window has no seconds, so a fixed 00 completes the time. Checking before anything is
    // gathered means a refused time stores nothing, and the conversions to numbers below see only
    // accepted text.
    if (!clsDateTime::CheckTime(txtHourDay->text(), txtMinDay->text(), QStringLiteral("00"))) {
        MsgBox(QStringLiteral("A valid Time to Dial must be entered for Time Clock Synchronization."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        return false;
    }
    TimeClockEdits e;
    e.offset = chosen(cboOffset);
    e.dst = AutoDTS->isChecked();
    DayFlags pressed{};
    for (std::size_t i = 0; i < DayButtons.size(); ++i)
        pressed[i] = DayButtons[i]->isChecked();
    e.dayMask = DayMaskFromButtons(pressed);
    // displayText keeps the blank positions as underscores, whereas text() would drop them and
    // shift the digits that follow.
    e.number = DialNumberFromMask(AccessNumber->displayText());
    e.hour = txtHourDay->text().toInt();
    e.minute = txtMinDay->text().toInt();
    e.attempts = chosen(cboAttempts);
    e.trunkAccess = chosen(cboAccess);
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] { StoreTimeClock(e); }));
}

} // namespace qmb
