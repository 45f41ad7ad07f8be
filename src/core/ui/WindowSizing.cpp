#include "core/ui/WindowSizing.h"

#include "core/ui/PathBox.h"
#include "core/ui/WindowUtil.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace qmb
{

void KeepColumnsInView(QTableView* grid)
{
    if (!grid)
        return;
    QHeaderView* columns = grid->horizontalHeader();
    int width = 0;
    for (int c = 0; c < columns->count(); ++c) {
        if (!columns->isSectionHidden(c))
            width += columns->sectionSize(c);
    }
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->sizeHint().width();
    width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    width += 2 * grid->frameWidth();
    grid->setMinimumWidth(width);
}

void WidenColumnsToItems(QTableView* grid)
{
    if (!grid || !grid->model())
        return;
    const QAbstractItemView* view = grid; // the measure is public there
    QHeaderView* columns = grid->horizontalHeader();
    for (int c = 0; c < columns->count(); ++c) {
        if (!columns->isSectionHidden(c))
            columns->resizeSection(c, std::max(columns->sectionSize(c), view->sizeHintForColumn(c)));
    }
}

int CharsWidth(const QWidget* w, int chars)
{
    return w ? chars * w->fontMetrics().averageCharWidth() : 0;
}

void FitColumnsToText(QTableView* grid, const QList<int>& leastChars)
{
    if (!grid)
        return;
    const QAbstractItemView* view = grid; // the measure is public there
    QHeaderView* columns = grid->horizontalHeader();
    for (int c = 0; c < columns->count() && c < leastChars.size(); ++c) {
        if (columns->isSectionHidden(c))
            continue;
        int need = CharsWidth(grid, leastChars[c]);
        if (grid->model() && grid->model()->rowCount() > 0)
            need = std::max(need, view->sizeHintForColumn(c));
        if (!columns->isHidden())
            need = std::max(need, columns->sectionSizeHint(c));
        columns->resizeSection(c, need);
    }
}

int TextRowHeight(const QTableView* grid)
{
    if (!grid)
        return 0;
    QFont bold = grid->font();
    bold.setBold(true);
    const int line = std::max(grid->fontMetrics().height(), QFontMetrics(bold).height());
    // The focus frame's margin and a pixel of air on either side, and the grid line.
    const int air = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, grid) + 1) + 1;
    return line + air;
}

void FitBoxToText(QLineEdit* box, int leastChars)
{
    if (!box)
        return;
    const QFontMetrics fm = box->fontMetrics();
    // The box's frame and margins, and the cursor's pixel after the text.
    const int chrome = std::max(box->minimumSizeHint().width() - fm.maxWidth(), 8) + 1;
    int width = std::max(CharsWidth(box, leastChars), fm.horizontalAdvance(box->text())) + chrome;
    if (const QScreen* screen = box->screen())
        width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    box->setMinimumWidth(width);
    box->setCursorPosition(0);
}

void FitBoxToLongest(QLineEdit* box, const QString& longest)
{
    if (!box)
        return;
    box->setProperty(kLongestValueProperty, longest);
    const QFontMetrics fm = box->fontMetrics();
    // The box's frame and margins, and the cursor's pixel after the text.
    const int chrome = std::max(box->minimumSizeHint().width() - fm.maxWidth(), 8) + 1;
    box->setMinimumWidth(std::max(box->minimumWidth(), fm.horizontalAdvance(longest) + chrome));
}

void FitComboToItems(QComboBox* combo)
{
    if (!combo)
        return;
    const QFontMetrics fm = combo->fontMetrics();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)) +
                                      (combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    int width = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fm.height()), combo).width();
    // Where the style's text field falls short of the measure it was given, the box grows by the difference.
    for (int round = 0; round < 2; ++round) {
        option.rect = QRect(0, 0, width, combo->height());
        const int field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        if (field >= widest)
            break;
        width += widest - field;
    }
    combo->setMinimumWidth(std::max(combo->minimumWidth(), width));
}

void FitDigitBox(QLineEdit* box, int digits, int least)
{
    if (!box)
        return;
    const QFontMetrics fm = box->fontMetrics();
    // The box's frame and margins: its smallest width less the widest character it allows for.
    const int chrome = std::max(box->minimumSizeHint().width() - fm.maxWidth(), 8);
    box->setFixedWidth(std::max(least, fm.horizontalAdvance(QString(digits, QLatin1Char('0'))) + chrome));
}

void ShowWholeFileDetails(QFileDialog* dialog)
{
    if (!dialog)
        return;
    // The dialog's detail view is its only tree; it scrolls sideways when
    // its columns need more room than it has.
    for (QTreeView* details : dialog->findChildren<QTreeView*>())
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The places beside the files (the computer, the home folder) show
    // their names whole, whatever the user's name.
    if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar")); places && places->model()) {
        const int bar = places->verticalScrollBar()->isVisible() ? places->verticalScrollBar()->sizeHint().width() : 0;
        places->setMinimumWidth(
            std::max(places->minimumWidth(), places->sizeHintForColumn(0) + 2 * places->frameWidth() + bar));
    }
    // The folder list ("Look in") holds a usual folder whole, as the folder
    // boxes do, shows a longer path shortened in the middle, and the whole
    // path in its tooltip.
    if (auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        lookIn->view()->setTextElideMode(Qt::ElideMiddle);
        FitPathBox(lookIn);
        const auto tell = [lookIn] {
            lookIn->setToolTip(lookIn->currentText());
            for (int i = 0; i < lookIn->count(); ++i)
                if (lookIn->itemData(i, Qt::ToolTipRole).toString() != lookIn->itemText(i))
                    lookIn->setItemData(i, lookIn->itemText(i), Qt::ToolTipRole);
        };
        QObject::connect(lookIn->model(), &QAbstractItemModel::rowsInserted, lookIn, tell);
        QObject::connect(lookIn->model(), &QAbstractItemModel::modelReset, lookIn, tell);
        QObject::connect(lookIn, &QComboBox::currentTextChanged, lookIn, tell);
        tell();
        // On a screen too narrow for the dialog with a usual folder whole,
        // the list gives up what the dialog lacks (it shows the path
        // shortened, whole in its tooltip), so that its buttons stay on the
        // screen.
        if (QLayout* layout = dialog->layout()) {
            dialog->ensurePolished();
            layout->activate();
            const int excess = dialog->minimumSizeHint().width() - RoomOnScreen(dialog).width();
            if (excess > 0)
                lookIn->setMinimumWidth(std::max(lookIn->minimumSizeHint().width(), lookIn->minimumWidth() - excess));
        }
    }
}

int TitleBarHeight(const QWidget* window)
{
    return qMax(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), window->fontMetrics().height() + 10);
}

int TitleWidthNeeded(const QWidget* window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return 0;
    // Common window managers draw the title in a bold font, beside the
    // window's icon and three buttons (minimise, maximise, close), whatever
    // buttons the window asks for: a dialog that asks only for a close
    // button still gets all three.
    QFont font = window->font();
    font.setBold(true);
    constexpr int kIconAndButtons = 4;
    return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons * TitleBarHeight(window) * 3 / 2;
}

void MakeRoomForTitle(QWidget* window)
{
    if (!window)
        return;
    const int need = TitleWidthNeeded(window);
    if (need == 0)
        return;
    // A minimum width set on a window takes the place of the one its layout
    // would give it, so it must cover what the controls need as well: else a
    // window first sized on a small screen is narrower than its controls.
    const int controls = window->layout() ? window->layout()->totalMinimumSize().width() : 0;
    const int current = window->minimumWidth();
    const int most = window->maximumWidth();
    if (need > current && need <= most)
        window->setMinimumWidth(std::min(std::max(need, controls), most));
    else if (current > 0 && controls > current)
        // Set earlier, before every control was in place.
        window->setMinimumWidth(std::min(controls, most));
}

void ShowNamesWhole(QListWidget* list)
{
    if (!list)
        return;
    const QAbstractItemView* view = list; // the measure is public there
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setToolTip(item->text().trimmed());
        widest = std::max(widest, view->sizeHintForIndex(list->model()->index(i, 0)).width());
    }
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    int width = widest + 2 * list->frameWidth() + bar;
    if (const QScreen* screen = list->screen())
        width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    list->setMinimumWidth(std::max(list->minimumWidth(), width));
    list->setTextElideMode(Qt::ElideRight);
}

void ShowTextWhole(QLineEdit* box)
{
    if (!box)
        return;
    box->setToolTip(box->text());
    box->setCursorPosition(0);
}

} // namespace qmb
