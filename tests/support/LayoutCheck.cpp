#include "support/LayoutCheck.h"

#include "core/ui/PathBox.h"
#include "core/ui/WindowSizing.h"

#include <QImage>
#include <QValidator>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace qmb::test
{

namespace
{

// True when w lies inside a compound control below window (not when it is one).
bool insideCompound(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (IsCompoundControl(p))
            return true;
    }
    return false;
}

// The box a scroll area keeps a scroll bar in.
bool isScrollBarBox(const QWidget* w)
{
    return w && w->objectName().startsWith(QLatin1String("qt_scrollarea_")) &&
           w->objectName().endsWith(QLatin1String("container"));
}

// The parts a scroll area keeps for its scroll bars.
bool isScrollBarPart(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QScrollBar*>(p) || isScrollBarBox(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

QString plainText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The smallest size a layout gives a widget, as Qt's layouts reckon it.
QSize smallestSize(const QWidget* w)
{
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->sizeHint();
    const QSize minHint = w->minimumSizeHint();
    QSize s(0, 0);
    if (policy.horizontalPolicy() != QSizePolicy::Ignored)
        s.setWidth((policy.horizontalPolicy() & QSizePolicy::ShrinkFlag) ? minHint.width()
                                                                         : qMax(hint.width(), minHint.width()));
    if (policy.verticalPolicy() != QSizePolicy::Ignored)
        s.setHeight((policy.verticalPolicy() & QSizePolicy::ShrinkFlag) ? minHint.height()
                                                                        : qMax(hint.height(), minHint.height()));
    if (w->minimumWidth() > 0)
        s.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0)
        s.setHeight(w->minimumHeight());
    return s.boundedTo(w->maximumSize());
}

// The part of a widget (in its own coordinates) that its parents let show:
// its rectangle clipped by each parent's up to the window.
QRect shownPart(const QWidget* w, const QWidget* window)
{
    QRect r = w->rect();
    QPoint offset(0, 0); // w's origin in the current parent's coordinates
    for (const QWidget* p = w; p && p != window && !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        const QWidget* parent = p->parentWidget();
        // What a scroll area hides is scrolled away, not cut.
        if (!parent || parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
            break;
        r &= parent->rect().translated(-offset);
    }
    return r;
}

void checkText(const QWidget* w, const QWidget* window, QStringList& faults)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->pixmap().cacheKey() != 0)
            return;
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const int need = label->heightForWidth(label->width());
            if (need > label->height() + 1)
                faults << QStringLiteral("%1: the text needs %2 pixels of height, it has %3")
                              .arg(WidgetPath(w, window))
                              .arg(need)
                              .arg(label->height());
            return;
        }
        const QSize need = label->sizeHint();
        if (need.width() > label->width() + 1 || need.height() > label->height() + 1) {
            faults << QStringLiteral("%1: the text \"%2\" needs %3, it has %4")
                          .arg(WidgetPath(w, window), label->text().left(40), SizeText(need), SizeText(room.size()));
            return;
        }
        // The text where the label draws it, against what of the label shows
        // inside its parents.
        const QSize text = need - QSize(label->width() - room.width(), label->height() - room.height());
        const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, room);
        const QRect seen = shownPart(label, window);
        if (!seen.contains(drawn.adjusted(1, 1, -1, -1)))
            faults << QStringLiteral("%1: the text \"%2\" is drawn at %3 (%4), only %5 (%6) of the label shows")
                          .arg(WidgetPath(w, window), label->text().left(40), SizeText(drawn.size()))
                          .arg(QStringLiteral("%1,%2").arg(drawn.x()).arg(drawn.y()), SizeText(seen.size()))
                          .arg(QStringLiteral("%1,%2").arg(seen.x()).arg(seen.y()));
        return;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty() || qobject_cast<const QToolButton*>(w))
            return;
        const QFontMetrics fm = button->fontMetrics();
        int need = fm.horizontalAdvance(plainText(button->text()));
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const bool check = qobject_cast<const QCheckBox*>(w);
            need += w->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                            nullptr, w) +
                    w->style()->pixelMetric(
                        check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        } else {
            need += 8; // the frame and a little air
        }
        if (need > button->width() + 1 || fm.height() > button->height() + 1)
            faults << QStringLiteral("%1: the text \"%2\" needs %3 pixels, it has %4")
                          .arg(WidgetPath(w, window), plainText(button->text()))
                          .arg(need)
                          .arg(SizeText(button->size()));
        return;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty())
            return;
        const int need = group->fontMetrics().horizontalAdvance(plainText(group->title())) + 8 +
                         (group->isCheckable() ? w->style()->pixelMetric(QStyle::PM_IndicatorWidth) : 0);
        if (need > group->width())
            faults << QStringLiteral("%1: the title \"%2\" needs %3 pixels, the frame is %4 wide")
                          .arg(WidgetPath(w, window), plainText(group->title()))
                          .arg(need)
                          .arg(group->width());
    }
}

void checkHeader(const QHeaderView* header, const QWidget* window, QStringList& faults)
{
    const QAbstractItemModel* model = header->model();
    if (!model || !header->isVisible())
        return;
    const bool horizontal = header->orientation() == Qt::Horizontal;
    const int count = horizontal ? model->columnCount() : model->rowCount();
    const QFontMetrics fm(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int logical = 0; logical < count; ++logical) {
        if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
            continue;
        const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        int need = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            need = qMax(need, fm.horizontalAdvance(line));
        need += 2 * margin;
        const int room = horizontal ? header->sectionSize(logical) : header->width();
        if (need > room + 1)
            faults << QStringLiteral("%1: the heading \"%2\" needs %3 pixels, it has %4")
                          .arg(WidgetPath(header, window), text)
                          .arg(need)
                          .arg(room);
    }
}

// The room a grid (a table or tree) has beyond what its columns need: the
// width of its view its columns leave empty, and where the last column
// stretches to the view's edge, what that column has beyond the widest of
// its title and items.
int spareRoom(const QAbstractItemView* view, const QHeaderView* header)
{
    int spare = std::max(0, view->viewport()->width() - header->length());
    if (header->stretchLastSection()) {
        int last = -1;
        for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                last = header->logicalIndex(visual);
        if (last >= 0) {
            const int need = std::max(view->sizeHintForColumn(last), header->sectionSizeHint(last));
            spare += std::max(0, header->sectionSize(last) - need);
        }
    }
    return spare;
}

// The width a title needs beyond the room its text is drawn in (0 when it
// shows whole): its text in its font against the room the style leaves it.
double shortBy(const QString& text, const QFont& font, int room)
{
    const double need = QFontMetricsF(font).horizontalAdvance(text);
    return need > room ? need - room : 0.0;
}

// Column titles shortened ("Phra...") while their grid has room to spare:
// the titles of its header, and where a table hides its header and draws
// its titles in its first row (cells the user cannot select), those.
void checkTitles(const QAbstractItemView* view, const QWidget* window, QStringList& faults)
{
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    const QAbstractItemModel* model = view->model();
    if (!header || !model)
        return;
    const int spare = spareRoom(view, header);
    const auto report = [&](const QString& text, double missing) {
        if (missing > 0 && spare >= std::ceil(missing))
            faults << QStringLiteral("%1: the column title \"%2\" is shortened, %3 pixels too narrow, though the "
                                     "grid has %4 pixels to spare")
                          .arg(WidgetPath(view, window), text)
                          .arg(std::ceil(missing))
                          .arg(spare);
    };
    const QModelIndex root = view->rootIndex();
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0)
            continue;
        if (!header->isHidden()) {
            const QString text = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty() || text.contains(QLatin1Char('\n')))
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            option.rect = QRect(0, 0, header->sectionSize(logical), header->height());
            option.section = logical;
            option.text = text;
            option.textAlignment = header->defaultAlignment();
            QFont font = header->font();
            // A title whose column holds a selection is drawn in bold.
            const QItemSelectionModel* selection = view->selectionModel();
            if (header->highlightSections() && selection && selection->columnIntersectsSelection(logical, root))
                font.setBold(true);
            const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            report(text, shortBy(text, font, room.width()));
            continue;
        }
        // Titles drawn in the grid's first row.
        if (!qobject_cast<const QTableView*>(view) || model->rowCount(root) == 0)
            continue;
        const QModelIndex index = model->index(0, logical, root);
        if (model->flags(index) & Qt::ItemIsSelectable)
            continue;
        const QString text = model->data(index, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.font = model->data(index, Qt::FontRole).isValid()
                          ? qvariant_cast<QFont>(model->data(index, Qt::FontRole)).resolve(view->font())
                          : view->font();
        option.fontMetrics = QFontMetrics(option.font);
        option.text = text;
        option.features = QStyleOptionViewItem::HasDisplay;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = view->textElideMode();
        // The style draws the text within its rectangle less a margin on either side.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect room = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
        report(text, shortBy(text, option.font, room.width() - 2 * margin));
    }
}

void checkGrid(const QAbstractItemView* view, QSize screen, const QWidget* window, QStringList& faults)
{
    const auto* table = qobject_cast<const QTableView*>(view);
    if (!table)
        return;
    const QHeaderView* header = table->horizontalHeader();
    const int columns = header->length();
    const int room = table->viewport()->width();
    if (columns <= room + 1)
        return;
    if (table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        faults << QStringLiteral("%1: the columns need %2 pixels, the grid shows %3 and cannot scroll")
                      .arg(WidgetPath(view, window))
                      .arg(columns)
                      .arg(room);
    else if (columns + table->verticalHeader()->width() + 40 < screen.width() * 3 / 4)
        faults << QStringLiteral(
                      "%1: the grid scrolls sideways (columns %2 pixels, shown %3) though the screen has room")
                      .arg(WidgetPath(view, window))
                      .arg(columns)
                      .arg(room);
}

bool isPathBox(const QWidget* w)
{
    return w->property(kPathBoxProperty).isValid();
}

// The room a list box draws its current item's text in: its edit field less
// the item's icon.
int comboTextRoom(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    if (!combo->isEditable() && !combo->itemIcon(combo->currentIndex()).isNull())
        room -= combo->iconSize().width() + 4;
    return room;
}

// The widths of texts in a widget's font, each text measured once a font:
// the walk judges the same lists, of hundreds of items at times, in every
// state of a window.
class TextWidths
{
  public:
    explicit TextWidths(const QWidget* w) : fm_(w->fontMetrics()), widths_(known()[w->font().key()])
    {
        if (widths_.size() > 100000)
            widths_.clear();
    }
    int of(const QString& text)
    {
        auto it = widths_.constFind(text);
        if (it == widths_.constEnd())
            it = widths_.insert(text, fm_.horizontalAdvance(text));
        return *it;
    }

  private:
    static QHash<QString, QHash<QString, int>>& known()
    {
        static QHash<QString, QHash<QString, int>> byFont;
        return byFont;
    }
    QFontMetrics fm_;
    QHash<QString, int>& widths_;
};

// The widest item of a list box (its text in the list's font, and its icon),
// kept for each list until its items, its model, its font or its icon size
// change: the walk judges the same lists, of hundreds of items at times, in
// every state of a window, and a text list once for each of its entries.
struct WidestItem {
    int need = 0;
    QString text;
};

class WidestItems : public QObject
{
  public:
    static WidestItem of(const QComboBox* combo) { return instance().find(combo); }

  private:
    struct Entry {
        QPointer<const QComboBox> combo;
        QPointer<const QAbstractItemModel> model;
        QPersistentModelIndex root;
        int column = -1;
        QString font;
        QSize icons;
        bool known = false;
        WidestItem widest;
        QList<QMetaObject::Connection> watches;
    };

    static WidestItems& instance()
    {
        // Never destroyed: lists may outlive a static's destruction.
        static auto* items = new WidestItems;
        return *items;
    }

    static WidestItem measure(const QComboBox* combo)
    {
        TextWidths widths(combo);
        WidestItem widest;
        for (int i = 0; i < combo->count(); ++i) {
            int item = widths.of(combo->itemText(i));
            if (!combo->itemIcon(i).isNull())
                item += combo->iconSize().width() + 4;
            if (item > widest.need) {
                widest.need = item;
                widest.text = combo->itemText(i);
            }
        }
        return widest;
    }

    void watch(Entry& e, const QComboBox* combo)
    {
        for (const QMetaObject::Connection& c : std::as_const(e.watches))
            QObject::disconnect(c);
        e.watches.clear();
        const QAbstractItemModel* model = combo->model();
        e.combo = combo;
        e.model = model;
        if (!model)
            return;
        const auto changed = [this, combo] {
            auto it = entries_.find(combo);
            if (it != entries_.end())
                it->known = false;
        };
        e.watches << connect(model, &QAbstractItemModel::rowsInserted, this, changed)
                  << connect(model, &QAbstractItemModel::rowsRemoved, this, changed)
                  << connect(model, &QAbstractItemModel::rowsMoved, this, changed)
                  << connect(model, &QAbstractItemModel::columnsInserted, this, changed)
                  << connect(model, &QAbstractItemModel::columnsRemoved, this, changed)
                  << connect(model, &QAbstractItemModel::columnsMoved, this, changed)
                  << connect(model, &QAbstractItemModel::dataChanged, this, changed)
                  << connect(model, &QAbstractItemModel::modelReset, this, changed)
                  << connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }

    WidestItem find(const QComboBox* combo)
    {
        if (entries_.size() > 20000)
            forgetGone();
        Entry& e = entries_[combo];
        // A list made anew where a closed one was, or one given another model.
        if (e.combo != combo || e.model != combo->model()) {
            watch(e, combo);
            e.known = false;
        }
        const QString font = combo->font().key();
        if (!e.known || e.root != combo->rootModelIndex() || e.column != combo->modelColumn() || e.font != font ||
            e.icons != combo->iconSize()) {
            e.widest = measure(combo);
            e.root = combo->rootModelIndex();
            e.column = combo->modelColumn();
            e.font = font;
            e.icons = combo->iconSize();
            e.known = true;
        }
        return e.widest;
    }

    // The lists closed since, forgotten.
    void forgetGone()
    {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->combo) {
                ++it;
                continue;
            }
            for (const QMetaObject::Connection& c : std::as_const(it->watches))
                QObject::disconnect(c);
            it = entries_.erase(it);
        }
    }

    QHash<const QComboBox*, Entry> entries_;
};

// A list box that cuts its items: a list narrower than its longest item,
// or a list of items narrower than its longest one.
void checkListWidth(const QWidget* w, const QWidget* window, QStringList& faults)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (isPathBox(w))
            return; // judged as a path box
        const WidestItem widest = WidestItems::of(combo);
        const int need = widest.need;
        const QString& longest = widest.text;
        if (need == 0)
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        if (need > room + 1)
            faults << QStringLiteral("%1: the item \"%2\" needs %3 pixels, the list box shows %4")
                          .arg(WidgetPath(w, window), longest)
                          .arg(need)
                          .arg(room);
        return;
    }
    const auto* list = qobject_cast<const QListView*>(w);
    if (!list || list->viewMode() != QListView::ListMode || list->isWrapping() || !list->model())
        return;
    const int need = list->sizeHintForColumn(list->modelColumn());
    const int room = list->viewport()->width();
    if (list->model()->rowCount() > 0 && need > room + 1)
        faults << QStringLiteral("%1: its items need %2 pixels, the list shows %3")
                      .arg(WidgetPath(w, window))
                      .arg(need)
                      .arg(room);
}

bool wrapsText(const QAbstractItemView* view)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->wordWrap();
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->wordWrap();
    if (const auto* list = qobject_cast<const QListView*>(view))
        return list->wordWrap();
    return false;
}

// Items of a list (in any of its modes), tree or grid whose text is wider
// than the cell the view draws it in: cut, or shortened with "...". Text
// that the view wraps is judged by the lines it takes.
void checkItems(const QAbstractItemView* view, const QWidget* window, QStringList& faults)
{
    const QAbstractItemModel* model = view->model();
    if (!model || qobject_cast<const QHeaderView*>(view))
        return;
    const QModelIndex root = view->rootIndex();
    const auto* list = qobject_cast<const QListView*>(view);
    const int rows = std::min(model->rowCount(root), 2000);
    const int columns = list ? 1 : model->columnCount(root);
    const QFontMetrics fm(view->font());
    int reported = 0;
    for (int r = 0; r < rows && reported < 3; ++r) {
        for (int c = 0; c < columns && reported < 3; ++c) {
            const QModelIndex index = model->index(r, list ? list->modelColumn() : c, root);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QRect room = view->visualRect(index);
            if (room.width() <= 0 || room.height() <= 0)
                continue; // a hidden row or column
            const QSize need = view->sizeHintForIndex(index);
            if (need.width() <= room.width() + 1 && need.height() <= room.height() + 1)
                continue;
            if (need.width() > room.width() + 1 && wrapsText(view) && text.contains(QLatin1Char(' '))) {
                // The text's own room: the cell less what the view draws beside the text.
                const int besides = need.width() - fm.horizontalAdvance(text);
                const QRect lines = fm.boundingRect(QRect(0, 0, room.width() - besides, 100000),
                                                    Qt::TextWordWrap, text);
                if (lines.width() <= room.width() - besides + 1 &&
                    lines.height() + (need.height() - fm.height()) <= room.height() + 1)
                    continue;
            }
            ++reported;
            faults << QStringLiteral("%1: the item \"%2\" needs %3, it is drawn in %4")
                          .arg(WidgetPath(view, window), text.left(40), SizeText(need), SizeText(room.size()));
        }
    }
}

void checkTabs(const QTabBar* bar, const QWidget* window, QStringList& faults)
{
    if (bar->count() == 0)
        return;
    const QRect first = bar->tabRect(0);
    const QRect last = bar->tabRect(bar->count() - 1);
    const bool across = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth ||
                        bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
    const int extent = across ? last.right() - first.left() + 1 : last.bottom() - first.top() + 1;
    const int room = across ? bar->width() : bar->height();
    if (extent > room + 1 || (across ? first.left() : first.top()) < 0)
        faults << QStringLiteral("%1: the tabs need %2 pixels, the tab row has %3")
                      .arg(WidgetPath(bar, window))
                      .arg(extent)
                      .arg(room);
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const int need = bar->fontMetrics().horizontalAdvance(plainText(bar->tabText(i))) + space / 2;
        const int has = across ? bar->tabRect(i).width() : bar->tabRect(i).height();
        if (need > has)
            faults << QStringLiteral("%1: the tab \"%2\" needs %3 pixels, it has %4")
                          .arg(WidgetPath(bar, window), plainText(bar->tabText(i)))
                          .arg(need)
                          .arg(has);
    }
}

// The room a line edit draws its text in: its contents less its text
// margins, the buttons beside the text and the two pixels it keeps on
// either side.
int textRoom(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    r = r.marginsRemoved(box->textMargins());
    int beside = 0;
    for (const QObject* o : box->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && w->isVisibleTo(box) && qobject_cast<const QToolButton*>(w))
            beside += w->width();
    }
    return r.width() - beside - 2 * 2;
}

// The longest of the values a spin box takes at its ends, as it shows them.
QString widestValue(const QAbstractSpinBox* spin)
{
    QStringList values;
    if (const auto* s = qobject_cast<const QSpinBox*>(spin)) {
        for (int v : {s->minimum(), s->maximum()})
            values << s->prefix() + s->locale().toString(v) + s->suffix();
        if (!s->specialValueText().isEmpty())
            values << s->specialValueText();
    } else if (const auto* d = qobject_cast<const QDoubleSpinBox*>(spin)) {
        for (double v : {d->minimum(), d->maximum()})
            values << d->prefix() + d->locale().toString(v, 'f', d->decimals()) + d->suffix();
        if (!d->specialValueText().isEmpty())
            values << d->specialValueText();
    }
    QString widest;
    const QFontMetrics fm = spin->fontMetrics();
    for (const QString& v : values) {
        if (fm.horizontalAdvance(v) > fm.horizontalAdvance(widest))
            widest = v;
    }
    return widest;
}

int firstShownCharacter(const QLineEdit* box);

// The end of a path a box must show whole: its last name with the
// separators around it ("/North Campus/").
QString pathEnd(const QString& path)
{
    const auto separator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    qsizetype cut = path.size();
    while (cut > 0 && separator(path.at(cut - 1)))
        --cut;
    while (cut > 0 && !separator(path.at(cut - 1)))
        --cut;
    if (cut > 0)
        --cut;
    return path.mid(cut);
}

// A path box (a text box or list box the window marks as showing a path)
// as its user needs it: room for a usual path whole, the whole path in its
// tooltip, and of a longer path the end (the folder's or the file's own
// name) whole, its start where the path starts and the part left out
// marked ("…"), as the window opens: with the focus or without, as long as
// the user does not edit it.
void checkPathBox(const QWidget* w, const QWidget* window, QStringList& faults)
{
    const auto* combo = qobject_cast<const QComboBox*>(w);
    const QLineEdit* box = combo ? combo->lineEdit() : qobject_cast<const QLineEdit*>(w);
    if (!combo && !box)
        return;
    const QFontMetrics fm = w->fontMetrics();
    const int room = box ? textRoom(box) : comboTextRoom(combo);
    const QString path = box ? box->text() : combo->currentText();
    const int usual = fm.horizontalAdvance(UsualPath()) + 1;
    if (usual > room + 1)
        faults << QStringLiteral("%1: a usual path such as \"%2\" needs %3 pixels, the path box shows %4")
                      .arg(WidgetPath(w, window), UsualPath())
                      .arg(usual)
                      .arg(room);
    if (!path.isEmpty() && w->toolTip() != path)
        faults << QStringLiteral("%1: the tooltip tells \"%2\", not the path \"%3\" the box holds")
                      .arg(WidgetPath(w, window), w->toolTip().left(60), path.left(60));
    const int need = fm.horizontalAdvance(path) + 1;
    if (need <= room + 1)
        return;
    const QString end = pathEnd(path);
    const auto hidesEnd = [&](const QString& shown) {
        faults << QStringLiteral("%1: the path \"%2\" needs %3 pixels, the box shows %4 and hides its end, "
                                 "the name \"%5\" (it shows \"%6\")")
                      .arg(WidgetPath(w, window), path.right(40))
                      .arg(need)
                      .arg(room)
                      .arg(end, shown.right(40));
    };
    if (box) {
        const auto* shortening = dynamic_cast<const PathLineEdit*>(box);
        const QString drawn = shortening ? shortening->shownText() : path;
        if (drawn != path) {
            // It draws the path shortened in the middle.
            const qsizetype dots = drawn.indexOf(QChar(0x2026));
            if (!drawn.endsWith(end))
                hidesEnd(drawn);
            else if (dots < 0 || !path.startsWith(drawn.left(dots)) || !path.endsWith(drawn.mid(dots + 1)))
                faults << QStringLiteral("%1: the box shows \"%2\", not the path \"%3\" shortened in the middle")
                              .arg(WidgetPath(w, window), drawn.left(60), path.left(60));
            else if (fm.horizontalAdvance(drawn) + 1 > room + 1)
                faults << QStringLiteral("%1: the path shortened to \"%2\" needs %3 pixels, the box shows %4")
                              .arg(WidgetPath(w, window), drawn.left(60))
                              .arg(fm.horizontalAdvance(drawn) + 1)
                              .arg(room);
            return;
        }
        // Drawn as a line edit draws its text (also a path box while the
        // user edits it).
        const int first = firstShownCharacter(box);
        const int cursorAt = fm.horizontalAdvance(path.left(box->cursorPosition()));
        if (first > 0 || cursorAt >= room)
            faults << QStringLiteral("%1: the path \"%2\" needs %3 pixels, the box shows %4 and hides its start")
                          .arg(WidgetPath(w, window), path.left(40))
                          .arg(need)
                          .arg(room);
        const QString shown = ShownText(box);
        if (!shown.endsWith(end))
            hidesEnd(shown);
        return;
    }
    // A list box draws its item from the start (Qt's file dialog shortens
    // it in the middle), and its list as the list's view shortens items.
    if (combo->view()->textElideMode() == Qt::ElideLeft)
        faults << QStringLiteral("%1: the path \"%2\" needs %3 pixels, the list box shows %4 and hides its start")
                      .arg(WidgetPath(w, window), path.left(40))
                      .arg(need)
                      .arg(room);
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (fm.horizontalAdvance(item) + 1 > room + 1 && combo->itemData(i, Qt::ToolTipRole).toString() != item) {
            faults << QStringLiteral("%1: the path \"%2\" of the list needs %3 pixels and has no tooltip that tells it")
                          .arg(WidgetPath(w, window), item.left(40))
                          .arg(fm.horizontalAdvance(item) + 1);
            break;
        }
    }
}

// The longest value a text box takes, where its rules tell one, and the
// width it takes in the box's font: what the window tells of the box
// (kLongestValueProperty: an address), a spin box's widest value, an input
// mask filled with digits, as many digits as a box that takes only digits
// holds, as many dots as a password box holds, and as many average
// characters (the program's measure of a usual text) as a box of a name or
// a short code holds. Empty where the box's rules tell none (a free text
// of a long line).
// Every box is judged by its own limit: a box of a name or a code shows a
// whole value of its greatest length (a modem's name of 60 characters, an
// address book entry's of 50); a box that takes more (a dialling string of
// 100 characters, a modem's command of 255) holds a line of free text, of
// which it shows a usual part and scrolls.
constexpr int kLongestName = 60;

struct LongestValue {
    QString text; ///< the value, or how many characters it is
    int width = 0;
};

bool takesOnlyDigits(const QLineEdit* box)
{
    const QValidator* v = box->validator();
    if (!v)
        return false;
    QString letter = QStringLiteral("A");
    QString digits = QString(std::max(1, std::min(box->maxLength(), 9)), QLatin1Char('0'));
    int at = 0;
    return v->validate(letter, at) == QValidator::Invalid && v->validate(digits, at) != QValidator::Invalid;
}

LongestValue longestValue(const QWidget* w, const QLineEdit* box)
{
    const QFontMetrics fm = box->fontMetrics();
    auto value = [&](const QString& text) { return LongestValue{text, fm.horizontalAdvance(text)}; };
    if (const QVariant told = w->property(kLongestValueProperty); told.isValid())
        return value(told.toString());
    if (const QVariant told = box->property(kLongestValueProperty); told.isValid())
        return value(told.toString());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return value(widestValue(spin));
    if (box != w)
        return {}; // an editable list box's items are judged as the list's
    if (box->echoMode() == QLineEdit::NoEcho)
        return {};
    if (!box->inputMask().isEmpty()) {
        // What the box shows empty, its blanks filled with digits.
        const QString mask = box->inputMask();
        const int semicolon = mask.lastIndexOf(QLatin1Char(';'));
        const QChar blank = semicolon >= 0 && semicolon + 1 < mask.size() ? mask.at(semicolon + 1) : QLatin1Char(' ');
        QLineEdit probe;
        probe.setInputMask(mask);
        QString shown = probe.displayText();
        shown.replace(blank, QLatin1Char('0'));
        return value(shown);
    }
    const int length = box->maxLength();
    if (length <= 0 || length > kLongestName)
        return {};
    if (box->echoMode() != QLineEdit::Normal) {
        const QChar dot(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box));
        return value(QString(length, dot));
    }
    if (length <= 5 || takesOnlyDigits(box))
        return value(QString(length, QLatin1Char('0')));
    return LongestValue{QStringLiteral("%1 characters").arg(length), length * fm.averageCharWidth()};
}

// The first character of a text box's text that the box shows, as it
// draws itself: a line edit scrolls its text (so that the cursor shows)
// when it paints, so the box is drawn (off the screen) first.
int firstShownCharacter(const QLineEdit* box)
{
    if (box->width() <= 0 || box->height() <= 0)
        return 0;
    QImage drawn(box->size(), QImage::Format_ARGB32_Premultiplied);
    const_cast<QLineEdit*>(box)->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
    // The text starts two pixels into its room.
    return const_cast<QLineEdit*>(box)->cursorPositionAt(QPoint(contents.left() + 2, contents.center().y()));
}

// A text box (a line edit, the text of a spin box or of an editable list
// box) as the window opens: it shows its text from the first character,
// and where the text is the user's to edit, it shows the whole text and
// has room for its longest value (longestValue()).
void checkTextBox(const QWidget* w, const QWidget* window, QStringList& faults)
{
    if (isPathBox(w)) {
        checkPathBox(w, window, faults);
        return;
    }
    const QLineEdit* box = qobject_cast<const QLineEdit*>(w);
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        box = spin->findChild<QLineEdit*>();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        box = combo->isEditable() ? combo->lineEdit() : nullptr;
    }
    if (!box)
        return;
    const QFontMetrics fm = box->fontMetrics();
    const int room = textRoom(box);
    const QString text = box->displayText();
    const bool edited = box->isEnabled() && !box->isReadOnly() && w->isEnabled();
    if (!text.isEmpty()) {
        const int need = fm.horizontalAdvance(text) + 1;
        // A line edit scrolls its text so that the cursor shows: the start
        // is hidden when the cursor stands past the room, or where the box
        // was last drawn so.
        const int cursorAt = fm.horizontalAdvance(text.left(box->cursorPosition()));
        const int first = need > room ? firstShownCharacter(box) : 0;
        if ((cursorAt >= room && need > room) || first > 0)
            faults << QStringLiteral("%1: the text \"%2\" needs %3 pixels, the box shows %4 and hides its start%5")
                          .arg(WidgetPath(w, window), text.left(40))
                          .arg(need)
                          .arg(room)
                          .arg(first > 0 ? QStringLiteral(" (it starts at \"%1\")").arg(text.mid(first, 20))
                                         : QString());
        else if (edited && need > room + 1)
            faults << QStringLiteral("%1: the text \"%2\" needs %3 pixels, the box shows %4")
                          .arg(WidgetPath(w, window), text.left(40))
                          .arg(need)
                          .arg(room);
    }
    if (!edited)
        return;
    const LongestValue longest = longestValue(w, box);
    if (!longest.text.isEmpty() && longest.width > fm.horizontalAdvance(text) && longest.width + 1 > room + 1)
        faults << QStringLiteral("%1: its longest value (\"%2\") needs %3 pixels, the box shows %4")
                      .arg(WidgetPath(w, window), longest.text)
                      .arg(longest.width + 1)
                      .arg(room);
}

void checkOverlaps(const QWidget* parent, const QWidget* window, QStringList& faults)
{
    QList<const QWidget*> kids;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // A size grip sits in a corner over whatever is there, as it should.
        if (w && !w->isWindow() && w->isVisibleTo(window) && !isScrollBarPart(w) && !qobject_cast<QSizeGrip*>(w) &&
            !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            kids << w;
    }
    for (int i = 0; i < kids.size(); ++i) {
        for (int j = i + 1; j < kids.size(); ++j) {
            const QRect common = kids[i]->geometry().intersected(kids[j]->geometry());
            if (common.width() > 2 && common.height() > 2)
                faults << QStringLiteral("%1 and %2 overlap (%3 at %4,%5)")
                              .arg(WidgetPath(kids[i], window), WidgetPath(kids[j], window), SizeText(common.size()))
                              .arg(common.x())
                              .arg(common.y());
        }
    }
}

void checkWindow(const QWidget* window, QSize screen, QStringList& faults)
{
    // A title bar and frame around the window, a task bar below it.
    const int titleBar = TitleBarHeight(window);
    if (window->isWindow()) {
        const QSize outer = window->size() + QSize(8, titleBar + 8);
        const QSize room = screen - QSize(0, 40);
        if (outer.width() > room.width() || outer.height() > room.height())
            faults << QStringLiteral("the window (%1 with its frame) is larger than the screen's free %2")
                          .arg(SizeText(outer), SizeText(room));
    } else if (window->parentWidget()) {
        // A child window (with its own frame and title bar) inside the main window's area.
        const QSize room = window->parentWidget()->size();
        if (window->width() > room.width() + 1 || window->height() > room.height() + 1)
            faults << QStringLiteral("the child window (%1) is larger than the main window's area %2")
                          .arg(SizeText(window->size()), SizeText(room));
    }
    const QString title = window->windowTitle();
    if (!title.isEmpty()) {
        const int need = TitleWidthNeeded(window);
        if (need > window->width())
            faults << QStringLiteral("the title \"%1\" needs %2 pixels of title bar, the window is %3 wide")
                          .arg(title)
                          .arg(need)
                          .arg(window->width());
    }
}

} // namespace

QString UsualPath()
{
    return QStringLiteral("/home/installer/Documents/Systems/North Campus/");
}

QString ShownText(const QLineEdit* box)
{
    const QFontMetrics fm = box->fontMetrics();
    const int room = textRoom(box);
    if (const auto* shortening = dynamic_cast<const PathLineEdit*>(box)) {
        const QString drawn = shortening->shownText();
        if (drawn != box->text() && fm.horizontalAdvance(drawn) <= room + 1)
            return drawn;
    }
    const QString text = box->displayText();
    QString shown = text.mid(firstShownCharacter(box));
    // A box scrolled to its cursor at the text's end shows that end whole
    // and may cut the first character it shows; otherwise the start is whole.
    const bool scrolledToEnd = box->cursorPosition() == text.size();
    while (!shown.isEmpty() && fm.horizontalAdvance(shown) > room + 1) {
        if (scrolledToEnd)
            shown.remove(0, 1);
        else
            shown.chop(1);
    }
    return shown;
}

bool IsCompoundControl(const QWidget* w)
{
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w);
}

QString WidgetPath(const QWidget* w, const QWidget* window)
{
    QStringList path;
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    }
    return path.isEmpty()
               ? Describe(w)
               : path.join(QLatin1Char('/')) + (w->objectName().isEmpty() ? QLatin1Char('/') + Describe(w) : QString());
}

QString SizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString Describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = plainText(b->text());
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(30));
    return name;
}

QStringList LayoutFaults(QWidget* window, QSize screen)
{
    QStringList faults;
    if (!window)
        return faults;
    window->ensurePolished();
    // Layouts that controls have asked to redo (a list whose items changed,
    // say) are redone before the window is next painted: the check sees the
    // window as it will be painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->layout())
        window->layout()->activate();
    checkWindow(window, screen, faults);
    checkOverlaps(window, window, faults);
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        if (auto* bar = qobject_cast<QScrollBar*>(w)) {
            if (bar->minimum() == bar->maximum() && isScrollBarBox(bar->parentWidget()))
                faults << QStringLiteral("%1: an empty scroll bar shows")
                              .arg(WidgetPath(bar->parentWidget()->parentWidget(), window));
            continue;
        }
        if (insideCompound(w, window))
            continue;
        if (isScrollBarPart(w))
            continue;
        const QSize smallest = smallestSize(w);
        if (w->width() + 1 < smallest.width() || w->height() + 1 < smallest.height())
            faults << QStringLiteral("%1 is squeezed to %2, it needs %3")
                          .arg(WidgetPath(w, window), SizeText(w->size()), SizeText(smallest));
        checkText(w, window, faults);
        checkListWidth(w, window, faults);
        checkTextBox(w, window, faults);
        if (auto* bar = qobject_cast<QTabBar*>(w))
            checkTabs(bar, window, faults);
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            checkGrid(view, screen, window, faults);
            checkItems(view, window, faults);
            checkTitles(view, window, faults);
            if (auto* table = qobject_cast<QTableView*>(w)) {
                checkHeader(table->horizontalHeader(), window, faults);
                checkHeader(table->verticalHeader(), window, faults);
            }
            if (auto* tree = qobject_cast<QTreeView*>(w); tree && !tree->isHeaderHidden())
                checkHeader(tree->header(), window, faults);
        }
        if (!IsCompoundControl(w))
            checkOverlaps(w, window, faults);
    }
    faults.removeDuplicates();
    return faults;
}

QStringList LayoutFaults(QWidget* window)
{
    if (!window)
        return {};
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return LayoutFaults(window, screen->availableGeometry().size());
}

QStringList PlacementFaults(QWidget* window)
{
    QStringList faults;
    if (!window || !window->isWindow() || !window->screen())
        return faults;
    const QRect free = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!free.contains(frame))
        faults << QStringLiteral("the window (%1 at %2,%3) reaches off the screen")
                      .arg(SizeText(frame.size()))
                      .arg(frame.x())
                      .arg(frame.y());
    const int tolerance = 8;
    const QPoint centre = frame.center();
    const bool onScreen = (centre - free.center()).manhattanLength() <= tolerance;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const bool onOwner = owner && (centre - owner->frameGeometry().center()).manhattanLength() <= tolerance;
    if (!onScreen && !onOwner)
        faults << QStringLiteral("the window (%1 at %2,%3) is centred neither on the screen nor on its owner")
                      .arg(SizeText(frame.size()))
                      .arg(frame.x())
                      .arg(frame.y());
    return faults;
}

namespace
{

// The control that takes the focus for w: a spin box for its text box, and so on.
QWidget* focusOwner(QWidget* w, QWidget* dialog)
{
    QWidget* owner = w;
    for (QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            owner = p;
    }
    return owner;
}

bool takesTab(QWidget* w, QWidget* dialog)
{
    return w != dialog && !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) &&
           w->isEnabled() && !w->focusProxy();
}

// A piece of a window read as one: a control, a frame, or a row or column
// of a layout.
struct Block {
    QWidget* w = nullptr;
    QLayout* layout = nullptr;
    QRect r;
};

// Orders blocks as they are read: rows top to bottom, then left to right;
// a block joins a row when it starts within half the height of the row's
// first block (or of itself, when smaller).
void readingSort(QList<Block>& blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.r.top() < b.r.top(); });
    QList<Block> out;
    int i = 0;
    while (i < blocks.size()) {
        const Block first = blocks[i];
        int j = i + 1;
        while (j < blocks.size() &&
               blocks[j].r.top() < first.r.top() + qMax(2, qMin(first.r.height(), blocks[j].r.height()) / 2))
            ++j;
        QList<Block> row = blocks.mid(i, j - i);
        std::stable_sort(row.begin(), row.end(),
                         [](const Block& a, const Block& b) { return a.r.left() < b.r.left(); });
        out += row;
        i = j;
    }
    blocks = out;
}

bool holdsShownWidget(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() && !item->widget()->isHidden())
            return true;
        if (item->layout() && holdsShownWidget(item->layout()))
            return true;
    }
    return false;
}

// The blocks of a layout: its shown widgets and the sub-layouts that hold any.
void layoutBlocks(QLayout* layout, QList<Block>& blocks, QSet<QWidget*>& placed)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            placed.insert(w);
            if (!w->isHidden() && !w->isWindow())
                blocks << Block{w, nullptr, w->geometry()};
        } else if (QLayout* sub = item->layout()) {
            QList<Block> inner;
            layoutBlocks(sub, inner, placed);
            if (holdsShownWidget(sub))
                blocks << Block{nullptr, sub, sub->geometry()};
        }
    }
}

void readInto(QWidget* parent, const QSet<QWidget*>& controls, QList<QWidget*>& order);

void readBlocks(QList<Block> blocks, const QSet<QWidget*>& controls, QList<QWidget*>& order)
{
    readingSort(blocks);
    for (const Block& b : blocks) {
        if (b.layout) {
            QList<Block> inner;
            QSet<QWidget*> placed;
            layoutBlocks(b.layout, inner, placed);
            readBlocks(inner, controls, order);
            continue;
        }
        if (controls.contains(b.w))
            order << b.w;
        readInto(b.w, controls, order); // what a control or a frame holds
    }
}

// Reads what a widget holds: the blocks of its layout as the layout groups
// them, with any child placed outside the layout by its position.
void readInto(QWidget* parent, const QSet<QWidget*>& controls, QList<QWidget*>& order)
{
    QList<Block> blocks;
    QSet<QWidget*> placed;
    if (parent->layout())
        layoutBlocks(parent->layout(), blocks, placed);
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden() || placed.contains(w))
            continue;
        blocks << Block{w, nullptr, w->geometry()};
    }
    readBlocks(blocks, controls, order);
}

} // namespace

QList<QWidget*> TabChain(QWidget* dialog)
{
    QList<QWidget*> chain;
    QWidget* w = dialog->nextInFocusChain();
    for (int guard = 0; w && w != dialog && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        if (!takesTab(w, dialog))
            continue;
        QWidget* owner = focusOwner(w, dialog);
        if (!chain.contains(owner))
            chain << owner;
    }
    return chain;
}

QList<QWidget*> ReadingOrder(QWidget* dialog)
{
    const QList<QWidget*> chain = TabChain(dialog);
    const QSet<QWidget*> controls(chain.begin(), chain.end());
    QList<QWidget*> order;
    readInto(dialog, controls, order);
    return order;
}

QStringList TabOrderFaults(QWidget* dialog, const QStringList& exceptions)
{
    QStringList faults;
    // Qt's own file dialog stands for the system's, whose order is not ours.
    if (!dialog || qobject_cast<QFileDialog*>(dialog))
        return faults;
    if (dialog->layout())
        dialog->layout()->activate();
    auto keep = [&](const QList<QWidget*>& list) {
        QList<QWidget*> out;
        for (QWidget* w : list) {
            if (!exceptions.contains(w->objectName()))
                out << w;
        }
        return out;
    };
    const QList<QWidget*> chain = keep(TabChain(dialog));
    const QList<QWidget*> reading = keep(ReadingOrder(dialog));
    for (int i = 0; i + 1 < chain.size(); ++i) {
        const int at = reading.indexOf(chain[i]);
        QWidget* expected = at >= 0 && at + 1 < reading.size() ? reading[at + 1] : nullptr;
        if (expected && expected != chain[i + 1])
            faults << QStringLiteral("Tab from %1 goes to %2, not to %3")
                          .arg(WidgetPath(chain[i], dialog), WidgetPath(chain[i + 1], dialog), WidgetPath(expected, dialog));
    }
    return faults;
}

} // namespace qmb::test
