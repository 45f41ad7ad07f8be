/*
 * Gives an option window its frame: a body for its own controls above a row with OK, Cancel and
 * Apply. LoadWindow fills the controls while filling_ keeps SetChanged quiet. After that an edit
 * goes through SetChanged to SetInfoChanged, which turns Apply on with the changed flag. Apply
 * calls SaveData directly and keeps the window open, while OK and Cancel set how the close treats
 * edits and then call CloseWindow.
 */
#include "shell/ui/OptionWindow.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/frmMaine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

OptionWindow::OptionWindow(const char* name, const QString& caption, QWidget* parent)
    : EditorWindow(parent), module_(name)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    auto* all = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    // The body takes the spare height (stretch 1), so the button row stays at the bottom however
    // tall the window is drawn.
    all->addLayout(body_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto button = [this, row](const char* objectName, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    cmdOK = button("cmdOK", "&OK");
    cmdCancel = button("cmdCancel", "&Cancel");
    cmdApply = button("cmdApply", "&Apply");
    all->addLayout(row);
    cmdApply->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
}

void OptionWindow::SetInfoChanged(bool changed)
{
    EditorWindow::SetInfoChanged(changed);
    cmdApply->setEnabled(changed);
}

void OptionWindow::LoadWindow(const QString& loadingText, const std::function<void()>& fill)
{
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(loadingText);
    filling_ = true;
    Attempt({module(), "Form_Load"}, [&] {
        UseOwnerIcon(this);
        fill();
    });
    // These steps follow whether fill succeeded or its failure was reported. The changed flag is
    // cleared while filling_ is still set, so edits count only from a clean window.
    SetAskSave(true);
    SetNotChanged();
    filling_ = false;
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

void OptionWindow::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    if (placed_)
        return;
    // Placing happens on the first showing only; later showings leave the window where the user
    // moved it.
    placed_ = true;
    if (frmMaine* main = MainWindow(); main && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->adjustSize();
        CenterMDIScreen(this, main);
    }
}

void OptionWindow::keyPressEvent(QKeyEvent* event)
{
    if (keysPressButtons_) {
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
            break;
        }
    }
    EditorWindow::keyPressEvent(event);
}

void OptionWindow::SetChanged()
{
    if (filling_)
        return;
    Attempt({module(), "SetChanged"}, [&] {
        SetInfoChanged(true);
        Ctx().mainWindow->SetSavePossible(true);
    });
}

void OptionWindow::SetNotChanged()
{
    Attempt({module(), "SetNotChanged"}, [&] { SetInfoChanged(false); });
}

bool OptionWindow::FinishSave(bool stored)
{
    if (!stored)
        return false;
    // Reached only when the data was stored; a failed save returns above with the edits still
    // marked and Apply still on.
    SetNotChanged();
    Ctx().config.DataChanged = true;
    return true;
}

void OptionWindow::cmdApply_Click()
{
    Attempt({module(), "cmdApply_Click"}, [&] { SaveData(); });
}

void OptionWindow::cmdOK_Click()
{
    Attempt({module(), "cmdOK_Click"}, [&] {
        SetAskSave(false);
        CloseWindow(this);
    });
}

void OptionWindow::cmdCancel_Click()
{
    Attempt({module(), "cmdCancel_Click"}, [&] {
        // frmMaine::closeAllForms reads this flag after each close and leaves the remaining
        // windows open when it is set.
        if (cancelMarksUnload_)
            Ctx().config.UnloadCancelled = true;
        // Both calls come before CloseWindow, so that the close finds no edits and no wish to ask.
        SetNotChanged();
        SetAskSave(false);
        CloseWindow(this);
    });
}

} // namespace qmb
