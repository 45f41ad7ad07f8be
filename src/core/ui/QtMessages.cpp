#include "core/ui/QtMessages.h"

#include "core/ui/WindowSizing.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <vector>

namespace qmb {

namespace {

std::vector<QMessageBox::StandardButton> buttonsFor(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OK:
        return {QMessageBox::Ok};
    case MsgButtons::OKCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon iconFor(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

/// A path that stands on a line of its own is shown whole there: the text's
/// column is made as wide as the longest such line (the box wraps the rest
/// of the text as before, and breaks a path only where even the screen is
/// too narrow for it). Wrapped with the sentences, a path would be broken
/// at each separator.
void keepPathsWhole(QGridLayout& grid, QLabel* label, const QString& text)
{
    if (!label)
        return;
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (QDir::isAbsolutePath(line))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    if (widest == 0)
        return;
    const QMargins margins = label->contentsMargins();
    const int width = widest + margins.left() + margins.right() + 2 * label->margin() + 2;
    const int index = grid.indexOf(label);
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    if (index < 0)
        return;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    grid.addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid.rowCount(), column, 1,
                 columns);
}

/// The text as the box wraps it: a file name or a path within a sentence
/// (a word with a dot or a slash inside it) ends a line only after one of
/// its folders' separators, never in the middle of a name, nor after the
/// slash it starts with. Other words break at spaces, as before. What is put
/// in (a word joiner between the characters of such a word, a zero-width
/// space after a separator where a line may end) shows nothing.
QString breakOnlyAtSeparators(const QString& text)
{
    static const QChar joiner(0x2060);
    static const QChar mayBreak(0x200B);
    const auto separator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).isSpace()) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QStringView word = QStringView(text).sliced(i, end - i);
        bool name = false;
        for (qsizetype k = 0; k + 1 < word.size() && !name; ++k)
            name = separator(word.at(k)) || (k > 0 && word.at(k) == QLatin1Char('.'));
        for (qsizetype k = 0; k < word.size(); ++k) {
            out += word.at(k);
            if (!name || k + 1 == word.size())
                continue;
            const bool between = separator(word.at(k)) && k > 0 && !separator(word.at(k - 1)) &&
                                 !separator(word.at(k + 1));
            out += between ? mayBreak : joiner;
        }
        i = end;
    }
    return out;
}

/// Text copied from the box's label (selected with the mouse, then Ctrl+C
/// or the label's menu) is the text as written: the marks that only steer
/// where its lines end are taken out of it, so a path copied from a message
/// can be pasted where it is used.
void copyWithoutMarks(QLabel* label)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    QObject::connect(clipboard, &QClipboard::dataChanged, label, [clipboard, label] {
        if (!label->hasSelectedText())
            return;
        QString text = clipboard->text();
        const qsizetype before = text.size();
        text.remove(QChar(0x2060)).remove(QChar(0x200B));
        if (text.size() != before)
            clipboard->setText(text);
    });
}

/// What every box of a request has: its details, and room for its title and paths.
void finish(QMessageBox& box, const MsgRequest& r)
{
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        label && !Qt::mightBeRichText(r.text))
    {
        label->setText(breakOnlyAtSeparators(r.text));
        copyWithoutMarks(label);
    }
    // The lists a message refers to are opened under it, where they can be
    // selected and copied; the text itself stays a few lines.
    if (!r.details.isEmpty())
        box.setDetailedText(r.details);
    // The box sizes itself to its text and buttons alone; a short message
    // under a longer title would leave the title bar too narrow for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(TitleWidthNeeded(&box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
        keepPathsWhole(*grid, box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), r.text);
    }
}

} // namespace

QMessageBox* NewChoiceBox(const MsgRequest& r, const QStringList& choices, QWidget* parent)
{
    auto* box = new QMessageBox(iconFor(r.icon), r.title, r.text, QMessageBox::NoButton, parent);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // The last choice does nothing: Esc and the close box press it.
        QPushButton* b = box->addButton(choices[i], i + 1 == choices.size() ? QMessageBox::RejectRole
                                                                              : QMessageBox::ActionRole);
        b->setObjectName(QStringLiteral("choice%1").arg(i));
        if (i == r.defaultButton)
            box->setDefaultButton(b);
        if (i + 1 == choices.size())
            box->setEscapeButton(b);
    }
    finish(*box, r);
    return box;
}

int QtMessages::choose(const MsgRequest& r, const QStringList& choices)
{
    if (choices.isEmpty())
        return -1;
    QMessageBox* box = NewChoiceBox(r, choices, parent_);
    box->exec();
    int chosen = int(choices.size()) - 1;
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (box->clickedButton() && box->clickedButton()->objectName() == QStringLiteral("choice%1").arg(i))
            chosen = int(i);
    delete box;
    return chosen;
}

MsgAnswer QtMessages::ask(const MsgRequest& r)
{
    QMessageBox box(iconFor(r.icon), r.title, r.text, QMessageBox::NoButton, parent_);
    const auto buttons = buttonsFor(r.buttons);
    for (auto b : buttons)
        box.addButton(b);
    const int def = (r.defaultButton >= 0 && r.defaultButton < int(buttons.size())) ? r.defaultButton : 0;
    box.setDefaultButton(buttons[def]);
    finish(box, r);
    const int pressed = box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (pressed == buttons[i])
            return AnswerForButton(r.buttons, int(i));
    // Closed with Esc or the close box: the Cancel-like answer where there is one.
    switch (r.buttons) {
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::OK:
        break;
    }
    return MsgAnswer::OK;
}

} // namespace qmb
