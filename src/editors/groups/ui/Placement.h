#pragma once
// Where the relay, input and forced-audio windows appear: centred in the
// main window's client area, with the main window's icon.
class QWidget;

namespace qmb
{

/// Centres a child window in the main window and gives it the main
/// window's icon; the first time it is shown only (placed remembers that).
void PlaceInMainWindow(QWidget* window, bool& placed);

} // namespace qmb
