// The arrows beside a time box show when they hold the focus, as every
// other control does.
#include "core/ui/SpinArrows.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qmb
{
namespace
{

TEST(SpinArrows, ShowThatTheyHoldTheFocus)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    auto* arrows = new SpinArrows(&window);
    arrows->setFocusPolicy(Qt::TabFocus);
    arrows->setRange(-23, 0);
    arrows->setValue(-12);
    row->addWidget(box);
    row->addWidget(arrows);
    window.show();
    window.activateWindow();
    // A widget has the focus only while its window is active; without this wait hasFocus() below
    // could be false.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The box takes the focus first, so that the picture to compare with is surely one of arrows
    // without it.
    box->setFocus();
    QTest::qWait(1);
    const QImage without = arrows->grab().toImage();
    arrows->setFocus();
    QTest::qWait(1);
    ASSERT_TRUE(arrows->hasFocus());
    EXPECT_NE(arrows->grab().toImage(), without) << "the focus shows on the arrows";
    // Giving the focus back and getting the first picture again shows that the difference came
    // from the focus alone.
    box->setFocus();
    QTest::qWait(1);
    EXPECT_EQ(arrows->grab().toImage(), without) << "and goes with it";
}

} // namespace
} // namespace qmb
