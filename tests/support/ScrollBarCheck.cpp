#include "support/ScrollBarCheck.h"

#include "support/LayoutCheck.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>

namespace qmb::test
{

namespace
{

// What a bar should hold: its range's end, its page step and its value; -1
// where the area gives no measure of its own to judge it by.
struct BarTold {
    int maximum = -1;
    int pageStep = -1;
    int value = -1;
};

// The sections of a header that show whole in room, counted back from its
// last (at least one): a grid scrolled by item steps by them.
int sectionsFittingIn(const QHeaderView* header, int room)
{
    int n = 0;
    int taken = 0;
    for (int v = header->count() - 1; v >= 0; --v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        taken += header->sectionSize(logical);
        if (taken > room)
            break;
        ++n;
    }
    return std::max(n, 1);
}

// The place, in the header's length, of its shown section number n.
int shownSectionAt(const QHeaderView* header, int n)
{
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        if (n-- == 0)
            return header->sectionPosition(logical);
    }
    return header->length();
}

// A grid's bar one way, from the header that way.
BarTold gridBarTold(const QTableView* grid, const QHeaderView* header, Qt::Orientation way)
{
    const QSize view = grid->viewport()->size();
    const int room = way == Qt::Horizontal ? view.width() : view.height();
    const QAbstractItemView::ScrollMode mode =
        way == Qt::Horizontal ? grid->horizontalScrollMode() : grid->verticalScrollMode();
    const int offset = header->offset();
    if (mode == QAbstractItemView::ScrollPerPixel)
        return {std::max(0, header->length() - room), room, offset};
    const int shown = header->count() - header->hiddenSectionCount();
    const int fitting = sectionsFittingIn(header, room);
    BarTold t{std::max(0, shown - fitting), fitting, -1};
    // The value is the first section in view; at the end, the last one's
    // end stands at the view's end.
    const int headerRoom = way == Qt::Horizontal ? header->viewport()->width() : header->viewport()->height();
    for (int n = 0; n <= t.maximum; ++n) {
        const int at = n == t.maximum && n > 0 ? header->length() - headerRoom : shownSectionAt(header, n);
        if (at == offset) {
            t.value = n;
            break;
        }
    }
    if (t.value < 0)
        t.value = -2; // no value puts the header where it stands
    return t;
}

BarTold barTold(const QAbstractScrollArea* area, Qt::Orientation way)
{
    const QSize view = area->viewport()->size();
    const bool across = way == Qt::Horizontal;
    const int room = across ? view.width() : view.height();
    if (const auto* scroll = qobject_cast<const QScrollArea*>(area); scroll && scroll->widget()) {
        const QWidget* page = scroll->widget();
        const int length = across ? page->width() : page->height();
        const int at = across ? page->x() : page->y();
        // A page smaller than the view stands where the area aligns it.
        return {std::max(0, length - room), room, length <= room ? 0 : -at};
    }
    if (const auto* grid = qobject_cast<const QTableView*>(area))
        return gridBarTold(grid, across ? grid->horizontalHeader() : grid->verticalHeader(), way);
    if (const auto* text = qobject_cast<const QTextEdit*>(area); text && !across)
        return {-1, room, -1};
    return {};
}

QString barWayName(Qt::Orientation way)
{
    return way == Qt::Horizontal ? QStringLiteral("horizontal bar") : QStringLiteral("vertical bar");
}

// The faults of one bar of a visible area as it stands.
void judgeBar(const QAbstractScrollArea* area, Qt::Orientation way, const QWidget* window, const QString& when,
           QStringList& faults)
{
    const QScrollBar* bar = way == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    if (!bar)
        return;
    const Qt::ScrollBarPolicy policy =
        way == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
    const bool shown = bar->isVisibleTo(area);
    const QString where = WidgetPath(area, window) + QLatin1Char(' ') + barWayName(way) + when;
    const auto fault = [&](const QString& what) { faults << where + QStringLiteral(": ") + what; };
    if (bar->value() < bar->minimum() || bar->value() > bar->maximum())
        fault(QStringLiteral("value %1 outside its range %2-%3").arg(bar->value()).arg(bar->minimum()).arg(bar->maximum()));
    if (policy == Qt::ScrollBarAsNeeded && !shown && bar->maximum() > bar->minimum())
        fault(QStringLiteral("hidden with %1 pixels to scroll").arg(bar->maximum() - bar->minimum()));
    const BarTold t = barTold(area, way);
    if (t.value == -2)
        fault(QStringLiteral("value %1 where no value puts the view as it stands").arg(bar->value()));
    else if (t.value >= 0 && bar->value() != t.value)
        fault(QStringLiteral("value %1 where the view is scrolled %2").arg(bar->value()).arg(t.value));
    if (!shown)
        return;
    if (t.maximum >= 0 && (bar->minimum() != 0 || bar->maximum() != t.maximum))
        fault(QStringLiteral("range %1-%2 where the contents reach %3 past the view")
                  .arg(bar->minimum())
                  .arg(bar->maximum())
                  .arg(t.maximum));
    if (t.pageStep >= 0 && bar->pageStep() != t.pageStep)
        fault(QStringLiteral("page step %1 where the view shows %2").arg(bar->pageStep()).arg(t.pageStep));
}

// The events a step of a bar brings (a page moved, layouts that follow it,
// a nested layout a level a turn).
void settleStep()
{
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

QStringList ScrollBarFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    QList<QPointer<QAbstractScrollArea>> areas;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->window() == window->window())
            areas << area;
    for (QAbstractScrollArea* area : areas)
        for (Qt::Orientation way : {Qt::Horizontal, Qt::Vertical})
            judgeBar(area, way, window, QString(), faults);
    // As clicks in each shown bar's trough step it.
    for (const QPointer<QAbstractScrollArea>& area : areas) {
        for (Qt::Orientation way : {Qt::Horizontal, Qt::Vertical}) {
            if (!area || !area->isVisible())
                continue;
            QPointer<QScrollBar> bar = way == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
            if (!bar || !bar->isVisibleTo(area) || bar->maximum() <= bar->minimum())
                continue;
            const int before = bar->value();
            for (int step = 1; step <= 40 && bar && area && bar->value() < bar->maximum(); ++step) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                settleStep();
                if (area && area->isVisible())
                    judgeBar(area, way, window, QStringLiteral(" after %1 page steps").arg(step), faults);
            }
            if (bar) {
                bar->setValue(before);
                settleStep();
            }
        }
    }
    return faults;
}

} // namespace qmb::test
