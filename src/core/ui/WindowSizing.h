#pragma once
// Sizing windows and grids from what they show.
#include <QList>
#include <QString>

class QComboBox;
class QFileDialog;
class QLineEdit;
class QListWidget;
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

/// The width of so many average characters of a control's font: the room
/// a usual text of that length takes in the font in use.
int CharsWidth(const QWidget* w, int chars);

/// Gives each column of a grid the room of its number of average
/// characters in leastChars (a column past the list keeps its width), or
/// more where its heading or its items need more in the grid's font.
void FitColumnsToText(QTableView* grid, const QList<int>& leastChars);

/// The height of a grid's one-line rows in its font: a line of text
/// (bold, where the grid draws any bold) with the cell's air above and below.
int TextRowHeight(const QTableView* grid);

/// Makes a text box wide enough for its text (and for leastChars average
/// characters), as far as a good part of its screen allows, and shows the
/// text from its first character. Call it once the text is set.
void FitBoxToText(QLineEdit* box, int leastChars);

/// The property that tells the longest value a text box takes where its
/// length and characters alone do not tell it (an address:
/// "255.255.255.255"); the layout checks hold the box to it.
inline constexpr char kLongestValueProperty[] = "longestValue";

/// Makes a text box at least as wide as its longest value in its font, so
/// that no value it takes hides its start, and tells the value
/// (kLongestValueProperty).
void FitBoxToLongest(QLineEdit* box, const QString& longest);

/// Makes a list box at least as wide as its longest item needs in its
/// font, measured as the item is drawn (Qt's own measure falls short of it
/// in some fonts, a stretched one among them). Call it once the items are in.
void FitComboToItems(QComboBox* combo);

/// Gives a text box of a few digits a fixed width: least pixels, or more
/// when its font needs more to show that many digits whole.
void FitDigitBox(QLineEdit* box, int digits, int least);

/// Makes the detail view of the program's own file dialog (not the
/// system's) give each column the width its texts take in the font in use,
/// and its folder list hold a usual folder whole and show a longer path
/// shortened, whole in its tooltip.
void ShowWholeFileDetails(QFileDialog* dialog);

/// The height of a title bar over the window, as the window manager draws one (an estimate).
int TitleBarHeight(const QWidget* window);
/// The width the window's title bar needs for its title text and buttons (0 without a title).
int TitleWidthNeeded(const QWidget* window);
/// Widens a window (or a child window's frame), when it can, so that its
/// title bar shows its whole title beside the icon and the window's buttons.
void MakeRoomForTitle(QWidget* window);

/// Makes a list of names at least as wide as its longest item needs in its
/// font, beside a vertical scroll bar (as far as a good part of its screen
/// allows), and gives each item its whole name in its tooltip, for where the
/// list has less room. Call it again once the items change.
void ShowNamesWhole(QListWidget* list);

/// Gives a text box the user cannot scroll (a disabled one) its whole text
/// in its tooltip and shows the text from its start. Call it once the text
/// is set.
void ShowTextWhole(QLineEdit* box);

} // namespace qmb
