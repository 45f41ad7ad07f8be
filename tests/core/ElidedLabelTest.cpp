// A label of a text of any length in a room the window sets (a status
// bar's panel): the main window keeps its width whatever the text, a text
// longer than the room shows its start and "…", and the whole text is in
// the tooltip.
#include "core/ui/ElidedLabel.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

TEST(ElidedLabel, ALongTextShowsItsStartAndIsWholeInTheTooltipWithoutWideningTheWindow)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new ElidedLabel(&window);
    row->addWidget(label);
    label->setText(QStringLiteral("Ready"));
    const int least = window.minimumSizeHint().width();

    const QString name = QStringLiteral("Connected To Westbrook Unified School Main Office Building 2 AB");
    label->setText(name);
    EXPECT_LE(window.minimumSizeHint().width(), least + label->fontMetrics().horizontalAdvance(QStringLiteral("Connect")))
        << "the window asks for room of no more than the text's start";
    window.resize(label->fontMetrics().horizontalAdvance(name) / 2, window.sizeHint().height());
    window.show();
    const QString shown = label->shownText();
    EXPECT_NE(shown, name);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_EQ(label->text(), name) << "the text itself is whole";
    // The tooltip, as the pointer rests on it.
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(label, &ask);
    EXPECT_EQ(label->toolTip(), name);

    // Room enough: the text whole, and no tooltip.
    label->setText(QStringLiteral("Ready"));
    QCoreApplication::sendEvent(label, &ask);
    EXPECT_EQ(label->shownText(), QStringLiteral("Ready"));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

} // namespace
} // namespace qmb::test
