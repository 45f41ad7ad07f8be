#pragma once
// Whether the user can bring every control of a window into view: a window
// shown inside the main window never needs more than the main window's area,
// and where its contents hold more, its scroll bars reach every control.
#include <QStringList>

class QWidget;

namespace qmb::test
{

/// What of a shown window its user cannot reach, one line a fault (empty
/// when there is none):
/// - a child window (its frame, with the title-bar buttons) that reaches
///   past the main window's area, or is larger than it;
/// - a visible control (a button, label, text box, list, grid, tab row,
///   progress bar, slider) that lies, whole or in part, beyond what its
///   parents show and beyond what the scroll bars shown can scroll to;
/// - a window, frame or page given less room than its layout needs, whose
///   controls its layout then lays over one another;
/// - a scroll bar that a scroll area shows (it has something to scroll)
///   but that lies, across its thickness, beyond what shows of the area as
///   it is scrolled now: an inner area's bar beyond an outer page's view.
QStringList UnreachableFaults(QWidget* window);

/// The commands of a shown window that its user does not see at the
/// window's first scroll position, one line a fault: a push button with a
/// caption (OK, Close, Add ...; not a picker beside a field, with no caption
/// or "...") outside the window's inner scrolling pages (a screen of
/// the configuration window, a list of controls that scrolls in a frame of
/// its own) that does not show whole once every page of the window is
/// scrolled to its top left, within the window and, for a child window,
/// within the main window's area. The pages are scrolled back afterwards.
QStringList CommandsOutOfViewFaults(QWidget* window);

} // namespace qmb::test
