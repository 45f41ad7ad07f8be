#include "support/ReachCheck.h"

#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegion>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace qmb::test
{

namespace
{

// True for a widget the user reads or works: not a frame or a page that only holds others.
bool isReachedControl(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return IsCompoundControl(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// True when w lies inside a control that places its own parts (a spin box's
// text, a grid's headings), or is a part a scroll area keeps for its bars.
bool isPartOfControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (IsCompoundControl(p) || qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p))
            return true;
        if (p->objectName().startsWith(QLatin1String("qt_scrollarea_")) &&
            p->objectName().endsWith(QLatin1String("container")))
            return true;
    }
    return false;
}

// The scroll area whose page p is, when it is one.
const QScrollArea* scrollPageOf(const QWidget* p)
{
    const QWidget* viewport = p->parentWidget();
    if (!viewport || viewport->objectName() != QLatin1String("qt_scrollarea_viewport"))
        return nullptr;
    const auto* area = qobject_cast<const QScrollArea*>(viewport->parentWidget());
    return area && area->widget() == p ? area : nullptr;
}

// The range of a page's coordinates along one bar that can be brought into
// a viewport of that length: the bar's whole range where the bar shows,
// else only what shows now (at scroll).
std::pair<int, int> scrollReach(const QScrollBar* bar, int scroll, int length, const QWidget* window)
{
    if (bar->isVisibleTo(window) && bar->isEnabled())
        return {bar->minimum(), bar->maximum() + length};
    return {scroll, scroll + length};
}

// The scroll (within lo .. hi - length) that shows most of from .. to, nearest now.
int scrollShowing(int from, int to, int now, int lo, int hi, int length)
{
    int s = now;
    if (to > s + length)
        s = to - length;
    if (from < s)
        s = from;
    return std::clamp(s, lo, std::max(lo, hi - length));
}

QString placeText(const QRect& r)
{
    return QStringLiteral("%1 at %2,%3").arg(SizeText(r.size())).arg(r.x()).arg(r.y());
}

// Where a control cannot be brought into view: it is followed up to the
// window, through each parent that clips it and each scroll area that can
// scroll it into view.
void checkReach(const QWidget* w, const QWidget* window, QStringList& faults)
{
    QRect r = w->rect();
    for (const QWidget* p = w; p != window; p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (!parent)
            return;
        if (const QScrollArea* area = scrollPageOf(p)) {
            // r in the page's coordinates; the viewport shows what the bars scroll to.
            const QSize view = parent->size();
            const auto [left, right] = scrollReach(area->horizontalScrollBar(), -p->x(), view.width(), window);
            const auto [top, bottom] = scrollReach(area->verticalScrollBar(), -p->y(), view.height(), window);
            const QRect reachable(left, top, right - left, bottom - top);
            if (!reachable.adjusted(-1, -1, 1, 1).contains(r)) {
                faults << QStringLiteral("%1 (%2 of %3) lies beyond what %4 shows or scrolls to (%5)")
                              .arg(WidgetPath(w, window), placeText(r), WidgetPath(p, window),
                                   WidgetPath(area, window), placeText(reachable));
                return;
            }
            const int sx = scrollShowing(r.left(), r.right() + 1, -p->x(), left, right, view.width());
            const int sy = scrollShowing(r.top(), r.bottom() + 1, -p->y(), top, bottom, view.height());
            r = r.translated(-sx, -sy) & parent->rect();
            continue;
        }
        const QRect inParent = r.translated(p->pos());
        if (!parent->rect().adjusted(-1, -1, 1, 1).contains(inParent)) {
            faults << QStringLiteral("%1 (%2 in %3) reaches past what %3 shows (%4), with no scroll bar to reach it")
                          .arg(WidgetPath(w, window), placeText(inParent),
                               parent == window ? QStringLiteral("the window") : WidgetPath(parent, window),
                               SizeText(parent->size()));
            return;
        }
        r = inParent & parent->rect();
    }
}

// Where a widget holding a layout is given less room than its layout needs:
// the layout then lays its controls over one another, and no scroll bar can
// bring the ones beneath into view, though each lies within its parent.
// A window whose controls lie on the scrolling page a child window gets (or
// the frame of one): what its layout holds as its least size is the page's,
// bounded by the room the main window's area had when it was last laid out,
// and the page scrolls what it has no room for (the bars' reach is checked
// on its own).
bool scrollsWhenSmaller(const QWidget* w)
{
    const auto* frame = qobject_cast<const QMdiSubWindow*>(w);
    const QWidget* window = frame ? frame->widget() : w;
    return window &&
           window->findChild<QScrollArea*>(QStringLiteral("windowScroll"), Qt::FindDirectChildrenOnly) != nullptr;
}

void checkSqueezed(const QWidget* w, const QWidget* window, QStringList& faults)
{
    const QLayout* layout = w->layout();
    if (!layout || !layout->isEnabled() || scrollsWhenSmaller(w))
        return;
    const QSize need = layout->totalMinimumSize();
    if (w->width() + 1 < need.width() || w->height() + 1 < need.height())
        faults << QStringLiteral("%1 is given %2, its controls need %3: they lie over one another, with no scroll "
                                 "bar to reach them")
                      .arg(w == window ? QStringLiteral("the window") : WidgetPath(w, window), SizeText(w->size()),
                           SizeText(need));
}

// The part of w that shows in the window as things are scrolled now, in w's
// coordinates: its rectangle clipped by each of its parents.
QRect shownOfArea(const QWidget* w, const QWidget* window)
{
    QRect r = w->rect();
    QPoint offset(0, 0); // w's origin in the coordinates of p
    for (const QWidget* p = w; p != window; p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (!parent)
            return {};
        offset += p->pos();
        r &= parent->rect().translated(-offset);
    }
    return r;
}

// A scroll bar of a scroll area that does not show across its whole
// thickness while its area shows: it lies beyond what an outer page (or the
// window) shows of the area, so that it can be seen only after scrolling
// that page the other way.
void checkBars(const QAbstractScrollArea* area, const QWidget* window, QStringList& faults)
{
    const QRect shown = shownOfArea(area, window);
    if (shown.isEmpty())
        return;
    for (const QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        if (!bar || !bar->isVisibleTo(window) || bar->maximum() <= bar->minimum())
            continue;
        const QRect at(bar->mapTo(area, QPoint(0, 0)), bar->size());
        const bool upright = bar->orientation() == Qt::Vertical;
        const bool across = upright ? shown.left() <= at.left() + 1 && shown.right() >= at.right() - 1
                                    : shown.top() <= at.top() + 1 && shown.bottom() >= at.bottom() - 1;
        if (!across)
            faults << QStringLiteral(
                          "the %1 scroll bar of %2 (%3) lies beyond what shows of it (%4): it is out of view")
                          .arg(upright ? QStringLiteral("vertical") : QStringLiteral("horizontal"),
                               WidgetPath(area, window), placeText(at), placeText(shown));
    }
}

// True for a push button that stands among the window's commands: on the
// window itself or on the page that scrolls the whole window, not on a
// scrolling page of controls inside it.
bool isWindowCommand(const QPushButton* b, const QWidget* window)
{
    if (isPartOfControl(b, window))
        return false;
    // A picker beside a field (a calendar's button, "..."), with no caption
    // of its own, belongs to the field's row wherever that lies.
    const QString caption = QString(b->text()).remove(QLatin1Char('&')).trimmed();
    if (caption.isEmpty() || caption == QLatin1String("..."))
        return false;
    for (const QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
        if (const QScrollArea* area = scrollPageOf(p);
            area && area->objectName() != QLatin1String("windowScroll"))
            return false;
    return true;
}

} // namespace

QStringList CommandsOutOfViewFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    // Every page scrolled to its top left, as the window opens.
    struct Kept {
        QScrollBar* bar;
        int value;
    };
    QList<Kept> kept;
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            if (bar->value() != bar->minimum()) {
                kept.append({bar, bar->value()});
                bar->setValue(bar->minimum());
            }
    // What of the window shows: a child window's frame within the main
    // window's area.
    QRect room = window->rect();
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(window); frame && frame->parentWidget())
        room &= frame->parentWidget()->rect().translated(-frame->pos());
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->isWindow() || !b->isVisibleTo(window) || !isWindowCommand(b, window))
            continue;
        const QRect shown = shownOfArea(b, window);
        const QRect inWindow = shown.translated(b->mapTo(window, QPoint(0, 0)));
        const QRect seen = inWindow & room;
        const QRect whole(b->mapTo(window, QPoint(0, 0)), b->size());
        if (seen.adjusted(-1, -1, 1, 1).contains(whole))
            continue;
        faults << QStringLiteral("%1 (%2) is out of view at the window's first scroll position (%3 of it shows, "
                                 "in %4)")
                      .arg(WidgetPath(b, window), placeText(whole),
                           seen.isEmpty() ? QStringLiteral("none") : placeText(seen), SizeText(room.size()));
    }
    for (auto it = kept.crbegin(); it != kept.crend(); ++it)
        it->bar->setValue(it->value);
    return faults;
}

QStringList UnreachableFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(window); frame && frame->parentWidget()) {
        const QRect area = frame->parentWidget()->rect();
        if (!area.adjusted(-1, -1, 1, 1).contains(frame->geometry()))
            faults << QStringLiteral("the child window (%1) reaches past the main window's area (%2)")
                          .arg(placeText(frame->geometry()), SizeText(area.size()));
        // The outline a frame is drawn in (the mask that rounds its corners)
        // is the frame's whole size: an outline left from an earlier size
        // leaves its edge, its title bar's buttons and its controls there
        // undrawn.
        if (const QRegion outline = frame->mask(); !outline.isEmpty() && !outline.boundingRect().contains(frame->rect()))
            faults << QStringLiteral("the child window's frame (%1) is drawn only in %2")
                          .arg(SizeText(frame->size()), SizeText(outline.boundingRect().size()));
    }
    checkSqueezed(window, window, faults);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || isPartOfControl(w, window))
            continue;
        if (!IsCompoundControl(w))
            checkSqueezed(w, window, faults);
        if (isReachedControl(w))
            checkReach(w, window, faults);
    }
    for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
        if (area->isVisibleTo(window) && !area->isWindow() && !isPartOfControl(area, window))
            checkBars(area, window, faults);
    faults.removeDuplicates();
    return faults;
}

} // namespace qmb::test
