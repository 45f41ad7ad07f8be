/*
 * Checks the error log window against a scratch system database. Tests put rows into the Error
 * table with SQL and then build frmDebug, which reads them while it is constructed, so rows must
 * be added first. Clear asks its question through the guard's message fake: the answer is set
 * before the click, and the asked list is read after it.
 */
#include "core/Database.h"
#include "core/ui/frmDebug.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QDate>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

class frmDebugTest : public ::testing::Test {
protected:
    // Declared before the databases, so it is built first and destroyed last; the forms are local
    // to the tests and go before both.
    test::ContextGuard guard;
    test::ScratchDatabases dbs;

    void addRow(const QVariantList& values)
    {
        SysDb().exec("INSERT INTO Error (errno, ErrDesc, errmodule, ErrProgram, errfcn, errdate, errTime) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     values);
    }
    static QString cell(const frmDebug& f, int row, int col)
    {
        // A cell without an item gives a null pointer. The marker text keeps such a cell apart
        // from one that holds an empty string.
        const QTableWidgetItem* item = f.grid1->item(row, col);
        return item ? item->text() : QString("<none>");
    }
    int stored() { return SysDb().scalar("SELECT count(*) FROM Error").toInt(); }
};

TEST_F(frmDebugTest, ShowsEveryRowOldestFirstWithNullsFilledIn)
{
    addRow({53, "File not found", "modUtility", "QMBTool", "CopyFile", "01/02/2026", "09:05"});
    const QVariant null;
    // Only the program name is given, so all five displayed columns must come from the form's
    // fallbacks.
    addRow({null, null, null, "QMBTool", null, null, null});

    frmDebug f;
    EXPECT_EQ(f.windowTitle(), "Debug");
    ASSERT_EQ(f.grid1->columnCount(), 5);
    const QStringList headers{"No", "Description", "Date/Time", "Module", "Function"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(f.grid1->horizontalHeaderItem(c)->text(), headers[c]);

    ASSERT_EQ(f.grid1->rowCount(), 2);
    EXPECT_EQ(cell(f, 0, 0), "53");
    EXPECT_EQ(cell(f, 0, 1), "File not found");
    EXPECT_EQ(cell(f, 0, 2), "01/02/2026 @ 09:05");
    EXPECT_EQ(cell(f, 0, 3), "modUtility");
    EXPECT_EQ(cell(f, 0, 4), "CopyFile");

    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    EXPECT_EQ(cell(f, 1, 0), "0");
    EXPECT_EQ(cell(f, 1, 1), "UNKNOWN");
    EXPECT_TRUE(cell(f, 1, 2).startsWith(today + " @ ")) << cell(f, 1, 2).toStdString();
    // The minute may change while the test runs, so the time is checked by length only: 10 for the
    // date, 3 for the separator and 5 for the time make 18.
    EXPECT_EQ(cell(f, 1, 2).size(), QString("mm/dd/yyyy @ hh:mm").size());
    EXPECT_EQ(cell(f, 1, 3), "UNKNOWN");
    EXPECT_EQ(cell(f, 1, 4), "UNKNOWN");
    EXPECT_EQ(f.grid1->currentRow(), 0);
}

TEST_F(frmDebugTest, ClearOnAnEmptyLogAsksNothing)
{
    frmDebug f;
    ASSERT_EQ(f.grid1->rowCount(), 0);
    f.findChild<QPushButton*>("cmdClear")->click();
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(frmDebugTest, ClearAsksAndEmptiesOnlyOnYes)
{
    addRow({5, "a", "m", "QMBTool", "p", "01/01/2026", "10:00"});
    addRow({6, "b", "m", "QMBTool", "p", "01/01/2026", "10:01"});
    frmDebug f;
    auto* clear = f.findChild<QPushButton*>("cmdClear");

    guard.messages.answers = {MsgAnswer::No};
    clear->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    // This reference is used only before the second click, which adds to the list and could move
    // its elements.
    const MsgRequest& q = guard.messages.asked[0];
    EXPECT_EQ(q.text, "Clear all errors from the system?");
    EXPECT_EQ(q.title, "Clear Errors");
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::Exclamation);
    EXPECT_EQ(f.grid1->rowCount(), 2);
    EXPECT_EQ(stored(), 2);

    guard.messages.answers = {MsgAnswer::Yes};
    clear->click();
    // The list keeps growing over both clicks, so 2 means one question for each.
    EXPECT_EQ(guard.messages.asked.size(), 2u);
    EXPECT_EQ(f.grid1->rowCount(), 0);
    EXPECT_EQ(f.grid1->horizontalHeaderItem(0)->text(), "No"); // the header row stays
    EXPECT_EQ(stored(), 0);
}

TEST_F(frmDebugTest, FailureIsShownNotLogged)
{
    // With the table gone the form's query fails during construction. The form must still come up
    // with an empty grid and one message, and must not try to log the error.
    SysDb().exec("DROP TABLE Error");
    frmDebug f;
    EXPECT_EQ(f.grid1->rowCount(), 0);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, "Debug Form Error");
    EXPECT_EQ(guard.messages.asked[0].buttons, MsgButtons::OK);
    EXPECT_EQ(guard.messages.asked[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(guard.errors().empty());
}

TEST_F(frmDebugTest, OkClosesTheWindow)
{
    frmDebug f;
    f.show();
    f.findChild<QPushButton*>("cmdOk")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

} // namespace
