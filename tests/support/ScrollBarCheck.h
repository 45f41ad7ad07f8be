#pragma once
// Whether a window's scroll bars tell where their views are: a thumb's place
// and length are its bar's value, page step and range, which must be those
// of what its area shows.
#include <QStringList>

class QWidget;

namespace qmb::test
{

/// The scroll bars of a shown window's areas (its scrolling pages, grids,
/// lists, text boxes; not a bar that chooses a value of its own) that tell
/// something else than their views show, one line a fault (empty when there
/// is none):
/// - a value that is not how far the view is scrolled (a page's place in
///   its viewport, a grid's first column or row in view);
/// - a page step that is not what the view shows of its contents (the
///   viewport's width or height; the columns or rows a grid scrolled by
///   item has room for), so that the thumb's length is wrong;
/// - a range that is not how far the contents reach past the view;
/// - a value outside the range, a bar shown with nothing to scroll or,
///   where the area shows its bars as needed, hidden with something to
///   scroll.
/// Each bar shown is then stepped a page at a time to its end, as clicks
/// in its trough step it, and judged again after each step once the events
/// the step brings have run; its value is set back afterwards.
QStringList ScrollBarFaults(QWidget* window);

} // namespace qmb::test
