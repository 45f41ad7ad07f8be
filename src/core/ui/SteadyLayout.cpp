#include "core/ui/SteadyLayout.h"

#include <QGridLayout>
#include <QStackedLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace qmb
{

void KeepRoomWhenHidden(std::initializer_list<QWidget*> controls)
{
    KeepRoomWhenHidden(controls, true);
}

void KeepRoomWhenHidden(std::initializer_list<QWidget*> controls, bool keep)
{
    for (QWidget* w : controls) {
        if (!w)
            continue;
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(keep);
        w->setSizePolicy(policy);
    }
}

void RoomBelowAndRight(QGridLayout* grid)
{
    if (!grid)
        return;
    bool rowTakes = false;
    for (int r = 0; r < grid->rowCount(); ++r)
        rowTakes = rowTakes || grid->rowStretch(r) > 0;
    bool columnTakes = false;
    for (int c = 0; c < grid->columnCount(); ++c)
        columnTakes = columnTakes || grid->columnStretch(c) > 0;
    if (!rowTakes)
        grid->setRowStretch(grid->rowCount(), 1);
    if (!columnTakes)
        grid->setColumnStretch(grid->columnCount(), 1);
}

namespace detail
{
void ShareColumnWidths(QGridLayout* const* grids, std::size_t count, int columns)
{
    std::vector<int> widest(std::size_t(std::max(columns, 0)), 0);
    for (std::size_t g = 0; g < count; ++g) {
        QGridLayout* grid = grids[g];
        if (!grid)
            continue;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, spanned = 0;
            grid->getItemPosition(i, &row, &column, &rows, &spanned);
            QWidget* w = grid->itemAt(i)->widget();
            if (!w || spanned != 1 || column >= columns)
                continue;
            widest[std::size_t(column)] = std::max(widest[std::size_t(column)], w->sizeHint().width());
        }
    }
    for (std::size_t g = 0; g < count; ++g)
        if (grids[g])
            for (int c = 0; c < columns; ++c)
                grids[g]->setColumnMinimumWidth(c, widest[std::size_t(c)]);
}
} // namespace detail

void ShareColumnWidths(std::initializer_list<QGridLayout*> grids, int columns)
{
    detail::ShareColumnWidths(grids.begin(), grids.size(), columns);
}

void TakeTurnsInOnePlace(QWidget* place, std::initializer_list<QWidget*> controls)
{
    auto* stack = new QStackedLayout(place);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setStackingMode(QStackedLayout::StackAll);
    for (QWidget* w : controls)
        stack->addWidget(w);
}

SteadyLabel::SteadyLabel(QWidget* parent) : QLabel(parent) {}

SteadyLabel::~SteadyLabel() = default;

void SteadyLabel::setTexts(const QStringList& texts)
{
    texts_ = texts;
    updateGeometry();
}

QStringList SteadyLabel::allTexts() const
{
    QStringList all = texts_;
    all << text();
    return all;
}

QLabel& SteadyLabel::probe() const
{
    if (!probe_)
        probe_ = std::make_unique<QLabel>();
    probe_->setFont(font());
    probe_->setWordWrap(wordWrap());
    probe_->setTextFormat(textFormat());
    probe_->setMargin(margin());
    probe_->setIndent(indent());
    probe_->setContentsMargins(contentsMargins());
    return *probe_;
}

SteadyLabel::Measures& SteadyLabel::measures(const QString& text) const
{
    // Every layout pass asks for the hints again: each text is laid out
    // once for as long as the font and text settings stay. A label whose
    // text takes many values keeps the measures of a few of them.
    const ProbeSettings now{font(), wordWrap(), textFormat(), margin(), indent(), contentsMargins()};
    if (!(now == measuredWith_) || measured_.size() > texts_.size() + 16) {
        measured_.clear();
        measuredWith_ = now;
    }
    auto it = measured_.find(text);
    if (it == measured_.end()) {
        QLabel& p = probe();
        p.setText(text);
        it = measured_.insert(text, Measures{p.sizeHint(), p.minimumSizeHint(), {}});
    }
    return *it;
}

int SteadyLabel::heightOf(const QString& text, int width) const
{
    Measures& m = measures(text);
    auto it = m.heights.find(width);
    if (it == m.heights.end()) {
        if (m.heights.size() > 16)
            m.heights.clear();
        QLabel& p = probe();
        p.setText(text);
        it = m.heights.insert(width, p.heightForWidth(width));
    }
    return *it;
}

int SteadyLabel::reservedHeight(int width) const
{
    int h = 0;
    for (const QString& t : allTexts())
        h = qMax(h, heightOf(t, width));
    return h;
}

int SteadyLabel::measureWidth() const
{
    // Until the layout has given the label its width, the width of a usual line.
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && isVisible() && width() > 0
               ? width()
               : fontMetrics().averageCharWidth() * 60;
}

QSize SteadyLabel::sizeHint() const
{
    if (wordWrap()) {
        // Width first, where the row has it: the longest text on one line,
        // up to a usual line's width; then as tall as the texts wrap there.
        const QMargins m = contentsMargins();
        int longest = 0;
        for (const QString& t : allTexts())
            longest = qMax(longest, fontMetrics().horizontalAdvance(t));
        const int usual = fontMetrics().averageCharWidth() * 60;
        const QSize least = minimumSizeHint();
        const int w =
            qMax(least.width(), qMin(longest, usual) + m.left() + m.right() + 2 * margin() + qMax(0, indent()));
        return QSize(w, qMax(least.height(), reservedHeight(w)));
    }
    QSize s = QLabel::sizeHint();
    for (const QString& t : allTexts())
        s = s.expandedTo(measures(t).hint);
    return s;
}

QSize SteadyLabel::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    for (const QString& t : allTexts())
        s = s.expandedTo(measures(t).least);
    // A wrapped text is as tall as the longest needs at the label's width:
    // its height does not follow the text on show.
    if (wordWrap()) {
        reserved_ = reservedHeight(measureWidth());
        s.setHeight(qMax(s.height(), reserved_));
    }
    return s;
}

bool SteadyLabel::hasHeightForWidth() const
{
    return false;
}

int SteadyLabel::heightForWidth(int width) const
{
    return wordWrap() ? reservedHeight(width) : QLabel::heightForWidth(width);
}

void SteadyLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (wordWrap() && reservedHeight(width()) != reserved_)
        updateGeometry();
}

SteadyLabel* PercentLabel(QWidget* parent, const QString& name)
{
    auto* label = new SteadyLabel(parent);
    label->setObjectName(name);
    label->setTexts({QStringLiteral("100 %")});
    return label;
}

} // namespace qmb
