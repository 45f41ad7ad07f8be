#pragma once
// In-place editing of grid cells: one line edit of the window is laid over
// the current cell of a table, filled, moved with the arrow keys and handed
// back to the window, which decides whether its text goes into the cell.
//
// Row 0 of the table is its header row (the titles live in the table's own
// first row); data rows are 1 and up. Key codes are the classic virtual-key
// codes (27 Escape, 13 Enter, 8 Backspace, 33/34 page up/down, 37..40 arrows,
// 46 Delete); character codes are the character's code unit.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QTableWidget;
class QLineEdit;
class QKeyEvent;

namespace qmb
{

/// What the owning window adds to the editor's handling of the events. Every
/// member is optional.
struct EditGridHooks {
    /// True while the window ignores double-clicks and typing on the grid
    /// (a command is running).
    std::function<bool()> Blocked;
    /// Sees a character typed on the grid before the editor does; setting it
    /// to 0 discards it.
    std::function<void(int& charCode)> GridKeyPress;
    /// Runs after the editor saw a key pressed on the grid (the code is 0
    /// when the editor swallowed it).
    std::function<void(int& keyCode, Qt::KeyboardModifiers shift)> GridKeyDown;
    /// Sees a character typed in the open editor first; 0 discards it.
    std::function<void(int& charCode)> TextKeyPress;
    /// The editor was closed: the window compares the text box's text with
    /// GetCurrValue() and stores a changed text with SetGridValue().
    std::function<void()> EditEnded;
};

class clsEditGrid : public QObject
{
  public:
    explicit clsEditGrid(QObject* parent = nullptr);
    ~clsEditGrid() override;

    /// Binds the grid and the text box, sizes the column table to the grid's
    /// column count (every column read-only, no length limit), forgets any
    /// edit, turns off the grid's own editing and hides the text box's frame.
    /// The editor then receives the grid's and the text box's events itself.
    void Instantiate(QTableWidget* grid, QLineEdit* text);
    void Destroy();
    void SetHooks(EditGridHooks hooks) { hooks_ = std::move(hooks); }

    int GetCurrCol() const { return editCol_; }
    int GetCurrRow() const { return editRow_; }
    /// The cell's text as it was when the edit started.
    QString GetCurrValue() const { return editValue_; }
    /// maxLength 0 = no limit.
    void SetColumnState(int column, bool editable, int maxLength);
    /// Writes the text into the cell of the edit (as recorded at its start).
    void SetGridValue(const QString& text);

    void GridDoubleClick();
    void GridKeyDown(int& keyCode, Qt::KeyboardModifiers shift);
    void GridKeyPress(int& charCode);
    void GridScroll();
    void TextKeyDown(int& keyCode, Qt::KeyboardModifiers shift);
    void TextKeyPress(int& charCode);
    void TextLostFocus();

    /// True while the text box is shown over a cell.
    bool IsEditing() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Column {
        bool editable = false;
        int maxLength = 0;
    };
    void GridEdit(int& charCode);
    bool CurrentCellEditable(const char* procedure) const;
    void FocusGridAndSettle();
    bool HandleGridKey(QKeyEvent* e);
    bool HandleTextKey(QKeyEvent* e);

    QPointer<QTableWidget> grid_;
    QPointer<QLineEdit> text_;
    std::vector<Column> columns_;
    int editRow_ = 0;
    int editCol_ = 0;
    QString editValue_;
    EditGridHooks hooks_;
    bool ending_ = false;
    QList<QMetaObject::Connection> connections_;
};

/// The classic key code of a Qt key; keys without one get a code above 4095.
int VirtualKeyOf(int qtKey);

} // namespace qmb
