#include "core/ui/WindowSizing.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace qmb
{

void KeepColumnsInView(QTableView* grid)
{
    if (!grid)
        return;
    QHeaderView* columns = grid->horizontalHeader();
    int width = 0;
    for (int c = 0; c < columns->count(); ++c) {
        if (!columns->isSectionHidden(c))
            width += columns->sectionSize(c);
    }
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->sizeHint().width();
    width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    width += 2 * grid->frameWidth();
    grid->setMinimumWidth(width);
}

void MakeRoomForTitle(QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return;
    QFont font = window->font();
    font.setBold(true);
    const int bar = qMax(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), window->fontMetrics().height() + 10);
    const Qt::WindowFlags flags = window->windowFlags();
    int buttons = 1; // close
    if (flags & Qt::WindowMinimizeButtonHint)
        ++buttons;
    if (flags & Qt::WindowMaximizeButtonHint)
        ++buttons;
    const int need = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + (1 + buttons) * bar * 3 / 2;
    if (need > window->minimumWidth() && need <= window->maximumWidth())
        window->setMinimumWidth(need);
}

} // namespace qmb
