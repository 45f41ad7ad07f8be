/*
 * Looks for two faults in a window's layout: controls that shift when a label's text grows, and
 * rows that stay blank yet take up height. For the first, MovedByChangingText puts longer texts
 * into labels, lays the window out again and compares places, then restores the text and the
 * window's size; the changing set names labels whose text is known to vary, which is what
 * LabelTexts gathers from repeated looks at a window. For the second, TakeLayoutBands records the
 * blank rows of one state, and BandsAcrossStates adds up such records, so that only rows blank
 * whenever their layout was shown are reported. Both start by forcing pending layout work through,
 * since the places they read are otherwise out of date.
 */
#include "support/SteadyCheck.h"

#include "core/ui/SteadyLayout.h"
#include "support/LayoutCheck.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>

#include <algorithm>

namespace qmb::test
{

namespace
{

// A label whose text the window sets as it runs: no caption of a control
// (no buddy), one line, and empty, a bare value ("45 %", "00:12", "3/40"),
// or seen with another text before.
bool showsAValue(const QLabel* label, const QSet<const QLabel*>& changing)
{
    if (label->buddy() || label->wordWrap() || !label->pixmap().isNull())
        return false;
    // Being seen with another text outweighs the pattern below, so a label showing words counts
    // too. The buddy, word wrap and picture tests come first and still rule a changing label out.
    if (changing.contains(label))
        return true;
    static const QRegularExpression value(QStringLiteral("^[\\d\\s.,:%/+()-]*$"));
    const QString text = label->text();
    // The pattern alone also matches a bare "-" or ":", so at least one digit is asked for: "3/40"
    // is a value, "--" is not.
    return text.isEmpty() || (value.match(text).hasMatch() &&
                              std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }));
}

// The texts a label is tried with: a steady label's widest of the texts it
// keeps room for (and, wrapped, the one that takes most lines at its
// width); a label showing a value, that value grown by a digit ("100 %"
// where it is empty).
QStringList trialTexts(const QLabel* label, const QSet<const QLabel*>& changing)
{
    // A steady label that holds no texts falls through and is judged like a plain one.
    if (const auto* steady = dynamic_cast<const SteadyLabel*>(label); steady && !steady->texts().isEmpty()) {
        const QFontMetrics fm(label->font());
        // The width the text really gets, inside the frame and the margin on both sides. It is
        // held to at least 1 because a label not yet given room could yield zero or less.
        const int width = std::max(1, label->contentsRect().width() - 2 * label->margin());
        QString widest, tallest;
        // Starting at -1 lets even an empty text, of width 0, become the first candidate. With
        // equal widths the earlier text stays.
        int most = -1, tallestHeight = -1;
        for (const QString& t : steady->texts()) {
            if (const int w = fm.horizontalAdvance(t); w > most) {
                most = w;
                widest = t;
            }
            if (label->wordWrap()) {
                // The height of 100000 is only a bound no text should reach, so the wrapped height
                // depends on the width alone.
                const int h = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, t).height();
                if (h > tallestHeight) {
                    tallestHeight = h;
                    tallest = t;
                }
            }
        }
        QStringList out{widest};
        if (label->wordWrap() && tallest != widest)
            out << tallest;
        return out;
    }
    if (!showsAValue(label, changing))
        return {};
    const QString text = label->text();
    // The digit goes at the very end, whatever stands there: "3/40" becomes "3/408" and "45 %"
    // becomes "45 %8". Only the added width matters, not whether the value makes sense.
    return {text.isEmpty() ? QStringLiteral("100 %") : text + QStringLiteral("8")};
}

// What marks a steady label judged: the label and its width.
QByteArray steadyKey(const QLabel* label)
{
    // The width is part of the key, so the same label is judged again once a state gives it
    // another width.
    return QByteArray::number(quintptr(label), 16) + " steady " + QByteArray::number(label->width());
}

// True when w lies inside a control that places its own parts.
bool partOfCompound(const QWidget* w, const QWidget* window)
{
    // The walk starts at the parent and stops before the window, so a compound control is not
    // counted as a part of itself, and a window that is one does not exclude its contents.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (IsCompoundControl(p))
            return true;
    return false;
}

// What a label's text must not move: for a steady label, everything the
// window shows; for another, what stands in its row beside it (any control
// or label of its parent's).
QList<QWidget*> watchedBeside(const QLabel* label, QWidget* window)
{
    QList<QWidget*> out;
    if (dynamic_cast<const SteadyLabel*>(label)) {
        // Names starting with "qt_" are those Qt gives to its own inner widgets, such as a scroll
        // area's viewport; their places follow from the control around them.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w != label && !w->isWindow() && w->isVisibleTo(window) && !label->isAncestorOf(w) &&
                !partOfCompound(w, window) && !w->objectName().startsWith(QLatin1String("qt_")))
                out << w;
        return out;
    }
    // Siblings share the parent's coordinates, so their geometries compare directly without
    // mapping.
    const QWidget* parent = label->parentWidget();
    const QRect r = label->geometry();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == label || w->isWindow() || !w->isVisibleTo(window) ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect g = w->geometry();
        // Two heights must overlap by more than one pixel line. A label at top 10 with height 20
        // has bottom() 29: a control whose top is 28 stands beside it, one whose top is 29 counts
        // as the next row.
        if (g.top() < r.bottom() && r.top() < g.bottom())
            out << w;
    }
    return out;
}

// Brings the layouts up to date without running the event loop. Only layout requests are
// delivered, so other queued events wait; the second round picks up requests posted while the
// window's layout was activated.
void layOut(QWidget* window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Places are taken in the window's coordinates, so a control also counts as moved when a frame
// around it moves.
QRect placeIn(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

// Returns one line for each watched control and trial text that changed its place or size, so a
// wrapped label with two trials can name a control twice. When judged is given it is read and
// added to, and passing the same set for each state saves repeating trials; null means every label
// is tried every time.
QStringList MovedByChangingText(QWidget* window, const QSet<const QLabel*>& changing, QSet<QByteArray>* judged)
{
    QStringList faults;
    if (!window)
        return faults;
    layOut(window);
    // A window that grew with a longer text is put back to its size.
    const QSize size = window->size();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || partOfCompound(label, window))
            continue;
        const bool steady = dynamic_cast<const SteadyLabel*>(label) != nullptr;
        // A steady label judged at this width already is passed over before
        // its texts (hundreds, at times) are measured again.
        if (judged && steady && judged->contains(steadyKey(label)))
            continue;
        const QStringList trials = trialTexts(label, changing);
        if (trials.isEmpty())
            continue;
        const QList<QWidget*> beside = watchedBeside(label, window);
        if (beside.isEmpty())
            continue;
        // Taken before a trial text is set, and in the same order as beside, because the
        // comparison below goes by index.
        QList<QRect> before;
        for (const QWidget* w : beside)
            before << placeIn(w, window);
        const QString text = label->text();
        if (judged) {
            // Judged already: a steady label at the same width (its room is
            // its texts', whatever the state), another label with the same
            // text among the same places.
            QByteArray key;
            if (steady) {
                key = steadyKey(label);
            } else {
                // The places are in the key because the same text can be harmless in one
                // arrangement and push a control in another.
                key = QByteArray::number(quintptr(label), 16) + text.toUtf8();
                for (const QRect& r : before)
                    key += QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ',' +
                           QByteArray::number(r.width()) + ',' + QByteArray::number(r.height()) + ';';
            }
            if (judged->contains(key))
                continue;
            // Entered before the trials run, so a fault found here is reported once and not again
            // by later calls with the same set.
            judged->insert(key);
        }
        for (const QString& longer : trials) {
            if (longer == text)
                continue;
            label->setText(longer);
            layOut(window);
            for (int i = 0; i < beside.size(); ++i) {
                const QRect after = placeIn(beside[i], window);
                if (after != before[i])
                    faults << QStringLiteral(
                                  "%1 moves from %2,%3 (%4) to %5,%6 (%7) as %8 beside it shows \"%9\" for \"%10\"")
                                  .arg(WidgetPath(beside[i], window))
                                  .arg(before[i].x())
                                  .arg(before[i].y())
                                  .arg(SizeText(before[i].size()))
                                  .arg(after.x())
                                  .arg(after.y())
                                  .arg(SizeText(after.size()), WidgetPath(label, window), longer.left(60), text.left(60));
            }
            // The old text goes back before the next trial, as before holds the places that belong
            // to it.
            label->setText(text);
            layOut(window);
            if (window->size() != size)
                window->resize(size);
        }
    }
    return faults;
}

namespace
{

// The address serves as identity: it lets one layout be recognised from state to state, but only
// while that layout object lives.
QString keyOf(const QLayout* layout)
{
    return QStringLiteral("%1").arg(quintptr(layout), 0, 16);
}

// True when a widget shows something: not hidden, not a label without
// text or picture, and not an empty frame holding nothing shown.
bool showsSomething(const QWidget* w, const QWidget* window)
{
    if (!w->isVisibleTo(window))
        return false;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return true;
}

// Declared ahead because itemShows and layoutShows call each other to go down through nested
// layouts.
bool itemShows(QLayoutItem* item, const QWidget* window);

bool layoutShows(const QLayout* layout, const QWidget* window)
{
    for (int i = 0; i < layout->count(); ++i)
        if (itemShows(layout->itemAt(i), window))
            return true;
    return false;
}

// A spacer is neither widget nor layout, so it shows nothing and a row holding only spacers is
// blank.
bool itemShows(QLayoutItem* item, const QWidget* window)
{
    if (QWidget* w = item->widget())
        return showsSomething(w, window);
    if (QLayout* l = item->layout())
        return layoutShows(l, window);
    return false;
}

// What keeps a row's room while it shows nothing: a control hidden with its
// room kept, or a label without text.
QString keeper(QLayoutItem* item, const QWidget* window)
{
    QWidget* w = item->widget();
    if (!w)
        return {};
    // isHidden() is true for a control hidden itself, not for one merely inside a hidden parent.
    // Without the size policy's retained size a hidden control gives up its room, so it is no
    // keeper.
    if (w->isHidden() && w->sizePolicy().retainSizeWhenHidden())
        return QStringLiteral("%1 (hidden, its room kept)").arg(WidgetPath(w, window));
    if (const auto* label = qobject_cast<const QLabel*>(w); label && label->isVisibleTo(window) && !showsSomething(w, window))
        return QStringLiteral("%1 (a label without text)").arg(WidgetPath(w, window));
    return {};
}

// One row of a grid, or one item of a vertical box. The keepers are texts for the message;
// leastHeight stays 0 for a box, where only a keeper can explain a blank row.
struct Row {
    QRect rect;
    bool shows = false;
    QStringList keepers;
    int leastHeight = 0;
};

// Only rows before the last one that shows something count. With rows shown, blank, shown, blank,
// lastShown is 2 and just row 1 is looked at; when nothing shows it stays -1 and the loop does not
// run.
void addBlankRows(const QList<Row>& rows, const QString& key, const QString& where, LayoutBands& bands)
{
    int lastShown = -1;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].shows)
            lastShown = r;
    for (int r = 0; r < lastShown; ++r) {
        const Row& row = rows[r];
        // Slivers of up to 3 pixels are passed over, as is a blank row with neither a keeper nor a
        // least height to account for its room.
        if (row.shows || row.rect.height() <= 3 || (row.keepers.isEmpty() && row.leastHeight == 0))
            continue;
        const QString what = row.keepers.isEmpty() ? QStringLiteral("a least height of %1").arg(row.leastHeight)
                                                   : row.keepers.join(QStringLiteral(", "));
        // Layout key plus row number gives the same key in each state, which is what lets the
        // counts be added up; owners leads back from it to the layout.
        const QString rowKey = QStringLiteral("%1#%2").arg(key).arg(r);
        bands.blank[rowKey] = QStringLiteral("%1: row %2 keeps %3 pixels for %4").arg(where).arg(r).arg(row.rect.height()).arg(what);
        bands.owners[rowKey] = key;
    }
}

void takeLayout(QLayout* layout, const QWidget* window, LayoutBands& bands)
{
    const QWidget* owner = layout->parentWidget();
    // A layout in a hidden frame is left out altogether, so such a state does not count as one
    // that showed it. The window itself passes even when it is not on screen.
    if (!owner || (!owner->isVisibleTo(window) && owner != window))
        return;
    const QString key = keyOf(layout);
    const QString where = owner == window ? QStringLiteral("the window's layout") : WidgetPath(owner, window);
    bands.layouts.insert(key);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        QList<Row> rows(grid->rowCount());
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Column 0 is enough, since the cells of a grid row share one height and only the
            // height is used.
            rows[r].rect = grid->cellRect(r, 0);
            rows[r].leastHeight = grid->rowMinimumHeight(r);
        }
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QLayoutItem* item = grid->itemAt(i);
            const bool shows = itemShows(item, window);
            const QString keeps = keeper(item, window);
            // An item spanning several rows counts for each of them, so a tall control beside a
            // blank row makes that row shown.
            for (int r = row; r < row + qMax(1, rowSpan) && r < rows.size(); ++r) {
                rows[r].shows = rows[r].shows || shows;
                if (!keeps.isEmpty())
                    rows[r].keepers << keeps;
            }
        }
        addBlankRows(rows, key, where, bands);
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
               box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        QList<Row> rows;
        for (int i = 0; i < box->count(); ++i) {
            QLayoutItem* item = box->itemAt(i);
            Row row;
            row.rect = item->geometry();
            row.shows = itemShows(item, window);
            const QString keeps = keeper(item, window);
            if (!keeps.isEmpty())
                row.keepers << keeps;
            rows << row;
        }
        addBlankRows(rows, key, where, bands);
    }
    // Goes into layouts nested directly in this one, also from horizontal boxes, which have no
    // rows of their own. Layouts of child widgets are reached from TakeLayoutBands instead.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* sub = layout->itemAt(i)->layout())
            takeLayout(sub, window, bands);
}

} // namespace

LayoutBands TakeLayoutBands(QWidget* window)
{
    LayoutBands bands;
    if (!window)
        return bands;
    layOut(window);
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w != window && (w->isWindow() || !w->isVisibleTo(window)))
            continue;
        if (QLayout* layout = w->layout())
            takeLayout(layout, window, bands);
    }
    return bands;
}

// Compares with the first text seen, not the latest, and takes no label out again: one that goes
// "A", "B", "A" stays marked as changing.
void LabelTexts::add(QWidget* window)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const auto it = first_.constFind(label);
        if (it == first_.cend())
            first_.insert(label, label->text());
        else if (*it != label->text())
            changing_.insert(label);
    }
}

// To be called once for each state, as each call counts as one showing of the layouts in bands.
// The message kept for a row is that of the latest state it was blank in.
void BandsAcrossStates::add(const LayoutBands& bands)
{
    for (const QString& layout : bands.layouts)
        ++layoutShown_[layout];
    for (auto it = bands.blank.cbegin(); it != bands.blank.cend(); ++it) {
        ++blankCount_[it.key()];
        names_.insert(it.key(), it.value());
        owners_.insert(it.key(), bands.owners.value(it.key()));
    }
}

QStringList BandsAcrossStates::EmptyBands() const
{
    QStringList out;
    // A row blank in 3 states whose layout was shown in 3 is reported; if the layout was shown in
    // 4, some state filled the row and it is left out.
    for (auto it = blankCount_.cbegin(); it != blankCount_.cend(); ++it)
        if (it.value() >= layoutShown_.value(owners_.value(it.key())))
            out << names_.value(it.key());
    return out;
}

} // namespace qmb::test
