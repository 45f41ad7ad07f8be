#include "core/ui/WheelRule.h"
#include "core/ui/SpinArrows.h"
#include "support/WheelCheck.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace qmb;
using namespace qmb::test;

namespace
{

/// A window whose page scrolls, as a configuration screen does: a text box
/// that holds the focus, then one control of each kind the wheel changes,
/// far apart, and a frame that scrolls on its own with a spin box at its
/// end.
struct ScrollingWindow {
    QWidget window;
    QScrollArea* page = new QScrollArea(&window);
    QWidget* inside = new QWidget;
    QLineEdit* typing = new QLineEdit(inside);
    QComboBox* list = new QComboBox(inside);
    QComboBox* editable = new QComboBox(inside);
    QSpinBox* number = new QSpinBox(inside);
    QDateEdit* date = new QDateEdit(QDate(2026, 5, 14), inside);
    QSlider* slider = new QSlider(Qt::Horizontal, inside);
    QScrollBar* arrows = NewSpinArrows(inside, QStringLiteral("arrows"));
    QCalendarWidget* calendar = new QCalendarWidget(inside);
    QScrollArea* frame = new QScrollArea(inside);
    QSpinBox* framed = new QSpinBox;

    ScrollingWindow()
    {
        InstallWheelRule();
        auto* around = new QVBoxLayout(&window);
        around->addWidget(page);
        auto* rows = new QVBoxLayout(inside);
        QWidget* controls[] = {typing, list, editable, number, date, slider, arrows, calendar, frame};
        for (QWidget* c : controls) {
            rows->addWidget(c);
            rows->addSpacing(150);
        }
        for (QComboBox* l : {list, editable})
            l->addItems({QStringLiteral("Admin 1"), QStringLiteral("Admin 2"), QStringLiteral("Admin 3"),
                         QStringLiteral("Admin 4")});
        list->setObjectName(QStringLiteral("list"));
        editable->setEditable(true);
        number->setRange(2000, 2099);
        number->setValue(2026);
        slider->setRange(0, 20);
        slider->setValue(10);
        arrows->setRange(0, 59);
        arrows->setValue(30);
        arrows->setFocusPolicy(Qt::TabFocus);
        auto* framedPage = new QWidget;
        auto* framedRows = new QVBoxLayout(framedPage);
        framedRows->addSpacing(300);
        framedRows->addWidget(framed);
        framed->setValue(5);
        frame->setWidget(framedPage);
        frame->setFixedHeight(120);
        page->setWidget(inside);
        page->setWidgetResizable(true);
        window.resize(360, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        typing->setFocus();
    }
};

} // namespace

// Rolled over while the focus is elsewhere, no control changes or takes the
// focus, and the page (or the frame the control lies in, while it can move
// that way) scrolls instead, the page first at its top, then at its bottom.
TEST(WheelRule, AControlWithoutTheFocusLetsTheWheelScrollItsPage)
{
    for (const int start : {0, 100}) {
        ScrollingWindow w;
        ASSERT_TRUE(w.typing->hasFocus());
        QScrollBar* bar = w.page->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum() * start / 100);
        QSet<QString> done;
        WheelFindings found;
        RollWheelOverValueControls(&w.window, QStringLiteral("page at %1%").arg(start), done, found);
        EXPECT_TRUE(found.faults.isEmpty()) << start << "%: " << found.faults.join(QLatin1Char('\n')).toStdString();
        // Each kind, and the spin box in the frame.
        EXPECT_EQ(found.controls, 8) << start;
        EXPECT_EQ(found.scrolled.size(), found.controls) << start;
        EXPECT_TRUE(found.unreached.isEmpty()) << found.unreached.join(QLatin1String(", ")).toStdString();
        EXPECT_EQ(w.list->currentIndex(), 0);
        EXPECT_EQ(w.number->value(), 2026);
        EXPECT_TRUE(w.typing->hasFocus());
    }
}

// The frame a control lies in scrolls while it can; at its end the wheel
// goes on to the page around it.
TEST(WheelRule, AtTheEndOfItsFrameTheWheelScrollsThePageAround)
{
    ScrollingWindow w;
    w.page->ensureWidgetVisible(w.frame, 0, 0);
    QScrollBar* outer = w.page->verticalScrollBar();
    QScrollBar* inner = w.frame->verticalScrollBar();
    inner->setValue(inner->maximum()); // the spin box lies at the frame's end
    ASSERT_LT(outer->value(), outer->maximum());
    QPoint at;
    ASSERT_TRUE(PointerSpot(w.framed, &at));
    const int outerWas = outer->value();
    EXPECT_TRUE(TurnWheel(&w.window, at, -1));
    EXPECT_EQ(inner->value(), inner->maximum());
    EXPECT_GT(outer->value(), outerWas);
    EXPECT_EQ(w.framed->value(), 5);
}

// A control with the focus (given by Tab or a click) takes the wheel as
// ever, and the page stays where it is.
TEST(WheelRule, AControlWithTheFocusTakesTheWheel)
{
    struct Case {
        const char* name;
        std::function<QWidget*(ScrollingWindow&)> control;
        std::function<QString(ScrollingWindow&)> value;
    };
    const Case cases[] = {
        {"list", [](ScrollingWindow& w) { return w.list; }, [](ScrollingWindow& w) { return w.list->currentText(); }},
        {"editable list", [](ScrollingWindow& w) { return w.editable; },
         [](ScrollingWindow& w) { return w.editable->currentText(); }},
        {"spin box", [](ScrollingWindow& w) { return w.number; },
         [](ScrollingWindow& w) { return w.number->text(); }},
        {"date", [](ScrollingWindow& w) { return w.date; }, [](ScrollingWindow& w) { return w.date->text(); }},
        {"slider", [](ScrollingWindow& w) { return w.slider; },
         [](ScrollingWindow& w) { return QString::number(w.slider->value()); }},
        {"spin arrows", [](ScrollingWindow& w) { return w.arrows; },
         [](ScrollingWindow& w) { return QString::number(w.arrows->value()); }},
    };
    for (const Case& c : cases) {
        ScrollingWindow w;
        QWidget* control = c.control(w);
        w.page->ensureWidgetVisible(control, 0, 0);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << c.name;
        QPoint at;
        ASSERT_TRUE(PointerSpot(control, &at)) << c.name;
        const QString was = c.value(w);
        const int pageWas = w.page->verticalScrollBar()->value();
        TurnWheel(&w.window, at, 1);
        TurnWheel(&w.window, at, -1);
        TurnWheel(&w.window, at, -1);
        EXPECT_NE(c.value(w), was) << c.name;
        EXPECT_EQ(w.page->verticalScrollBar()->value(), pageWas) << c.name;
        EXPECT_TRUE(control->hasFocus()) << c.name;
    }
}

// The wheel gives no control the focus; a click does, and the wheel then
// changes it.
TEST(WheelRule, OnlyAClickOrTabGivesTheFocusTheWheelNeeds)
{
    ScrollingWindow w;
    w.page->ensureWidgetVisible(w.list, 0, 0);
    QPoint at;
    ASSERT_TRUE(PointerSpot(w.list, &at));
    for (int i = 0; i < 3; ++i)
        TurnWheel(&w.window, at, -1);
    EXPECT_TRUE(w.typing->hasFocus());
    EXPECT_EQ(w.list->currentIndex(), 0);
    for (QWidget* c : w.window.findChildren<QWidget*>())
        EXPECT_NE(c->focusPolicy(), Qt::WheelFocus) << c->metaObject()->className();
    EXPECT_EQ(w.list->focusPolicy(), Qt::StrongFocus);

    w.page->ensureWidgetVisible(w.number, 0, 0);
    QTest::mouseClick(w.number, Qt::LeftButton, {}, w.number->rect().topLeft() + QPoint(4, 4));
    EXPECT_TRUE(w.number->hasFocus());
    ASSERT_TRUE(PointerSpot(w.number, &at));
    TurnWheel(&w.window, at, 1);
    EXPECT_EQ(w.number->value(), 2027);
}

