#include "core/ui/TabOrder.h"

#include <QList>
#include <QWidget>

namespace qmb
{

namespace
{

bool takesTab(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The controls Tab stops at for w: w itself, or, for a container such as a
// list with two views, the controls inside it in their order.
void stopsOf(QWidget* w, QList<QWidget*>& out)
{
    if (takesTab(w)) {
        out << w;
        return;
    }
    for (QObject* o : w->children()) {
        if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow())
            stopsOf(child, out);
    }
}

} // namespace

void SetTabOrder(std::initializer_list<QWidget*> chain)
{
    QList<QWidget*> stops;
    for (QWidget* w : chain) {
        if (w)
            stopsOf(w, stops);
    }
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace qmb
