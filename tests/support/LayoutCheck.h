#pragma once
// Checks of a window as a user sees it: nothing squeezed, cut or drawn over
// something else, the whole window on the screen, and a Tab order that
// follows the reading order of the controls.
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

class QLineEdit;

namespace qmb::test
{

/// What is squeezed, cut or overlapping in a shown window, one line per
/// fault naming the control (empty when there is none):
/// - a visible control smaller than its minimum size (its minimumSize, or
///   else its minimumSizeHint where its size policy lets it shrink to that);
/// - two visible controls of one parent that overlap;
/// - a label, button, check box or column heading (of a grid or a tree)
///   whose text is wider (or taller) than the room it has, or a label whose
///   text reaches past what its parents let show of it;
/// - a list box (or a list) narrower than its longest item;
/// - a text box (a line edit, a spin box, an editable list box) whose
///   shown text does not start at its text's start (as it draws itself),
///   or, where the text is the user's to edit, one narrower than its text
///   or than its longest value: the value the window tells
///   (kLongestValueProperty, an address), a spin box's widest value, its
///   input mask filled in, as many digits as a box of digits or of a few
///   characters holds, as many average characters as its own limit (a
///   name's; a box of more than 60, a line of free text, is not held to it);
/// - a path box (a text box or list box the window marks with
///   kPathBoxProperty), which no path need fit whole: one narrower than a
///   usual path (UsualPath()), one whose tooltip is not the path it holds,
///   or one that hides the end of a longer path the window means to show
///   (its start, or its end where marked so);
/// - an item of a list (in list, wrapping or icon mode), tree or grid whose
///   text is wider than the cell it is drawn in (cut, or shortened with
///   "..."), or, where the view wraps text, taller than the cell;
/// - a column title (of a grid's header, or of the title row a grid draws
///   in place of a hidden header) shortened with "..." while the grid has
///   the room to show it whole (its view's empty width, or what a last
///   column that stretches has beyond its contents);
/// - a grid whose columns are cut off, or one that scrolls sideways though
///   the screen has room for all its columns, or an empty scroll bar;
/// - a title longer than the window's title bar;
/// - a window (with a title bar and a task bar) larger than screen, given in
///   the window's own units.
QStringList LayoutFaults(QWidget* window, QSize screen);
/// A usual folder of sets, which a path box shows whole.
QString UsualPath();
/// The text a text box shows as it draws itself: a path box's path
/// shortened in the middle where the box draws it so and it fits; else the
/// characters its room holds, from the first one it shows (a line edit
/// scrolls its text so that the cursor shows).
QString ShownText(const QLineEdit* box);
/// The same on the free area of the screen the window is on.
QStringList LayoutFaults(QWidget* window);

/// Where a shown window stands wrong: off its screen's free area, or
/// centred neither on the screen nor on the window that owns it.
QStringList PlacementFaults(QWidget* window);

/// Where Tab departs from the reading order of a dialog's visible, enabled
/// controls, one line per fault. Reading order: rows top to bottom, left to
/// right, where what the window groups (a frame, a row or a column of its
/// layout) is read whole where it stands. exceptions names controls whose
/// place in the Tab order is set otherwise; they are left out of the
/// comparison. Qt's file dialog (the system's, elsewhere) is not checked.
QStringList TabOrderFaults(QWidget* dialog, const QStringList& exceptions = {});

/// The visible controls that take the focus by Tab, in Tab order, starting
/// from the first in the window (a spin box or combo box counts once).
QList<QWidget*> TabChain(QWidget* dialog);
/// The same controls in reading order.
QList<QWidget*> ReadingOrder(QWidget* dialog);

/// True for a control that draws its own inside (a spin box, a combo box,
/// a list or grid, a tab bar): what lies within it is its own to place.
bool IsCompoundControl(const QWidget* w);

/// A short name for a control in a fault line: its object name, or its class
/// and text.
QString Describe(const QWidget* w);
/// Where a control stands in a fault line: the names of the named controls
/// from the window down to it, ending in its description when it has no
/// name of its own.
QString WidgetPath(const QWidget* w, const QWidget* window);
/// A size as "width x height" in a fault line.
QString SizeText(QSize s);

} // namespace qmb::test
