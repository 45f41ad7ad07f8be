/*
 * Draws a label's text itself, shortened to the present width, and keeps the tooltip in step.
 * Painting and the tooltip both take the text from shownText(), so they agree on whether it is
 * shortened; resizing, font changes, painting and tooltip requests each bring the tooltip up to
 * date.
 */
#include "core/ui/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace qmb
{

namespace
{
/// The characters a shortened text keeps at least, before "…".
constexpr int kLeastChars = 8;
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored makes the layout disregard sizeHint() for the width, so a long text does not press
    // for its full length.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const int least = fontMetrics().horizontalAdvance(text().left(kLeastChars) + QChar(0x2026));
    const QMargins m = contentsMargins();
    // A short text keeps its own smaller width: three characters need no room for an added
    // ellipsis.
    return {std::min(whole.width(), least + m.left() + m.right() + 2 * margin()), whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = shownText();
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
    // Set only on a difference, as the text may have changed since the tooltip was last made.
    if (toolTip() != (shown == text() ? QString() : text()))
        tellWhole();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    tellWhole();
}

bool ElidedLabel::event(QEvent* event)
{
    // The text can change without the label's knowing (setText is not
    // virtual): the tooltip is made afresh as it is asked for.
    if (event->type() == QEvent::ToolTip)
        tellWhole();
    const bool done = QLabel::event(event);
    if (event->type() == QEvent::FontChange)
        tellWhole();
    return done;
}

void ElidedLabel::tellWhole()
{
    const QString shown = shownText();
    setToolTip(shown == text() ? QString() : text());
}

} // namespace qmb
