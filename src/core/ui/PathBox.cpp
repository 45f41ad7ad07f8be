#include "core/ui/PathBox.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cstdlib>

namespace qmb
{

namespace
{

/// The text a usual folder of sets takes in a box's font, with two
/// characters of air.
int UsualPathWidth(const QWidget* box)
{
    const QString usual = QStringLiteral("/home/username/Documents/Systems/North Campus/");
    return box->fontMetrics().horizontalAdvance(usual) + box->fontMetrics().averageCharWidth() * 2;
}

} // namespace

void MarkPathBox(QWidget* box)
{
    if (box)
        box->setProperty(kPathBoxProperty, true);
}

void FitPathBox(QLineEdit* box)
{
    if (!box)
        return;
    MarkPathBox(box);
    box->setMinimumWidth(std::max(box->minimumWidth(), UsualPathWidth(box)));
}

void FitPathBox(QComboBox* box)
{
    if (!box)
        return;
    MarkPathBox(box);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const int icon = box->isEditable() ? 0 : box->iconSize().width() + 4;
    const QSize text(UsualPathWidth(box) + icon, box->fontMetrics().height());
    box->setMinimumWidth(
        std::max(box->minimumWidth(), box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width()));
}

void FollowPath(QLineEdit* box)
{
    if (!box)
        return;
    FitPathBox(box);
    const auto follow = [box](const QString& text) {
        box->setToolTip(text);
        if (!box->hasFocus())
            box->setCursorPosition(0);
    };
    follow(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, follow);
}

namespace
{

const QChar kDots(0x2026);

/// A path shortened to a width: its first head characters, "…" and the
/// characters from tail on; tail = head where the path fits whole.
struct Cut {
    qsizetype head = 0;
    qsizetype tail = 0;
};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

/// A cut that does not fall inside a character of two halves.
qsizetype whole(const QString& path, qsizetype at)
{
    if (at > 0 && at < path.size() && path.at(at).isLowSurrogate())
        --at;
    return at;
}

Cut cutPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return {path.size(), path.size()};
    const QString dots(kDots);
    // The end kept whole: the last name with the separators around it.
    qsizetype cut = path.size();
    while (cut > 0 && isSeparator(path.at(cut - 1)))
        --cut;
    while (cut > 0 && !isSeparator(path.at(cut - 1)))
        --cut;
    if (cut > 0)
        --cut; // the separator before the name
    const QString end = path.mid(cut);
    if (metrics.horizontalAdvance(dots + end) > width) {
        // Not even the end fits: as much of it as does, after "…".
        qsizetype tail = cut;
        while (tail < path.size() && metrics.horizontalAdvance(dots + path.mid(tail)) > width)
            ++tail;
        tail = whole(path, tail) == tail ? tail : std::min(path.size(), tail + 1);
        return {0, tail};
    }
    // As much of the start as fits before the end.
    qsizetype head = cut;
    while (head > 0 && metrics.horizontalAdvance(path.left(head) + dots + end) > width)
        --head;
    return {whole(path, head), cut};
}

QString shortenedText(const QString& path, Cut c)
{
    if (c.head == c.tail)
        return path;
    return path.left(c.head) + QString(kDots) + path.mid(c.tail);
}

} // namespace

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    return shortenedText(path, cutPath(path, metrics, width));
}

// --- PathLineEdit -----------------------------------------------------------

PathLineEdit::PathLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // What the user types is editing; a path the program puts in the box
    // (any other text) ends it. Each signal tells its part whichever comes
    // first.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        editing_ = true;
        edited_ = text;
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != edited_) {
            editing_ = false;
            update();
        }
    });
}

void PathLineEdit::endEditing()
{
    editing_ = false;
    update();
}

PathLineEdit::Shortened PathLineEdit::shortened() const
{
    const QString path = text();
    const Cut c = cutPath(path, fontMetrics(), textRect().width());
    return {shortenedText(path, c), c.head, c.tail};
}

QString PathLineEdit::shownText() const
{
    if (editing_)
        return text();
    return shortened().text;
}

QRect PathLineEdit::textRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // A line edit keeps two pixels of air on each side of its text.
    return r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

qsizetype PathLineEdit::shownIndex(const Shortened& s, qsizetype position)
{
    if (s.head == s.tail || position <= s.head)
        return position;
    if (position < s.tail)
        return s.head; // in the part left out: before the "…"
    return s.head + 1 + (position - s.tail);
}

int PathLineEdit::positionAt(const Shortened& s, int x) const
{
    const QFontMetrics fm = fontMetrics();
    const int from = textRect().left();
    // The character boundary of the drawing nearest to x.
    qsizetype best = 0;
    int bestDistance = std::abs(x - from);
    for (qsizetype i = 1; i <= s.text.size(); ++i) {
        const int distance = std::abs(x - from - fm.horizontalAdvance(s.text.left(i)));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (s.head == s.tail || best <= s.head)
        return int(best);
    if (best == s.head + 1)
        return int(s.tail); // just after the "…": where the end starts
    return int(s.tail + (best - s.head - 1));
}

void PathLineEdit::focusInEvent(QFocusEvent* event)
{
    // Taking the focus is no editing (a menu's coming back is).
    if (event->reason() != Qt::PopupFocusReason)
        editing_ = false;
    QLineEdit::focusInEvent(event);
}

void PathLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
        editing_ = false;
    QLineEdit::focusOutEvent(event);
}

void PathLineEdit::keyPressEvent(QKeyEvent* event)
{
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const qsizetype selLength = selectedText().size();
    QLineEdit::keyPressEvent(event);
    // A key that moves the cursor or the selection starts the editing (one
    // that changes the text tells so itself).
    if (cursorPosition() != cursor || selectionStart() != selStart || selectedText().size() != selLength) {
        editing_ = true;
        edited_ = text();
        update();
    }
}

void PathLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !editing_) {
        editing_ = true;
        edited_ = text();
        const Shortened s = shortened();
        if (s.head != s.tail) {
            // The click puts the cursor where it pointed in the shortened
            // path; the box then shows the text around it as it is typed.
            setCursorPosition(positionAt(s, qRound(event->position().x())));
            update();
            event->accept();
            return;
        }
    }
    QLineEdit::mousePressEvent(event);
}

void PathLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty()) {
        editing_ = true;
        edited_ = text();
    }
    QLineEdit::inputMethodEvent(event);
}

void PathLineEdit::paintEvent(QPaintEvent* event)
{
    const Shortened s = editing_ ? Shortened{text(), text().size(), text().size()} : shortened();
    if (s.head == s.tail) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect r = textRect();
    const QFontMetrics fm = fontMetrics();
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    painter.setPen(palette().color(group, QPalette::Text));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, s.text);
    const auto xOf = [&](qsizetype position) {
        return r.left() + fm.horizontalAdvance(s.text.left(shownIndex(s, position)));
    };
    // The line the text stands on, as a line edit centres it.
    const QRect line(r.left(), r.top() + (r.height() - fm.height() + 1) / 2, r.width(), fm.height());
    if (hasSelectedText()) {
        // The selection as it falls in the shortened path (a part left out
        // of it shows as the "…").
        const qsizetype from = shownIndex(s, selectionStart());
        qsizetype to = shownIndex(s, selectionEnd());
        if (selectionEnd() > s.head && selectionStart() < s.tail)
            to = std::max(to, s.head + 1);
        const int left = r.left() + fm.horizontalAdvance(s.text.left(from));
        const QRect band(left, line.top(), r.left() + fm.horizontalAdvance(s.text.left(to)) - left, line.height());
        painter.fillRect(band, palette().color(group, QPalette::Highlight));
        painter.save();
        painter.setClipRect(band);
        painter.setPen(palette().color(group, QPalette::HighlightedText));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, s.text);
        painter.restore();
    }
    if (hasFocus() && !isReadOnly()) {
        // The cursor where it stands in the shortened path (not blinking).
        painter.fillRect(QRect(xOf(cursorPosition()), line.top(), 1, line.height()),
                         palette().color(group, QPalette::Text));
    }
}

} // namespace qmb
