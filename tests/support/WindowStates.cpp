#include "support/WindowStates.h"

#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/RowTabBar.h"
#include "editors/cards/ui/GraphicsWindows.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "shell/EditorContract.h"
#include "support/Fakes.h"
#include "support/WindowLooks.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace qmb::test
{

namespace
{

/// Lists longer than this mostly hold data (stations, phrases, numbers):
/// each of their values is tried, but only one that shows or hides controls
/// makes a state. A shorter list's value that shows the same controls
/// holding other rows (a list shown "By Station" or "By Archnum") is a
/// state too.
constexpr int kMostStateItems = 64;

const char* const kTriedProperty = "qmbStatesTried";

/// The watcher of every state tried, while one watches.
const StateWatcher* watcher = nullptr;

/// Controls the walk never tries, each with its window: choosing a value
/// stores it at once, and they show or hide nothing.
/// - Schedule Dates' first month: the calendar starts there and the choice
///   is stored with the configuration as it is made.
/// - The configuration window's card tabs: each shows the screen of another
///   card, which the walk visits as a screen of its own (only a watcher
///   sees them as states).
bool LeftUntried(const QWidget& window, const QWidget& control)
{
    if (watcher && control.objectName() == QLatin1String("SSTab1"))
        return false;
    struct Control {
        const char* window;
        const char* control;
    };
    static const Control untried[] = {{"frmSchedDates", "cboStartMonth"}, {"frmSystemConfig", "SSTab1"}};
    for (const Control& c : untried)
        if (window.objectName() == QLatin1String(c.window) && control.objectName() == QLatin1String(c.control))
            return true;
    return false;
}

void LetItSettle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

/// True for a control that is part of another (a grid's cell editor, a
/// spin box's line) rather than one of the window's own.
bool PartOfAnother(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

/// The change marks of a window and of the configuration, kept so that they
/// can be put back once the walk has tried a value.
class ChangeMarks
{
  public:
    explicit ChangeMarks(QWidget* window)
    {
        for (QWidget* w = window; w; w = w->parentWidget())
            if (auto* e = dynamic_cast<IEditorWindow*>(w))
                editors_.push_back({QPointer<QWidget>(w), e, e->InfoChanged()});
        dataChanged_ = Ctx().config.DataChanged;
    }

    void restore() const
    {
        for (const Editor& e : editors_)
            if (e.widget)
                e.editor->SetInfoChanged(e.changed);
        Ctx().config.DataChanged = dataChanged_;
        if (Ctx().mainWindow)
            Ctx().mainWindow->UpdateFileSaveOption();
    }

  private:
    struct Editor {
        QPointer<QWidget> widget;
        IEditorWindow* editor = nullptr;
        bool changed = false;
    };
    std::vector<Editor> editors_;
    bool dataChanged_ = false;
};

/// Turns away any window that comes up modally over the walked one while a
/// value is tried (the walk only looks), noting it.
class ModalRefusal
{
  public:
    ModalRefusal(const QWidget* window, QStringList& problems) : window_(window), problems_(problems)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    QString during;

  private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == window_ || !w->isVisible() || w->isAncestorOf(window_))
            return;
        problems_ << QStringLiteral("%1 came up on %2").arg(w->objectName(), during);
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
    const QWidget* window_;
    QStringList& problems_;
    QTimer timer_;
};

/// A tab bar, a row-tab bar or the configuration window's card tabs, as
/// the walk steps through its tabs.
struct Tabs {
    QTabBar* bar = nullptr;
    RowTabBar* rows = nullptr;
    SlotTabBar* cards = nullptr;
    static Tabs of(QWidget* w)
    {
        return Tabs{qobject_cast<QTabBar*>(w), qobject_cast<RowTabBar*>(w), dynamic_cast<SlotTabBar*>(w)};
    }
    int count() const { return bar ? bar->count() : rows ? rows->count() : cards ? kSlotTabs : 0; }
    int current() const
    {
        return bar ? bar->currentIndex() : rows ? rows->currentIndex() : cards ? cards->currentIndex() : -1;
    }
    bool offered(int i) const
    {
        if (cards)
            return !cards->tab(i)->isHidden() && cards->tab(i)->isEnabled();
        if (rows)
            return rows->isTabVisible(i);
        return !bar || (bar->isTabEnabled(i) && bar->isTabVisible(i));
    }
    /// Chooses a tab as a click does.
    void choose(int i) const
    {
        if (bar)
            bar->setCurrentIndex(i);
        else if (rows)
            rows->setCurrentIndex(i);
        else if (cards)
            cards->tab(i)->click();
    }
    QString text(int i) const
    {
        const QString t = bar ? bar->tabText(i) : rows ? rows->tabText(i) : cards ? cards->tab(i)->text() : QString();
        return QString(t).remove(QLatin1Char('&')).trimmed();
    }
    static constexpr int kSlotTabs = 24;
};

class StateWalk
{
  public:
    StateWalk(const WalkStep& step, const std::function<void(const WalkStep&)>& visit)
        : step_(step), visit_(visit), marks_(step.window), refusal_(step.window, result_.problems)
    {
    }

    StatesWalked run()
    {
        // What the window says while its values are tried (a note that a
        // setting needs care, say) is its answer to the trying, not to the
        // opening: it is kept apart from what the walk counts as asked.
        auto* messages = dynamic_cast<ScriptedMessages*>(Ctx().messages);
        const std::size_t asked = messages ? messages->asked.size() : 0;
        watch(QString());
        tryControls();
        if (messages && messages->asked.size() > asked) {
            for (std::size_t i = asked; i < messages->asked.size(); ++i)
                result_.said << messages->asked[i].text;
            messages->asked.erase(messages->asked.begin() + std::ptrdiff_t(asked), messages->asked.end());
        }
        return result_;
    }

  private:
    void tryControls()
    {
        QWidget* window = step_.window;
        // The controls shown at the start; those that later states show are
        // tried when a step of their own shows them.
        std::vector<QPointer<QWidget>> controls;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->isWindow() || !w->isVisibleTo(window) || !w->isEnabled() || PartOfAnother(w, window) ||
                w->property(kTriedProperty).toBool() || LeftUntried(*window, *w))
                continue;
            const auto* combo = qobject_cast<QComboBox*>(w);
            if ((combo && combo->count() > 1) || qobject_cast<QCheckBox*>(w) ||
                qobject_cast<QRadioButton*>(w) || (watcher && Tabs::of(w).count() > 1))
                controls.emplace_back(w);
        }
        QSet<const QWidget*> radiosDone;
        for (const QPointer<QWidget>& w : controls) {
            if (!w || !w->isVisibleTo(window) || !w->isEnabled())
                continue;
            w->setProperty(kTriedProperty, true);
            if (qEnvironmentVariableIsSet("QMB_WALK_TRACE"))
                qInfo("walk: %s: trying %s", qPrintable(step_.name), qPrintable(name(*w)));
            if (auto* combo = qobject_cast<QComboBox*>(w.data()))
                tryList(*combo);
            else if (auto* check = qobject_cast<QCheckBox*>(w.data()))
                tryCheck(*check);
            else if (auto* option = qobject_cast<QRadioButton*>(w.data()); option && !radiosDone.contains(option))
                tryOptions(*option, radiosDone);
            else if (const Tabs tabs = Tabs::of(w.data()); tabs.count() > 1)
                tryTabs(*w, tabs);
        }
    }

    QString name(const QWidget& w) const
    {
        return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    }

    /// Lets the watcher, if any, see the state on show.
    void watch(const QString& state) const
    {
        if (watcher && *watcher)
            (*watcher)(step_, state);
    }

    /// Hands the state on show to the visitor when it shows what no other
    /// value of the control showed (and says whether it did).
    bool maybeVisit(const QString& state, const WindowLook& start, std::vector<WindowLook>& seen)
    {
        const WindowLook now = LookOf(step_.window, start.withHeld);
        if (now == start || std::find(seen.begin(), seen.end(), now) != seen.end())
            return false;
        seen.push_back(now);
        WalkStep s = step_;
        s.screen = step_.screen.isEmpty() ? state : step_.screen + QStringLiteral(", ") + state;
        ++result_.states;
        if (visit_)
            visit_(s);
        return true;
    }

    /// Checks that putting the control back showed the window as it was.
    void expectBack(const QWidget& w, const WindowLook& start)
    {
        marks_.restore();
        if (LookOf(step_.window, start.withHeld) != start)
            result_.problems << QStringLiteral("%1: setting it back did not show the window as it was").arg(name(w));
    }

    void tryList(QComboBox& combo)
    {
        const QPointer<QComboBox> guard(&combo);
        const int was = combo.currentIndex();
        const WindowLook start = LookOf(step_.window, combo.count() <= kMostStateItems);
        std::vector<WindowLook> seen;
        std::vector<int> visited;
        for (int i = 0; guard && i < combo.count(); ++i) {
            if (i == was)
                continue;
            const QString state = name(combo) + QLatin1Char('=') + combo.itemText(i);
            refusal_.during = state;
            combo.setCurrentIndex(i);
            // Most values of a long list show what the start or an earlier
            // value showed: the window is let settle (laid out and painted)
            // only for one that shows other controls.
            if (!start.withHeld) {
                const WindowLook now = LookOf(step_.window, false);
                if (now == start || std::find(seen.begin(), seen.end(), now) != seen.end()) {
                    marks_.restore();
                    continue;
                }
            }
            LetItSettle();
            watch(state);
            if (maybeVisit(state, start, seen))
                visited.push_back(i);
            marks_.restore();
        }
        for (int i : visited) {
            if (!guard || !watcher)
                break;
            const QString state = name(combo) + QLatin1Char('=') + combo.itemText(i) + QStringLiteral(" again");
            refusal_.during = state;
            combo.setCurrentIndex(i);
            LetItSettle();
            watch(state);
            marks_.restore();
        }
        if (!guard)
            return;
        refusal_.during = name(combo) + QStringLiteral(" set back");
        combo.setCurrentIndex(was);
        LetItSettle();
        watch(refusal_.during);
        if (combo.currentIndex() != was)
            result_.problems << QStringLiteral("%1 would not go back to item %2").arg(name(combo)).arg(was);
        expectBack(combo, start);
    }

    void tryCheck(QCheckBox& check)
    {
        const bool was = check.isChecked();
        const WindowLook start = LookOf(step_.window, true);
        std::vector<WindowLook> seen;
        const QString state = name(check) + (was ? QStringLiteral("=off") : QStringLiteral("=on"));
        refusal_.during = state;
        check.click();
        LetItSettle();
        watch(state);
        const bool visited = maybeVisit(state, start, seen);
        marks_.restore();
        refusal_.during = name(check) + QStringLiteral(" set back");
        if (check.isChecked() != was)
            check.click();
        LetItSettle();
        if (visited && watcher && check.isChecked() == was) {
            watch(refusal_.during);
            refusal_.during = state + QStringLiteral(" again");
            check.click();
            LetItSettle();
            watch(refusal_.during);
            marks_.restore();
            refusal_.during = name(check) + QStringLiteral(" set back");
            if (check.isChecked() != was)
                check.click();
            LetItSettle();
        }
        watch(refusal_.during);
        if (check.isChecked() != was) {
            result_.problems << QStringLiteral("%1 would not go back").arg(name(check));
            check.setChecked(was);
        }
        expectBack(check, start);
    }

    /// Each tab of a tab bar in turn, then the one it was on: tabs are
    /// states a user steps through, seen by the watcher (the walk visits
    /// each tab as a screen of its own).
    void tryTabs(QWidget& w, const Tabs& tabs)
    {
        const QPointer<QWidget> guard(&w);
        const int was = tabs.current();
        // The bar of a tab widget goes by the tab widget's name.
        const QString bar = qobject_cast<QTabWidget*>(w.parentWidget()) ? name(*w.parentWidget()) : name(w);
        for (int i = 0; guard && i < tabs.count(); ++i) {
            if (i == was || !tabs.offered(i))
                continue;
            const QString text = tabs.text(i);
            const QString state =
                bar + QLatin1Char('=') + (text.isEmpty() ? QStringLiteral("Tab %1").arg(i + 1) : text);
            refusal_.during = state;
            tabs.choose(i);
            LetItSettle();
            watch(state);
            marks_.restore();
        }
        if (!guard)
            return;
        refusal_.during = bar + QStringLiteral(" set back");
        tabs.choose(was);
        LetItSettle();
        watch(refusal_.during);
        marks_.restore();
        if (tabs.current() != was)
            result_.problems << QStringLiteral("%1 would not go back to tab %2").arg(bar).arg(was);
    }

    /// The options that share one parent (or one button group) with option.
    void tryOptions(QRadioButton& option, QSet<const QWidget*>& done)
    {
        std::vector<QPointer<QRadioButton>> group;
        for (QRadioButton* r : option.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (r->group() == option.group() && (r->autoExclusive() || r->group())) {
                group.emplace_back(r);
                done.insert(r);
                r->setProperty(kTriedProperty, true);
            }
        QPointer<QRadioButton> was;
        for (const auto& r : group)
            if (r->isChecked())
                was = r;
        const WindowLook start = LookOf(step_.window, true);
        std::vector<WindowLook> seen;
        std::vector<std::pair<QPointer<QRadioButton>, QString>> visited;
        for (const auto& r : group) {
            if (!r || r == was || !r->isVisibleTo(step_.window) || !r->isEnabled())
                continue;
            const QString label = r->text().remove(QLatin1Char('&')).trimmed();
            const QString state = name(*r) + (label.isEmpty() ? QString() : QLatin1Char('=') + label);
            refusal_.during = state;
            r->click();
            LetItSettle();
            watch(state);
            if (maybeVisit(state, start, seen))
                visited.emplace_back(r, state);
            marks_.restore();
        }
        for (const auto& [r, state] : visited) {
            if (!watcher || !r || !r->isVisibleTo(step_.window) || !r->isEnabled())
                continue;
            refusal_.during = state + QStringLiteral(" again");
            r->click();
            LetItSettle();
            watch(refusal_.during);
            marks_.restore();
        }
        if (!was)
            return;
        refusal_.during = name(*was) + QStringLiteral(" set back");
        was->click();
        LetItSettle();
        watch(refusal_.during);
        if (!was->isChecked())
            result_.problems << QStringLiteral("%1 would not be chosen again").arg(name(*was));
        expectBack(*was, start);
    }

    WalkStep step_;
    std::function<void(const WalkStep&)> visit_;
    ChangeMarks marks_;
    StatesWalked result_;
    ModalRefusal refusal_;
};

} // namespace

WatchingStates::WatchingStates(StateWatcher w) : watcher_(std::move(w)), outer_(watcher)
{
    watcher = &watcher_;
}

WatchingStates::~WatchingStates()
{
    if (watcher == &watcher_)
        watcher = outer_;
}

StatesWalked WalkStates(const WalkStep& step, const std::function<void(const WalkStep&)>& visit)
{
    if (!step.window || !step.window->isVisible())
        return {};
    // The graphics windows of a station keep a change mark of their own that
    // choosing the old value again does not take back, so that closing them
    // would store; their lists only enable the controls beside them and
    // show or hide nothing, so they are left out.
    if (dynamic_cast<GraphicsStationWindow*>(step.window))
        return {};
    return StateWalk(step, visit).run();
}

} // namespace qmb::test
