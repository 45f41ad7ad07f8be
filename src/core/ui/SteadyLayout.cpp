#include "core/ui/SteadyLayout.h"

#include <QApplication>
#include <QGridLayout>
#include <QStackedLayout>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <unordered_map>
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

namespace
{
/// What the probe measured of a text, for every label of the program: a
/// label of a window opened again (or another of the same font and texts)
/// takes the measures taken before instead of laying each text out again.
struct SharedMeasures {
    QSize hint;
    QSize least;
    QHash<int, int> heights;
};

std::unordered_map<QString, SharedMeasures>& Shared()
{
    static std::unordered_map<QString, SharedMeasures> shared;
    return shared;
}

/// The most texts kept for every label; beyond it they are measured afresh.
constexpr std::size_t kMostShared = 4096;
} // namespace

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
        auto& shared = Shared();
        if (shared.size() >= kMostShared)
            shared.clear();
        auto s = shared.find(sharedKey(now, text));
        if (s == shared.end()) {
            QLabel& p = probe();
            p.setText(text);
            s = shared.emplace(sharedKey(now, text), SharedMeasures{p.sizeHint(), p.minimumSizeHint(), {}}).first;
        }
        it = measured_.insert(text, Measures{s->second.hint, s->second.least, {}});
    }
    return *it;
}

QString SteadyLabel::sharedKey(const ProbeSettings& settings, const QString& text)
{
    // The probe is a window of its own in the application's style.
    const QChar bar = QLatin1Char('|');
    QString key = settings.font.key();
    for (const int n : {int(settings.wordWrap), int(settings.format), settings.margin, settings.indent,
                        settings.contents.left(), settings.contents.top(), settings.contents.right(),
                        settings.contents.bottom()})
        key += bar + QString::number(n);
    return key + bar + QString::number(quintptr(QApplication::style())) + bar + text;
}

int SteadyLabel::heightOf(const QString& text, int width) const
{
    Measures& m = measures(text);
    auto it = m.heights.find(width);
    if (it == m.heights.end()) {
        if (m.heights.size() > 16)
            m.heights.clear();
        auto& shared = Shared();
        auto s = shared.find(sharedKey(measuredWith_, text));
        int height = 0;
        if (s != shared.end() && s->second.heights.contains(width)) {
            height = s->second.heights.value(width);
        } else {
            QLabel& p = probe();
            p.setText(text);
            height = p.heightForWidth(width);
            if (s != shared.end()) {
                if (s->second.heights.size() > 16)
                    s->second.heights.clear();
                s->second.heights.insert(width, height);
            }
        }
        it = m.heights.insert(width, height);
    }
    return *it;
}

int SteadyLabel::advanceOf(const QString& text) const
{
    Measures& m = measures(text);
    if (m.advance < 0)
        m.advance = fontMetrics().horizontalAdvance(text);
    return m.advance;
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
            longest = qMax(longest, advanceOf(t));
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
