#pragma once
// Callbacks of a window for the focus entering and leaving one of its boxes.
// They belong to the box's window, so they are never made while that window
// (or anything else that holds the box) is being destroyed: a window deletes
// its children, the focused box among them, only after its own class's
// destructor has run, and the focus leaving the deleted box would otherwise
// call into what is by then only a QWidget.
#include <functional>

class QWidget;

namespace qmb
{

/// Runs gotFocus when the focus enters the box and lostFocus when it leaves
/// it for another control of the same window. A visit of another window
/// (a message box, a menu) and the return from it are neither. Either
/// callback may be empty.
void WatchFocus(QWidget* box, std::function<void()> gotFocus, std::function<void()> lostFocus);

} // namespace qmb
