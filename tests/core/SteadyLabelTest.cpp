// A steady label measures each of its texts once while its font and text
// settings stay: its room still follows every change that makes a text
// need another, the text on show, the texts it may show, its font, its
// margin and the width it wraps in.
#include "core/ui/SteadyLayout.h"

#include <QFont>
#include <QString>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

TEST(SteadyLabel, RoomFollowsItsTextsFontMarginAndWidth)
{
    SteadyLabel label;
    label.setText(QStringLiteral("On"));
    label.setTexts({QStringLiteral("Off")});
    const QSize least = label.minimumSizeHint();
    const QSize wanted = label.sizeHint();
    // Asked again, the same.
    EXPECT_EQ(label.minimumSizeHint(), least);
    EXPECT_EQ(label.sizeHint(), wanted);

    // A longer text on show, then given as one it may show.
    const QString longer = QStringLiteral("Card 12 relay held closed");
    label.setText(longer);
    EXPECT_GT(label.sizeHint().width(), wanted.width()) << "the text on show";
    const QSize withLonger = label.sizeHint();
    label.setText(QStringLiteral("On"));
    EXPECT_EQ(label.sizeHint(), wanted) << "back to a short text";
    label.setTexts({QStringLiteral("Off"), longer});
    EXPECT_EQ(label.sizeHint(), withLonger) << "the texts it may show";
    EXPECT_EQ(label.minimumSizeHint().width(), withLonger.width());

    // A larger font, a margin.
    QFont font = label.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    label.setFont(font);
    EXPECT_GT(label.sizeHint().width(), withLonger.width()) << "a larger font";
    const QSize larger = label.sizeHint();
    label.setMargin(10);
    EXPECT_EQ(label.sizeHint(), larger + QSize(20, 20)) << "a margin";

    // Wrapped: as tall as the longest text needs at the width it is given.
    label.setMargin(0);
    label.setWordWrap(true);
    const int wide = label.heightForWidth(2000);
    const int narrow = label.heightForWidth(label.fontMetrics().averageCharWidth() * 8);
    EXPECT_GT(narrow, wide) << "wraps into more lines where narrower";
    EXPECT_EQ(label.heightForWidth(2000), wide);
}

} // namespace
} // namespace qmb::test
