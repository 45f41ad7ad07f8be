/*
 * Builds the OK, Cancel and Apply row and runs the loading sequence of an editor window. Neither
 * function keeps state of its own: both work on the window, the flag and the callbacks handed in,
 * so the caller decides how its controls are filled and how edits are dropped.
 */
#include "editors/groups/ui/WindowFrame.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/EditorWindow.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace qmb
{

// The window is the context of the connections, so the handlers go when it does. The Cancel
// handler holds its own copy of dropEdits, which must therefore stay callable as long as the
// window lives.
ApplyButtons AddApplyButtons(EditorWindow* window, QBoxLayout* layout, const QString& okName,
                             std::function<void()> dropEdits)
{
    ApplyButtons b;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    b.ok = new QPushButton(QStringLiteral("&OK"), window);
    b.ok->setObjectName(okName);
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("&Cancel"), window);
    b.cancel->setObjectName(QStringLiteral("cmdCancel"));
    b.apply = new QPushButton(QStringLiteral("&Apply"), window);
    b.apply->setObjectName(QStringLiteral("cmdApply"));
    buttons->addWidget(b.ok);
    buttons->addWidget(b.cancel);
    buttons->addWidget(b.apply);
    layout->addLayout(buttons);
    QObject::connect(b.ok, &QPushButton::clicked, window, [window] {
        window->SetAskSave(false);
        CloseWindow(window);
    });
    QObject::connect(b.cancel, &QPushButton::clicked, window, [window, dropEdits] {
        dropEdits();
        window->SetAskSave(false);
        CloseWindow(window);
    });
    QObject::connect(b.apply, &QPushButton::clicked, window, [window] { window->SaveData(); });
    return b;
}

void LoadGroupWindow(EditorWindow* window, const char* module, const QString& loadingText, bool& loading,
                     const std::function<void()>& fill, const std::function<void()>& dropEdits)
{
    const Where where{module, "Form_Load"};
    BusyPointer busy;
    busy.on();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(loadingText); });
    // Set before fill, so that change handlers which test the flag ignore the signals raised by
    // filling; dropEdits runs while it is still set.
    loading = true;
    fill();
    window->SetAskSave(true);
    dropEdits();
    loading = false;
    busy.off();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

} // namespace qmb
