#include "core/ui/WindowUtil.h"

#include "core/ErrorReport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>

namespace qmb
{

namespace
{

constexpr const char* kModule = "modUtility";
constexpr int kMinItemsToSize = 8;

// Moves a window so that it sits in the middle of the outer rectangle.
void centreIn(QWidget* window, const QRect& outer, bool outerIsParent)
{
    const QSize size = window->frameGeometry().size();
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

void CenterScreen(QWidget* window)
{
    Attempt({kModule, "CenterScreen"}, [&] {
        if (!window)
            return;
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        centreIn(window, screen->availableGeometry(), false);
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
    QSize minimumSizeHint() const override
    {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth();
        const int line = fontMetrics().height();
        return {qMin(sizeHint().width(), 8 * line + bar), qMin(sizeHint().height(), 4 * line + bar)};
    }
};
} // namespace

QScrollArea* ScrollingPage(QWidget* page)
{
    auto* area = new PageScrollArea;
    area->setObjectName(page->objectName().isEmpty() ? QString() : page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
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
        if (window->layout())
            window->layout()->activate();
        QSize want = wanted.isValid() ? wanted : window->sizeHint().expandedTo(window->minimumSizeHint());
        if (!want.isValid())
            want = window->size();
        // Leave room for the frame and title bar the window system adds.
        const QRect free = screen->availableGeometry();
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        QSize room(free.width() - 16, free.height() - titleBar - 8);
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
        // Inside an MDI area the child is placed in the area's own coordinates.
        QWidget* target = child;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
            target = sub;
        if (auto* area = mainWindow->findChild<QMdiArea*>(); area && target->parentWidget()) {
            centreIn(target, area->viewport()->rect(), true);
            return;
        }
        const QRect inner = mainWindow->geometry(); // the area inside the frame, in screen coordinates
        centreIn(target, inner, false);
    });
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
