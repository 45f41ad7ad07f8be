#pragma once
// Names a user reads in a window and cannot scroll to: a text box that is
// disabled shows no more of its text than its room holds, so a name longer
// than its room must be whole in its tooltip.
#include <QStringList>

class QWidget;

namespace qmb::test
{

/// One line per disabled text box of the window (not a path box, which is
/// judged as one, nor a password) that shows less than its whole text
/// without the whole in its tooltip.
QStringList CutNameFaults(QWidget* window);

} // namespace qmb::test
