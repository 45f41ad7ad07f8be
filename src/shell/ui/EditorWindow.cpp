#include "shell/ui/EditorWindow.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"

#include <QCloseEvent>

namespace qmb {

void EditorWindow::MarkChanged()
{
    if (!infoChanged_) {
        infoChanged_ = true;
        Ctx().mainWindow->SetSavePossible(true);
    }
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
