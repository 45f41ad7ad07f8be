#pragma once
// Checks of a window across its states, as a user meets them one after
// another: a control stays where it was and keeps its size whatever the
// window's lists, options and check boxes show; a window that comes back to
// a state comes back to that state's size and places; and when the window
// is larger than it needs (maximised, or drawn larger), the free room goes
// below and to the right of what it shows, never between a heading and its
// rows or a label and its control.
#include <QList>
#include <QMap>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace qmb::test
{

/// What one state of a window shows: the size of what the user sees of it
/// and where each shown control stands in it.
struct StateLayout {
    QString state; ///< a readable name of the state ("cboDST=Manual Dates")
    QSize size;    ///< the size of the window (or its child-window frame)
    /// Each shown control with its place in the window's (or frame's) coordinates.
    QMap<const QWidget*, QRect> places;
    QMap<const QWidget*, QString> names; ///< a readable name of each control
    /// Controls hidden in this state that keep their room, with that room.
    QMap<const QWidget*, QRect> kept;
    /// A label shown in a frame that takes turns with others in one place,
    /// and the control beside it.
    struct TurnLabel {
        const QObject* place = nullptr; ///< the layout the frames take turns in
        const QWidget* frame = nullptr; ///< the frame of the label, one of those taking turns
        QString text;                   ///< the label's text
        QRect label;                    ///< where the label stands
        const QWidget* beside = nullptr; ///< the control right of it in its row, if any
        QRect besideRect;
    };
    QList<TurnLabel> turnLabels;
};

/// Takes the layout of a window as it stands. seen is what the user sees of
/// it (the child-window frame, or the window itself); window holds the
/// controls. Layouts waiting to be redone are redone first.
StateLayout TakeStateLayout(QWidget* seen, QWidget* window, const QString& state);

/// The states one window showed, in the order it showed them.
class StateLayouts
{
  public:
    void add(StateLayout layout) { states_.push_back(std::move(layout)); }

    /// Controls that stand elsewhere, or have another size, in one state
    /// than in another, one line a control (naming the first two states
    /// that differ).
    QStringList MovedControls() const;
    /// States that showed the same controls as an earlier state but at
    /// another size of the window, or with a control elsewhere: a window
    /// that does not come back to a state's size and places.
    QStringList UnreturnedStates() const;
    /// Controls that keep their room while hidden in the window as it was
    /// opened though no state shows them: a hole in the window that nothing
    /// ever fills.
    QStringList RoomKeptForNothing() const;
    /// Labels of one text in frames that take turns in one place (the
    /// values of one input kind and of another) that stand at another left
    /// edge or width, or whose controls beside them do: what the user sees
    /// as one control moves when the frames take turns.
    QStringList TurnLabelsApart() const;

  private:
    std::vector<StateLayout> states_;
};

/// Room that lies between the things of one layout instead of below or to
/// the right of them, more than a few times the layout's spacing: in a form
/// or a grid above the first row, left of the first column, between two
/// rows or between two columns; in a top-to-bottom box above its first
/// control or between two of them; in a left-to-right box left of its first
/// control or between two of them; in a stack of frames above or left of
/// the frame on show. A gap before a row of push buttons alone, or left of
/// push buttons at the end of a row, is the buttons' place (they keep to the
/// bottom or to the right) and is not counted; nor is the room left of a
/// label set right against its control in a grid column held at one width
/// (that of the widest label of grids taking turns).
QStringList FreeRoomFaults(QWidget* window);

/// The window laid out larger than it needs: a child window maximised in
/// the main window's area, a window of its own twice its size where it can
/// grow. Returns FreeRoomFaults of it so laid out, each marked "maximised" or
/// "at twice its size"; the window is put back to its size and place
/// afterwards. Empty for a window that cannot grow. whileGrown, when
/// given, sees the window while it is so laid out (to picture it).
QStringList GrownFreeRoomFaults(QWidget* seen, const std::function<void(QWidget*)>& whileGrown = {});

} // namespace qmb::test
