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
        if (!UnfocusedValueControlOf(w))
            return false;
        // Left, as a widget leaves a wheel it has no use for: Qt hands it
        // on to the parents, the control's own among them (each left too),
        // until one takes it (a page, a grid, a list), never past the window.
        event->ignore();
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
