#pragma once
// What the logic may ask of the main window. The shell implements it; the
// default does nothing, so logic runs without windows in tests.
#include <QString>

namespace qmb {

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    virtual void SetStatusMsg(const QString&) {}
    /// A wait that the user cannot act on begins: the pointer waits and the
    /// status line shows the text until EndWait, which gives back both as
    /// they were. Pairs nest.
    virtual void BeginWait(const QString&) {}
    virtual void EndWait() {}
    /// A moment of a wait begun with BeginWait that the user may stop (a
    /// wait for another copy of the program): for about ms the windows stay
    /// painted and their clocks run. False when the user asked to stop
    /// waiting. Without windows it only sleeps.
    virtual bool WaitAMoment(int ms);
    virtual void SetConnectMsg(const QString&) {}
    virtual void SetSavePossible(bool) {}
    virtual void UpdateFileSaveOption() {}
    virtual void DisableMenus() {}
    virtual void EnableMenus() {}
    virtual void AddMRU(const QString&) {}
    /// Ask open editors to reload data that another window changed.
    virtual void RefreshEditors() {}
    /// Start or stop the keep-alive and the link polling of the main window.
    virtual void StartHeartbeat() {}
    virtual void StopHeartbeat() {}
    /// Runs a main-window command exactly as its menu item does, by the
    /// item's name ("mnuFileNew", "mnuHelpContents", ...).
    virtual void RunMenuCommand(const QString&) {}
    /// The tick of File > View Startup Screen.
    virtual void SetStartupChecked(bool) {}
    /// Switches the main window's 100 ms serial poll on or off.
    virtual void SetSerialPollEnabled(bool) {}
};

} // namespace qmb
