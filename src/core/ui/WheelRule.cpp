#include "core/ui/WheelRule.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace qmb
{

namespace
{

/// A scroll bar that a scroll area keeps (it lies in the area's bar
/// container, or in the area itself).
bool IsScrollAreaBar(const QScrollBar* bar)
{
    const QObject* up = bar->parent();
    for (int level = 0; up && level < 2; ++level, up = up->parent())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up))
            return area->verticalScrollBar() == bar || area->horizontalScrollBar() == bar;
    return false;
}

/// The value control w is, or lies in (a spin box's text, a calendar's
/// grid), within w's window; null where there is none.
QWidget* ValueControlOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (IsWheelValueControl(p))
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

/// The control takes the wheel only with the focus: a focus proxy's focus
/// counts as its own (an editable list's text, a calendar's grid).
QWidget* UnfocusedValueControlOf(QWidget* w)
{
    QWidget* control = ValueControlOf(w);
    return control && !control->hasFocus() ? control : nullptr;
}

/// Hands the wheel to what the control lies in, as Qt hands on a wheel that
/// a widget leaves: each parent in turn until one takes it, never past the
/// window, and past every other value control without the focus. True if
/// one took it.
bool HandOn(QWidget* control, const QWheelEvent& wheel)
{
    QWidget* p = control;
    while (!p->isWindow() && !p->testAttribute(Qt::WA_NoMousePropagation)) {
        p = p->parentWidget();
        if (!p)
            return false;
        if (QWidget* outer = UnfocusedValueControlOf(p)) {
            p = outer;
            continue;
        }
        QWheelEvent handed(p->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(),
                           wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                           wheel.source(), wheel.pointingDevice());
        handed.setTimestamp(wheel.timestamp());
        const QPointer<QWidget> alive(p);
        const bool done = QCoreApplication::sendEvent(p, &handed);
        if (done && handed.isAccepted())
            return true;
        if (!alive)
            return false;
    }
    return false;
}

class WheelRule : public QObject
{
  public:
    explicit WheelRule(QObject* parent) : QObject(parent) {}

    /// A control is given the focus by a click or Tab, not by the wheel
    /// (Qt gives it before any filter sees the wheel).
    static void NoWheelFocus(QWidget* w)
    {
        constexpr int byWheel = Qt::WheelFocus & ~Qt::StrongFocus;
        if (w->focusPolicy() & byWheel)
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~byWheel));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish) {
            NoWheelFocus(w);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget* control = UnfocusedValueControlOf(w);
        if (!control)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        wheel->setAccepted(HandOn(control, *wheel));
        return true;
    }
};

} // namespace

bool IsWheelValueControl(const QWidget* w)
{
    if (!w)
        return false;
    if (const auto* bar = qobject_cast<const QScrollBar*>(w))
        return !IsScrollAreaBar(bar);
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

void InstallWheelRule()
{
    // Goes with the application.
    static QPointer<WheelRule> installed;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || installed)
        return;
    installed = new WheelRule(app);
    app->installEventFilter(installed);
    for (QWidget* w : QApplication::allWidgets())
        WheelRule::NoWheelFocus(w);
}

} // namespace qmb
