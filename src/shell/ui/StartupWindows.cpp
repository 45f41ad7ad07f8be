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
#include <QElapsedTimer>
#include <algorithm>
#include <utility>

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

void StartupWindows::PrepareSplash()
{
    if (!splash_) {
        splash_ = new frmIntro;
        splash_->ensurePolished();
        // Given its window now, before the program's icon is set: the window
        // system takes the program's icon for a window made without one.
        splash_->winId();
    }
}

void StartupWindows::ShowSplash()
{
    PrepareSplash();
    splash_->show();
    splash_->repaint();
    QApplication::processEvents();
    splashShown_.start();
}

void StartupWindows::Wait(int ms)
{
    // The splash's time is idle: the main window is built meanwhile, hidden,
    // so that it follows the splash at once. The splash's time counts from
    // when it was painted.
    QElapsedTimer clock = splashShown_;
    if (!splash_ || !clock.isValid())
        clock.start();
    if (splash_ && !main_)
        buildMainWindow();
    WaitWithEvents(clock, ms);
}

void StartupWindows::buildMainWindow()
{
    main_ = new frmMaine;
    main_->setAttribute(Qt::WA_DeleteOnClose);
    // Styled, laid out and given its window now rather than when it is shown.
    main_->ensurePolished();
    main_->winId();
    // Shown once off the screen and hidden again: its children are then
    // laid out, sized and measured, which a window not yet shown leaves to
    // its first showing, after the splash.
    main_->setAttribute(Qt::WA_DontShowOnScreen);
    main_->show();
    main_->hide();
    main_->setAttribute(Qt::WA_DontShowOnScreen, false);
}

void StartupWindows::PrepareMainWindow(const StartupSettings& settings)
{
    if (!main_)
        buildMainWindow();
    if (std::exchange(mainPrepared_, true))
        return;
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
}

void StartupWindows::ShowMainWindow(const StartupSettings& settings)
{
    PrepareMainWindow(settings);
    // The splash goes from the screen first; it is freed once the main window is up.
    if (splash_) {
        splash_->hide();
        splash_->deleteLater();
    }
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
