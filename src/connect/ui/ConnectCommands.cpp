#include "connect/ui/ConnectCommands.h"

#include "connect/FileSetTransfer.h"
#include "connect/ui/DirectConnectProgress.h"
#include "connect/ui/frmAEDPhoneList.h"
#include "connect/ui/frmAddress.h"
#include "connect/ui/frmConnect.h"
#include "connect/ui/frmDialModem.h"
#include "connect/ui/frmReceiveFiles.h"
#include "connect/ui/frmSendFiles.h"
#include "link/LinkSession.h"
#include "link/modWinCom.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"

#include <QAction>
#include <QApplication>

namespace qmb
{

namespace
{

void busy(bool on)
{
    if (LinkHooks().busy)
        LinkHooks().busy(on);
}

/// The address and password the transfer windows pass to an FTP client.
void linkAddress(QString& ip, QString& password)
{
    if (Ctx().link.LinkType == 3) {
        ip = NetworkLink().IPAddress;
        password = NetworkLink().Password;
    } else {
        ip = QStringLiteral("0.0.0.0");
        password = SerialLink().Password;
    }
}

/// The frame of Send and Receive: the link check with the Transfer menu off.
/// False when the link was lost (the user was told and the link dropped).
bool transferLinkCheck(frmMaine& main)
{
    busy(true);
    main.SetStatusMsg(QStringLiteral("Communicating with system..."));
    main.Item(QStringLiteral("mnuTransfer"))->setEnabled(false);
    if (!QMBIsStillThere()) {
        main.SetStatusMsg(QStringLiteral("Ready"));
        MsgBox(LostCommsText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
        mnuDisconnect_Click(main);
        busy(false);
        main.SetStatusMsg(QStringLiteral("Ready"));
        return false;
    }
    main.SetStatusMsg(QStringLiteral("Ready"));
    busy(false);
    return true;
}

/// Closes the open configuration (its save question first); true when none is open afterwards.
bool closeConfiguration(frmMaine& main)
{
    Ctx().config.UnloadCancelled = false;
    if (main.Item(QStringLiteral("mnuFileClose"))->isEnabled()) {
        main.OfferSendOnClose = false;
        main.RunMenuCommand(QStringLiteral("mnuFileClose"));
        main.OfferSendOnClose = true;
    }
    return !main.Item(QStringLiteral("mnuFileClose"))->isEnabled() && !Ctx().config.UnloadCancelled;
}

} // namespace

void ApplyLinkMenus(frmMaine& main)
{
    if (Ctx().link.Connected) {
        main.MenuConnected(Ctx().link.LinkType, Ctx().link.ROMCardFitted);
    } else {
        main.MenuNotConnected();
        ClearLinkState();
    }
}

void mnuDirectConnect_Click(frmMaine& main)
{
    main.setEnabled(false);
    SerialLink().SetPolling(true);
    Ctx().link.LinkType = 1;
    Ctx().link.Connected = false;
    {
        // The tries of the port take a while when nothing answers: show that
        // they run, and let the user stop them.
        DirectConnectProgress progress;
        const std::function<bool()> before = LinkHooks().cancelled;
        LinkHooks().cancelled = [&progress] { return progress.Cancelled(); };
        Attempt({"frmMaine", "mnuDirectConnect_Click"}, [&] { DirectConnect2QMB(); });
        LinkHooks().cancelled = before;
    }
    ApplyLinkMenus(main);
    busy(false);
    main.SetStatusMsg(QStringLiteral("Ready"));
    main.setEnabled(true);
}

void mnuModemNormal_Click(frmMaine& main)
{
    Ctx().link.Connected = false;
    SerialLink().SetPolling(true);
    Ctx().link.LinkType = 2;
    {
        frmDialModem dlg(&main);
        dlg.exec();
    }
    ApplyLinkMenus(main);
}

void mnuModemNumbers_Click(frmMaine& main)
{
    frmAEDPhoneList dlg(&main);
    dlg.exec();
}

void mnuNetConnect_Click(frmMaine& main)
{
    Ctx().link.LinkType = 3;
    {
        frmConnect dlg(&main);
        dlg.exec();
    }
    ApplyLinkMenus(main);
}

void mnuDisconnect_Click(frmMaine& main)
{
    DisconnectLink([&] { main.closeAllForms(2, false, false); });
    main.MenuNotConnected();
    ClearLinkState();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

namespace
{

/// The menus and the status line follow a link the transfer found closed
/// the moment it says so, before its message: the link is let go as a
/// disconnect lets it go (the transfer window stays open, so a second try
/// finds no link rather than the old one's values).
void followClosedLink(FileSetTransferJob& job, frmMaine& main)
{
    QObject::connect(&job, &FileSetTransferJob::linkClosed, &main, [&main] {
        DisconnectLink();
        main.MenuNotConnected();
        ClearLinkState();
        main.Item(QStringLiteral("mnuTransfer"))->setEnabled(false);
    });
}

} // namespace

bool ShowSendFiles(frmMaine& main, const QString& folder)
{
    frmSendFiles dlg(&main);
    dlg.ExitComm = false;
    dlg.FilePath = folder;
    QString ip, password;
    linkAddress(ip, password);
    dlg.SetSystemIP(ip);
    dlg.SetSystemPasswd(password);
    followClosedLink(dlg.job, main);
    dlg.exec();
    return dlg.ExitComm;
}

void mnuSend_Click(frmMaine& main)
{
    if (!transferLinkCheck(main))
        return;
    bool exitComm = false;
    Attempt({"frmMaine", "mnuSend_Click"}, [&] {
        const bool closed = closeConfiguration(main);
        Ctx().link.AskExitAfterSend = true;
        if (closed)
            exitComm = ShowSendFiles(main, Ctx().config.CurDataDir);
    });
    // Not where the transfer found the link closed and let it go.
    main.Item(QStringLiteral("mnuTransfer"))->setEnabled(Ctx().link.LinkType != 0);
    if (exitComm)
        mnuDisconnect_Click(main);
    busy(false);
    main.SetStatusMsg(QStringLiteral("Ready"));
}

void mnuReceive_Click(frmMaine& main)
{
    if (!transferLinkCheck(main))
        return;
    // A received set's status line, which says where it went, stays.
    QString endStatus = QStringLiteral("Ready");
    Attempt({"frmMaine", "mnuReceive_Click"}, [&] {
        if (!closeConfiguration(main))
            return;
        frmReceiveFiles dlg(&main, &main);
        dlg.FilePath = Ctx().config.CurDataDir;
        QString ip, password;
        linkAddress(ip, password);
        dlg.SetSystemIP(ip);
        dlg.SetSystemPasswd(password);
        followClosedLink(dlg.job, main);
        dlg.exec();
        endStatus = dlg.job.EndStatus();
    });
    main.Item(QStringLiteral("mnuTransfer"))->setEnabled(Ctx().link.LinkType != 0);
    busy(false);
    main.SetStatusMsg(endStatus);
}

void mnuNetworkAddresses_Click(frmMaine& main)
{
    frmAddress dlg(&main);
    dlg.exec();
}

void InstallConnectCommands(frmMaine& main)
{
    RegisterBlockTransferNames();
    InstallLinkWindowHooks();
    main.SetCommandHandler(QStringLiteral("mnuDirectConnect"), [&main] { mnuDirectConnect_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuModemNormal"), [&main] { mnuModemNormal_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuModemNumbers"), [&main] { mnuModemNumbers_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuNetConnect"), [&main] { mnuNetConnect_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuDisconnect"), [&main] { mnuDisconnect_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuSend"), [&main] { mnuSend_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuReceive"), [&main] { mnuReceive_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuNetworkAddresses"), [&main] { mnuNetworkAddresses_Click(main); });
    SendFilesWindow() = [](frmMaine& m, const QString& folder) { return ShowSendFiles(m, folder); };
}

} // namespace qmb
