#pragma once
// The states a window can take while it is up: each list, option and check
// box that shows, hides or swaps controls is set to each of its values in
// turn, every state is handed to a visitor, and each control is then set
// back to the value it had, so that the window is left as it was found.
#include "support/WindowWalk.h"

#include <QStringList>
#include <functional>

namespace qmb::test
{

/// What walking one window's states found.
struct StatesWalked {
    int states = 0;       ///< states handed to the visitor
    QStringList problems; ///< what could not be put back, what came up meanwhile
    /// What the window said while values were tried; the walk does not count
    /// it as asked (it answers the trying, not the opening).
    QStringList said;
};

/// Walks the states of the window of step. A control counts as one that
/// changes the window's state when setting it to some value changes which
/// controls are visible, or what the item views among them hold: every
/// visible, enabled list box (QComboBox), option and check box of the window
/// is tried, so a window needs no list of its own here. Each value that shows
/// a set of controls not seen before from that control is a state of its
/// own; so is a value of a list of a few dozen items at most, an option or a
/// check box that shows the same controls with other headings or first rows
/// in a list or grid (a list shown "By Station" and "By Archnum"). A longer
/// list holds data (phrases, durations) and each of its values is tried, but
/// only the controls it shows tell its states apart. Each state is handed
/// to visit as a copy of step whose screen reads "cboRelayStatus=1 - Cycling"
/// (after the step's own screen, if any). Each control is tried once for the
/// life of the window, on the first step that shows it.
///
/// Afterwards every control is back at its value, and the window's and the
/// configuration's change marks are as they were before: what the states
/// marked changed was only the walk trying them, which the walk takes back
/// as a user would by choosing the old values again. Anything written to the
/// working database meanwhile stays written, for the caller to see.
StatesWalked WalkStates(const WalkStep& step, const std::function<void(const WalkStep&)>& visit);

/// Sees the values the walk sets a window's controls to, not only those
/// that show controls not seen before: called with the window's step and
/// "" as the walk finds the window, then with the state after each value
/// tried ("cboDST=Manual Dates") and after each control is set back
/// ("cboDST set back"). Of a list of more than 64 entries it sees only the
/// values that show a set of controls not shown before in that list: the
/// others are passed over without the window being laid out. While one watches, each value that showed a state
/// of its own is chosen once more after the others ("cboDST=Manual Dates
/// again"), so that the window is seen coming back to a state; and each tab
/// of the window's tab bars and row-tab bars is chosen in turn
/// ("SSTab1=Relays", then "SSTab1 set back"), since tabs are states a user
/// steps through (the walk visits each tab as a screen of its own, so the
/// visitor is not handed them).
using StateWatcher = std::function<void(const WalkStep& step, const QString& state)>;

/// Lets watcher see the states of every window walked while it lives.
class WatchingStates
{
  public:
    explicit WatchingStates(StateWatcher watcher);
    ~WatchingStates();
    WatchingStates(const WatchingStates&) = delete;
    WatchingStates& operator=(const WatchingStates&) = delete;

  private:
    StateWatcher watcher_;
    const StateWatcher* outer_; ///< the watcher this one stands in for while it lives
};

} // namespace qmb::test
