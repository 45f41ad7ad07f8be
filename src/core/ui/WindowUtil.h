#pragma once
#include <initializer_list>
// Window helpers shared by every window: centring, drop-down lengths, the
// select-all-on-focus habit of text boxes, asking whether a window is open,
// and the busy pointer.
#include <QSize>
#include <QString>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QTableView;
class QTabWidget;
class QWidget;

namespace qmb
{

/// Centres a window on its screen; a negative left or top becomes 0. A
/// window not shown yet is centred again when it is first shown, with the
/// size its contents give it by then; a window is made wide enough to show
/// its title.
void CenterScreen(QWidget* window);
/// Sizes a window to its contents, no larger than the free area of its
/// screen (a window whose contents need more room gets the whole free area
/// and scrolls them, see ScrollingPage), then centres it there. Call it once
/// the window holds its contents. wanted, when given, is the size to aim at
/// instead of the one the contents ask for.
void FitToScreen(QWidget* window, QSize wanted = QSize());
/// Wraps a page of controls in a scroll area that shows the page whole when
/// there is room and scrolls it when the screen is too small.
QScrollArea* ScrollingPage(QWidget* page);
/// Puts a window's controls on a page that scrolls inside the window. The
/// window asks for the room it asked for before (its size and its smallest
/// size are the page's); where it is given less (a child window in a main
/// window's area smaller than it), its scroll bars reach every control.
/// Call it once the window holds its layout.
void ScrollWhenSmaller(QWidget* window);
/// The largest size a child window can have inside its frame in the main
/// window's area (no bound for a window of its own).
QSize RoomInArea(const QWidget* window);
/// The largest size a window of its own can have on its screen's free area,
/// beside the frame and title bar the window system adds.
QSize RoomOnScreen(const QWidget* window);
/// Keeps a child window's frame within the main window's area: no larger
/// than the area (its smallest size included), and moved into it where it
/// reaches past its edge; the window inside scrolls what the frame then has
/// no room for. A frame made smaller so takes its own size back, as far as
/// the area allows, when the area grows again, unless its user has sized it
/// since: userSized tells that the user has just sized it.
void KeepInArea(QWidget* frame, bool userSized = false);
/// Centres a child window in the main window's inner area (the client area
/// of an MDI main window), a window of its own over the main window; a
/// negative left or top becomes 0. As with
/// CenterScreen, a window not shown yet is centred again when first shown.
void CenterMDIScreen(QWidget* child, QWidget* mainWindow);
/// Closes a window the way the close button of its frame does: a child
/// window's frame is closed, which asks the window first (its unload runs
/// once) and, when the window lets it, takes the frame off the main
/// window's area and out of its Window menu; any other window is closed
/// itself. Every button of a window that ends it (OK, Cancel, Close) calls
/// this, never close() on a child window's inner widget, which would leave
/// its empty frame behind. True when the window closed.
bool CloseWindow(QWidget* window);
/// Makes the window hold every tab of its tab control in full (no scroll
/// arrows, no shortened captions): the tab row's width is part of the
/// window's smallest size.
void ShowWholeTabs(QTabWidget* tabs);
/// Gives a grid that shows all its cells (no scrolling) exactly the room
/// its rows, columns and visible headers take.
void FitGridToCells(QTableView* grid);
/// Grows a window (or the child-window frame holding it) so that its
/// contents have at least the room they ask for, word-wrapped texts
/// included; call it after changing texts that may need more room.
void GrowToContents(QWidget* window);
/// Makes every list box of the window (combo boxes) at least as wide as its
/// longest item, now and whenever its items change, so that none is cut. A
/// list box otherwise takes its width from the items it has when first
/// shown, which for a window sized before its lists are filled is too narrow.
void FitListsToItems(QWidget* window);
/// Lets a combo box with more than 8 items drop down one row per item.
void SizeCombo(QWidget* window, QComboBox* combo);
/// The same for a combo box inside a frame, showing rows rows (only when
/// it holds more than 8 items and rows is more than 8).
void SizeComboInFrame(QWidget* window, QComboBox* combo, QWidget* frame, int rows);
/// Makes a dialog's "&OK" (the default button) and "&Cancel" buttons, named
/// cmdOK and cmdCancel, and answers a row that holds them on the right.
QHBoxLayout* OkCancelRow(QWidget* window, QPushButton*& ok, QPushButton*& cancel);
/// Names a new control for the window's code and tests, and answers it.
/// Names a new control for the window's code and tests, and answers it.
template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
template <class W> W* named(W* w, const char* name)
{
    return named(w, QString::fromLatin1(name));
}
/// A row holding the buttons on the right, in order.
QHBoxLayout* RightButtonRow(std::initializer_list<QPushButton*> buttons);
/// Gives a window the icon of the window that owns it (the program's icon
/// when it has no owner).
void UseOwnerIcon(QWidget* window);
/// Selects the whole text of the control that has the input focus.
void SetSelected();
/// True when a window of that object name is open (names compared without regard to case).
bool FormOpen(const QString& name);

/// Takes back every busy pointer, whoever set it: the pointer is the default again.
void ResetPointer();

/// The busy pointer of one command: set at most once, taken back by off()
/// or when the command ends.
class BusyPointer
{
  public:
    BusyPointer() = default;
    ~BusyPointer() { off(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    void on();
    void off();
    /// on() or off().
    void set(bool busy);

  private:
    bool on_ = false;
};

} // namespace qmb
