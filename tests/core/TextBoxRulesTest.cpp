/*
 * Drives a QLineEdit under TakeControllerText with text that is typed, pasted, committed by an
 * input method or set, and checks what stays in it. Pasted text is cleaned first, by composing
 * accents, turning line breaks into spaces and dropping what the controller cannot hold, and only
 * then cut to the box's length. A loss is told in the status line while the box is hidden and at
 * the box itself once it is shown, so it matters whether a test calls show(). ContextGuard
 * supplies the main window that collects the status messages.
 */
#include "core/ui/TextBoxRules.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace qmb;
using qmb::test::ContextGuard;
using qmb::test::TypeText;

TEST(TextBoxRules, AControllerTextBoxTakesOnlyWhatTheCodePageHolds)
{
    struct Case {
        QString typed;
        QString taken;
    };
    // The longest text has 11 characters, 13 with the brackets below, so the limit of 15 does not
    // cut here. U+0092 is a control character in Unicode, unlike the curly apostrophe U+2019, and
    // is dropped.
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
        // With the cursor between the brackets, "abc" gives "[abc]" and leaves the cursor at 4.
        box.setCursorPosition(1);
        QApplication::clipboard()->setText(c.typed);
        box.paste();
        EXPECT_EQ(box.text(), QStringLiteral("[") + c.taken + QStringLiteral("]")) << c.typed.toStdString();
        EXPECT_EQ(box.cursorPosition(), 1 + c.taken.size()) << c.typed.toStdString();
    }
}

namespace
{

/// Pastes with the keyboard, as a user does.
void PasteKeys(QLineEdit& box)
{
    // This event is only a probe and is not sent: it asks whether Ctrl+V pastes on this platform,
    // and Shift+Insert is pressed where it does not.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
    if (!press.matches(QKeySequence::Paste)) {
        QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    }
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

TEST(TextBoxRules, PastedTextIsCleanedBeforeTheLengthCounts)
{
    struct Case {
        const char16_t* pasted;
        const char16_t* taken; // into an empty box of 15 characters
        bool told;
    };
    // "Rene" plus a combining accent is five characters and becomes four, a change that is not
    // told. "North Stairwell" and "Library 1234567" are exactly 15 once the dropped characters are
    // gone. "Main Office West Wing" is cut to 15, and a cut for length is not told either.
    const Case cases[] = {
        {u"Rene\u0301", u"Ren\u00e9", false},
        {u"\tNorth Stairwell", u"North Stairwell", true}, // the tab takes no place
        {u"Gym\r\nEast Door", u"Gym East Door", false},
        {u"Main Office\nWest Wing", u"Main Office Wes", false},
        {u"\u65e5\u65e5\u65e5Library 1234567", u"Library 1234567", true},
        {u"Cafe\u0301teria A\u030arhus", u"Caf\u00e9teria \u00c5rhus", false},
    };
    for (const Case& c : cases) {
        ContextGuard guard;
        QLineEdit box;
        box.setMaxLength(15);
        TakeControllerText(&box);
        QApplication::clipboard()->setText(QString::fromUtf16(c.pasted));
        PasteKeys(box);
        const QString pasted = QString::fromUtf16(c.pasted);
        EXPECT_EQ(box.text(), QString::fromUtf16(c.taken)) << pasted.toStdString();
        EXPECT_EQ(box.cursorPosition(), box.text().size()) << pasted.toStdString();
        EXPECT_EQ(guard.mainWindow.statusMessages, c.told ? QStringList{LeftOutText()} : QStringList())
            << pasted.toStdString();
    }
}

TEST(TextBoxRules, TheUserIsToldOnceWhenATypedOrPastedCharacterIsLeftOut)
{
    ContextGuard guard;
    QLineEdit box;
    box.setMaxLength(15);
    TakeControllerText(&box);
    TypeText(&box, QStringLiteral("ab"));
    EXPECT_TRUE(guard.mainWindow.statusMessages.isEmpty());
    TypeText(&box, QString::fromUtf16(u"\u65e5"));
    EXPECT_EQ(box.text(), QStringLiteral("ab"));
    EXPECT_EQ(guard.mainWindow.statusMessages, QStringList{LeftOutText()});
    // One paste of many such characters tells it once.
    QApplication::clipboard()->setText(QString::fromUtf16(u"\u65e5\u2603c\u0100"));
    PasteKeys(box);
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
    EXPECT_EQ(guard.mainWindow.statusMessages, (QStringList{LeftOutText(), LeftOutText()}));
    // The context menu's Paste goes the same way.
    box.clear();
    QApplication::clipboard()->setText(QString::fromUtf16(u"\tA\u0301\u2603"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(1, 1), box.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&box, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    // The action is matched by its beginning because QLineEdit can add the shortcut after the
    // name.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste")))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    // The tab and the snowman go, and A with its combining accent becomes one character; the paste
    // adds the third message.
    EXPECT_EQ(box.text(), QString::fromUtf16(u"\u00c1"));
    EXPECT_EQ(guard.mainWindow.statusMessages.size(), 3);
}

TEST(TextBoxRules, TheBoxShowsWhatWasLeftOutUntilItsTextNextChanges)
{
    ContextGuard guard;
    QLineEdit box;
    box.setMaxLength(15);
    TakeControllerText(&box);
    // Showing the box matters: the hidden box of the test above tells its losses in the status
    // line, while this one must leave that line empty.
    box.show();
    auto paste = [&](const QString& text) {
        QApplication::clipboard()->setText(text);
        PasteKeys(box);
    };
    auto commit = [&](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&box, &event);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    // The steps build on one another: "Library", "Library 2", unchanged, "Library 2x", "Library
    // 2xy", "Library 2xyz", unchanged, "Gym". At most 12 characters are held, so the limit plays
    // no part. A step that leaves the text as it was can still turn the mark on.
    const Step steps[] = {
        {"a paste that left characters out", [&] { paste(QString::fromUtf16(u"\u65e5Library")); }, true},
        {"a clean paste", [&] { paste(QStringLiteral(" 2")); }, false},
        {"a typed character the controller cannot store", [&] { TypeText(&box, QString::fromUtf16(u"\u2603")); },
         true},
        {"a typed character it can", [&] { TypeText(&box, QStringLiteral("x")); }, false},
        {"input from an input method that left some out", [&] { commit(QString::fromUtf16(u"y\u65e5")); }, true},
        {"clean input from an input method", [&] { commit(QStringLiteral("z")); }, false},
        {"another paste that left characters out", [&] { paste(QString::fromUtf16(u"\u2603")); }, true},
        {"a new name put in", [&] { box.setText(QStringLiteral("Gym")); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(ShowsLeftOut(&box), step.shown) << step.what << ": " << box.text().toStdString();
    }
    EXPECT_EQ(box.text(), QStringLiteral("Gym"));
    EXPECT_TRUE(guard.mainWindow.statusMessages.isEmpty()) << "said at the box, not in the status line";
}
