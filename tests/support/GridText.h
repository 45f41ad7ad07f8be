#pragma once
// What a two-column grid window shows, for tests of windows that list pairs.
#include <QStringList>

class QTableWidget;

namespace qmb::test {

/// Each row of the grid as "first=second" (cells of the first two columns).
QStringList GridRows(const QTableWidget* grid);

} // namespace qmb::test
