/*
 * Gives the station windows one way to close: OK, Cancel and the close box all lead to closeEvent
 * and differ in whether InfoChanged is still set. Edits set that flag through SetChanged, and
 * closeEvent then calls the derived window's SaveData before it ends the dialog or ignores the
 * event. Closing gives the accepted result even after Cancel, which shows in the shared
 * UnloadCancelled flag instead.
 */
#include "editors/stations/ui/StationDialog.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QPushButton>

namespace qmb
{

StationDialog::StationDialog(QWidget* parent, const char* name, const QString& caption) : QDialog(parent), module_(name)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    UseOwnerIcon(this);
}

void StationDialog::addButtons(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Enter from triggering Cancel merely because it has the focus.
    cmdCancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    connect(cmdOk, &QPushButton::clicked, this, [this] { Attempt({module_, "cmdOK"}, [&] { close(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Attempt({module_, "cmdCancel"}, [&] {
            Ctx().config.UnloadCancelled = true;
            // Must be cleared before close(), or closeEvent would store the edits being dropped.
            InfoChanged = false;
            close();
        });
    });
}

void StationDialog::SetChanged()
{
    Attempt({module_, "SetChanged"}, [&] {
        if (loading_)
            return;
        InfoChanged = true;
        Ctx().mainWindow->SetSavePossible(true);
    });
}

void StationDialog::reject()
{
    // Esc arrives here; clicking the button gives it the same path as Cancel.
    cmdCancel->click();
}

void StationDialog::closeEvent(QCloseEvent* event)
{
    bool close = true;
    Attempt({module_, "Form_Unload"}, [&] {
        if (InfoChanged) {
            if (SaveData()) {
                Ctx().config.DataChanged = true;
                InfoChanged = false;
            } else {
                Ctx().config.UnloadCancelled = true;
                close = false;
            }
        }
    });
    // Run as its own step, so the save option is refreshed whether or not the marks were stored.
    Attempt({module_, "Form_Unload"}, [&] { Ctx().mainWindow->UpdateFileSaveOption(); });
    if (!close) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}

} // namespace qmb
