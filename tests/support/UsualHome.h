#pragma once
// A home folder named as a user's is, /home/installer, for a test program
// that walks the windows: the main window's title, the folder boxes, the
// recent entries and the file dialogs then show what a user's own machine
// would, whoever runs the test and wherever the project is checked out.
//
// The folder is the program's alone: the program gets a mount namespace of
// its own (a user namespace too when it is not run by root) in which /home
// is an empty in-memory folder holding "installer" and, bound back in place,
// every entry of the real /home. Nothing is mounted or made outside the
// program: the real /home and the rest of the machine stay as they are, and
// the folder goes with the program. Must be called before any thread starts
// (before the application object).
#include <QString>

namespace qmb::test
{

/// The name of the home folder under /home.
inline constexpr const char* kUsualUser = "installer";

/// Moves the program into /home/installer and points HOME there. Returns
/// the new home, or "" (HOME left alone) when the system lets no program
/// have a mount namespace of its own, or /home cannot be set up so; it then
/// says so on stderr, with the step that was refused and why.
QString EnterUsualHome();

/// Asks the test program's main() to call EnterUsualHome() (the window
/// walk asks it by being linked in).
bool& UsualHomeWanted();

} // namespace qmb::test
