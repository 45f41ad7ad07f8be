/*
 * Turns a vertical scroll bar into two stacked buttons by replacing its painting and mouse
 * handling, while value, range and repeat timer stay with the base class. A press records the half
 * it hit in pressed_, starts the base's repeat and steps once; the release undoes both. Painting
 * reads pressed_, the value and the focus, so press and release each ask for a repaint.
 */
#include "core/ui/SpinArrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace qmb
{

SpinArrows::SpinArrows(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SpinArrows::sizeHint() const
{
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2;
    // As tall as a one-line text box beside it.
    return {w, fontMetrics().height() + 8};
}

QSize SpinArrows::minimumSizeHint() const
{
    // Two arrows and 2 pixels: a font 24 high gives arrows of 8 and a height of 18; the arrow
    // never falls below 6.
    const int arrow = qMax(6, fontMetrics().height() / 3);
    return {sizeHint().width(), 2 * arrow + 2};
}

void SpinArrows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 25 splits into 12 and 13. mousePressEvent
    // divides at the same height() / 2, so a click hits the button drawn there.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const Arrow arrow = i == 0 ? Arrow::Up : Arrow::Down;
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= pressed_ == arrow ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
        QStyleOption indicator = button;
        const int inset = qMax(1, qMin(halves[i].width(), halves[i].height()) / 5);
        indicator.rect = halves[i].adjusted(inset, inset, -inset, -inset);
        // An arrow greys out at its own end of the range, while its button keeps the enabled look.
        const bool canMove = arrow == Arrow::Up ? value() > minimum() : value() < maximum();
        if (!canMove || !isEnabled())
            indicator.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &indicator, &p, this);
    }
    // With the focus (the arrow keys step the value), the arrows say so.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void SpinArrows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = event->position().y() < height() / 2 ? Arrow::Up : Arrow::Down;
    const SliderAction action = pressed_ == Arrow::Up ? SliderSingleStepSub : SliderSingleStepAdd;
    setRepeatAction(action, 300, 50);
    // The repeat action waits 300 ms before its first step, so this call makes the immediate one.
    triggerAction(action);
    update();
}

void SpinArrows::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Without this the repeat timer would go on stepping after the button is let go.
    setRepeatAction(SliderNoAction);
    pressed_ = Arrow::None;
    update();
}

void SpinArrows::mouseMoveEvent(QMouseEvent* event)
{
    // Not passed to the base class, whose slider dragging has no place here.
    event->accept();
}

QScrollBar* NewSpinArrows(QWidget* parent, const QString& name)
{
    auto* bar = new SpinArrows(parent);
    bar->setObjectName(name);
    return bar;
}

} // namespace qmb
