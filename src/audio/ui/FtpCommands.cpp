/*
 * Runs the commands that exchange firmware, voice chip images and audio with the connected
 * controller. The three transfer commands work inside a LinkCommandFrame: it blocks the menu and
 * toolbar, linkCheck confirms the controller still answers, and a modal dialog then receives the
 * address and password of the network link. Loading audio phrases does without the frame and
 * writes to the open data files instead. InstallFtpCommands supplies the FTP client and ties the
 * handlers to their menu names.
 */
#include "audio/ui/FtpCommands.h"

#include "audio/FtpTransfers.h"
#include "audio/ui/TransferWindows.h"
#include "audio/ui/frmMessages.h"
#include "audio/ui/frmTransferRA.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "link/LinkSession.h"
#include "link/clsFTP.h"
#include "link/clsWinsock.h"
#include "link/modWinCom.h"
#include "link/ui/frmTransferSettings.h"
#include "shell/ui/frmMaine.h"

#include <QAction>

namespace qmb
{

namespace
{
/// The frame of the FTP link commands: the Transfer menu and the toolbar off
/// while the controller is checked and the window runs; false when the link
/// was lost (the user was told and the link dropped).
class LinkCommandFrame
{
  public:
    explicit LinkCommandFrame(frmMaine& main) : main_(main)
    {
        pointer_.on();
        main_.SetStatusMsg(QStringLiteral("Communicating with system..."));
        main_.Item(QStringLiteral("mnuTransfer"))->setEnabled(false);
        setToolbar(false);
    }
    // Restores the toolbar, pointer and status text, but not the Transfer menu. A handler has to
    // enable that itself, because after firmware was programmed it must stay off.
    ~LinkCommandFrame()
    {
        setToolbar(true);
        pointer_.off();
        main_.SetStatusMsg(QStringLiteral("Ready"));
    }
    // Must be called before the link is used, and on false the handler has to return. Either way
    // the busy pointer ends here and not in the destructor, so that the message or dialog that
    // follows has a normal pointer.
    bool linkCheck()
    {
        if (!QMBIsStillThere()) {
            main_.SetStatusMsg(QStringLiteral("Ready"));
            pointer_.off();
            MsgBox(LostCommsText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
            // Runs only after the user has closed the message, so the reason is read before the
            // window changes to its disconnected state.
            main_.RunMenuCommand(QStringLiteral("mnuDisconnect"));
            return false;
        }
        main_.SetStatusMsg(QStringLiteral("Ready"));
        pointer_.off();
        return true;
    }

  private:
    void setToolbar(bool on)
    {
        // Looked up by object name at each call; a window without this toolbar is simply left
        // alone.
        if (QWidget* bar = main_.findChild<QWidget*>(QStringLiteral("tbToolBar")))
            bar->setEnabled(on);
    }
    frmMaine& main_;
    BusyPointer pointer_;
};

void NetworkRequired(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Network Connection Required"));
}
} // namespace

void mnuTransferSettings_Click(frmMaine& main)
{
    frmTransferSettings dlg(&main);
    dlg.exec();
}

void mnuFirmware_Click(frmMaine& main)
{
    // Comes before the frame is built, so if the forms stay open neither the menu nor the status
    // line has been touched.
    if (!main.closeAllForms(2, false, false))
        return;
    // Declared outside the block because the link is torn down only after the frame is gone;
    // otherwise the frame's destructor would set toolbar and status after MenuNotConnected.
    bool programmed = false;
    {
        LinkCommandFrame frame(main);
        if (!frame.linkCheck())
            return;
        Attempt({"frmMaine", "mnuFirmware_Click"}, [&] {
            // The dialogs need the address and password of a network link; for any other link type
            // the user gets a message and programmed stays false.
            if (Ctx().link.LinkType == 3) {
                frmFirmware dlg(&main);
                dlg.SystemIP = NetworkLink().IPAddress;
                dlg.SystemPasswd = NetworkLink().Password;
                dlg.exec();
                programmed = dlg.WasProgrammed();
            } else {
                NetworkRequired(QStringLiteral("A network connection is required to program system firmware."));
            }
        });
        // After a cancelled or failed run the link still exists, so the menu comes back. After
        // programming it stays off and the block below takes over.
        if (!programmed)
            main.Item(QStringLiteral("mnuTransfer"))->setEnabled(true);
    }
    if (programmed) {
        // The controller reboots: the socket is closed without a logout.
        BusyPointer pointer;
        pointer.on();
        NetworkLink().Destroy();
        main.MenuNotConnected();
    }
}

void mnuTransferVCI_Click(frmMaine& main)
{
    // Lasts to the end of the function, so its destructor runs after the Transfer menu has been
    // enabled at the bottom.
    LinkCommandFrame frame(main);
    if (!frame.linkCheck())
        return;
    Attempt({"frmMaine", "mnuTransferVCI_Click"}, [&] {
        if (Ctx().link.LinkType == 3) {
            frmTransferVCI dlg(&main);
            dlg.SystemIP = NetworkLink().IPAddress;
            dlg.SystemPasswd = NetworkLink().Password;
            dlg.exec();
        } else {
            NetworkRequired(QStringLiteral("A network connection is required to transfer a VCI File."));
        }
    });
    // Placed after Attempt so that it is reached both when the dialog was shown and when only the
    // network message appeared.
    main.Item(QStringLiteral("mnuTransfer"))->setEnabled(true);
}

// Same course as mnuTransferVCI_Click with the audio dialog: check the link, require a network
// connection, run the dialog, then enable the menu again.
void mnuTransferRA_Click(frmMaine& main)
{
    LinkCommandFrame frame(main);
    if (!frame.linkCheck())
        return;
    Attempt({"frmMaine", "mnuTransferRA_Click"}, [&] {
        if (Ctx().link.LinkType == 3) {
            frmTransferRA dlg(&main);
            dlg.SystemIP = NetworkLink().IPAddress;
            dlg.SystemPasswd = NetworkLink().Password;
            dlg.exec();
        } else {
            NetworkRequired(QStringLiteral("A network connection is required to transfer audio files."));
        }
    });
    main.Item(QStringLiteral("mnuTransfer"))->setEnabled(true);
}

void mnuLoadRAFiles_Click(frmMaine& main)
{
    if (!main.closeAllForms(1, true, true))
        return;
    if (MsgBox(QStringLiteral("Descriptions for all audio phrases will be loaded from ") +
                   QStringLiteral("the system into the currently open data files.  Do you want to continue?"),
               MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Load Audio Phrases")) != MsgAnswer::Yes)
        return;
    // Declared outside the block because the result is reported after the window is enabled again.
    PhraseLoadResult r;
    {
        main.setEnabled(false);
        BusyPointer pointer;
        pointer.on();
        main.SetStatusMsg(QStringLiteral("Loading audio phrases from system..."));
        r = LoadAudioPhrasesFromSystem(NetworkLink().IPAddress, NetworkLink().Password);
        // Tested separately from loaded: a load that fails partway can still have changed the
        // data, and those changes must be offered for saving too.
        if (r.changed) {
            Ctx().config.DataChanged = true;
            main.UpdateFileSaveOption();
        }
        // Window and status are reset by plain calls here, so a return added above this point
        // would have to reset them as well.
        main.SetStatusMsg(QStringLiteral("Ready"));
        main.setEnabled(true);
    }
    if (r.loaded)
        MsgBox(QStringLiteral("The audio phrases were successfully loaded from the system."), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Phrases Loaded"));
    else
        MsgBox(QStringLiteral("Load Failed : ") + r.error, MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Load Error"));
}

void mnuMessages_Click(frmMaine& main)
{
    frmMessages dlg(&main);
    dlg.exec();
}

void InstallFtpCommands(frmMaine& main)
{
    // Asks whether a maker already supplies a client, and sets clsFTP only if none does. A maker
    // installed before this call therefore stays in use.
    if (!MakeFtpClient())
        SetFtpClientMaker([] { return std::make_unique<clsFTP>(); });
    // Copied into each handler, so the main window must exist for as long as its commands can be
    // run.
    frmMaine* m = &main;
    main.SetCommandHandler(QStringLiteral("mnuTransferSettings"), [m] { mnuTransferSettings_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuFirmware"), [m] { mnuFirmware_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuTransferVCI"), [m] { mnuTransferVCI_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuTransferRA"), [m] { mnuTransferRA_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuLoadRAFiles"), [m] { mnuLoadRAFiles_Click(*m); });
    main.SetCommandHandler(QStringLiteral("mnuMessages"), [m] { mnuMessages_Click(*m); });
}

} // namespace qmb
