// The sign texts and their window: cleaning, the 1500-character rule, the
// row keys, positional write-back and the refresh of the windows that list them.
#include "audio/SignTexts.h"
#include "audio/ui/frmMessages.h"
#include "core/Database.h"
#include "core/State.h"
#include "startup/DefaultRows.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Runs on the default message rows, with a message service that notes each text and answers at
// once, so no test waits for a user.
class SignTextsTest : public ::testing::Test
{
  protected:
    SignTextsTest()
    {
        DefaultTxtMsgs();
        // Done in the body, after the guard is built, so this service replaces whichever one was
        // set before it.
        Ctx().messages = &answers;
    }
    // Fills message numbers from to to, both included, with one repeated letter picked by the
    // number: message 3 gets 'a' + 3, so a length of 5 gives "ddddd".
    void setTexts(int from, int to, int length)
    {
        for (int n = from; n <= to; ++n)
            ConfigDb().exec(QStringLiteral("UPDATE TextMessages SET MsgText=? WHERE MsgNum=?"),
                            {QString(length, QLatin1Char('a' + n % 26)), n});
    }
    // NULL comes back as "<null>", which keeps a message stored as NULL apart from one stored as
    // an empty string.
    QString stored(int n)
    {
        return ColumnText(ConfigDb(),
                          QStringLiteral("SELECT ifnull(MsgText,'<null>') FROM TextMessages WHERE MsgNum=?"), {n});
    }
    // Declared first and so destroyed last: the service outlives the guard and the databases while
    // Ctx().messages may still point to it.
    struct Answers : IMessageService {
        QStringList texts;
        MsgAnswer ask(const MsgRequest& r) override
        {
            texts << r.text;
            return MsgAnswer::OK;
        }
    } answers;
    ScratchFolder data{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
};

} // namespace

TEST_F(SignTextsTest, TheTotalRuleCountsCleanedTexts)
{
    // 49 texts of 30 and one of 10: 1480; row 50 holds the 10.
    setTexts(1, 49, 30);
    setTexts(50, 50, 10);
    // SignTexts counts its rows from 0 while MsgNum starts at 1, so row 49 is message 50, the one
    // with 10 characters.
    SignTexts t;
    ASSERT_TRUE(t.Load());
    EXPECT_EQ(t.count(), 99);
    EXPECT_EQ(t.total(), 1480);
    EXPECT_TRUE(t.Commit(50, QStringLiteral("  two   words  "))); // row 51: "two words", 9
    EXPECT_EQ(t.text(50), QStringLiteral("two words"));
    EXPECT_EQ(t.total(), 1489);
    // The old length is taken out before the new one is added: 1489 - 10 + 21 = 1500. The limit
    // itself is still allowed.
    EXPECT_TRUE(t.Commit(49, QString(21, QLatin1Char('x')))); // 10 -> 21: 1500 exactly
    EXPECT_EQ(t.total(), 1500);
    EXPECT_FALSE(t.Commit(51, QStringLiteral("y"))); // 1501
    // A refused commit leaves both the row and the total as they were.
    EXPECT_EQ(t.text(51), QString());
    // The rule looks at the cleaned text, so three blanks add 0 and pass even with the total at
    // its limit.
    EXPECT_TRUE(t.Commit(51, QStringLiteral("   "))); // blanks only clean to nothing
    EXPECT_EQ(t.total(), 1500);
}

TEST_F(SignTextsTest, StoredTextsAboveTheLimitRefuseEveryCommitThatStaysAbove)
{
    setTexts(1, 51, 30); // 1530
    SignTexts t;
    ASSERT_TRUE(t.Load());
    // 1530 - 30 + 5 = 1505. The rule looks at the new total only; making a text shorter is not
    // enough by itself.
    EXPECT_FALSE(t.Commit(0, QStringLiteral("short"))); // shorter, but 1505 is still above
    EXPECT_EQ(t.total(), 1530);
    EXPECT_TRUE(t.Commit(0, QString())); // 1500
    EXPECT_EQ(t.total(), 1500);
}

TEST_F(SignTextsTest, TheWindowEditsMovesAndWritesBack)
{
    setTexts(3, 3, 5);
    int refills = 0;
    // Stands in for another window that lists the texts and counts how often it is told to refill.
    RegisterSignTextListener(QStringLiteral("frmToneMessages"), [&] { ++refills; });
    {
        frmMessages w;
        EXPECT_EQ(w.grdMessage->rowCount(), 99);
        EXPECT_EQ(w.CurrentRow(), 1);
        QTest::keyClicks(w.txtMessage, QStringLiteral("  Fire   drill "));
        // Leaving the row commits it, and the commit cleans the text: outer blanks go and inner
        // runs shrink to one.
        QTest::keyClick(w.txtMessage, Qt::Key_Down);
        EXPECT_EQ(w.CurrentRow(), 2);
        EXPECT_EQ(w.grdMessage->item(0, 1)->text(), QStringLiteral("Fire drill"));
        QTest::keyClick(w.txtMessage, Qt::Key_Down);
        EXPECT_EQ(w.txtMessage->text(), QStringLiteral("ddddd"));
        QTest::keyClick(w.grdMessage, Qt::Key_Delete);
        EXPECT_EQ(w.grdMessage->item(2, 1)->text(), QString());
        // From row 3 the third Up has nowhere to go and stops at row 1.
        QTest::keyClick(w.grdMessage, Qt::Key_Up);
        QTest::keyClick(w.grdMessage, Qt::Key_Up);
        QTest::keyClick(w.grdMessage, Qt::Key_Up);
        EXPECT_EQ(w.CurrentRow(), 1);
        QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        EXPECT_EQ(w.CurrentRow(), 11);
        // A page is 10 rows: nine more from row 11 would reach 101, so the last one stops at 99.
        // Page Up then goes to 89.
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        EXPECT_EQ(w.CurrentRow(), 99);
        QTest::keyClick(w.txtMessage, Qt::Key_PageUp);
        EXPECT_EQ(w.CurrentRow(), 89);
        // A letter typed on the grid goes to the text box and starts the text of the current row.
        QTest::keyClick(w.grdMessage, Qt::Key_Z);
        EXPECT_EQ(w.txtMessage->text(), QStringLiteral("z"));
        // OK also commits the text still in the box; the z was never committed by a move.
        w.cmdOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(1), QStringLiteral("Fire drill"));
    // The deleted text is stored as NULL, not as an empty string.
    EXPECT_EQ(stored(3), QStringLiteral("<null>"));
    EXPECT_EQ(stored(89), QStringLiteral("z"));
    EXPECT_EQ(stored(2), QStringLiteral("<null>"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    // Three messages changed, 1, 3 and 89, yet the listeners are told once for the whole save.
    EXPECT_EQ(refills, 1);
    // The listener holds a reference to the local refills, so it has to go before this function
    // ends.
    UnregisterSignTextListener(QStringLiteral("frmToneMessages"));
}

TEST_F(SignTextsTest, TheWindowTakesOnlyWhatTheControllersCodePageHolds)
{
    {
        frmMessages w;
        // The ideograph is dropped as it is typed and the rest is kept. The curly apostrophe, the
        // euro sign and the ellipsis are outside Latin-1, so a Latin-1 filter would wrongly drop
        // them too.
        TypeText(w.txtMessage, QString::fromUtf8("Today\u2019s \u65e5\u20ac5\u2026"));
        EXPECT_EQ(w.txtMessage->text(), QString::fromUtf8("Today\u2019s \u20ac5\u2026"));
        QTest::keyClick(w.txtMessage, Qt::Key_Down);
        TypeText(w.grdMessage, QString::fromUtf8("\u2603")); // refused: the row keeps its text
        EXPECT_EQ(w.txtMessage->text(), QString());
        // A character that is accepted starts the row's text, as a plain letter does.
        TypeText(w.grdMessage, QString::fromUtf8("\u0160"));
        EXPECT_EQ(w.txtMessage->text(), QString::fromUtf8("\u0160"));
        w.cmdOK->click();
    }
    EXPECT_EQ(stored(1), QString::fromUtf8("Today\u2019s \u20ac5\u2026"));
    EXPECT_EQ(stored(2), QString::fromUtf8("\u0160"));
}

TEST_F(SignTextsTest, ARefusedCommitKeepsTheWindowOpenAndOkWithoutEditsWritesNothing)
{
    setTexts(1, 50, 30); // 1500
    {
        frmMessages w;
        // Five pages from row 1 reach row 51, and one Down more gives 52, an empty row behind the
        // 50 filled ones.
        QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        QTest::keyClick(w.txtMessage, Qt::Key_PageDown);
        QTest::keyClick(w.txtMessage, Qt::Key_Down);
        ASSERT_EQ(w.CurrentRow(), 52);
        // One character more makes 1501, so the commit that OK attempts is refused.
        QTest::keyClicks(w.txtMessage, QStringLiteral("x"));
        w.cmdOK->click();
        EXPECT_TRUE(answers.texts.contains(QStringLiteral("A max of 1500 characters can exist between all messages.")));
        EXPECT_NE(w.result(), QDialog::Accepted);
        // The box falls back to the row's last accepted text, here empty, and the x is gone.
        EXPECT_EQ(w.txtMessage->text(), QString());
        w.cmdCancel->click();
    }
    EXPECT_EQ(stored(52), QStringLiteral("<null>"));
    // Cleared so that the flag can tell only about the second window, where OK has nothing to
    // write.
    Ctx().config.DataChanged = false;
    {
        frmMessages w;
        w.cmdOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(Ctx().config.DataChanged);
}
