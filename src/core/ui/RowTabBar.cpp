/*
 * Lays out checkable tool buttons as tabs in rows, with as many columns as the bar's width and
 * perRow_ allow. A tab's index is at once its place in tabs_ and captions_, its id in the button
 * group and its cell in the grid. Clicks, arrow keys and callers meet in setCurrentIndex, and a
 * change of captions, room, visibility or size goes through relayout. The height hint and relayout
 * both take their columns from columnsFor, so the height asked for matches the rows placed.
 */
#include "core/ui/RowTabBar.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

namespace qmb
{

namespace
{
// The room between two tabs, across and down.
constexpr int kSpacing = 2;

// A tab the window shows: one not hidden on purpose (a tab not shown yet
// shows with the bar).
bool shownTab(const QToolButton* b)
{
    // A button whose bar was never shown is hidden too, so isHidden alone would count every tab as
    // gone before the window opens.
    return !(b->isHidden() && b->testAttribute(Qt::WA_WState_ExplicitShowHide));
}
} // namespace

RowTabBar::RowTabBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    // Its height follows its width: the rows it has there.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { setCurrentIndex(id); });
}

int RowTabBar::addTab(const QString& text)
{
    auto* b = new QToolButton(this);
    // Takes the bar's object name as it is now, so a name given to the bar later does not reach
    // this button.
    b->setObjectName(objectName() + QStringLiteral("_%1").arg(tabs_.size()));
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int index = int(tabs_.size());
    group_->addButton(b, index);
    tabs_.push_back(b);
    captions_.push_back(text);
    // Qt does not show a child added to a parent already on screen.
    if (isVisible())
        b->show();
    relayout();
    // The first tab becomes current at once, so currentChanged(0) is emitted from within addTab.
    if (current_ < 0)
        setCurrentIndex(index);
    return index;
}

void RowTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    // The exclusive group unchecks the former tab. setChecked does not fire idClicked, so this
    // does not come back here.
    tabs_[std::size_t(index)]->setChecked(true);
    emit currentChanged(index);
}

QString RowTabBar::tabText(int index) const
{
    return index >= 0 && index < count() ? captions_[std::size_t(index)] : QString();
}

void RowTabBar::setTabText(int index, const QString& text)
{
    if (index >= 0 && index < count()) {
        captions_[std::size_t(index)] = text;
        tabs_[std::size_t(index)]->setText(text);
        relayout();
    }
}

void RowTabBar::setTabRoom(const QString& widest)
{
    room_ = widest;
    relayout();
}

void RowTabBar::setTabsPerRow(int n)
{
    perRow_ = qMax(1, n);
    relayout();
}

void RowTabBar::setTabVisible(int index, bool visible)
{
    // A hidden tab keeps its cell, as places go by index: the tabs after it do not move up.
    if (index >= 0 && index < count()) {
        tabs_[std::size_t(index)]->setVisible(visible);
        relayout();
    }
}

bool RowTabBar::isTabVisible(int index) const
{
    return index >= 0 && index < count() && shownTab(tabs_[std::size_t(index)]);
}

QToolButton* RowTabBar::tab(int index) const
{
    return index >= 0 && index < count() ? tabs_[std::size_t(index)] : nullptr;
}

// The arrows skip hidden tabs and stop at either end without wrapping: with tab 2 of 0 to 3
// hidden, Right goes from 1 to 3.
void RowTabBar::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The next tab shown that way.
    for (int i = current_ + step; i >= 0 && i < count(); i += step)
        if (isTabVisible(i)) {
            setCurrentIndex(i);
            return;
        }
}

// Swaps the width of the text on the button for that of the given text, as the button may be
// showing a shortened caption. A hint of 70 with a text of 50 leaves 20 around it, so a text of 30
// needs 50.
int RowTabBar::tabWidthFor(const QToolButton* tab, const QString& text) const
{
    // A tool button is as wide as its text and the style's margins around it.
    const QFontMetrics metrics(tab->font());
    const auto textWidth = [&](const QString& t) { return metrics.size(Qt::TextShowMnemonic, t).width(); };
    return tab->sizeHint().width() - textWidth(tab->text()) + textWidth(text);
}

// With room_ set, hidden tabs count as well and captions do not, so neither changes the widths.
// Once there are tabs, columns must be at least 1, as it divides the index.
std::vector<int> RowTabBar::columnWidths(int columns) const
{
    std::vector<int> widths(std::size_t(std::max(1, columns)), 0);
    for (int i = 0; i < count(); ++i) {
        const QToolButton* b = tabs_[std::size_t(i)];
        if (!room_.isEmpty())
            widths[std::size_t(i % columns)] = std::max(widths[std::size_t(i % columns)], tabWidthFor(b, room_));
        else if (shownTab(b))
            widths[std::size_t(i % columns)] =
                std::max(widths[std::size_t(i % columns)], tabWidthFor(b, captions_[std::size_t(i)]));
    }
    return widths;
}

int RowTabBar::rowsWidth(int columns) const
{
    const std::vector<int> widths = columnWidths(columns);
    int width = kSpacing * (int(widths.size()) - 1);
    for (int w : widths)
        width += w;
    return width;
}

int RowTabBar::columnsFor(int width) const
{
    // As many as fit, up to the number a row holds.
    int columns = std::max(1, std::min(perRow_, count()));
    while (columns > 1 && rowsWidth(columns) > width)
        --columns;
    // One column is the least, even where it is wider than the bar.
    return columns;
}

int RowTabBar::rowHeight() const
{
    int height = 0;
    for (const QToolButton* b : tabs_)
        height = std::max(height, b->sizeHint().height());
    return height;
}

int RowTabBar::heightForWidth(int width) const
{
    if (count() == 0)
        return 0;
    const int columns = columnsFor(width);
    // Rounds up: 7 tabs in 3 columns make 3 rows. Hidden tabs count, as they keep their cells.
    const int rows = (count() + columns - 1) / columns;
    return rows * rowHeight() + (rows - 1) * kSpacing;
}

QSize RowTabBar::sizeHint() const
{
    // Its full rows (narrower, its layout asks its height for its width).
    const int width = rowsWidth(std::max(1, std::min(perRow_, count())));
    return {width, heightForWidth(width)};
}

QSize RowTabBar::minimumSizeHint() const
{
    // The widest tab alone in its row: as narrow as the bar gets.
    return {rowsWidth(1), sizeHint().height()};
}

void RowTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool RowTabBar::event(QEvent* event)
{
    // A tab's size changed (its text, the font): the rows are laid out again.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        relayout();
    return QWidget::event(event);
}

void RowTabBar::relayout()
{
    if (count() == 0)
        return;
    const int columns = columnsFor(width());
    std::vector<int> widths = columnWidths(columns);
    // Room over goes to the tabs, shared alike.
    const int spare = std::max(0, width() - rowsWidth(columns));
    // The remainder goes one pixel each to the first columns: 46 spare over 3 columns adds 16, 15
    // and 15.
    for (std::size_t c = 0; c < widths.size(); ++c)
        widths[c] += spare / int(widths.size()) + (int(c) < spare % int(widths.size()) ? 1 : 0);
    const int height = rowHeight();
    for (int i = 0; i < count(); ++i) {
        int x = 0;
        for (int c = 0; c < i % columns; ++c)
            x += widths[std::size_t(c)] + kSpacing;
        const int y = (i / columns) * (height + kSpacing);
        tabs_[std::size_t(i)]->setGeometry(x, y, widths[std::size_t(i % columns)], height);
    }
    // Must follow the setGeometry calls, since it shortens each caption to its button's new width.
    showCaptions();
    updateGeometry();
}

void RowTabBar::showCaptions()
{
    for (int i = 0; i < count(); ++i) {
        QToolButton* b = tabs_[std::size_t(i)];
        const QString& caption = captions_[std::size_t(i)];
        QString shown = caption;
        const int over = tabWidthFor(b, caption) - b->width();
        // A shown tab gets here when its caption is wider than room_ and the spare width does not
        // make up for it. A caption of 90 on a button 30 too narrow is cut to 60.
        if (over > 0) {
            const QFontMetrics metrics(b->font());
            const int room = metrics.size(Qt::TextShowMnemonic, caption).width() - over;
            shown = metrics.elidedText(caption, Qt::ElideRight, std::max(0, room), Qt::TextShowMnemonic);
        }
        // A new text makes the button ask for a layout, which event() answers with another
        // relayout. Widths come from captions_ or room_, not from the shortened text, so that pass
        // finds the same text and the round ends.
        if (b->text() != shown)
            b->setText(shown);
        const QString tip = shown == caption ? QString() : caption;
        if (b->toolTip() != tip)
            b->setToolTip(tip);
    }
}

} // namespace qmb
