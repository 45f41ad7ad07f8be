// The descriptions dialog on screen: its grid, its editing rules and its
// command timer (the upload itself is tested against the simulator).
#include "audio/ui/frmPhraseDescs.h"
#include "core/State.h"
#include "support/Fakes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Opens the dialog with inputs that can be told apart on screen: every phrase has its number in
// its description, 129 alone has a file, and 130 has a line break in its text.
struct OpenDialog {
    frmPhraseDescs dlg;
    // The default address is one the upload refuses, so tests that press OK with a change fail in
    // a known way without needing a controller.
    explicit OpenDialog(const QString& ip = QStringLiteral("0.0.0.0"))
    {
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
            dlg.Data().SetFileDescs(p, QStringLiteral("Desc %1").arg(p));
        dlg.Data().SetUsedFiles(129, true);
        dlg.Data().SetFileSizes(129, 8000 * 65);
        // The carriage return is left out when shown, so the cell reads "TwoLines".
        dlg.Data().SetFileDescs(130, QStringLiteral("Two\rLines"));
        dlg.Data().SystemIP = ip;
        dlg.show();
        dlg.activateWindow();
        // Typed keys need an active window with the focus. EXPECT is used because gtest's fatal
        // ASSERT cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    QString cell(int r, int c) const { return dlg.grdDesc->item(r, c)->text(); }
    // Row r holds phrase r + 127, so row 4 is phrase 131. Return on the grid opens the editor, and
    // a second Return commits the text.
    void typeAt(int row, const char* text)
    {
        dlg.grdDesc->setCurrentCell(row, frmPhraseDescs::kColDesc);
        dlg.grdDesc->setFocus();
        QTest::keyClick(dlg.grdDesc, Qt::Key_Return);
        // Selects the old description so the typed text replaces it and is not added to it.
        dlg.txtDesc->selectAll();
        QTest::keyClicks(dlg.txtDesc, text);
        QTest::keyClick(dlg.txtDesc, Qt::Key_Return);
    }
};

} // namespace

TEST(PhraseDescsWindow, GridShowsOneRowPerAnnouncementAndKeepsTheCursorInTheDescriptions)
{
    ContextGuard guard;
    OpenDialog o;
    QTableWidget* g = o.dlg.grdDesc;
    // 100 phrases, 128 to 227, and row 0, which holds the headings as ordinary cells.
    ASSERT_EQ(g->rowCount(), 101);
    ASSERT_EQ(g->columnCount(), 4);
    EXPECT_EQ(o.cell(0, 3), QStringLiteral("Description"));
    EXPECT_EQ(o.cell(1, 0), QStringLiteral("128"));
    EXPECT_EQ(o.cell(100, 0), QStringLiteral("227"));
    EXPECT_TRUE(o.cell(1, 1).isEmpty());
    EXPECT_FALSE(o.cell(2, 1).isEmpty()); // the active check
    EXPECT_FALSE(o.cell(2, 2).isEmpty());
    EXPECT_TRUE(o.cell(1, 2).isEmpty());
    EXPECT_EQ(o.cell(3, 3), QStringLiteral("TwoLines"));
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 3);
    // Picks a cell in the number column: the row is followed, but the cursor is put back into the
    // descriptions.
    g->setCurrentCell(7, 0);
    EXPECT_EQ(g->currentRow(), 7);
    EXPECT_EQ(g->currentColumn(), 3);
    EXPECT_FALSE(o.dlg.Edited());
}

TEST(PhraseDescsWindow, EditsAreTrimmedLimitedAndDeletable)
{
    ContextGuard guard;
    OpenDialog o;
    o.typeAt(4, "  Assembly  ");
    EXPECT_EQ(o.cell(4, 3), QStringLiteral("Assembly"));
    EXPECT_TRUE(o.dlg.Edited());
    // 18 characters typed, the first 15 kept.
    o.typeAt(5, "0123456789ABCDEFGH");
    EXPECT_EQ(o.cell(5, 3), QStringLiteral("0123456789ABCDE"));
    o.dlg.grdDesc->setCurrentCell(6, 3);
    // Delete empties the cell straight from the grid, without opening the editor.
    QTest::keyClick(o.dlg.grdDesc, Qt::Key_Delete);
    EXPECT_TRUE(o.cell(6, 3).isEmpty());
    // Return presses the default button in a Qt dialog; here the Returns that open and commit an
    // edit must not reach OK.
    EXPECT_TRUE(o.dlg.isVisible());
}

TEST(PhraseDescsWindow, OkWithoutChangesClosesWithoutContactingTheController)
{
    ContextGuard guard;
    // A usable address this time, so an upload would be tried if the dialog thought it had
    // something to send.
    OpenDialog o(QStringLiteral("127.0.0.1"));
    // Edited back to what came in: still nothing to send.
    o.typeAt(4, "X");
    o.typeAt(4, "Desc 131");
    // Edited() stays true once something was typed, even with the old text back. The comparison
    // with the incoming texts is made only on OK.
    ASSERT_TRUE(o.dlg.Edited());
    QTest::mouseClick(o.dlg.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(o.dlg.isVisible());
    EXPECT_EQ(o.dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(o.dlg.DescChanged());
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST(PhraseDescsWindow, AFailedUploadKeepsTheWindowAndItsEdits)
{
    ContextGuard guard;
    OpenDialog o;
    o.typeAt(2, "Changed");
    QTest::mouseClick(o.dlg.cmdOK, Qt::LeftButton);
    // The click only starts the work; the command itself runs later from the timer, so the dialog
    // is still working when the click returns.
    EXPECT_TRUE(o.dlg.Working());
    o.dlg.close(); // refused while working
    EXPECT_TRUE(o.dlg.isVisible());
    // Keeps the event loop running so the timer can fire, and returns as soon as the work ends;
    // the minute is only an upper bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !o.dlg.Working(); }, 60000));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text,
              QStringLiteral("Update Failed : System IP address is not properly defined"));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("System Error"));
    EXPECT_EQ(guard.messages.asked[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(o.dlg.isVisible());
    EXPECT_EQ(o.cell(2, 3), QStringLiteral("Changed"));
    EXPECT_TRUE(o.dlg.Edited());
    // DescChanged() tells the caller that new descriptions took effect, so it stays false after a
    // failure while Edited() stays true.
    EXPECT_FALSE(o.dlg.DescChanged());
    EXPECT_TRUE(o.dlg.cmdOK->isEnabled());
    // The link has to be released after a failure too, or later commands would wait for it
    // forever.
    EXPECT_FALSE(Ctx().link.CommandBusy);
}

TEST(PhraseDescsWindow, TheTimerWaitsWhileAnotherCommandHoldsTheLink)
{
    ContextGuard guard;
    OpenDialog o;
    o.typeAt(2, "Changed");
    // Plays another command that holds the link.
    Ctx().link.CommandBusy = true;
    // Attached before the click so that no tick is missed.
    QSignalSpy ticks(o.dlg.TimerCommand, &QTimer::timeout);
    QTest::mouseClick(o.dlg.cmdOK, Qt::LeftButton);
    // Several ticks show that the timer keeps trying and does not give up after finding the link
    // busy once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, 60000)) << "the timer ticks while it waits";
    EXPECT_TRUE(o.dlg.Working());
    // No message yet: the command has not been tried, or it would have failed on its address.
    EXPECT_TRUE(guard.messages.asked.empty());
    Ctx().link.CommandBusy = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !o.dlg.Working(); }, 60000));
    ASSERT_EQ(guard.messages.asked.size(), 1u); // it ran once the link was free
    EXPECT_FALSE(Ctx().link.CommandBusy);
}

TEST(PhraseDescsWindow, CancelClosesWithoutResults)
{
    ContextGuard guard;
    OpenDialog o;
    o.typeAt(2, "Changed");
    QTest::mouseClick(o.dlg.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(o.dlg.isVisible());
    EXPECT_FALSE(o.dlg.DescChanged());
    // Row 2 is phrase 129, the one edited, and its new text is not handed out after Cancel.
    EXPECT_TRUE(o.dlg.NewDescs(129).isEmpty());
    EXPECT_TRUE(o.dlg.Data().FileDescs(129).isEmpty()); // the inputs are cleared on closing
}
