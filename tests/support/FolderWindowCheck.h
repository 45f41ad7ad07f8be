#pragma once
// A window of a folder list and a path box (Open, Save, Send, Receive) shows
// one folder in both: as it stands, after a folder is typed in the box and
// the box is left by Tab, and after a folder is typed and Enter pressed
// (which goes to the folder and presses no button). The New Folder window
// makes its folder in the folder its owner's list shows.
#include <QStringList>

class QWidget;

namespace qmb::test
{

/// One line per fault (none for a window without a folder list). Types a
/// folder beside the one shown into the path box and puts the box back as
/// it was afterwards; it makes no folder and opens nothing.
QStringList FolderListFaults(QWidget* window);

} // namespace qmb::test
