#pragma once
// Opening, checking and closing the link to the controller: the direct-cable
// connect sequence, the login with its password prompt, the link check that
// every remote action runs first, and the steps of a disconnect. The windows
// take part only through LinkHooks() (password prompt, busy pointer).
#include <QString>

#include <functional>

namespace qmb
{

/// Asks the user for the system password; false when the prompt was cancelled.
using PasswordPrompt = std::function<bool(QString& typed)>;

/// What the link logic needs from the windows; empty members are skipped
/// (no prompt counts as a cancelled prompt).
struct LinkWindowHooks {
    PasswordPrompt prompt;
    /// Hourglass pointer on (true) or the default pointer (false).
    std::function<void(bool)> busy;
    /// True once the user has cancelled the direct connect in progress; the
    /// tries of the port stop at the next try.
    std::function<bool()> cancelled;
};
LinkWindowHooks& LinkHooks();

/// Pauses of the connect and transfer sequences, scaled by tests.
struct SessionTimings {
    int wakePauseMs = 500;     ///< after an unanswered wake-up blank command
    int fileWakePauseMs = 200; ///< after an unanswered blank command before a file
    int commitPauseMs = 1000;  ///< between the last file sent and the commit
    /// How long the controller may take to store a sent set before it
    /// answers the commit with its prompt.
    int commitWaitMs = 30000;
    /// The pauses multiplied by factor, for tests; the wait for the
    /// commit's answer stays whole (the answer ends it).
    SessionTimings scaled(double factor) const;
};
SessionTimings& SessTimings();

/// "Lost communications with <short name> system."
QString LostCommsText();

/// Logs in with firstPassword, else asks once (prompt, or LinkHooks().prompt
/// when none is given) and tries the typed password. cancelled tells whether
/// the prompt was cancelled; worked is the password that logged in.
bool Password2QMBWorked(const QString& firstPassword, bool& cancelled, QString& worked,
                        const PasswordPrompt& prompt = {});

/// The login of a serial or modem connection: asks for the password again
/// while the user wants to, reads the controller's identity, starts the
/// keep-alive and shows connectMsg. True when connected.
bool LogInOverSerial(const QString& connectMsg, const PasswordPrompt& prompt = {});

/// Wakes the controller with up to attempts blank commands (pausing
/// wakePauseMs after each failure), then logs out whatever the outcome.
/// True when one blank command was answered.
bool WakeAndLogout(int attempts);

/// The direct-cable connect sequence on the configured port. On False the
/// port is closed again; a connect the user cancelled ends without a message.
bool DirectConnect2QMB();

/// The link check before every remote action: reconnects a dropped socket,
/// sends a blank command, and logs in again on a logged-out prompt when the
/// keep-alive is on. True when the controller answers in command mode.
bool QMBIsStillThere();

/// Sets ROMCardFitted from the controller's card set.
void SetUpFromConfig();

/// The notice after a connect.
void ShowConnectMsg();

/// Writes a changed address back into the address-book entry named name.
/// True when a row was updated.
bool UpdateAddress(const QString& name, const QString& ip, long port, const QString& password);

/// Releases the modem (attention, hang-up), asking "Modem Release
/// Unsuccessful. Do you want to try again?" while it fails and the user says
/// Yes. True when a release worked.
bool ReleaseModemAskingAgain();

/// The link's part of a disconnect: logout, modem release (asking to retry),
/// closing the port or the socket. The caller closes the link windows after
/// the logout step (closeLinkWindows) and switches the menus afterwards.
void DisconnectLink(const std::function<void()>& closeLinkWindows = {});

/// Clears every link global and stops the keep-alive and the serial poll
/// (the state without a link). Does not close the transports.
void ClearLinkState();

} // namespace qmb
