#include "support/WindowLooks.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QWidget>

#include <algorithm>

namespace qmb::test
{

namespace
{

/// The rows of an item view looked at to tell what it holds.
constexpr int kRowsLooked = 3;

/// Adds the widgets held by o, at any depth, that are no windows of their
/// own and show with window (as findChildren would find them, told apart by
/// their widget flag rather than by their class).
void AddShown(const QObject* o, const QWidget* window, QSet<const QWidget*>& shown)
{
    for (const QObject* child : o->children()) {
        if (child->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(child);
            if (!w->isWindow() && w->isVisibleTo(window))
                shown.insert(w);
        }
        AddShown(child, window, shown);
    }
}

} // namespace

QSet<const QWidget*> ShownControls(const QWidget* window)
{
    QSet<const QWidget*> shown;
    AddShown(window, window, shown);
    return shown;
}

QString HeldText(const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    QString text = view.objectName();
    if (!model)
        return text;
    const QModelIndex root = view.rootIndex();
    const int columns = model->columnCount(root);
    for (int c = 0; c < columns; ++c)
        text += QLatin1Char('|') + model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < std::min(model->rowCount(root), kRowsLooked); ++r)
        for (int c = 0; c < columns; ++c)
            text += QLatin1Char('|') + model->index(r, c, root).data().toString();
    return text;
}

bool WindowLook::operator==(const WindowLook&) const = default;

WindowLook LookOf(const QWidget* window, bool withHeld)
{
    WindowLook look{withHeld, ShownControls(window), {}};
    if (withHeld)
        for (const QWidget* w : look.shown)
            if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && !qobject_cast<const QHeaderView*>(w))
                look.held << HeldText(*view);
    look.held.sort();
    return look;
}

} // namespace qmb::test
