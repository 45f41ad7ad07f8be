#include "core/ui/PathBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>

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

void MarkPathBox(QWidget* box, const char* shownEnd)
{
    if (box)
        box->setProperty(kPathBoxProperty, QString::fromLatin1(shownEnd));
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

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QString dots = QString(QChar(0x2026));
    // The end kept whole: the last name with the separators around it.
    qsizetype cut = path.size();
    while (cut > 0 && (path.at(cut - 1) == QLatin1Char('/') || path.at(cut - 1) == QLatin1Char('\\')))
        --cut;
    while (cut > 0 && path.at(cut - 1) != QLatin1Char('/') && path.at(cut - 1) != QLatin1Char('\\'))
        --cut;
    if (cut > 0)
        --cut; // the separator before the name
    const QString end = path.mid(cut);
    const int room = width - metrics.horizontalAdvance(dots + end);
    if (room < 0)
        return metrics.elidedText(path, Qt::ElideLeft, width);
    // As much of the start as fits before the end.
    QString start = path.left(cut);
    while (!start.isEmpty() && metrics.horizontalAdvance(start) > room)
        start.chop(1);
    return start + dots + end;
}

QString PathLineEdit::shownText() const
{
    if (hasFocus())
        return text();
    return ElidedPath(text(), fontMetrics(), textWidth());
}

int PathLineEdit::textWidth() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins m = textMargins();
    // A line edit keeps two pixels of air on each side of its text.
    return r.width() - m.left() - m.right() - 4;
}

void PathLineEdit::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (hasFocus() || shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace qmb
