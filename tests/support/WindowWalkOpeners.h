#pragma once
// The buttons of walked windows that open windows of their own, which no
// menu command opens: the walk presses each while its window is up, walks
// the window that comes up as it walks a dialog of the menus, and goes on
// with the window that holds the button.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace qmb::test
{

struct WalkOpener {
    const char* window; ///< object name of the window that holds the button
    const char* button; ///< object name of the button
    /// Made ready before the press (a row chosen, the time servers'
    /// stand-in set); may be empty.
    std::function<void(QWidget& window)> prepare = {};
    /// Only while the window was opened by this menu item or button ("" for any).
    const char* item = "";
    /// Only in this format ("" for any).
    const char* format = "";
    /// The press closes the window that holds it and what its opener shows
    /// next comes up in its place (a step of a wizard, the choice that
    /// leads to another window); it is walked with that opener's windows.
    bool leadsOn = false;
};

/// Every such button, in the order they are pressed.
const std::vector<WalkOpener>& WalkOpeners();

} // namespace qmb::test
