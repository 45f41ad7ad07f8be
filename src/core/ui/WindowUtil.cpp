#include "core/ui/WindowUtil.h"

#include "core/ErrorReport.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/WindowSizing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modUtility";
constexpr int kMinItemsToSize = 8;

// The size a window will have when shown: its own once shown or sized, else
// the one Qt gives it on showing (a new window is 100 x 30 or 640 x 480
// until then). The window itself is not resized, so that Qt still sizes it
// from its contents, which may be filled in later, when it is shown.
QSize shownSize(QWidget* window)
{
    const QSize frame = window->frameGeometry().size() - window->size();
    // A minimum width just raised (room for the title) may not have reached
    // the window system's geometry yet.
    if (window->isVisible() || window->testAttribute(Qt::WA_Resized))
        return window->size().expandedTo(window->minimumSize()) + frame;
    window->ensurePolished();
    QSize s = window->sizeHint().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    if (window->layout() && window->layout()->hasHeightForWidth())
        s.setHeight(qMax(s.height(), window->layout()->totalHeightForWidth(s.width())));
    if (!s.isValid())
        s = window->size();
    return s + frame;
}

// Moves a window so that it sits in the middle of the outer rectangle.
void centreIn(QWidget* window, const QRect& outer, bool outerIsParent)
{
    const QSize size = shownSize(window);
    int left = (outer.width() - size.width()) / 2;
    int top = (outer.height() - size.height()) / 2;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (outerIsParent)
        window->move(left, top);
    else
        window->move(outer.left() + left, outer.top() + top);
}

} // namespace

namespace
{

constexpr const char* kPlaceOnShow = "qmb_place_on_show";

// Places a shown window now, and once more when the events of its opening
// have run: a window filled in as it is shown grows after this call.
void placeNowAndSettled(QWidget* window, const std::function<void()>& place)
{
    place();
    QTimer::singleShot(0, window, place);
}

// Runs a placement again when the window is first shown, once its contents
// (filled after the call) have given it its final size.
class PlaceOnShow : public QObject
{
  public:
    PlaceOnShow(QWidget* window, std::function<void()> place) : QObject(window), place_(std::move(place))
    {
        setObjectName(QLatin1String(kPlaceOnShow));
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            placeNowAndSettled(static_cast<QWidget*>(parent()), place_);
            deleteLater();
            static_cast<QWidget*>(parent())->removeEventFilter(this);
        }
        return false;
    }

  private:
    std::function<void()> place_;
};

void placeNowAndOnShow(QWidget* window, const std::function<void()>& place)
{
    const bool shown = window->isVisible();
    if (shown)
        placeNowAndSettled(window, place);
    else
        place();
    if (!shown) {
        // The latest placement asked for is the one made.
        delete window->findChild<QObject*>(QLatin1String(kPlaceOnShow), Qt::FindDirectChildrenOnly);
        new PlaceOnShow(window, place);
    }
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    MakeRoomForTitle(window);
    centreIn(window, screen->availableGeometry(), false);
}

} // namespace

void CenterScreen(QWidget* window)
{
    Attempt({kModule, "CenterScreen"}, [&] {
        if (!window)
            return;
        QPointer<QWidget> w(window);
        placeNowAndOnShow(window, [w] {
            if (w)
                centreOnScreen(w);
        });
    });
}

namespace
{
// A scroll area that asks for the whole page (a plain one caps its wish at a
// few dozen lines), so that it scrolls only when the screen is too small.
class PageScrollArea : public QScrollArea
{
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int f = 2 * frameWidth();
        QSize s = widget() ? widget()->sizeHint() : QSize();
        s += QSize(f, f);
        return s;
    }
    // The page scrolls up and down only: its whole width shows, beside room
    // for the vertical scroll bar when the page is taller than the area.
    QSize minimumSizeHint() const override
    {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth();
        const int line = fontMetrics().height();
        const int width = widget() ? widget()->minimumSizeHint().width() + bar : 8 * line + bar;
        return {width, qMin(sizeHint().height(), 4 * line + bar)};
    }
    // The page's size comes from its controls: when they change (a list
    // filled), the area's own sizes change with them, and the layout that
    // holds the area must hear of it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

constexpr const char* kWindowScroll = "windowScroll";

// The page of a window's controls. Where a control's height follows its
// width (a row of tabs that wraps, a text that wraps), the page asks for
// the least height its controls take at a width, not their preferred one:
// the scroll area holds the page to that height, and the page then scrolls
// only where the view is too short for its controls' smallest sizes.
class WindowPage : public QWidget
{
  public:
    using QWidget::QWidget;
    int heightForWidth(int width) const override
    {
        return layout() && layout()->hasHeightForWidth() ? layout()->totalMinimumHeightForWidth(width) : -1;
    }
};

// The page of a window that scrolls where the window is given less room than
// its controls need: it asks for what the page asks, so that the window is
// sized as it was without it.
class WindowScrollArea : public QScrollArea
{
  public:
    using QScrollArea::QScrollArea;
    /// The window's commands, laid out beside the area (below it, or at its
    /// right): the room the window has is theirs first.
    void setCommands(QLayoutItem* commands, Qt::Orientation way)
    {
        commands_ = commands;
        commandsWay_ = way;
    }
    // The grids and lists it hears of go with its page, and tell of their
    // rows as they go: the area hears no more once it goes itself.
    ~WindowScrollArea() override
    {
        for (const QMetaObject::Connection& c : heard_)
            disconnect(c);
    }
    QSize sizeHint() const override { return pageSize(widget() ? widget()->sizeHint() : QSize()); }
    // As small as the main window's area has room for: beyond that the page scrolls.
    QSize minimumSizeHint() const override
    {
        const QSize page = ownLeast();
        const QWidget* window = parentWidget();
        QSize room = window && window->isWindow() ? RoomOnScreen(window) : RoomInArea(window);
        if (commands_) {
            const QSize commands = commands_->minimumSize();
            if (commandsWay_ == Qt::Vertical)
                room.rheight() -= commands.height();
            else
                room.rwidth() -= commands.width();
        }
        return pageSize(page).boundedTo(room.expandedTo(QSize(0, 0)));
    }
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    // The height the page's controls ask for at a width (the page itself
    // tells the scroll area the least they take, see WindowPage).
    int heightForWidth(int width) const override
    {
        const int f = 2 * frameWidth();
        const QWidget* page = widget();
        if (!page)
            return -1;
        if (page->layout() && page->layout()->hasHeightForWidth())
            return page->layout()->totalHeightForWidth(width - f) + f;
        return page->heightForWidth(width - f) + f;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            takeInnerScrolling();
            fitPage();
            // On show, the page's smallest size changing (an inner area given
            // room, or given it back) changes the page's size and the bars
            // at once: the area hears only of its own layout otherwise.
            if (isVisible()) {
                QEvent request(QEvent::LayoutRequest);
                QScrollArea::event(&request);
            }
            updateGeometry();
        } else if (event->type() == QEvent::LayoutRequest && watched->property(kHeard).toBool()) {
            // An inner area's page changed (another card's controls).
            takeInnerScrolling();
        }
        return QScrollArea::eventFilter(watched, event);
    }
    // One level of scrolling in each direction: where the page is wider than
    // the view, an inner scroll area's vertical bar at its right edge would
    // lie beyond the view, seen only after scrolling sideways, and its
    // horizontal bar, once the page scrolls up and down, below it. The page
    // then takes the inner area's place: the area gets the height its
    // contents take (a grid its columns' width too) and the page scrolls
    // them, beside its own bars, which are always in view. With room
    // enough, the inner area scrolls again.
    void takeInnerScrolling()
    {
        QWidget* page = widget();
        if (!page)
            return;
        // Whether the page scrolls sideways as it would without the room
        // given to inner areas here: the view's width too is reckoned without
        // it, since the vertical bar that an inner area's whole height brings
        // would else keep the page scrolling sideways, and the area held.
        const QSize least = ownLeast();
        const QRect inside = contentsRect().marginsRemoved(viewportMargins());
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const bool upDown = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && least.height() > inside.height();
        const bool across = least.width() > inside.width() - (upDown ? bar : 0);
        // Whether the page scrolls up and down, its controls' heights at the
        // view's width (a row of tabs that wraps) counted too.
        const bool tall = upDown || (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                     ownHeightAt(inside.width() - bar) > inside.height());
        bool held = false;
        for (QAbstractScrollArea* inner : page->findChildren<QAbstractScrollArea*>()) {
            if (!outermostOnPage(inner, page))
                continue;
            // A grid wider than the view scrolls its columns in its own
            // frame: it widens the page no further than the page is wide.
            // Where the page scrolls up and down, though, the bar of those
            // columns at the grid's foot would lie below the view: the page
            // then scrolls the grid's columns, and so its rows, itself.
            const bool columns = tall && inner->isVisibleTo(page) && scrollsColumns(inner);
            const bool take = (across || columns) && inner->isVisibleTo(page);
            const int height = take ? wholeHeight(inner) : -1;
            const int width = columns ? wholeWidth(inner) : -1;
            if ((height > 0 || width > 0) && !page->property(kBaseLeast).isValid())
                page->setProperty(kBaseLeast, least);
            held = hold(inner, kOwnLeastHeight, height, Qt::Vertical) || held;
            held = hold(inner, kOwnLeastWidth, width, Qt::Horizontal) || held;
        }
        if (!held)
            page->setProperty(kBaseLeast, QVariant());
    }
    // A window not shown hears of no resize (the events wait until it
    // shows), so the area would keep its page, and the controls on it, at
    // the size they had before: while hidden, the area lays out its bars
    // and its page itself whenever its size or the page's layout changes,
    // so that the controls stand where they will show.
    void fitPage()
    {
        QWidget* page = widget();
        if (!page || isVisible())
            return;
        // The page's layout first asks its controls afresh where they changed
        // (a text, a control shown), so that the page's sizes are theirs.
        QLayout* layout = page->layout();
        if (layout)
            layout->activate();
        // Twice: the page's size decides which bars show, and they the room left for the page.
        for (int pass = 0; pass < 2; ++pass) {
            setViewportMargins(viewportMargins()); // the bars and the viewport to the area's size
            QEvent request(QEvent::LayoutRequest);
            QScrollArea::event(&request); // the page to the viewport's size, the bars' ranges to the page's
        }
        if (layout)
            layout->setGeometry(page->contentsRect());
    }

  private:
    // The rows a grid keeps room for, however few it holds.
    static constexpr int kFewRows = 4;
    QLayoutItem* commands_ = nullptr;
    Qt::Orientation commandsWay_ = Qt::Vertical;
    static constexpr const char* kOwnLeastHeight = "qmb_ownLeastHeight";
    static constexpr const char* kOwnLeastWidth = "qmb_ownLeastWidth";
    static constexpr const char* kBaseLeast = "qmb_baseLeast";
    // Marks what the area hears of: an inner area's page, a grid's rows.
    static constexpr const char* kHeard = "qmb_heard";
    QList<QMetaObject::Connection> heard_;

    // The page's smallest size without the room given to inner areas that
    // it scrolls in their place.
    QSize ownLeast() const
    {
        const QWidget* page = widget();
        if (!page)
            return {};
        const QVariant base = page->property(kBaseLeast);
        return base.isValid() ? base.toSize() : page->minimumSizeHint().expandedTo(page->minimumSize());
    }

    // The least height of the page's controls at a width, without the room
    // given to inner areas that it scrolls in their place.
    int ownHeightAt(int width) const
    {
        const QWidget* page = widget();
        if (!page)
            return 0;
        int height = ownLeast().height();
        if (!page->hasHeightForWidth())
            return height;
        int atWidth = page->heightForWidth(width);
        for (const QWidget* inner : page->findChildren<QAbstractScrollArea*>()) {
            const QVariant own = inner->property(kOwnLeastHeight);
            if (own.isValid())
                atWidth -= std::max(0, inner->minimumHeight() - own.toInt());
        }
        return std::max(height, atWidth);
    }

    // Gives an inner area at least whole pixels one way, its own smallest
    // size kept under key to give back when whole is -1; true when held.
    static bool hold(QWidget* inner, const char* key, int whole, Qt::Orientation way)
    {
        const QVariant own = inner->property(key);
        const int now = way == Qt::Vertical ? inner->minimumHeight() : inner->minimumWidth();
        const auto set = [&](int least) {
            if (least == now)
                return;
            if (way == Qt::Vertical)
                inner->setMinimumHeight(least);
            else
                inner->setMinimumWidth(least);
            // The layouts up to the window's page reckon with it at once:
            // they would hear of it one level per turn of the event loop,
            // and the page's smallest size meanwhile be the old one.
            for (QWidget* p = inner->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
                if (p->layout())
                    p->layout()->invalidate();
                if (qobject_cast<QAbstractScrollArea*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                    break;           // the page, in its area's viewport
                p->updateGeometry(); // its sizes as its parent's layout holds them
            }
        };
        if (whole > 0) {
            if (!own.isValid())
                inner->setProperty(key, now);
            set(std::max(whole, own.isValid() ? own.toInt() : now));
            return true;
        }
        if (own.isValid()) {
            inner->setProperty(key, QVariant());
            set(own.toInt());
        }
        return false;
    }

    // True for a scroll area of the page that lies in no other scroll area there.
    static bool outermostOnPage(const QWidget* inner, const QWidget* page)
    {
        for (const QWidget* p = inner->parentWidget(); p && p != page; p = p->parentWidget())
            if (p->isWindow() || qobject_cast<const QAbstractScrollArea*>(p))
                return false;
        return !inner->isWindow();
    }

    // The height an inner scroll area takes to show all it holds (a page's
    // controls, a grid's rows, a list's items), or -1 for one that is left
    // to scroll itself.
    int wholeHeight(QAbstractScrollArea* inner)
    {
        const int frame = 2 * inner->frameWidth();
        const QScrollBar* across = inner->horizontalScrollBar();
        const int bar = across && across->isVisibleTo(inner) ? across->sizeHint().height() : 0;
        if (auto* area = qobject_cast<QScrollArea*>(inner); area && area->widget()) {
            QWidget* w = area->widget();
            // Its controls changing change the height it takes.
            if (!w->property(kHeard).toBool()) {
                w->setProperty(kHeard, true);
                w->installEventFilter(this);
            }
            int h = w->hasHeightForWidth() ? w->heightForWidth(area->viewport()->width()) : -1;
            h = std::max({h, w->sizeHint().height(), w->minimumSizeHint().height(), w->minimumHeight()});
            return h + frame + bar;
        }
        if (auto* grid = qobject_cast<QTableView*>(inner)) {
            // Rows put in or taken out later change the height it takes.
            if (!grid->property(kHeard).toBool()) {
                grid->setProperty(kHeard, true);
                QPointer<WindowScrollArea> self(this);
                const auto again = [self] {
                    if (self)
                        self->takeInnerScrolling();
                };
                heard_ << connect(grid->verticalHeader(), &QHeaderView::sectionCountChanged, this, again)
                       << connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, again);
            }
            const QHeaderView* top = grid->horizontalHeader();
            const int heading = top->isHidden() ? 0 : std::max(top->height(), top->sizeHint().height());
            // Room for a few rows however few it holds: an empty list keeps
            // its place, and what follows it does not move as rows come.
            const int rows = std::max(grid->verticalHeader()->length(),
                                      kFewRows * grid->verticalHeader()->defaultSectionSize());
            return rows + heading + frame + bar;
        }
        if (auto* list = qobject_cast<QListView*>(inner);
            list && list->model() && list->flow() == QListView::TopToBottom && !list->isWrapping()) {
            // Items put in or taken out later change the height it takes.
            if (!list->property(kHeard).toBool()) {
                list->setProperty(kHeard, true);
                QPointer<WindowScrollArea> self(this);
                const auto again = [self] {
                    if (self)
                        self->takeInnerScrolling();
                };
                const QAbstractItemModel* model = list->model();
                heard_ << connect(model, &QAbstractItemModel::rowsInserted, this, again)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, again)
                       << connect(model, &QAbstractItemModel::modelReset, this, again);
            }
            int rows = 0;
            for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
                if (!list->isRowHidden(r))
                    rows += list->sizeHintForRow(r) + 2 * list->spacing();
            return rows + frame + bar;
        }
        return -1;
    }

    // The width a grid takes to show all its columns, or -1 for another area.
    static int wholeWidth(const QAbstractScrollArea* inner)
    {
        const auto* grid = qobject_cast<const QTableView*>(inner);
        if (!grid)
            return -1;
        const QHeaderView* side = grid->verticalHeader();
        const int heading = side->isHidden() ? 0 : std::max(side->width(), side->sizeHint().width());
        return grid->horizontalHeader()->length() + heading + 2 * grid->frameWidth();
    }

    // True for a grid that scrolls its columns in its own frame (or whose
    // columns the page scrolls in its place).
    static bool scrollsColumns(const QAbstractScrollArea* inner)
    {
        if (inner->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            return false;
        if (inner->property(kOwnLeastWidth).isValid())
            return true;
        const int whole = wholeWidth(inner);
        return whole > 0 && whole > inner->viewport()->width() + 2 * inner->frameWidth();
    }

    QSize pageSize(QSize page) const
    {
        const int f = 2 * frameWidth();
        return page.isValid() ? page + QSize(f, f) : QSize(f, f);
    }
};

// The window's layout around its scroll area: where it places the area, the
// area places its page, also while the window is hidden.
class WindowScrollLayout : public QVBoxLayout
{
  public:
    WindowScrollLayout(QWidget* window, WindowScrollArea* area) : QVBoxLayout(window), area_(area) {}
    void setGeometry(const QRect& rect) override
    {
        QVBoxLayout::setGeometry(rect);
        if (area_) {
            area_->takeInnerScrolling();
            area_->fitPage();
        }
    }

  private:
    QPointer<WindowScrollArea> area_;
};

// True for a layout that holds buttons and room between them (a row of OK
// and Cancel, a column of Edit, Add and Close), at least one button, and
// beside them at most a few controls that set what the window shows (a
// label with its list box or spin box: the first month of a calendar).
bool holdsOnlyButtons(QLayout* layout)
{
    int buttons = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem())
            continue;
        if (QLayout* inner = item->layout()) {
            if (!holdsOnlyButtons(inner))
                return false;
            ++buttons;
            continue;
        }
        QWidget* w = item->widget();
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
            ++buttons;
        else if (!qobject_cast<QLabel*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            return false;
    }
    return buttons > 0;
}

// The window's commands, taken out of its layout: the row of buttons a
// layout from top to bottom ends with, or the column of them a layout from
// left to right ends with; null where it ends otherwise.
QLayoutItem* takeCommands(QLayout* layout, Qt::Orientation& way)
{
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box || box->count() < 2)
        return nullptr;
    QLayout* last = box->itemAt(box->count() - 1)->layout();
    if (!last || !holdsOnlyButtons(last))
        return nullptr;
    if (box->direction() == QBoxLayout::TopToBottom)
        way = Qt::Vertical;
    else if (box->direction() == QBoxLayout::LeftToRight)
        way = Qt::Horizontal;
    else
        return nullptr;
    return box->takeAt(box->count() - 1);
}

// Brings every layout in a window up to date with its controls at once,
// the innermost first, so that the window's size hint counts what was put in
// its lists since it was laid out (the layouts would otherwise catch up one
// level per turn of the event loop).
void settleLayouts(QWidget* window)
{
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    const auto depth = [window](const QWidget* w) {
        int d = 0;
        for (; w && w != window; w = w->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&](const QWidget* a, const QWidget* b) { return depth(a) > depth(b); });
    widgets << window;
    for (QWidget* w : widgets) {
        if (w != window && w->isWindow())
            continue;
        if (w->layout())
            w->layout()->activate();
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widgetResizable())
            area->updateGeometry();
    }
}
} // namespace

QScrollArea* ScrollingPage(QWidget* page)
{
    auto* area = new PageScrollArea;
    area->setObjectName(page->objectName().isEmpty() ? QString() : page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes to the page's controls, not to the area

    area->setWidget(page);
    return area;
}

void ScrollWhenSmaller(QWidget* window)
{
    Attempt({kModule, "ScrollWhenSmaller"}, [&] {
        QLayout* layout = window ? window->layout() : nullptr;
        if (!layout || window->findChild<QScrollArea*>(QLatin1String(kWindowScroll), Qt::FindDirectChildrenOnly))
            return;
        // The page is the window's own child until it goes in the area, so
        // that the controls keep the Tab order the window gave them.
        auto* area = new WindowScrollArea(window);
        auto* page = new WindowPage(window);
        page->setObjectName(QStringLiteral("windowPage"));
        // The window's commands (its row of OK and Cancel, its column of
        // Add and Close) stay out of the page, below it or at its right, so
        // that they are in view whatever room the window has and however
        // far its page is scrolled; the margins and the space between are
        // those the window's layout gave them.
        Qt::Orientation way = Qt::Vertical;
        QLayoutItem* commands = takeCommands(layout, way);
        const QMargins margins = layout->contentsMargins();
        const int spacing = std::max(0, layout->spacing());
        if (commands && commands->layout()) {
            if (way == Qt::Vertical) {
                layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
                commands->layout()->setContentsMargins(margins.left(), spacing, margins.right(), margins.bottom());
            } else {
                layout->setContentsMargins(margins.left(), margins.top(), 0, margins.bottom());
                commands->layout()->setContentsMargins(spacing, margins.top(), margins.right(), margins.bottom());
            }
        }
        // The layout moves to the page with the controls it holds.
        page->setLayout(layout);
        area->setObjectName(QLatin1String(kWindowScroll));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setFocusPolicy(Qt::NoFocus); // Tab goes to the window's controls
        area->setWidget(page);
        auto* outer = new WindowScrollLayout(window, area);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        if (commands && commands->layout()) {
            area->setCommands(commands, way);
            if (way == Qt::Vertical) {
                outer->addWidget(area, 1);
                outer->addLayout(commands->layout());
            } else {
                auto* side = new QHBoxLayout;
                side->setSpacing(0);
                side->addWidget(area, 1);
                side->addLayout(commands->layout());
                outer->addLayout(side, 1);
            }
        } else {
            outer->addWidget(area);
        }
        // A control made for a window on show shows only when told.
        area->show();
    });
}

QSize RoomInArea(const QWidget* window)
{
    const auto* sub = window ? qobject_cast<const QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub || !sub->parentWidget())
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return sub->parentWidget()->size() - (sub->size() - sub->contentsRect().size());
}

QSize RoomOnScreen(const QWidget* window)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!window || !screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // Room for the frame and title bar the window system adds.
    const QRect free = screen->availableGeometry();
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    return {free.width() - 16, free.height() - titleBar - 8};
}

namespace
{
// What KeepInArea keeps on a frame: the smallest size it asked for (its
// minimum may be lowered to fit a smaller area), the minimum last set here,
// and the size it had before a smaller area made it smaller.
constexpr const char* kLeastSize = "qmb_leastSize";
constexpr const char* kLeastSet = "qmb_leastSet";
constexpr const char* kOwnSize = "qmb_ownSize";
// The size KeepInArea last gave the frame.
constexpr const char* kKeptSize = "qmb_keptSize";

// The window inside follows the frame, also where the frame kept its size
// while the window had grown.
void followFrame(QWidget* frame)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->widget() && !sub->isShaded())
        if (sub->widget()->geometry() != sub->contentsRect())
            sub->widget()->setGeometry(sub->contentsRect());
}
} // namespace

void KeepInArea(QWidget* frame, bool userSized)
{
    QWidget* area = frame ? frame->parentWidget() : nullptr;
    if (!area || frame->isWindow())
        return;
    if (userSized)
        frame->setProperty(kOwnSize, QVariant());
    if (frame->isMinimized())
        return;
    const QSize room = area->size();
    if (room.isEmpty())
        return;
    // The window's scrolling page asks for no more than the area has room
    // for: where the area has become smaller than the window's least size
    // as its layout last reckoned it, the layout hears of the new room.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->widget()) {
        const QSize least = sub->widget()->minimumSizeHint();
        if (least.width() > room.width() || least.height() > room.height())
            if (auto* scroll = sub->widget()->findChild<QScrollArea*>(QLatin1String(kWindowScroll),
                                                                       Qt::FindDirectChildrenOnly))
                scroll->updateGeometry();
    }
    // The frame's smallest size is what it asked for, as far as the area
    // has room: a larger one would push its edges and buttons out of reach.
    // A minimum set since (a longer title) is the one asked for now.
    QSize least = frame->minimumSize();
    if (frame->property(kLeastSet).toSize() == least && frame->property(kLeastSize).isValid())
        least = frame->property(kLeastSize).toSize();
    const QSize allowed = least.boundedTo(room);
    frame->setProperty(kLeastSize, least);
    frame->setProperty(kLeastSet, allowed);
    if (frame->minimumSize() != allowed)
        frame->setMinimumSize(allowed);

    const QRect at = frame->geometry();
    // A maximised frame fills the area, also where its window asks for more
    // (that scrolls in the window's page); its own size is kept for later.
    if (frame->isMaximized()) {
        if (at != area->rect())
            frame->setGeometry(area->rect());
        followFrame(frame);
        return;
    }
    QSize size = at.size();
    // A frame that a smaller area made smaller, and that its user has not
    // sized since, takes its own size back as the room comes back; grown
    // since by its window (not here), it keeps what it has grown to.
    const QVariant own = frame->property(kOwnSize);
    if (own.isValid()) {
        const bool keptHere = frame->property(kKeptSize).toSize() == at.size();
        size = keptHere ? own.toSize() : size.expandedTo(own.toSize());
    }
    QSize bounded = size.boundedTo(room);
    if (bounded != size)
        frame->setProperty(kOwnSize, size);
    else
        frame->setProperty(kOwnSize, QVariant());
    // A frame cut short scrolls its window up and down: it is wider by the
    // scroll bar where the area has the room, so that the window need not
    // scroll sideways as well.
    if (bounded.height() < size.height())
        bounded.setWidth(std::min(
            room.width(), bounded.width() + frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame)));
    size = bounded;
    frame->setProperty(kKeptSize, size);
    const QPoint place(std::clamp(at.x(), 0, std::max(0, room.width() - size.width())),
                       std::clamp(at.y(), 0, std::max(0, room.height() - size.height())));
    if (size != at.size() || place != at.topLeft())
        frame->setGeometry(QRect(place, size));
    followFrame(frame);
}

void FitToScreen(QWidget* window, QSize wanted)
{
    Attempt({kModule, "FitToScreen"}, [&] {
        if (!window)
            return;
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        window->ensurePolished();
        settleLayouts(window);
        MakeRoomForTitle(window);
        if (window->layout())
            window->layout()->activate();
        QSize room = RoomOnScreen(window);
        // Controls that need more room than the screen has scroll inside the window.
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (least.width() > room.width() || least.height() > room.height()) {
            ScrollWhenSmaller(window);
            // A smallest size set for the controls (or the title) is now
            // the scrolling page's: the window itself takes no more than the room.
            window->setMinimumSize(window->minimumSize().boundedTo(room));
            settleLayouts(window);
            if (window->layout())
                window->layout()->activate();
        }
        QSize want = wanted.isValid() ? wanted : window->sizeHint().expandedTo(window->minimumSizeHint());
        if (!want.isValid())
            want = window->size();
        const QRect free = screen->availableGeometry();
        room = room.expandedTo(window->minimumSize());
        window->resize(want.boundedTo(room).expandedTo(window->minimumSize()));
        centreIn(window, free, false);
    });
}

void CenterMDIScreen(QWidget* child, QWidget* mainWindow)
{
    Attempt({kModule, "CenterMDIScreen"}, [&] {
        if (!child || !mainWindow)
            return;
        QPointer<QWidget> c(child);
        QPointer<QWidget> main(mainWindow);
        placeNowAndOnShow(child, [c, main] {
            if (!c || !main)
                return;
            // Inside an MDI area the child is placed in the area's own coordinates.
            QWidget* target = c;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(c->parentWidget()))
                target = sub;
            MakeRoomForTitle(target);
            // A window of its own (a dialog the main window owns) is placed
            // on the screen, over the main window.
            if (auto* area = main->findChild<QMdiArea*>(); area && target->parentWidget() && !target->isWindow()) {
                centreIn(target, area->viewport()->rect(), true);
                return;
            }
            const QRect inner = main->geometry(); // the area inside the frame, in screen coordinates
            centreIn(target, inner, false);
        });
    });
}

bool CloseWindow(QWidget* window)
{
    if (!window)
        return false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub->close();
    return window->close();
}

void ShowWholeTabs(QTabWidget* tabs)
{
    if (!tabs)
        return;
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
}

void FitGridToCells(QTableView* grid)
{
    Attempt({kModule, "FitGridToCells"}, [&] {
        if (!grid)
            return;
        const int frame = 2 * grid->frameWidth();
        int w = grid->horizontalHeader()->length() + frame;
        int h = grid->verticalHeader()->length() + frame;
        if (!grid->verticalHeader()->isHidden())
            w += grid->verticalHeader()->sizeHint().width();
        if (!grid->horizontalHeader()->isHidden())
            h += grid->horizontalHeader()->sizeHint().height();
        grid->setFixedSize(w, h);
    });
}

void GrowToContents(QWidget* window)
{
    Attempt({kModule, "GrowToContents"}, [&] {
        if (!window || !window->layout())
            return;
        // Controls just shown or changed tell the layouts around them by
        // posted events: those are handled first, so that every layout
        // reckons with the controls as they are now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLayout* layout = window->layout();
        layout->invalidate();
        layout->activate();
        QSize need = layout->totalMinimumSize().expandedTo(window->minimumSizeHint());
        const int width = qMax(window->width(), need.width());
        if (layout->hasHeightForWidth())
            need.setHeight(qMax(need.height(), layout->totalHeightForWidth(width)));
        // A child window grows no larger than the main window's area; what
        // it then has no room for scrolls inside it.
        const QSize target = window->size().expandedTo(need.boundedTo(RoomInArea(window)));
        if (target == window->size())
            return;
        window->resize(target);
        // A child window's frame holds the window inside its margins (title bar and border).
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            const QSize margins = sub->size() - sub->contentsRect().size();
            sub->resize(sub->size().expandedTo(target + margins));
        }
    });
}

void FitListsToItems(QWidget* window)
{
    if (!window)
        return;
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        FitListToItems(combo);
}

void SizeCombo(QWidget* /*window*/, QComboBox* combo)
{
    Attempt({kModule, "SizeCombo"}, [&] {
        if (combo && combo->count() > kMinItemsToSize)
            combo->setMaxVisibleItems(combo->count());
    });
}

void SizeComboInFrame(QWidget* /*window*/, QComboBox* combo, QWidget* /*frame*/, int rows)
{
    Attempt({kModule, "SizeComboInFrame"}, [&] {
        if (combo && combo->count() > kMinItemsToSize && rows > kMinItemsToSize)
            combo->setMaxVisibleItems(rows);
    });
}

QHBoxLayout* OkCancelRow(QWidget* window, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("&OK"), window);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), window);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QHBoxLayout* RightButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void UseOwnerIcon(QWidget* window)
{
    QWidget* owner = window->parentWidget();
    window->setWindowIcon(owner ? owner->window()->windowIcon() : QApplication::windowIcon());
}

void SetSelected()
{
    Attempt({kModule, "SetSelected"}, [&] {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            s->selectAll();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->selectAll();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->selectAll();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->selectAll();
    });
}

bool FormOpen(const QString& name)
{
    bool out = false;
    Attempt({kModule, "FormOpen"}, [&] {
        for (QWidget* w : QApplication::allWidgets()) {
            const bool isForm = w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget());
            if (isForm && w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                out = true;
                return;
            }
        }
    });
    return out;
}

void ResetPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void BusyPointer::on()
{
    if (!on_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    on_ = true;
}

void BusyPointer::off()
{
    if (on_)
        QApplication::restoreOverrideCursor();
    on_ = false;
}

void BusyPointer::set(bool busy)
{
    if (busy)
        on();
    else
        off();
}

} // namespace qmb
