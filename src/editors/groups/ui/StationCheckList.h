#pragma once
// The station list of the group editors: one item per station with a check
// mark, shown as a detailed table (station, code, caller ID columns) or as
// a multi-column list of one text per station; the checks are the items'
// own, so they stay when the view changes. Items are keyed "S" + DArchID.
#include "editors/groups/GroupMembers.h"

#include <QWidget>

#include <functional>
#include <set>
#include <unordered_map>

class QListView;
class QStackedLayout;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace qmb
{

class StationCheckList : public QWidget
{
  public:
    explicit StationCheckList(QWidget* parent = nullptr);

    /// Builds the items once; enhanced adds the caller-ID column.
    void SetStations(const std::vector<GroupStation>& stations, bool enhanced);
    /// Shows a view (0 details sorted by column sort, 1-3 lists sorted by text).
    void SetView(int view, int sort);
    int View() const { return view_; }
    /// Sorts the details by a column (ascending) and keeps the selection in sight.
    void SortByColumn(int column);

    int Count() const;
    bool HasKey(const QString& key) const;
    bool IsChecked(int id) const;
    /// Sets a check; answers whether it changed.
    bool SetChecked(int id, bool on);
    std::set<int> Checked() const;
    /// The item texts in the order shown.
    QStringList ShownTexts() const;
    /// The check of the item shown at a row (tests and keyboard use).
    QStandardItem* ItemAt(int row) const;

    /// Called when a check changes (by the user or by SetChecked), with the DArchID.
    std::function<void(int)> onCheckChanged;
    /// Called when a column header of the details is clicked.
    std::function<void(int)> onColumnClick;

    QTreeView* details() const { return tree_; }
    QListView* list() const { return list_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QStandardItem* find(int id) const;
    /// Gives the list views' columns the list's width between them: as many
    /// whole columns as it holds, none cut at its right edge.
    void shareListWidth();
    QStandardItemModel* model_;
    QTreeView* tree_;
    QListView* list_;
    QStackedLayout* stack_;
    std::vector<GroupStation> stations_;
    /// Each station's item (the first column) and its place in stations_, by DArchID.
    struct Item {
        QStandardItem* item;
        std::ptrdiff_t station;
    };
    std::unordered_map<int, Item> items_;
    /// Every item of the first column, in the order the stations came.
    std::vector<Item> rows_;
    int view_ = 0;
    bool enhanced_ = false;
    int listColumnWidth_ = 0; ///< the list views' column width (0 with no stations)
};

} // namespace qmb
