#pragma once
// The mouse wheel over a window's value controls, as a user rolls it while
// scrolling past them: a control that has not the focus changes no value
// and takes no focus, and the wheel scrolls what the control lies in where
// that can scroll (the innermost page, grid or list that can move that
// way), as if the control were not there.
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace qmb::test
{

/// Rolls the wheel notches (positive: away from the user, up; negative:
/// down) with the pointer at pos in the window (a top-level widget), as the
/// window system hands it over: to the widget under the pointer, as an event
/// of the system, so that Qt gives the focus and hands the wheel on to the
/// parents as it does for a real one. True if a widget took it.
bool TurnWheel(QWidget* window, QPoint pos, int notches);

/// A point of the control, in its top-level window's coordinates, at which
/// the pointer rests on the control (or its own parts) and not on anything
/// over it; none (false) where no part of it shows.
bool PointerSpot(QWidget* control, QPoint* pos);

/// The controls whose value the wheel can change: drop-down lists, spin
/// boxes (of numbers, dates, times), sliders and scroll bars that are no
/// scroll area's own (spin arrows), calendars.
bool ChangesWithWheel(const QWidget* w);

/// What rolling the wheel over value controls found.
struct WheelFindings {
    int controls = 0;       ///< value controls the wheel was rolled over
    QStringList scrolled;   ///< the keys of those over which it scrolled a page, grid or list
    QStringList unreached;  ///< the keys of visible value controls the pointer could not rest on
    QStringList faults;     ///< "<where> <control>: <what went wrong>"
};

/// Rolls the wheel down and up over each visible value control of the
/// window (its children) that has not the focus, each scroll area of it
/// first scrolled so that the control shows, and puts the scroll areas
/// back afterwards. A control whose key (where, then the names of its
/// parents and itself) is in done is passed over; those rolled over are
/// added to it.
void RollWheelOverValueControls(QWidget* window, const QString& where, QSet<QString>& done, WheelFindings& found);

} // namespace qmb::test
