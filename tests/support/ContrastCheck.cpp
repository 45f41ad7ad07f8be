/*
 * Finds text that is hard to read by asking each control for its colours, not by looking at drawn
 * pixels. LowContrastFaults walks the window's descendants, picks a text and a background colour
 * by the kind of control, and hands the pair to its judge lambda, which measures it with Contrast
 * and adds a line when the ratio is too low. The colours come from palettes and model data, so one
 * that only a style or delegate paints is not seen. An empty result means no fault was found among
 * the controls looked at.
 */
#include "support/ContrastCheck.h"

#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qmb::test
{

namespace
{

// Undoes the sRGB curve for one channel in 0 to 1, since light can only be added up in linear
// values: 0.5 gives about 0.214, and 1 stays 1. Near black the curve is a straight line, hence the
// two cases.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    // The colour may be held in another model such as HSV, so it is converted once before its
    // channels are read. Alpha plays no part: a half-transparent colour counts as opaque.
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// The colour a brush or colour given as an item's data stands for (invalid: none given).
QColor colourOf(const QVariant& v)
{
    // The exact type is tested because a QColor converts to a brush too; it is left to the next
    // case. A brush of style NoBrush paints nothing, so it counts as no colour given and the
    // caller falls back to the view's own.
    if (v.canConvert<QBrush>() && v.typeId() == QMetaType::QBrush) {
        const QBrush b = v.value<QBrush>();
        return b.style() == Qt::NoBrush ? QColor() : b.color();
    }
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    return {};
}

// What a control's text is drawn on: the background of the nearest widget
// below it (itself, or a parent) that fills its background, else the window's.
QColor backgroundUnder(const QWidget* w)
{
    // The walk starts at the control itself and stops at its window at the latest, so a colour
    // from a parent window is not taken for a dialog's.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow() || p->testAttribute(Qt::WA_StyledBackground))
            return p->palette().color(p->backgroundRole());
    return w->palette().color(QPalette::Window);
}

QString colourText(const QColor& c)
{
    return c.name();
}

} // namespace

double Contrast(const QColor& a, const QColor& b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is never below 1. The 0.05 also keeps black from dividing by zero.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList LowContrastFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    const auto judge = [&](const QWidget* w, const QColor& text, const QColor& back, const QString& what) {
        // Without two real colours there is no ratio to measure; a fully transparent background
        // would otherwise be judged by a colour nobody sees.
        if (!text.isValid() || !back.isValid() || back.alpha() == 0)
            return;
        const double ratio = Contrast(text, back);
        // The small allowance keeps rounding from failing a pair that sits on the limit. Grey
        // #777777 on white gives about 4.48 and is a fault, #767676 about 4.54 and passes.
        if (ratio + 1e-9 < kLeastContrast)
            faults << QStringLiteral("%1: %2 %3 on %4 has a contrast of %5 to 1 (%6 at least)")
                          .arg(WidgetPath(w, window), what, colourText(text), colourText(back))
                          .arg(ratio, 0, 'f', 2)
                          .arg(kLeastContrast);
    };
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show along with the window, so controls on a
        // hidden page are passed over. Child windows are left out, as they are windows of their
        // own.
        if (w->isWindow() || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->text().isEmpty())
                judge(w, label->palette().color(label->foregroundRole()), backgroundUnder(label),
                      QStringLiteral("the text"));
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            judge(w, w->palette().color(QPalette::WindowText), backgroundUnder(w), QStringLiteral("the text"));
        } else if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
            if (!box->text().isEmpty() && box->hasFrame())
                judge(w, box->palette().color(QPalette::Text), box->palette().color(QPalette::Base),
                      QStringLiteral("the text"));
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            const QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            // Items are painted on the viewport, whose palette can differ from the view's own.
            const QPalette palette = view->viewport()->palette();
            const QColor base = palette.color(QPalette::Base);
            // A list takes the platform's colours: a shade a style sheet
            // gives it instead reads on one desktop and, where the desktop's
            // shades are darker, is as dark as its text on another.
            const QColor platform = QApplication::palette(view).color(QPalette::Base);
            // This fault is added whatever the contrast is, and the items are still judged
            // afterwards.
            if (base != platform)
                faults << QStringLiteral("%1: the list's background %2 is not the platform's colour for lists (%3)")
                              .arg(WidgetPath(w, window), colourText(base), colourText(platform));
            const QColor alternate = palette.color(QPalette::AlternateBase);
            const QColor text = palette.color(QPalette::Text);
            // Each pair of colours once a view; its first rows tell them.
            QSet<QString> pairs;
            // At most 60 by 40 cells directly under the root index are read, which bounds the work
            // on a large model; the deeper levels of a tree are not visited.
            const int rows = std::min(model->rowCount(view->rootIndex()), 60);
            const int columns = std::min(model->columnCount(view->rootIndex()), 40);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const QModelIndex i = model->index(r, c, view->rootIndex());
                    if (view->selectionModel() && view->selectionModel()->isSelected(i))
                        continue;
                    if (model->data(i, Qt::DisplayRole).toString().isEmpty())
                        continue;
                    QColor fore = colourOf(model->data(i, Qt::ForegroundRole));
                    QColor back = colourOf(model->data(i, Qt::BackgroundRole));
                    if (!fore.isValid())
                        fore = text;
                    // With alternating colours on, rows 1, 3, 5 and so on lie on the alternate
                    // shade and row 0 on the base.
                    if (!back.isValid())
                        back = view->alternatingRowColors() && r % 2 == 1 ? alternate : base;
                    // Alpha is part of the key, so colours that differ only in it stay apart. The
                    // pair is noted before it is judged, so a fault names the first cell that
                    // shows it.
                    const QString pair = fore.name(QColor::HexArgb) + back.name(QColor::HexArgb);
                    if (pairs.contains(pair))
                        continue;
                    pairs.insert(pair);
                    judge(w, fore, back,
                          QStringLiteral("the text of item %1,%2 (\"%3\")")
                              .arg(r)
                              .arg(c)
                              .arg(model->data(i, Qt::DisplayRole).toString().left(20)));
                }
            }
        }
    }
    return faults;
}

} // namespace qmb::test
