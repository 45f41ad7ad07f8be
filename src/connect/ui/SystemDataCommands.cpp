/*
 * Runs the menu commands that read from, reset, save or reload the connected controller, each
 * wrapped in the same care for wait pointer, status text and link check. Reading commands use
 * readingFrame, which turns off only the Transfer menu; changing commands use confirmedFrame,
 * which asks first and turns off the whole main window. mnuSysMsg_Click and mnuChgPassword_Click
 * write the reading steps out themselves. A link found lost in a check ends in
 * mnuDisconnect_Click. A successful save to ROM starts a lock, counted in main.ROMLockMinutes and
 * ended by timerfor8Min_Timer. InstallSystemDataCommands ties menu items and timer tick to these
 * functions.
 */
#include "connect/ui/SystemDataCommands.h"

#include "connect/ui/ConnectCommands.h"
#include "connect/ui/frmChangePassword.h"
#include "connect/ui/frmConfig.h"
#include "connect/ui/frmId.h"
#include "connect/ui/frmSysMsg.h"
#include "link/ControllerCommands.h"
#include "link/LinkSession.h"
#include "link/SystemData.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/frmMaine.h"

#include <QAction>
#include <QTimer>

namespace qmb
{

namespace
{

// Paired with a procedure name in each Attempt call of this file.
constexpr const char* kModule = "frmMaine";

QAction* transferMenu(frmMaine& main)
{
    return main.Item(QStringLiteral("mnuTransfer"));
}

QString shortName()
{
    return Ctx().build.ToolShortName;
}

/// The frame of the reading commands: the Transfer menu off, the link
/// check, then exchange (which shows its window or its failure). A lost link
/// is reported and the link dropped.
void readingFrame(frmMaine& main, const QString& statusText, const std::function<void(BusyPointer&)>& exchange)
{
    // Handed on to exchange, which turns it off before opening a window of its own; the off() at
    // the end then simply runs again.
    BusyPointer pointer;
    // Only the branch that ran the exchange turns the menu back on here; after a lost link that is
    // left to the disconnect.
    transferMenu(main)->setEnabled(false);
    pointer.on();
    main.SetStatusMsg(statusText);
    if (!QMBIsStillThere()) {
        // Status and pointer go back to idle before the message, because the box waits for the
        // user and would otherwise stand under a wait pointer and an outdated status text.
        main.SetStatusMsg(QStringLiteral("Ready"));
        pointer.off();
        MsgBox(LostCommsText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
        mnuDisconnect_Click(main);
    } else {
        exchange(pointer);
        transferMenu(main)->setEnabled(true);
    }
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

void systemError(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("System Error"));
}

/// What one confirmed command says and does.
struct Confirmed {
    const char* procedure;
    QString question;
    QString questionTitle;
    QString statusText;
    QString lostLink;
};

/// The frame of the commands that change the controller: the whole main
/// window off, the question (No is the default), the link check. run
/// performs the exchange and its aftermath once the controller answers; a
/// lost link is reported and lostLinkAfter runs.
void confirmedFrame(frmMaine& main, const Confirmed& c, const std::function<void(BusyPointer&)>& run,
                    const std::function<void(BusyPointer&)>& lostLinkAfter)
{
    // Turned off before the question and on again in the last line, outside Attempt, so that a No,
    // which returns from the lambda only, still reaches it.
    main.setEnabled(false);
    BusyPointer pointer;
    Attempt({kModule, c.procedure}, [&] {
        // Any answer but Yes ends the command here, before the controller has been contacted and
        // with the receive queue untouched.
        if (MsgBox(c.question, MsgButtons::YesNo, MsgIcon::Exclamation, c.questionTitle, 1) != MsgAnswer::Yes)
            return;
        pointer.on();
        main.SetStatusMsg(c.statusText);
        if (!QMBIsStillThere()) {
            main.SetStatusMsg(QStringLiteral("Ready"));
            pointer.off();
            MsgBox(c.lostLink, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
            lostLinkAfter(pointer);
        } else {
            run(pointer);
        }
        // Runs after either branch, so that leftovers of this exchange do not meet the next
        // command.
        ReceiveQueue().ClearArray();
    });
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
    main.setEnabled(true);
}

// Brings pointer and status to idle first, since the box waits for the user. A caller with slow
// work left, such as the disconnect after a load from ROM, has to turn the pointer on again
// afterwards.
void notice(frmMaine& main, BusyPointer& pointer, const QString& text, const QString& title)
{
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
    MsgBox(text, MsgButtons::OK, MsgIcon::Information, title);
}

/// Load Defaults and Reboot: the controller resets whatever the echo said,
/// so the link is closed on every path that went ahead.
void resetCommand(frmMaine& main, const Confirmed& c, const QString& command, const QString& noticeText,
                  const QString& noticeTitle)
{
    // Serves twice: as the last step after the command was sent and as the whole step after a lost
    // link. It and the other lambda refer to locals and parameters of this function, which works
    // because confirmedFrame runs them before it returns.
    auto close = [&main](BusyPointer& pointer) {
        pointer.on();
        // Emptied before the disconnect; confirmedFrame empties the queue once more when this step
        // is done.
        ReceiveQueue().ClearArray();
        mnuDisconnect_Click(main);
        pointer.off();
        main.SetStatusMsg(QStringLiteral("Ready"));
    };
    confirmedFrame(
        main, c,
        [&](BusyPointer& pointer) {
            SendResetCommand(command);
            notice(main, pointer, noticeText, noticeTitle);
            close(pointer);
        },
        close);
}

// The lost-link step of the two ROM commands. confirmedFrame has already turned the pointer off
// for its message, so a caller that wants the wait pointer during the disconnect turns it on
// first, as mnuLoadROM_Click does.
void lostLinkDisconnect(frmMaine& main, BusyPointer& pointer)
{
    mnuDisconnect_Click(main);
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

} // namespace

// Fills one code for each of the kNumSlots slots and hands them to the window. The window runs
// inside the exchange, so the Transfer menu stays off until it is closed.
void mnuConfig_Click(frmMaine& main)
{
    readingFrame(main, QStringLiteral("Retrieving configuration..."), [&](BusyPointer& pointer) {
        std::array<QString, kNumSlots> codes;
        const bool ok = ReadControllerConfig(codes);
        pointer.off();
        main.SetStatusMsg(QStringLiteral("Ready"));
        // After a failed read the window is not opened at all, even if some codes had already
        // arrived.
        if (!ok) {
            systemError(QStringLiteral("Unable to get system configuration."));
            return;
        }
        frmConfig dlg(&main);
        dlg.SetSysConfig(codes);
        dlg.exec();
    });
}

void mnuID_Click(frmMaine& main)
{
    const LinkState& l = Ctx().link;
    // Where SysShowsSystemID says no for this level and version, the controller is not asked: the
    // window shows the ID already held in the link state, with neither a link check nor an
    // exchange.
    if (!SysShowsSystemID(l.ConnectedSystemLevel, l.ConnectedVersion)) {
        frmId dlg(&main);
        dlg.SystemID = l.ConnectedSystemID;
        dlg.SystemRev = l.ConnectedVersionText;
        dlg.LinkDate = l.ConnectedVersionDesc;
        dlg.exec();
        ResetPointer();
        main.SetStatusMsg(QStringLiteral("Ready"));
        return;
    }
    readingFrame(main, QStringLiteral("Retrieving system information..."), [&](BusyPointer& pointer) {
        const QString id = modQMBCommands::GetSystemID();
        pointer.off();
        main.SetStatusMsg(QStringLiteral("Ready"));
        // An empty ID is how a failed read shows itself here.
        if (id.isEmpty()) {
            systemError(QStringLiteral("Unable to get System Information."));
            return;
        }
        frmId dlg(&main);
        dlg.SystemID = id;
        // Only the ID is read afresh; revision and link date come from the link state, as in the
        // branch above.
        dlg.SystemRev = Ctx().link.ConnectedVersionText;
        dlg.LinkDate = Ctx().link.ConnectedVersionDesc;
        dlg.exec();
    });
}

// The braces fill Confirmed in the order of its fields: procedure, question, its title, status
// text, lost-link text. Four of the five are strings, so two of them swapped would still compile
// and only show in the wrong place.
void mnuLoadDefaults_Click(frmMaine& main)
{
    resetCommand(main,
                 {"mnuLoadDefaults_Click",
                  QStringLiteral("This option will cause the defaults to be loaded ") +
                      QStringLiteral("into the system.  Do you want to continue?"),
                  QStringLiteral("Warning"), QStringLiteral("Attempting to load defaults..."),
                  QStringLiteral("Lost communication with ") + shortName() +
                      QStringLiteral(" system.\r\nUnable to load defaults.")},
                 Cmd::LoadDefaultsCommand, QStringLiteral("Defaults are being loaded.  Communications will be closed."),
                 QStringLiteral("Loading Defaults"));
}

void mnuReboot_Click(frmMaine& main)
{
    resetCommand(main,
                 {"mnuReboot_Click", QStringLiteral("Are you sure that you want to reboot the device?"),
                  QStringLiteral("Reboot Device"), QStringLiteral("Attempting to reboot device..."),
                  QStringLiteral("Lost communication with ") + shortName() +
                      QStringLiteral(" system.\r\nUnable to reboot device.")},
                 Cmd::RebootCommand, QStringLiteral("The device is being rebooted.  Communications will be closed."),
                 QStringLiteral("Device Rebooting"));
}

// Here the answer of the controller decides, unlike in resetCommand: the link is closed only if
// LoadFromROM succeeds. After a failure the message is shown and the connection stays as it was.
void mnuLoadROM_Click(frmMaine& main)
{
    const Confirmed c{"mnuLoadROM_Click",
                      QStringLiteral("This option will disconnect communications and cause the \r\n") + shortName() +
                          QStringLiteral(" system to reset. Do you want to continue?"),
                      QStringLiteral("Load From ROM"), QStringLiteral("Attempting to load from ROM..."),
                      QStringLiteral("Lost communications with ") + shortName() +
                          QStringLiteral(" system.\r\nUnable to load from ROM.")};
    confirmedFrame(
        main, c,
        [&](BusyPointer& pointer) {
            if (LoadFromROM()) {
                notice(main, pointer, QStringLiteral("Loading from ROM in progress"),
                       QStringLiteral("Loading from ROM"));
                // notice has turned the pointer off; it is on again for the disconnect, and
                // confirmedFrame turns it off at the end.
                pointer.on();
                mnuDisconnect_Click(main);
            } else {
                pointer.off();
                main.SetStatusMsg(QStringLiteral("Ready"));
                MsgBox(QStringLiteral("Unable to Load from ROM"), MsgButtons::OK, MsgIcon::Exclamation,
                       QStringLiteral("Load from ROM"));
            }
        },
        [&](BusyPointer& pointer) {
            pointer.on();
            lostLinkDisconnect(main, pointer);
        });
}

// A successful save keeps the link open and starts the lock instead. A failed save leaves the
// timer, the count and the menu items alone.
void mnuSaveROM_Click(frmMaine& main)
{
    const Confirmed c{"mnuSaveROM_Click",
                      QStringLiteral("Save System to ROM?  The 'Send Files' option \r\nwill be disabled for about ") +
                          QString::number(kRomLockMinutes) + QStringLiteral(" minutes."),
                      QStringLiteral("Save to ROM"), QStringLiteral("Attempting to save to ROM..."),
                      QStringLiteral("Lost communications with ") + shortName() +
                          QStringLiteral(" system.\r\nUnable to save to ROM.")};
    confirmedFrame(
        main, c,
        [&](BusyPointer& pointer) {
            if (SaveToROM()) {
                // The frame empties the queue too, but only after the user has closed the notice
                // below.
                ReceiveQueue().ClearArray();
                // The lock is set up before the notice opens, so it already holds while the box
                // waits for the user.
                main.timerfor8Min->setInterval(MaintTimings().romLockTickMs);
                main.timerfor8Min->start();
                // A QTimer fires only from the event loop, so the count is in place before the
                // first tick although start() comes earlier.
                main.ROMLockMinutes = kRomLockMinutes;
                // timerfor8Min_Timer lists the same three names. An item added only here would
                // stay off when the lock ends.
                for (const char* item : {"mnuSend", "mnuLoadROM", "mnuSaveROM"})
                    main.Item(QString::fromLatin1(item))->setEnabled(false);
                notice(main, pointer, QStringLiteral("Save to ROM in progress"), QStringLiteral("Saving to ROM"));
            } else {
                pointer.off();
                main.SetStatusMsg(QStringLiteral("Ready"));
                MsgBox(QStringLiteral("Unable to Save to ROM"), MsgButtons::OK, MsgIcon::Exclamation,
                       QStringLiteral("Save to ROM"));
            }
        },
        [&](BusyPointer& pointer) { lostLinkDisconnect(main, pointer); });
}

// NextRomLockMinutes works out the new count at each tick. Once that is zero or less, the timer
// stops, the count is set to exactly 0 and the three items locked by mnuSaveROM_Click come back
// on; until then nothing but the count changes.
void timerfor8Min_Timer(frmMaine& main)
{
    Attempt({kModule, "timerfor8Min_Timer"}, [&] {
        main.ROMLockMinutes = NextRomLockMinutes(main.ROMLockMinutes);
        if (main.ROMLockMinutes <= 0) {
            main.timerfor8Min->stop();
            main.ROMLockMinutes = 0;
            for (const char* item : {"mnuSend", "mnuLoadROM", "mnuSaveROM"})
                main.Item(QString::fromLatin1(item))->setEnabled(true);
        }
    });
}

// Takes the steps of readingFrame, but with the exchange inside Attempt under this command's own
// name. The menu is turned on after Attempt, not within it, so leaving the lambda early does not
// skip that.
void mnuSysMsg_Click(frmMaine& main)
{
    BusyPointer pointer;
    pointer.on();
    main.SetStatusMsg(QStringLiteral("Accessing system messages..."));
    transferMenu(main)->setEnabled(false);
    if (!QMBIsStillThere()) {
        main.SetStatusMsg(QStringLiteral("Ready"));
        pointer.off();
        MsgBox(LostCommsText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
        mnuDisconnect_Click(main);
    } else {
        Attempt({kModule, "mnuSysMsg_Click"}, [&] {
            // The system level picks the window. The extended one is only given the address from
            // LocalIPv4Address and no messages are read here; the plain one gets its whole list
            // before it opens.
            if (SysHasExtMessages(Ctx().link.ConnectedSystemLevel)) {
                pointer.off();
                main.SetStatusMsg(QStringLiteral("Ready"));
                frmSysMsgExt dlg(&main);
                dlg.IPAddr = LocalIPv4Address();
                dlg.exec();
            } else {
                frmSysMsg dlg(&main);
                for (const QString& line : ReadSystemMessages())
                    dlg.AddListItem(line);
                // Turned off only now, because reading the messages is the part the user waits
                // for.
                pointer.off();
                main.SetStatusMsg(QStringLiteral("Ready"));
                dlg.exec();
            }
        });
        transferMenu(main)->setEnabled(true);
    }
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

// Only the link check runs under the wait pointer; pointer and status are idle again before the
// password window opens. The Transfer menu stays off until that window is closed.
void mnuChgPassword_Click(frmMaine& main)
{
    BusyPointer pointer;
    pointer.on();
    main.SetStatusMsg(QStringLiteral("Communicating with system..."));
    transferMenu(main)->setEnabled(false);
    if (QMBIsStillThere()) {
        pointer.off();
        main.SetStatusMsg(QStringLiteral("Ready"));
        Attempt({kModule, "mnuChgPassword_Click"}, [&] {
            frmChangePassword dlg(&main);
            dlg.exec();
        });
        transferMenu(main)->setEnabled(true);
    } else {
        main.SetStatusMsg(QStringLiteral("Ready"));
        pointer.off();
        MsgBox(LostCommsText(), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Lost Communications"));
        mnuDisconnect_Click(main);
    }
    pointer.off();
    main.SetStatusMsg(QStringLiteral("Ready"));
}

// The lambdas hold a reference to main, so none of them may be called after main is gone.
void InstallSystemDataCommands(frmMaine& main)
{
    main.SetCommandHandler(QStringLiteral("mnuConfig"), [&main] { mnuConfig_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuID"), [&main] { mnuID_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuLoadDefaults"), [&main] { mnuLoadDefaults_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuReboot"), [&main] { mnuReboot_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuLoadROM"), [&main] { mnuLoadROM_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuSaveROM"), [&main] { mnuSaveROM_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuSysMsg"), [&main] { mnuSysMsg_Click(main); });
    main.SetCommandHandler(QStringLiteral("mnuChgPassword"), [&main] { mnuChgPassword_Click(main); });
    // The tick is not a menu command, so it is set as a callback of main instead of by item name.
    main.onRomLockTick = [&main] { timerfor8Min_Timer(main); };
}

} // namespace qmb
