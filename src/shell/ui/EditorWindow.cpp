#include "shell/ui/EditorWindow.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"

#include <QCloseEvent>
#include <QLayout>
#include <QTimer>

namespace qmb {

void EditorWindow::MarkChanged()
{
    if (!infoChanged_) {
        infoChanged_ = true;
        Ctx().mainWindow->SetSavePossible(true);
    }
}

bool EditorWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The layout has just reckoned with its controls; a child window's frame
    // does not follow it by itself.
    if (event->type() == QEvent::LayoutRequest && isVisible() && layout()) {
        // As far as the main window's area lets it grow.
        const QSize need = layout()->totalMinimumSize().boundedTo(RoomInArea(this));
        if (need.width() > width() || need.height() > height())
            QTimer::singleShot(0, this, [this] { GrowToContents(this); });
    }
    return handled;
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    const QByteArray module = objectName().toLatin1();
    if (!Attempt({module.constData(), "Form_Unload"}, [&] { mayClose = EditorQueryUnload(*this, windowTitle()); }))
        mayClose = true;
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

} // namespace qmb
