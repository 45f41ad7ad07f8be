// The message sent with each emergency tone: the lists, the stored rows and
// the window's apply, close and refill rules.
#include "audio/ToneMessages.h"
#include "audio/SignTexts.h"
#include "audio/ui/frmToneMessages.h"
#include "core/Database.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "startup/DefaultRows.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Gives every message a text except 7, and sets the tone rows to 0, 12, 0, 99, 0. Tones are
// numbered from 0, messages from 1, and 0 as a message means none.
class ToneMessagesTest : public ::testing::Test
{
  protected:
    ToneMessagesTest()
    {
        // Creates the rows first, because the UPDATEs below change nothing where no row exists.
        DefaultTxtMsgs();
        for (int n = 1; n <= 99; ++n)
            ConfigDb().exec(QStringLiteral("UPDATE TextMessages SET MsgText=? WHERE MsgNum=?"),
                            {QStringLiteral("Text %1").arg(n), n});
        ConfigDb().exec(QStringLiteral("UPDATE TextMessages SET MsgText=NULL WHERE MsgNum=7"));
        setTone(1, 12);
        setTone(3, 99);
    }
    // Writes the number unchecked, so a test can also store one that no list item matches.
    void setTone(int tone, int msg)
    {
        ConfigDb().exec(QStringLiteral("UPDATE ToneMessages SET MsgNum=? WHERE ToneNum=?"), {msg, tone});
    }
    // Joins the five message numbers in tone order; a fresh fixture reads "0,12,0,99,0".
    QString stored() const
    {
        return ColumnText(ConfigDb(), QStringLiteral("SELECT MsgNum FROM ToneMessages ORDER BY ToneNum"));
    }
    // setCurrentIndex() does not emit activated(); Qt does that only for a choice made by the
    // user. The helper emits it itself, so the window takes this as an edit.
    static void choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Only the row of this tone refuses its update and the others can still be written, which is
    // what shows whether a store is undone as a whole. The number is put into the text because
    // SQLite allows no bound parameters in a trigger.
    void refuseUpdatesOfTone(int tone)
    {
        ConfigDb().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ToneMessages WHEN NEW.ToneNum = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(tone));
    }

    ScratchFolder data{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
};

} // namespace

TEST_F(ToneMessagesTest, ListsAndStoredRows)
{
    const QStringList items = ToneMessageItems();
    // 99 messages and the "no message" entry in front, so an item's position is also its message
    // number.
    ASSERT_EQ(items.size(), 100);
    EXPECT_EQ(items[0], QStringLiteral("0 - No Message"));
    EXPECT_EQ(items[12], QStringLiteral("12 - Text 12"));
    EXPECT_EQ(items[7], QStringLiteral("7 - ")); // an empty message
    // The number is what stands before the first dash, so "99 - 5 - 3" gives 99 even though the
    // text has a dash of its own. An empty item counts as no message.
    for (auto [text, n] : {std::pair{"0 - No Message", 0}, std::pair{"12 - Text 12", 12}, std::pair{"7 - ", 7},
                           std::pair{"99 - 5 - 3", 99}, std::pair{"", 0}})
        EXPECT_EQ(MessageNumberOfItem(QString::fromLatin1(text)), n) << text;

    ToneMessageNumbers n{};
    ASSERT_TRUE(LoadToneMessages(n));
    EXPECT_EQ(n, (ToneMessageNumbers{0, 12, 0, 99, 0}));
    ASSERT_TRUE(StoreToneMessages({5, -1, 6, 0, 8}));
    EXPECT_EQ(stored(), QStringLiteral("5,12,6,0,8")); // -1 leaves its row alone

    // A refused write changes no row, is shown once and answers false.
    refuseUpdatesOfTone(2);
    guard.allowErrors();
    EXPECT_FALSE(StoreToneMessages({1, 2, 3, 4, 5}));
    // Tone 2 alone was refused, yet tones 0 and 1 keep 5 and 12: the five rows are written
    // together or not at all.
    EXPECT_EQ(stored(), QStringLiteral("5,12,6,0,8"));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error"));
}

TEST_F(ToneMessagesTest, TheWindowShowsEachTonesMessageOnItsTab)
{
    setTone(4, 150); // no such item: reported, and the list stays at no message
    // Has to come before the window is built, since filling the lists in the constructor already
    // reports the 150.
    guard.allowErrors();
    frmToneMessages w;
    ASSERT_EQ(w.SSTab1->count(), 5);
    EXPECT_EQ(w.SSTab1->tabText(0), QStringLiteral("Tornado"));
    EXPECT_EQ(w.SSTab1->tabText(4), QStringLiteral("Stop Emergency Tones"));
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_EQ(w.cboMessage[0]->currentText(), QStringLiteral("0 - No Message"));
    EXPECT_EQ(w.cboMessage[1]->currentText(), QStringLiteral("12 - Text 12"));
    EXPECT_EQ(w.cboMessage[3]->currentText(), QStringLiteral("99 - Text 99"));
    EXPECT_EQ(w.cboMessage[4]->currentIndex(), 0);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].procedure, QStringLiteral("FillBoxes"));
    // Showing "no message" for the stored 150 is not an edit, so Apply stays off until the user
    // chooses something.
    EXPECT_FALSE(w.InfoChanged());
    EXPECT_FALSE(w.cmdApply->isEnabled());
}

TEST_F(ToneMessagesTest, ApplyAndEscapeSaveAllFiveRowsAndKeepTheWindow)
{
    frmToneMessages w;
    w.show();
    choose(w.cboMessage[2], 40);
    EXPECT_TRUE(w.InfoChanged());
    EXPECT_TRUE(w.cmdApply->isEnabled());
    EXPECT_TRUE(guard.mainWindow.savePossible);
    // The click works only because the choice above enabled the button; Qt ignores clicks on a
    // disabled one.
    QTest::mouseClick(w.cmdApply, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("0,12,40,99,0"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_FALSE(w.cmdApply->isEnabled());
    EXPECT_FALSE(w.InfoChanged());
    EXPECT_TRUE(w.isVisible());

    // Cleared between the two saves, so the second half starts without the mark left by Apply.
    Ctx().config.DataChanged = false;
    choose(w.cboMessage[0], 3);
    // A plain Qt dialog would be rejected by Escape and lose the choice; this window has to save
    // and stay open.
    QTest::keyClick(&w, Qt::Key_Escape); // Escape presses Apply
    EXPECT_EQ(stored(), QStringLiteral("3,12,40,99,0"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(ToneMessagesTest, ARefillKeepsEveryPositionAndCountsNoChange)
{
    frmToneMessages w;
    // An unsaved choice, made before the refill to see that it survives.
    choose(w.cboMessage[0], 5);
    ConfigDb().exec(QStringLiteral("UPDATE TextMessages SET MsgText='Evacuate' WHERE MsgNum=12"));
    // Runs the listeners as a save in the sign text window would. The lists are built again with
    // the new text, and each box returns to its position: finding the old text "12 - Text 12"
    // would fail here.
    NotifySignTextsSaved();
    EXPECT_EQ(w.cboMessage[1]->currentText(), QStringLiteral("12 - Evacuate"));
    EXPECT_EQ(w.cboMessage[0]->currentIndex(), 5);
    EXPECT_TRUE(w.cmdApply->isEnabled()); // as it was

    // A window without edits shows the other half: the refill moves the boxes in code and must not
    // turn Apply on.
    frmToneMessages fresh;
    NotifySignTextsSaved();
    EXPECT_FALSE(fresh.InfoChanged());
    EXPECT_FALSE(fresh.cmdApply->isEnabled());
}

TEST_F(ToneMessagesTest, ClosingAsksOkSavesCancelDiscards)
{
    // One way of leaving the window: the answers to give, whether a question is expected, whether
    // the window is still open afterwards and which rows are then stored.
    struct Case {
        const char* name;
        std::vector<MsgAnswer> answers;
        // A plain function pointer, so the lambdas used for it cannot capture anything; they get
        // the window as their argument.
        void (*close)(frmToneMessages&);
        bool asked;
        bool open;
        QString rows;
    };
    const auto closeBox = [](frmToneMessages& w) { w.close(); };
    const auto ok = [](frmToneMessages& w) { w.cmdOK->click(); };
    const auto cancel = [](frmToneMessages& w) { w.cmdCancel->click(); };
    const std::vector<Case> cases = {
        {"close, Yes", {MsgAnswer::Yes}, closeBox, true, false, "0,12,0,99,21"},
        {"close, No", {MsgAnswer::No}, closeBox, true, false, "0,12,0,99,0"},
        {"close, Cancel", {MsgAnswer::Cancel}, closeBox, true, true, "0,12,0,99,0"},
        {"OK", {}, ok, false, false, "0,12,0,99,21"},
        {"Cancel", {}, cancel, false, false, "0,12,0,99,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Yes and OK store 21 for tone 4. Without this reset the next case would start from 21,
        // and choosing 21 again would not be a change.
        setTone(4, 0);
        guard.messages.asked.clear();
        guard.messages.answers.assign(c.answers.begin(), c.answers.end());
        // Lives for one turn only, so the window that Cancel leaves open is gone before the next
        // case.
        frmToneMessages w;
        w.show();
        // The last stored number tells the outcome: 21 if the choice was saved, 0 if it was
        // dropped.
        choose(w.cboMessage[4], 21);
        c.close(w);
        EXPECT_EQ(!guard.messages.asked.empty(), c.asked);
        // With no question asked the list is empty, and asked[0] may not be read.
        if (c.asked) {
            EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Accept changes to Tone Messages?"));
        }
        EXPECT_EQ(w.isVisible(), c.open);
        EXPECT_EQ(stored(), c.rows);
    }

    // OK without a change closes without writing.
    Ctx().config.DataChanged = false;
    frmToneMessages w;
    w.show();
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(ToneMessagesTest, AFailedWriteKeepsTheChoicesAndTheWindowOpen)
{
    frmToneMessages w;
    w.show();
    choose(w.cboMessage[2], 33);
    // Set after the window has loaded, so reading works and only the store fails.
    refuseUpdatesOfTone(2);
    guard.allowErrors();
    // Used up in order: the failure shown by Apply, the one shown by SaveData(), the question
    // about accepting the changes, and the failure of the save that Yes starts.
    guard.messages.answers = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::Yes, MsgAnswer::OK};
    w.cmdApply->click();
    EXPECT_TRUE(w.InfoChanged());
    EXPECT_TRUE(w.cmdApply->isEnabled());
    EXPECT_EQ(w.cboMessage[2]->currentIndex(), 33);
    // The choice is still pending after the failed Apply, so this tries the store again and fails
    // again.
    EXPECT_FALSE(w.SaveData());
    w.close(); // Yes to saving, which fails: the window stays
    EXPECT_TRUE(w.isVisible());
    // Tells whoever asked the windows to close that this one refused.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_EQ(guard.messages.texts(), (QStringList{StoreFailedText(), StoreFailedText(),
                                                   "Accept changes to Tone Messages?", StoreFailedText()}));
    EXPECT_EQ(stored(), QStringLiteral("0,12,0,99,0"));
}
