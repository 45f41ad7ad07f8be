// The check that a window's scroll bars tell where their views are.
#include "support/ScrollBarCheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// One fault to a line, as a std::string that gtest can print when a comparison fails.
std::string barFaultsText(const QStringList& list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// Handling one layout or resize event can post others, so a single round may leave bars with old
// ranges. The count is fixed, so it cannot loop for good.
void settleBars()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// A window with a page larger than its view, and a grid of more columns
// and rows than it shows.
struct BarsWindow {
    QWidget window;
    QScrollArea* area = new QScrollArea(&window);
    // Made without a parent; the area takes ownership in setWidget() and deletes it with the
    // window.
    QWidget* page = new QWidget;
    QTableWidget* grid = new QTableWidget(30, 20, &window);
    BarsWindow()
    {
        window.setObjectName(QStringLiteral("window"));
        area->setObjectName(QStringLiteral("area"));
        grid->setObjectName(QStringLiteral("grid"));
        // Larger both ways than the 400 by 400 window, so both bars of the area have a range to
        // move in.
        page->setMinimumSize(900, 700);
        area->setWidget(page);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        layout->addWidget(grid);
        window.resize(400, 400);
        window.show();
        // The bars get their ranges and page steps as the shown window is laid out, so the tests
        // may read them only after this.
        settleBars();
    }
};

TEST(ScrollBarCheck, BarsAsTheirAreasSetThemAreTrueAlsoAsTheirTroughsAreClicked)
{
    BarsWindow w;
    ASSERT_TRUE(w.area->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(w.grid->verticalScrollBar()->isVisible());
    // Both positions are away from the start, so that a check which moves the bars and forgets to
    // restore them is noticed below.
    w.area->verticalScrollBar()->setValue(40);
    w.grid->verticalScrollBar()->setValue(3);
    EXPECT_EQ(barFaultsText(ScrollBarFaults(&w.window)), "");
    EXPECT_EQ(w.area->verticalScrollBar()->value(), 40) << "set back after its steps";
    EXPECT_EQ(w.grid->verticalScrollBar()->value(), 3) << "set back after its steps";
}

// Each way a bar can disagree with its view is told, naming the bar.
TEST(ScrollBarCheck, ABarThatDisagreesWithItsViewIsTold)
{
    struct Case {
        const char* what;
        // Puts one bar out of step with its view in a window that is otherwise as Qt laid it out.
        std::function<void(BarsWindow&)> spoil;
        const char* told;
    };
    const Case cases[] = {
        {"a page moved behind its bar's back", [](BarsWindow& w) { w.page->move(-120, 0); },
         "area horizontal bar: value 0 where the view is scrolled 120"},
        {"a page step not the view's width",
         [](BarsWindow& w) { w.area->horizontalScrollBar()->setPageStep(w.area->viewport()->width() / 2); },
         "area horizontal bar: page step"},
        {"a range short of the page",
         [](BarsWindow& w) {
             // With its signals blocked the bar does not tell the area of the shorter range, so
             // the area does not react to it.
             w.area->verticalScrollBar()->blockSignals(true);
             w.area->verticalScrollBar()->setMaximum(w.area->verticalScrollBar()->maximum() - 50);
             w.area->verticalScrollBar()->blockSignals(false);
         },
         "area vertical bar: range 0-"},
        {"a grid's page step not its rows in view",
         [](BarsWindow& w) { w.grid->verticalScrollBar()->setPageStep(w.grid->verticalScrollBar()->pageStep() + 4); },
         "grid vertical bar: page step"},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that one spoiled bar cannot add faults to the next case.
        BarsWindow w;
        c.spoil(w);
        const QStringList faults = ScrollBarFaults(&w.window);
        EXPECT_FALSE(faults.isEmpty()) << c.what;
        // EXPECT_FALSE above lets the test go on, and first() must not be called on an empty list.
        if (!faults.isEmpty()) {
            // Only the first fault is compared, so the spoiled bar has to be reported ahead of
            // anything that follows from it.
            EXPECT_NE(faults.first().indexOf(QString::fromLatin1(c.told)), -1) << c.what << ": " << barFaultsText(faults);
        }
    }
}

} // namespace
} // namespace qmb::test
