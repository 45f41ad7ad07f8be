#include "core/Cp1252.h"

#include <gtest/gtest.h>

using namespace qmb;

TEST(Cp1252, KeepSingleByteTextDropsWhatCannotTravelAsOnePrintableByte)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("Lobby Bell"), QStringLiteral("Lobby Bell")},
        {QStringLiteral("Fire\rDrill"), QStringLiteral("FireDrill")}, // a CR would end a command
        {QStringLiteral("a\nb\tc\x1b"), QStringLiteral("abc")},
        {QString::fromUtf8("x\x7fy"), QStringLiteral("xy")},
        {QString(QChar(0x81)) + QStringLiteral("z") + QChar(0x9F), QStringLiteral("z")},
        {QString::fromUtf8("Caf\u00e9 \u20ac5?"), QString::fromUtf8("Caf\u00e9 \u20ac5?")}, // in the code page
        {QString::fromUtf8("\u65e5\u672c Room \u2603"), QStringLiteral(" Room ")},          // not in it
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepSingleByteText(c.in), c.out) << c.in.toStdString();
}
