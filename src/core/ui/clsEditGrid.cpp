/*
 * Makes one text box serve as the in-place editor of a table. Event filters on the grid, its
 * viewport and the box turn keys and double clicks into calls of the handlers, where a key code
 * set to 0 means the key is swallowed. GridEdit lays the box over the current cell and records
 * that cell; TextLostFocus ends the edit by hiding the box and calling the EditEnded hook. The
 * text reaches the table only through SetGridValue. Instantiate must come before SetColumnState.
 */
#include "core/ui/clsEditGrid.h"

#include "core/ErrorReport.h"
#include "core/ui/TextBoxRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QValidator>
#include <stdexcept>

namespace qmb
{

namespace
{
constexpr const char* kModule = "clsEditGrid";
constexpr int kHeaderRows = 1; // row 0 holds the column titles
constexpr int kFixedCols = 0;

// Twips as pixels at the usual 15 twips per pixel.
int Twips(int twips)
{
    // Adding 7 rounds to the nearest pixel for the positive sizes used here: 25 and 30 twips both
    // give 2, and 400 gives 27.
    return (twips + 7) / 15;
}

// Backspace, line feed, Enter and Escape count as typed. 0 (a key without text), Tab, the other
// control codes and 127 do not, and such keys are left to the widget.
bool IsTypedCharacter(int c)
{
    return c == 8 || c == 10 || c == 13 || c == 27 || (c >= 32 && c != 127);
}
} // namespace

int VirtualKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // Some other key: a code that is never 0 ("swallowed") and never one of
    // the codes above (Qt gives "!" the code of Page Up, for one).
    return 0x1000 + qtKey;
}

clsEditGrid::clsEditGrid(QObject* parent) : QObject(parent) {}

clsEditGrid::~clsEditGrid()
{
    Destroy();
}

void clsEditGrid::Instantiate(QTableWidget* grid, QLineEdit* text)
{
    Attempt({kModule, "Instantiate"}, [&] {
        // Releases the previous grid first, so that no filter stays on it and no scroll connection
        // is doubled.
        Destroy();
        grid_ = grid;
        text_ = text;
        // Sized once, from the columns the grid has now; a column added later counts as out of
        // range below.
        columns_.assign(grid ? static_cast<size_t>(grid->columnCount()) : 0, Column{});
        editRow_ = 0;
        editCol_ = 0;
        editValue_.clear();
        if (!grid || !text)
            return;
        // Otherwise the table's own editor could open as well.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        text->setFrame(false);
        text->setTextMargins(0, 0, 0, 0);
        text->hide();
        text->installEventFilter(this);
        connections_ << connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { GridScroll(); });
        connections_ << connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { GridScroll(); });
    });
}

// The column rules go too, so SetColumnState has to be called again after the next Instantiate;
// hooks_ is left as it is.
void clsEditGrid::Destroy()
{
    Attempt({kModule, "Destroy"}, [&] {
        for (const auto& c : connections_)
            disconnect(c);
        connections_.clear();
        if (grid_) {
            grid_->removeEventFilter(this);
            if (grid_->viewport())
                grid_->viewport()->removeEventFilter(this);
        }
        if (text_)
            text_->removeEventFilter(this);
        columns_.clear();
        grid_ = nullptr;
        text_ = nullptr;
        editRow_ = 0;
        editCol_ = 0;
        editValue_.clear();
    });
}

void clsEditGrid::SetColumnState(int column, bool editable, int maxLength)
{
    Attempt({kModule, "SetColumnState"}, [&] {
        if (column < 0 || column >= static_cast<int>(columns_.size()))
            throw std::out_of_range("Subscript out of range");
        columns_[static_cast<size_t>(column)] = Column{editable, maxLength};
    });
}

// Writes to the cell GridEdit recorded, not to the current one, which may have moved since. An
// edit must have been opened first: until then the record is row 0, column 0, a title cell.
void clsEditGrid::SetGridValue(const QString& value)
{
    Attempt({kModule, "SetGridValue"}, [&] {
        if (!grid_)
            throw std::runtime_error("Object variable not set");
        QTableWidgetItem* item = grid_->item(editRow_, editCol_);
        // A QTableWidget cell that was never filled has no item.
        if (!item) {
            item = new QTableWidgetItem;
            grid_->setItem(editRow_, editCol_, item);
        }
        item->setText(value);
    });
}

// isHidden() tells whether the box itself was hidden, so an edit still counts as open while its
// window is off the screen.
bool clsEditGrid::IsEditing() const
{
    return text_ && !text_->isHidden();
}

// Title row 0 is never editable. A column beyond columns_ throws, so callers run this inside
// Attempt.
bool clsEditGrid::CurrentCellEditable(const char*) const
{
    if (!grid_)
        throw std::runtime_error("Object variable not set");
    const int col = grid_->currentColumn();
    const int row = grid_->currentRow();
    if (col < 0 || row < 0)
        return false; // no current cell
    if (col >= static_cast<int>(columns_.size()))
        throw std::out_of_range("Subscript out of range");
    return row >= kHeaderRows && columns_[static_cast<size_t>(col)].editable;
}

void clsEditGrid::GridDoubleClick()
{
    Attempt({kModule, "GridDoubleClick"}, [&] {
        if (CurrentCellEditable("GridDoubleClick")) {
            int c = 0;
            GridEdit(c);
        }
    });
}

void clsEditGrid::GridKeyDown(int& keyCode, Qt::KeyboardModifiers)
{
    Attempt({kModule, "GridKeyDown"}, [&] {
        if (!CurrentCellEditable("GridKeyDown"))
            keyCode = 0;
    });
}

void clsEditGrid::GridKeyPress(int& charCode)
{
    Attempt({kModule, "GridKeyPress"}, [&] {
        if (CurrentCellEditable("GridKeyPress"))
            GridEdit(charCode);
    });
}

// The code decides the starting text. For a cell holding "123", codes 0, 10 and 13 start with
// "123", Backspace with "12", and a typed "7" with "7" alone. Escape or a refused character sets
// the code to 0 and opens nothing.
void clsEditGrid::GridEdit(int& charCode)
{
    Attempt({kModule, "GridEdit"}, [&] {
        if (!grid_ || !text_)
            throw std::runtime_error("Object variable not set");
        const int row = grid_->currentRow();
        const int col = grid_->currentColumn();
        if (col < 0 || col >= static_cast<int>(columns_.size()))
            throw std::out_of_range("Subscript out of range");
        const QTableWidgetItem* item = grid_->item(row, col);
        const QString cell = item ? item->text() : QString();
        editRow_ = row;
        editCol_ = col;
        editValue_ = cell;

        QString start;
        switch (charCode) {
        case 0:
        case 10:
        case 13:
            start = cell;
            break;
        case 8:
            start = cell.left(std::max<qsizetype>(0, cell.size() - 1));
            break;
        case 27:
            charCode = 0;
            return;
        default: {
            start = QString(QChar(static_cast<char16_t>(charCode)));
            // The key that opens the edit obeys the text box's own rule.
            int pos = 1;
            // validate() may rewrite start, and the edit then opens with the changed character. A
            // validator that strips characters instead of refusing them leaves start empty, hence
            // the second test.
            if (const QValidator* rule = text_->validator();
                rule && (rule->validate(start, pos) == QValidator::Invalid || start.isEmpty())) {
                if (TakesControllerText(text_))
                    TellLeftOut(text_);
                charCode = 0;
                return;
            }
            break;
        }
        }

        text_->setFont(item ? item->font() : grid_->font());
        // Must be set before setText, which cuts to the length in force. A limit of 5 on a cell of
        // 8 characters gives 8; a limit of 0 means 32767.
        const int limit = columns_[static_cast<size_t>(col)].maxLength;
        // A cell already longer than the limit is shown whole, never cut.
        text_->setMaxLength(limit > 0 ? std::max<int>(limit, static_cast<int>(cell.size())) : 32767);

        const QModelIndex index = grid_->model()->index(row, col);
        // Scrolls before the box is shown, because GridScroll ends an open edit, and before the
        // cell is measured, because scrolling moves it.
        grid_->scrollTo(index);
        const QRect cellRect = grid_->visualRect(index);
        const bool lastColumn = col == grid_->columnCount() - 1;
        // A cell of 100 by 30 pixels gets a box of 98 by 28, set in by 2 at the left and top; in
        // the last column the box is 73 wide.
        const int width = cellRect.width() - (lastColumn ? Twips(400) : Twips(30));
        const int height = cellRect.height() - Twips(25);
        QWidget* host = text_->parentWidget();
        // Goes through global coordinates because the box need not be a child of the viewport.
        const QPoint corner = grid_->viewport()->mapToGlobal(cellRect.topLeft()) + QPoint(Twips(30), Twips(25));
        text_->setGeometry(QRect(host ? host->mapFromGlobal(corner) : corner, QSize(std::max(width, 1), height)));

        text_->setText(start);
        text_->setCursorPosition(static_cast<int>(start.size()));
        text_->show();
        text_->raise();
        text_->setFocus(Qt::OtherFocusReason);
    });
}

// The box does not follow the cell under it, so scrolling ends the edit.
void clsEditGrid::GridScroll()
{
    Attempt({kModule, "GridScroll"}, [&] {
        if (IsEditing())
            FocusGridAndSettle();
    });
}

// Focusing the grid sends the box a FocusOut, which eventFilter passes to TextLostFocus. Callers
// rely on the edit being over, EditEnded included, before they move the current cell.
void clsEditGrid::FocusGridAndSettle()
{
    if (grid_)
        grid_->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Without an active window no focus event arrives: end the edit here.
    if (IsEditing())
        TextLostFocus();
}

void clsEditGrid::TextKeyDown(int& keyCode, Qt::KeyboardModifiers)
{
    Attempt({kModule, "TextKeyDown"}, [&] {
        if (!grid_ || !text_)
            throw std::runtime_error("Object variable not set");
        switch (keyCode) {
        case 27:
            // Put back before the edit ends, so that EditEnded finds the old text in the box.
            text_->setText(editValue_);
            FocusGridAndSettle();
            break;
        case 13:
            FocusGridAndSettle();
            break;
        case 40:
        case 34: {
            FocusGridAndSettle();
            const int row = grid_->currentRow();
            // Page Down moves a single row, like Down; on the last row the edit just ends.
            if (row < grid_->rowCount() - 1)
                grid_->setCurrentCell(row + 1, grid_->currentColumn());
            break;
        }
        case 38:
        case 33: {
            FocusGridAndSettle();
            const int row = grid_->currentRow();
            // Row 1 is the highest reached, so the title row does not become current this way.
            if (row > kHeaderRows)
                grid_->setCurrentCell(row - 1, grid_->currentColumn());
            break;
        }
        case 39:
            // Inside the text the key only moves the cursor; at its end it closes the edit and
            // goes one cell right. A grid that selects whole rows closes the edit without moving.
            if (text_->text().isEmpty() || text_->cursorPosition() >= text_->text().size()) {
                FocusGridAndSettle();
                const int col = grid_->currentColumn();
                if (grid_->selectionBehavior() == QAbstractItemView::SelectItems && col < grid_->columnCount() - 1)
                    grid_->setCurrentCell(grid_->currentRow(), col + 1);
            }
            break;
        case 37:
            if (text_->text().isEmpty() || text_->cursorPosition() == 0) {
                FocusGridAndSettle();
                const int col = grid_->currentColumn();
                if (grid_->selectionBehavior() == QAbstractItemView::SelectItems && col > kFixedCols)
                    grid_->setCurrentCell(grid_->currentRow(), col - 1);
            }
            break;
        default:
            break;
        }
    });
}

void clsEditGrid::TextKeyPress(int& charCode)
{
    Attempt({kModule, "TextKeyPress"}, [&] {
        if (charCode == 13)
            charCode = 0;
    });
}

void clsEditGrid::TextLostFocus()
{
    Attempt({kModule, "TextLostFocus"}, [&] {
        if (ending_ || !text_)
            return;
        // Read before hide(), after which IsEditing is false. A repeated call for the same edit
        // thus does not call the hook again.
        const bool wasEditing = IsEditing();
        text_->hide();
        if (wasEditing && hooks_.EditEnded) {
            // A focus change caused by the hook now returns at the top instead of nesting. The
            // guard object clears the flag even if the hook throws.
            ending_ = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{ending_};
            hooks_.EditEnded();
        }
    });
}

// True swallows the key, false leaves it to the table. The key code passes GridKeyDown and its
// hook, then the character passes its hook and GridKeyPress. Keys without a typed character, such
// as arrows, go on to the table after the first stage.
bool clsEditGrid::HandleGridKey(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false; // moves the focus on, as it always does
    if (hooks_.Blocked && hooks_.Blocked())
        return false;
    int key = VirtualKeyOf(e->key());
    GridKeyDown(key, e->modifiers());
    if (hooks_.GridKeyDown)
        hooks_.GridKeyDown(key, e->modifiers());
    if (key == 0)
        return true;
    const QString typed = e->text();
    int c = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (!IsTypedCharacter(c))
        return false;
    if (hooks_.GridKeyPress)
        hooks_.GridKeyPress(c);
    if (c == 0)
        return true;
    const bool before = IsEditing();
    GridKeyPress(c);
    // The character that opened the edit is already in the box; passed on, it would also start the
    // table's keyboard search.
    return c == 0 || (!before && IsEditing());
}

bool clsEditGrid::HandleTextKey(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false;
    int key = VirtualKeyOf(e->key());
    TextKeyDown(key, e->modifiers());
    // If the edit has ended, the key has done its work, as Enter and Down do, and the hidden box
    // must not handle it too.
    if (key == 0 || !IsEditing())
        return true;
    const QString typed = e->text();
    int c = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (!IsTypedCharacter(c))
        return false;
    if (hooks_.TextKeyPress)
        hooks_.TextKeyPress(c);
    if (c != 0)
        TextKeyPress(c);
    return c == 0;
}

bool clsEditGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (!grid_ || !text_)
        return false;
    if (watched == text_) {
        if (event->type() == QEvent::KeyPress)
            return HandleTextKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ShortcutOverride) {
            // Escape and Enter belong to the editor, not to the window's buttons.
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which
                // then reaches HandleTextKey.
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            // A menu popping up or another program taking the focus leaves the edit open.
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                TextLostFocus();
        }
        return false;
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress)
        return HandleGridKey(static_cast<QKeyEvent*>(event));
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // While blocked, a double click is swallowed, whereas HandleGridKey lets a blocked key go
        // on to the table.
        if (hooks_.Blocked && hooks_.Blocked())
            return true;
        GridDoubleClick();
        return true;
    }
    return false;
}

} // namespace qmb
