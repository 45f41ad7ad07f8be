#pragma once
// The shared behaviour of a group of small date and time boxes with one
// vertical spin bar: digits only, the range of each kind of box, the bar that
// steps the number (it holds the negated number, so its upper arrow raises
// the number shown), filling to two digits, moving on when a box is full,
// resetting the day when the month changes, and "Invalid Entry" when the
// user leaves a box with a number out of range.
//
// A window creates one instance per group, lets WatchField route each box's
// keys and focus changes, connects each box's textChanged to its own change
// handler and the bar's valueChanged to its own bar handler, and forwards
// them to the operations below.
#include "core/DateTimeFields.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QLineEdit;
class QScrollBar;

namespace qmb
{

class clsDateTime : public QObject
{
  public:
    explicit clsDateTime(QObject* parent = nullptr);

    static QString ExpandTwoDigitYear(const QString& twoDigits) { return qmb::ExpandTwoDigitYear(twoDigits); }
    /// The box holds digits whose number lies within the bar's range; then
    /// the bar moves to it (without writing back into the box).
    bool Validate_DateTime(QLineEdit* box, QScrollBar* bar);
    void SetIgnoreScroll(bool ignore) { ignoreScroll_ = ignore; }
    void SetInitDone(bool done) { initDone_ = done; }
    void SetCurrentField(std::int16_t kind) { currentField_ = kind; }
    std::int16_t GetCurrentField() const { return currentField_; }
    bool InitDone() const { return initDone_; }
    bool EntryInvalid() const { return entryInvalid_; }

    /// The box's change handler; dayBox is reset to "01" after a valid month.
    void txtChange(QLineEdit* box, QScrollBar* bar, QLineEdit* dayBox);
    /// The box's focus handler: remembers the text, sets the bar's range
    /// for the kind (a day's from month and year) and its position.
    void txtGotFocus(QLineEdit* box, QScrollBar* bar, std::int16_t kind, std::int16_t month, std::int16_t year);
    /// Lets only digits and backspace through; any other key becomes 0.
    void txtKeyPress(std::int16_t& keyAscii);
    /// The box's leave handler: fills to two digits and, after an invalid
    /// entry, puts the remembered text back and reports "Invalid Entry"
    /// (once the leave has finished). True when the entry was replaced.
    bool txtLostFocus(QLineEdit* box, QScrollBar* bar);
    /// The bar's change handler: writes the bar's number into the box.
    void VS_Change(QLineEdit* box, QScrollBar* bar);

    static bool CheckDate(const QString& month, const QString& day, const QString& year)
    {
        return qmb::CheckDate(month, day, year);
    }
    static bool CheckTime(const QString& hour, const QString& minute, const QString& second)
    {
        return qmb::CheckTime(hour, minute, second);
    }

    /// Routes a box's key presses through txtKeyPress, turns pasted or
    /// dropped text into its digits, and calls gotFocus and lostFocus when
    /// the focus enters or leaves the box within its window.
    static void WatchField(QLineEdit* box, std::function<void()> gotFocus, std::function<void()> lostFocus);

  private:
    /// Moves the focus on along the window's tab order once the current
    /// event has been handled.
    void SendTab(QLineEdit* from);
    void setBar(QScrollBar* bar, int value);
    static int NegatedValue(const QString& text);

    std::int16_t currentField_ = 0;
    bool initDone_ = false;
    bool ignoreScroll_ = false;
    bool entryInvalid_ = false;
    QString savedText_;
};

} // namespace qmb
