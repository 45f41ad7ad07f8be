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
    return font.key() + bar + QString::number(int(font.hintingPreference())) + bar
           + QString::number(int(font.kerning())) + bar + font.families().join(QLatin1Char(',')) + bar
           + QString::number(metrics.fontDpi());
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
    const auto drop = [this] { forget(); };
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
    QComboBox::changeEvent(event);
}

QSize ItemFittedList::fitted() const
{
    // QComboBox's own measure wherever it takes more than the items' texts.
    if (sizeAdjustPolicy() != QComboBox::AdjustToContents || minimumContentsLength() > 0
        || !placeholderText().isEmpty() || count() == 0)
        return {};
    watchModel();
    if (known_ && column_ == modelColumn() && iconSize_ == iconSize())
        return hint_;
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (!itemIcon(i).isNull())
            return {};
    // As QComboBox measures: the widest item text, the font's height (at
    // least 14) and two, and what the style adds around them.
    const QFontMetrics fm = fontMetrics();
    auto& shared = SharedWidths();
    const QString key = FontKey(font(), fm);
    auto fontWidths = shared.find(key);
    if (fontWidths == shared.end()) {
        if (shared.size() >= kMostFonts)
            shared.clear();
        fontWidths = shared.insert(key, Widths());
    }
    Widths& widths = *fontWidths;
    int width = 0;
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
    QSize sh(width, qMax(qCeil(QFontMetricsF(fm).height()), 14) + 2);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    hint_ = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, sh, this);
    column_ = modelColumn();
    iconSize_ = iconSize();
    known_ = true;
    return hint_;
}

QSize ItemFittedList::sizeHint() const
{
    const QSize s = fitted();
    return s.isValid() ? s : QComboBox::sizeHint();
}

QSize ItemFittedList::minimumSizeHint() const
{
    // QComboBox keeps its least size from its first measure until its font,
    // style or least number of characters changes, whatever items come and
    // go: it is QComboBox's own.
    return QComboBox::minimumSizeHint();
}

} // namespace qmb
