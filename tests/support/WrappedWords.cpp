/*
 * Finds labels whose wrapping splits a word, by laying their text out a second time instead of
 * reading what was painted. WordsBrokenInTwo picks a window's labels and their text widths, and
 * WordBrokenAtWidth judges each text.
 */
#include "support/WrappedWords.h"

#include "support/LayoutCheck.h"

#include <QLabel>
#include <QTextLayout>
#include <QTextOption>

namespace qmb::test
{

QString WordBrokenAtWidth(QString text, const QFont& font, int width)
{
    // QTextLayout does not break lines at a newline; swapping one character for one keeps
    // positions in text valid.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    bool broken = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int start = line.textStart();
        if (start > 0) {
            // A wrapped line's trailing space stays with that line, so a break between words
            // leaves a space here; "12-hour" split before "hour" leaves "-".
            const QChar before = text.at(start - 1);
            if (!before.isSpace() && before != QChar::LineSeparator)
                broken = true;
        }
        lines << text.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    // The joiner closes and reopens the caller's quotes, giving "12-" / "hour".
    return broken ? lines.join(QLatin1String("\" / \"")) : QString();
}

QStringList WordsBrokenInTwo(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // isVisibleTo also accepts labels of a window not yet shown.
        if (!label->wordWrap() || !label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        // Markup would be measured as if it were words.
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        // As the label draws plain text: wrapped at its contents' width, less its margins.
        const int width = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        if (width <= 0)
            continue;
        const QString lines = WordBrokenAtWidth(label->text(), label->font(), width);
        if (!lines.isEmpty())
            faults << QStringLiteral("%1 breaks a word in two at its width of %2: \"%3\"")
                          .arg(WidgetPath(label, window))
                          .arg(width)
                          .arg(lines);
    }
    return faults;
}

} // namespace qmb::test
