// The date/time box helper: the whole-date and whole-time checks, two-digit
// years, and a group of boxes with spin bars driven through the keyboard.
#include "core/DateTimeFields.h"
#include "core/State.h"
#include "core/ui/clsDateTime.h"

#include "support/Fakes.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace qmb;
using namespace qmb::test;

namespace
{

// The three texts as they would stand in the boxes, and whether they make a date. Being texts,
// they can hold blanks, letters or nothing at all.
struct DateCase {
    const char* month;
    const char* day;
    const char* year;
    bool ok;
};

TEST(DateTimeChecks, WholeDates)
{
    // The years run from 1998 to 2097, so 1997 and 2098 fail with an otherwise good month and day.
    // February 29 passes in 2008, a leap year, and fails in 2009. Blanks round a number do no harm
    // (" 07"), while an empty box or a stray letter ("1a") spoils the whole date.
    const DateCase cases[] = {
        {"2", "29", "2008", true},  {"2", "29", "2009", false}, {"2", "28", "2009", true},
        {"4", "31", "2010", false}, {"12", "31", "2097", true}, {"1", "1", "1998", true},
        {"1", "1", "1997", false},  {"1", "1", "2098", false},  {"13", "1", "2010", false},
        {"0", "1", "2010", false},  {"1", "", "2010", false},   {" 07", "04 ", " 2024 ", true},
        {"1a", "1", "2010", false}, {"1", "0", "2010", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDate(QString::fromLatin1(c.month), QString::fromLatin1(c.day), QString::fromLatin1(c.year)),
                  c.ok)
            << c.month << "/" << c.day << "/" << c.year;
}

TEST(DateTimeChecks, WholeTimes)
{
    EXPECT_TRUE(CheckTime(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_TRUE(CheckTime(QStringLiteral("23"), QStringLiteral("59"), QStringLiteral("59")));
    EXPECT_FALSE(CheckTime(QStringLiteral("24"), QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_FALSE(CheckTime(QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("0")));
    EXPECT_FALSE(CheckTime(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("60")));
    EXPECT_FALSE(CheckTime(QStringLiteral("0"), QString(), QStringLiteral("0")));
    EXPECT_FALSE(CheckTime(QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0")));
}

TEST(DateTimeChecks, TwoDigitYears)
{
    // The century is chosen so that the year falls within 1998 to 2097, the span CheckDate
    // accepts: 97 becomes 2097 and 98 becomes 1998.
    EXPECT_EQ(ExpandTwoDigitYear(QStringLiteral("97")), QStringLiteral("2097"));
    EXPECT_EQ(ExpandTwoDigitYear(QStringLiteral("98")), QStringLiteral("1998"));
    EXPECT_EQ(ExpandTwoDigitYear(QStringLiteral("5")), QStringLiteral("2005"));
    EXPECT_EQ(ExpandTwoDigitYear(QStringLiteral("00")), QStringLiteral("2000"));
    EXPECT_EQ(ExpandTwoDigitYear(QStringLiteral("99")), QStringLiteral("1999"));
    EXPECT_EQ(ExpandTwoDigitYear(QStringLiteral("x1")), QString());
}

/// A date group (month, day, year) and a time group (hour, minute, second),
/// each with its spin bar, wired the way the editors wire them.
class FieldForm : public QWidget
{
  public:
    FieldForm()
    {
        auto* row = new QHBoxLayout(this);
        // The boxes and bars are made in the order the focus should travel, since Qt's tab order
        // follows the order of creation. The length limit is also the number of digits at which a
        // box is full and the focus moves on.
        auto box = [&](const char* name, int length) {
            auto* b = new QLineEdit(this);
            b->setObjectName(QString::fromLatin1(name));
            b->setMaxLength(length);
            row->addWidget(b);
            return b;
        };
        month = box("month", 2);
        day = box("day", 2);
        year = box("year", 4);
        dateBar = new QScrollBar(Qt::Vertical, this);
        row->addWidget(dateBar);
        hour = box("hour", 2);
        minute = box("minute", 2);
        second = box("second", 2);
        timeBar = new QScrollBar(Qt::Vertical, this);
        row->addWidget(timeBar);
        other = new QPushButton(QStringLiteral("Other"), this);
        row->addWidget(other);

        const std::vector<QLineEdit*> date{month, day, year};
        for (int i = 0; i < 3; ++i) {
            QLineEdit* b = date[size_t(i)];
            const auto kind = static_cast<std::int16_t>(i + kFieldMonth);
            clsDateTime::WatchField(
                b,
                [this, b, kind] {
                    // Noted before txtGotFocus runs, because that call sets up the bar, and any
                    // valueChanged it raises is handled with dateField as the guide to the box.
                    dateField = kind;
                    const bool isDay = kind == kFieldDay;
                    // Only the day's upper limit depends on other boxes, so only the day passes
                    // the month and year as they read at this moment; the others pass 0. toInt()
                    // turns an empty or unreadable text into 0 too.
                    dt.txtGotFocus(b, dateBar, kind, isDay ? std::int16_t(month->text().toInt()) : 0,
                                   isDay ? std::int16_t(year->text().toInt()) : 0);
                },
                [this, b] { dt.txtLostFocus(b, dateBar); });
            // A change of the month hands over the day box as the third argument, so that the day
            // can be set to the first. The other two boxes hand over themselves.
            connect(b, &QLineEdit::textChanged, this, [this, b] { dt.txtChange(b, dateBar, b == month ? day : b); });
        }
        const std::vector<QLineEdit*> time{hour, minute, second};
        for (int i = 0; i < 3; ++i) {
            QLineEdit* b = time[size_t(i)];
            const auto kind = static_cast<std::int16_t>(i);
            clsDateTime::WatchField(
                b,
                [this, b, kind] {
                    timeField = kind;
                    dt.txtGotFocus(b, timeBar, kind, 0, 0);
                },
                [this, b] { dt.txtLostFocus(b, timeBar); });
            connect(b, &QLineEdit::textChanged, this, [this, b] { dt.txtChange(b, timeBar, b); });
        }
        connect(dateBar, &QScrollBar::valueChanged, this, [this, date] {
            // One dt serves both groups, so its current field may belong to the time boxes when
            // this bar moves. Setting it from dateField first keeps the index below within 0 to 2;
            // with the year current it is 2.
            dt.SetCurrentField(dateField);
            dt.VS_Change(date[size_t(dt.GetCurrentField() - kFieldMonth)], dateBar);
        });
        connect(timeBar, &QScrollBar::valueChanged, this, [this, time] {
            dt.SetCurrentField(timeField);
            dt.VS_Change(time[size_t(dt.GetCurrentField())], timeBar);
        });
    }

    void fill(const char* m, const char* d, const char* y, const char* h, const char* mi, const char* s)
    {
        // Each setText raises textChanged and so runs txtChange just as typing does. The two flags
        // are therefore set before the first text and put back only after the last, so that
        // loading is not handled as entry by the user.
        dt.SetInitDone(false);
        dt.SetCurrentField(kFieldMonth);
        dt.SetIgnoreScroll(true);
        month->setText(QString::fromLatin1(m));
        day->setText(QString::fromLatin1(d));
        year->setText(QString::fromLatin1(y));
        hour->setText(QString::fromLatin1(h));
        minute->setText(QString::fromLatin1(mi));
        second->setText(QString::fromLatin1(s));
        dt.SetIgnoreScroll(false);
        dt.SetInitDone(true);
    }

    clsDateTime dt;
    QLineEdit *month, *day, *year, *hour, *minute, *second;
    QScrollBar *dateBar, *timeBar;
    QPushButton* other;
    std::int16_t dateField = kFieldMonth;
    std::int16_t timeField = kFieldHour;
};

class DateTimeBoxes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The boxes are filled before the window is shown, so that the first focus finds a text to
        // select. Waiting for activation matters because Qt gives a widget the focus only in the
        // active window.
        form.fill("03", "07", "2025", "08", "05", "09");
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    /// Gives the box the focus the way a click does.
    void enter(QWidget* box)
    {
        // setFocus on a box that already has the focus raises no event, so the focus goes to the
        // Other button first and then back. The box is thereby left, with its leave check, and
        // entered again as a new visit.
        if (box != form.other && QApplication::focusWidget() == box) {
            form.other->setFocus(Qt::MouseFocusReason);
            settle();
        }
        box->setFocus(Qt::MouseFocusReason);
        settle();
    }
    static void settle()
    {
        // Handling one event can post another, such as the delayed move out of a full box, so
        // several rounds are run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void type(QLineEdit* box, const char* keys)
    {
        QTest::keyClicks(box, QString::fromLatin1(keys));
        settle();
    }
    int invalidEntries() const
    {
        int n = 0;
        for (const auto& r : guard.messages.asked)
            if (r.text == QLatin1String("Invalid Entry") && r.title == QLatin1String("Invalid Data"))
                ++n;
        return n;
    }

    ContextGuard guard;
    FieldForm form;
};

TEST_F(DateTimeBoxes, TheFirstBoxOfANewWindowIsVisited)
{
    ASSERT_EQ(QApplication::focusWidget(), form.month);
    EXPECT_EQ(form.month->selectedText(), QStringLiteral("03"));
    // The bar holds the number with its sign turned, so its minimum is minus the highest number,
    // -12 for the month.
    EXPECT_EQ(form.dateBar->minimum(), -12);
    // The old "03" is selected, so the first key replaces it. Without the selection the box would
    // be full at its two characters and take no key.
    type(form.month, "12");
    EXPECT_EQ(form.month->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), form.day);
}

TEST_F(DateTimeBoxes, ATabTypedAfterAFullBoxDoesNotSkipTheNextBox)
{
    // "08 Tab 15" typed slowly: the full hour has moved on by itself, and the
    // Tab typed anyway is that same move, not a second one.
    enter(form.hour);
    type(form.hour, "08");
    ASSERT_EQ(QApplication::focusWidget(), form.minute);
    QTest::keyClick(form.minute, Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), form.minute);
    type(form.minute, "15");
    EXPECT_EQ(form.hour->text(), QStringLiteral("08"));
    EXPECT_EQ(form.minute->text(), QStringLiteral("15"));

    // Typed fast: the user's Tab comes before the full box's own move, which
    // then is not made.
    enter(form.hour);
    // Sent without type(), which would settle and let the full box make its own move before the
    // Tab arrives.
    QTest::keyClicks(form.hour, QStringLiteral("09"));
    QTest::keyClick(form.hour, Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), form.minute);
    type(form.minute, "20");
    EXPECT_EQ(form.hour->text(), QStringLiteral("09"));
    EXPECT_EQ(form.minute->text(), QStringLiteral("20"));

    // A Tab in a box the user entered himself moves on as ever.
    enter(form.minute);
    // The minute already had the focus, so enter() has gone by way of the Other button; this visit
    // is the user's own and no longer the result of a full box.
    QTest::keyClick(form.minute, Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), form.minute);
}

TEST_F(DateTimeBoxes, AFullBoxMovesOnAlongTheTabOrder)
{
    enter(form.hour);
    type(form.hour, "1");
    EXPECT_EQ(QApplication::focusWidget(), form.hour);
    type(form.hour, "2");
    EXPECT_EQ(form.hour->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), form.minute);
    EXPECT_EQ(form.timeBar->value(), -5) << "the bar now serves the minute";

    enter(form.year);
    type(form.year, "203");
    EXPECT_EQ(QApplication::focusWidget(), form.year);
    type(form.year, "0");
    EXPECT_NE(QApplication::focusWidget(), form.year);
    EXPECT_EQ(form.year->text(), QStringLiteral("2030"));
}

TEST_F(DateTimeBoxes, LeavingAnOutOfRangeEntryRestoresTheFormerText)
{
    enter(form.hour);
    type(form.hour, "25");
    // The text stays as typed for as long as the user is in the box; the message and the return to
    // the old text wait until it is left.
    EXPECT_EQ(form.hour->text(), QStringLiteral("25"));
    EXPECT_EQ(QApplication::focusWidget(), form.hour) << "no move on an invalid entry";
    // The leave check asks once, puts back the "08" from before the visit with the bar at -8, and
    // takes the focus back from the Other button.
    enter(form.other);
    EXPECT_EQ(invalidEntries(), 1);
    EXPECT_EQ(form.hour->text(), QStringLiteral("08"));
    EXPECT_EQ(form.timeBar->value(), -8);
    EXPECT_EQ(QApplication::focusWidget(), form.hour) << "the box keeps the focus";
}

TEST_F(DateTimeBoxes, LeavingFillsToTwoDigits)
{
    enter(form.minute);
    type(form.minute, "7");
    enter(form.other);
    EXPECT_EQ(form.minute->text(), QStringLiteral("07"));
    EXPECT_EQ(invalidEntries(), 0);
}

TEST_F(DateTimeBoxes, AMonthChangeSetsTheDayToTheFirst)
{
    enter(form.month);
    type(form.month, "1");
    // The day goes from "07" to "01" at the first key, when the month reads just "1"; it does not
    // wait for a full month.
    EXPECT_EQ(form.day->text(), QStringLiteral("01"));
    type(form.month, "1");
    EXPECT_EQ(form.month->text(), QStringLiteral("11"));
    EXPECT_EQ(form.day->text(), QStringLiteral("01"));
    EXPECT_EQ(QApplication::focusWidget(), form.day);
}

TEST_F(DateTimeBoxes, TheDayRangeFollowsMonthAndYear)
{
    form.fill("02", "01", "2008", "00", "00", "00");
    // The limit is worked out as the day is entered, from the month and year as they read then, so
    // fill() has to come first. February 2008 gives 29, hence a minimum of -29.
    enter(form.day);
    EXPECT_EQ(form.dateBar->minimum(), -29);
    type(form.day, "29");
    enter(form.other);
    EXPECT_EQ(form.day->text(), QStringLiteral("29"));
    EXPECT_EQ(invalidEntries(), 0);

    form.fill("02", "01", "2009", "00", "00", "00");
    enter(form.day);
    EXPECT_EQ(form.dateBar->minimum(), -28);
    type(form.day, "29");
    enter(form.other);
    EXPECT_EQ(invalidEntries(), 1);
    EXPECT_EQ(form.day->text(), QStringLiteral("01"));
}

TEST_F(DateTimeBoxes, FocusPlacesTheBarWithinItsRange)
{
    form.fill("", "01", "2010", "30", "00", "00");
    enter(form.month);
    EXPECT_EQ(form.dateBar->value(), -1);
    enter(form.hour);
    EXPECT_EQ(form.timeBar->minimum(), -23);
    EXPECT_EQ(form.timeBar->maximum(), 0);
    // 30 would put the bar at -30, below its minimum. It goes to 0, not to the nearest end at -23.
    EXPECT_EQ(form.timeBar->value(), 0);
}

TEST_F(DateTimeBoxes, TheSpinBarStepsAndStopsAtItsEnds)
{
    enter(form.hour);
    // The upper arrow lowers the bar's value, so the number rises.
    form.timeBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    settle();
    EXPECT_EQ(form.hour->text(), QStringLiteral("09"));

    form.fill("03", "07", "2025", "23", "05", "09");
    // Entering anew places the bar for the filled text, here at -23. That is its minimum, so the
    // step cannot move it, no valueChanged is raised and the text stays.
    enter(form.hour);
    form.timeBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    settle();
    EXPECT_EQ(form.hour->text(), QStringLiteral("23"));
    EXPECT_EQ(form.timeBar->value(), -23);

    form.fill("03", "07", "2025", "00", "05", "09");
    enter(form.hour);
    form.timeBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
    EXPECT_EQ(form.hour->text(), QStringLiteral("00"));
    EXPECT_EQ(form.timeBar->value(), 0);

    enter(form.year);
    form.dateBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    settle();
    EXPECT_EQ(form.year->text(), QStringLiteral("2026")) << "a year is written with its four digits";
}

TEST_F(DateTimeBoxes, OnlyDigitsGetIn)
{
    enter(form.hour);
    type(form.hour, "a1-");
    EXPECT_EQ(form.hour->text(), QStringLiteral("1"));
}

TEST_F(DateTimeBoxes, APasteKeepsItsDigitsAndTheClipboardIsLeftAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("a1b2"));
    enter(form.hour);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a1b2"));
    QTest::keySequence(form.hour, QKeySequence::Paste);
    settle();
    // The digits are picked out before the limit of two characters applies. Cutting "a1b2" first
    // would leave "a1", and so only "1".
    EXPECT_EQ(form.hour->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), form.minute);

    // Text inserted by other means (a drop, the context menu) is cleaned too.
    enter(form.second);
    // insert() replaces the selection, so selecting all makes room in the full box. No key press
    // is involved, so the cleaning has to hang on the change of the text, and it is done by the
    // time insert() returns.
    form.second->selectAll();
    form.second->insert(QStringLiteral("x4"));
    EXPECT_EQ(form.second->text(), QStringLiteral("4"));
}

/// A dialog whose hour box reports its visits to the dialog itself, as the
/// editors' windows do, and notes in `log` any call that comes once its own
/// destructor has run.
class HourDialog : public QDialog
{
  public:
    HourDialog(std::vector<QString>& log, bool inFrame) : log_(log)
    {
        auto* layout = new QVBoxLayout(this);
        QWidget* holder = this;
        if (inFrame) {
            holder = new QFrame(this);
            new QVBoxLayout(holder);
            layout->addWidget(holder);
        }
        hour = new QLineEdit(holder);
        holder->layout()->addWidget(hour);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OK"));
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        setObjectName(QStringLiteral("HourDialog"));
        clsDateTime::WatchField(
            hour, [this] { Visit(QStringLiteral("got")); }, [this] { Visit(QStringLiteral("lost")); });
    }
    // This body runs before the base class destructors, which delete the child widgets. A leave
    // call raised by the deletion of the box therefore finds whole_ false and is logged with the
    // mark.
    ~HourDialog() override { whole_ = false; }

    QLineEdit* hour;

  private:
    void Visit(const QString& what) { log_.push_back(whole_ ? what : what + QStringLiteral(" after destruction")); }

    std::vector<QString>& log_;
    bool whole_ = true;
};

enum class Closing {
    Deleted,  ///< destroyed while it is shown
    Embedded, ///< a part of another window (as the editors are in the main window), destroyed while shown
    Accepted, ///< hidden first
    Modal,    ///< run by exec() and closed from the hour box, as the editors' dialogs are
};

struct ClosingCase {
    const char* name;
    bool inFrame;
    Closing closing;
};

class DialogClosing : public ::testing::TestWithParam<ClosingCase>
{
};

TEST_P(DialogClosing, WithTheFocusInABoxCallsNothingOnTheGoingWindow)
{
    std::vector<QString> log;
    auto* dialog = new HourDialog(log, GetParam().inFrame);
    QWidget host;
    if (GetParam().closing == Closing::Embedded) {
        // Qt::Widget takes the dialog flag away, so the dialog becomes a plain part of the host
        // and is no window of its own.
        dialog->setParent(&host, Qt::Widget);
        (new QVBoxLayout(&host))->addWidget(dialog);
    }
    // Taken after the change of parent: the host for an embedded dialog, otherwise the dialog
    // itself.
    QWidget* window = dialog->window();
    if (GetParam().closing == Closing::Modal) {
        test::ModalDriver driver;
        driver.then(QStringLiteral("HourDialog"), [](QWidget* d) {
            auto* hour = static_cast<HourDialog*>(d)->hour;
            // The box takes the focus only once its window is active, which
            // can take a moment on a busy machine.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            hour->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(QTest::qWaitFor([hour] { return QApplication::focusWidget() == hour; }));
            static_cast<QDialog*>(d)->accept(); // Enter, with the focus staying in the box
        });
        driver.start();
        dialog->exec();
        ASSERT_TRUE(driver.done());
    } else {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        dialog->hour->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Without the focus in the box there would be no leave to test, and the loop at the end
        // would pass without proving anything.
        ASSERT_EQ(QApplication::focusWidget(), dialog->hour);
        if (GetParam().closing == Closing::Accepted) {
            dialog->accept();
            QCoreApplication::processEvents();
        }
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), QStringLiteral("got"));
    // Deleting an embedded dialog also takes it out of the host's children, so the host's
    // destructor does not delete it again.
    delete dialog;
    QCoreApplication::processEvents();
    for (const QString& entry : log)
        EXPECT_FALSE(entry.endsWith(QStringLiteral("after destruction"))) << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogClosing,
    ::testing::Values(ClosingCase{"Deleted", false, Closing::Deleted}, ClosingCase{"Accepted", false, Closing::Accepted},
                      ClosingCase{"Embedded", false, Closing::Embedded}, ClosingCase{"EmbeddedBoxInAFrame", true, Closing::Embedded},
                      ClosingCase{"Modal", false, Closing::Modal}, ClosingCase{"DeletedBoxInAFrame", true, Closing::Deleted}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
