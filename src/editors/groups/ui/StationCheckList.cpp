#include "editors/groups/ui/StationCheckList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace qmb
{

namespace
{
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kLastCheckRole = Qt::UserRole + 2;
constexpr int kKeyRole = Qt::UserRole;
constexpr int kDetailColumnWidth = 70; // 1000 twips
constexpr int kListColumnExtra = 40;   // beside the widest text: the check mark and margins
} // namespace

StationCheckList::StationCheckList(QWidget* parent)
    : QWidget(parent), model_(new QStandardItemModel(this)), tree_(new QTreeView(this)), list_(new QListView(this)),
      stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("lv1"));
    tree_->setObjectName(QStringLiteral("lv1Details"));
    list_->setObjectName(QStringLiteral("lv1List"));
    tree_->setModel(model_);
    tree_->setRootIsDecorated(false);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setWordWrap(false);
    // Every row is one line of one font: a row's height is the first's, not
    // measured again as each check or text changes.
    tree_->setUniformRowHeights(true);
    tree_->header()->setSectionsMovable(false);
    tree_->header()->setSectionsClickable(true);
    list_->setModel(model_);
    list_->setSelectionModel(tree_->selectionModel());
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sideways, the list moves by whole columns (which share its width).
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->viewport()->installEventFilter(this);
    stack_->addWidget(tree_);
    stack_->addWidget(list_);
    connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (onColumnClick)
            onColumnClick(c);
    });
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* it) {
        // Only a change of the check counts; text changes pass by.
        if (it->column() != 0)
            return;
        const bool on = it->checkState() == Qt::Checked;
        if (it->data(kLastCheckRole).toBool() == on)
            return;
        it->setData(on, kLastCheckRole);
        if (onCheckChanged)
            onCheckChanged(it->data(kIdRole).toInt());
    });
}

void StationCheckList::SetStations(const std::vector<GroupStation>& stations, bool enhanced)
{
    stations_ = stations;
    enhanced_ = enhanced;
    items_.clear();
    rows_.clear();
    model_->clear();
    QStringList headers{QStringLiteral("Station"), QStringLiteral("Arch")};
    if (enhanced)
        headers << QStringLiteral("Caller ID");
    model_->setHorizontalHeaderLabels(headers);
    for (const GroupStation& s : stations) {
        auto* first = new QStandardItem(StationText(s));
        first->setCheckable(true);
        first->setCheckState(Qt::Unchecked);
        first->setData(false, kLastCheckRole);
        first->setData(QStringLiteral("S%1").arg(s.id), kKeyRole);
        first->setData(s.id, kIdRole);
        // Its text comes from the first station of its number, its check is found by it.
        const auto byId = items_.emplace(s.id, Item{first, &s - stations.data()}).first;
        rows_.push_back(Item{first, byId->second.station});
        QList<QStandardItem*> row{first, new QStandardItem(CodeText(s))};
        if (enhanced)
            row << new QStandardItem(CallerText(s));
        for (QStandardItem* it : row)
            it->setEditable(false);
        model_->appendRow(row);
    }
    // The station and code columns are at least 1000 twips wide, and as wide
    // as their heading and texts need in the font in use.
    for (int c = 0; c < 2; ++c) {
        tree_->resizeColumnToContents(c);
        tree_->setColumnWidth(c, std::max(kDetailColumnWidth, tree_->columnWidth(c)));
    }
    // The list views stand their items in columns of one width: the widest
    // item text of the list views, and room for the check mark.
    const QFontMetrics fm(list_->font());
    int longest = 0;
    for (const GroupStation& s : stations)
        for (int v = 1; v <= (enhanced ? 3 : 2); ++v)
            longest = std::max(longest, fm.horizontalAdvance(ViewText(s, v)));
    listColumnWidth_ = stations.empty() ? 0 : longest + kListColumnExtra;
}

void StationCheckList::SetView(int view, int sort)
{
    view_ = view;
    if (model_->rowCount() == 0)
        return;
    // The views are told of the new texts once, not item by item.
    {
        const QSignalBlocker quiet(model_);
        for (const Item& row : rows_)
            row.item->setText(ViewText(stations_[std::size_t(row.station)], view));
    }
    emit model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, 0), {Qt::DisplayRole});
    if (view != 0)
        shareListWidth();
    stack_->setCurrentWidget(view == 0 ? static_cast<QWidget*>(tree_) : list_);
    model_->sort(view == 0 ? std::clamp(sort, 0, model_->columnCount() - 1) : 0, Qt::AscendingOrder);
    const QModelIndex first = model_->index(0, 0);
    tree_->setCurrentIndex(first);
    tree_->scrollTo(first);
    list_->scrollTo(first);
}

bool StationCheckList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        shareListWidth();
    return QWidget::eventFilter(watched, event);
}

void StationCheckList::shareListWidth()
{
    if (listColumnWidth_ <= 0 || model_->rowCount() == 0)
        return;
    const int room = list_->viewport()->width();
    const int columns = std::max(1, room / listColumnWidth_);
    // Rounded up: a pixel left over goes to the last column's margin, not
    // to a sliver of the column after it.
    const QSize grid(std::max(listColumnWidth_, (room + columns - 1) / columns), list_->sizeHintForRow(0));
    if (list_->gridSize() != grid)
        list_->setGridSize(grid);
}

void StationCheckList::SortByColumn(int column)
{
    if (column < 0 || column >= model_->columnCount())
        return;
    model_->sort(column, Qt::AscendingOrder);
    const QModelIndex cur = tree_->currentIndex();
    if (cur.isValid())
        tree_->scrollTo(cur);
}

int StationCheckList::Count() const
{
    return model_->rowCount();
}

QStandardItem* StationCheckList::find(int id) const
{
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second.item;
}

bool StationCheckList::HasKey(const QString& key) const
{
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->item(r, 0)->data(kKeyRole).toString() == key)
            return true;
    return false;
}

bool StationCheckList::IsChecked(int id) const
{
    const QStandardItem* it = find(id);
    return it && it->checkState() == Qt::Checked;
}

bool StationCheckList::SetChecked(int id, bool on)
{
    QStandardItem* it = find(id);
    if (!it || (it->checkState() == Qt::Checked) == on)
        return false;
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return true;
}

std::set<int> StationCheckList::Checked() const
{
    std::set<int> ids;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->item(r, 0)->checkState() == Qt::Checked)
            ids.insert(model_->item(r, 0)->data(kIdRole).toInt());
    return ids;
}

QStringList StationCheckList::ShownTexts() const
{
    QStringList l;
    for (int r = 0; r < model_->rowCount(); ++r)
        l << model_->item(r, 0)->text();
    return l;
}

QStandardItem* StationCheckList::ItemAt(int row) const
{
    return row >= 0 && row < model_->rowCount() ? model_->item(row, 0) : nullptr;
}

} // namespace qmb
