/*
 * Carries out the menu commands for manual modem calls and modem set-up, and supplies the set-up
 * actions of the first-start window. Most commands just open a window; the manual call also
 * prepares the shared serial link, repeats on request, and brings port, menus and status line back
 * in step with Ctx().link afterwards. InstallModemSetupCommands should run before
 * ShowFirstStartWindow, since it fills the actions that window offers.
 */
#include "connect/ui/ModemSetupCommands.h"

#include "connect/ModemConnect.h"
#include "connect/ui/ConnectCommands.h"
#include "connect/ui/frmAEDPhoneList.h"
#include "connect/ui/frmAddress.h"
#include "connect/ui/frmComPort.h"
#include "connect/ui/frmManConnect.h"
#include "connect/ui/frmRemote.h"
#include "connect/ui/frmRemoteCommands.h"
#include "link/LinkSession.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/frmMaine.h"
#include "startup/ui/frmFirstStart.h"

namespace qmb
{

void mnuModemManual_Click(frmMaine& main)
{
    const Where where{"frmMaine", "mnuModemManual_Click"};
    // One pass is one try at preparing the port. Each pass sets the link fields anew, because
    // ApplyLinkMenus clears the link state after a failed one.
    for (;;) {
        // Stays false when the preparation breaks off before giving a result, which then counts as
        // a failed try.
        bool ready = false;
        Attempt(where, [&] {
            Ctx().link.Connected = false;
            SerialLink().SetPolling(true);
            Ctx().link.LinkType = 2;
            // Only while the port is set up: the windows that follow are owned by the main window.
            main.setEnabled(false);
            ready = PrepareManualModem();
        });
        // Outside the Attempt, so that the main window is usable again however the preparation
        // ended.
        main.setEnabled(true);
        if (ready) {
            Attempt(where, [&] {
                ResetPointer();
                main.SetStatusMsg(QStringLiteral("Ready"));
                frmManConnect dlg(&main);
                dlg.BaudRate = Ctx().link.CommBaudRate;
                dlg.exec();
            });
            // The port stays open only for a call that was connected; otherwise it is released
            // before the menus are set.
            if (!Ctx().link.Connected)
                Attempt(where, [&] { SerialLink().Destroy(); });
            ApplyLinkMenus(main);
            break;
        }
        // The port is closed and the menus are reset before the question, so that answering No
        // leaves nothing half open.
        Attempt(where, [&] { SerialLink().Destroy(); });
        Ctx().link.Connected = false;
        ApplyLinkMenus(main);
        ResetPointer();
        main.SetStatusMsg(QStringLiteral("Ready"));
        if (MsgBox(QStringLiteral("Port not initialized properly.  Do you want to try again?"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("Port Error")) != MsgAnswer::Yes)
            break;
    }
    ResetPointer();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

void mnuComport_Click(frmMaine& main)
{
    ShowComPortChooser(&main);
}

void mnuRemoteCommands_Click(frmMaine& main)
{
    Attempt({"frmMaine", "mnuRemoteCommands_Click"}, [&] {
        frmRemoteCommands dlg(&main, false);
        dlg.exec();
    });
}

void mnuRemoteModem_Click(frmMaine& main)
{
    ShowRemoteModemSetup(main);
}

// The menu handlers hold main by reference, so it must outlive them. The first-start actions
// capture nothing and use the owner they are given.
void InstallModemSetupCommands(frmMaine& main)
{
    main.SetCommandHandler(QStringLiteral("mnuModemManual"), [&main] { mnuModemManual_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuComport"), [&main] { mnuComport_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuRemoteCommands"), [&main] { mnuRemoteCommands_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuRemoteModem"), [&main] { mnuRemoteModem_Click(main); });
    FirstStartSetups& setups = FirstStartActions();
    setups.comport = [](QWidget* owner) { ShowComPortChooser(owner); };
    setups.network = [](QWidget* owner) {
        frmAddress dlg(owner);
        dlg.exec();
    };
    setups.modem = [](QWidget* owner) {
        frmAEDPhoneList dlg(owner);
        dlg.exec();
    };
}

void ShowFirstStartWindow(frmMaine& main)
{
    Attempt({"frmFirstStart", "FormLoad"}, [&] {
        frmFirstStart w(&main);
        w.exec();
    });
}

} // namespace qmb
