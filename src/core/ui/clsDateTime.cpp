/*
 * Ties small number boxes to one shared scroll bar so that a change in either updates the other.
 * txtGotFocus has to run first, because it gives the bar the range against which later entries are
 * judged. Typing goes through txtChange to Validate_DateTime and, once a valid entry is full, to
 * SendTab; stepping the bar goes through VS_Change; leaving pads or restores the text. Two flags
 * break the loops between the handlers: ignoreScroll_ mutes the bar's handler, initDone_ the
 * box's.
 */
#include "core/ui/clsDateTime.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Utility.h"
#include "core/ui/FocusWatch.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QValidator>

namespace qmb
{

namespace
{

constexpr const char* kModule = "clsDateTime";

QString DigitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

/// Keeps only the digits of whatever reaches the box (a paste, a drop).
class DigitsValidator : public QValidator
{
  public:
    using QValidator::QValidator;
    // Cuts the text down instead of refusing it, so the cursor is recounted: "12:30" with the
    // cursor at 3 becomes "1230" with the cursor at 2. Range and emptiness are left to
    // Validate_DateTime.
    State validate(QString& input, int& pos) const override
    {
        const QString before = input.left(pos);
        input = DigitsOf(input);
        pos = static_cast<int>(DigitsOf(before).size());
        return Acceptable;
    }
};

/// Set on the control the focus moved to by itself once a box was full: a
/// Tab typed there straight away is the user's own move out of the full box,
/// already made, and is dropped, so that "08 Tab 15" fills the hour and then
/// the minutes. Any other key, a click or the focus leaving ends it.
class TabAlreadyMade : public QObject
{
  public:
    explicit TabAlreadyMade(QWidget* landed) : QObject(landed) { landed->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt)
                return false;
            const bool tab = k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier;
            end(watched);
            return tab;
        }
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
            end(watched);
            return false;
        default:
            return false;
        }
    }

  private:
    void end(QObject* watched)
    {
        // The filter comes off at once because deleteLater waits for the event loop, and a second
        // Tab before then must work normally.
        watched->removeEventFilter(this);
        deleteLater();
    }
};

/// Routes one box's keys: digits and backspace only, a paste as its digits.
class DigitKeys : public QObject
{
  public:
    explicit DigitKeys(QLineEdit* box) : QObject(box), box_(box), boxObject_(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != boxObject_)
            return QObject::eventFilter(watched, event);
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->matches(QKeySequence::Paste)) {
            const QString digits = DigitsOf(QGuiApplication::clipboard()->text());
            // insert() replaces the selection, so inserting nothing would delete the selected
            // text; a paste without digits is dropped instead.
            if (!digits.isEmpty())
                box_->insert(digits);
            return true;
        }
        const QString t = k->text();
        // Codes below 0x20, such as Backspace, skip the test, and so do keys without text, such as
        // the Tab that SendTab makes.
        if (t.size() == 1 && t.at(0).unicode() >= 0x20) {
            std::int16_t key = static_cast<std::int16_t>(t.at(0).unicode());
            Allow_digits_only(key);
            if (key == 0)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
    /// The box as a QObject, taken while it was whole: on its way out it is
    /// no QLineEdit any more, and the events of its end come here too.
    QObject* boxObject_;
};

} // namespace

clsDateTime::clsDateTime(QObject* parent) : QObject(parent) {}

// At most nine digits keeps toInt() inside an int. "07" gives -7; anything that is not such a
// number gives 0, which callers check against the bar's range.
int clsDateTime::NegatedValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9 || !AllDigits(t))
        return 0;
    return -t.toInt();
}

void clsDateTime::setBar(QScrollBar* bar, int value)
{
    // Goes back to the earlier state, not to false, so a caller that had already muted the bar
    // keeps it muted.
    const bool was = ignoreScroll_;
    ignoreScroll_ = true;
    bar->setValue(value);
    ignoreScroll_ = was;
}

// The bar must already have this box's range. With -12 to -1, "07" moves the bar to -7, while
// "13", "00" and an empty box set entryInvalid_ and leave the bar where it is.
bool clsDateTime::Validate_DateTime(QLineEdit* box, QScrollBar* bar)
{
    bool ok = false;
    Attempt({kModule, "Validate_DateTime"}, [&] {
        const QString t = box->text();
        if (!t.isEmpty() && t.size() <= 9 && AllDigits(t)) {
            const int v = -t.toInt();
            if (v >= bar->minimum() && v <= bar->maximum()) {
                ignoreScroll_ = true;
                bar->setValue(v);
                ignoreScroll_ = false;
                entryInvalid_ = false;
                ok = true;
                return;
            }
        }
        entryInvalid_ = true;
    });
    return ok;
}

void clsDateTime::txtChange(QLineEdit* box, QScrollBar* bar, QLineEdit* dayBox)
{
    if (!initDone_)
        return;
    Attempt({kModule, "txtChange"}, [&] {
        if (!Validate_DateTime(box, bar))
            return;
        if (currentField_ == kFieldMonth && dayBox && dayBox != box) {
            // Off while the day is written, so the day box's change handler returns at once
            // instead of checking the day against the month's range.
            initDone_ = false;
            dayBox->setText(QStringLiteral("01"));
            initDone_ = true;
        }
        const int full = currentField_ == kFieldYear ? 4 : 2;
        if (box->text().size() == full)
            SendTab(box);
    });
}

void clsDateTime::txtGotFocus(QLineEdit* box, QScrollBar* bar, std::int16_t kind, std::int16_t month, std::int16_t year)
{
    Attempt({kModule, "txtGotFocus"}, [&] {
        ignoreScroll_ = true;
        entryInvalid_ = false;
        currentField_ = kind;
        savedText_ = box->text();
        box->setSelection(0, static_cast<int>(box->text().size()));
        int lowest = 0, highest = 0;
        FieldLimits(kind, month, year, lowest, highest);
        // Negating swaps the ends: limits 1 and 12 give -12 to -1. setRange can itself move the
        // bar, hence the muting above.
        bar->setRange(-highest, -lowest);
        const int v = NegatedValue(box->text());
        // A number outside the range starts the bar at its maximum, which stands for the lowest
        // allowed number.
        bar->setValue(v < bar->minimum() || v > bar->maximum() ? bar->maximum() : v);
        ignoreScroll_ = false;
        Validate_DateTime(box, bar);
    });
    ignoreScroll_ = false;
}

void clsDateTime::txtKeyPress(std::int16_t& keyAscii)
{
    Allow_digits_only(keyAscii);
}

bool clsDateTime::txtLostFocus(QLineEdit* box, QScrollBar* bar)
{
    bool replaced = false;
    Attempt({kModule, "txtLostFocus"}, [&] {
        // Without this, padding "7" to "07" would run txtChange, which would take the box as just
        // filled and send a Tab.
        initDone_ = false;
        if (currentField_ != kFieldYear && box->text().size() != 4)
            box->setText(LeadingZeroes(box->text(), 2));
        initDone_ = true;
        if (!entryInvalid_)
            return;
        entryInvalid_ = false;
        initDone_ = false;
        box->setText(savedText_);
        const int v = NegatedValue(savedText_);
        setBar(bar, v < bar->minimum() || v > bar->maximum() ? bar->maximum() : v);
        initDone_ = true;
        replaced = true;
        // The message waits until the focus change has finished, then the
        // box gets the focus back.
        QPointer<QLineEdit> target(box);
        // Having this object as context cancels the message if the object is destroyed first; the
        // QPointer covers a box destroyed before the focus returns.
        QTimer::singleShot(0, this, [target] {
            MsgBox(QStringLiteral("Invalid Entry"), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Invalid Data"));
            if (target)
                target->setFocus(Qt::OtherFocusReason);
        });
    });
    initDone_ = true;
    return replaced;
}

void clsDateTime::VS_Change(QLineEdit* box, QScrollBar* bar)
{
    Attempt({kModule, "VS_Change"}, [&] {
        entryInvalid_ = false;
        if (ignoreScroll_)
            return;
        // A bar at -5 writes "05", or plain "5" in a year box.
        const QString n = QString::number(-bar->value());
        box->setText(currentField_ == kFieldYear ? n : LeadingZeroes(n, 2));
        box->selectAll();
        box->setFocus(Qt::OtherFocusReason);
    });
}

void clsDateTime::SendTab(QLineEdit* from)
{
    QPointer<QLineEdit> box(from);
    QTimer::singleShot(0, this, [box] {
        // A Tab the user typed before this one went out has moved on already.
        if (!box || box->window()->focusWidget() != box)
            return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &release);
        QWidget* landed = box->window()->focusWidget();
        // Installed after the made-up Tab has been delivered, so that it can only catch the user's
        // own. Nothing is installed when the focus stayed in the box.
        if (landed && landed != box)
            new TabAlreadyMade(landed);
    });
}

void clsDateTime::WatchField(QLineEdit* box, std::function<void()> gotFocus, std::function<void()> lostFocus)
{
    box->setValidator(new DigitsValidator(box));
    box->installEventFilter(new DigitKeys(box));
    WatchFocus(box, std::move(gotFocus), std::move(lostFocus));
}

} // namespace qmb
