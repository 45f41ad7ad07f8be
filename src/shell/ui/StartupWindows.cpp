#include "shell/ui/StartupWindows.h"

#include "core/State.h"
#include "core/clsTimer.h"
#include "core/ui/QtMessages.h"
#include "shell/ui/frmMaine.h"
#include "startup/ui/frmIntro.h"
#include "startup/ui/frmLogin.h"
#include "startup/ui/frmStartup.h"

#include <QAction>
#include <QApplication>

namespace qmb {

StartupWindows::~StartupWindows()
{
    delete splash_;
}

frmMaine* StartupWindows::mainWindow() const { return main_; }

bool StartupWindows::RunLogin()
{
    frmLogin login;
    login.exec();
    return login.LoginSucceeded;
}

void StartupWindows::ShowSplash()
{
    splash_ = new frmIntro;
    splash_->show();
    splash_->repaint();
    QApplication::processEvents();
}

void StartupWindows::Wait(int ms) { WaitWithEvents(ms); }

void StartupWindows::ShowMainWindow(const StartupSettings& settings)
{
    main_ = new frmMaine;
    main_->setAttribute(Qt::WA_DeleteOnClose);
    SetMainWindow(main_);
    Ctx().mainWindow = main_;
    if (auto* messages = dynamic_cast<QtMessages*>(Ctx().messages))
        messages->setParent(main_);
    for (int i = 0; i < 4; ++i)
        main_->SetRecentCaption(i, settings.MRUFile[size_t(i)]);
    main_->AddMRU(settings.MRUFile[0]);
    main_->Item(QStringLiteral("mnuDebug"))->setVisible(settings.DebugMenu == 1);
    if (onMainWindowCreated)
        onMainWindowCreated(*main_);
    delete splash_;
    main_->show();
}

void StartupWindows::ShowFirstStart()
{
    if (showFirstStart && main_)
        showFirstStart(*main_);
}

void StartupWindows::SetStartupTick(bool ticked)
{
    if (main_)
        main_->SetStartupChecked(ticked);
}

void StartupWindows::ShowStartupScreen()
{
    frmStartup startup(main_);
    startup.exec();
}

} // namespace qmb
