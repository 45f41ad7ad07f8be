/*
 * Turns the first two columns of a table widget into comparable lines of text; a cell without an
 * item reads as empty text.
 */
#include "support/GridText.h"

#include <QTableWidget>

namespace qmb::test {

QStringList GridRows(const QTableWidget* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* first = grid->item(r, 0);
        const QTableWidgetItem* second = grid->item(r, 1);
        rows << (first ? first->text() : QString()) + QLatin1Char('=') + (second ? second->text() : QString());
    }
    return rows;
}

} // namespace qmb::test
