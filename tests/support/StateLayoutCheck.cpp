#include "support/StateLayoutCheck.h"

#include "support/LayoutCheck.h"

#include <QApplication>
#include <QHash>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <utility>

namespace qmb::test
{

namespace
{

/// A part of a control (a list's scroll bar, a spin box's line) or of a
/// frame's own furniture, rather than a control of the window.
bool partOfAnother(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (p != w && IsCompoundControl(p))
            return true;
        if (qobject_cast<const QScrollBar*>(p) || qobject_cast<const QSizeGrip*>(p) ||
            (p == w && p->objectName().startsWith(QLatin1String("qt_"))))
            return true;
    }
    return false;
}

/// partOfAnother for the widgets of one window, each holder on the way up
/// judged once however many widgets it holds (a list's pop-up and its parts).
class PartsOfOthers
{
  public:
    explicit PartsOfOthers(const QWidget* window) : window_(window) {}
    bool operator()(const QWidget* w)
    {
        if (!w || w == window_)
            return false;
        if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSizeGrip*>(w) ||
            w->objectName().startsWith(QLatin1String("qt_")))
            return true;
        return heldBy(w->parentWidget());
    }

  private:
    /// Whether p, or what holds it below the window, makes what it holds a part of it.
    bool heldBy(const QWidget* p)
    {
        if (!p || p == window_)
            return false;
        if (const auto it = held_.constFind(p); it != held_.cend())
            return *it;
        const bool held = IsCompoundControl(p) || qobject_cast<const QScrollBar*>(p) ||
                          qobject_cast<const QSizeGrip*>(p) || heldBy(p->parentWidget());
        held_.insert(p, held);
        return held;
    }

    const QWidget* window_;
    QHash<const QWidget*, bool> held_;
};

/// WidgetPath for the widgets of one window, the names of each holder on
/// the way up joined once however many widgets it holds.
class WidgetPaths
{
  public:
    explicit WidgetPaths(const QWidget* window) : window_(window) {}
    QString operator()(const QWidget* w)
    {
        const QString names = namesTo(w);
        if (names.isEmpty())
            return Describe(w);
        return w->objectName().isEmpty() ? names + QLatin1Char('/') + Describe(w) : names;
    }

  private:
    /// The names from below the window down to p (those of Qt's own parts left out), joined by "/".
    QString namesTo(const QWidget* p)
    {
        if (!p || p == window_)
            return QString();
        if (const auto it = names_.constFind(p); it != names_.cend())
            return *it;
        QString names = namesTo(p->parentWidget());
        const QString own = p->objectName();
        if (!own.isEmpty() && !own.startsWith(QLatin1String("qt_")))
            names = names.isEmpty() ? own : names + QLatin1Char('/') + own;
        names_.insert(p, names);
        return names;
    }

    const QWidget* window_;
    QHash<const QWidget*, QString> names_;
};

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString stateName(const QString& state)
{
    return state.isEmpty() ? QStringLiteral("as opened") : QLatin1Char('"') + state + QLatin1Char('"');
}

/// Lets the window redo what it has been asked to lay out.
void settle(QWidget* w)
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (w->layout())
        w->layout()->activate();
}

// --- free room ---------------------------------------------------------------

/// One thing a layout places, as the free-room check sees it.
struct Piece {
    QRect r;
    QString name;
    bool buttons = false; ///< push buttons alone
    bool across = true;   ///< counts for gaps across (left to right)
    bool down = true;     ///< counts for gaps down (top to bottom)
};

QLayout* holderOf(QLayout* layout, const QWidget* w);

/// True for a label set right in a grid column held at a width of its own
/// (the label column of grids that take turns, as wide as the widest label
/// of any of them): its text stands against the control beside it, and the
/// room left of the text is the column's.
bool inHeldLabelColumn(const QLabel* label, Qt::Alignment align)
{
    QWidget* parent = label->parentWidget();
    auto* grid = qobject_cast<QGridLayout*>(parent ? holderOf(parent->layout(), label) : nullptr);
    if (!grid || !(align & Qt::AlignRight))
        return false;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    return columns == 1 && grid->columnMinimumWidth(column) > 0;
}

/// The part of a control's rect that it fills: a label's text or a check
/// box's box and text, where they leave the rest of the control empty.
QRect filled(const QWidget* w)
{
    const QRect r = w->geometry();
    QSize need(-1, -1);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->pixmap().cacheKey() != 0 || label->text().isEmpty())
            return r;
        align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (inHeldLabelColumn(label, align))
            return r;
        need = label->wordWrap() ? QSize(r.width(), label->heightForWidth(r.width())) : label->sizeHint();
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        need = w->sizeHint();
    } else {
        return r;
    }
    QRect f = r;
    if (need.width() >= 0 && need.width() < r.width()) {
        f.setWidth(need.width());
        if (align & Qt::AlignRight)
            f.moveLeft(r.right() + 1 - need.width());
        else if (align & Qt::AlignHCenter)
            f.moveLeft(r.left() + (r.width() - need.width()) / 2);
    }
    if (need.height() >= 0 && need.height() < r.height()) {
        f.setHeight(need.height());
        if (align & Qt::AlignBottom)
            f.moveTop(r.bottom() + 1 - need.height());
        else if (!(align & Qt::AlignTop))
            f.moveTop(r.top() + (r.height() - need.height()) / 2);
    }
    return f;
}

/// A control on show, or one hidden in this state that keeps its room for
/// the states that show it: the room is its, not free.
bool holdsRoom(const QWidget* w)
{
    return !w->isHidden() || w->sizePolicy().retainSizeWhenHidden();
}

/// A label with no text or picture: it shows nothing where it stands.
bool showsNothing(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && label->text().isEmpty() && label->pixmap().cacheKey() == 0 && !label->movie();
}

bool onlyButtons(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) ||
           qobject_cast<const QDialogButtonBox*>(w);
}

/// Where the layout's shown widgets stand (null when it shows none), and whether all it holds are push buttons.
void shownIn(QLayout* layout, bool& buttons, QRect& bounds)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            if (!holdsRoom(w) || w->isWindow() || showsNothing(w))
                continue;
            buttons = buttons && onlyButtons(w);
            bounds |= filled(w);
        } else if (QLayout* sub = item->layout()) {
            shownIn(sub, buttons, bounds);
        }
    }
}

int spacingOf(const QLayout* layout, bool down)
{
    int s = -1;
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout))
        s = down ? grid->verticalSpacing() : grid->horizontalSpacing();
    else if (const auto* form = qobject_cast<const QFormLayout*>(layout))
        s = down ? form->verticalSpacing() : form->horizontalSpacing();
    else
        s = layout->spacing();
    if (s < 0)
        s = QApplication::style()->pixelMetric(down ? QStyle::PM_LayoutVerticalSpacing
                                                    : QStyle::PM_LayoutHorizontalSpacing);
    return qMax(s, 0);
}

QList<Piece> piecesOf(QLayout* layout)
{
    QList<Piece> pieces;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        Piece p;
        if (QWidget* w = item->widget()) {
            if (!holdsRoom(w) || w->isWindow() || w->geometry().isEmpty() || showsNothing(w))
                continue;
            p.r = filled(w);
            p.name = Describe(w);
            p.buttons = onlyButtons(w);
        } else if (QLayout* sub = item->layout()) {
            bool buttons = true;
            QRect bounds;
            shownIn(sub, buttons, bounds);
            if (bounds.isEmpty())
                continue;
            p.r = bounds;
            p.name = QStringLiteral("a row or column of %1").arg(sub->metaObject()->className());
            p.buttons = buttons;
        } else if (QSpacerItem* spacer = item->spacerItem()) {
            // Room the layout keeps on purpose, of a set size, is part of what it shows.
            const QSizePolicy policy = spacer->sizePolicy();
            p.down = !(policy.verticalPolicy() & QSizePolicy::ExpandFlag) && spacer->sizeHint().height() > 0;
            p.across = !(policy.horizontalPolicy() & QSizePolicy::ExpandFlag) && spacer->sizeHint().width() > 0;
            if (!p.down && !p.across)
                continue;
            p.r = spacer->geometry();
            if (p.r.isEmpty())
                continue;
            p.name = QStringLiteral("a space");
        } else {
            continue;
        }
        pieces << p;
    }
    return pieces;
}

/// Pieces that stand side by side along one axis, merged where they overlap.
struct Band {
    QRect r;
    QList<Piece> pieces;
    bool buttons = true;
};

/// The rows (Qt::Vertical: top to bottom) or the columns (Qt::Horizontal:
/// left to right, over all rows) the pieces make.
QList<Band> bandsAlong(const QList<Piece>& all, Qt::Orientation axis)
{
    const bool down = axis == Qt::Vertical;
    const auto start = [down](const QRect& r) { return down ? r.top() : r.left(); };
    const auto end = [down](const QRect& r) { return down ? r.bottom() : r.right(); };
    QList<Piece> along;
    for (const Piece& p : all)
        if (down ? p.down : p.across)
            along << p;
    std::stable_sort(along.begin(), along.end(),
                     [&](const Piece& a, const Piece& b) { return start(a.r) < start(b.r); });
    QList<Band> bands;
    for (const Piece& p : along) {
        if (!bands.isEmpty() && start(p.r) <= end(bands.back().r)) {
            bands.back().r |= p.r;
            bands.back().pieces << p;
            bands.back().buttons = bands.back().buttons && p.buttons;
        } else {
            bands.push_back(Band{p.r, {p}, p.buttons});
        }
    }
    return bands;
}

void judgeLayout(QLayout* layout, const QWidget* window, QStringList& faults)
{
    const QRect room = layout->contentsRect();
    const QList<Piece> all = piecesOf(layout);
    const QString where = WidgetPath(layout->parentWidget(), window) +
                          (layout->objectName().isEmpty() ? QString() : QLatin1Char('/') + layout->objectName());

    // A form or a grid is judged between all its rows and columns; a
    // top-to-bottom box between its rows, a left-to-right box between its
    // columns, and each only above (or left of) its first control across;
    // a stack of frames above and left of what it shows.
    const bool grid = qobject_cast<QGridLayout*>(layout) || qobject_cast<QFormLayout*>(layout);
    const auto* box = qobject_cast<QBoxLayout*>(layout);
    const bool downward = box && (box->direction() == QBoxLayout::TopToBottom);
    const bool across = box && (box->direction() == QBoxLayout::LeftToRight);
    const int rowsJudged = grid || downward ? INT_MAX : 1;
    const int columnsJudged = grid || across ? INT_MAX : 1;

    // Top to bottom: the rows the pieces make.
    const QList<Band> bands = bandsAlong(all, Qt::Vertical);
    const int rowSpacing = spacingOf(layout, true);
    const int tooMuchDown = 3 * rowSpacing + 12;
    int above = room.top();
    for (int i = 0; i < bands.size() && i < rowsJudged; ++i) {
        const int gap = bands[i].r.top() - above;
        if (gap > tooMuchDown && !bands[i].buttons && room.height() > 0)
            faults << QStringLiteral("%1: %2 pixels of free room above %3 (the layout spaces its rows by %4)")
                          .arg(where)
                          .arg(gap)
                          .arg(bands[i].pieces.front().name)
                          .arg(rowSpacing);
        above = bands[i].r.bottom() + 1;
    }

    // Left to right: the columns the pieces make, over all rows.
    const QList<Band> columns = bandsAlong(all, Qt::Horizontal);
    const int columnSpacing = spacingOf(layout, false);
    const int tooMuchAcross = 3 * columnSpacing + 12;
    int left = room.left();
    for (int i = 0; i < columns.size() && i < columnsJudged; ++i) {
        bool buttonsToTheEnd = true;
        for (int j = i; j < columns.size(); ++j)
            buttonsToTheEnd = buttonsToTheEnd && columns[j].buttons;
        const int gap = columns[i].r.left() - left;
        if (gap > tooMuchAcross && !buttonsToTheEnd && room.width() > 0)
            faults << QStringLiteral("%1: %2 pixels of free room left of %3 (the layout spaces its columns by %4)")
                          .arg(where)
                          .arg(gap)
                          .arg(columns[i].pieces.front().name)
                          .arg(columnSpacing);
        left = columns[i].r.right() + 1;
    }
}

/// The layout that holds w as one of its items, searched from the layout
/// of w's parent down.
QLayout* holderOf(QLayout* layout, const QWidget* w)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return layout;
        if (QLayout* found = holderOf(item->layout(), w))
            return found;
    }
    return nullptr;
}

/// The control right of a label in its row: its buddy, the next cell of its
/// grid, the field of its form, or the next control of its box.
QWidget* besideOf(QLabel* label)
{
    if (label->buddy())
        return label->buddy();
    QWidget* parent = label->parentWidget();
    QLayout* holder = parent ? holderOf(parent->layout(), label) : nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        for (int c = column + columns; c < grid->columnCount(); ++c)
            if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget())
                return item->widget();
        return nullptr;
    }
    if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        int row = 0;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getWidgetPosition(label, &row, &role);
        QLayoutItem* item = role == QFormLayout::LabelRole ? form->itemAt(row, QFormLayout::FieldRole) : nullptr;
        return item ? item->widget() : nullptr;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(holder); box && box->direction() == QBoxLayout::LeftToRight) {
        for (int i = box->indexOf(label) + 1; i < box->count(); ++i)
            if (QWidget* w = box->itemAt(i)->widget())
                return w;
    }
    return nullptr;
}

/// The stack of frames that take turns in one place that w stands in, and
/// the frame of w among them.
std::pair<const QObject*, const QWidget*> turnOf(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        auto* stack = parent ? qobject_cast<QStackedLayout*>(parent->layout()) : nullptr;
        if (stack && stack->indexOf(const_cast<QWidget*>(p)) >= 0)
            return {stack, p};
    }
    return {nullptr, nullptr};
}

QString xAndWidth(const QRect& r)
{
    return QStringLiteral("x %1, %2 wide").arg(r.x()).arg(r.width());
}

} // namespace

StateLayout TakeStateLayout(QWidget* seen, QWidget* window, const QString& state)
{
    StateLayout layout;
    layout.state = state;
    if (!seen || !window)
        return layout;
    settle(seen);
    layout.size = seen->size();
    const auto placeOf = [&](const QWidget* w) { return QRect(w->mapTo(seen, QPoint(0, 0)), w->size()); };
    PartsOfOthers partOfAnother(window);
    WidgetPaths pathOf(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || partOfAnother(w))
            continue;
        if (!w->isVisibleTo(window)) {
            // Hidden, its parent on show, and keeping its room in a layout.
            QWidget* parent = w->parentWidget();
            if (w->isHidden() && w->sizePolicy().retainSizeWhenHidden() && parent &&
                (parent == window || parent->isVisibleTo(window)) && holderOf(parent->layout(), w)) {
                layout.kept.insert(w, placeOf(w));
                layout.names.insert(w, pathOf(w));
            }
            continue;
        }
        layout.places.insert(w, placeOf(w));
        layout.names.insert(w, pathOf(w));
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || label->text().isEmpty())
            continue;
        const auto [place, frame] = turnOf(label, window);
        if (!place)
            continue;
        StateLayout::TurnLabel t;
        t.place = place;
        t.frame = frame;
        t.text = label->text();
        t.label = placeOf(label);
        t.beside = besideOf(label);
        if (t.beside && !t.beside->isVisibleTo(window))
            t.beside = nullptr;
        if (t.beside)
            t.besideRect = placeOf(t.beside);
        layout.turnLabels << t;
        if (t.beside)
            layout.names.insert(t.beside, pathOf(t.beside));
    }
    return layout;
}

QStringList StateLayouts::RoomKeptForNothing() const
{
    QSet<const QWidget*> shown;
    for (const StateLayout& s : states_)
        for (auto it = s.places.cbegin(); it != s.places.cend(); ++it)
            shown.insert(it.key());
    QStringList faults;
    // Controls that keep room in the window as it was opened: those of a
    // frame that only a later state shows may be shown by that frame's own
    // lists, which the walk does not try there.
    if (states_.empty())
        return faults;
    const StateLayout& opened = states_.front();
    for (auto it = opened.kept.cbegin(); it != opened.kept.cend(); ++it)
        if (!shown.contains(it.key()))
            faults << QStringLiteral("%1 keeps its room (%2) with %3, and no state shows it")
                          .arg(opened.names.value(it.key()), rectText(it.value()), stateName(opened.state));
    return faults;
}

QStringList StateLayouts::TurnLabelsApart() const
{
    struct First {
        StateLayout::TurnLabel label;
        QString state;
        QString besideName;
    };
    QMap<std::pair<const QObject*, QString>, First> first;
    QSet<std::pair<const QWidget*, QString>> told;
    QStringList faults;
    for (const StateLayout& s : states_)
        for (const StateLayout::TurnLabel& t : s.turnLabels) {
            const auto key = std::make_pair(t.place, t.text);
            const auto f = first.constFind(key);
            if (f == first.cend()) {
                first.insert(key, First{t, s.state, s.names.value(t.beside)});
                continue;
            }
            if (f->label.frame == t.frame || told.contains({t.frame, t.text}))
                continue;
            QString apart;
            const auto sameColumn = [](const QRect& a, const QRect& b) {
                return a.left() == b.left() && a.width() == b.width();
            };
            if (!sameColumn(f->label.label, t.label))
                apart = QStringLiteral("the label stands at %1 with %2 and at %3 with %4")
                            .arg(xAndWidth(f->label.label), stateName(f->state), xAndWidth(t.label),
                                 stateName(s.state));
            else if (f->label.beside && t.beside && !sameColumn(f->label.besideRect, t.besideRect))
                apart = QStringLiteral("%1 beside it stands at %2 with %3, %4 at %5 with %6")
                            .arg(f->besideName, xAndWidth(f->label.besideRect), stateName(f->state),
                                 s.names.value(t.beside), xAndWidth(t.besideRect), stateName(s.state));
            if (apart.isEmpty())
                continue;
            told.insert({t.frame, t.text});
            faults << QStringLiteral("\"%1\" in %2 and in %3, which take turns in one place: %4")
                          .arg(t.text, Describe(f->label.frame), Describe(t.frame), apart);
        }
    return faults;
}

QStringList StateLayouts::MovedControls() const
{
    QStringList faults;
    QMap<const QWidget*, std::size_t> first;
    QSet<const QWidget*> told;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const StateLayout& s = states_[i];
        for (auto it = s.places.cbegin(); it != s.places.cend(); ++it) {
            const auto f = first.constFind(it.key());
            if (f == first.cend()) {
                first.insert(it.key(), i);
                continue;
            }
            const StateLayout& before = states_[*f];
            const QRect was = before.places.value(it.key());
            if (was == it.value() || told.contains(it.key()))
                continue;
            told.insert(it.key());
            faults << QStringLiteral("%1 stands at %2 with %3 and at %4 with %5")
                          .arg(s.names.value(it.key()), rectText(was), stateName(before.state), rectText(it.value()),
                               stateName(s.state));
        }
    }
    return faults;
}

QStringList StateLayouts::UnreturnedStates() const
{
    QStringList faults;
    for (std::size_t i = 1; i < states_.size(); ++i) {
        const StateLayout& s = states_[i];
        const QList<const QWidget*> shown = s.places.keys();
        for (std::size_t j = 0; j < i; ++j) {
            const StateLayout& before = states_[j];
            // The controls shown (in one order, as keys are) tell one state from another.
            if (before.places.keys() != shown)
                continue;
            if (before.size != s.size) {
                faults << QStringLiteral("the window is %1 with %2 and %3 with %4, which shows the same controls")
                              .arg(SizeText(before.size), stateName(before.state), SizeText(s.size),
                                   stateName(s.state));
            } else {
                for (auto it = s.places.cbegin(); it != s.places.cend(); ++it)
                    if (before.places.value(it.key()) != it.value()) {
                        faults << QStringLiteral("%1 stands at %2 with %3 and at %4 with %5, which shows the same "
                                                 "controls")
                                      .arg(s.names.value(it.key()), rectText(before.places.value(it.key())),
                                           stateName(before.state), rectText(it.value()), stateName(s.state));
                        break;
                    }
            }
            break; // the first state that showed these controls is the one to come back to
        }
    }
    faults.removeDuplicates();
    return faults;
}

QStringList FreeRoomFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    settle(window);
    QList<QLayout*> layouts = window->findChildren<QLayout*>();
    if (window->layout() && !layouts.contains(window->layout()))
        layouts.prepend(window->layout());
    for (QLayout* layout : layouts) {
        QWidget* owner = layout->parentWidget();
        if (!owner || (owner != window && (owner->isWindow() || !owner->isVisibleTo(window) ||
                                           partOfAnother(owner, window))))
            continue;
        judgeLayout(layout, window, faults);
    }
    faults.removeDuplicates();
    return faults;
}

QStringList GrownFreeRoomFaults(QWidget* seen, const std::function<void(QWidget*)>& whileGrown)
{
    QStringList faults;
    if (!seen)
        return faults;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(seen)) {
        if (frame->isMaximized() || !frame->widget())
            return faults;
        const QRect was = frame->geometry();
        frame->showMaximized();
        settle(frame);
        for (const QString& f : FreeRoomFaults(frame->widget()))
            faults << QStringLiteral("maximised: ") + f;
        if (whileGrown)
            whileGrown(frame);
        frame->showNormal();
        frame->setGeometry(was);
        settle(frame);
        return faults;
    }
    if (!seen->isWindow())
        return faults;
    const QSize was = seen->size();
    const QSize grown = (was * 2).boundedTo(seen->maximumSize());
    if (grown.width() <= was.width() && grown.height() <= was.height())
        return faults;
    seen->resize(grown);
    settle(seen);
    for (const QString& f : FreeRoomFaults(seen))
        faults << QStringLiteral("at twice its size: ") + f;
    if (whileGrown)
        whileGrown(seen);
    seen->resize(was);
    settle(seen);
    return faults;
}

} // namespace qmb::test
