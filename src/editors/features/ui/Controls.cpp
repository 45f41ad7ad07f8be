/*
 * Builds named controls for option windows and runs a pair of hour and minute boxes that share one
 * spin bar. The object names let a control be found by name later. For HourMinuteBoxes the order
 * is Build, then Watch, then StartOnHour, since each uses pointers the one before has set.
 * Checking and stepping of values is left to clsDateTime, which the signal handlers call.
 */
#include "editors/features/ui/Controls.h"

#include "core/DateTimeFields.h"
#include "core/Utility.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/clsDateTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace qmb
{

namespace
{

// Looks at each key press before the box does and swallows those that Allow_digits_only turns into
// 0.
class DigitKeyFilter : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // Keys without text, such as the arrows, and control characters below 0x20, such as
            // backspace and Enter, go through unjudged.
            if (t.size() == 1 && t.at(0).unicode() >= 0x20) {
                auto key = std::int16_t(t.at(0).unicode());
                Allow_digits_only(key);
                if (key == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QLabel* NamedLabel(QWidget* parent, const char* name, const char* caption)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QComboBox* NamedList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    return c;
}

QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setLayoutDirection(Qt::RightToLeft); // caption first, box on the right
    return c;
}

QGroupBox* NamedFrame(QWidget* parent, const char* name, const char* caption)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

QLineEdit* NamedText(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Zero or less keeps Qt's own default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

void DigitKeysOnly(QLineEdit* box)
{
    // The box is the filter's parent and deletes it along with itself.
    box->installEventFilter(new DigitKeyFilter(box));
}

void HourMinuteBoxes::Build(QWidget* frame)
{
    hour = NamedText(frame, "txtHourDay", 2);
    colon = NamedLabel(frame, "lblColon", ":");
    minute = NamedText(frame, "txtMinDay", 2);
    bar = new SpinArrows(frame);
    bar->setObjectName(QStringLiteral("VSDay"));
    for (QLineEdit* box : {hour, minute})
        FitDigitBox(box, 2, 32);
    // The row has no parent yet; it gets one when the caller adds it to the frame's layout.
    row = new QHBoxLayout;
    row->addWidget(hour);
    row->addWidget(colon);
    row->addWidget(minute);
    row->addWidget(bar);
    row->addStretch();
}

// The handlers keep a pointer to this object, so it must stay in place as long as the window's
// controls can signal. changed is called without a test and must be given; the other two may be
// empty.
void HourMinuteBoxes::Watch(QWidget* window, std::function<void()> changed, std::function<void()> entered,
                            std::function<void()> leftClean)
{
    time = new clsDateTime(window);
    for (auto [box, kind] : {std::pair{hour, int(kFieldHour)}, std::pair{minute, int(kFieldMinute)}}) {
        QLineEdit* b = box;
        const std::int16_t k = std::int16_t(kind);
        clsDateTime::WatchField(
            b,
            [this, b, k, entered] {
                time->txtGotFocus(b, bar, k, 0, 0);
                if (entered)
                    entered();
            },
            [this, b, leftClean] {
                // A true result from txtLostFocus counts as a complaint, and leftClean is then
                // skipped.
                if (!time->txtLostFocus(b, bar) && leftClean)
                    leftClean();
            });
        QObject::connect(b, &QLineEdit::textChanged, window, [this, b, changed] {
            time->txtChange(b, bar, b);
            changed();
        });
    }
    // The one bar serves both boxes; the current field decides which of them a step changes.
    QObject::connect(bar, &QScrollBar::valueChanged, window,
                     [this] { time->VS_Change(time->GetCurrentField() == kFieldHour ? hour : minute, bar); });
}

void HourMinuteBoxes::StartOnHour()
{
    // Setting the range and value can signal valueChanged, which would reach VS_Change; both flags
    // are set first and put back last. For 14:30 the bar gets -14, and an empty hour box gives 0.
    time->SetInitDone(false);
    time->SetCurrentField(kFieldHour);
    time->SetIgnoreScroll(true);
    bar->setRange(-23, 0);
    bar->setValue(-hour->text().toInt());
    time->SetIgnoreScroll(false);
    time->SetInitDone(true);
}

} // namespace qmb
