#pragma once
// Sizing windows and grids from what they show.
class QFileDialog;
class QLineEdit;
class QTableView;
class QWidget;

namespace qmb
{

/// Makes a grid at least as wide as its shown columns, its row headings and
/// a vertical scroll bar take, so that it scrolls up and down only. Call it
/// once the columns have their widths.
void KeepColumnsInView(QTableView* grid);

/// Widens each shown column of a grid whose items need more room than it
/// has to what they take in the grid's font; no column gets narrower. Call
/// it once the items are filled in.
void WidenColumnsToItems(QTableView* grid);

/// Gives a text box of a few digits a fixed width: least pixels, or more
/// when its font needs more to show that many digits whole.
void FitDigitBox(QLineEdit* box, int digits, int least);

/// Makes the detail view of the program's own file dialog (not the
/// system's) give each column the width its texts take in the font in use,
/// and its folder list show a long path shortened, whole in its tooltip.
void ShowWholeFileDetails(QFileDialog* dialog);

/// The height of a title bar over the window, as the window manager draws one (an estimate).
int TitleBarHeight(const QWidget* window);
/// The width the window's title bar needs for its title text and buttons (0 without a title).
int TitleWidthNeeded(const QWidget* window);
/// Widens a window (or a child window's frame), when it can, so that its
/// title bar shows its whole title beside the icon and the window's buttons.
void MakeRoomForTitle(QWidget* window);

} // namespace qmb
