#pragma once
// The stations of the station cards that have no dialled code.
#include <QStringList>

namespace qmb
{

/// One line per station without a code ("007      Card: 01   Point: 7"),
/// in text order; points beyond a card's station count are left out.
QStringList UnassignedArchLines(int sysType);

} // namespace qmb
