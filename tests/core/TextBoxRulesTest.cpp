#include "core/ui/TextBoxRules.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qmb;
using qmb::test::TypeText;

TEST(TextBoxRules, AControllerTextBoxTakesOnlyWhatTheCodePageHolds)
{
    struct Case {
        QString typed;
        QString taken;
    };
    const Case cases[] = {
        {QString::fromUtf8("O\u2019Brien"), QString::fromUtf8("O\u2019Brien")},
        {QString::fromUtf8("\u20ac5 \u2026 Caf\u00e9 \u0160"), QString::fromUtf8("\u20ac5 \u2026 Caf\u00e9 \u0160")},
        {QString::fromUtf8("a\u65e5b\u2603c\u0100"), QStringLiteral("abc")}, // no byte in the code page
        {QStringLiteral("x\ty\x7fz") + QChar(0x92), QStringLiteral("xyz")},  // control characters
    };
    for (const Case& c : cases) {
        QLineEdit box;
        TakeControllerText(&box);
        box.setMaxLength(15);
        TypeText(&box, c.typed);
        EXPECT_EQ(box.text(), c.taken) << c.typed.toStdString();
        // Pasted text keeps what may stay, where the cursor was.
        box.setText(QStringLiteral("[]"));
        box.setCursorPosition(1);
        QApplication::clipboard()->setText(c.typed);
        box.paste();
        EXPECT_EQ(box.text(), QStringLiteral("[") + c.taken + QStringLiteral("]")) << c.typed.toStdString();
        EXPECT_EQ(box.cursorPosition(), 1 + c.taken.size()) << c.typed.toStdString();
    }
}
