#pragma once
// The program's own icon, drawn at the sizes the desktop asks for.
#include <QIcon>

namespace qmb
{

/// A blue tile with a white bell and sound waves.
QIcon ProgramIcon();

} // namespace qmb
