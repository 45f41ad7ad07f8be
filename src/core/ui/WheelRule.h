#pragma once
// The mouse wheel, as desktop programs take it: a control that holds a value
// (a drop-down list, a spin box, a slider, spin arrows, a calendar) takes the
// wheel only while it has the keyboard focus, which it gets by a click or
// Tab, never by the wheel itself. Otherwise the wheel scrolls what the
// control lies in (its page, its grid, its window), as though the control
// were not there, so that a user scrolling past a list never changes it.

class QWidget;

namespace qmb
{

/// Installs the rule for the whole program, once (again: nothing more).
/// Needs the QApplication; the widgets made before it are given the rule too.
void InstallWheelRule();

/// True for a control whose value the wheel would change: a drop-down
/// list, a spin box (of numbers, dates or times), a slider or a scroll bar
/// that is no scroll area's own (the spin arrows beside a time box), a
/// calendar. The scroll bars of a page, a grid or a list are not.
bool IsWheelValueControl(const QWidget* w);

} // namespace qmb
