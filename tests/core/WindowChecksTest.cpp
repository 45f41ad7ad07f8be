// The checks the window walk makes find their faults in small windows, and
// nothing where there is none: a window's commands out of view as it opens,
// and text too faint for its background.
#include "support/ContrastCheck.h"
#include "support/ReachCheck.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace qmb::test
{
namespace
{

// Layout requests arrive as events, and handling one can post another for a surrounding widget, so
// a single round may leave nested layouts unfinished.
void showLaidOut(QWidget& window)
{
    window.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// No faults give an empty string, so a comparison with QString() tests for none and prints the
// faults when it fails.
QString joined(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

// A window whose controls lie on a page that scrolls in it (as a window
// given less room than it asks for has them), with the buttons where build
// puts them.
struct Scrolled {
    QWidget window;
    QScrollArea* area = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* pageLayout = nullptr;
    QPushButton* add = nullptr;
    QPushButton* close = nullptr;
    Scrolled()
    {
        auto* outer = new QVBoxLayout(&window);
        area = new QScrollArea(&window);
        area->setObjectName(QStringLiteral("windowScroll"));
        // The page follows the size of the view but never goes below its own minimum, so a large
        // minimum on its contents is what makes it scroll.
        area->setWidgetResizable(true);
        page = new QWidget;
        pageLayout = new QVBoxLayout(page);
        area->setWidget(page);
        outer->addWidget(area);
        // Both buttons start without a parent and get one when they join a layout that belongs to
        // a widget. The object names are what the cases look for in the fault texts.
        add = new QPushButton(QStringLiteral("&Add"));
        add->setObjectName(QStringLiteral("cmdAdd"));
        close = new QPushButton(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("cmdClose"));
    }
    // A button a case put nowhere belongs to no window.
    ~Scrolled()
    {
        // This body runs before the window member is destroyed, so both pointers are still valid
        // here. A button with a parent is left for that parent to delete; deleting it twice would
        // crash.
        for (QPushButton* button : {add, close})
            if (!button->parent())
                delete button;
    }
    Scrolled(const Scrolled&) = delete;
    Scrolled& operator=(const Scrolled&) = delete;
};

TEST(CommandsInView, FindsButtonsOutOfViewAtTheFirstScrollPosition)
{
    struct Case {
        const char* what;
        std::function<void(Scrolled&)> build;
        const char* hidden; // the first button out of view, nullptr: none
    };
    const Case cases[] = {
        {"a grid as wide as its columns widens the page; the buttons centred under it",
         [](Scrolled& s) {
             auto* grid = new QTableWidget(3, 30);
             // The page becomes at least 2400 wide in a window of 600, so the centre of the button
             // row lies near 1200, well past the right edge.
             grid->setMinimumWidth(2400);
             s.pageLayout->addWidget(grid);
             auto* row = new QHBoxLayout;
             row->addStretch();
             row->addWidget(s.add);
             row->addWidget(s.close);
             row->addStretch();
             s.pageLayout->addLayout(row);
         },
         "cmdAdd"},
        {"buttons at the foot of a page taller than the window",
         [](Scrolled& s) {
             auto* tall = new QLabel(QStringLiteral("A tall text"));
             // At 1200 high in a window of 400, the label pushes both buttons below the view. Add
             // comes before Close and is expected in the first fault.
             tall->setMinimumHeight(1200);
             s.pageLayout->addWidget(tall);
             s.pageLayout->addWidget(s.add);
             s.pageLayout->addWidget(s.close);
         },
         "cmdAdd"},
        {"buttons at the top of a page, scrolled down before it is judged",
         [](Scrolled& s) {
             // The loop scrolls to the bottom before the check, which takes these buttons out of
             // sight. No fault is expected, because the first scroll position is what counts.
             s.pageLayout->addWidget(s.add);
             s.pageLayout->addWidget(s.close);
             auto* tall = new QLabel(QStringLiteral("A tall text"));
             tall->setMinimumHeight(1200);
             s.pageLayout->addWidget(tall);
         },
         nullptr},
        {"a wide grid that scrolls in its own frame, the buttons beside the page",
         [](Scrolled& s) {
             // The same 30 columns but no minimum width, so they scroll inside the grid and do not
             // widen the page.
             s.pageLayout->addWidget(new QTableWidget(3, 30));
             auto* row = new QHBoxLayout;
             row->addStretch();
             row->addWidget(s.add);
             row->addWidget(s.close);
             s.window.layout()->addItem(row);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        Scrolled s;
        c.build(s);
        s.window.resize(600, 400);
        showLaidOut(s.window);
        // The bar has its range only once the window is laid out, so this must follow showLaidOut.
        // On a page that fits, the maximum is 0 and nothing moves.
        s.area->verticalScrollBar()->setValue(s.area->verticalScrollBar()->maximum());
        const int scrolledTo = s.area->verticalScrollBar()->value();
        const QStringList faults = CommandsOutOfViewFaults(&s.window);
        if (c.hidden) {
            // Must stop the test here, since first() below may not be called on an empty list.
            ASSERT_FALSE(faults.isEmpty()) << c.what;
            EXPECT_TRUE(faults.first().contains(QLatin1String(c.hidden))) << c.what << ": " << joined(faults).toStdString();
        } else {
            EXPECT_EQ(joined(faults), QString()) << c.what;
        }
        EXPECT_EQ(s.area->verticalScrollBar()->value(), scrolledTo) << c.what << ": the page is scrolled back";
    }
}

TEST(TextContrast, FindsTextTooFaintForItsBackground)
{
    // These are the ends of the WCAG contrast ratio: white on black gives (1 + 0.05) / (0 + 0.05)
    // = 21, and equal colours give 1.
    EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 0.01);
    struct Case {
        const char* what;
        std::function<void(QTableWidget*)> style;
        bool faint;
    };
    // On a white base the pale green comes to about 2.0 and the dark green to about 5.6, so with
    // such a base the limit has to lie between them.
    const Case cases[] = {
        {"a grid in the platform's colours", [](QTableWidget*) {}, false},
        {"a grid whose background is the palette's dark shade",
         [](QTableWidget* g) { g->setStyleSheet(QStringLiteral("QTableWidget { background: palette(dark); }")); },
         true},
        {"an item in a pale green on the grid's base",
         [](QTableWidget* g) { g->item(1, 1)->setForeground(QColor(120, 200, 120)); }, true},
        {"an item in a dark green on the grid's base",
         [](QTableWidget* g) { g->item(1, 1)->setForeground(QColor(20, 120, 20)); }, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Files:")));
        auto* grid = new QTableWidget(3, 3);
        grid->setObjectName(QStringLiteral("grdFiles"));
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                grid->setItem(r, col, new QTableWidgetItem(QStringLiteral("announce%1.wav").arg(r)));
        layout->addWidget(grid);
        // Must come after the items are set, because some cases change item(1, 1), which would be
        // null in an empty grid.
        c.style(grid);
        showLaidOut(window);
        // A selected cell is drawn in the highlight colours, which would cover the colours the
        // case is about.
        grid->clearSelection();
        const QStringList faults = LowContrastFaults(&window);
        // One comparison covers both directions: a faint case must report something, and the
        // others must report nothing.
        EXPECT_EQ(!faults.isEmpty(), c.faint) << c.what << ": " << joined(faults).toStdString();
    }
}

} // namespace
} // namespace qmb::test
