/*
 * Gives an editor window its OK, Cancel and Apply buttons and ties them to the unsaved-edits flag.
 * Edits raise the flag through SetChanged, which also enables Apply. OK and Cancel both switch off
 * the save question and close; they differ in that Cancel clears the flag first.
 */
#include "editors/calendar/ui/OkApplyEditorWindow.h"

#include "core/MainServices.h"
#include "core/State.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>

namespace qmb
{

OkApplyEditorWindow::OkApplyEditorWindow(QWidget* parent) : EditorWindow(parent)
{
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // An auto-default button with the focus would take Enter for itself, while here Enter is
        // meant to reach keyPressEvent and press OK.
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", "&OK");
    cmdCancel = button("cmdCancel", "&Cancel");
    cmdApply = button("cmdApply", "&Apply");
    cmdApply->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, &OkApplyEditorWindow::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &OkApplyEditorWindow::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &OkApplyEditorWindow::cmdApply_Click);
}

QHBoxLayout* OkApplyEditorWindow::ButtonRow()
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    row->addWidget(cmdApply);
    return row;
}

void OkApplyEditorWindow::SetInfoChanged(bool changed)
{
    EditorWindow::SetInfoChanged(changed);
    cmdApply->setEnabled(changed);
}

void OkApplyEditorWindow::SetChanged()
{
    // Controls filled by the window itself also fire change signals, which must not count as
    // edits.
    if (Filling)
        return;
    SetInfoChanged(true);
    Ctx().mainWindow->SetSavePossible(true);
}

void OkApplyEditorWindow::SetNotChanged()
{
    SetInfoChanged(false);
}

void OkApplyEditorWindow::cmdOK_Click()
{
    SetAskSave(false);
    CloseWindow();
}

void OkApplyEditorWindow::cmdCancel_Click()
{
    // The flag has to drop before the close, which would otherwise store the edits unasked.
    SetNotChanged();
    SetAskSave(false);
    CloseWindow();
}

void OkApplyEditorWindow::cmdApply_Click()
{
    SaveData();
}

void OkApplyEditorWindow::CloseWindow()
{
    // Closing the MDI frame closes the widget inside it as well.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void OkApplyEditorWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        cmdOK->click();
        return;
    case Qt::Key_Escape:
        event->accept();
        if (cmdApply->isEnabled())
            cmdApply->click();
        return;
    default:
        EditorWindow::keyPressEvent(event);
    }
}

} // namespace qmb
