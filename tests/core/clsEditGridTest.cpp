/*
 * Drives a clsEditGrid with simulated key, mouse and scroll bar input and compares the edit box,
 * the table cells and the current cell with what is expected. Each test builds a GridWindow, puts
 * the current cell in place with at() and sends keys, which go to the grid until an edit opens and
 * to the box from then on. Text gets back into the table through the EditEnded hook, so a check on
 * a cell covers the hook and SetGridValue as well.
 */
#include "core/ui/TextBoxRules.h"
#include "core/ui/clsEditGrid.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qmb;

namespace
{

// A window holding a grid (row 0 the titles, three data rows, columns 0
// read-only, 1 and 2 editable) and its edit box, storing edits the way the
// audio windows do.
struct GridWindow {
    // Declared first because the three widgets below take its address as parent. Members are
    // destroyed in reverse order, so the editor goes before the dialog that owns the grid and box
    // it works on.
    QDialog dlg;
    QTableWidget* grid = new QTableWidget(4, 3, &dlg);
    QLineEdit* box = new QLineEdit(&dlg);
    QPushButton* ok = new QPushButton("OK", &dlg);
    clsEditGrid editor;
    // Counts writes made by the EditEnded hook; an edit that leaves the text as it was does not
    // raise it.
    int stored = 0;
    bool blocked = false;

    GridWindow(int maxLen1 = 0, int maxLen2 = 0)
    {
        auto* lay = new QVBoxLayout(&dlg);
        lay->addWidget(grid);
        lay->addWidget(ok);
        // As the default button, OK would accept the dialog on any Enter the editor let through,
        // which the tests would see as a hidden window.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        const char* cells[4][3] = {
            {"No", "Phrase", "Description"}, {"1", "abc", "one"}, {"2", "def", "two"}, {"3", "ghi", "three"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                grid->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(cells[r][c])));
        // The editor knows the columns the table has at this call, so the table must have its full
        // width before it, and SetColumnState must follow it.
        editor.Instantiate(grid, box);
        editor.SetColumnState(1, true, maxLen1);
        editor.SetColumnState(2, true, maxLen2);
        EditGridHooks hooks;
        // The hooks keep a pointer to this object and read its fields when called, so a test can
        // change blocked after construction.
        hooks.Blocked = [this] { return blocked; };
        hooks.EditEnded = [this] {
            // GetCurrValue still gives the text from before the edit, so this skips writing a
            // value that has not changed.
            if (box->text() != editor.GetCurrValue()) {
                editor.SetGridValue(box->text());
                ++stored;
            }
        };
        editor.SetHooks(hooks);
        dlg.resize(500, 300);
        dlg.show();
        dlg.activateWindow();
        // A widget can only have the keyboard focus in an active window, and the tests check the
        // focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    QString cell(int r, int c) const { return grid->item(r, c)->text(); }
    void at(int r, int c)
    {
        grid->setCurrentCell(r, c);
        grid->setFocus();
    }
    void key(Qt::Key k) { QTest::keyClick(editor.IsEditing() ? static_cast<QWidget*>(box) : grid, k); }
    void type(const char* s)
    {
        // The target is chosen again for every character, since the first may open the box: of
        // "wxyz", the grid gets w and the box gets xyz.
        for (; *s; ++s)
            QTest::keyClick(editor.IsEditing() ? static_cast<QWidget*>(box) : grid, *s);
    }
};

} // namespace

TEST(EditGrid, TypingReplacesEscapeRestores)
{
    // Declared before the window, so the guard's fakes outlive it.
    test::ContextGuard guard;
    GridWindow w;
    w.at(1, 1);
    w.type("x");
    ASSERT_TRUE(w.editor.IsEditing());
    EXPECT_EQ(w.box->text(), "x");
    EXPECT_EQ(w.box->cursorPosition(), 1);
    // The old text stays available during the edit although the box already shows "x".
    EXPECT_EQ(w.editor.GetCurrValue(), "abc");
    EXPECT_EQ(w.editor.GetCurrRow(), 1);
    EXPECT_EQ(w.editor.GetCurrCol(), 1);
    w.key(Qt::Key_Escape);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(1, 1), "abc");
    EXPECT_EQ(w.stored, 0);
    EXPECT_TRUE(w.dlg.isVisible()); // Escape closed the editor, not the window
    EXPECT_TRUE(w.grid->hasFocus());
}

TEST(EditGrid, BackspaceAndEnterStartFromTheCellText)
{
    test::ContextGuard guard;
    GridWindow w;
    w.at(1, 1);
    w.key(Qt::Key_Backspace);
    ASSERT_TRUE(w.editor.IsEditing());
    // Backspace opens the editor and takes effect at once: "abc" becomes "ab".
    EXPECT_EQ(w.box->text(), "ab");
    w.key(Qt::Key_Return);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(1, 1), "ab");

    w.at(2, 2);
    w.key(Qt::Key_Return);
    ASSERT_TRUE(w.editor.IsEditing());
    EXPECT_EQ(w.box->text(), "two");
    EXPECT_EQ(w.box->cursorPosition(), 3);
    w.type("!");
    w.key(Qt::Key_Return);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(2, 2), "two!");
    // Both edits changed their text, "abc" to "ab" and "two" to "two!", so the hook wrote twice.
    EXPECT_EQ(w.stored, 2);
    EXPECT_TRUE(w.dlg.isVisible()); // Enter never reached the default button
    EXPECT_EQ(w.dlg.result(), 0);
}

TEST(EditGrid, DoubleClickOpensTheWholeTextOnEditableDataCellsOnly)
{
    test::ContextGuard guard;
    GridWindow w;
    const auto dbl = [&](int r, int c) {
        w.at(r, c);
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->visualItemRect(w.grid->item(r, c)).center());
    };
    dbl(0, 1); // header
    EXPECT_FALSE(w.editor.IsEditing());
    dbl(1, 0); // read-only column
    EXPECT_FALSE(w.editor.IsEditing());
    // The same cell is tried blocked and then unblocked, so the refusal can only come from the
    // Blocked hook.
    w.blocked = true;
    dbl(3, 2);
    EXPECT_FALSE(w.editor.IsEditing());
    w.blocked = false;
    dbl(3, 2);
    ASSERT_TRUE(w.editor.IsEditing());
    EXPECT_EQ(w.box->text(), "three");
}

TEST(EditGrid, HeaderAndReadOnlyCellsSwallowTyping)
{
    test::ContextGuard guard;
    GridWindow w;
    // Two title cells in editable columns, then a data cell in the read-only column: either
    // condition alone must stop an edit.
    for (auto [r, c] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{2, 0}}) {
        w.at(r, c);
        const QString before = w.cell(r, c);
        w.type("zz");
        w.key(Qt::Key_Backspace);
        w.key(Qt::Key_Return);
        EXPECT_FALSE(w.editor.IsEditing()) << r << "," << c;
        EXPECT_EQ(w.cell(r, c), before);
        EXPECT_EQ(w.grid->currentRow(), r);
    }
    EXPECT_TRUE(w.dlg.isVisible());
}

TEST(EditGrid, ArrowsLeaveTheEditorAndMoveWithinTheGrid)
{
    test::ContextGuard guard;
    GridWindow w;
    // Right inside the text moves the caret only.
    w.at(1, 1);
    w.key(Qt::Key_Return);
    // Enter opened "abc" with the caret at 3; Left takes it to 2 and Right back to 3, so neither
    // key met an end of the text.
    w.key(Qt::Key_Left);
    w.key(Qt::Key_Right);
    EXPECT_TRUE(w.editor.IsEditing());
    EXPECT_EQ(w.box->cursorPosition(), 3);
    // At the end it stores the text and moves to the next column...
    w.type("X");
    w.key(Qt::Key_Right);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(1, 1), "abcX");
    EXPECT_EQ(w.grid->currentColumn(), 2);
    // ...but not past the last one.
    w.type("q");
    w.key(Qt::Key_Right);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(1, 2), "q");
    EXPECT_EQ(w.grid->currentColumn(), 2);
    // Left at the start moves back a column.
    w.key(Qt::Key_Return);
    // The edit opens with the caret behind the "q", so Home is needed before Left can leave the
    // cell.
    w.key(Qt::Key_Home);
    w.key(Qt::Key_Left);
    EXPECT_EQ(w.grid->currentColumn(), 1);

    // Down stores into the row the edit began on and moves one row down.
    w.at(2, 2);
    w.type("n");
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.cell(2, 2), "n");
    EXPECT_EQ(w.grid->currentRow(), 3);
    // Down on the last row ends the edit and stays.
    w.type("m");
    w.key(Qt::Key_PageDown);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(3, 2), "m");
    EXPECT_EQ(w.grid->currentRow(), 3);
    // Up stops at the first data row, never the header.
    w.at(1, 2);
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Up);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.grid->currentRow(), 1);
}

TEST(EditGrid, MaximumLengthPerColumn)
{
    test::ContextGuard guard;
    GridWindow w(3, 0);
    w.at(1, 1);
    w.type("wxyz");
    // The key that opens the edit counts towards the limit of 3, so the z is dropped.
    EXPECT_EQ(w.box->text(), "wxy");
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.cell(1, 1), "wxy");

    w.at(1, 2);
    const QString longText(200, QLatin1Char('a'));
    w.type(longText.toLatin1().constData());
    EXPECT_EQ(w.box->text(), longText); // 0: no limit
}

TEST(EditGrid, EditorLiesOverTheCellAndScrollingEndsTheEdit)
{
    test::ContextGuard guard;
    GridWindow w;
    // Sixty rows do not fit a window 300 pixels high; without a range to scroll, moving the bar
    // below would change nothing.
    w.grid->setRowCount(60);
    for (int r = 4; r < 60; ++r)
        w.grid->setItem(r, 2, new QTableWidgetItem(QString::number(r)));
    w.at(1, 1);
    w.type("a");
    const QRect cell1 = w.grid->visualItemRect(w.grid->item(1, 1));
    EXPECT_EQ(w.box->width(), cell1.width() - 2);
    // The cell's rectangle is relative to the viewport but the box is a child of the dialog, so
    // the corner is converted before comparing.
    const QPoint at = w.grid->viewport()->mapTo(&w.dlg, cell1.topLeft());
    EXPECT_EQ(w.box->pos(), at + QPoint(2, 2));
    w.key(Qt::Key_Escape);
    w.at(1, 2);
    w.type("b");
    const QRect cell2 = w.grid->visualItemRect(w.grid->item(1, 2));
    EXPECT_EQ(w.box->width(), cell2.width() - 27); // the last column leaves room
    w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(1, 2), "b");
}

TEST(EditGrid, ColumnsOutsideTheTableAreReported)
{
    test::ContextGuard guard;
    guard.allowErrors();
    GridWindow w;
    // Valid columns are 0 to 2, so 3 is the first one outside.
    w.editor.SetColumnState(3, true, 5);
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].module, "clsEditGrid");
    EXPECT_EQ(guard.errors()[0].procedure, "SetColumnState");
    w.grid->setColumnCount(4); // grown after Instantiate: the new column is unknown
    w.grid->setItem(1, 3, new QTableWidgetItem("x"));
    w.at(1, 3);
    w.type("q");
    EXPECT_FALSE(w.editor.IsEditing());
    // Only a lower bound, as the number of reports one refused key causes is not part of the test.
    EXPECT_GE(guard.errors().size(), 2u);
}

TEST(EditGrid, AnOpeningKeyTheControllerCannotStoreIsToldOfOnce)
{
    test::ContextGuard guard;
    GridWindow w;
    TakeControllerText(w.box);
    w.at(1, 2);
    // Built by hand because QTest's character keys cover plain ASCII only. It goes to the grid, as
    // the key that would open the edit.
    QKeyEvent snowman(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x2603)));
    QApplication::sendEvent(w.grid, &snowman);
    EXPECT_FALSE(w.editor.IsEditing());
    EXPECT_EQ(w.cell(1, 2), "one");
    EXPECT_EQ(guard.mainWindow.statusMessages, QStringList{LeftOutText()});
    // A digits-only box refuses letters without that word.
    GridWindow digits;
    KeepCharacters(digits.box, [](QChar c) { return c.isDigit(); });
    digits.at(1, 2);
    digits.type("x");
    EXPECT_FALSE(digits.editor.IsEditing());
    // Both windows report to the same guard, so a count still at 1 means the digits-only box added
    // no message.
    EXPECT_EQ(guard.mainWindow.statusMessages.size(), 1);
}
