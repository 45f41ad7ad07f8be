/*
 * Rolls the wheel one notch down, then one notch up, over the value controls of a window and notes
 * what went wrong. RollWheelOverValueControls picks them with ChangesWithWheel, finds a spot on
 * each with PointerSpot and sends the event with TurnWheel. It reads value, focus and vertical
 * bars before and after, so the state must be taken once the control has been scrolled into view
 * and before the wheel turns. BarsKept holds the bar positions from before that scrolling and puts
 * them back when the control is done.
 */
#include "support/WheelCheck.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

namespace qmb::test
{

namespace
{

/// What the user sees of a value control's value.
QString ValueOf(const QWidget* w)
{
    // The texts are compared before and after the wheel, so the index stands beside the text:
    // moving between two entries that read the same still shows as a change.
    if (const auto* list = qobject_cast<const QComboBox*>(w))
        return QStringLiteral("%1 \"%2\"").arg(list->currentIndex()).arg(list->currentText());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return QStringLiteral("\"%1\"").arg(spin->text());
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(w))
        return QString::number(slider->value());
    if (const auto* calendar = qobject_cast<const QCalendarWidget*>(w))
        return QStringLiteral("%1 (shown %2-%3)")
            .arg(calendar->selectedDate().toString(Qt::ISODate))
            .arg(calendar->yearShown())
            .arg(calendar->monthShown());
    return QString();
}

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

/// The control's names from its window down: "frmSchedDates/.../udStartYear".
QString PathOf(const QWidget* control)
{
    QStringList names;
    // The top-level window's own name is left out; the caller's where tells the windows apart in
    // the keys.
    for (const QWidget* p = control; p && !p->isWindow(); p = p->parentWidget())
        names.prepend(NameOf(p));
    return names.join(QLatin1Char('/'));
}

/// The scroll areas the control lies in, innermost first, within its window.
std::vector<QAbstractScrollArea*> AreasAround(QWidget* control)
{
    std::vector<QAbstractScrollArea*> areas;
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        // Tested before the window check, so a window that is itself a scroll area is still
        // counted.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            areas.push_back(area);
        if (p->isWindow())
            break;
    }
    return areas;
}

/// Whether the area's vertical bar can move down (notches < 0) or up.
bool CanScroll(const QAbstractScrollArea* area, int notches)
{
    const QScrollBar* bar = area->verticalScrollBar();
    // A bar with nothing to scroll has its minimum equal to its maximum and gives false both ways,
    // so the search goes on to the next area out.
    return notches < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
}

/// The scroll bars of areas, with the values they had.
class BarsKept
{
  public:
    explicit BarsKept(const std::vector<QAbstractScrollArea*>& areas)
    {
        for (QAbstractScrollArea* a : areas)
            for (QScrollBar* bar : {a->verticalScrollBar(), a->horizontalScrollBar()})
                kept_.push_back({bar, bar->value()});
    }
    // Runs at the end of each control's turn, also when the loop over the directions was left
    // early.
    ~BarsKept() { restore(); }
    BarsKept(const BarsKept&) = delete;
    BarsKept& operator=(const BarsKept&) = delete;

    void restore()
    {
        for (auto& [bar, value] : kept_)
            if (bar)
                bar->setValue(value);
    }

  private:
    // The wheel may rebuild part of the window and delete a bar; QPointer then turns null and
    // restore() passes it over.
    std::vector<std::pair<QPointer<QScrollBar>, int>> kept_;
};

} // namespace

bool TurnWheel(QWidget* window, QPoint pos, int notches)
{
    // childAt() gives null where no child lies at the spot; the window itself then takes the
    // wheel.
    QWidget* under = window->childAt(pos);
    if (!under)
        under = window;
    // Qt counts 120 units of angle to a usual wheel notch, so notches of -1 gives a y of -120,
    // which is down.
    QWheelEvent wheel(QPointF(under->mapFrom(window, pos)), QPointF(window->mapToGlobal(pos)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Handed to notify() itself, as QTest does with keys: sendEvent() would
    // make it the program's own, which Qt hands to no parent.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::instance()->notify(under, &wheel);
    return wheel.isAccepted();
}

bool PointerSpot(QWidget* control, QPoint* pos)
{
    QWidget* window = control->window();
    // What its parents leave of it (a page scrolled, a frame), in the window.
    QRect shown(control->mapTo(window, QPoint(0, 0)), control->size());
    // Each parent cuts off what lies outside it. A control from y 180, 40 high, in a parent that
    // ends at 200 keeps 20 rows, and its middle is sought at 189, not at 199.
    for (const QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if (shown.isEmpty())
        return false;
    // Its middle, else a spot of a grid over it that nothing covers.
    std::vector<QPoint> spots{shown.center()};
    // Spots at a quarter, half and three quarters each way: 80 wide gives 20, 40 and 60 from the
    // left.
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            spots.push_back(shown.topLeft() + QPoint(shown.width() * x / 4, shown.height() * y / 4));
    for (const QPoint& at : spots) {
        const QWidget* under = window->childAt(at);
        // childAt() gives the deepest widget, often an inner part such as a spin box's text field,
        // so descendants count as the control.
        if (under && (under == control || control->isAncestorOf(under))) {
            *pos = at;
            return true;
        }
    }
    return false;
}

bool ChangesWithWheel(const QWidget* w)
{
    if (const auto* bar = qobject_cast<const QScrollBar*>(w)) {
        // The nearest scroll area above the bar decides: a bar that merely lies in a page is a
        // control of its own, while the area's own two bars are not.
        for (const QWidget* p = bar->parentWidget(); p; p = p->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p))
                return area->verticalScrollBar() != bar && area->horizontalScrollBar() != bar;
        return true;
    }
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

void RollWheelOverValueControls(QWidget* window, const QString& where, QSet<QString>& done, WheelFindings& found)
{
    // Held apart from the window: a wheel that changed a value may have
    // rebuilt a part of it.
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (ChangesWithWheel(w))
            controls << w;
    for (const QPointer<QWidget>& control : controls) {
        if (!control || !control->isVisible() || control->hasFocus())
            continue;
        const QString path = PathOf(control);
        const QString key = where + QLatin1Char(' ') + path;
        if (done.contains(key))
            continue;
        // Noted before the trial, so a control the pointer cannot reach is not tried again under
        // the same key either.
        done.insert(key);
        const std::vector<QAbstractScrollArea*> areas = AreasAround(control);
        // Must be made before ensureWidgetVisible() below moves the bars, or the moved positions
        // would be the ones put back.
        BarsKept kept(areas);
        bool scrolled = false;
        const QString fault = key + QStringLiteral(": ");
        for (const int notches : {-1, 1}) {
            // Each way from where the control has just come into view, so
            // that the pointer rests on it.
            kept.restore();
            // Innermost first, so that each outer page scrolls to where the inner one has left the
            // control.
            for (QAbstractScrollArea* area : areas)
                if (auto* page = qobject_cast<QScrollArea*>(area))
                    page->ensureWidgetVisible(control, 0, 0);
            QPoint at;
            if (!PointerSpot(control, &at)) {
                // Only the downward turn, which comes first, counts the control or notes it
                // unreached, so neither happens twice.
                if (notches < 0)
                    found.unreached << key;
                break;
            }
            found.controls += notches < 0 ? 1 : 0;
            const QString value = ValueOf(control);
            QWidget* const focus = QApplication::focusWidget();
            QAbstractScrollArea* expected = nullptr;
            // The innermost area with room left that way. With the inner bar at 50 of 50 and the
            // outer at 20 of 100, a turn down must move the outer; where none has room, expected
            // stays null and no area may move.
            for (QAbstractScrollArea* area : areas)
                if (!expected && CanScroll(area, notches))
                    expected = area;
            std::vector<int> before;
            for (const QAbstractScrollArea* area : areas)
                before.push_back(area->verticalScrollBar()->value());

            TurnWheel(control->window(), at, notches);
            // Without the control there is no value left to compare, and the upward turn has
            // nothing to roll over.
            if (!control) {
                found.faults << fault + QStringLiteral("the wheel took it away");
                break;
            }
            const QString direction = notches < 0 ? QStringLiteral("down") : QStringLiteral("up");
            if (ValueOf(control) != value)
                found.faults << fault + QStringLiteral("the wheel %1 changed it from %2 to %3")
                                            .arg(direction, value, ValueOf(control));
            if (QApplication::focusWidget() != focus)
                found.faults << fault + QStringLiteral("the wheel gave the focus to %1")
                                            .arg(QApplication::focusWidget() ? PathOf(QApplication::focusWidget())
                                                                             : QStringLiteral("nothing"));
            for (std::size_t i = 0; i < areas.size(); ++i) {
                const int now = areas[i]->verticalScrollBar()->value();
                // The expected area must move the right way, by any amount; for the others a move
                // either way is a fault.
                const bool moved = notches < 0 ? now > before[i] : now < before[i];
                if (areas[i] == expected && !moved)
                    found.faults << fault + QStringLiteral("the wheel %1 did not scroll %2").arg(direction, NameOf(areas[i]));
                else if (areas[i] != expected && now != before[i])
                    found.faults << fault + QStringLiteral("the wheel %1 scrolled %2, not %3")
                                                .arg(direction, NameOf(areas[i]),
                                                     expected ? NameOf(expected) : QStringLiteral("nothing"));
                // One direction is enough: a page at its top scrolls down but not up.
                scrolled = scrolled || (areas[i] == expected && moved);
            }
        }
        if (scrolled)
            found.scrolled << key;
    }
}

} // namespace qmb::test
