#include "core/ui/RowTabBar.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace qmb
{

RowTabBar::RowTabBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(2);
    group_->setExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { setCurrentIndex(id); });
}

int RowTabBar::addTab(const QString& text)
{
    auto* b = new QToolButton(this);
    b->setObjectName(objectName() + QStringLiteral("_%1").arg(tabs_.size()));
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int index = int(tabs_.size());
    group_->addButton(b, index);
    tabs_.push_back(b);
    relayout();
    if (current_ < 0)
        setCurrentIndex(index);
    return index;
}

void RowTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    tabs_[std::size_t(index)]->setChecked(true);
    emit currentChanged(index);
}

QString RowTabBar::tabText(int index) const
{
    return index >= 0 && index < count() ? tabs_[std::size_t(index)]->text() : QString();
}

void RowTabBar::setTabText(int index, const QString& text)
{
    if (index >= 0 && index < count())
        tabs_[std::size_t(index)]->setText(text);
}

void RowTabBar::setTabsPerRow(int n)
{
    perRow_ = qMax(1, n);
    relayout();
}

void RowTabBar::setTabVisible(int index, bool visible)
{
    if (index >= 0 && index < count())
        tabs_[std::size_t(index)]->setVisible(visible);
}

bool RowTabBar::isTabVisible(int index) const
{
    return index >= 0 && index < count() && !tabs_[std::size_t(index)]->isHidden();
}

QToolButton* RowTabBar::tab(int index) const
{
    return index >= 0 && index < count() ? tabs_[std::size_t(index)] : nullptr;
}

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

void RowTabBar::relayout()
{
    for (QToolButton* b : tabs_)
        grid_->removeWidget(b);
    for (int i = 0; i < count(); ++i)
        grid_->addWidget(tabs_[std::size_t(i)], i / perRow_, i % perRow_);
}

} // namespace qmb
