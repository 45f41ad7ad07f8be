// The checks that a text growing beside a control moves nothing and that
// every control can be reached find those faults in small windows, and
// nothing where there is none.
#include "core/ui/SteadyLayout.h"
#include "support/ReachCheck.h"
#include "support/SteadyCheck.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qmb::test
{
namespace
{

// True when at least one fault begins with the given words, so an empty list gives false. The
// faults are expected to start with an object name, which is why each widget under test is given
// one.
bool anyNames(const QStringList& faults, const QString& what)
{
    return std::any_of(faults.begin(), faults.end(), [&](const QString& f) { return f.startsWith(what); });
}

void showWindowLaidOut(QWidget& window)
{
    // Qt lays out through posted events, and handling one may post another, so the queue is run
    // three times; geometry read earlier could still be unsettled.
    window.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(SteadyCheck, FindsWhatMovesAsTheTextBesideItGrows)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*, QHBoxLayout*)> build;
        const char* moved; // nullptr: nothing moves
    };
    const Case cases[] = {
        {"a bar beside the percentage, which keeps the room of \"100 %\"",
         [](QWidget* w, QHBoxLayout* row) {
             auto* bar = new QProgressBar(w);
             bar->setObjectName(QStringLiteral("barDone"));
             // Stretch 1 hands the bar the width the label leaves, so a label growing by 12 pixels
             // would shorten the bar by 12.
             row->addWidget(bar, 1);
             row->addWidget(PercentLabel(w, QStringLiteral("lblPercent")));
         },
         nullptr},
        {"a bar beside a steady label that keeps no room",
         [](QWidget* w, QHBoxLayout* row) {
             auto* bar = new QProgressBar(w);
             bar->setObjectName(QStringLiteral("barDone"));
             row->addWidget(bar, 1);
             // No setTexts here, so the label's hint follows the text on show alone and the bar
             // gives up width as that text grows.
             auto* label = new SteadyLabel(w);
             label->setObjectName(QStringLiteral("lblPercent"));
             row->addWidget(label);
         },
         "barDone"},
        {"a name sized to its text beside a count",
         [](QWidget* w, QHBoxLayout* row) {
             auto* count = new QLabel(QStringLiteral("9"), w);
             count->setObjectName(QStringLiteral("lblCount"));
             auto* name = new QLabel(QStringLiteral("stations"), w);
             name->setObjectName(QStringLiteral("lblName"));
             row->addWidget(count);
             row->addWidget(name);
             // The trailing stretch takes the spare width, so both labels sit at their hints and a
             // count going from "9" to "1000" would push the name to the right.
             row->addStretch(1);
         },
         "lblName"},
        {"a button beside a steady label given its longest text",
         [](QWidget* w, QHBoxLayout* row) {
             auto* label = new SteadyLabel(w);
             label->setObjectName(QStringLiteral("lblStation"));
             // Room is kept for the longer text though the shorter one is on show, so the button's
             // left edge stays put.
             label->setTexts({QStringLiteral("Station: 1"), QStringLiteral("Station: 1000 - Front Office")});
             label->setText(QStringLiteral("Station: 1"));
             auto* button = new QPushButton(QStringLiteral("Edit"), w);
             button->setObjectName(QStringLiteral("cmdEdit"));
             row->addWidget(label);
             row->addWidget(button);
             row->addStretch(1);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        c.build(&window, row);
        showWindowLaidOut(window);
        const QStringList faults = MovedByChangingText(&window, {});
        // A moving case needs only one fault naming the widget, and others may come with it; a
        // still case fails on any fault.
        if (c.moved) {
            EXPECT_TRUE(anyNames(faults, QString::fromLatin1(c.moved))) << c.what << ": " << faults.join("; ").toStdString();
        } else {
            EXPECT_TRUE(faults.isEmpty()) << c.what << ": " << faults.join("; ").toStdString();
        }
    }
}

TEST(ReachCheck, FindsControlsLaidOverOneAnotherInAFrameTooSmall)
{
    QWidget window;
    window.resize(400, 300);
    auto* frame = new QFrame(&window);
    frame->setObjectName(QStringLiteral("fraButtons"));
    auto* column = new QVBoxLayout(frame);
    for (int i = 0; i < 8; ++i)
        column->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i), frame));
    // The window has no layout, so the frame keeps the geometry set here, 10 pixels taller than
    // its buttons, spacing and margins need.
    frame->setGeometry(0, 0, 200, column->minimumSize().height() + 10);
    showWindowLaidOut(window);
    EXPECT_TRUE(UnreachableFaults(&window).isEmpty()) << UnreachableFaults(&window).join("; ").toStdString();

    // Qt holds windows, not child widgets, to their layout's minimum, so the frame does take half
    // the height, say 120 where 240 is needed.
    frame->resize(200, column->minimumSize().height() / 2);
    showWindowLaidOut(window);
    EXPECT_TRUE(anyNames(UnreachableFaults(&window), QStringLiteral("fraButtons is given")))
        << UnreachableFaults(&window).join("; ").toStdString();
}

} // namespace
} // namespace qmb::test
