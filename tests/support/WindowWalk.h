#pragma once
// Every window as a user meets it: a type-4 configuration holding each card
// and module kind is made, saved as a file set, closed and opened again
// through File > Open; then every menu command that opens a window is
// chosen in turn, and every tab of the configuration window, and of a
// window's tab bars and row-tab bars (the relays', the schedules'), is shown
// as a screen of its own. Then
// the program connects (Communications > Direct Connection) to a simulated
// controller of the same type and format on the serial port and walks the
// commands that only the link makes choosable; it disconnects, closes the
// configuration, connects again (to the controller, now with a password the
// program asks for) and walks the send and receive windows, which show with
// no configuration open. The modem windows are walked with a simulated
// modem answering. The windows that buttons of walked windows open, which
// no menu opens, are walked where their buttons are (WindowWalkOpeners.h);
// the configuration holds data (WindowWalkData.h). Each window is handed to a visitor
// while it is up and laid out, then closed without an edit, and the walk
// notes whether that marked the configuration changed, asked the user
// anything, or wrote to the working database.
//
// Nothing is painted on the screen while the walk runs: a visitor that
// wants a picture of a window draws it (QWidget::grab), and a walk asked to
// draws each window and state once itself (SetWalkPaints).
//
// The walk sets up its own surroundings (a scratch data folder, fresh
// system and working databases, the program context with a question
// recorder, a main window with every command installed, the simulated
// controller) and takes them down again, so a test and a stand-alone
// program can run it alike. It needs a QApplication and the shipped files
// (QMB_SHARE_DIR).
#include "core/Version.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace qmb
{
class frmMaine;
}

namespace qmb::test
{

/// The command items of the main window's menus (no submenus, separators
/// or recent-folder entries) that the user can choose now, in menu order.
QStringList ChoosableMenuItems(const frmMaine& main);

/// One window (or one screen of the configuration window) while it is up.
struct WalkStep {
    QString name;   ///< the window's object name, "frmSystemConfig"
    /// The tab on show ("" for a window of one screen); "beside
    /// frmSystemConfig" for a window opened while the configuration window was open;
    /// followed by the state a list, option or check box shows, as
    /// "cboRelayStatus=1 - Cycling" (WindowStates.h).
    QString screen;
    QString format; ///< "4.01", "5.00" or "5.08"
    QString item;   ///< the menu item (or button) that opened it; "mnuFileOpen" for the window File > Open shows
    QWidget* window = nullptr; ///< the window itself
    QWidget* frame = nullptr;  ///< what the user sees of it: its child-window frame, or the dialog
};

/// What one step left behind once its window (or screen) was closed (left).
struct WalkResult {
    QString name;
    QString screen;
    QString format;
    QString item;
    bool changed = false;     ///< DataChanged set, or Save offered, afterwards
    bool asked = false;       ///< a question or message came up
    bool written = false;     ///< the working database was written
    QStringList questions;    ///< the texts of what came up
    /// Messages the step shows by design, not counted as asked: the notice
    /// that a connection was made ("Connection to system was successful. ...").
    QStringList notices;
    QStringList errors;       ///< errors reported meanwhile
    /// A readable label: "frmSystemConfig [Slot 1] 5.08".
    QString label() const;
    bool clean() const { return !changed && !asked && !written && errors.isEmpty(); }
};

/// What a whole walk of one format did.
struct WalkReport {
    QString format;
    std::vector<WalkResult> steps;
    /// Each child window closed once more by each of its own closing
    /// buttons (and what its frame's close left behind), one result a way.
    std::vector<WalkResult> closings;
    /// Menu items that were chosen but opened no window (with what they said).
    QStringList noWindow;
    /// Set when the walk could not get going (the configuration could not be
    /// made, saved or opened again); the steps are then empty.
    QString setupFailure;
    /// Distinct windows visited (File > Open, File > Close and
    /// Communications > Disconnect are steps, not windows).
    int windows() const;
};

/// The formats a type-4 configuration can have: "4.01", "5.00", "5.08".
QStringList WalkFormats();

/// The main window in the walks that follow: maximised on the screen (an
/// invalid size, as when none is set) or, un-maximised, of this size at the
/// screen's top left, as a user leaves it on a desktop.
void SetWalkMainWindowSize(QSize size);

/// In the walks that follow (an invalid size: none), each child window's
/// step (each state too) is handed to the visitor a second time, with the
/// main window un-maximised to this size at the screen's top left, while
/// WalkSmallerAreaShown() tells it: a walk's checks of the main window's
/// full area and of a smaller one share the walk. The main window and the
/// child window's frame are put back before the walk goes on.
void SetWalkSmallerArea(QSize size);

/// In the walks that follow, each window and each of its states is drawn
/// once, off the screen (into an image, at the screen's scale, as a picture
/// of it is), just before the visitor is handed it: a fault of a window's
/// painting then fails the walk as it would the program, though nothing is
/// painted on the screen.
void SetWalkPaints(bool paints);

/// In the walks that follow, every window and screen is met and handed to
/// the visitor as ever, but the states of its lists, options and check
/// boxes are not tried, nor is a child window closed once more by each of
/// its own closing buttons: for a visitor that asks only which windows the
/// walk meets (neither opens a window of its own), at a third of the work.
void SetWalkMeetsOnly(bool only);

/// While the visitor is handed a step the second time: the smaller area's
/// size (invalid otherwise).
QSize WalkSmallerAreaShown();

/// Runs the walk in one format ("4.01", "5.00" or "5.08"). visit is called
/// for every window and screen while it is up; it must not edit anything.
WalkReport WalkWindows(const QString& format, const std::function<void(const WalkStep&)>& visit = {});

/// A file-name-friendly form of a window, screen and format:
/// "frmSystemConfig_Slot-1_508". With the item (or button) that opened it,
/// the item joins the name unless it is the window's own menu command
/// ("mnu" and the window's name without "frm"), so that one window opened
/// in several ways gets one name a way: "frmSelectCPU_mnuFileNew_401".
QString WalkFileName(const QString& name, const QString& screen, const QString& format,
                     const QString& item = QString());
/// The file name of a step's picture: its window, screen, item and format.
QString WalkFileName(const WalkStep& step);

} // namespace qmb::test
