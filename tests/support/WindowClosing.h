#pragma once
// Closing a child window every way its user can: by the close button of its
// frame and by each of its own buttons that end it (OK, Cancel, Close). Each
// way must take the whole window away: its frame leaves the main window's
// area and its Window menu, and opening the window again shows one frame,
// listed once.
#include "support/WindowWalk.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QMainWindow;
class QWidget;

namespace qmb::test
{

/// The object names of a window's buttons that end it (OK, Cancel, Close,
/// in any letter case), shown and enabled, in the order of the window's
/// children.
QStringList ClosingButtons(const QWidget* window);

/// What is wrong with the main window's child windows now: a frame left
/// without its window (an empty frame the user still sees), a frame still
/// holding a window of the name gone (empty to leave none), and a window
/// listed twice in the Window menu.
QStringList FrameFaults(QMainWindow& main, const QString& gone = QString());

/// The titles the Window menu lists now (as it shows them on opening),
/// without their "&1 " numbers.
QStringList WindowMenuTitles(QMainWindow& main);

/// How a walk judges one way of closing: begin notes the state, end fills
/// in what changed since (a mark of the configuration, a question, a write
/// to the working database).
struct ClosingJudge {
    std::function<void()> begin;
    std::function<void(WalkResult&)> end;
};

/// For a child window just closed by its frame (step, opened by step.item):
/// checks that the frame left nothing behind, then opens the window again
/// by the same menu item once for each of its closing buttons and closes it
/// with that button, unedited. One result a way: screen says which ("closed
/// by its frame", "closed by cmdOK"); errors hold what was left behind, and
/// the judge says whether the close changed, wrote or asked anything.
std::vector<WalkResult> CloseEveryWay(QMainWindow& main, const WalkStep& step, const ClosingJudge& judge);

} // namespace qmb::test
