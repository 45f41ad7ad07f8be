#pragma once
// Sizing windows and grids from what they show.
class QTableView;
class QWidget;

namespace qmb
{

/// Makes a grid at least as wide as its shown columns, its row headings and
/// a vertical scroll bar take, so that it scrolls up and down only. Call it
/// once the columns have their widths.
void KeepColumnsInView(QTableView* grid);

/// Widens a window (or a child window's frame), when it can, so that its
/// title bar shows its whole title beside the icon and the window's buttons.
void MakeRoomForTitle(QWidget* window);

} // namespace qmb
