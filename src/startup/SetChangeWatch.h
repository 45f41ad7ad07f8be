#pragma once
// What the rules that bring an opened set into line change in it. A watch
// marks every field of the working database that a rule changes (and every
// row it adds or removes), so that opening a set never changes it untold:
// each change is kept with the reason its rule gives.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qmb
{

/// Whether a rule brings the set into line with the cards in its slots
/// (its changes are told slot by slot) or with the controller's type and
/// format (told setting by setting).
enum class SetRuleKind { Settings, Cards };

/// The fields of one table that one rule changed.
struct SetRuleChange {
    QString reason; ///< why the rule changed them
    SetRuleKind kind = SetRuleKind::Settings;
    QString table;      ///< the working database's table
    QStringList fields; ///< its fields whose values changed, in table order
    bool rowsAdded = false;
    bool rowsRemoved = false;
    std::set<int> boards; ///< the Board of each changed row, where the table has one
    /// The card slot (from 1) each changed row belongs to, where the table's
    /// rows are kept slot by slot (a station's, a point's, a slot's own row).
    std::set<int> cardSlots;
    int rows = 0; ///< rows changed, added or removed
};

/// Watches the working database's connection while it lives: the engine
/// tells it of every row about to change (its pre-update hook), and the
/// watch keeps each row's values before the first change and after the
/// last. Nothing is written and the schema stays as it is, so the watch
/// costs only the rows the rules change. Where the hook cannot be had (Qt's
/// driver runs a SQLite of its own, or the program's lacks the hook), each
/// step reads every row through Qt before and after it, with the same
/// outcome.
class SetChangeWatch
{
  public:
    SetChangeWatch();
    ~SetChangeWatch();
    SetChangeWatch(const SetChangeWatch&) = delete;
    SetChangeWatch& operator=(const SetChangeWatch&) = delete;

    /// Runs one rule and keeps what it changed under its reason.
    void step(const QString& reason, const std::function<void()>& rule, SetRuleKind kind = SetRuleKind::Settings);
    /// What the steps changed, in the order they ran.
    const std::vector<SetRuleChange>& changes() const { return changes_; }

    struct Log; ///< what the engine told of the running step

  private:
    void collect(const QString& reason, SetRuleKind kind);
    /// Without the hook: the rows the running step changed, from its rows
    /// before and after.
    void compareRows();
    std::unique_ptr<Log> log_; ///< the rows changed by the running step; none while not watching
    std::vector<SetRuleChange> changes_;
};

/// What the rules of the last opening changed, told once it is finished
/// (cleared when an opening starts).
std::vector<SetRuleChange>& OpenedSetRuleChanges();

} // namespace qmb
