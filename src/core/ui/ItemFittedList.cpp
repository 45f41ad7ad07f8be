#include "core/ui/ItemFittedList.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

namespace qmb
{

namespace
{

/// Item texts' widths by font: a font's key (with its hinting, kerning,
/// families and resolution), then the text.
using Widths = QHash<QString, int>;
QHash<QString, Widths>& SharedWidths()
{
    static QHash<QString, Widths> widths;
    return widths;
}
constexpr qsizetype kMostFonts = 16;
constexpr qsizetype kMostTexts = 20000;

QString FontKey(const QFont& font, const QFontMetrics& metrics)
{
    const QChar bar = QLatin1Char('|');
    return font.key() + bar + QString::number(int(font.hintingPreference())) + bar +
           QString::number(int(font.kerning())) + bar + font.families().join(QLatin1Char(',')) + bar +
           QString::number(metrics.fontDpi());
}

} // namespace

ItemFittedList::ItemFittedList(QWidget* parent) : QComboBox(parent)
{
    watchModel();
}

void ItemFittedList::forget() const
{
    known_ = false;
}

void ItemFittedList::fitToItems()
{
    if (fits_)
        return;
    fits_ = true;
    forget();
    updateGeometry();
}

bool ItemFittedList::fitsToItems() const
{
    return fits_ || sizeAdjustPolicy() == QComboBox::AdjustToContents;
}

void ItemFittedList::itemsChanged() const
{
    forget();
    // QComboBox tells the layout itself where its own policy fits the list.
    if (fits_ && sizeAdjustPolicy() != QComboBox::AdjustToContents)
        const_cast<ItemFittedList*>(this)->updateGeometry();
}

ItemFittedList::~ItemFittedList()
{
    // The list's own model is one of its children, destroyed after this part
    // of the list is gone: its last signals must not reach it.
    if (watched_)
        QObject::disconnect(watched_, nullptr, this, nullptr);
}

void ItemFittedList::watchModel() const
{
    const QAbstractItemModel* m = model();
    if (m == watched_)
        return;
    if (watched_)
        QObject::disconnect(watched_, nullptr, this, nullptr);
    watched_ = m;
    known_ = false;
    if (!m)
        return;
    auto* self = const_cast<ItemFittedList*>(this);
    const auto drop = [this] { itemsChanged(); };
    connect(m, &QAbstractItemModel::rowsInserted, self, drop);
    connect(m, &QAbstractItemModel::rowsRemoved, self, drop);
    connect(m, &QAbstractItemModel::rowsMoved, self, drop);
    connect(m, &QAbstractItemModel::columnsInserted, self, drop);
    connect(m, &QAbstractItemModel::columnsRemoved, self, drop);
    connect(m, &QAbstractItemModel::dataChanged, self, drop);
    connect(m, &QAbstractItemModel::modelReset, self, drop);
    connect(m, &QAbstractItemModel::layoutChanged, self, drop);
    connect(m, &QObject::destroyed, self, [this] {
        watched_ = nullptr;
        forget();
    });
}

void ItemFittedList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forget();
    if (event->type() == QEvent::StyleChange)
        leastKnown_ = false;
    QComboBox::changeEvent(event);
}

bool ItemFittedList::takesTexts() const
{
    // QComboBox's own measure wherever it takes more than the items' texts.
    // (Fitted by fitToItems, the list keeps QComboBox's first policy, which
    // measures the items as AdjustToContents does.)
    const QComboBox::SizeAdjustPolicy policy = sizeAdjustPolicy();
    const bool contents =
        policy == QComboBox::AdjustToContents || (fits_ && policy == QComboBox::AdjustToContentsOnFirstShow);
    return contents && minimumContentsLength() == 0 && placeholderText().isEmpty();
}

bool ItemFittedList::hasIcons() const
{
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (!itemIcon(i).isNull())
            return true;
    return false;
}

QSize ItemFittedList::measure() const
{
    // As QComboBox measures: the widest item text (seven x's where there is
    // none), the font's height (at least 14) and two, and what the style
    // adds around them.
    const QFontMetrics fm = fontMetrics();
    int width = 0;
    const int n = count();
    if (n == 0) {
        width = 7 * fm.horizontalAdvance(QLatin1Char('x'));
    } else {
        auto& shared = SharedWidths();
        const QString key = FontKey(font(), fm);
        auto fontWidths = shared.find(key);
        if (fontWidths == shared.end()) {
            if (shared.size() >= kMostFonts)
                shared.clear();
            fontWidths = shared.insert(key, Widths());
        }
        Widths& widths = *fontWidths;
        for (int i = 0; i < n; ++i) {
            const QString text = itemText(i);
            auto w = widths.constFind(text);
            if (w == widths.constEnd()) {
                if (widths.size() >= kMostTexts)
                    widths.clear();
                w = widths.insert(text, fm.boundingRect(text).width());
            }
            width = qMax(width, *w);
        }
    }
    QSize sh(width, qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, sh, this);
}

QSize ItemFittedList::fitted() const
{
    watchModel();
    if (!takesTexts())
        return {};
    if (known_ && column_ == modelColumn() && iconSize_ == iconSize())
        return hint_;
    if (hasIcons())
        return {};
    hint_ = measure();
    column_ = modelColumn();
    iconSize_ = iconSize();
    known_ = true;
    return hint_;
}

void FitListToItems(QComboBox* combo)
{
    if (auto* fitted = dynamic_cast<ItemFittedList*>(combo))
        fitted->fitToItems();
    else if (combo)
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QSize ItemFittedList::sizeHint() const
{
    const QSize s = fitted();
    return s.isValid() ? s : QComboBox::sizeHint();
}

QSize ItemFittedList::minimumSizeHint() const
{
    // QComboBox keeps its least size from its first measure until its style
    // changes, whatever items, font or settings come and go: so does the
    // list, measured as QComboBox measures at that moment.
    if (!leastKnown_) {
        least_ = takesTexts() && !hasIcons() ? measure() : QComboBox::minimumSizeHint();
        leastKnown_ = true;
    }
    return least_;
}

} // namespace qmb
