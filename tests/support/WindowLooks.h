#pragma once
// What a window shows a user now: the controls that are seen and what the
// item views among them hold. The state walk (WindowStates.cpp) compares
// these after every value it tries, so they are compiled with the layout
// checks (tests/CMakeLists.txt).
#include <QSet>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

namespace qmb::test
{

/// The controls of window that a user sees now: the widgets it holds at any
/// depth that are no windows of their own and show with it.
QSet<const QWidget*> ShownControls(const QWidget* window);

/// What an item view holds: its headings and first rows.
QString HeldText(const QAbstractItemView& view);

/// What a state shows: the controls a user sees now and, where asked for,
/// what the item views among them hold.
struct WindowLook {
    bool withHeld = false;
    QSet<const QWidget*> shown;
    QStringList held;
    bool operator==(const WindowLook&) const;
};

WindowLook LookOf(const QWidget* window, bool withHeld);

} // namespace qmb::test
