#pragma once
// The windows of the program's start, as the start-up sequence asks for them.
#include "startup/StartupSequence.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>

namespace qmb {

class frmIntro;
class frmMaine;

/// The main window is built and set up while the splash shows
/// (PrepareMainWindow, or Wait) and shown when the sequence asks for it.
class StartupWindows : public IStartupUi {
public:
    ~StartupWindows() override;
    bool RunLogin() override;
    void ShowSplash() override;
    void Wait(int ms) override;
    void PrepareMainWindow(const StartupSettings& settings) override;
    void ShowMainWindow(const StartupSettings& settings) override;
    void ShowFirstStart() override;
    void SetStartupTick(bool ticked) override;
    void ShowStartupScreen() override;

    /// Called with the new main window before it is shown, so that the other
    /// areas can install their commands.
    std::function<void(frmMaine&)> onMainWindowCreated;
    /// Shows the first-start window (its area provides it); nothing when unset.
    std::function<void(frmMaine&)> showFirstStart;

    frmMaine* mainWindow() const;
    /// Makes the splash without showing it, ahead of ShowSplash; it goes with
    /// these windows when the start ends before it.
    void PrepareSplash();

private:
    void buildMainWindow();

    QPointer<frmIntro> splash_;
    /// Runs from the moment the splash was painted.
    QElapsedTimer splashShown_;
    QPointer<frmMaine> main_;
    bool mainPrepared_ = false;
};

} // namespace qmb
